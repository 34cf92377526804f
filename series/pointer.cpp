/*
 * Implements the series marker: a property table for streaming, setters that repaint the owning
 * series, margin sizes, and drawing. Each setter returns early when the value is unchanged;
 * otherwise it stores the value and calls Repaint, which reaches the series only if there is one.
 * Drawing copies the settings and the series' depths into a TPointerShape and passes it to
 * DrawPointerShape. Draw selects pen and brush before DrawPointer, so callers of DrawPointer must
 * prepare the canvas themselves. Without a series, every depth is 0.
 */
#include "series/pointer.h"

#include "canvas/canvas3d.h"
#include "canvas/gradient.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

namespace {

using P = TSeriesPointer;

// The defaults here match the field initialisers in the header (4, true, psRectangle), so only
// changed values are stored; Visible takes its default from DefaultVisible rather than a constant.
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
    prop::Bool<P, &P::Visible, &P::SetVisible>("Visible").WithOwnerDefault(
        prop::DefaultOf<P, &P::DefaultVisible>),
};

}  // namespace

constinit const TClassInfo TSeriesPointer::Info{
    .Name = "TSeriesPointer", .Parent = &TKivCustomShapeBrushPen::Info, .Props = kPointerProps};

// The gradient gets RepaintOnChange(), so changing it redraws the marker like any setter does.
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
  // The check comes before the equality test, so 0 or a negative value always throws and the old
  // size stays.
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

// Copies the given gradient's settings into the pointer's own gradient, which the pointer keeps
// owning; null is ignored.
void TSeriesPointer::SetGradient(TKivGradient* value) {
  if (value != nullptr) gradient_->Assign(*value);
}

// Setting Visible as well keeps the current value equal to the default, which the property table
// then treats as not needing storage.
void TSeriesPointer::SetDefaultVisible(bool value) {
  defaultVisible_ = value;
  SetVisible(value);
}

void TSeriesPointer::Repaint() {
  if (series_ != nullptr) series_->Repaint();
}

std::int32_t TSeriesPointer::StartZ() const { return series_ != nullptr ? series_->StartZ() : 0; }
std::int32_t TSeriesPointer::MiddleZ() const { return series_ != nullptr ? series_->MiddleZ() : 0; }
std::int32_t TSeriesPointer::EndZ() const { return series_ != nullptr ? series_->EndZ() : 0; }

void TSeriesPointer::CalcHorizMargins(std::int32_t& left, std::int32_t& right) const {
  // For example, a visible pointer with HorizSize 4 and InflateMargins set reserves 5 pixels on
  // each side; a hidden pointer reserves 0.
  left = right = Visible() && inflateMargins_ ? horizSize_ + 1 : 0;
}

void TSeriesPointer::CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const {
  top = bottom = Visible() && inflateMargins_ ? vertSize_ + 1 : 0;
}

// ---------------------------------------------------------------- Drawing

void TSeriesPointer::PrepareCanvas(TCanvas3D& canvas, TColor color) const {
  PreparePointerCanvas(canvas, *Pen(), *Brush(), color);
}

void TSeriesPointer::Draw(TCanvas3D& canvas, bool is3D, int x, int y, TColor color,
                          TSeriesPointerStyle style) const {
  PrepareCanvas(canvas, color);
  DrawPointer(canvas, is3D, x, y, horizSize_, vertSize_, color, style);
}

void TSeriesPointer::DrawPointer(TCanvas3D& canvas, bool is3D, int x, int y, int h, int v, TColor color,
                                 TSeriesPointerStyle style) const {
  TPointerShape shape;
  shape.Style = style;
  shape.X = x;
  shape.Y = y;
  shape.HorizSize = h;
  shape.VertSize = v;
  shape.Is3D = is3D;
  // StartZ is 0 for a flat marker, while MiddleZ and EndZ always come from the series.
  shape.StartZ = is3D ? StartZ() : 0;
  shape.MiddleZ = MiddleZ();
  shape.EndZ = EndZ();
  shape.Solids = draw3D_;
  shape.Dark3D = dark3D_;
  if (gradient_->Visible()) {
    // The gradient ends in the point's colour unless the whole gradient is the pointer's.
    shape.Gradient = gradient_.get();
    // Without FullGradient, the gradient ends in the point's colour, so each point keeps its own
    // colour.
    if (!fullGradient_) shape.GradientEnd = color;
  }
  DrawPointerShape(canvas, shape);
}

}  // namespace kiv
