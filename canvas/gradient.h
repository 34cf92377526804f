// Gradients, and the device-independent gradient fill: the algorithm emits its primitive
// fills to a sink, which the canvas implements over its device (and tests record).
#pragma once

#include <cstdint>
#include <iterator>

#include "core/notify.h"
#include "core/types.h"

namespace kiv {

enum TGradientDirection : std::uint8_t {
  gdTopBottom,
  gdBottomTop,
  gdLeftRight,
  gdRightLeft,
  gdFromCenter,
  gdFromTopLeft,
  gdFromBottomLeft,
  gdRadial
};

inline constexpr const char* GradientDirectionNames[] = {"gdTopBottom",      "gdBottomTop",  "gdLeftRight",
                                                         "gdRightLeft",      "gdFromCenter", "gdFromTopLeft",
                                                         "gdFromBottomLeft", "gdRadial"};
static_assert(std::size(GradientDirectionNames) == gdRadial + 1);

// Where a gradient fill draws. Rectangles follow the device conventions: right and bottom
// are excluded.
class TGradientSink {
 public:
  virtual ~TGradientSink() = default;
  // Fills the rectangle with a solid colour (no outline).
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // The one-pixel outline just inside the rectangle (columns left and right - 1, rows top
  // and bottom - 1); only called for rectangles at least one pixel wide and high.
  virtual void FrameRect(const TRect& r, TColor color) = 0;
  // Fills the ellipse inscribed in the rectangle, without outline.
  virtual void FillEllipse(const TRect& r, TColor color) = 0;
  // Clipping around a fill; each clip is followed by one UnClip.
  virtual void ClipRect(const TRect&) {}
  virtual void ClipRoundRect(const TRect&, int /*cornerSize*/) {}
  virtual void ClipPolygon(const TPoint* /*points*/, int /*count*/) {}
  virtual void UnClip() {}
  // Monochrome drawing turns the colours into their greys.
  virtual bool Monochrome() const { return false; }
  // Turns system colours into plain ones before the channels are mixed.
  virtual TColor ResolveColor(TColor color) const { return color; }
};

// Colour of band c out of n (n >= 2) from start to end: linear at balance 50, otherwise
// start + round(d * t) per channel with t = ((c + 1) / n) ^ (balance * 0.015 + 0.5).
TColor GradientBandColor(TColor start, TColor end, int c, int n, int balance);

// The canvas's gradient fill of a rectangle (oriented first) from start to end.
void GradientFill(TGradientSink& sink, TRect r, TColor start, TColor end, TGradientDirection direction,
                  int balance);

// The colour settings of a gradient fill.
class TCustomKivGradient : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomKivGradient(TNotifyEvent onChange = {}) : TNotifyPersistent(std::move(onChange)) {}

  // The gradient replaces the plain fill.
  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  TGradientDirection Direction() const { return direction_; }
  void SetDirection(TGradientDirection v) { Store(direction_, v); }
  TColor StartColor() const { return startColor_; }
  void SetStartColor(TColor v) { Store(startColor_, v); }
  TColor EndColor() const { return endColor_; }
  void SetEndColor(TColor v) { Store(endColor_, v); }
  // clNone while unused; any other colour makes linear fills run start -> mid -> end.
  TColor MidColor() const { return midColor_; }
  void SetMidColor(TColor v) { Store(midColor_, v); }
  // 50 is linear; other values bend the colour curve.
  int Balance() const { return balance_; }
  void SetBalance(int v) { Store(balance_, v); }
  // Offset of the centre of a radial gradient.
  int RadialX() const { return radialX_; }
  void SetRadialX(int v) { Store(radialX_, v); }
  int RadialY() const { return radialY_; }
  void SetRadialY(int v) { Store(radialY_, v); }

  // The values that decide what is stored; an owner whose gradient starts with other values
  // (a legend's runs right to left from silver to white) sets them here, which also sets the
  // values. Assign copies the values, not these.
  TGradientDirection DefaultDirection() const { return defaultDirection_; }
  void SetDefaultDirection(TGradientDirection v) {
    defaultDirection_ = v;
    SetDirection(v);
  }
  TColor DefaultStartColor() const { return defaultStartColor_; }
  void SetDefaultStartColor(TColor v) {
    defaultStartColor_ = v;
    SetStartColor(v);
  }
  TColor DefaultEndColor() const { return defaultEndColor_; }
  void SetDefaultEndColor(TColor v) {
    defaultEndColor_ = v;
    SetEndColor(v);
  }

  // Fills the rectangle; a corner size above 0 clips to the rounded rectangle first.
  void Draw(TGradientSink& sink, const TRect& r, int cornerSize = 0) const;
  // Fills the polygon of four projected points: clips to it and fills its bounding rectangle.
  void DrawPolygon(TGradientSink& sink, const TPoint (&points)[4]) const;

  void Assign(const TPersistent& source) override;

 private:
  void DrawRadial(TGradientSink& sink, TRect r, TColor start, TColor end) const;

  bool visible_ = false;
  TGradientDirection direction_ = gdTopBottom;
  TColor startColor_ = clWhite;
  TColor endColor_ = clYellow;
  TColor midColor_ = clNone;
  int balance_ = 50;
  int radialX_ = 0;
  int radialY_ = 0;
  TGradientDirection defaultDirection_ = gdTopBottom;
  TColor defaultStartColor_ = clWhite;
  TColor defaultEndColor_ = clYellow;

  friend void GradientFill(TGradientSink&, TRect, TColor, TColor, TGradientDirection, int);
};

// The published gradient of the chart's elements.
class TKivGradient : public TCustomKivGradient {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomKivGradient::TCustomKivGradient;
};

// A font's gradient: fills the glyphs, or with Outline their widened outline.
class TKivFontGradient : public TKivGradient {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivGradient::TKivGradient;

  bool Outline() const { return outline_; }
  void SetOutline(bool v) { Store(outline_, v); }

 private:
  bool outline_ = false;
};

}  // namespace kiv
