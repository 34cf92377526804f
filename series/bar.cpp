// The bar series: settings, the chart-wide layout of the bar series (groups, order, width),
// stacking, the geometry of each bar, value ranges, margins, depth order, hit test and the
// gallery variants. Drawing, marks and the legend symbol are in bar_draw.cpp.
#include "series/bar.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/geometry.h"
#include "canvas/pen.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "series/messages.h"
#include "series/published_assign.h"

namespace kiv {

// ---------------------------------------------------------------- Descriptions

namespace {

using G = TBarSeriesGradient;

// Direction is written out only when IsDirectionStored reports that it differs from the default
// direction. Visible defaults to true, which matches the constructor.
constexpr TPropInfo kBarGradientProps[] = {
    prop::Bool<G, &G::Visible, &G::SetVisible>("Visible", true),
    prop::Enum<G, &G::Direction, &G::SetDirection>("Direction", GradientDirectionNames)
        .WithStored(prop::Stored<G, &G::IsDirectionStored>),
    prop::Bool<G, &G::Relative, &G::SetRelative>("Relative", false),
};

using B = TCustomBarSeries;

// BarBrush and BarPen read and write the series' own Brush and Pen, so they are marked never
// stored. The other defaults here match the field initializers in the header.
constexpr TPropInfo kCustomBarProps[] = {
    prop::Bool<B, &B::AutoBarSize, &B::SetAutoBarSize>("AutoBarSize", false),
    prop::Bool<B, &B::AutoMarkPosition, &B::SetAutoMarkPosition>("AutoMarkPosition", true),
    prop::Object<B, &B::BarBrush, &B::SetBarBrush>("BarBrush", TChartBrush::Info).WithStored(StoredNever),
    prop::Object<B, &B::BarPen, &B::SetBarPen>("BarPen", TChartPen::Info).WithStored(StoredNever),
    prop::Enum<B, &B::BarStyle, &B::SetBarStyle>("BarStyle", BarStyleNames, bsRectangle),
    prop::Int<B, &B::BarWidthPercent, &B::SetBarWidthPercent>("BarWidthPercent", 70),
    prop::Int<B, &B::BevelSize, &B::SetBevelSize>("BevelSize", 1),
    prop::Int<B, &B::ConePercent, &B::SetConePercent>("ConePercent", 0),
    prop::Bool<B, &B::Dark3D, &B::SetDark3D>("Dark3D", true),
    prop::Object<B, &B::Gradient, &B::SetGradient>("Gradient", TBarSeriesGradient::Info),
    prop::Enum<B, &B::MultiBar, &B::SetMultiBar>("MultiBar", MultiBarNames, mbSide),
    prop::Int<B, &B::OffsetPercent, &B::SetOffsetPercent>("OffsetPercent", 0),
    prop::Bool<B, &B::SideMargins, &B::SetSideMargins>("SideMargins", true),
    prop::Int<B, &B::StackGroup, &B::SetStackGroup>("StackGroup", 0),
    prop::Int<B, &B::Transparency, &B::SetTransparency>("Transparency", 0),
    prop::Bool<B, &B::UseYOrigin, &B::SetUseYOrigin>("UseYOrigin", true),
    prop::Float<B, &B::YOrigin, &B::SetYOrigin>("YOrigin"),
};

// Vertical bars publish the fixed width as CustomBarWidth. THorizBarSeries publishes the same
// field as CustomBarHeight.
constexpr TPropInfo kBarProps[] = {
    prop::Int<B, &B::CustomBarWidth, &B::SetCustomBarWidth>("CustomBarWidth", 0),
};

using H = THorizBarSeries;
constexpr TPropInfo kHorizBarProps[] = {
    prop::Int<H, &H::CustomBarHeight, &H::SetCustomBarHeight>("CustomBarHeight", 0),
};

}  // namespace

constinit const TClassInfo TBarSeriesGradient::Info{.Name = "TBarSeriesGradient",
                                                    .Parent = &TKivGradient::Info,
                                                    .Create = prop::New<TBarSeriesGradient>,
                                                    .Props = kBarGradientProps};
// Unlike the two concrete classes below, this entry gives no Create function.
constinit const TClassInfo TCustomBarSeries::Info{
    .Name = "TCustomBarSeries", .Parent = &TChartSeries::Info, .Props = kCustomBarProps};
constinit const TClassInfo TBarSeries::Info{.Name = "TBarSeries",
                                            .Parent = &TCustomBarSeries::Info,
                                            .Create = prop::NewOwned<TBarSeries>,
                                            .Props = kBarProps};
constinit const TClassInfo THorizBarSeries::Info{.Name = "THorizBarSeries",
                                                 .Parent = &TCustomBarSeries::Info,
                                                 .Create = prop::NewOwned<THorizBarSeries>,
                                                 .Props = kHorizBarProps};

// ---------------------------------------------------------------- TBarSeriesGradient

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent onChange, TGradientDirection direction)
    : TKivGradient(std::move(onChange)), defaultDirection_(direction) {
  // defaultDirection_ is already set at this point, so IsDirectionStored is false right after
  // construction.
  SetVisible(true);
  SetDirection(direction);
}

