// Brushes of the chart's elements.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "canvas/picture.h"
#include "core/notify.h"
#include "core/types.h"

namespace kiv {

enum TBrushStyle : std::uint8_t {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

inline constexpr const char* BrushStyleNames[] = {"bsSolid",    "bsClear",     "bsHorizontal",
                                                  "bsVertical", "bsFDiagonal", "bsBDiagonal",
                                                  "bsCross",    "bsDiagCross"};
static_assert(std::size(BrushStyleNames) == bsDiagCross + 1);

// A brush: colour (by default the owner's colour, clKivColor), style, and an image that,
// when it holds a graphic, fills as a pattern instead.
class TChartBrush : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartBrush(TNotifyEvent onChange = {});
  ~TChartBrush() override;

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  TBrushStyle Style() const { return style_; }
  void SetStyle(TBrushStyle v) { Store(style_, v); }

  // Created on first read. Setting none frees it (the next read makes an empty one);
  // setting a picture copies it.
  TPicture* Image() const;
  void SetImage(TPicture* picture);
  // The image if it was created, without creating it.
  TPicture* PeekImage() const { return image_.get(); }
  // True when the brush fills with an image.
  bool HasImage() const { return image_ && image_->HasGraphic(); }

  void Assign(const TPersistent& source) override;

 private:
  TColor color_ = clKivColor;
  TBrushStyle style_ = bsSolid;
  mutable std::unique_ptr<TPicture> image_;
};

}  // namespace kiv
