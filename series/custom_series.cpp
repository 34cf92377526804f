// The shared part of the line, point and area series: settings, positions and stacking, value
// range, margins, the drawing of lines, ribbons and pointers, marks, legend symbol, hit test.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "series/custom_series_rows.h"
#include "series/line.h"
#include "series/messages.h"

namespace kiv {

bool LineSeriesBatching = true;
bool PointerBatching = true;

namespace {

// Faces of the 3D ribbon and of stairs that face down are darkened by this much.
constexpr int kDarkFace = 64;

}  // namespace

// The per-point drawing state kept between the calls of one drawing pass.
struct TCustomSeries::DrawState {
  TPoint prev;  // previous point
  std::int32_t prevOrigin = 0;
  TColor prevColor = clNone;  // clNone before the first point and after a null point
  std::int32_t prevIndex = -1;
  bool drawnAny = false;  // a point was drawn in this pass
  double darkSlope = 1;   // ribbons steeper than this face down
  bool outlinePass = false;
  TChartPen outlinePen;  // the line pen of the outline pass
};

// ---------------------------------------------------------------- Descriptions

constinit const TClassInfo TCustomLineSeries::Info{
    .Name = "TCustomLineSeries", .Parent = &TChartSeries::Info, .Props = {}};
constinit const TClassInfo TCustomSeries::Info{
    .Name = "TCustomSeries", .Parent = &TCustomLineSeries::Info, .Props = {}};

// ---------------------------------------------------------------- TCustomLineSeries

TCustomLineSeries::TCustomLineSeries(TComponent* owner) : TChartSeries(owner) {}

// ---------------------------------------------------------------- TCustomSeries: settings

TCustomSeries::TCustomSeries(TComponent* owner)
    : TCustomLineSeries(owner),
      pointer_(std::make_unique<TSeriesPointer>(this)),
      outLine_(std::make_unique<TChartHiddenPen>([this](TPersistent*) { Repaint(); })),
      areaBrush_(std::make_unique<TChartBrush>([this](TPersistent*) { Repaint(); })),
      areaLinesPen_(std::make_unique<TChartPen>([this](TPersistent*) { Repaint(); })),
      gradient_(std::make_unique<TKivGradient>([this](TPersistent*) { Repaint(); })),
      state_(std::make_unique<DrawState>()) {
  // Lines continue to the chart's edge.
  SetKeepPointBeyondEnd(true);
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::SetPointer(TSeriesPointer* value) {
  if (value != nullptr) pointer_->Assign(*value);
}

TBrushStyle TCustomSeries::LineBrush() const { return Brush()->Style(); }
void TCustomSeries::SetLineBrush(TBrushStyle value) { Brush()->SetStyle(value); }

namespace {

template <class T>
void StoreAndRepaint(TChartSeries& series, T& field, T value) {
  if (field == value) return;
  field = value;
  series.Repaint();
}

}  // namespace

void TCustomSeries::SetLineHeight(std::int32_t value) { StoreAndRepaint(*this, lineHeight_, value); }
void TCustomSeries::SetStairs(bool value) { StoreAndRepaint(*this, stairs_, value); }
void TCustomSeries::SetInvertedStairs(bool value) { StoreAndRepaint(*this, invertedStairs_, value); }
void TCustomSeries::SetClickableLine(bool value) { StoreAndRepaint(*this, clickableLine_, value); }
void TCustomSeries::SetColorEachLine(bool value) { StoreAndRepaint(*this, colorEachLine_, value); }
void TCustomSeries::SetDark3D(bool value) { StoreAndRepaint(*this, dark3D_, value); }
void TCustomSeries::SetDrawArea(bool value) { StoreAndRepaint(*this, drawArea_, value); }
void TCustomSeries::SetAreaColor(TColor value) { StoreAndRepaint(*this, areaColor_, value); }

void TCustomSeries::SetTransparency(std::int32_t value) {
  StoreAndRepaint(*this, transparency_, std::clamp(value, 0, 100));
}

void TCustomSeries::SetOutLine(TChartHiddenPen* value) {
  if (value != nullptr) outLine_->Assign(*value);
}
void TCustomSeries::SetAreaChartBrush(TChartBrush* value) {
  if (value != nullptr) areaBrush_->Assign(*value);
}
void TCustomSeries::SetAreaLinesPen(TChartPen* value) {
  if (value != nullptr) areaLinesPen_->Assign(*value);
}
void TCustomSeries::SetGradient(TKivGradient* value) {
  if (value != nullptr) gradient_->Assign(*value);
}

void TCustomSeries::SetStacked(TCustomSeriesStack value) {
  if (stacked_ == value) return;
  stacked_ = value;
  // Every series of the chart whose class this series is an instance of stacks alike.
  if (TCustomAxisPanel* chart = ParentChart()) {
    for (TChartSeries* s : chart->SeriesList()) {
      if (s == this || !InheritsFrom(s->ClassInfo())) continue;
      if (auto* other = dynamic_cast<TCustomSeries*>(s)) other->stacked_ = value;
    }
  }
  Repaint();
}

bool TCustomSeries::SameKind(const TChartSeries& a, const TChartSeries& b) {
  return a.InheritsFrom(b.ClassInfo()) || b.InheritsFrom(a.ClassInfo());
}

void TCustomSeries::Assign(const TPersistent& source) {
  // Whether the pointer shows and whether the area is filled are the class's own look,
  // copied only between series of one class.
  const bool pointerVisible = pointer_->Visible();
  TCustomLineSeries::Assign(source);
  const auto* other = dynamic_cast<const TCustomSeries*>(&source);
  if (other == nullptr) return;
  for (const TPropInfo* row : custom_series_rows::kShared) AssignProperty(*row, *this, source);
  const bool sameClass = &other->ClassInfo() == &ClassInfo();
  if (!sameClass) pointer_->SetVisible(pointerVisible);
  if (sameClass) SetDrawArea(other->drawArea_);
}

// ---------------------------------------------------------------- Positions and stacking

double TCustomSeries::StackSum(std::int32_t index, bool all) const {
  const TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) {
    const double own = MainValueList()->Value(index);
    return all && own > 0 ? own : 0;
  }
  double sum = 0;
  for (const TChartSeries* s : chart->SeriesList()) {
    if (s == this && !all) break;
    if (!s->Active() || s->Count() <= index || !SameKind(*this, *s)) continue;
    const double v = s->MainValueList()->Value(index);
    if (v > 0) sum += v;  // zero and negative values do not lift the series above
  }
  return sum;
}

bool TCustomSeries::StackedValue(std::int32_t index, double value, double& result) const {
  switch (stacked_) {
    case cssStack:
      result = StackSum(index, false) + value;
      return true;
    case cssStack100: {
      const double total = StackSum(index, true);
      if (total == 0) return false;
      result = (StackSum(index, false) + value) * 100 / total;
      return true;
    }
    default:
      result = value;
      return true;
  }
}

std::int32_t TCustomSeries::ValuePixel(double value) const { return CalcValuePos(value); }

std::int32_t TCustomSeries::BaselinePixel() const {
  if (VerticalValues()) {
    const TChartAxis* axis = GetVertAxis();
    if (axis == nullptr) return 0;
    return axis->Inverted() ? axis->IStartPos() : axis->IEndPos();
  }
  const TChartAxis* axis = GetHorizAxis();
  if (axis == nullptr) return 0;
  return axis->Inverted() ? axis->IEndPos() : axis->IStartPos();
}

std::int32_t TCustomSeries::ClampToBaseline(std::int32_t pixel) const {
  const std::int32_t base = BaselinePixel();
  // The baseline is the bottom (vertical) or left (horizontal) edge, the other side when
  // the axis is inverted: a stack never reaches past it.
  const bool baseIsHigh = VerticalValues() ? !AxisInverted(false) : AxisInverted(true);
  return baseIsHigh ? std::min(pixel, base) : std::max(pixel, base);
}

TPoint TCustomSeries::Screen(std::int32_t pos, std::int32_t val) const {
  return VerticalValues() ? TPoint{pos, val} : TPoint{val, pos};
}

TPoint TCustomSeries::StairCorner(const TPoint& from, const TPoint& to) const {
  // A step runs along the position axis first, along the value axis first when inverted.
  return (VerticalValues() != invertedStairs_) ? TPoint{to.x, from.y} : TPoint{from.x, to.y};
}

TPoint TCustomSeries::PointPosition(std::int32_t index) const {
  const double value = MainValueList()->Value(index);
  const std::int32_t pos =
      VerticalValues() ? CalcXPosValue(XValues()->Value(index)) : CalcYPosValue(YValues()->Value(index));
  std::int32_t val;
  double stackedValue;
  if (stacked_ == cssNone || stacked_ == cssOverlap)
    val = ValuePixel(value);
  else if (!StackedValue(index, value, stackedValue))
    val = BaselinePixel();
  else
    val = ClampToBaseline(ValuePixel(stackedValue));
  return Screen(pos, val);
}

std::int32_t TCustomSeries::OriginPosition(std::int32_t index) const {
  double origin;
  if (stacked_ == cssStack || stacked_ == cssStack100) {
    if (!StackedValue(index, 0, origin)) return BaselinePixel();
    return ClampToBaseline(ValuePixel(origin));
  }
  if (YOriginValue(origin)) return ValuePixel(origin);
  return BaselinePixel();
}

TSeriesPointerStyle TCustomSeries::PointerStyle(std::int32_t index) const {
  if (OnGetPointerStyle && index >= 0) return OnGetPointerStyle(const_cast<TCustomSeries*>(this), index);
  return pointer_->Style();
}

TColor TCustomSeries::AreaColorFor(TColor color) const {
  return areaColor_ == clKivColor || ColorEachPoint() ? color : areaColor_;
}

// ---------------------------------------------------------------- Value range

double TCustomSeries::StackedMaximum() const {
  double maximum = -HUGE_VAL;
  const TChartValueList& values = *MainValueList();
  for (std::int32_t i = 0; i < Count(); ++i) maximum = std::max(maximum, StackSum(i, false) + values[i]);
  return maximum;
}

void TCustomSeries::ValueRange(double& minimum, double& maximum) const {
  const TChartValueList& values = *MainValueList();
  minimum = values.MinValue();
  maximum = values.MaxValue();
  if (stacked_ == cssStack100) {
    minimum = 0;
    maximum = 100;
  } else if (stacked_ == cssStack && Count() > 0) {
    maximum = std::max(maximum, StackedMaximum());
  }
  double origin;
  if (YOriginValue(origin)) {
    minimum = std::min(minimum, origin);
    maximum = std::max(maximum, origin);
  }
}

double TCustomSeries::MaxXValue() const {
  if (VerticalValues()) return TCustomLineSeries::MaxXValue();
  double lo, hi;
  ValueRange(lo, hi);
  return hi;
}

double TCustomSeries::MinXValue() const {
  if (VerticalValues()) return TCustomLineSeries::MinXValue();
  double lo, hi;
  ValueRange(lo, hi);
  return lo;
}

double TCustomSeries::MaxYValue() const {
  if (!VerticalValues()) return TCustomLineSeries::MaxYValue();
  double lo, hi;
  ValueRange(lo, hi);
  return hi;
}

double TCustomSeries::MinYValue() const {
  if (!VerticalValues()) return TCustomLineSeries::MinYValue();
  double lo, hi;
  ValueRange(lo, hi);
  return lo;
}

// ---------------------------------------------------------------- Margins and depth

void TCustomSeries::CalcHorizMargins(std::int32_t& left, std::int32_t& right) const {
  pointer_->CalcHorizMargins(left, right);
  std::int32_t line = 0;
  if (drawLine_) {
    if (stairs_) line = LinePen()->Width();
    if (outLine_->Visible()) line = std::max(line, outLine_->Width());
  }
  left = std::max(left, line);
  right = std::max(right, line);
  // The marks of a horizontal area stand to the right of its points.
  if (Marks()->Visible() && drawArea_ && !VerticalValues())
    right = std::max(right, Marks()->Callout()->Length() + Marks()->Callout()->Distance());
}

void TCustomSeries::CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const {
  pointer_->CalcVerticalMargins(top, bottom);
  std::int32_t line = 0;
  if (drawLine_) {
    if (stairs_) line = LinePen()->Width();
    if (outLine_->Visible()) line = std::max(line, outLine_->Width());
  }
  top = std::max(top, line);
  bottom = std::max(bottom, line);
  if (Marks()->Visible() && !(drawArea_ && !VerticalValues()))
    top = std::max(top, Marks()->Callout()->Length() + Marks()->Callout()->Distance());
  if (ParentChart() != nullptr && ParentChart()->View3D() && lineHeight_ > 0 && !drawArea_)
    bottom = std::max(bottom, lineHeight_);
}

void TCustomSeries::CalcZOrder() {
  TCustomAxisPanel* chart = ParentChart();
  // A stacked series shares the depth slot of the series before it: lowering the highest
  // slot by one makes the automatic step take that same slot again.
  if (chart != nullptr && stacked_ != cssNone && IsAutoZOrder() && chart->View3D() && chart->MaxZOrder() >= 0)
    chart->SetMaxZOrder(chart->MaxZOrder() - 1);
  TCustomLineSeries::CalcZOrder();
}

void TCustomSeries::Series3DSize(std::int32_t& width, std::int32_t& height) const {
  const TCustomAxisPanel* chart = ParentChart();
  const bool is3D = chart != nullptr && chart->View3D();
  width = is3D ? chart->SeriesWidth3D() : 0;
  height = is3D ? chart->SeriesHeight3D() : 0;
}

// ---------------------------------------------------------------- Drawing

void TCustomSeries::ResetDrawState() {
  DrawState& s = *state_;
  s.prev = {};
  s.prevOrigin = 0;
  s.prevColor = clNone;
  s.prevIndex = -1;
  s.drawnAny = false;
}

void TCustomSeries::DoBeforeDrawValues() {
  ResetDrawState();
  TCustomLineSeries::DoBeforeDrawValues();
}

bool TCustomSeries::LinePenVisible() const {
  return state_->outlinePass ? state_->outlinePen.Visible() : LinePen()->Visible();
}

void TCustomSeries::SelectLinePen(TCanvas3D& canvas, TColor color) const {
  if (state_->outlinePass)
    canvas.AssignVisiblePen(state_->outlinePen);
  else
    canvas.AssignVisiblePen(*LinePen(), color);
}

void TCustomSeries::DrawPoints() {
  if (FirstValueIndex() < 0 || ParentChart() == nullptr) return;
  DrawState& s = *state_;
  if (outLine_->Visible()) {
    // The outline first: every point with a wider pen of the outline's colour.
    s.outlinePen.Assign(*outLine_);
    s.outlinePen.SetWidth(2 * outLine_->Width() + 2);
    s.outlinePass = true;
    try {
      DrawPass();
    } catch (...) {
      s.outlinePass = false;
      throw;
    }
    s.outlinePass = false;
  }
  DrawPass();
}

void TCustomSeries::DrawPass() {
  ResetDrawState();
  TCanvas3D& canvas = ParentChart()->Canvas();
  if (CanBatchLines()) {
    DrawBatchedLines(canvas);
    return;
  }
  if (CanBatchPointers(canvas) && DrawBatchedPointers(canvas)) return;
  TCustomLineSeries::DrawPoints();
}

void TCustomSeries::DrawPoint(std::int32_t index) {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return;
  TCanvas3D& canvas = chart->Canvas();
  DrawState& s = *state_;

  const TPoint point = PointPosition(index);
  TColor color = PointColor(index);
  if (s.outlinePass && color != clNone) color = outLine_->Color();
  if (s.prevColor == clNone) s.prev = point;
  const std::int32_t origin = OriginPosition(index);
  const bool forward = DrawValuesForward();
  const bool last = forward ? index == LastValueIndex() : index == FirstValueIndex();

  if (!s.drawnAny) {
    if (dark3D_) {
      std::int32_t w, h;
      Series3DSize(w, h);
      s.darkSlope = w == 0 ? 1 : std::abs(static_cast<double>(h) / w);
    }
    // The series continues before the axis range: join the point to where it comes from (an
    // area from the point before, in either direction; a line from the left or right edge).
    if (forward && index == FirstValueIndex() && index > 0 && (VerticalValues() || drawArea_)) {
      std::int32_t fromOrigin = origin;
      const TPoint from = FirstSegmentStart(index, fromOrigin);
      if (!IsNull(index - 1)) DrawSegment(canvas, from, point, fromOrigin, origin, color, index, false, last);
    }
    if (last && color != clNone && pointer_->Visible() && !s.outlinePass)
      DrawPointerAt(canvas, index, point, color);
    if (canvas.SupportsFullRotation() && drawArea_ && chart->View3D()) DrawClosingSide(canvas, point, origin);
  } else {
    DrawSegment(canvas, s.prev, point, s.prevOrigin, origin, color, index, true, last);
  }

  s.prev = point;
  s.prevOrigin = origin;
  s.prevColor = color;
  s.prevIndex = index;
  s.drawnAny = true;
}

TPoint TCustomSeries::FirstSegmentStart(std::int32_t index, std::int32_t& origin) const {
  const TPoint before = PointPosition(index - 1);
  if (drawArea_) {
    origin = OriginPosition(index - 1);
    return before;
  }
  const TChartAxis* horiz = GetHorizAxis();
  const TRect& r = ParentChart()->ChartRect();
  const std::int32_t edge = horiz != nullptr && horiz->Inverted() ? r.right : r.left;
  if (stairs_) return {edge, before.y};
  const TChartAxis* vert = GetVertAxis();
  if (vert != nullptr && vert->Logarithmic()) return before;

  // Where the segment from the point before crosses the edge, in value space.
  const double x0 = XValues()->Value(index - 1), x1 = XValues()->Value(index);
  double y0, y1;
  if (horiz == nullptr || x1 == x0 || !StackedValue(index - 1, YValues()->Value(index - 1), y0) ||
      !StackedValue(index, YValues()->Value(index), y1))
    return {edge, before.y};
  const double t = (horiz->CalcPosPoint(edge) - x0) / (x1 - x0);
  std::int32_t y = ValuePixel(y0 + t * (y1 - y0));
  if (stacked_ == cssStack || stacked_ == cssStack100) y = ClampToBaseline(y);
  return {edge, y};
}

void TCustomSeries::DrawPointerAt(TCanvas3D& canvas, std::int32_t index, const TPoint& at, TColor color) {
  pointer_->Draw(canvas, ParentChart()->View3D(), at.x, at.y, color, PointerStyle(index));
}

void TCustomSeries::DrawSegment(TCanvas3D& canvas, const TPoint& from, const TPoint& to,
                                std::int32_t fromOrigin, std::int32_t toOrigin, TColor color,
                                std::int32_t index, bool pointers, bool last) {
  const DrawState& s = *state_;
  const bool is3D = ParentChart()->View3D();
  if (to != from && color != clNone) {
    if (is3D && (drawArea_ || drawLine_)) DrawRibbon3D(canvas, from, to, color, last);
    if (drawArea_) {
      if (!s.outlinePass) {
        DrawAreaUnder(canvas, from, to, fromOrigin, toOrigin, color, last);
      } else if (!is3D) {
        SelectLinePen(canvas, color);
        canvas.Line(from, to);
      }
    } else if (!is3D && drawLine_) {
      SelectLinePen(canvas, colorEachLine_ ? color : SeriesColor());
      canvas.SetBrushStyle(bsClear);
      if (stairs_) {
        const TPoint corner = StairCorner(from, to);
        canvas.Line(from, corner);
        canvas.Line(corner, to);
      } else {
        canvas.Line(from, to);
      }
    }
  }
  // Pointers go over the segments that meet at them.
  if (pointers && pointer_->Visible() && !s.outlinePass) {
    if (s.prevColor != clNone) DrawPointerAt(canvas, s.prevIndex, from, s.prevColor);
    if (last && color != clNone) DrawPointerAt(canvas, index, to, color);
  }
}

void TCustomSeries::DrawRibbon3D(TCanvas3D& canvas, const TPoint& from, const TPoint& to, TColor color,
                                 bool last) {
  const DrawState& s = *state_;
  const std::int32_t z0 = StartZ(), z1 = EndZ();
  SelectLinePen(canvas, LinePen()->Color());
  const TColor fill = colorEachLine_ || drawArea_ ? AreaColorFor(color) : SeriesColor();
  canvas.AssignBrush(*Brush(), canvas.Monochrome() ? clWhite : fill, clNone);
  const bool vertical = VerticalValues();

  if (stairs_) {
    // The face along the position axis at a value level, and the face along the value axis
    // at a position; horizontal series swap them.
    const auto positionFace = [&](std::int32_t fromPos, std::int32_t toPos, std::int32_t level) {
      if (vertical)
        canvas.RectangleY(fromPos, level, toPos, z0, z1);
      else
        canvas.RectangleZ(level, fromPos, toPos, z0, z1);
    };
    const auto valueFace = [&](std::int32_t fromVal, std::int32_t toVal, std::int32_t at) {
      if (dark3D_) canvas.ApplyDark(fill, kDarkFace);
      if (vertical)
        canvas.RectangleZ(at, fromVal, toVal, z0, z1);
      else
        canvas.RectangleY(fromVal, at, toVal, z0, z1);
      canvas.SetBrushColor(canvas.Monochrome() ? clWhite : fill);
    };
    const std::int32_t fromPos = vertical ? from.x : from.y, toPos = vertical ? to.x : to.y;
    const std::int32_t fromVal = vertical ? from.y : from.x, toVal = vertical ? to.y : to.x;
    if (invertedStairs_) {
      valueFace(fromVal, toVal, fromPos);
      positionFace(fromPos, toPos, toVal);
    } else {
      positionFace(fromPos, toPos, fromVal);
      valueFace(fromVal, toVal, toPos);
    }
    return;
  }

  const bool band = lineHeight_ > 0 && !drawArea_;
  if (band) {
    canvas.PlaneWithZ(to, from, {from.x, from.y + lineHeight_}, {to.x, to.y + lineHeight_}, z0);
    if (last) canvas.RectangleZ(to.x, to.y, to.y + lineHeight_, z0, z1);
  }
  TPoint a = to, b = from;
  if (dark3D_ && to.x != from.x && s.darkSlope != 0 &&
      s.darkSlope < static_cast<double>(from.y - to.y) / (to.x - from.x)) {
    if (!canvas.Monochrome()) canvas.ApplyDark(fill, kDarkFace);
    if (band) {
      a.y += lineHeight_;
      b.y += lineHeight_;
    }
  }
  canvas.Plane3D(a, b, z0, z1);
}

// ---------------------------------------------------------------- Plain lines in one go
//
// A 2D line with a one-pixel solid pen draws each colour run of segments as one polyline.
// Consecutive points in one pixel column become at most four points (entry, both extremes,
// exit): the device draws exactly the pixels the segments would have drawn one by one.

namespace {

// The points of a line after the first in one pixel column: their extremes and the last one.
struct ColumnRun {
  TPoint start;  // the column's first point
  TPoint end;
  std::int32_t length = 0;
  std::int32_t lo = 0, hi = 0;  // the extremes of the points before `end`