// Direction is reset along with the default, so it stays unstored. THorizBarSeries uses this to
// make left-to-right its unstored direction.
void TBarSeriesGradient::SetDefaultDirection(TGradientDirection v) {
  defaultDirection_ = v;
  SetDirection(v);
}

// ---------------------------------------------------------------- TCustomBarSeries: settings

TCustomBarSeries::TCustomBarSeries(TComponent* owner)
    : TChartSeries(owner),
      gradient_(std::make_unique<TBarSeriesGradient>([this](TPersistent*) { Repaint(); })) {
  // Marks of a bar series start visible, with a callout length of 20 as their default.
  Marks()->SetDefaultVisible(true);
  Marks()->Callout()->SetDefaultLength(20);
}

TCustomBarSeries::~TCustomBarSeries() = default;

namespace {

// Writes the field and repaints only when the value actually changes, so setting the same value
// again costs nothing.
template <class T>
void StoreAndRepaint(TChartSeries& series, T& field, T value) {
  if (field == value) return;
  field = value;
  series.Repaint();
}

}  // namespace

// Each plain setter below goes through StoreAndRepaint, so an unchanged value triggers no repaint.
void TCustomBarSeries::SetBarStyle(TBarStyle value) { StoreAndRepaint(*this, barStyle_, value); }
void TCustomBarSeries::SetBarWidthPercent(std::int32_t value) {
  StoreAndRepaint(*this, barWidthPercent_, value);
}
void TCustomBarSeries::SetCustomBarWidth(std::int32_t value) {
  StoreAndRepaint(*this, customBarWidth_, value);
}
void TCustomBarSeries::SetOffsetPercent(std::int32_t value) { StoreAndRepaint(*this, offsetPercent_, value); }
void TCustomBarSeries::SetAutoBarSize(bool value) { StoreAndRepaint(*this, autoBarSize_, value); }
void TCustomBarSeries::SetAutoMarkPosition(bool value) { StoreAndRepaint(*this, autoMarkPosition_, value); }
void TCustomBarSeries::SetUseYOrigin(bool value) { StoreAndRepaint(*this, useYOrigin_, value); }
void TCustomBarSeries::SetYOrigin(double value) { StoreAndRepaint(*this, yOrigin_, value); }
void TCustomBarSeries::SetStackGroup(std::int32_t value) { StoreAndRepaint(*this, stackGroup_, value); }
void TCustomBarSeries::SetDark3D(bool value) { StoreAndRepaint(*this, dark3D_, value); }
void TCustomBarSeries::SetBevelSize(std::int32_t value) { StoreAndRepaint(*this, bevelSize_, value); }
void TCustomBarSeries::SetConePercent(std::int32_t value) { StoreAndRepaint(*this, conePercent_, value); }

void TCustomBarSeries::SetTransparency(std::int32_t value) {
  // The value is clamped before the comparison. For example, setting 150 stores 100, and setting
  // 150 again when the field is already 100 causes no repaint.
  StoreAndRepaint(*this, transparency_, std::clamp(value, 0, 100));
}

void TCustomBarSeries::SetGradient(TBarSeriesGradient* value) {
  // Copies the settings into the gradient this series owns and keeps its own object. A null value
  // is ignored.
  if (value != nullptr) gradient_->Assign(*value);
}

void TCustomBarSeries::SetMultiBar(TMultiBar value) {
  if (multiBar_ == value) return;
  multiBar_ = value;
  // The new mode must reach every cooperating series, because the layout of each bar depends on
  // all of them sharing one mode.
  SpreadMultiBar();
  Repaint();
}

