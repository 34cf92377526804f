/*
 * Implements the base chart element, the base series, and the shared behaviour of TChartSeries:
 * settings, axis binding, visible range, drawing order, legend symbols, texts, sample data, mouse
 * tracking and assignment. Setters return early when the value is unchanged, then repaint through
 * the parent chart or broadcast a series event to it. Pixel and value conversions go through
 * resolvedHorizAxis_ and resolvedVertAxis_, which ResolveAxes refreshes whenever the chart or the
 * axis choice changes. Data changes are batched through updateCount_, and only the outermost
 * EndUpdate notifies and repaints. The published properties are described by constexpr tables that
 * drive reading, writing and AssignProperties.
 */
#include "engine/series.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/format.h"
#include "engine/function.h"
#include "engine/marks.h"
#include "engine/messages.h"

namespace kiv {

// Character code 6 joins the columns of the texts LegendString builds. LineSeparator is the
// carriage return that multi-line mark texts break at.
std::string LegendColumnSeparator = std::string(1, '\x06');
std::string LineSeparator = std::string(1, '\r');

namespace {

// One function-local generator, created with the default seed on first use, is shared by Random
// and RandSeed. Reseeding it therefore makes the following Random results repeatable.
std::mt19937& RandomGenerator() {
  static std::mt19937 generator;
  return generator;
}

}  // namespace

// Draws uniformly from 0 to n - 1, so Random(4) gives 0, 1, 2 or 3. A zero or negative n returns 0
// without advancing the generator.
std::int32_t Random(std::int32_t n) {
  if (n <= 0) return 0;
  return std::uniform_int_distribution<std::int32_t>(0, n - 1)(RandomGenerator());
}

void RandSeed(std::uint32_t seed) { RandomGenerator().seed(seed); }

// ---------------------------------------------------------------- TCustomChartElement

namespace {

using E = TCustomChartElement;
// The published properties of every chart element, with their defaults. Assign copies them through
// AssignProperties.
constexpr TPropInfo kElementProps[] = {
    prop::Bool<E, &E::Active, &E::SetActive>("Active", true),
    prop::Object<E, &E::Brush, &E::SetBrush>("Brush", TChartBrush::Info),
    prop::Object<E, &E::Pen, &E::SetPen>("Pen", TChartPen::Info),
    prop::Int<E, &E::Tag, &E::SetTag>("Tag", 0),
};

}  // namespace

constinit const TClassInfo TCustomChartElement::Info{
    .Name = "TCustomChartElement", .Parent = &TComponent::Info, .Props = kElementProps};

// Each owned brush and pen calls Repaint whenever it changes. The element owns both objects, so
// the captured this is valid whenever they call back.
TCustomChartElement::TCustomChartElement(TComponent* owner)
    : TComponent(owner),
      brush_(std::make_unique<TChartBrush>([this](TPersistent*) { Repaint(); })),
      pen_(std::make_unique<TChartPen>([this](TPersistent*) { Repaint(); })) {}

TCustomChartElement::~TCustomChartElement() = default;

void TCustomChartElement::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  Repaint();
}

// A null value is ignored. Otherwise the settings are copied into the owned brush and the caller
// keeps its own object.
void TCustomChartElement::SetBrush(TChartBrush* value) {
  if (value != nullptr) brush_->Assign(*value);
}

void TCustomChartElement::SetPen(TChartPen* value) {
  if (value != nullptr) pen_->Assign(*value);
}

void TCustomChartElement::SetParentChart(TCustomAxisPanel* chart) { parentChart_ = chart; }

// Repainting only invalidates the parent chart; an element without a chart does nothing.
void TCustomChartElement::Repaint() const {
  if (parentChart_ != nullptr) parentChart_->Invalidate();
}

// Any other source falls back to the component's Assign. A chart element source has every table
// property copied.
void TCustomChartElement::Assign(const TPersistent& source) {
  if (dynamic_cast<const TCustomChartElement*>(&source) == nullptr) {
    TComponent::Assign(source);
    return;
  }
  AssignProperties(*this, source);
}

// ---------------------------------------------------------------- TCustomChartSeries

namespace {

using CS = TCustomChartSeries;
constexpr TPropInfo kCustomSeriesProps[] = {
    prop::Bool<CS, &CS::ShowInLegend, &CS::SetShowInLegend>("ShowInLegend", true),
    prop::String<CS, &CS::Title, &CS::SetTitle>("Title"),
};

}  // namespace

constinit const TClassInfo TCustomChartSeries::Info{
    .Name = "TCustomChartSeries", .Parent = &TCustomChartElement::Info, .Props = kCustomSeriesProps};

TCustomChartSeries::TCustomChartSeries(TComponent* owner) : TCustomChartElement(owner) {}

// The early return keeps the broadcast to real changes. The dynamic_cast gives null when this
// object is not a TChartSeries.
void TCustomChartSeries::SetActive(bool value) {
  if (Active() == value) return;
  TCustomChartElement::SetActive(value);
  if (ParentChart() != nullptr)
    ParentChart()->BroadcastSeriesEvent(sekActiveChanged, dynamic_cast<TChartSeries*>(this));
}

