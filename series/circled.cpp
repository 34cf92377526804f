// TCircledSeries: the circle of the series drawn inside a circle or an ellipse (its
// rectangle from the chart rectangle and the marks, a true circle on request, custom radii),
// the conversions between angles and screen points, the background inside the circle and the
// 3D view these series need while they are in a chart.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/pen.h"
#include "canvas/view3d.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "series/pie.h"
#include "series/published_assign.h"

namespace kiv {

namespace {

constexpr double kPi = std::numbers::pi;

using C = TCircledSeries;

constexpr TPropInfo kCircledProps[] = {
    prop::Color<C, &C::CircleBackColor, &C::SetCircleBackColor>("CircleBackColor", clKivColor),
    prop::Object<C, &C::CircleGradient, &C::SetCircleGradient>("CircleGradient", TKivGradient::Info),
    prop::Bool<C, &C::Circled, &C::SetCircled>("Circled", false),
    prop::Int<C, &C::CustomXRadius, &C::SetCustomXRadius>("CustomXRadius", 0),
    prop::Int<C, &C::CustomYRadius, &C::SetCustomYRadius>("CustomYRadius", 0),
    prop::Int<C, &C::RotationAngle, &C::SetRotationAngle>("RotationAngle", 0),
};

// An angle brought into 0 .. 2 pi.
double Wrap(double angle) {
  // std::fmod keeps the sign of its first argument, so a negative remainder is lifted by one turn.
  // For example, -pi/2 stays -pi/2 after fmod and is returned as 3pi/2.
  angle = std::fmod(angle, 2 * kPi);
  return angle < 0 ? angle + 2 * kPi : angle;
}

// An odd width or height loses its last pixel; neither is below 4.
TRect Normalised(TRect r) {
  // An even width and height keep the centre computed in SetCircleRect on a whole pixel, with the
  // radius exactly half the side. For example, a width of 101 becomes 100.
  if ((r.right - r.left) % 2 != 0) --r.right;
  if ((r.bottom - r.top) % 2 != 0) --r.bottom;
  // The minimum is applied after the odd pixel is dropped, so both sides end up even and at least
  // 4, and each radius is at least 2.
  if (r.right - r.left < 4) r.right = r.left + 4;
  if (r.bottom - r.top < 4) r.bottom = r.top + 4;
  return r;
}

}  // namespace

constinit const TClassInfo TCircledSeries::Info{
    .Name = "TCircledSeries", .Parent = &TChartSeries::Info, .Props = kCircledProps};

// A change to the circle gradient repaints the series. The X values are named "Angle", and the
// points are not clipped to the axis range.
TCircledSeries::TCircledSeries(TComponent* owner)
    : TChartSeries(owner),
      circleGradient_(std::make_unique<TKivGradient>([this](TPersistent*) { Repaint(); })) {
  XValues()->SetName("Angle");
  SetClipToAxisRange(false);
}

TCircledSeries::~TCircledSeries() {
  // Puts back the chart's 3D view saved by SetCircled3DView. This happens only while the series
  // still has a chart.
  if (ParentChart() != nullptr) RestoreChart3DView();
}

// ---------------------------------------------------------------- Settings

template <class F>
void TCircledSeries::ForEachInstanceOf(F&& f) {
  // Applies f to each series in the chart that is a TCircledSeries whose class this series' class
  // inherits from. Without a chart, f applies to this series alone.
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) {
    f(*this);
    return;
  }
  for (TChartSeries* s : chart->SeriesList()) {
    auto* circled = dynamic_cast<TCircledSeries*>(s);
    if (circled != nullptr && InheritsFrom(s->ClassInfo())) f(*circled);
  }
  // Covers this series when it is not in the chart's list, so its own field is always updated.
  if (chart->SeriesIndexOf(this) < 0) f(*this);
}