void TCustomBarSeries::SetSideMargins(bool value) {
  if (sideMargins_ == value) return;
  sideMargins_ = value;
  // The side margins are shared across series in the same way as MultiBar.
  SpreadMultiBar();
  Repaint();
}

// For example, TBarSeries and TCustomBarSeries are of one kind. TBarSeries and THorizBarSeries are
// not, since neither inherits from the other.
bool TCustomBarSeries::SameKind(const TChartSeries& a, const TChartSeries& b) {
  return a.InheritsFrom(b.ClassInfo()) || b.InheritsFrom(a.ClassInfo());
}

// The result includes this series itself and is empty when the series has no chart.
std::vector<TCustomBarSeries*> TCustomBarSeries::BarsOfKind() const {
  std::vector<TCustomBarSeries*> bars;
  const TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return bars;
  for (TChartSeries* s : chart->SeriesList()) {
    auto* bar = dynamic_cast<TCustomBarSeries*>(s);
    if (bar != nullptr && SameKind(*this, *bar)) bars.push_back(bar);
  }
  return bars;
}

void TCustomBarSeries::SpreadMultiBar() {
  // Self-stacked series draw each in a column of their own: every point counts.
  SetClipToAxisRange(multiBar_ != mbSelfStack);
  // The other series' fields are written directly rather than through SetMultiBar. This avoids
  // recursing back into SpreadMultiBar and avoids a repaint for each series.
  for (TCustomBarSeries* other : BarsOfKind()) {
    if (other == this) continue;
    other->multiBar_ = multiBar_;
    other->sideMargins_ = sideMargins_;
    other->SetClipToAxisRange(multiBar_ != mbSelfStack);
  }
}

void TCustomBarSeries::AddedToChart() {
  // A series joining a chart takes the mode of the bar series already there.
  const std::vector<TCustomBarSeries*> bars = BarsOfKind();
  // This series may already be in the chart's list, so the first series of its kind other than
  // itself is the one copied.
  const auto other =
      std::find_if(bars.begin(), bars.end(), [this](const TCustomBarSeries* b) { return b != this; });
  if (other != bars.end()) {
    const TCustomBarSeries* first = *other;
    multiBar_ = first->multiBar_;
    sideMargins_ = first->sideMargins_;
  }
  // Clipping is set even when no other bar series exists, so a lone self-stacked series also draws
  // every point.
  SetClipToAxisRange(multiBar_ != mbSelfStack);
  // The base class runs only after the mode has been adopted.
  TChartSeries::AddedToChart();
}

void TCustomBarSeries::Assign(const TPersistent& source) {
  TChartSeries::Assign(source);
  AssignSeriesKindProperties(*this, source);
  // The fixed width is published as CustomBarWidth or CustomBarHeight: one setting.
  if (const auto* other = dynamic_cast<const TCustomBarSeries*>(&source))
    SetCustomBarWidth(other->customBarWidth_);
  // CustomBarWidth is set separately because the subclasses publish it under different names.
  Repaint();
}

// ---------------------------------------------------------------- Layout

TChartAxis* TCustomBarSeries::PositionAxis() const {
  // Vertical bars stand along the horizontal axis, and horizontal bars along the vertical one.
  return VerticalValues() ? GetHorizAxis() : GetVertAxis();
}
TChartAxis* TCustomBarSeries::ValueAxis() const { return VerticalValues() ? GetVertAxis() : GetHorizAxis(); }

// Maps a position value to a pixel on the position axis: X for vertical bars, Y for horizontal
// ones.
std::int32_t TCustomBarSeries::PositionPixel(double value) const {
  return VerticalValues() ? CalcXPosValue(value) : CalcYPosValue(value);
}

std::int32_t TCustomBarSeries::ValuePixel(double value) const { return CalcValuePos(value); }

std::int32_t TCustomBarSeries::AxisEdgePixel() const {
  const TChartAxis* axis = ValueAxis();
  // Without a value axis there is no edge, and 0 is returned.
  if (axis == nullptr) return 0;
  // The end where the axis' minimum lies: the bottom (left) unless the axis is inverted.
  if (VerticalValues()) return axis->Inverted() ? axis->IStartPos() : axis->IEndPos();
  return axis->Inverted() ? axis->IEndPos() : axis->IStartPos();
}

