// Drawing the pie: the shadow, the slices (flat pies and ring sectors in 2D, thick slices in
// 3D drawn back to front), their patterns and pens, the marks outside the slices and the
// legend symbol of a slice.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>
#include <vector>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/colors.h"
#include "canvas/pen.h"
#include "engine/axispanel.h"
#include "platform/gdi/device.h"
#include "series/pie.h"

namespace kiv {

namespace {

constexpr double kPi = std::numbers::pi;

// The darker shade of the slice borders with DarkPen.
constexpr int kDarkPenShade = 96;

// The hatch of slice i with patterns.
constexpr TBrushStyle kSlicePatterns[6] = {bsHorizontal, bsVertical, bsFDiagonal,
                                           bsBDiagonal,  bsCross,    bsDiagCross};

}  // namespace

void TPieSeries::PrepareSlice(TCanvas3D& canvas, std::int32_t index, TColor color) const {
  const bool monochrome = canvas.Monochrome();
  TChartBrush brush;
  brush.SetStyle(usePatterns_ || monochrome ? kSlicePatterns[index % 6] : bsSolid);
  canvas.AssignBrush(brush, monochrome ? clBlack : color, CalcCircleBackColor());
  if (darkPen_)
    canvas.AssignVisiblePen(*Pen(), ApplyDark(gdi::ColorToRGB(color), kDarkPenShade));
  else
    canvas.AssignVisiblePen(*Pen());
}

void TPieSeries::DrawPoints() {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || FirstValueIndex() < 0) return;
  TCanvas3D& canvas = chart->Canvas();
  const bool is3D = chart->View3D();
  if (shadow_->ShouldDraw()) shadow_->DrawEllipse(canvas, CircleRect(), is3D ? EndZ() - 10 : 0);

  lastEnd_ = AngleToPos(0, XRadius(), YRadius());
  const std::int32_t first = FirstValueIndex(), last = std::min(LastValueIndex(), Count() - 1);
  if (!is3D || (!Exploded() && donutPercent_ == 0) || canvas.SupportsFullRotation()) {
    for (std::int32_t i = first; i <= last; ++i) DrawPoint(i);
  } else {
    // Thick slices apart from each other: the ones at the back first, the front ones last.
    // The back is a quarter of the whole angle round from the start.
    const double whole = angleSize_ * kPi / 180;
    const auto distance = [&](std::int32_t i) {
      double a = std::fmod(angles_[static_cast<std::size_t>(i)].MidAngle + RotationRadians(), whole);
      if (a < 0) a += whole;
      double d = std::fmod(std::abs(a - whole / 4), 2 * kPi);
      return d > kPi ? 2 * kPi - d : d;
    };
    std::vector<std::int32_t> order(static_cast<std::size_t>(last - first + 1));
    std::iota(order.begin(), order.end(), first);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::int32_t a, std::int32_t b) { return distance(a) < distance(b); });
    for (std::int32_t i : order) DrawPoint(i);
  }
  DrawOtherLegend();
}

void TPieSeries::DrawPoint(std::int32_t index) {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || index < 0 || index >= static_cast<std::int32_t>(angles_.size()) || index >= Count())
    return;
  if (CircleWidth() < 5 || CircleHeight() < 5 || IsGrouped(index)) return;
  const TColor color = PointColor(index);
  if (color == clNone) return;
  TCanvas3D& canvas = chart->Canvas();
  const TPieAngle& slice = angles_[static_cast<std::size_t>(index)];
  std::int32_t dx, dy;
  ExplodeOffset(index, dx, dy);
  const std::int32_t cx = CircleXCenter() + dx, cy = CircleYCenter() - dy;
  const double rotation = RotationRadians();
  if (chart->View3D()) {
    // The circle's view looks down on the face at the end depth: the slice's face is there
    // and its walls hang from it towards the start depth.
    PrepareSlice(canvas, index, color);
    canvas.Pie3D(cx, cy, XRadius(), YRadius(), EndZ(), StartZ(), slice.StartAngle + rotation,
                 slice.EndAngle + rotation, dark3D_, Exploded(), donutPercent_);
    return;
  }
  if (donutPercent_ > 0) {
    PrepareSlice(canvas, index, color);
    canvas.Donut(cx, cy, XRadius(), YRadius(), slice.StartAngle + rotation, slice.EndAngle + rotation,
                 donutPercent_);
    return;
  }
  // A flat slice runs from the end of the last slice drawn to its own end; a slice too thin
  // to move the end point is left out (the next slice covers its angle).
  const TPoint end = AngleToPos(slice.EndAngle, XRadius(), YRadius());
  if (end == lastEnd_ && Count() != 1 && slice.EndAngle - slice.StartAngle <= 1) return;
  PrepareSlice(canvas, index, color);
  const TRect& r = CircleRect();
  canvas.Pie(r.left + dx, r.top - dy, r.right + dx, r.bottom - dy, lastEnd_.x + dx, lastEnd_.y - dy,
             end.x + dx, end.y - dy);
  lastEnd_ = end;
}

// ---------------------------------------------------------------- Marks

void TPieSeries::DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position) {
  if (IsGrouped(valueIndex) || valueIndex >= static_cast<std::int32_t>(angles_.size())) return;
  TSeriesMarks& marks = *Marks();
  TCustomAxisPanel* chart = ParentChart();
  const bool fullRotation = chart != nullptr && chart->Canvas().SupportsFullRotation();
  // Outside the slice, exploded with it.
  const double grow = 1 + std::max(ExplodedSlice(valueIndex), 0) / 100.0;
  const std::int32_t rx = Round(XRadius() * grow), ry = Round(YRadius() * grow);
  double angle = angles_[static_cast<std::size_t>(valueIndex)].MidAngle;
  if (fullRotation) angle += 3 * kPi / 2;
  const std::int32_t distance = marks.Callout()->Distance();
  const std::int32_t away = marks.Callout()->Length() + distance;
  position.ArrowFrom = AngleToPos(angle, rx + distance, ry + distance);
  position.ArrowTo = AngleToPos(angle, rx + away, ry + away);
  const TPoint& to = position.ArrowTo;
  position.LeftTop = {to.x > CircleXCenter() ? to.x : to.x - position.Width,
                      to.y > CircleYCenter() ? to.y : to.y - position.Height};
  marks.SetZPosition(fullRotation ? StartZ() : EndZ());
  if (autoMarkPosition_) marks.AntiOverlap(FirstValueIndex(), valueIndex, position);
  TCircledSeries::DrawMark(valueIndex, text, position);
}

// ---------------------------------------------------------------- Legend symbol

void TPieSeries::DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                                 const TLegendSymbolInfo& info) {
  // The slice's pattern over the circle's background, with the slice's pen.
  if (valueIndex >= 0) {
    const TChartPen* legendPen = info.Pen;
    PrepareSlice(canvas, valueIndex, info.Color);
    if (legendPen != nullptr) canvas.AssignVisiblePen(*legendPen);
  }
  TCircledSeries::DrawLegendShape(canvas, valueIndex, rect, info);
}

}  // namespace kiv