void TCircledSeries::SetCircled(bool value) {
  // Only this series' value is compared. ForEachInstanceOf keeps the other series of the class
  // equal to it.
  if (circled_ == value) return;
  ForEachInstanceOf([value](TCircledSeries& s) {
    s.circled_ = value;
    // Switching Circled drops custom radii, except while loading. That way, radii streamed after
    // Circled keep their streamed values.
    if (!s.IsLoading()) s.customXRadius_ = s.customYRadius_ = 0;
  });
  Repaint();
}

void TCircledSeries::SetCustomXRadius(std::int32_t value) {
  if (customXRadius_ == value) return;
  ForEachInstanceOf([value](TCircledSeries& s) { s.customXRadius_ = value; });
  Repaint();
}

void TCircledSeries::SetCustomYRadius(std::int32_t value) {
  if (customYRadius_ == value) return;
  ForEachInstanceOf([value](TCircledSeries& s) { s.customYRadius_ = value; });
  Repaint();
}

void TCircledSeries::SetRotationAngle(std::int32_t value) {
  // The angle is brought into 0..359. For example, -90 becomes 270 and 450 becomes 90. Unlike the
  // radii, it is set on this series only.
  value %= 360;
  if (value < 0) value += 360;
  if (rotationAngle_ == value) return;
  rotationAngle_ = value;
  Repaint();
}

void TCircledSeries::SetCircleBackColor(TColor value) {
  if (circleBackColor_ == value) return;
  circleBackColor_ = value;
  Repaint();
}

void TCircledSeries::SetCircleGradient(TKivGradient* value) {
  // The gradient stays owned by the series. Only its settings are copied, and a null argument is
  // ignored.
  if (value != nullptr) circleGradient_->Assign(*value);
}

void TCircledSeries::Assign(const TPersistent& source) {
  TChartSeries::Assign(source);
  AssignSeriesKindProperties(*this, source);
}

// ---------------------------------------------------------------- 3D view

void TCircledSeries::SetCircled3DView() {
  TCustomAxisPanel* chart = ParentChart();
  // Nothing is forced when the canvas supports full rotation or the chart has no 3D options.
  if (chart == nullptr || chart->Canvas().SupportsFullRotation() || chart->View3DOptions() == nullptr) return;
  TView3DOptions& view = *chart->View3DOptions();
  // The chart's view is saved only once, so a repeated call never replaces the saved copy with the
  // forced view.
  if (!saved3DView_) {
    saved3DView_ = std::make_unique<TView3DOptions>();
    saved3DView_->Assign(view);
  }
  view.SetOrthogonal(false);
  view.SetRotation(360);
  view.SetElevation(315);
  view.SetPerspective(0);
  view.SetTilt(0);
}

void TCircledSeries::RestoreChart3DView() {
  // The saved copy is dropped after it is restored, so a second call does nothing.
  if (!saved3DView_) return;
  if (TCustomAxisPanel* chart = ParentChart(); chart != nullptr && chart->View3DOptions() != nullptr)
    chart->View3DOptions()->Assign(*saved3DView_);
  saved3DView_.reset();
}

void TCircledSeries::SetActive(bool value) {
  if (Active() == value) return;
  // Activating forces the circled view, and deactivating restores the chart's own view.
  TChartSeries::SetActive(value);
  if (value)
    SetCircled3DView();
  else
    RestoreChart3DView();
}

void TCircledSeries::AddedToChart() {
  TChartSeries::AddedToChart();
  if (Active()) SetCircled3DView();
}

void TCircledSeries::RemovedFromChart() {
  // An active series leaves the view as it set it.
  if (Active())
    saved3DView_.reset();
  else
    RestoreChart3DView();
  TChartSeries::RemovedFromChart();
}

// ---------------------------------------------------------------- Circle