  // Takes p into the run when it lies in the run's column; false when it starts another.
  bool Take(const TPoint& p) {
    if (p.x != start.x) return false;
    if (length == 0) {
      lo = hi = start.y;
    } else {
      lo = std::min(lo, end.y);
      hi = std::max(hi, end.y);
    }
    end = p;
    ++length;
    return true;
  }
};

class PolylineBuilder {
 public:
  PolylineBuilder(TCanvas3D& canvas, const TChartPen& pen) : canvas_(canvas), pen_(pen) {}

  // Adds the segment from `from` to `to` in a colour.
  void Segment(const TPoint& from, const TPoint& to, TColor color) {
    if (points_.empty() || color != color_ || Last() != from) {
      Flush();
      color_ = color;
      Push(from);
      run_.start = from;
    }
    Append(to);
  }

  // Joins each point to the one before, the first to `prev`, in a colour, skipping repeated
  // points: as Segment would add the segments one at a time, with the run of the current
  // pixel column kept in a local (registers) rather than in the builder.
  void Chain(TPoint prev, TColor color, const std::int32_t* xs, const std::int32_t* ys, std::int32_t n) {
    std::int32_t i = 0;
    for (; i < n && (points_.empty() || color != color_ || Last() != prev); ++i) {
      const TPoint p{xs[i], ys[i]};
      if (p != prev) Segment(prev, p, color);
      prev = p;
    }
    // Each segment now starts where the last one ended.
    ColumnRun run = run_;
    for (; i < n; ++i) {
      const TPoint p{xs[i], ys[i]};
      if (p == prev) continue;
      prev = p;
      if (run.Take(p)) continue;
      run_ = run;
      Append(p);  // a new column: the run's extremes go into the polyline
      run = run_;
    }
    run_ = run;
  }

