// Shadows of boxes, ellipses and text.
#pragma once

#include "core/notify.h"
#include "core/types.h"

namespace kiv {

class TCanvas3D;

// A shadow: colour (clNone disables it), offsets and transparency. Each owner may create
// its shadow with its own default colour and size; only differing values are stored.
class TKivShadow : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivShadow(TNotifyEvent onChange = {}, TColor defaultColor = clSilver, int defaultSize = 0);

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  // Offsets; negative values move the object instead (text) or the shadow up and left (boxes).
  int HorizSize() const { return horizSize_; }
  void SetHorizSize(int v) { Store(horizSize_, v); }
  int VertSize() const { return vertSize_; }
  void SetVertSize(int v) { Store(vertSize_, v); }
  // Percent of the background that shows through, 0 to 100 (other values are clamped).
  int Transparency() const { return transparency_; }
  void SetTransparency(int v);

  // The larger of the two offsets; setting it sets both (with one change report).
  int Size() const { return horizSize_ > vertSize_ ? horizSize_ : vertSize_; }
  void SetSize(int v);

  // The values that are not stored; an owner whose shadow starts with others (the marks'
  // small grey one) sets them here, which also sets the values.
  TColor DefaultColor() const { return defaultColor_; }
  void SetDefaultColor(TColor v) {
    defaultColor_ = v;
    SetColor(v);
  }
  int DefaultSize() const { return defaultSize_; }
  void SetDefaultSize(int v) {
    defaultSize_ = v;
    SetSize(v);
  }

  // A shadow is drawn only with a colour and a non-zero offset.
  bool ShouldDraw() const { return color_ != clNone && (horizSize_ != 0 || vertSize_ != 0); }

  // The two strips that make the shadow of a rectangle (the rectangle itself is not filled):
  // below it (left + H, bottom, right + H, bottom + V) and to its right
  // (right, top + V, right + H, bottom + V).
  void RectStrips(const TRect& r, TRect& below, TRect& right) const;
  // The rectangle moved by the offsets (ellipse shadows, and the blended area).
  TRect Moved(const TRect& r) const {
    return {r.left + horizSize_, r.top + vertSize_, r.right + horizSize_, r.bottom + vertSize_};
  }

  // Draws the shadow of a rectangle (its two strips) or of an ellipse at depth z, with
  // the shadow colour, a solid brush and a clear pen, blended when transparent. Nothing is
  // drawn unless ShouldDraw.
  void DrawRect(TCanvas3D& canvas, const TRect& r) const;
  void DrawEllipse(TCanvas3D& canvas, const TRect& r, int z = 0) const;

  void Assign(const TPersistent& source) override;

 private:
  TColor color_;
  int horizSize_;
  int vertSize_;
  int transparency_ = 0;
  TColor defaultColor_;
  int defaultSize_;
};

}  // namespace kiv