void TCircledSeries::SetCircleRect(const TRect& rect) {
  // For example, the rect 0,0,201,101 becomes 0,0,200,100. That gives a centre of 100,50, radii of
  // 100 and 50, and a circleRect equal to it. Custom radii replace the half sides but keep the
  // centre.
  const TRect r = Normalised(rect);
  xCenter_ = (r.left + r.right) / 2;
  yCenter_ = (r.top + r.bottom) / 2;
  xRadius_ = customXRadius_ != 0 ? customXRadius_ : (r.right - r.left) / 2;
  yRadius_ = customYRadius_ != 0 ? customYRadius_ : (r.bottom - r.top) / 2;
  circleRect_ = {xCenter_ - xRadius_, yCenter_ - yRadius_, xCenter_ + xRadius_, yCenter_ + yRadius_};
  circleWidth_ = 2 * xRadius_;
  circleHeight_ = 2 * yRadius_;
  // A stored rotation of 90 degrees gives pi/2. AngleToPosFrom and PointToAngleFrom read this
  // value, so it is refreshed with every circle.
  rotationRadians_ = rotationAngle_ * kPi / 180;
}

void TCircledSeries::CalcCircle() {
  TCustomAxisPanel* chart = ParentChart();
  // Without a chart, the last circle stays as it was.
  if (chart == nullptr) return;
  TRect r = Normalised(chart->ChartRect());
  TSeriesMarks& marks = *Marks();
  if (marks.Visible()) {
    // Room for the marks around the circle.
    TCanvas3D& canvas = chart->Canvas();
    canvas.AssignFont(*marks.Font());
    // For example, a visible pen of width 1 and a callout length of 10 give length 12. With a font
    // height of 14, the vertical margin is 26.
    const std::int32_t pen = marks.Pen()->Visible() ? 2 * marks.Pen()->Width() : 0;
    const std::int32_t length = marks.Callout()->Length() + pen;
    const std::int32_t vertical = length + canvas.FontHeight();
    const std::int32_t horizontal = canvas.TextWidth("W") + chart->MaxMarkWidth() + length;
    r = {r.left + horizontal, r.top + vertical, r.right - horizontal, r.bottom - vertical};
  } else {
    // Another circle of this kind with marks sets the size, so that both match.
    const auto& list = chart->SeriesList();
    const std::int32_t own = chart->SeriesIndexOf(this);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(list.size()); ++i) {
      auto* other = dynamic_cast<TCircledSeries*>(list[static_cast<std::size_t>(i)]);
      if (other == nullptr || other == this || !other->Active() || !InheritsFrom(other->ClassInfo()) ||
          !other->Marks()->Visible())
        continue;
      // A series later in the list computes its circle now, so the rectangle taken is current. An
      // earlier one's rectangle is taken as it stands. Only the first matching series is used.
      if (i > own) other->CalcCircle();
      r = other->circleRect_;
      break;
    }
  }
  r = Normalised(r);
  // The longer side is trimmed equally on both ends. For example, 200×100 gives xr 100, yr 50 and
  // d 50, so left and right each move in by 50, leaving 100×100.
  if (circled_) {
    // Square pixels: the device's pixel aspect is 1.
    constexpr double ratio = 1;
    const std::int32_t xr = customXRadius_ != 0 ? customXRadius_ : (r.right - r.left) / 2;
    const std::int32_t yr = customYRadius_ != 0 ? customYRadius_ : (r.bottom - r.top) / 2;
    if (xr > Round(yr * ratio)) {
      const std::int32_t d = xr - Round(yr * ratio);
      r.left += d;
      r.right -= d;
    } else {
      const std::int32_t d = yr - Round(xr / ratio);
      r.top += d;
      r.bottom -= d;
    }
  }
  SetCircleRect(r);
}

TColor TCircledSeries::CalcCircleBackColor() const {
  // clKivColor means automatic. That is white without a chart or when printing, and the chart's
  // background otherwise.
  if (circleBackColor_ != clKivColor) return circleBackColor_;
  const TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return clWhite;
  if (chart->Printing()) return clWhite;
  return chart->GetBackColor();
}