  // Draws what was collected.
  void Flush() {
    EmitRun();
    if (points_.size() >= 2) {
      canvas_.AssignVisiblePen(pen_, color_);
      canvas_.SetBrushStyle(bsClear);
      canvas_.Polyline(points_);
    }
    points_.clear();
    run_.length = 0;
  }

 private:
  TPoint Last() const { return run_.length > 0 ? run_.end : points_.back(); }

  void Push(const TPoint& p) {
    if (points_.empty() || points_.back() != p) points_.push_back(p);
  }

  void Append(const TPoint& p) {
    if (run_.Take(p)) return;
    EmitRun();
    Push(p);
    run_.start = p;
  }

  // Replaces the run by its extremes, ordered so that the run's last point is reached last
  // and every pixel between the extremes is covered as before.
  void EmitRun() {
    if (run_.length == 0) return;
    const std::int32_t x = run_.start.x, end = run_.end.y;
    if (end < run_.lo || end == run_.hi) {
      Push({x, run_.hi});
      Push({x, run_.lo});
    } else {
      Push({x, run_.lo});
      Push({x, run_.hi});
    }
    Push(run_.end);
    run_.start = run_.end;
    run_.length = 0;
  }

  TCanvas3D& canvas_;
  const TChartPen& pen_;
  std::vector<TPoint> points_;
  TColor color_ = clNone;
  ColumnRun run_;
};

}  // namespace

bool TCustomSeries::CanBatchLines() const {
  const TChartPen& pen = *LinePen();
  return LineSeriesBatching && !ParentChart()->View3D() && drawLine_ && !drawArea_ && !stairs_ &&
         !pointer_->Visible() && !state_->outlinePass && (stacked_ == cssNone || stacked_ == cssOverlap) &&
         pen.Visible() && pen.Width() <= 1 && pen.Style() == psSolid && pen.Mode() == pmCopy &&
         !pen.SmallDots();
}

void TCustomSeries::DrawBatchedLines(TCanvas3D& canvas) {
  const std::int32_t first = FirstValueIndex(), last = LastValueIndex();
  const bool forward = DrawValuesForward();
  const double* xs = XValues()->Data();
  const double* ys = YValues()->Data();
  const TChartAxis* horiz = GetHorizAxis();
  const TChartAxis* vert = GetVertAxis();
  if (horiz == nullptr || vert == nullptr) return;
  const bool plainColor = ColorList() == nullptr && !ColorEachPoint();
  const TColor seriesColor = SeriesColor();

  PolylineBuilder lines(canvas, *LinePen());
  TPoint prev;
  TColor prevColor = clNone;
  const std::int32_t n = last - first + 1;
  // The positions of a chunk of points at a time.
  constexpr std::int32_t kChunk = 2048;
  std::int32_t px[kChunk], py[kChunk];
  if (plainColor && forward && seriesColor != clNone) {
    // One colour, no null points: after the first point, a chain of segments.
    for (std::int32_t k = 0; k < n; k += kChunk) {
      const std::int32_t m = std::min(kChunk, n - k);
      horiz->CalcXPosValues({xs + first + k, static_cast<std::size_t>(m)}, px);
      vert->CalcYPosValues({ys + first + k, static_cast<std::size_t>(m)}, py);
      std::int32_t from = 0;
      if (k == 0) {
        prev = {px[0], py[0]};
        if (first > 0 && VerticalValues() && !IsNull(first - 1)) {
          std::int32_t origin = 0;
          const TPoint start = FirstSegmentStart(first, origin);
          if (start != prev) lines.Segment(start, prev, seriesColor);
        }
        from = 1;
      }
      lines.Chain(prev, seriesColor, px + from, py + from, m - from);
      prev = {px[m - 1], py[m - 1]};
    }
    lines.Flush();
    return;
  }
  std::int32_t chunkFirst = 0, chunkEnd = 0;  // indices whose positions are in px, py
  for (std::int32_t k = 0; k < n; ++k) {
    const std::int32_t i = forward ? first + k : last - k;
    if (i < chunkFirst || i >= chunkEnd) {
      const std::int32_t m = std::min(kChunk, n - k);
      chunkFirst = forward ? i : i - m + 1;
      chunkEnd = chunkFirst + m;
      horiz->CalcXPosValues({xs + chunkFirst, static_cast<std::size_t>(m)}, px);
      vert->CalcYPosValues({ys + chunkFirst, static_cast<std::size_t>(m)}, py);
    }
    const TPoint p{px[i - chunkFirst], py[i - chunkFirst]};
    const TColor color = plainColor ? seriesColor : PointColor(i);
    if (prevColor == clNone) prev = p;
    const TColor lineColor = colorEachLine_ ? color : seriesColor;
    if (k == 0) {
      if (forward && i == first && i > 0 && VerticalValues() && color != clNone && !IsNull(i - 1)) {
        std::int32_t origin = 0;
        const TPoint from = FirstSegmentStart(i, origin);
        if (from != p) lines.Segment(from, p, lineColor);
      }
    } else if (color == clNone) {
      lines.Flush();
    } else if (p != prev) {
      lines.Segment(prev, p, lineColor);
    }
    prev = p;
    prevColor = color;
  }
  lines.Flush();
}

bool TCustomSeries::CanBatchPointers(const TCanvas3D& canvas) const {
  const TSeriesPointer& p = *pointer_;
  return PointerBatching && canvas.PaintsPixels() && !ParentChart()->View3D() && !drawLine_ && !drawArea_ &&
         p.Visible() && !state_->outlinePass && (stacked_ == cssNone || stacked_ == cssOverlap) &&
         !OnGetPointerStyle && p.Style() == psRectangle && !p.Pen()->Visible() && !p.Gradient()->Visible() &&
         p.Brush()->Style() == bsSolid && !p.Brush()->HasImage();
}

namespace {

// The positions already covered by a square of one colour: a second square there would
// paint the same pixels again. Positions outside the area are never taken as covered.
class CoveredPositions {
 public:
  explicit CoveredPositions(const TRect& area) : area_(area) {
    const std::int64_t w = area.Width(), h = area.Height();
    if (w > 0 && h > 0 && w * h <= kMaxPositions)
      bits_.assign(static_cast<std::size_t>((w * h + 63) / 64), 0);
  }