void TCustomChartSeries::SetShowInLegend(bool value) {
  if (showInLegend_ == value) return;
  showInLegend_ = value;
  Repaint();
}

void TCustomChartSeries::SetTitle(const std::string& value) {
  if (title_ == value) return;
  title_ = value;
  if (ParentChart() != nullptr)
    ParentChart()->BroadcastSeriesEvent(sekTitleChanged, dynamic_cast<TChartSeries*>(this));
  Repaint();
}

// identifier_ and style_ are not in any property table, so they are copied here after the
// table-driven copy.
void TCustomChartSeries::Assign(const TPersistent& source) {
  TCustomChartElement::Assign(source);
  if (const auto* other = dynamic_cast<const TCustomChartSeries*>(&source)) {
    identifier_ = other->identifier_;
    style_ = other->style_;
  }
}

// ---------------------------------------------------------------- TChartSeries: description

namespace {

using S = TChartSeries;

// Names indexed by the enum values. The static_asserts keep the array lengths in step with the
// enums.
constexpr const char* kHorizAxisNames[] = {"aTopAxis", "aBottomAxis", "aBothHorizAxis", "aCustomHorizAxis"};
constexpr const char* kVertAxisNames[] = {"aLeftAxis", "aRightAxis", "aBothVertAxis", "aCustomVertAxis"};
static_assert(std::size(kHorizAxisNames) == aCustomHorizAxis + 1);
static_assert(std::size(kVertAxisNames) == aCustomVertAxis + 1);

// The DataSource reference is written only when exactly one source is linked.
bool IsDataSourceStored(const TPersistent& o) { return prop::As<S>(o).DataSources().size() == 1; }

// Entries marked WithoutAssign are skipped by AssignProperties, and TChartSeries::Assign copies
// them itself. ZOrder is written only when it is fixed rather than automatic.
constexpr TPropInfo kSeriesProps[] = {
    prop::Bool<S, &S::ColorEachPoint, &S::SetColorEachPoint>("ColorEachPoint", false),
    prop::String<S, &S::ColorSource, &S::SetColorSource>("ColorSource"),
    prop::Int<S, &S::Cursor, &S::SetCursor>("Cursor", 0).WithIdents(TIntegerIdents::Cursor),
    // The links, the value lists (swapped between vertical and horizontal series) and the
    // z order (automatic or fixed) are copied by hand.
    prop::Reference<S, &S::DataSource, &S::SetDataSource>("DataSource", TComponent::Info)
        .WithStored(IsDataSourceStored)
        .WithoutAssign(),
    prop::Int<S, &S::Depth, &S::SetDepth>("Depth", -1),
    prop::Enum<S, &S::HorizAxis, &S::SetHorizAxis>("HorizAxis", kHorizAxisNames, aBottomAxis),
    prop::Object<S, &S::Marks, &S::SetMarks>("Marks", TSeriesMarks::Info),
    prop::Reference<S, &S::ParentChart, &S::SetParentChart>("ParentChart", TCustomAxisPanel::Info)
        .WithStored(StoredNever)
        .WithoutAssign(),
    prop::String<S, &S::PercentFormat, &S::SetPercentFormat>("PercentFormat", "##0.## %"),
    prop::Color<S, &S::SeriesColor, &S::SetSeriesColor>("SeriesColor", clKivColor),
    prop::String<S, &S::ValueFormat, &S::SetValueFormat>("ValueFormat", "#,##0.###"),
    prop::Enum<S, &S::VertAxis, &S::SetVertAxis>("VertAxis", kVertAxisNames, aLeftAxis),
    prop::String<S, &S::XLabelsSource, &S::SetXLabelsSource>("XLabelsSource"),
    prop::Object<S, &S::XValues, &S::SetXValues>("XValues", TChartValueList::Info).WithoutAssign(),
    prop::Object<S, &S::YValues, &S::SetYValues>("YValues", TChartValueList::Info).WithoutAssign(),
    prop::Int<S, &S::ZOrder, &S::SetZOrder>("ZOrder")
        .WithStored([](const TPersistent& o) { return !prop::As<S>(o).IsAutoZOrder(); })
        .WithoutAssign(),
};

}  // namespace

constinit const TClassInfo TChartSeries::Info{.Name = "TChartSeries",
                                              .Parent = &TCustomChartSeries::Info,
                                              .Create = prop::NewOwned<TChartSeries>,
                                              .Props = kSeriesProps};

// ---------------------------------------------------------------- TChartSeries: life

TChartSeries::TChartSeries(TComponent* owner) : TCustomChartSeries(owner) {
  // A new series is vertical: X positions the points and keeps ascending order by default, and Y
  // holds the main values. SetHorizontal swaps these roles.
  xValues_ = new TChartValueList(this, "X");
  xValues_->SetDefaultOrder(loAscending);
  yValues_ = new TChartValueList(this, "Y");
  mainList_ = yValues_;
  positionList_ = xValues_;
  // Owned through a raw pointer and deleted at the end of the destructor.
  marks_ = new TSeriesMarks(this);
}