void TCircledSeries::DrawCircleGradient() {
  TCustomAxisPanel* chart = ParentChart();
  if (!circleGradient_->Visible() || chart == nullptr) return;
  TCanvas3D& canvas = chart->Canvas();
  // In 3D, the gradient is drawn only on an orthogonal canvas, with the circle projected at the
  // series' back depth (EndZ).
  if (chart->View3D() && !canvas.IsOrthogonal()) return;
  const TRect r = chart->View3D() ? canvas.Calc3DRect(circleRect_, EndZ()) : circleRect_;
  canvas.ClipEllipse(r);
  {
    // The sink lives in its own block, so it is destroyed before the ellipse clipping is removed.
    TCanvasGradientSink sink(canvas);
    circleGradient_->Draw(sink, r);
  }
  canvas.UnClipRectangle();
}

void TCircledSeries::DoBeforeDrawValues() {
  // The circle is recomputed before the gradient and the values are drawn. This ensures both use
  // this pass's centre and radii.
  CalcCircle();
  DrawCircleGradient();
  TChartSeries::DoBeforeDrawValues();
}

// ---------------------------------------------------------------- Angles and points

TPoint TCircledSeries::AngleToPosFrom(double angle, double xRadius, double yRadius, std::int32_t xCenter,
                                      std::int32_t yCenter) const {
  const double a = angle + rotationRadians_;
  // Angle 0 lies to the right. Y is subtracted because screen y grows downward, so angles run
  // counterclockwise. For example, with centre 100,50, radii 100 and 50 and no rotation, pi/2 maps
  // to 100,0.
  return {xCenter + Round(std::cos(a) * xRadius), yCenter - Round(std::sin(a) * yRadius)};
}

TPoint TCircledSeries::AngleToPos(double angle, double xRadius, double yRadius) const {
  return AngleToPosFrom(angle, xRadius, yRadius, xCenter_, yCenter_);
}

double TCircledSeries::PointToAngleFrom(std::int32_t x, std::int32_t y, std::int32_t xCenter,
                                        std::int32_t yCenter) const {
  double angle;
  // This is the inverse of AngleToPosFrom, using this series' radii so an ellipse maps to a
  // circle. A point straight below the centre gives -pi/2, which wraps to 3pi/2. A zero radius
  // gives 0.
  if (x == xCenter)
    angle = y > yCenter ? -kPi / 2 : kPi / 2;
  else if (xRadius_ == 0 || yRadius_ == 0)
    angle = 0;
  else
    angle =
        std::atan2(static_cast<double>(yCenter - y) / yRadius_, static_cast<double>(x - xCenter) / xRadius_);
  // The rotation is removed and the result is wrapped into 0..2pi. For example, with a rotation of
  // 90, a point straight above the centre gives 0.
  return Wrap(Wrap(angle) - rotationRadians_);
}

double TCircledSeries::PointToAngle(std::int32_t x, std::int32_t y) const {
  return PointToAngleFrom(x, y, xCenter_, yCenter_);
}

// ---------------------------------------------------------------- Value range

double TCircledSeries::MaxXValue() const {
  // With an axis, the range is the axis' own minimum and maximum rather than the data. Without
  // one, the base class range is used.
  const TChartAxis* axis = GetHorizAxis();
  return axis != nullptr ? axis->IMaximum() : TChartSeries::MaxXValue();
}

double TCircledSeries::MinXValue() const {
  const TChartAxis* axis = GetHorizAxis();
  return axis != nullptr ? axis->IMinimum() : TChartSeries::MinXValue();
}

double TCircledSeries::MaxYValue() const {
  const TChartAxis* axis = GetVertAxis();
  return axis != nullptr ? axis->IMaximum() : TChartSeries::MaxYValue();
}

double TCircledSeries::MinYValue() const {
  const TChartAxis* axis = GetVertAxis();
  return axis != nullptr ? axis->IMinimum() : TChartSeries::MinYValue();
}

}  // namespace kiv