  // Marks the position; true when it was marked before.
  bool Cover(std::int32_t x, std::int32_t y) {
    if (bits_.empty() || x < area_.left || x >= area_.right || y < area_.top || y >= area_.bottom)
      return false;
    const std::size_t i =
        static_cast<std::size_t>(y - area_.top) * static_cast<std::size_t>(area_.Width()) + (x - area_.left);
    std::uint64_t& word = bits_[i >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (i & 63);
    const bool covered = (word & bit) != 0;
    word |= bit;
    return covered;
  }

 private:
  static constexpr std::int64_t kMaxPositions = std::int64_t{1} << 26;
  TRect area_;
  std::vector<std::uint64_t> bits_;
};

}  // namespace

bool TCustomSeries::DrawBatchedPointers(TCanvas3D& canvas) {
  const TChartAxis* horiz = GetHorizAxis();
  const TChartAxis* vert = GetVertAxis();
  if (horiz == nullptr || vert == nullptr) return false;
  const bool plainColor = ColorList() == nullptr && !ColorEachPoint();
  const TColor seriesColor = SeriesColor();
  // The pointer's canvas as each pointer gets it; the fills stand in for its rectangles only
  // while it has no pen and a solid brush.
  pointer_->PrepareCanvas(canvas, seriesColor);
  const gdi::DeviceContext& dc = canvas.WorkingCanvas();
  if (!canvas.PenClear() || canvas.Brush().Style != gdi::BrushStyle::Solid || dc.ROP2() != gdi::R2_COPYPEN ||
      dc.InPath())
    return false;

  const std::int32_t h = pointer_->HorizSize(), v = pointer_->VertSize();
  const std::int32_t first = FirstValueIndex(), last = LastValueIndex();
  const bool forward = DrawValuesForward();
  const double* xs = XValues()->Data();
  const double* ys = YValues()->Data();
  // Squares of one colour for the whole series paint the same pixels whatever their order:
  // each position is filled once.
  std::optional<CoveredPositions> covered;
  if (plainColor) {
    const TRect& r = ParentChart()->ChartRect();
    covered.emplace(TRect{r.left - h - 1, r.top - v - 1, r.right + h + 1, r.bottom + v + 1});
  }

  constexpr std::int32_t kChunk = 2048;
  std::int32_t px[kChunk], py[kChunk];
  std::vector<TRect> rects;
  rects.reserve(kChunk);
  TColor current = seriesColor;
  const auto flush = [&] {
    if (!rects.empty()) canvas.FillRects(rects);
    rects.clear();
  };
  const std::int32_t n = last - first + 1;
  for (std::int32_t k = 0; k < n; k += kChunk) {
    const std::int32_t m = std::min(kChunk, n - k);
    const std::int32_t chunkFirst = forward ? first + k : last - k - m + 1;
    horiz->CalcXPosValues({xs + chunkFirst, static_cast<std::size_t>(m)}, px);
    vert->CalcYPosValues({ys + chunkFirst, static_cast<std::size_t>(m)}, py);
    for (std::int32_t j = 0; j < m; ++j) {
      const std::int32_t at = forward ? j : m - 1 - j;
      const std::int32_t x = px[at], y = py[at];
      if (plainColor) {
        if (covered->Cover(x, y)) continue;
      } else {
        const TColor color = PointColor(chunkFirst + at);
        if (color == clNone) continue;
        if (color != current) {
          flush();
          current = color;
          pointer_->PrepareCanvas(canvas, color);
        }
      }
      rects.push_back({x - h, y - v, x + h + 1, y + v + 1});
    }
    flush();
  }
  return true;
}

// ---------------------------------------------------------------- Marks

void TCustomSeries::DrawMark(std::int32_t valueIndex, const std::string& text,
                             TSeriesMarkPosition& position) {
  TSeriesMarks& marks = *Marks();
  marks.SetZPosition(StartZ());
  const TPoint point = PointPosition(valueIndex);
  const std::int32_t distance = marks.Callout()->Distance();
  const std::int32_t away = marks.Callout()->Length() + distance;
  if (drawArea_ && !VerticalValues()) {
    // Right of the point, centred on it.
    position.ArrowFrom = {point.x + distance, point.y};
    position.ArrowTo = {point.x + away, point.y};
    position.LeftTop = {point.x + away, point.y - position.Height / 2};
  } else {
    // Above the point, which stacking may have lifted.
    const TPoint shift{point.x - position.ArrowFrom.x, point.y - position.ArrowFrom.y};
    for (TPoint* p : {&position.ArrowFrom, &position.ArrowTo, &position.LeftTop}) {
      p->x += shift.x;
      p->y += shift.y;
    }
    marks.ApplyArrowLength(position);
  }
  TCustomLineSeries::DrawMark(valueIndex, text, position);
}

// ---------------------------------------------------------------- Legend symbol

void TCustomSeries::DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                                    const TLegendSymbolInfo& info) {
  const TColor color = info.Color;
  const bool is3D = ParentChart() != nullptr && ParentChart()->View3D();
  const std::int32_t middle = (rect.top + rect.bottom) / 2;
  const auto middleLine = [&] {
    if (info.Pen == nullptr) canvas.AssignVisiblePen(*LinePen(), color);
    canvas.HorizLine(rect.left, rect.right, middle);
  };

  if (pointer_->Visible()) {
    if (drawLine_) middleLine();
    pointer_->PrepareCanvas(canvas, color);
    if (info.Pen != nullptr) canvas.AssignVisiblePen(*info.Pen);
    std::int32_t h = pointer_->HorizSize(), v = pointer_->VertSize();
    if (LinePen()->Visible()) {
      h = std::min(h, rect.Width() / 3);
      v = std::min(v, rect.Height() / 3);
    } else {
      h = std::min(h, rect.Width() / 2 + 1);
      v = std::min(v, rect.Height() / 2 + 1);
    }
    const TPoint centre = RectCenter(rect);
    pointer_->DrawPointer(canvas, false, centre.x, centre.y, h, v, color, PointerStyle(valueIndex));
    return;
  }
  if (drawLine_ && !drawArea_) {
    if (is3D) {
      canvas.AssignBrush(*Brush(), color, info.BackColor);
      TCustomLineSeries::DrawLegendShape(canvas, valueIndex, rect, info);
    } else {
      middleLine();
    }
    return;
  }
  if (drawArea_) {
    if (info.Pen == nullptr) {
      const TChartPen& linesPen = *areaLinesPen_;
      canvas.AssignVisiblePen(linesPen, linesPen.Color() == clKivColor ? color : linesPen.Color());
    }
    canvas.AssignBrush(*areaBrush_, AreaColorFor(color), info.BackColor);
    if (gradient_->Visible()) {
      TCanvasGradientSink sink(canvas);
      gradient_->Draw(sink, rect);
      return;
    }
  }
  TCustomLineSeries::DrawLegendShape(canvas, valueIndex, rect, info);
}

// ---------------------------------------------------------------- Hit test

std::int32_t TCustomSeries::Clicked(std::int32_t x, std::int32_t y) const {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || FirstValueIndex() < 0) return -1;
  TCanvas3D& canvas = chart->Canvas();
  TPoint mouse{x, y};
  canvas.Unproject(mouse.x, mouse.y, StartZ());
  const bool is3D = chart->View3D();
  std::int32_t w3 = 0, h3 = 0;
  Series3DSize(w3, h3);
  const bool vertical = VerticalValues();