TChartSeries::~TChartSeries() {
  // Everything that refers to this series is unlinked here: by the time the component base
  // tells others about the destruction, the series part no longer exists.
  LeaveRefreshWave();
  // The function's back-pointer is cleared before it is deleted, so its destruction sees no parent
  // series.
  if (TKivFunction* f = function_) {
    function_ = nullptr;
    f->parentSeries_ = nullptr;
    delete f;
  }
  // The source list is copied before unlinking, so that sources owned by this series can still be
  // found and deleted afterwards.
  std::vector<TComponent*> sources = dataSources_;
  UnlinkFromSources();
  for (TComponent* c : sources) {
    if (c->Owner() == this) delete c;  // a source component this series owns
  }
  // The dependents are copied and the list cleared before each one drops this series, so their
  // calls cannot alter the list being walked.
  std::vector<TChartSeries*> dependents = linkedSeries_;
  linkedSeries_.clear();
  for (TChartSeries* d : dependents) d->RemoveSource(this);
  if (ParentChart() != nullptr) SetParentChart(nullptr);
  updateCount_ = 1;  // no notifications while the lists go
  valuesList_.Clear();
  xValues_ = yValues_ = mainList_ = positionList_ = nullptr;
  delete marks_;
  marks_ = nullptr;
}

// Makes X the main value list and Y the position list. Clearing verticalValues_ also changes which
// axis PositionAxisEnds clips against, the drawing direction and how sample values are added.
void TChartSeries::SetHorizontal() {
  mainList_ = xValues_;
  positionList_ = yValues_;
  verticalValues_ = false;
}

// The name match ignores case. An unknown name returns the Y list, never null.
TChartValueList* TChartSeries::GetValueList(const std::string& name) const {
  for (TChartValueList* list : valuesList_) {
    if (SameText(list->Name(), name)) return list;
  }
  return yValues_;
}

// ---------------------------------------------------------------- Settings

void TChartSeries::SetSeriesColor(TColor value) {
  if (seriesColor_ == value) return;
  seriesColor_ = value;
  if (ParentChart() != nullptr) ParentChart()->BroadcastSeriesEvent(sekColorChanged, this);
  Repaint();
}

void TChartSeries::SetColorEachPoint(bool value) {
  if (colorEachPoint_ == value) return;
  colorEachPoint_ = value;
  Repaint();
}

void TChartSeries::SetColorSource(const std::string& value) {
  if (colorSource_ == value) return;
  colorSource_ = value;
  CheckDataSource();
}

void TChartSeries::SetXLabelsSource(const std::string& value) {
  if (xLabelsSource_ == value) return;
  xLabelsSource_ = value;
  CheckDataSource();
}

void TChartSeries::SetDepth(std::int32_t value) {
  if (depth_ == value) return;
  depth_ = value;
  Repaint();
}

void TChartSeries::SetValueFormat(const std::string& value) {
  if (valueFormat_ == value) return;
  valueFormat_ = value;
  Repaint();
}

void TChartSeries::SetPercentFormat(const std::string& value) {
  if (percentFormat_ == value) return;
  percentFormat_ = value;
  Repaint();
}

void TChartSeries::SetClipToAxisRange(bool value) {
  if (clipToAxisRange_ == value) return;
  clipToAxisRange_ = value;
  Repaint();
}

void TChartSeries::SetKeepPointBeyondEnd(bool value) {
  if (keepPointBeyondEnd_ == value) return;
  keepPointBeyondEnd_ = value;
  Repaint();
}

// -1 means automatic and leaves autoZOrder_ for CalcZOrder to assign; a fixed value is copied into
// autoZOrder_ as well.
void TChartSeries::SetZOrder(std::int32_t value) {
  if (zOrder_ == value) return;
  zOrder_ = value;
  if (zOrder_ != -1) autoZOrder_ = zOrder_;
  Repaint();
}

// ---------------------------------------------------------------- Update batching

void TChartSeries::EndUpdate() {
  // An unbalanced call is ignored, and inner calls only decrement. For example, after two
  // BeginUpdate calls the first EndUpdate takes the count from 2 to 1 and returns.
  if (updateCount_ <= 0) return;
  if (--updateCount_ > 0) return;
  NotifyValue(veRefresh, 0);
  if (ParentChart() != nullptr) ParentChart()->BroadcastSeriesEvent(sekDataChanged, this);
  // The adds made while updating asked for no drawing: show them now.
  if (Active()) Repaint();
}

// ---------------------------------------------------------------- Chart membership

void TChartSeries::SetParentChart(TCustomAxisPanel* chart) {
  // Membership changes only through the chart's internal add and remove, so moving to another
  // chart removes the series from the old one first.
  if (chart == ParentChart()) return;
  if (ParentChart() != nullptr) ParentChart()->InternalRemoveSeries(this);
  if (chart != nullptr) chart->InternalAddSeries(this);
}