// Walks the chart's series in list order and counts only the active bar series of the same kind.
// The before flag turns off at this series, so only earlier series raise the order and add to
// pointsBefore. For example, with side-by-side series A, B (this one) and C, the result is numBars
// 3 and order 2.
void TCustomBarSeries::LayoutCounts(std::int32_t& numBars, std::int32_t& order, std::int32_t& maxPoints,
                                    std::int32_t& pointsBefore) const {
  order = 1;
  pointsBefore = 0;
  numBars = 0;
  maxPoints = -1;
  // Side margins reserve one extra slot. For example, 10 points take 11 slots.
  const std::int32_t extra = sideMargins_ ? 1 : 0;
  const TCustomAxisPanel* chart = ParentChart();
  // A series without a chart is laid out alone, as one group.
  if (chart == nullptr) {
    numBars = 1;
    maxPoints = Count() + extra;
    return;
  }
  std::vector<std::int32_t> groups;
  bool before = true;
  for (const TChartSeries* s : chart->SeriesList()) {
    if (s == this) before = false;
    const auto* bar = dynamic_cast<const TCustomBarSeries*>(s);
    if (bar == nullptr || !bar->Active() || !SameKind(*this, *bar)) continue;
    maxPoints = std::max(maxPoints, bar->Count() + extra);
    switch (multiBar_) {
      case mbNone:
      case mbSelfStack:
        // All series share one slot width, as a single bar group.
        numBars = 1;
        break;
      case mbStacked:
      case mbStacked100:
        // Each distinct StackGroup counts once, in the order it is first seen. For example, groups
        // 0, 1, 0 give numBars 2.
        if (std::find(groups.begin(), groups.end(), bar->stackGroup_) == groups.end()) {
          groups.push_back(bar->stackGroup_);
          ++numBars;
        }
        break;
      // In mbSide and mbSideAll each series is a group of its own.
      default:
        ++numBars;
        if (before) ++order;
        break;
    }
    // Points of earlier series are counted in every mode, but only mbSideAll uses them to place
    // its bars.
    if (before) pointsBefore += bar->Count();
  }
  if (multiBar_ == mbStacked || multiBar_ == mbStacked100) {
    const auto it = std::find(groups.begin(), groups.end(), stackGroup_);
    // The order is the 1-based place of this series' group. It falls back to 1 when the group was
    // never seen, for example when this series is inactive.
    order = it == groups.end() ? 1 : static_cast<std::int32_t>(it - groups.begin()) + 1;
  }
  // At least one group is kept, because ComputeBarWidth divides by numBars_.
  numBars = std::max(numBars, 1);
  // A paged chart uses its page size as the number of slots.
  if (chart->MaxPointsPerPage() > 0) maxPoints = chart->MaxPointsPerPage();
}

void TCustomBarSeries::CalcBarLayout() { LayoutCounts(numBars_, barOrder_, maxBarPoints_, pointsBefore_); }

std::int32_t TCustomBarSeries::ComputeBarWidth() const {
  // A fixed width wins and is returned as given, even if odd. A negative fixed width yields 0.
  if (customBarWidth_ != 0) return std::max(customBarWidth_, 0);
  // maxBarPoints_ is 0 until a layout has run, and then the width is 0.
  if (maxBarPoints_ <= 0) return 0;
  const TChartAxis* axis = PositionAxis();
  if (axis == nullptr) return 0;
  const double length = std::abs(axis->IEndPos() - axis->IStartPos());
  double slot;
  if (autoBarSize_) {
    // Slots come from the axis range plus two. For example, a 400-pixel axis spanning 0 to 8 gives
    // a span of 10 and a slot of 40. A span between 0 and 1 caps the slot at the axis length.
    const double span = axis->IMaximum() + 2 - axis->IMinimum();
    slot = span > 0 ? Round(std::min(length / span, length)) : length;
  } else {
    // Integer division is used here. For example, 400 pixels and 11 slots give a slot of 36.
    slot = static_cast<std::int32_t>(length) / maxBarPoints_;
  }
  // With 70 percent, 36 gives 25.2. The result is kept between 0 and the axis length.
  const double wide = std::clamp(barWidthPercent_ * slot / 100, 0.0, length);
  // Rounding 25.2 gives 25, and with two groups the integer division gives 12 per bar.
  std::int32_t width = Round(wide) / numBars_;
  // An odd width such as 13 becomes 14. This keeps the width even, so the w / 2 that centres bars
  // in BarPosition divides exactly.
  if (width % 2 != 0) ++width;
  return width;
}

void TCustomBarSeries::CalcBarWidth() { barWidth_ = ComputeBarWidth(); }

// ---------------------------------------------------------------- Stacking

