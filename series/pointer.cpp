#include "series/pointer.h"

#include <array>
#include <cmath>
#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/gradient.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

namespace {

using P = TSeriesPointer;

constexpr TPropInfo kPointerProps[] = {
    prop::Object<P, &P::Brush, &P::SetBrush>("Brush", TChartBrush::Info),
    prop::Bool<P, &P::Dark3D, &P::SetDark3D>("Dark3D", true),
    prop::Bool<P, &P::Draw3D, &P::SetDraw3D>("Draw3D", true),
    prop::Object<P, &P::Gradient, &P::SetGradient>("Gradient", TKivGradient::Info),
    prop::Int<P, &P::HorizSize, &P::SetHorizSize>("HorizSize", 4),
    prop::Bool<P, &P::InflateMargins, &P::SetInflateMargins>("InflateMargins", true),
    prop::Object<P, &P::Pen, &P::SetPen>("Pen", TChartPen::Info),
    prop::Enum<P, &P::Style, &P::SetStyle>("Style", SeriesPointerStyleNames, psRectangle),
    prop::Int<P, &P::VertSize, &P::SetVertSize>("VertSize", 4),
    prop::Bool<P, &P::Visible, &P::SetVisible>("Visible").WithStored(prop::Stored<P, &P::IsVisibleStored>),
};

}  // namespace

constinit const TClassInfo TSeriesPointer::Info{
    .Name = "TSeriesPointer", .Parent = &TKivCustomShapeBrushPen::Info, .Props = kPointerProps};

TSeriesPointer::TSeriesPointer(TChartSeries* series)
    : TKivCustomShapeBrushPen(nullptr),
      series_(series),
      gradient_(std::make_unique<TKivGradient>(RepaintOnChange())) {}

TSeriesPointer::~TSeriesPointer() = default;

void TSeriesPointer::SetStyle(TSeriesPointerStyle value) {
  if (style_ == value) return;
  style_ = value;
  Repaint();
}

void TSeriesPointer::SetHorizSize(std::int32_t value) {
  if (value <= 0) throw ChartException(KivMsg_PointerSize);
  if (horizSize_ == value) return;
  horizSize_ = value;
  Repaint();
}

void TSeriesPointer::SetVertSize(std::int32_t value) {
  if (value <= 0) throw ChartException(KivMsg_PointerSize);
  if (vertSize_ == value) return;
  vertSize_ = value;
  Repaint();
}

void TSeriesPointer::SetDraw3D(bool value) {
  if (draw3D_ == value) return;
  draw3D_ = value;
  Repaint();
}

void TSeriesPointer::SetDark3D(bool value) {
  if (dark3D_ == value) return;
  dark3D_ = value;
  Repaint();
}

void TSeriesPointer::SetInflateMargins(bool value) {
  if (inflateMargins_ == value) return;
  inflateMargins_ = value;
  Repaint();
}

void TSeriesPointer::SetGradient(TKivGradient* value) {
  if (value != nullptr) gradient_->Assign(*value);
}

void TSeriesPointer::SetDefaultVisible(bool value) {
  defaultVisible_ = value;
  SetVisible(value);
}

void TSeriesPointer::Repaint() {
  if (series_ != nullptr) series_->Repaint();
}

void TSeriesPointer::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TSeriesPointer*>(&source);
  if (other == nullptr) {
    TKivCustomShapeBrushPen::Assign(source);
    return;
  }
  TKivCustomShapeBrushPen::Assign(source);
  SetStyle(other->style_);
  SetHorizSize(other->horizSize_);
  SetVertSize(other->vertSize_);
  SetDraw3D(other->draw3D_);
  SetDark3D(other->dark3D_);
  SetInflateMargins(other->inflateMargins_);
  gradient_->Assign(*other->gradient_);
}

std::int32_t TSeriesPointer::StartZ() const { return series_ != nullptr ? series_->StartZ() : 0; }
std::int32_t TSeriesPointer::MiddleZ() const { return series_ != nullptr ? series_->MiddleZ() : 0; }
std::int32_t TSeriesPointer::EndZ() const { return series_ != nullptr ? series_->EndZ() : 0; }

void TSeriesPointer::CalcHorizMargins(std::int32_t& left, std::int32_t& right) const {
  left = right = Visible() && inflateMargins_ ? horizSize_ + 1 : 0;
}

void TSeriesPointer::CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const {
  top = bottom = Visible() && inflateMargins_ ? vertSize_ + 1 : 0;
}

// ---------------------------------------------------------------- Drawing

void TSeriesPointer::PrepareCanvas(TCanvas3D& canvas, TColor color) const {
  const TChartPen& pen = *Pen();
  if (pen.Visible())
    canvas.AssignVisiblePen(pen, pen.Color() == clKivColor ? color : pen.Color());
  else
    canvas.SetPenStyle(psClear);
  const TChartBrush& brush = *Brush();
  TColor fill = brush.Color();
  if (fill == clKivColor) fill = brush.Style() == bsSolid ? color : clBlack;
  canvas.AssignBrush(brush, fill, color);
}

void TSeriesPointer::Draw(TCanvas3D& canvas, bool is3D, int x, int y, TColor color,
                          TSeriesPointerStyle style) const {
  PrepareCanvas(canvas, color);
  DrawPointer(canvas, is3D, x, y, horizSize_, vertSize_, color, style);
}