void TChartSeries::AddedToChart() {
  // clKivColor marks a series that has no colour yet; joining a chart gives it a free one. The
  // axes are resolved before the data source check.
  if (seriesColor_ == clKivColor) seriesColor_ = ParentChart()->GetFreeSeriesColor(true);
  ResolveAxes();
  CheckDataSource();
}

void TChartSeries::RemovedFromChart() {
  TCustomAxisPanel* chart = ParentChart();
  // The chart's cursor is restored only when it is this series' own cursor.
  if (cursor_ != 0 && chart->Cursor() == cursor_) chart->SetCursor(chart->SavedCursor());
  UnlinkFromSources();
  resolvedHorizAxis_ = resolvedVertAxis_ = nullptr;
}

// Only aTopAxis, aRightAxis and a custom choice that has an axis set are taken literally. Every
// other choice, including aBothHorizAxis and aBothVertAxis, resolves to the bottom or left axis.
void TChartSeries::ResolveAxes() {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) {
    resolvedHorizAxis_ = resolvedVertAxis_ = nullptr;
    return;
  }
  if (horizAxis_ == aTopAxis) {
    resolvedHorizAxis_ = chart->TopAxis();
  } else if (horizAxis_ == aCustomHorizAxis && customHorizAxis_ != nullptr) {
    resolvedHorizAxis_ = customHorizAxis_;
  } else {
    resolvedHorizAxis_ = chart->BottomAxis();
  }
  if (vertAxis_ == aRightAxis) {
    resolvedVertAxis_ = chart->RightAxis();
  } else if (vertAxis_ == aCustomVertAxis && customVertAxis_ != nullptr) {
    resolvedVertAxis_ = customVertAxis_;
  } else {
    resolvedVertAxis_ = chart->LeftAxis();
  }
}