void TCustomBarSeries::CalcSelfStackSums() {
  // selfSums_[i] holds the sum of the values before point i. For example, values 3, 5, 2 give 0,
  // 3, 8.
  selfSums_.clear();
  // The sums stay empty in other modes, which sends PointOrigin to its direct summation.
  if (multiBar_ != mbSelfStack) return;
  selfSums_.reserve(static_cast<std::size_t>(Count()));
  double sum = 0;
  for (std::int32_t i = 0; i < Count(); ++i) {
    selfSums_.push_back(sum);
    sum += MainValueList()->Value(i);
  }
}

// In the stacked modes, only values at the same index with the same sign as this point's value are
// summed. They come from active same-kind series in this series' stack group that have that index.
// With sumAll, this series and later ones are included too. For example, with A = 4, B = -2 and
// this series = 3, the origin is 4 and the total is 7.
double TCustomBarSeries::PointOrigin(std::int32_t index, bool sumAll) const {
  switch (multiBar_) {
    case mbStacked:
    case mbStacked100: {
      const TCustomAxisPanel* chart = ParentChart();
      const double own = MainValueList()->Value(index);
      // Without a chart there are no other series, so the origin is 0 and the total is the point's
      // own value.
      if (chart == nullptr) return sumAll ? own : 0;
      // Positive and negative bars stack away from the origin separately.
      const bool positive = own >= 0;
      double sum = 0;
      for (const TChartSeries* s : chart->SeriesList()) {
        if (s == this && !sumAll) break;
        const auto* bar = dynamic_cast<const TCustomBarSeries*>(s);
        if (bar == nullptr || !bar->Active() || bar->Count() <= index || bar->stackGroup_ != stackGroup_ ||
            !SameKind(*this, *bar))
          continue;
        const double v = bar->MainValueList()->Value(index);
        if (positive ? v >= 0 : v < 0) sum += v;
      }
      return sum;
    }
    case mbSelfStack: {
      // The cache is used only when it matches the current point count. Otherwise the sum is
      // computed afresh, which costs one pass up to the index.
      if (selfSums_.size() == static_cast<std::size_t>(Count()))
        return selfSums_[static_cast<std::size_t>(index)];
      double sum = 0;
      for (std::int32_t i = 0; i < index; ++i) sum += MainValueList()->Value(i);
      return sum;
    }
    default:
      // Bars that are not stacked start at YOrigin.
      return yOrigin_;
  }
}

bool TCustomBarSeries::StackedEnd(std::int32_t index, double& value) const {
  // In self-stack mode, this is the running sum up to and including the point.
  value = PointOrigin(index, false) + MainValueList()->Value(index);
  if (multiBar_ != mbStacked100) return true;
  const double total = PointOrigin(index, true);
  // A zero total would divide by zero. Callers then fall back to the pixel of value 0.
  if (total == 0) return false;
  // Percent of the total of the bars on the same side of the origin: negative bars run
  // down to -100 %.
  value = value * 100 / std::abs(total);
  return true;
}

bool TCustomBarSeries::StackedOrigin(std::int32_t index, double& value) const {
  value = PointOrigin(index, false);
  if (multiBar_ != mbStacked100) return true;
  const double total = PointOrigin(index, true);
  if (total == 0) return false;
  // Continuing the first example above, the origin 30 becomes 75 %.
  value = value * 100 / std::abs(total);
  return true;
}

// ---------------------------------------------------------------- Geometry

TBarStyle TCustomBarSeries::PointBarStyle(std::int32_t index) const {
  TBarStyle style = barStyle_;
  // The event takes a non-const sender, hence the const_cast. The handler may overwrite style for
  // this index.
  if (OnGetBarStyle) OnGetBarStyle(const_cast<TCustomBarSeries*>(this), index, style);
  return style;
}