  const std::int32_t first = FirstValueIndex();
  const std::int32_t last = std::min(LastValueIndex(), Count() - 1);
  TPoint prev;
  for (std::int32_t i = first; i <= last; ++i) {
    const TPoint p = PointPosition(i);
    if (pointer_->Visible() && PointerStyle(i) != psNothing &&
        std::abs(p.x - mouse.x) < pointer_->HorizSize() && std::abs(p.y - mouse.y) < pointer_->VertSize()) {
      if (OnClickPointer) OnClickPointer(const_cast<TCustomSeries*>(this), i, x, y);
      return i;
    }
    if (p == mouse) return i;
    if (i != first && clickableLine_) {
      if (is3D) {
        const TPoint ribbon[4] = {p, {p.x + w3, p.y - h3}, {prev.x + w3, prev.y - h3}, prev};
        if (PointInPolygon(mouse, ribbon)) return i - 1;
      } else if (stairs_) {
        const TPoint corner = StairCorner(prev, p);
        if (PointInLine(mouse, prev, corner) || PointInLine(mouse, corner, p)) return i - 1;
      } else if (PointInLine(mouse, prev, p)) {
        return i - 1;
      }
      if (drawArea_) {
        const std::int32_t fromPos = vertical ? prev.x : prev.y, toPos = vertical ? p.x : p.y;
        const TPoint area[4] = {Screen(fromPos, OriginPosition(i - 1)), prev, p,
                                Screen(toPos, OriginPosition(i))};
        if (PointInPolygon(mouse, area)) return i - 1;
      }
    }
    prev = p;
  }
  return -1;
}

// ---------------------------------------------------------------- Gallery variants

std::vector<std::string> TCustomSeries::SubGalleryCaptions() const { return {KivMsg_GalleryNormal}; }

void TCustomSeries::SetSubGallery(std::int32_t) {}

}  // namespace kiv