void TChartSeries::SetHorizAxis(THorizAxis value) {
  if (horizAxis_ == value) return;
  horizAxis_ = value;
  // During loading the custom axis reference is kept even when another choice is set.
  if (value != aCustomHorizAxis && !IsLoading()) customHorizAxis_ = nullptr;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetVertAxis(TVertAxis value) {
  if (vertAxis_ == value) return;
  vertAxis_ = value;
  if (value != aCustomVertAxis && !IsLoading()) customVertAxis_ = nullptr;
  ResolveAxes();
  Repaint();
}

// Setting a custom axis also selects it as the choice; null goes back to the bottom axis.
void TChartSeries::SetCustomHorizAxis(TChartAxis* axis) {
  customHorizAxis_ = axis;
  horizAxis_ = axis != nullptr ? aCustomHorizAxis : aBottomAxis;
  ResolveAxes();
  Repaint();
}

void TChartSeries::SetCustomVertAxis(TChartAxis* axis) {
  customVertAxis_ = axis;
  vertAxis_ = axis != nullptr ? aCustomVertAxis : aLeftAxis;
  ResolveAxes();
  Repaint();
}

// With a "both" choice, every horizontal (or vertical) axis of the chart counts: aBothHorizAxis
// with the top axis gives true. An axis that is none of the known ones is matched against the
// resolved axes only.
bool TChartSeries::UsesAxis(const TChartAxis* axis) const {
  if (!UseAxis() || axis == nullptr) return false;
  if (ParentChart() != nullptr) {
    const bool horizontal =
        axis == ParentChart()->BottomAxis() || axis == ParentChart()->TopAxis() || axis == customHorizAxis_;
    if (horizontal) return horizAxis_ == aBothHorizAxis ? true : axis == resolvedHorizAxis_;
    const bool vertical =
        axis == ParentChart()->LeftAxis() || axis == ParentChart()->RightAxis() || axis == customVertAxis_;
    if (vertical) return vertAxis_ == aBothVertAxis ? true : axis == resolvedVertAxis_;
  }
  return axis == resolvedHorizAxis_ || axis == resolvedVertAxis_;
}

// ---------------------------------------------------------------- Axis bridge
//
// Pixels and values through the series' axes; a series without axes (no chart yet) maps
// everything to 0 and writes values with its own format.

std::int32_t TChartSeries::CalcXPosValue(double value) const {
  return resolvedHorizAxis_ != nullptr ? resolvedHorizAxis_->CalcXPosValue(value) : 0;
}
std::int32_t TChartSeries::CalcYPosValue(double value) const {
  return resolvedVertAxis_ != nullptr ? resolvedVertAxis_->CalcYPosValue(value) : 0;
}
std::int32_t TChartSeries::CalcXSizeValue(double value) const {
  return resolvedHorizAxis_ != nullptr ? resolvedHorizAxis_->CalcXSizeValue(value) : 0;
}
std::int32_t TChartSeries::CalcYSizeValue(double value) const {
  return resolvedVertAxis_ != nullptr ? resolvedVertAxis_->CalcYSizeValue(value) : 0;
}
double TChartSeries::XScreenToValue(std::int32_t pixel) const {
  return resolvedHorizAxis_ != nullptr ? resolvedHorizAxis_->CalcPosPoint(pixel) : 0;
}
double TChartSeries::YScreenToValue(std::int32_t pixel) const {
  return resolvedVertAxis_ != nullptr ? resolvedVertAxis_->CalcPosPoint(pixel) : 0;
}
std::string TChartSeries::XValueToText(double value) const {
  return resolvedHorizAxis_ != nullptr ? resolvedHorizAxis_->ValueText(value) : FormattedValue(value);
}
std::string TChartSeries::YValueToText(double value) const {
  return resolvedVertAxis_ != nullptr ? resolvedVertAxis_->ValueText(value) : FormattedValue(value);
}

// The clipping axis is the one the points are positioned along, which is the horizontal axis for a
// vertical series. Its ends are the values at the chart rectangle's edges. For a vertical series
// on a non-inverted axis, minEnd is the value at r.left and maxEnd the value at r.right.
bool TChartSeries::PositionAxisEnds(double& minEnd, double& maxEnd) const {
  const TChartAxis* axis = verticalValues_ ? resolvedHorizAxis_ : resolvedVertAxis_;
  if (axis == nullptr) return false;
  const TRect& r = ParentChart()->ChartRect();
  // Not laid out yet: nothing to clip against.
  if (r.Width() <= 0 || r.Height() <= 0) return false;
  // The minimum end is the left (bottom) edge, the opposite one when inverted.
  std::int32_t minPixel = verticalValues_ ? r.left : r.bottom;
  std::int32_t maxPixel = verticalValues_ ? r.right : r.top;
  if (axis->Inverted()) std::swap(minPixel, maxPixel);
  minEnd = axis->CalcPosPoint(minPixel);
  maxEnd = axis->CalcPosPoint(maxPixel);
  return true;
}

bool TChartSeries::AxisInverted(bool horizontal) const {
  const TChartAxis* axis = horizontal ? resolvedHorizAxis_ : resolvedVertAxis_;
  return axis != nullptr && axis->Inverted();
}

// Maps a main-list value to a pixel on the axis it is drawn against: Y for vertical series, X for
// horizontal ones.
std::int32_t TChartSeries::CalcValuePos(double value) const {
  return verticalValues_ ? CalcYPosValue(value) : CalcXPosValue(value);
}

// The base series reports no point under any screen position and no extra margins.
std::int32_t TChartSeries::Clicked(std::int32_t, std::int32_t) const { return -1; }

void TChartSeries::CalcHorizMargins(std::int32_t& left, std::int32_t& right) const { left = right = 0; }
void TChartSeries::CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const { top = bottom = 0; }

// ---------------------------------------------------------------- Visible range and drawing

void TChartSeries::CalcFirstLastVisibleIndex() {
  // -1 in both fields means nothing to draw, which DrawPoints checks.
  firstValueIndex_ = lastValueIndex_ = -1;
  const std::int32_t count = Count();
  if (count < 1) return;
  const std::int32_t last = count - 1;
  double minEnd = 0, maxEnd = 0;
  // The whole range is drawn when clipping is off, when positions have no order, or when there are
  // no usable axis ends.
  if (!clipToAxisRange_ || positionList_->Order() == loNone || !PositionAxisEnds(minEnd, maxEnd)) {
    firstValueIndex_ = 0;
    lastValueIndex_ = last;
    return;
  }
  const TChartValueList& p = *positionList_;
  std::int32_t first = 0;
  while (first <= last && !(p[first] >= minEnd)) ++first;
  if (first > last) return;
  firstValueIndex_ = first;
  if (p[last] <= maxEnd) {
    lastValueIndex_ = last;
    return;
  }
  // Stops at the first position at or past maxEnd, then steps back unless keepPointBeyondEnd_ is
  // set. With positions 0..10, minEnd 2.5 and maxEnd 6.5, first is 3 and i stops at 7. That gives
  // a last index of 6, or 7 when kept.
  std::int32_t i = first;
  while (i < last && p[i] < maxEnd) ++i;
  if (!keepPointBeyondEnd_ && p[i] > maxEnd) --i;
  lastValueIndex_ = i;
}

bool TChartSeries::DrawValuesForward() const {
  // A vertical series follows the horizontal axis inversion, flipped again when the chart reverses
  // series order. An inverted axis with reversed order therefore still draws forward.
  if (verticalValues_) {
    const bool inverted = AxisInverted(true);
    const bool reversed = ParentChart() != nullptr && ParentChart()->SeriesOrderReversed();
    return reversed ? inverted : !inverted;
  }
  return !AxisInverted(false);
}

bool TChartSeries::DrawSeriesForward(std::int32_t) const {
  return ParentChart() == nullptr || !ParentChart()->SeriesOrderReversed();
}

void TChartSeries::DrawPoints() {
  if (firstValueIndex_ < 0) return;
  // Forward walks from the first to the last visible index, otherwise backwards. Each index goes
  // to DrawPoint, which does nothing in the base series.
  if (DrawValuesForward()) {
    for (std::int32_t i = firstValueIndex_; i <= lastValueIndex_; ++i) DrawPoint(i);
  } else {
    for (std::int32_t i = lastValueIndex_; i >= firstValueIndex_; --i) DrawPoint(i);
  }
}

void TChartSeries::DrawPoint(std::int32_t) {}

// ---------------------------------------------------------------- Legend symbol

void TChartSeries::DrawLegend(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect, TColor backColor,
                              const TChartPen* legendPen) {
  // The series-wide symbol (index -1) is skipped when each point has its own colour. clNone draws
  // nothing.
  if (valueIndex == -1 && colorEachPoint_) return;
  TColor color = valueIndex == -1 ? seriesColor_ : PointColor(valueIndex);
  if (color == clNone) return;
  // Not given a colour yet: the one joining the chart would give it.
  if (color == clKivColor)
    color = ParentChart() != nullptr ? ParentChart()->GetFreeSeriesColor(true) : DefaultSeriesColor(0);
  // An unset background takes the chart's colour, or white without a chart.
  if (backColor == clKivColor) backColor = ParentChart() != nullptr ? ParentChart()->Color() : clWhite;
  canvas.AssignVisiblePen(legendPen != nullptr ? *legendPen : *Pen());
  canvas.AssignBrush(*Brush(), color, backColor);
  DrawLegendShape(canvas, valueIndex, rect, TLegendSymbolInfo{color, backColor, legendPen});
}

void TChartSeries::DrawLegendShape(TCanvas3D& canvas, std::int32_t, const TRect& rect,
                                   const TLegendSymbolInfo& info) {
  canvas.Rectangle(rect);
  // When the fill matches the background, a second outline is drawn with a clear brush. A black
  // fill gets a white pen so the frame still shows.
  if (info.Color == info.BackColor) {
    // A fill of the legend's own colour would vanish: outline it once more.
    canvas.SetBrushStyle(bsClear);
    if (info.Color == clBlack) canvas.SetPenColor(clWhite);
    canvas.Rectangle(rect);
  }
}

void TChartSeries::DoBeforeDrawValues() {
  if (BeforeDrawValues) BeforeDrawValues(this);
}

void TChartSeries::DoAfterDrawValues() {
  if (AfterDrawValues) AfterDrawValues(this);
}

// ---------------------------------------------------------------- Z order

void TChartSeries::CalcZOrder() {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return;
  // An automatic series in 3D takes the next number after the chart's maximum and raises that
  // maximum; in 2D it takes 0. With a maximum of 2 it gets 3, and the maximum becomes 3. A fixed
  // order only raises the maximum.
  if (zOrder_ == -1) {
    if (chart->View3D()) {
      autoZOrder_ = chart->MaxZOrder() + 1;
      chart->SetMaxZOrder(autoZOrder_);
    } else {
      autoZOrder_ = 0;
    }
  } else if (chart->MaxZOrder() < zOrder_) {
    chart->SetMaxZOrder(zOrder_);
  }
}

// True only when the chart applies z order and another active series shares this one's ZOrder.
bool TChartSeries::MoreSameZOrder() const {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || !chart->ApplyZOrder()) return false;
  for (const TChartSeries* s : chart->SeriesList()) {
    if (s != this && s->Active() && s->ZOrder() == ZOrder()) return true;
  }
  return false;
}