std::int32_t TCustomBarSeries::BarPosition(std::int32_t index) const {
  const std::int32_t w = barWidth_;
  std::int32_t pos;
  switch (multiBar_) {
    case mbSideAll:
      // Series are laid out one after another along the axis. For example, if the earlier series
      // have 5 points, this series' point 0 sits at position 5.
      pos = PositionPixel(index + pointsBefore_) - w / 2;
      break;
    case mbSelfStack:
      // Each self-stacked series forms one column, at its index in the chart's series list.
      pos = PositionPixel(ParentChart() != nullptr ? ParentChart()->SeriesIndexOf(this) : 0) - w / 2;
      break;
    case mbNone:
      // A lone bar is centred on its position.
      pos = PositionPixel(PositionValueList()->Value(index)) - w / 2;
      break;
    default:
      // Groups are placed side by side around the position. For example, with N = 2 and w = 12,
      // order 1 starts at x - 12 and order 2 at x, so the pair is centred on x. With N = 1 the
      // offset is -6, which centres the bar.
      pos = PositionPixel(PositionValueList()->Value(index)) + Round((barOrder_ - numBars_ * 0.5 - 1) * w);
      break;
  }
  // For example, 50 percent of a 12-pixel bar shifts it by 6 pixels.
  if (offsetPercent_ != 0) pos += Round(offsetPercent_ * w / 100.0);
  return pos;
}

std::int32_t TCustomBarSeries::ValueEndPixel(std::int32_t index) const {
  switch (multiBar_) {
    case mbStacked:
    case mbStacked100:
    case mbSelfStack: {
      double v;
      // When the total is 0 in the 100 % mode, the bar collapses to the pixel of 0.
      return StackedEnd(index, v) ? ValuePixel(v) : ValuePixel(0);
    }
    default:
      return ValuePixel(MainValueList()->Value(index));
  }
}

std::int32_t TCustomBarSeries::OriginEndPixel(std::int32_t index) const {
  switch (multiBar_) {
    case mbStacked:
    case mbStacked100:
    case mbSelfStack: {
      double v;
      return StackedOrigin(index, v) ? ValuePixel(v) : ValuePixel(0);
    }
    default:
      // Without UseYOrigin, bars start at the axis edge on the side of its minimum.
      return useYOrigin_ ? ValuePixel(yOrigin_) : AxisEdgePixel();
  }
}

bool TCustomBarSeries::GrowsForward(std::int32_t index) const {
  const std::int32_t value = ValueEndPixel(index), origin = OriginEndPixel(index);
  // Towards the top of the screen for vertical bars, towards the right for horizontal ones.
  return VerticalValues() ? value <= origin : value >= origin;
}

TRect TCustomBarSeries::BarBounds(std::int32_t index) const {
  const std::int32_t start = BarPosition(index);
  // The end lies one pixel past start plus width.
  std::int32_t end = start + barWidth_ + 1;
  if (barWidthPercent_ == 100 && customBarWidth_ == 0) {
    // Touching bars: each reaches the next bar along the axis' pixels.
    const TChartAxis* axis = PositionAxis();
    const bool inverted = axis != nullptr && axis->Inverted();
    // This picks which neighbour follows on screen. Horizontal bars sit on the vertical axis,
    // whose pixels grow downwards, so there the previous point is the next one on screen.
    const bool up = VerticalValues() != inverted;
    const std::int32_t next = up ? index + 1 : index - 1;
    if (next >= 0 && next < Count()) {
      const std::int32_t nextStart = BarPosition(next);
      // The bar widens only if the neighbour starts further on. For example, a 24-pixel bar at 100
      // and a neighbour at 130 give an end of 130 instead of 125.
      if (nextStart > start) end = nextStart;
    }
  }
  const std::int32_t value = ValueEndPixel(index), origin = OriginEndPixel(index);
  // Ordering the two ends keeps the rectangle normalized whichever way the bar grows.
  const std::int32_t lo = std::min(value, origin), hi = std::max(value, origin);
  return VerticalValues() ? TRect{start, lo, end, hi} : TRect{lo, start, hi, end};
}

// ---------------------------------------------------------------- Value range

void TCustomBarSeries::ValueRange(double& minimum, double& maximum) const {
  const TChartValueList& values = *MainValueList();
  minimum = values.MinValue();
  maximum = values.MaxValue();
  // An empty series keeps the list's own minimum and maximum.
  if (Count() > 0) {
    switch (multiBar_) {
      case mbStacked100:
        // Negative bars run down to -100 %.
        minimum = values.MinValue() < 0 ? -100 : 0;
        maximum = values.MaxValue() >= 0 ? 100 : 0;
        break;
      case mbSelfStack: {
        // From the lowest to the highest running sum.
        double sum = 0;
        minimum = std::numeric_limits<double>::infinity();
        maximum = -minimum;
        for (std::int32_t i = 0; i < Count(); ++i) {
          sum += values[i];
          minimum = std::min(minimum, sum);
          maximum = std::max(maximum, sum);
        }
        break;
      }
      case mbStacked: {
        minimum = std::numeric_limits<double>::infinity();
        maximum = -minimum;
        for (std::int32_t i = 0; i < Count(); ++i) {
          // The range covers where this series' bars end on top of the earlier series in its
          // stack.
          const double end = PointOrigin(i, false) + values[i];
          minimum = std::min(minimum, end);
          maximum = std::max(maximum, end);
        }
        break;
      }
      default:
        break;
    }
  }
  if (useYOrigin_) {
    // The range is widened to include the origin so the bars' bases stay in view. For example,
    // values 5 to 9 with origin 0 give 0 to 9.
    minimum = std::min(minimum, yOrigin_);
    maximum = std::max(maximum, yOrigin_);
  }
}

