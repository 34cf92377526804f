// The pie and donut series: settings, the grouping of small slices into the other slice, the
// slice angles and explode offsets, the legend of the grouped points and the hit test.
// Drawing the slices and their marks is in pie_draw.cpp, the gallery in pie_gallery.cpp.
#include "series/pie.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "canvas/view3d.h"
#include "chart/legend.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "series/messages.h"

namespace kiv {

namespace {

// Turns AngleSize degrees into radians in CalcSlices: 360 gives 2 pi, and 180 gives pi.
constexpr double kPi = std::numbers::pi;
// How far beyond its points a pie keeps explode percentages set ahead of the data.
constexpr std::int32_t kExplodedAhead = 1 << 16;

using O = TPieOtherSlice;

// Property table of the other-slice rule. Besides the getter, the Legend entry passes PeekLegend,
// which returns the legend without making it, unlike Legend().
constexpr TPropInfo kOtherSliceProps[] = {
    prop::Color<O, &O::Color, &O::SetColor>("Color", clKivColor),
    prop::Object<O, &O::Legend, &O::SetLegend, &O::PeekLegend>("Legend", TChartLegend::Info),
    prop::Enum<O, &O::Style, &O::SetStyle>("Style", PieOtherStyleNames, poNone),
    prop::String<O, &O::Text, &O::SetText>("Text"),
    prop::Float<O, &O::Value, &O::SetValue>("Value"),
};

using P = TPieSeries;

// Property table of the pie. PiePen and PieValues are only other names for the series' Pen and
// YValues, and they are never stored under these names.
constexpr TPropInfo kPieProps[] = {
    prop::Int<P, &P::AngleSize, &P::SetAngleSize>("AngleSize", 360),
    prop::Bool<P, &P::AutoMarkPosition, &P::SetAutoMarkPosition>("AutoMarkPosition", true),
    // Set again after every Assign, never copied.
    prop::Bool<P, &TChartSeries::ColorEachPoint, &P::SetColorEachPoint>("ColorEachPoint", true)
        .WithoutAssign(),
    prop::Bool<P, &P::Dark3D, &P::SetDark3D>("Dark3D", true),
    prop::Bool<P, &P::DarkPen, &P::SetDarkPen>("DarkPen", false),
    prop::Int<P, &P::ExplodeBiggest, &P::SetExplodeBiggest>("ExplodeBiggest", 0),
    prop::Object<P, &P::OtherSlice, &P::SetOtherSlice>("OtherSlice", TPieOtherSlice::Info),
    prop::Object<P, &P::PiePen, &P::SetPiePen>("PiePen", TChartPen::Info).WithStored(StoredNever),
    prop::Object<P, &P::PieValues, &P::SetPieValues>("PieValues", TChartValueList::Info)
        .WithStored(StoredNever),
    prop::Object<P, &P::Shadow, &P::SetShadow>("Shadow", TPieShadow::Info),
    prop::Bool<P, &P::UsePatterns, &P::SetUsePatterns>("UsePatterns", false),
};

using D = TDonutSeries;
// The donut adds only DonutPercent; its default of 50 matches the value the donut's constructor
// sets.
constexpr TPropInfo kDonutProps[] = {
    prop::Int<D, &D::DonutPercent, &D::SetDonutPercent>("DonutPercent", 50),
};

// Stores a setting and repaints only when the value changes, so setting the same value again
// causes no repaint.
template <class T>
void StoreAndRepaint(TChartSeries& series, T& field, T value) {
  if (field == value) return;
  field = value;
  series.Repaint();
}

}  // namespace

// Class records that link each class to its parent's record, its factory and its property table;
// TPieShadow adds no properties of its own.
constinit const TClassInfo TPieShadow::Info{
    .Name = "TPieShadow", .Parent = &TKivShadow::Info, .Create = prop::New<TPieShadow>, .Props = {}};
constinit const TClassInfo TPieOtherSlice::Info{.Name = "TPieOtherSlice",
                                                .Parent = &TNotifyPersistent::Info,
                                                .Create = prop::New<TPieOtherSlice>,
                                                .Props = kOtherSliceProps};
constinit const TClassInfo TPieSeries::Info{.Name = "TPieSeries",
                                            .Parent = &TCircledSeries::Info,
                                            .Create = prop::NewOwned<TPieSeries>,
                                            .Props = kPieProps};
constinit const TClassInfo TDonutSeries::Info{.Name = "TDonutSeries",
                                              .Parent = &TPieSeries::Info,
                                              .Create = prop::NewOwned<TDonutSeries>,
                                              .Props = kDonutProps};

// ---------------------------------------------------------------- TPieShadow, TPieOtherSlice

TPieShadow::TPieShadow(TNotifyEvent onChange) : TKivShadow(std::move(onChange), RGB(160, 160, 160), 0) {}

// series may be null; the legend is then made without a chart.
TPieOtherSlice::TPieOtherSlice(TPieSeries* series, TNotifyEvent onChange)
    : TNotifyPersistent(std::move(onChange)), series_(series) {}

TPieOtherSlice::~TPieOtherSlice() = default;

// Makes the legend on first read, even through a const object, because legend_ is mutable. It is
// placed on the series' chart, or on none when there is no series.
TChartLegend* TPieOtherSlice::Legend() const {
  if (!legend_) MakeLegend(series_ != nullptr ? series_->ParentChart() : nullptr);
  return legend_.get();
}

// Replaces any previous legend with a fresh one on chart, set to list values and bound to this
// slice's series.
void TPieOtherSlice::MakeLegend(TCustomAxisPanel* chart) const {
  legend_ = std::make_unique<TChartLegend>(chart, chart);
  legend_->SetDefaults(false, lsValues);
  legend_->SetSeries(series_);
}

// Null frees the legend and reports the change. Any other legend has its settings copied into this
// slice's own legend, which is made first if needed, and is then bound to this series again.
void TPieOtherSlice::SetLegend(TChartLegend* value) {
  if (value == nullptr) {
    legend_.reset();
    Changed();
    return;
  }
  Legend()->Assign(*value);
  legend_->SetSeries(series_);
}

void TPieOtherSlice::Rebind(TCustomAxisPanel* chart) {
  // The legend draws on the series' chart: made again for another chart, same settings.
  if (!legend_) return;
  // The old legend stays alive until its settings have been copied into the new one.
  std::unique_ptr<TChartLegend> old = std::move(legend_);
  MakeLegend(chart);
  legend_->Assign(*old);
  legend_->SetSeries(series_);
}

// Returns a copy: the stored text, or the current KivMsg_PieOther when the stored text is empty.
std::string TPieOtherSlice::SliceText() const { return text_.empty() ? KivMsg_PieOther : text_; }

void TPieOtherSlice::Assign(const TPersistent& source) {
  // Copies the listed properties when AssignFrom succeeds; otherwise it falls back to the base
  // Assign.
  if (!AssignFrom(source, TPieOtherSlice::Info)) TNotifyPersistent::Assign(source);
}

// ---------------------------------------------------------------- TPieSeries: settings

TPieSeries::TPieSeries(TComponent* owner)
    : TCircledSeries(owner),
      shadow_(std::make_unique<TPieShadow>([this](TPersistent*) { Repaint(); })),
      otherSlice_(std::make_unique<TPieOtherSlice>(this, [this](TPersistent*) { Repaint(); })) {
  // The X values get no name because PrepareSlices renumbers them 0, 1, 2 … and they only order
  // the slices.
  XValues()->SetName("");
  YValues()->SetName("Pie");
  // Each slice gets its own colour by default. Assign sets this again after copying, since the
  // property is excluded from copies.
  SetColorEachPoint(true);
  Marks()->SetDefaultVisible(true);
  Marks()->Callout()->SetDefaultLength(8);
}

TPieSeries::~TPieSeries() = default;

void TPieSeries::SetAngleSize(std::int32_t value) { StoreAndRepaint(*this, angleSize_, value); }
void TPieSeries::SetExplodeBiggest(std::int32_t value) { StoreAndRepaint(*this, explodeBiggest_, value); }
void TPieSeries::SetAutoMarkPosition(bool value) { StoreAndRepaint(*this, autoMarkPosition_, value); }
void TPieSeries::SetDark3D(bool value) { StoreAndRepaint(*this, dark3D_, value); }
void TPieSeries::SetDarkPen(bool value) { StoreAndRepaint(*this, darkPen_, value); }
void TPieSeries::SetUsePatterns(bool value) { StoreAndRepaint(*this, usePatterns_, value); }

// Null is ignored. The owned shadow object is kept, and only its settings are copied;
// SetOtherSlice works the same way.
void TPieSeries::SetShadow(TPieShadow* value) {
  if (value != nullptr) shadow_->Assign(*value);
}

void TPieSeries::SetOtherSlice(TPieOtherSlice* value) {
  if (value != nullptr) otherSlice_->Assign(*value);
}

void TDonutSeries::SetDonutPercent(std::int32_t value) { StoreAndRepaint(*this, donutPercent_, value); }

// Indices outside the list read as 0, which means not exploded.
std::int32_t TPieSeries::ExplodedSlice(std::int32_t index) const {
  if (index < 0 || index >= static_cast<std::int32_t>(explodedSlices_.size())) return 0;
  return explodedSlices_[static_cast<std::size_t>(index)];
}

void TPieSeries::SetExplodedSlice(std::int32_t index, std::int32_t percent) {
  // The list grows to the index: a zero beyond it changes nothing, and an index far beyond the
  // points (a bad value from a caller or a file) would only allocate.
  const auto size = static_cast<std::int32_t>(explodedSlices_.size());
  // Example: with 5 points and an empty list, index 3 with 0 returns at once, and index 3 with 20
  // grows the list to 4 entries. Index 70000 is refused because it reaches max(5, 0) + 65536 =
  // 65541.
  if (index < 0 || (index >= size && percent == 0) || index >= std::max(Count(), size) + kExplodedAhead)
    return;
  if (index >= static_cast<std::int32_t>(explodedSlices_.size()))
    explodedSlices_.resize(static_cast<std::size_t>(index) + 1, 0);
  StoreAndRepaint(*this, explodedSlices_[static_cast<std::size_t>(index)], percent);
}

// The explode percentages and grouping flags are swapped along with the points, so each one keeps
// following its point.
void TPieSeries::ExchangePoints(std::int32_t a, std::int32_t b) {
  TCircledSeries::ExchangePoints(a, b);
  const std::size_t high = static_cast<std::size_t>(std::max(a, b));
  // The list grows only when the swap moves a value. Example: the list has size 3, index a = 1
  // holds 30 and b = 5. Since 30 differs from the 0 read beyond the list, the list grows to 6 and
  // index 5 gets 30. If both indices lie beyond the list, both read 0 and nothing changes.
  if (high < explodedSlices_.size() || ExplodedSlice(a) != ExplodedSlice(b)) {
    if (explodedSlices_.size() <= high) explodedSlices_.resize(high + 1, 0);
    std::swap(explodedSlices_[static_cast<std::size_t>(a)], explodedSlices_[static_cast<std::size_t>(b)]);
  }
  // Grouping flags are swapped only when both indices fall inside the flags of the last drawing.
  if (high < grouped_.size()) {
    const bool ga = grouped_[static_cast<std::size_t>(a)];
    grouped_[static_cast<std::size_t>(a)] = grouped_[static_cast<std::size_t>(b)];
    grouped_[static_cast<std::size_t>(b)] = ga;
  }
}

// Clears every per-point list together with the points, so no percentage, flag or angle carries
// over to new data.
void TPieSeries::PointsCleared() {
  explodedSlices_.clear();
  grouped_.clear();
  angles_.clear();
}

// After the base class has joined the chart, the other slice's legend is made again on that chart;
// RemovedFromChart remakes it with no chart.
void TPieSeries::AddedToChart() {
  TCircledSeries::AddedToChart();
  otherSlice_->Rebind(ParentChart());
}

void TPieSeries::RemovedFromChart() {
  TCircledSeries::RemovedFromChart();
  otherSlice_->Rebind(nullptr);
}

void TPieSeries::Assign(const TPersistent& source) {
  TCircledSeries::Assign(source);
  // The explode list is copied from any pie. The hole size is copied only when both the source and
  // this series are donuts, so a pie that takes a donut's settings keeps no hole.
  if (const auto* other = dynamic_cast<const TPieSeries*>(&source)) explodedSlices_ = other->explodedSlices_;
  if (const auto* donut = dynamic_cast<const TDonutSeries*>(&source);
      donut && InheritsFrom(TDonutSeries::Info))
    donutPercent_ = donut->DonutPercent();
  SetColorEachPoint(true);
  Repaint();
}

// ---------------------------------------------------------------- Grouping and angles

bool TPieSeries::IsGrouped(std::int32_t index) const {
  // Out-of-range indices read as not grouped, and so does every index before the first
  // PrepareSlices.
  return index >= 0 && index < static_cast<std::int32_t>(grouped_.size()) &&
         grouped_[static_cast<std::size_t>(index)];
}

// Searches from the end, because PrepareSlices appends the other slice last. Real points are
// renumbered 0 … n-1, so no real point carries the marker.
std::int32_t TPieSeries::OtherSliceIndex() const {
  const TChartValueList& x = *XValues();
  for (std::int32_t i = Count() - 1; i >= 0; --i)
    if (x[i] == OtherSliceMarker) return i;
  return -1;
}

// Example: points 50, 30, 10 and 10, with the last two grouped into an appended slice of 20.
// TotalABS is 120 and the result is 100, so percentages are taken over the real points only.
double TPieSeries::PercentTotal() const {
  // The other slice repeats the grouped points' values.
  const double total = MainValueList()->TotalABS();
  const std::int32_t other = OtherSliceIndex();
  return other < 0 ? total : total - std::abs(MainValueList()->Value(other));
}

// Runs before the chart lays out. It sorts by the value list's order when needed, drops the
// previous other slice together with its explode entry, and renumbers X. It then flags the points
// under the rule's threshold and appends one slice that holds their sum.
void TPieSeries::PrepareSlices() {
  TChartValueList& values = *MainValueList();
  // Checks the order pair by pair first, so an already ordered series is not sorted again at every
  // drawing.
  if (values.Order() != loNone && Count() > 1) {
    bool sorted = true;
    for (std::int32_t i = 1; i < Count() && sorted; ++i)
      sorted = values.Order() == loAscending ? values[i - 1] <= values[i] : values[i - 1] >= values[i];
    if (!sorted) SortPoints([&values](std::int32_t a, std::int32_t b) { return values.Compare(a, b); });
  }
  // The other slice of the last drawing goes; it is made again from the values as they are.
  if (const std::int32_t other = OtherSliceIndex(); other >= 0) {
    // Keeps the explode percentages aligned with the points left after the deletion.
    if (other < static_cast<std::int32_t>(explodedSlices_.size()))
      explodedSlices_.erase(explodedSlices_.begin() + other);
    Delete(other);
  }
  TChartValueList& x = *XValues();
  bool sequence = true;
  for (std::int32_t i = 0; i < Count() && sequence; ++i) sequence = x[i] == i;
  if (!sequence) x.FillSequence();

  grouped_.assign(static_cast<std::size_t>(Count()), false);
  const TPieOtherSlice& rule = *otherSlice_;
  const double total = values.TotalABS();
  // There is no grouping with style poNone or a zero total; the negated test also stops on a NaN
  // total. Every point then reads as not grouped.
  if (rule.Style() == poNone || !(total > 0)) return;
  double sum = 0;
  bool any = false;
  for (std::int32_t i = 0; i < Count(); ++i) {
    const double v = values[i];
    // Example, poBelowPercent with Value 15: values 50, 30, 10 and 10 (total 100) measure as
    // themselves, so the last two are grouped and a slice of 20 is appended. With poBelowValue the
    // raw value is compared instead.
    const double measured = rule.Style() == poBelowPercent ? v * 100 / total : v;
    if (measured < rule.Value()) {
      grouped_[static_cast<std::size_t>(i)] = true;
      sum += v;
      any = true;
    }
  }
  if (!any) return;
  // The appended point carries the marker as its X, the sum, and the rule's label and colour.
  AddXY(OtherSliceMarker, sum, rule.SliceText(), rule.Color());
  // Adds a false flag for the new slice, so the other slice itself is never grouped.
  grouped_.resize(static_cast<std::size_t>(Count()), false);
}

// dy counts upwards, which is why Clicked subtracts it from the screen Y.
void TPieSeries::ExplodeOffset(std::int32_t index, std::int32_t& dx, std::int32_t& dy) const {
  dx = dy = 0;
  // Nothing moves until CalcSlices has filled angles_ and found an exploded slice.
  if (!Exploded() || index < 0 || index >= static_cast<std::int32_t>(angles_.size())) return;
  const std::int32_t p = ExplodedSlice(index);
  if (p <= 0) return;
  // The slice moves outward along its middle angle by its percentage of each radius. Example:
  // radii 100 and 80, 20 percent, middle angle 0 and no rotation give dx = 20 and dy = 0.
  const double a = angles_[static_cast<std::size_t>(index)].MidAngle + RotationRadians();
  dx = Round(std::cos(a) * XRadius() * p / 100);
  dy = Round(std::sin(a) * YRadius() * p / 100);
}

// The explode list is settled first and angles_ after it, because the circle shrink at the end
// calls ExplodeOffset, which reads both of them.
void TPieSeries::CalcSlices() {
  const std::int32_t n = Count();
  const TChartValueList& values = *MainValueList();
  // The largest value gets ExplodeBiggest, with the first one winning among equals. The percentage
  // is written into the explode list itself.
  if (explodeBiggest_ > 0 && n > 0) {
    std::int32_t biggest = 0;
    for (std::int32_t i = 1; i < n; ++i)
      if (values[i] > values[biggest]) biggest = i;
    if (biggest >= static_cast<std::int32_t>(explodedSlices_.size()))
      explodedSlices_.resize(static_cast<std::size_t>(biggest) + 1, 0);
    explodedSlices_[static_cast<std::size_t>(biggest)] = explodeBiggest_;
  }

  // The angles: each slice's share of the total, never more than the whole angle.
  const double whole = angleSize_ * kPi / 180;
  const double total = PercentTotal();
  angles_.assign(static_cast<std::size_t>(n), TPieAngle{});
  double sum = 0, end = 0;
  // Example: AngleSize 360 and values 50, 30, 20 with no grouping: the total is 100, and the
  // slices end at 0.5, 0.8 and 1 of 2 pi. The last slice hits 2 pi exactly through the sum ==
  // total case. A grouped point adds nothing, so its start equals its end. With a zero total the
  // first slice spans the whole angle and the rest are empty.
  for (std::int32_t i = 0; i < n; ++i) {
    const double start = end;
    if (total == 0) {
      end = whole;
    } else {
      if (!IsGrouped(i)) sum += std::abs(values[i]);
      end = sum == total ? whole : sum * whole / total;
      end = std::min(end, start + whole);
    }
    angles_[static_cast<std::size_t>(i)] = {start, (start + end) / 2, end};
  }

  // The most exploded slice: the whole pie shrinks so that it stays inside.
  explodedMax_ = 0;
  std::int32_t most = -1;
  for (std::int32_t i = 0; i < n; ++i) {
    if (ExplodedSlice(i) > explodedMax_) {
      explodedMax_ = ExplodedSlice(i);
      most = i;
    }
  }
  // This runs after explodedMax_ is set, since ExplodeOffset returns zero while it is 0. Each side
  // moves in by half the offset, so dx = 20 narrows the rectangle by 20 in all.
  if (most >= 0) {
    std::int32_t dx, dy;
    ExplodeOffset(most, dx, dy);
    const TRect& r = CircleRect();
    SetCircleRect({r.left + std::abs(dx) / 2, r.top + std::abs(dy) / 2, r.right - std::abs(dx) / 2,
                   r.bottom - std::abs(dy) / 2});
  }
}

// PrepareSlices runs once per chart drawing, before layout, so the legend already sees the
// grouping and the appended slice.
void TPieSeries::DoBeforeDrawChart() {
  TCircledSeries::DoBeforeDrawChart();
  PrepareSlices();
}

void TPieSeries::DoBeforeDrawValues() {
  TCircledSeries::DoBeforeDrawValues();
  CalcSlices();
}

// ---------------------------------------------------------------- Legend

std::int32_t TPieSeries::CountLegendItems() const {
  // While the other legend draws, only grouped points count; otherwise only ungrouped ones count,
  // and these include the other slice. Before any grouping, the main legend lists every point and
  // the other legend lists none.
  if (grouped_.empty()) return drawingOtherLegend_ ? 0 : Count();
  std::int32_t n = 0;
  for (std::int32_t i = 0; i < Count(); ++i)
    if (IsGrouped(i) == drawingOtherLegend_) ++n;
  return n;
}

// Maps the k-th listed item to its point. Example: flags F, T, T, F, F, where the last point is
// the other slice. Main legend item 2 is point 4, and other legend item 1 is point 2. An item past
// the end maps to itself.
std::int32_t TPieSeries::LegendToValueIndex(std::int32_t legendIndex) const {
  if (grouped_.empty() && !drawingOtherLegend_) return legendIndex;
  std::int32_t k = legendIndex;
  for (std::int32_t i = 0; i < Count(); ++i)
    if (IsGrouped(i) == drawingOtherLegend_ && k-- == 0) return i;
  return legendIndex;
}

void TPieSeries::DrawOtherLegend() {
  TChartLegend* legend = otherSlice_->PeekLegend();
  TCustomAxisPanel* chart = ParentChart();
  if (legend == nullptr || !legend->Visible() || chart == nullptr) return;
  // It lists the grouped points; the chart keeps its rectangle.
  const TRect saved = chart->ChartRect();
  // The flag switches CountLegendItems and LegendToValueIndex to the grouped points for this one
  // call. The flag and the chart rectangle are restored whether DrawLegend returns or throws.
  drawingOtherLegend_ = true;
  try {
    legend->DrawLegend();
  } catch (...) {
    drawingOtherLegend_ = false;
    chart->SetChartRect(saved);
    throw;
  }
  drawingOtherLegend_ = false;
  chart->SetChartRect(saved);
}

// ---------------------------------------------------------------- Hit test

std::int32_t TPieSeries::Clicked(std::int32_t x, std::int32_t y) const {
  TCustomAxisPanel* chart = ParentChart();
  // Returns -1 for no slice. Nothing can be hit before CalcSlices has run or with a zero radius,
  // which would divide by zero below.
  if (chart == nullptr || angles_.empty() || XRadius() == 0 || YRadius() == 0) return -1;
  TPoint p{x, y};
  // On the slices' faces (at the end depth in 3D).
  if (chart->View3D()) chart->Canvas().Unproject(p.x, p.y, EndZ());
  // For a pie donutPercent_ is 0, so there is no hole.
  const double hole = donutPercent_ > 0 ? donutPercent_ / 100.0 : 0;
  const std::int32_t n = std::min(Count(), static_cast<std::int32_t>(angles_.size()));
  for (std::int32_t i = 0; i < n; ++i) {
    // Grouped points are skipped, so a hit there returns the other slice's own index.
    if (IsGrouped(i) || IsNull(i)) continue;
    // Inside the slice's own ellipse (moved when exploded), outside the hole, within its angles.
    std::int32_t dx, dy;
    ExplodeOffset(i, dx, dy);
    // Minus dy, because the offset counts upward while screen Y grows downward.
    const std::int32_t cx = CircleXCenter() + dx, cy = CircleYCenter() - dy;
    const double ex = static_cast<double>(p.x - cx) / XRadius(),
                 ey = static_cast<double>(p.y - cy) / YRadius();
    const double d = ex * ex + ey * ey;
    // d is 1 on the ellipse's edge. Example: a donut of 50 gives a hole of 0.5, so a point with d
    // 0.2, below 0.25, lies in the hole and is skipped.
    if (d > 1 || d < hole * hole) continue;
    const double a = PointToAngleFrom(p.x, p.y, cx, cy);
    const TPieAngle& slice = angles_[static_cast<std::size_t>(i)];
    // The first slice whose range holds the angle wins; a point on a shared edge goes to the
    // earlier slice.
    if (a >= slice.StartAngle && a <= slice.EndAngle) return i;
  }
  return -1;
}

// ---------------------------------------------------------------- TDonutSeries

TDonutSeries::TDonutSeries(TComponent* owner) : TPieSeries(owner) { donutPercent_ = 50; }

}  // namespace kiv