// True when no active series listed before this one shares its ZOrder. An inactive series is never
// first.
bool TChartSeries::FirstInZOrder() const {
  if (!Active()) return false;
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return true;
  for (const TChartSeries* s : chart->SeriesList()) {
    if (s == this) return true;
    if (s->Active() && s->ZOrder() == ZOrder()) return false;
  }
  return true;
}

void TChartSeries::SetDepthPositions(std::int32_t startZ, std::int32_t middleZ, std::int32_t endZ) {
  startZ_ = startZ;
  middleZ_ = middleZ;
  endZ_ = endZ;
}

// ---------------------------------------------------------------- Texts

namespace {

// The date-time pattern that suits a value: a time alone below one day, a date alone for
// whole days, else both.
std::string DateTimeDefaultFormat(double value) {
  const TFormatSettings& fs = FormatSettings();
  // For example, 0.5 gives a time, 45000 a date, and 45000.25 both.
  if (value < 1) return fs.ShortTimeFormat;
  if (value == std::floor(value)) return fs.ShortDateFormat;
  return fs.ShortDateFormat + " " + fs.ShortTimeFormat;
}

}  // namespace

std::string TChartSeries::FormattedValue(double value) const { return FormatFloat(valueFormat_, value); }

std::string TChartSeries::ValueText(std::int32_t index) const { return FormattedValue(GetMarkValue(index)); }

std::string TChartSeries::XText(std::int32_t index) const {
  const double x = xValues_->Value(index);
  return resolvedHorizAxis_ != nullptr ? XValueToText(x) : FormattedValue(x);
}

std::string TChartSeries::PercentText(std::int32_t index, bool withTotal, bool multiLine) const {
  const double total = PercentTotal();
  // The absolute value is taken as a share of PercentTotal: -25 with a total of 200 gives 12.5
  // before formatting. A zero total gives 100.
  const double p = total == 0 ? 100 : std::fabs(GetMarkValue(index)) * 100 / total;
  std::string text = FormatFloat(percentFormat_, p);
  if (!withTotal) return text;
  return FormatMessage(multiLine ? KivMsg_PercentOfTotalMultiLine : KivMsg_PercentOfTotal,
                       {text, FormattedValue(total)});
}