void TCustomBarSeries::PositionRange(double& minimum, double& maximum) const {
  const TChartValueList& positions = *PositionValueList();
  minimum = positions.MinValue();
  maximum = positions.MaxValue();
  if (multiBar_ == mbSideAll) {
    std::int32_t n, o, m, p;
    // Counts are taken afresh rather than from the last layout, because this method is const.
    LayoutCounts(n, o, m, p);
    // For example, with 5 points in earlier series and 4 here, the maximum is 8. The minimum stays
    // the list's minimum.
    maximum = static_cast<double>(Count()) + p - 1;
  } else if (multiBar_ == mbSelfStack) {
    // A self-stacked column occupies the single position equal to the series' index in the chart's
    // list.
    minimum = maximum = ParentChart() != nullptr ? ParentChart()->SeriesIndexOf(this) : 0;
  }
}

double TCustomBarSeries::MaxXValue() const {
  double lo, hi;
  // For vertical bars X is the position axis; otherwise it carries the values.
  if (VerticalValues())
    PositionRange(lo, hi);
  else
    ValueRange(lo, hi);
  return hi;
}

double TCustomBarSeries::MinXValue() const {
  double lo, hi;
  if (VerticalValues())
    PositionRange(lo, hi);
  else
    ValueRange(lo, hi);
  return lo;
}

double TCustomBarSeries::MaxYValue() const {
  double lo, hi;
  if (VerticalValues())
    ValueRange(lo, hi);
  else
    PositionRange(lo, hi);
  return hi;
}

double TCustomBarSeries::MinYValue() const {
  double lo, hi;
  if (VerticalValues())
    ValueRange(lo, hi);
  else
    PositionRange(lo, hi);
  return lo;
}

// ---------------------------------------------------------------- Margins

void TCustomBarSeries::MarksMargins(std::int32_t& valueSide, std::int32_t& originSide) const {
  valueSide = originSide = 0;
  TSeriesMarks& marks = *Marks();
  if (!marks.Visible() || Count() == 0 || ParentChart() == nullptr) return;
  TCanvas3D& canvas = ParentChart()->Canvas();
  // Measuring the font sets the chart canvas's font to the marks' font as a side effect.
  canvas.AssignFont(*marks.Font());
  // Room is the text height plus the callout length plus one pixel, plus the pen width on both
  // sides. For example, 13 + 20 + 1 + 2 × 1 gives 36.
  std::int32_t room = canvas.FontHeight() + marks.Callout()->Length() + 1;
  if (marks.Pen()->Visible()) room += 2 * marks.Pen()->Width();
  const TChartValueList& values = *MainValueList();
  const bool anyAbove = values.MaxValue() > yOrigin_;
  const bool anyBelow = values.MinValue() < yOrigin_;
  // The value side needs room unless the origin is in use and no value rises above it.
  if (!(useYOrigin_ && !anyAbove)) valueSide = room;
  // The origin side needs room only when the origin is in use and some value lies below it.
  if (useYOrigin_ && anyBelow) originSide = room;
}

void TCustomBarSeries::CalcHorizMargins(std::int32_t& left, std::int32_t& right) const {
  left = right = 0;
  if (VerticalValues()) {
    // The width is recomputed from the current axis, but with the counts from the last
    // CalcBarLayout.
    const std::int32_t w = ComputeBarWidth();
    // For example, w = 12 and N = 2 give 24 on each side, or 12 without side margins. mbSideAll
    // reserves a single bar.
    std::int32_t m = multiBar_ == mbSideAll ? w : w * numBars_;
    if (!sideMargins_) m /= 2;
    left = right = m;
    return;
  }
  std::int32_t valueSide, originSide;
  MarksMargins(valueSide, originSide);
  const bool inverted = AxisInverted(true);
  // Horizontal bars put the value side's marks on the right unless the axis is inverted.
  right = inverted ? originSide : valueSide;
  left = inverted ? valueSide : originSide;
}

