// TSeriesPointer: the marker a series draws at each of its points (line, point and area
// series, and the other kinds that reuse it). It knows its series, whose depth positions
// place it in 3D views.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/marks.h"
#include "panel/shapes.h"

namespace kiv {

class TCanvas3D;
class TChartSeries;
class TKivGradient;

class TSeriesPointer : public TKivCustomShapeBrushPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // The pointer of a series (none: a free pointer at depth 0). Visible by default unless
  // the series type says otherwise (SetDefaultVisible).
  explicit TSeriesPointer(TChartSeries* series = nullptr);
  ~TSeriesPointer() override;

  TChartSeries* Series() const { return series_; }

  // ---- Settings
  TSeriesPointerStyle Style() const { return style_; }
  void SetStyle(TSeriesPointerStyle value);
  // Half width and half height in pixels; values below 1 raise ChartException and keep the
  // old size.
  std::int32_t HorizSize() const { return horizSize_; }
  void SetHorizSize(std::int32_t value);
  std::int32_t VertSize() const { return vertSize_; }
  void SetVertSize(std::int32_t value);
  // Solids (cube, pyramid, sphere) in 3D views instead of flat shapes.
  bool Draw3D() const { return draw3D_; }
  void SetDraw3D(bool value);
  // Darkens the faces of the solids.
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool value);
  // Reserves room for the marker at the axis ends.
  bool InflateMargins() const { return inflateMargins_; }
  void SetInflateMargins(bool value);
  // Gradient fill of the marker (its end colour is the point's colour unless FullGradient).
  TKivGradient* Gradient() const { return gradient_.get(); }
  void SetGradient(TKivGradient* value);
  bool FullGradient() const { return fullGradient_; }
  void SetFullGradient(bool value) { fullGradient_ = value; }

  // The Visible value that is not stored; setting it also sets Visible.
  bool DefaultVisible() const { return defaultVisible_; }
  void SetDefaultVisible(bool value);

  // ---- Drawing
  // Selects the pen and brush of a marker of colour color.
  void PrepareCanvas(TCanvas3D& canvas, TColor color) const;
  // Draws the marker centred at (x, y) in the style and colour given; in 3D at the series'
  // depth. The canvas is prepared first.
  void Draw(TCanvas3D& canvas, bool is3D, int x, int y, TColor color, TSeriesPointerStyle style) const;
  // The same with other half sizes, on a canvas already prepared.
  void DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int horizSize, int vertSize, TColor color,
                   TSeriesPointerStyle style) const;

  // Room the marker needs beyond the first and last points: h + 1 and v + 1 pixels when
  // it is visible and InflateMargins is set, else 0.
  void CalcHorizMargins(std::int32_t& left, std::int32_t& right) const;
  void CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const;

  // Repaints the series.
  void Repaint() override;

 private:
  std::int32_t StartZ() const;
  std::int32_t MiddleZ() const;
  std::int32_t EndZ() const;

  TChartSeries* series_;
  TSeriesPointerStyle style_ = psRectangle;
  std::int32_t horizSize_ = 4;
  std::int32_t vertSize_ = 4;
  bool draw3D_ = true;
  bool dark3D_ = true;
  bool inflateMargins_ = true;
  bool defaultVisible_ = true;
  bool fullGradient_ = false;
  std::unique_ptr<TKivGradient> gradient_;
};

}  // namespace kiv