// OnGetMarkText may rewrite the text the marks computed. The const_cast is needed because the
// handler takes a non-const series.
std::string TChartSeries::ValueMarkText(std::int32_t index) const {
  std::string text = marks_->MarkText(index);
  if (OnGetMarkText) OnGetMarkText(const_cast<TChartSeries*>(this), index, text);
  return text;
}

std::string TChartSeries::LegendString(std::int32_t index, TLegendTextStyle style) const {
  const std::string& label = PointLabel(index);
  // A date-time main list is written with the pattern DateTimeDefaultFormat picks for the value.
  auto value = [&] {
    const double v = GetMarkValue(index);
    return mainList_->DateTime() ? FormatDateTime(DateTimeDefaultFormat(v), v) : FormattedValue(v);
  };
  // The column separator is inserted only when there is a label. With an empty label, ltsLeftValue
  // gives the value alone.
  auto join = [&](const std::string& a, const std::string& b) {
    return label.empty() ? a + b : a + LegendColumnSeparator + b;
  };
  switch (style) {
    case ltsPlain:
      return label;
    case ltsLeftValue:
      return join(value(), label);
    case ltsRightValue:
      return join(label, value());
    case ltsLeftPercent:
      return join(PercentText(index, false), label);
    case ltsRightPercent:
      return join(label, PercentText(index, false));
    case ltsXValue:
      return XText(index);
    case ltsValue:
      return value();
    case ltsPercent:
      return PercentText(index, false);
    case ltsXAndValue:
      return XText(index) + LegendColumnSeparator + value();
    case ltsXAndPercent:
      return XText(index) + LegendColumnSeparator + PercentText(index, false);
  }
  // Reached only for a style outside the enumerators.
  return label;
}

// ---------------------------------------------------------------- Sample values

