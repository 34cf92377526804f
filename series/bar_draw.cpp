// Drawing the bar series: each bar as a rectangle, triangle, ellipse or arrow in 2D and as a
// solid in 3D, the gradient and bevel styles, transparency, the thin bars that share a pixel
// column drawn as one, the marks above the bars, the legend symbol and the hit test.
#include <algorithm>
#include <cmath>
#include <memory>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/colors.h"
#include "canvas/geometry.h"
#include "canvas/pen.h"
#include "engine/axispanel.h"
#include "platform/gdi/device.h"
#include "series/bar.h"

namespace kiv {

bool BarSeriesMerging = true;

namespace {

// Lighter and darker shades of the bevel frame.
constexpr int kBevelShade = 80;

TRect Inset(const TRect& r, int by) { return {r.left + by, r.top + by, r.right - by, r.bottom - by}; }

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

TColor TCustomBarSeries::BarBackColor() const {
  const TColor color = Brush()->Color();
  if (color != clKivColor) return color;
  return ParentChart() != nullptr ? ParentChart()->Color() : clWhite;
}

// ---------------------------------------------------------------- Points

void TCustomBarSeries::DrawPoints() {
  if (FirstValueIndex() < 0 || ParentChart() == nullptr) return;
  if (CanMergeColumns()) {
    DrawMergedColumns(ParentChart()->Canvas());
    return;
  }
  TChartSeries::DrawPoints();
}

void TCustomBarSeries::DrawPoint(std::int32_t index) {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || index < 0 || index >= Count()) return;
  const TColor color = PointColor(index);
  if (color == clNone) return;
  TCanvas3D& canvas = chart->Canvas();
  const TRect bar = BarBounds(index);
  if (transparency_ == 0) {
    DrawBar(canvas, index, bar, color);
    return;
  }
  TRect area = bar;
  if (chart->View3D()) area = Union(canvas.CalcRect3D(bar, StartZ()), canvas.CalcRect3D(bar, EndZ()));
  std::unique_ptr<TKivBlend> blend = canvas.BeginBlending(area, transparency_);
  DrawBar(canvas, index, bar, color);
  canvas.EndBlending(std::move(blend));
}

void TCustomBarSeries::DrawBar(TCanvas3D& canvas, std::int32_t index, const TRect& bar, TColor color) {
  canvas.AssignVisiblePen(*Pen());
  canvas.AssignBrush(*Brush(), color, BarBackColor());
  const TBarStyle style = PointBarStyle(index);
  if (style > bsBevel) return;
  const bool is3D = ParentChart()->View3D();
  const bool forward = GrowsForward(index);
  if (is3D)
    DrawBar3D(canvas, style, bar, forward);
  else
    DrawBar2D(canvas, style, bar, forward);
  if (style == bsRectGradient && gradient_->Visible()) DrawBarGradient(canvas, index, bar, color);
  if (style == bsBevel && (!is3D || canvas.IsOrthogonal())) DrawBarBevel(canvas, bar, color);
}

void TCustomBarSeries::DrawBar3D(TCanvas3D& canvas, TBarStyle style, const TRect& r, bool forward) {
  const std::int32_t z0 = StartZ(), z1 = EndZ(), zm = MiddleZ();
  const bool vertical = VerticalValues();
  switch (style) {
    case bsPyramid:
      // Apex at the top (the right end of a horizontal bar).
      if (vertical)
        canvas.Pyramid(true, r.left, r.top, r.right, r.bottom, z0, z1, dark3D_);
      else
        canvas.Pyramid(false, r.left, r.top, r.right, r.bottom, z0, z1, dark3D_);
      break;
    case bsInvPyramid:
      if (vertical)
        canvas.Pyramid(true, r.left, r.bottom, r.right, r.top, z0, z1, dark3D_);
      else
        canvas.Pyramid(false, r.right, r.top, r.left, r.bottom, z0, z1, dark3D_);
      break;
    case bsCilinder:
      canvas.Cylinder(vertical, r.left, r.top, r.right, r.bottom, z0, z1, dark3D_);
      break;
    case bsCone:
      canvas.Cone(vertical, r.left, r.top, r.right, r.bottom, z0, z1, dark3D_, conePercent_);
      break;
    case bsEllipse:
      canvas.EllipseWithZ(r.left, r.top, r.right, r.bottom, zm);
      break;
    case bsArrow: {
      TPoint from, to;
      BarArrow(r, forward, from, to);
      canvas.Arrow(true, from, to, barWidth_, barWidth_ / 2, zm);
      break;
    }
    default:
      canvas.Cube(r.left, r.right, r.top, r.bottom, z0, z1, dark3D_);
      break;
  }
}

void TCustomBarSeries::BarArrow(const TRect& r, bool forward, TPoint& from, TPoint& to) const {
  // Along the bar's middle, from its origin end to its value end.
  if (VerticalValues()) {
    const std::int32_t x = (r.left + r.right) / 2;
    from = {x, forward ? r.bottom : r.top};
    to = {x, forward ? r.top : r.bottom};
  } else {
    const std::int32_t y = (r.top + r.bottom) / 2;
    from = {forward ? r.left : r.right, y};
    to = {forward ? r.right : r.left, y};
  }
}

void TCustomBarSeries::DrawBar2D(TCanvas3D& canvas, TBarStyle style, const TRect& r, bool forward) {
  const bool vertical = VerticalValues();
  const std::int32_t cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
  switch (style) {
    case bsPyramid:
    case bsCone: {
      const TPoint p[3] = {vertical ? TPoint{r.left, r.bottom} : TPoint{r.left, r.top},
                           vertical ? TPoint{cx, r.top} : TPoint{r.right, cy},
                           vertical ? TPoint{r.right, r.bottom} : TPoint{r.left, r.bottom}};
      canvas.Polygon(p);
      return;
    }
    case bsInvPyramid: {
      const TPoint p[3] = {vertical ? TPoint{r.left, r.top} : TPoint{r.right, r.top},
                           vertical ? TPoint{cx, r.bottom} : TPoint{r.left, cy},
                           vertical ? TPoint{r.right, r.top} : TPoint{r.right, r.bottom}};
      canvas.Polygon(p);
      return;
    }
    case bsEllipse:
      canvas.Ellipse(r);
      return;
    case bsArrow: {
      TPoint from, to;
      BarArrow(r, forward, from, to);
      canvas.Arrow(true, from, to, barWidth_, barWidth_ / 2, 0);
      return;
    }
    default:
      break;
  }
  if (canvas.Brush().Style == gdi::BrushStyle::Solid) {
    const TColor fill = canvas.Brush().Color;
    const std::int32_t width = r.right - r.left, height = r.bottom - r.top;
    if (width == 0 || height == 0) {
      // No area: a line of the bar's colour.
      if (!Pen()->Visible()) canvas.SetPenWidth(1);
      canvas.SetPenStyle(psSolid);
      canvas.SetPenColor(fill);
      if (height == 0)
        canvas.Line(r.left, r.top, r.right, r.top);
      else
        canvas.Line(r.left, r.top, r.left, r.bottom);
      return;
    }
    // Thinner than the pen: the pen alone, in the bar's colour.
    if (Pen()->Visible() && (width < Pen()->Width() || height < Pen()->Width())) {
      canvas.SetPenColor(fill);
      canvas.SetBrushStyle(bsClear);
    }
  }
  canvas.Rectangle(r);
}

void TCustomBarSeries::DrawBarGradient(TCanvas3D& canvas, std::int32_t index, const TRect& bar,
                                       TColor color) {
  TKivGradient gradient;
  AssignProperties(gradient, *gradient_);
  TColor end = color;
  if (gradient_->Relative()) {
    // Between the start colour and the bar's colour, as far as the value is from the base
    // towards the highest value.
    const TChartValueList& values = *MainValueList();
    const double base = useYOrigin_ ? yOrigin_ : values.MinValue();
    const double span = values.MaxValue() - base;
    const double t = span != 0 ? std::clamp((values[index] - base) / span, 0.0, 1.0) : 1.0;
    const TColor a = gdi::ColorToRGB(gradient.StartColor()), b = gdi::ColorToRGB(color);
    const auto channel = [&](int shift) {
      const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
      return static_cast<TColor>(Round(ca + t * (cb - ca))) << shift;
    };
    end = channel(0) | channel(8) | channel(16);
  }
  gradient.SetEndColor(end);
  const TRect r = Pen()->Visible() ? Inset(bar, Pen()->Width()) : bar;
  if (r.right <= r.left || r.bottom <= r.top) return;
  TCanvasGradientSink sink(canvas);
  if (!ParentChart()->View3D()) {
    gradient.Draw(sink, r);
  } else if (canvas.IsOrthogonal()) {
    gradient.Draw(sink, canvas.Calc3DRect(r, StartZ()));
  } else {
    const TFourPoints corners = canvas.FourPointsFromRect(r, StartZ());
    const TPoint points[4] = {corners[0], corners[1], corners[2], corners[3]};
    gradient.DrawPolygon(sink, points);
  }
}

void TCustomBarSeries::DrawBarBevel(TCanvas3D& canvas, const TRect& bar, TColor color) {
  TRect r = Pen()->Visible() ? Inset(bar, Pen()->Width()) : bar;
  if (ParentChart()->View3D()) r = canvas.Calc3DRect(r, StartZ());
  if (r.right <= r.left || r.bottom <= r.top) return;
  const TColor c = gdi::ColorToRGB(color);
  canvas.Frame3D(r, ApplyBright(c, kBevelShade), ApplyDark(c, kBevelShade), bevelSize_);
}

// ---------------------------------------------------------------- Thin bars
//
// Bars one pixel thick along their axis (more bars than pixels) paint a single column (a
// row for horizontal bars) each: consecutive bars in one column whose spans touch are drawn
// as one rectangle, which paints exactly the pixels they would have painted one by one. In
// 3D such a column of one colour is one cube over the bars' joint span: the cubes one by one
// would differ only in the outlines of the lower tops inside it, at the cost of a solid each.

bool TCustomBarSeries::CanMergeColumns() const {
  if (!BarSeriesMerging) return false;
  if (barWidth_ != 0 || (barWidthPercent_ == 100 && customBarWidth_ == 0)) return false;
  if (transparency_ != 0 || OnGetBarStyle || barStyle_ != bsRectangle) return false;
  const TChartPen& pen = *Pen();
  if (pen.Visible())
    return pen.Width() <= 1 && pen.Style() == psSolid && pen.Mode() == pmCopy && !pen.SmallDots();
  return Brush()->Style() == bsSolid && Brush()->Image() == nullptr;
}

void TCustomBarSeries::DrawMergedColumns3D(TCanvas3D& canvas) {
  const bool vertical = VerticalValues();
  // The run being collected: the joint bounds of consecutive bars of one colour in one column.
  bool open = false;
  TRect run{};
  std::int32_t runIndex = 0;
  TColor runColor = clNone;
  const auto flush = [&] {
    if (open) DrawBar(canvas, runIndex, run, runColor);
    open = false;
  };
  const std::int32_t first = FirstValueIndex(), last = LastValueIndex();
  const bool forward = DrawValuesForward();
  for (std::int32_t k = 0; k <= last - first; ++k) {
    const std::int32_t i = forward ? first + k : last - k;
    const TColor color = PointColor(i);
    if (color == clNone) continue;
    const TRect bar = BarBounds(i);
    if (open && color == runColor &&
        (vertical ? bar.left == run.left && bar.top <= run.bottom && bar.bottom >= run.top
                  : bar.top == run.top && bar.left <= run.right && bar.right >= run.left)) {
      run = Union(run, bar);
      continue;
    }
    flush();
    open = true;
    run = bar;
    runIndex = i;
    runColor = color;
  }
  flush();
}

void TCustomBarSeries::DrawMergedColumns(TCanvas3D& canvas) {
  if (ParentChart()->View3D()) {
    DrawMergedColumns3D(canvas);
    return;
  }
  const bool vertical = VerticalValues();
  const bool penVisible = Pen()->Visible();
  const bool plainColor = ColorList() == nullptr && !ColorEachPoint();
  const TColor seriesColor = SeriesColor();
  const TColor back = BarBackColor();

  // The run being collected: one column `at`, spanning lo .. hi (exclusive) along the
  // value axis, in one colour.
  bool open = false;
  std::int32_t at = 0, lo = 0, hi = 0;
  TColor runColor = clNone;
  // A rectangle one pixel thick is all outline with the pen, all fill without it: one fill
  // of the pen's colour (or of the bar's) paints it.
  bool prepared = false;
  TColor penColor = clBlack;
  const auto flush = [&] {
    if (!open) return;
    if (!prepared) {
      canvas.AssignVisiblePen(*Pen());
      penColor = canvas.Pen().Color;
      prepared = true;
    }
    if (penVisible) {
      canvas.SetBrushStyle(bsSolid);
      canvas.SetBrushColor(penColor);
    } else {
      canvas.AssignBrush(*Brush(), runColor, back);
    }
    canvas.FillRect(vertical ? TRect{at, lo, at + 1, hi} : TRect{lo, at, hi, at + 1});
    open = false;
  };

  const std::int32_t first = FirstValueIndex(), last = LastValueIndex();
  const bool forward = DrawValuesForward();
  for (std::int32_t k = 0; k <= last - first; ++k) {
    const std::int32_t i = forward ? first + k : last - k;
    const TColor color = plainColor ? seriesColor : PointColor(i);
    if (color == clNone) continue;
    const std::int32_t start = BarPosition(i);
    const std::int32_t value = ValueEndPixel(i), origin = OriginEndPixel(i);
    const std::int32_t a = std::min(value, origin), b = std::max(value, origin);
    if (a == b) {
      // A bar without length is a line of its own colour: drawn as it is.
      flush();
      DrawBar(canvas, i, BarBounds(i), color);
      prepared = false;
      continue;
    }
    if (open && start == at && (penVisible || color == runColor) && a <= hi && b >= lo) {
      lo = std::min(lo, a);
      hi = std::max(hi, b);
      continue;
    }
    flush();
    open = true;
    at = start;
    lo = a;
    hi = b;
    runColor = color;
  }
  flush();
}

// ---------------------------------------------------------------- Marks

void TCustomBarSeries::DrawMark(std::int32_t valueIndex, const std::string& text,
                                TSeriesMarkPosition& position) {
  TSeriesMarks& marks = *Marks();
  const std::int32_t distance = marks.Callout()->Distance();
  const std::int32_t away = marks.Callout()->Length() + distance;
  const std::int32_t middle = BarPosition(valueIndex) + barWidth_ / 2;
  const std::int32_t value = ValueEndPixel(valueIndex), origin = OriginEndPixel(valueIndex);
  if (VerticalValues()) {
    if (origin < value) {
      // The bar grows downwards: the mark hangs below it.
      position.ArrowFrom = {middle, value + distance};
      position.ArrowTo = {middle, value + away};
      position.LeftTop = {middle - position.Width / 2, value + away};
    } else {
      position.ArrowFrom = position.ArrowTo = {middle, value};
      position.LeftTop = {middle - position.Width / 2, value - position.Height + 1};
      marks.ApplyArrowLength(position);
    }
  } else if (value >= origin) {
    position.ArrowFrom = {value + distance, middle};
    position.ArrowTo = {value + away, middle};
    position.LeftTop = {value + away, middle - position.Height / 2};
  } else {
    position.ArrowFrom = {value - distance, middle};
    position.ArrowTo = {value - away, middle};
    position.LeftTop = {value - away - position.Width, middle - position.Height / 2};
  }
  if (autoMarkPosition_) marks.AntiOverlap(FirstValueIndex(), valueIndex, position);
  TChartSeries::DrawMark(valueIndex, text, position);
}

// ---------------------------------------------------------------- Legend symbol

void TCustomBarSeries::DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                                       const TLegendSymbolInfo& info) {
  if (barStyle_ == bsRectGradient && gradient_->Visible()) {
    TKivGradient gradient;
    AssignProperties(gradient, *gradient_);
    gradient.SetEndColor(info.Color);
    {
      TCanvasGradientSink sink(canvas);
      gradient.Draw(sink, rect);
    }
    canvas.SetBrushStyle(bsClear);
    canvas.Rectangle(rect);
    return;
  }
  TChartSeries::DrawLegendShape(canvas, valueIndex, rect, info);
}