void TSeriesPointer::DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v, TColor color,
                                 TSeriesPointerStyle style) const {
  const int left = x - h, right = x + h, top = y - v, bottom = y + v;
  const int z0 = is3D ? StartZ() : 0;
  const bool solids = is3D && draw3D_;

  const auto polygon = [&](std::initializer_list<TPoint> points) {
    const std::span<const TPoint> p(points.begin(), points.size());
    if (is3D)
      canvas.PolygonWithZ(p, z0);
    else
      canvas.Polygon(p);
  };
  const auto line = [&](int x0, int y0, int x1, int y1) {
    if (is3D)
      canvas.LineWithZ(x0, y0, x1, y1, z0);
    else
      canvas.Line(x0, y0, x1, y1);
  };
  const auto cross = [&] {
    if (is3D) {
      canvas.VertLine3D(x, top, bottom + 1, z0);
      canvas.HorizLine3D(left, right + 1, y, z0);
    } else {
      canvas.VertLine(x, top, bottom + 1);
      canvas.HorizLine(left, right + 1, y);
    }
  };
  const auto diagonalCross = [&] {
    line(left, top, right + 1, bottom + 1);
    line(right, top, left - 1, bottom + 1);
  };

  const auto shape = [&]() -> bool {
    switch (style) {
      case psRectangle:
        if (solids)
          canvas.Cube(left, right, top, bottom, z0, EndZ(), dark3D_);
        else if (is3D)
          canvas.RectangleWithZ({left, top, right, bottom}, z0);
        else
          canvas.Rectangle(left, top, right + 1, bottom + 1);
        break;
      case psCircle:
        if (solids && canvas.SupportsFullRotation())
          canvas.Sphere(x, y, MiddleZ(), h);
        else if (is3D)
          canvas.EllipseWithZ(left, top, right, bottom, z0);
        else
          canvas.Ellipse(left, top, right, bottom);
        break;
      case psTriangle:
        if (solids)
          canvas.Pyramid(true, left, top, right, bottom, z0, EndZ(), dark3D_);
        else
          polygon({{left, bottom}, {right, bottom}, {x, top}});
        break;
      case psDownTriangle:
        if (solids)
          canvas.Pyramid(true, left, bottom, right, top, z0, EndZ(), dark3D_);
        else
          polygon({{left, top}, {right, top}, {x, bottom}});
        break;
      case psLeftTriangle:
        polygon({{left, y}, {right, bottom}, {right, top}});
        break;
      case psRightTriangle:
        polygon({{right, y}, {left, bottom}, {left, top}});
        break;
      case psCross:
        cross();
        break;
      case psDiagCross:
        diagonalCross();
        break;
      case psStar:
        cross();
        diagonalCross();
        break;
      case psDiamond:
        polygon({{left, y}, {x, top}, {right, y}, {x, bottom}});
        break;
      case psSmallDot: {
        const TColor dot = canvas.Brush().Color;
        if (is3D)
          canvas.SetPixels3D(x, y, MiddleZ(), dot);
        else
          canvas.SetPixel(x, y, dot);
        return false;
      }
      case psNothing:
        return false;
    }
    return true;
  };
  if (!shape()) return;

  if (gradient_->Visible() && style != psCross && style != psDiagCross && style != psStar) {
    const gdi::Pen pen = canvas.Pen();
    const int penWidth = canvas.PenClear() ? 0 : std::max(1, pen.Width);
    DrawGradient(canvas, is3D, {left + penWidth, top + penWidth, right, bottom}, color, style, x, y, h, v);
    if (penWidth > 0 && !solids) {
      // The fill reaches over the outline's right and bottom edges: outline once more.
      canvas.SetPen(pen);
      canvas.SetBrushStyle(bsClear);
      shape();
    }
  }
}

void TSeriesPointer::DrawGradient(TCanvas3D& canvas, bool is3D, const TRect& rect, TColor color,
                                  TSeriesPointerStyle style, int x, int y, int h, int v) const {
  TKivGradient gradient;
  gradient.Assign(*gradient_);
  if (!fullGradient_) gradient.SetEndColor(color);

  // The outline the fill is clipped to, in chart coordinates.
  const int left = x - h, right = x + h, top = y - v, bottom = y + v;
  std::vector<TPoint> shape;
  switch (style) {
    case psTriangle:
      shape = {{left, bottom}, {right, bottom}, {x, top}};
      break;
    case psDownTriangle:
      shape = {{left, top}, {right, top}, {x, bottom}};
      break;
    case psLeftTriangle:
      shape = {{left, y}, {right, bottom}, {right, top}};
      break;
    case psRightTriangle:
      shape = {{right, y}, {left, bottom}, {left, top}};
      break;
    case psDiamond:
      shape = {{left, y}, {x, top}, {right, y}, {x, bottom}};
      break;
    case psCircle: {
      constexpr int kSteps = 64;
      shape.reserve(kSteps);
      for (int i = 0; i < kSteps; ++i) {
        const double a = 2 * std::numbers::pi * i / kSteps;
        shape.push_back({x + Round(h * std::cos(a)), y + Round(v * std::sin(a))});
      }
      break;
    }
    default:
      break;
  }

  TCanvasGradientSink sink(canvas);
  const int z = is3D ? StartZ() : 0;
  if (is3D)
    for (TPoint& p : shape) canvas.Calc3DPoint(p, z);
  if (is3D && !canvas.IsOrthogonal()) {
    // The projected corners of the rectangle, clipped to the projected shape.
    const TFourPoints corners = canvas.FourPointsFromRect(rect, z);
    const TPoint quad[4] = {corners[0], corners[1], corners[2], corners[3]};
    if (!shape.empty()) sink.ClipPolygon(shape.data(), static_cast<int>(shape.size()));
    gradient.DrawPolygon(sink, quad);
    if (!shape.empty()) sink.UnClip();
    return;
  }
  const TRect area = is3D ? canvas.CalcRect3D(rect, z) : rect;
  if (!shape.empty()) sink.ClipPolygon(shape.data(), static_cast<int>(shape.size()));
  gradient.Draw(sink, area);
  if (!shape.empty()) sink.UnClip();
}

}  // namespace kiv