void TChartSeries::FillSampleValues(std::int32_t numValues) {
  // Zero asks for the series' default count, or NumSampleValues when no default is set. The clear
  // happens before batching.
  if (numValues < 0) throw ChartException(KivMsg_FillSample);
  if (numValues == 0) {
    numValues = defaultSampleCount_;
    if (numValues == 0) numValues = NumSampleValues();
  }
  Clear();
  BeginUpdate();
  try {
    // The generator is reseeded from one of its own draws before the values are generated.
    RandSeed(static_cast<std::uint32_t>(Random(7774444)));
    AddSampleValues(numValues);
    PostSampleValues();
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  // Set only after a successful fill: the points now count as sample data.
  hasOwnData_ = false;
}

void TChartSeries::DataRangeOnAxis(bool horizontal, double& lo, double& hi) const {
  // The range of the data that shares this series' axis on that side, over the chart's series.
  bool any = false;
  lo = hi = 0;
  for (const TChartSeries* s : ParentChart()->SeriesList()) {
    if (s->Count() == 0) continue;
    const bool sameAxis = horizontal ? s->horizAxis_ == horizAxis_ || s->horizAxis_ == aBothHorizAxis
                                     : s->vertAxis_ == vertAxis_ || s->vertAxis_ == aBothVertAxis;
    if (!sameAxis) continue;
    const TChartValueList* list = horizontal ? s->xValues_ : s->yValues_;
    if (!any) {
      lo = list->MinValue();
      hi = list->MaxValue();
      any = true;
    } else {
      lo = std::min(lo, list->MinValue());
      hi = std::max(hi, list->MaxValue());
    }
  }
}

void TChartSeries::AddSampleValues(std::int32_t n) {
  // Default ranges are Y from 0 to 1000 and X from 0 to n - 1.
  double minY = 0, maxY = 1000, minX = 0, maxX = n - 1;
  if (ParentChart() != nullptr && ParentChart()->SeriesCount() > 0) {
    DataRangeOnAxis(false, minY, maxY);
    // Equal ends are widened: a range of 50 to 50 becomes 50 to 100, and 0 to 0 becomes 0 to 1000.
    if (minY == maxY) maxY = minY == 0 ? 1000 : 2 * minY;
    DataRangeOnAxis(true, minX, maxX);
    if (minX == maxX) maxX = minX == 0 ? n - 1 : 2 * minX;
    // The ranges were gathered per screen axis, so a horizontal series swaps them into its value
    // and position roles.
    if (!verticalValues_) {
      std::swap(minX, minY);
      std::swap(maxX, maxY);
    }
  } else if (xValues_->DateTime()) {
    using namespace std::chrono;
    const double days = duration<double, std::ratio<86400>>(system_clock::now().time_since_epoch()).count();
    minX = std::floor(days) + 25569;  // 1 January 1970 in days since 30 December 1899
    maxX = minX + n - 1;
  }
  double stepX = maxX - minX;
  // With X from 0 to 9 and n = 10 the step is 1. For a single point the step is the whole span.
  if (n > 1) stepX /= n - 1;
  // The span is clamped to the 32-bit range before Round.
  const double difY = std::clamp(maxY - minY, -2147483647.0, 2147483647.0);
  const std::int32_t range = Round(difY);
  double y = Random(range) + minY;
  double x = minX;
  // Each step moves y by Random(b) - b/2 and takes the absolute value, so y never goes negative.
  // With a span of 1000, b is 250 and each move lies between -125 and 124.
  const std::int32_t b = range / 4;
  for (std::int32_t i = 0; i < n; ++i) {
    y = std::fabs(Random(b) + y - (b / 2));
    if (verticalValues_) {
      AddXY(x, y);
    } else {
      AddXY(y, x);
    }
    x += stepX;
  }
}

void TChartSeries::PostSampleValues() {
  // Only an ordered main list is sorted. A position list without a value source is then refilled
  // with FillSequence.
  if (mainList_->Order() != loNone) {
    mainList_->Sort();
    if (positionList_->ValueSource().empty()) positionList_->FillSequence();
  }
  Repaint();
}

// ---------------------------------------------------------------- Mouse

bool TChartSeries::CheckMouse(std::int32_t x, std::int32_t y) {
  // Hit testing is skipped entirely when there is no cursor and neither handler is set.
  if (cursor_ == 0 && !OnMouseEnter && !OnMouseLeave) return false;
  const std::int32_t index = Clicked(x, y);
  // mouseInside_ makes OnMouseEnter and OnMouseLeave fire once per crossing, not on every move.
  if (index == -1) {
    if (mouseInside_) {
      mouseInside_ = false;
      if (OnMouseLeave) OnMouseLeave(this);
    }
    return false;
  }
  if (cursor_ != 0 && ParentChart() != nullptr) ParentChart()->SetCursor(cursor_);
  if (!mouseInside_) {
    mouseInside_ = true;
    if (OnMouseEnter) OnMouseEnter(this);
  }
  return true;
}

// ---------------------------------------------------------------- Marks hooks
//
// The marks keep per-point positions and items.

void TChartSeries::DeleteMarkPositions(std::int32_t index, std::int32_t quantity) {
  // Mark positions and items live in the marks, which drop or shift their entries here.
  marks_->Delete(index, quantity);
}
void TChartSeries::ClearMarks() { marks_->Clear(); }

// ---------------------------------------------------------------- Assign

void TChartSeries::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TChartSeries*>(&source);
  if (other == nullptr) {
    TCustomChartSeries::Assign(source);
    return;
  }
  // The published settings, without refreshing from the data sources on the way (a new
  // ColorSource or XLabelsSource asks for that): the points are copied below.
  {
    // Raises updateCount_ during the base copy and lowers it at scope end, even on an exception.
    // It calls no EndUpdate, so no refresh is triggered.
    struct Hold {
      std::int32_t& count;
      ~Hold() { --count; }
    } hold{++updateCount_};
    TCustomChartSeries::Assign(source);
  }
  // Value-list settings follow the roles: swapped when one series is horizontal.
  if (other->verticalValues_ == verticalValues_) {
    xValues_->Assign(*other->xValues_);
    yValues_->Assign(*other->yValues_);
  } else {
    xValues_->Assign(*other->yValues_);
    yValues_->Assign(*other->xValues_);
  }
  // Lists after X and Y are matched by index, up to the shorter list count.
  for (std::int32_t k = 2; k < std::min(valuesList_.Count(), other->valuesList_.Count()); ++k)
    valuesList_[k]->Assign(*other->valuesList_[k]);
  // Not published, or published in a form that does not carry them whole.
  customHorizAxis_ = other->customHorizAxis_;
  customVertAxis_ = other->customVertAxis_;
  ResolveAxes();
  // Goes through SetZOrder so that autoZOrder_ follows a fixed value.
  SetZOrder(other->zOrder_);  // -1: automatic
  refreshOptions_ = other->refreshOptions_;
  // The function object itself moves over when this series has none.
  if (function_ == nullptr && other->function_ != nullptr) {
    // The source loses its function. The back-pointer and the free notification are removed before
    // SetFunction attaches the function here.
    auto* from = const_cast<TChartSeries*>(other);
    TKivFunction* f = from->function_;
    from->function_ = nullptr;
    f->parentSeries_ = nullptr;
    f->RemoveFreeNotification(from);
    SetFunction(f);
  }
  hasOwnData_ = other->hasOwnData_;
  // Sources are re-linked only inside a chart, skipping this series itself. Without sources, the
  // points are copied instead, unless the source series is designing.
  if (!other->dataSources_.empty()) {
    if (ParentChart() != nullptr) {
      for (TComponent* c : other->dataSources_) {
        if (c != this) AddDataSource(c);
      }
    }
  } else if (!other->IsDesigning()) {
    BeginUpdate();
    try {
      Clear();
      for (std::int32_t i = 0; i < other->Count(); ++i) AddValueFromSource(other, i);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
  Repaint();
}

}  // namespace kiv