// ---------------------------------------------------------------- Hit test

std::int32_t TCustomBarSeries::Clicked(std::int32_t x, std::int32_t y) const {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || FirstValueIndex() < 0) return -1;
  TCanvas3D& canvas = chart->Canvas();
  const bool is3D = chart->View3D();
  const bool vertical = VerticalValues();
  const TPoint mouse{x, y};
  TPoint flat = mouse;  // the mouse on the bars' front plane
  if (is3D) canvas.Unproject(flat.x, flat.y, StartZ());
  const std::int32_t z0 = StartZ(), zm = MiddleZ();
  const std::int32_t last = std::min(LastValueIndex(), Count() - 1);
  for (std::int32_t i = FirstValueIndex(); i <= last; ++i) {
    if (IsNull(i)) continue;
    const TRect r = BarBounds(i);
    const std::int32_t start = vertical ? r.left : r.top;
    const TBarStyle style = PointBarStyle(i);
    const TPoint across = is3D ? flat : mouse;
    const std::int32_t along = vertical ? across.x : across.y;
    if (!is3D && !(along >= start && along <= start + barWidth_)) continue;
    if (style == bsPyramid || style == bsCone || style == bsInvPyramid) {
      // The triangle with its apex at the value end (at the origin end when inverted).
      const bool inverse = style == bsInvPyramid;
      TPoint base0, base1, apex;
      if (vertical) {
        const std::int32_t baseY = inverse ? r.top : r.bottom, apexY = inverse ? r.bottom : r.top;
        base0 = {r.left, baseY};
        base1 = {r.right, baseY};
        apex = {(r.left + r.right) / 2, apexY};
      } else {
        const std::int32_t baseX = inverse ? r.right : r.left, apexX = inverse ? r.left : r.right;
        base0 = {baseX, r.top};
        base1 = {baseX, r.bottom};
        apex = {apexX, (r.top + r.bottom) / 2};
      }
      if (is3D) {
        base0 = canvas.ProjectPoint(base0.x, base0.y, z0);
        base1 = canvas.ProjectPoint(base1.x, base1.y, z0);
        apex = canvas.ProjectPoint(apex.x, apex.y, zm);
      }
      const TPoint triangle[3] = {base0, apex, base1};
      if (PointInPolygon(mouse, triangle)) return i;
      continue;
    }
    if (is3D && !(along >= start && along <= start + barWidth_)) continue;
    if (style == bsEllipse) {
      if (PointInEllipse(flat, r)) return i;
    } else if (vertical ? (flat.y >= r.top && flat.y <= r.bottom) : (flat.x >= r.left && flat.x <= r.right)) {
      return i;
    }
  }
  return -1;
}

}  // namespace kiv
