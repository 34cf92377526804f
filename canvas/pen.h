// Pens of the chart's elements: TChartPen and its presets.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/notify.h"
#include "core/types.h"

namespace kiv {

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

enum TPenMode : std::uint8_t {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};

// Line caps of pens at least 2 pixels wide.
enum TPenEndStyle : std::uint8_t { esRound, esSquare, esFlat };

inline constexpr const char* PenStyleNames[] = {"psSolid",      "psDash",  "psDot",        "psDashDot",
                                                "psDashDotDot", "psClear", "psInsideFrame"};
static_assert(std::size(PenStyleNames) == psInsideFrame + 1);
inline constexpr const char* PenModeNames[] = {
    "pmBlack",       "pmWhite",      "pmNop",         "pmNot",        "pmCopy",  "pmNotCopy",
    "pmMergePenNot", "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge",
    "pmMask",        "pmNotMask",    "pmXor",         "pmNotXor"};
static_assert(std::size(PenModeNames) == pmNotXor + 1);
inline constexpr const char* PenEndStyleNames[] = {"esRound", "esSquare", "esFlat"};
static_assert(std::size(PenEndStyleNames) == esFlat + 1);

// A pen: colour, width, style and mode, plus visibility, the one-pixel alternate-dot style
// and the end style. Each pen remembers its default Visible and EndStyle (per class, and an
// owner may change them for its pen) so that only differing values are stored.
class TChartPen : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartPen(TNotifyEvent onChange = {}) : TNotifyPersistent(std::move(onChange)) {}

  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  int Width() const { return width_; }
  void SetWidth(int v) { Store(width_, v); }
  TPenStyle Style() const { return style_; }
  void SetStyle(TPenStyle v) { Store(style_, v); }
  TPenMode Mode() const { return mode_; }
  void SetMode(TPenMode v) { Store(mode_, v); }
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  bool SmallDots() const { return smallDots_; }
  void SetSmallDots(bool v) { Store(smallDots_, v); }
  TPenEndStyle EndStyle() const { return endStyle_; }
  void SetEndStyle(TPenEndStyle v) { Store(endStyle_, v); }

  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // The defaults that decide whether Visible and EndStyle are stored. Setting a default
  // also sets the value (an owner calls these while creating its pen).
  bool DefaultVisible() const { return defaultVisible_; }
  void SetDefaultVisible(bool v) {
    defaultVisible_ = v;
    SetVisible(v);
  }
  TPenEndStyle DefaultEndStyle() const { return defaultEndStyle_; }
  void SetDefaultEndStyle(TPenEndStyle v) {
    defaultEndStyle_ = v;
    SetEndStyle(v);
  }

  // Copies the settings of another pen (not its defaults).
  void Assign(const TPersistent& source) override;

 protected:
  // Presets: their class defaults.
  TChartPen(TNotifyEvent onChange, TColor color, int width, TPenStyle style, bool visible)
      : TNotifyPersistent(std::move(onChange)),
        color_(color),
        width_(width),
        style_(style),
        visible_(visible),
        defaultVisible_(visible) {}

 private:
  TColor color_ = clBlack;
  int width_ = 1;
  TPenStyle style_ = psSolid;
  TPenMode mode_ = pmCopy;
  bool visible_ = true;
  bool smallDots_ = false;
  TPenEndStyle endStyle_ = esRound;
  bool defaultVisible_ = true;
  TPenEndStyle defaultEndStyle_ = esRound;
};

// Invisible by default, and invisible is its stored default.
class TChartHiddenPen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TChartHiddenPen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clBlack, 1, psSolid, false) {}
};

// Grey and dotted.
class TDottedGrayPen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TDottedGrayPen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clGray, 1, psDot, true) {}
};

// Grey.
class TDarkGrayPen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TDarkGrayPen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clGray, 1, psSolid, true) {}
};

// White.
class TWhitePen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TWhitePen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clWhite, 1, psSolid, true) {}
};

// Two pixels wide: the axis line.
class TChartAxisPen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TChartAxisPen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clBlack, 2, psSolid, true) {}
};

}  // namespace kiv