void TCustomBarSeries::CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const {
  top = bottom = 0;
  if (!VerticalValues()) {
    const std::int32_t w = ComputeBarWidth();
    std::int32_t m = multiBar_ == mbSideAll ? w : w * numBars_;
    if (!sideMargins_) m /= 2;
    top = bottom = m;
    return;
  }
  std::int32_t valueSide, originSide;
  MarksMargins(valueSide, originSide);
  const bool inverted = AxisInverted(false);
  top = inverted ? originSide : valueSide;
  bottom = inverted ? valueSide : originSide;
}

// ---------------------------------------------------------------- Depth and drawing order

void TCustomBarSeries::CalcZOrder() {
  TCustomAxisPanel* chart = ParentChart();
  // This applies only in 3D with automatic depth. mbSide and the stacked modes share one depth
  // row, while mbNone and mbSideAll fall through to the base.
  if (chart != nullptr && chart->View3D() && IsAutoZOrder() && multiBar_ != mbNone &&
      multiBar_ != mbSideAll) {
    // The bars of a place share the depth slot of the first bar series of their kind.
    for (const TChartSeries* s : chart->SeriesList()) {
      if (s == this) break;
      const auto* bar = dynamic_cast<const TCustomBarSeries*>(s);
      if (bar != nullptr && bar->Active() && SameKind(*this, *bar)) {
        // Only an active series earlier in the list is copied. The first such series reaches the
        // base call and gets its own slot.
        SetAutoZOrder(bar->ZOrder());
        return;
      }
    }
  }
  TChartSeries::CalcZOrder();
}

bool TCustomBarSeries::ValueAxisInverted() const {
  const TChartAxis* axis = ValueAxis();
  return axis != nullptr && axis->Inverted();
}

bool TCustomBarSeries::DrawValuesForward() const {
  // A self-stacked column is built from its base up.
  if (multiBar_ == mbSelfStack && Count() > 0)
    return (MainValueList()->Value(0) >= yOrigin_) != ValueAxisInverted();
  return TChartSeries::DrawValuesForward();
}

bool TCustomBarSeries::DrawSeriesForward(std::int32_t valueIndex) const {
  switch (multiBar_) {
    case mbStacked:
    case mbSelfStack:
      // The stack is built from the origin outwards.
      if (valueIndex < 0 || valueIndex >= Count()) break;
      // Each point's sign relative to the origin decides the drawing direction, and an inverted
      // axis reverses it. Indexes out of range use the base rule.
      return (MainValueList()->Value(valueIndex) >= yOrigin_) != ValueAxisInverted();
    case mbStacked100:
      // 100 % stacks draw forward regardless of sign unless the value axis is inverted.
      return !ValueAxisInverted();
    default:
      break;
  }
  return TChartSeries::DrawSeriesForward(valueIndex);
}

void TCustomBarSeries::DoBeforeDrawChart() {
  TChartSeries::DoBeforeDrawChart();
  // The counts are refreshed at the start of each drawing. Both CalcBarWidth and CalcHorizMargins
  // read them.
  CalcBarLayout();
}

void TCustomBarSeries::DoBeforeDrawValues() {
  // The width and the self-stack sums must be ready before the base draws the values, because
  // BarPosition, BarBounds and PointOrigin read them. CalcBarWidth depends on the counts from
  // CalcBarLayout.
  CalcBarWidth();
  CalcSelfStackSums();
  TChartSeries::DoBeforeDrawValues();
}

// ---------------------------------------------------------------- TBarSeries, THorizBarSeries

TBarSeries::TBarSeries(TComponent* owner) : TCustomBarSeries(owner) { YValues()->SetName("Bar"); }

THorizBarSeries::THorizBarSeries(TComponent* owner) : TCustomBarSeries(owner) {
  // Positions move to Y, which is ordered ascending by default, while the bar values on X keep
  // their insertion order. The gradient runs left to right by default, so that direction is not
  // stored.
  SetHorizontal();
  XValues()->SetDefaultOrder(loNone);
  YValues()->SetDefaultOrder(loAscending);
  XValues()->SetName("Bar");
  Gradient()->SetDefaultDirection(gdLeftRight);
}

}  // namespace kiv
