/*
 * Keeps a chart axis's settings and turns them into the pixel mapping held in scale_. Each axis
 * registers itself in the chart's axis lists on construction and unhooks itself from lists,
 * series, tools and standard slots on destruction. Setters store a value and repaint only when it
 * changes; the range checks are skipped while the chart loads or Assign runs. AdjustMaxMin takes
 * the value range from the associated series when an end is automatic. InternalCalcPositions and
 * ApplyMargins set the pixel span from percentage positions, series margins and offsets. A
 * property table describes the settings for generic access and storage.
 */
#include "engine/axis.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "canvas/font.h"
#include "canvas/pen.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

namespace {

// Rounds a pixel computed from settings (positions, depths), bounded so that any setting
// gives a valid coordinate.
std::int32_t PixelRound(double v) {
  // A NaN fails the first comparison and becomes the negative limit, so no setting yields an
  // undefined cast.
  constexpr double limit = MaxPixelCoordinate;
  if (!(v > -limit)) return -MaxPixelCoordinate;
  if (v > limit) return MaxPixelCoordinate;
  return Round(v);
}

// Sums of margins stay within the coordinate limit.
std::int32_t BoundedSum(std::int64_t a, std::int64_t b) {
  // Adds in 64 bits before clamping, so large offsets cannot overflow the 32-bit result.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, -MaxPixelCoordinate, MaxPixelCoordinate));
}

}  // namespace

// ---------------------------------------------------------------- Life

TChartAxis::TChartAxis(TCustomAxisPanel* chart, bool horizontal)
    : chart_(chart),
      horizontal_(horizontal),
      labelsFont_(std::make_unique<TKivFont>([this](TPersistent*) { OwnedChanged(); })),
      minorGrid_(std::make_unique<TChartHiddenPen>([this](TPersistent*) { OwnedChanged(); })) {
  // The mapping and drawing state are set before the axis is registered with the chart.
  UpdateValueToPixel();
  InitDrawing();
  if (chart_ != nullptr) {
    TChartAxes& axes = chart_->Axes();
    // The first five axes in the list are the standard ones (see IsStandardAxis); any later axis
    // also goes into the custom-axes list.
    axes.items_.push_back(this);
    if (axes.Count() > 5) chart_->CustomAxes()->items_.push_back(this);
  }
}

TChartAxis::~TChartAxis() {
  // Expires every weak token from LivenessToken first, so holders see the axis as gone during the
  // cleanup below.
  alive_.reset();
  if (chart_ == nullptr) return;
  auto erase = [this](std::vector<TChartAxis*>& list) {
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
  };
  erase(chart_->Axes().items_);
  erase(chart_->CustomAxes()->items_);
  // Series and axis tools that point at this axis are cleared so they never keep a dangling
  // pointer.
  for (TChartSeries* s : chart_->SeriesList()) {
    if (s->CustomHorizAxis() == this) s->SetCustomHorizAxis(nullptr);
    if (s->CustomVertAxis() == this) s->SetCustomVertAxis(nullptr);
  }
  for (TKivCustomTool* tool : chart_->Tools())
    if (auto* axisTool = dynamic_cast<TKivCustomToolAxis*>(tool)) axisTool->AxisDestroyed(this);
  TChartAxis** standard[] = {&chart_->bottomAxis_, &chart_->topAxis_, &chart_->leftAxis_,
                             &chart_->rightAxis_};
  for (TChartAxis** a : standard)
    if (*a == this) *a = nullptr;
  if (chart_->depthAxis_ == this) chart_->depthAxis_ = nullptr;
}

std::weak_ptr<const void> TChartAxis::LivenessToken() const {
  // Created lazily. The weak pointer handed out stays valid until the destructor resets alive_.
  if (!alive_) alive_ = std::make_shared<const char>(0);
  return alive_;
}

bool TChartAxis::IsStandardAxis() const {
  if (chart_ == nullptr) return false;
  const std::int32_t index = chart_->Axes().IndexOf(this);
  return index >= 0 && index < 5;
}

// True during Assign or chart loading; setters then skip the cross-checks between minimum, maximum
// and the logarithmic scale.
bool TChartAxis::ChartLoading() const { return assigning_ || (chart_ != nullptr && chart_->IsLoading()); }

void TChartAxis::Repaint() const {
  if (chart_ != nullptr) chart_->Invalidate();
}

void TChartAxis::OwnedChanged() { Repaint(); }

void TChartAxis::UpdateValueToPixel() {
  const bool depth = IsDepthAxis();
  const bool unclamped = chart_ != nullptr && chart_->Axes().UnclampedPositions();
  scale_.Horizontal = horizontal_;
  scale_.Inverted = inverted_;
  // A depth axis is never logarithmic in scale_, whatever logarithmic_ holds.
  scale_.Logarithmic = logarithmic_ && !depth;
  scale_.Depth = depth;
  scale_.Unclamped = unclamped;
  valueToPixel_ = SelectValueToPixel(horizontal_, logarithmic_, depth, unclamped);
  // The position mappings are always the non-depth ones for each direction.
  xPosValue_ = SelectValueToPixel(true, logarithmic_, false, unclamped);
  yPosValue_ = SelectValueToPixel(false, logarithmic_, false, unclamped);
}

// ---------------------------------------------------------------- Setters

namespace {

template <class T>
bool Store(const TChartAxis& axis, T& field, const T& value) {
  // Equal values cause no repaint; the return value lets callers run follow-up work only on a real
  // change.
  if (field == value) return false;
  field = value;
  axis.Repaint();
  return true;
}

}  // namespace

void TChartAxis::SetAutomatic(bool value) {
  bool changed = automatic_ != value;
  automatic_ = value;
  if (!ChartLoading()) {
    // Outside loading, both ends follow the flag. While loading, the separately stored
    // AutomaticMinimum and AutomaticMaximum values stand.
    changed = changed || automaticMinimum_ != value || automaticMaximum_ != value;
    automaticMinimum_ = automaticMaximum_ = value;
  }
  if (changed) Repaint();
}

void TChartAxis::SetAutomaticMaximum(bool value) {
  Store(*this, automaticMaximum_, value);
  // Keeps automatic_ true only when both ends are automatic: clearing either end clears it.
  if (!value)
    automatic_ = false;
  else if (automaticMinimum_)
    automatic_ = true;
}

void TChartAxis::SetAutomaticMinimum(bool value) {
  Store(*this, automaticMinimum_, value);
  if (!value)
    automatic_ = false;
  else if (automaticMaximum_)
    automatic_ = true;
}

void TChartAxis::SetMaximum(double value) {
  // The negated comparison also rejects NaN. While loading, any order is accepted because the
  // other end may not be set yet.
  if (!ChartLoading() && !(value >= minimum_)) throw AxisException(KivMsg_AxisMaxMin);
  Store(*this, maximum_, value);
}

void TChartAxis::SetMinimum(double value) {
  if (!ChartLoading() && !(value <= maximum_)) throw AxisException(KivMsg_AxisMinMax);
  Store(*this, minimum_, value);
}

void TChartAxis::SetIncrement(double value) {
  // Rejects negatives and NaN; zero is accepted.
  if (!(value >= 0)) throw AxisException(KivMsg_AxisIncrementNeg);
  Store(*this, increment_, value);
}

void TChartAxis::SetLogarithmic(bool value) {
  if (logarithmic_ == value) return;
  if (value && !assigning_) {
    if (IsDateTime()) throw AxisException(KivMsg_AxisLogDateTime);
    // The ends the next scaling pass would use, without storing them.
    double minimum = minimum_;
    double maximum = maximum_;
    // Uses the series range for each automatic end, so the check sees the scale the next
    // AdjustMaxMin would produce.
    if (automatic_ || automaticMinimum_ || automaticMaximum_) {
      double seriesMin = 0, seriesMax = 0;
      CalcMinMax(seriesMin, seriesMax);
      if (automatic_ || automaticMinimum_) minimum = seriesMin;
      if (automatic_ || automaticMaximum_) maximum = seriesMax;
    }
    // Only a negative end raises; zero passes this check.
    if (minimum < 0 || maximum < 0) throw AxisException(KivMsg_AxisLogNotPositive);
  }
  logarithmic_ = value;
  UpdateValueToPixel();
  Repaint();
}

void TChartAxis::SetLogarithmicBase(double value) { Store(*this, logarithmicBase_, value); }

void TChartAxis::SetInverted(bool value) {
  // scale_ is updated directly, so no remapping is needed for inversion alone.
  if (Store(*this, inverted_, value)) scale_.Inverted = value;
}

void TChartAxis::SetMaximumOffset(std::int32_t value) { Store(*this, maximumOffset_, value); }
void TChartAxis::SetMinimumOffset(std::int32_t value) { Store(*this, minimumOffset_, value); }
void TChartAxis::SetLabelStyle(TAxisLabelStyle value) { Store(*this, labelStyle_, value); }
void TChartAxis::SetAxisValuesFormat(const std::string& value) { Store(*this, axisValuesFormat_, value); }
void TChartAxis::SetDateTimeFormat(const std::string& value) { Store(*this, dateTimeFormat_, value); }
void TChartAxis::SetExactDateTime(bool value) { Store(*this, exactDateTime_, value); }
void TChartAxis::SetRoundFirstLabel(bool value) { Store(*this, roundFirstLabel_, value); }

void TChartAxis::SetLabelsSeparation(std::int32_t value) {
  if (value < 0) throw AxisException(KivMsg_AxisLabelSep);
  Store(*this, labelsSeparation_, value);
}

void TChartAxis::SetLabelsMultiLine(bool value) { Store(*this, labelsMultiLine_, value); }
void TChartAxis::SetLabelsExponent(bool value) { Store(*this, labelsExponent_, value); }
void TChartAxis::SetLabelsOnAxis(bool value) { Store(*this, labelsOnAxis_, value); }
void TChartAxis::SetTickOnLabelsOnly(bool value) { Store(*this, tickOnLabelsOnly_, value); }
void TChartAxis::SetVisible(bool value) { Store(*this, visible_, value); }

void TChartAxis::SetHorizontal(bool value) {
  if (Store(*this, horizontal_, value)) UpdateValueToPixel();
}

void TChartAxis::SetOtherSide(bool value) { Store(*this, otherSide_, value); }
void TChartAxis::SetStartPosition(double value) { Store(*this, startPosition_, value); }
void TChartAxis::SetEndPosition(double value) { Store(*this, endPosition_, value); }
void TChartAxis::SetZPosition(double value) { Store(*this, zPosition_, value); }

void TChartAxis::SetDefaultZPosition(double value) {
  // The default is kept before the value is set, so the ZPosition property can compare against it
  // when storing.
  defaultZPosition_ = value;
  SetZPosition(value);
}

void TChartAxis::SetLabels(bool value) { Store(*this, labels_, value); }

void TChartAxis::SetLabelsFont(TKivFont* value) {
  // Copies the settings into the owned font; the caller keeps ownership, and null is ignored.
  if (value != nullptr) labelsFont_->Assign(*value);
}

void TChartAxis::SetLabelsAngle(std::int32_t value) {
  // Normalises to 0..359: -90 gives 270 and 725 gives 5.
  std::int32_t angle = value % 360;
  if (angle < 0) angle += 360;
  Store(*this, labelsAngle_, angle);
}

void TChartAxis::SetMinorGrid(TChartHiddenPen* value) {
  // Copies into the owned pen, like SetLabelsFont.
  if (value != nullptr) minorGrid_->Assign(*value);
}

void TChartAxis::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TChartAxis*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  // The settings come as a whole: the checks between them (the minimum below the maximum, a
  // logarithmic scale of positive values) held in the source and are not made one by one.
  assigning_ = true;
  try {
    AssignProperties(*this, source);
    // Horizontal and OtherSide are marked WithoutAssign, so they are copied here for custom axes
    // only.
    if (!IsStandardAxis()) {
      SetHorizontal(other->horizontal_);
      SetOtherSide(other->otherSide_);
    }
  } catch (...) {
    // The flag must be cleared on failure too, or later setters would keep skipping their checks.
    assigning_ = false;
    throw;
  }
  assigning_ = false;
  // Items and the value mapping are refreshed only after all properties are in place.
  items_->CopyFrom(*other->items_);
  UpdateValueToPixel();
  Repaint();
}

// ---------------------------------------------------------------- Series of the axis

bool TChartAxis::AssociatedToSeries(const TChartSeries* series) const {
  // A series with UseAxis false never counts for any axis.
  if (!series->UseAxis()) return false;
  // A series set to use both horizontal (or both vertical) axes matches every axis of that
  // direction.
  if (horizontal_) return series->HorizAxis() == aBothHorizAxis || series->GetHorizAxis() == this;
  return series->VertAxis() == aBothVertAxis || series->GetVertAxis() == this;
}

bool TChartAxis::AnyActiveSeriesUses() const {
  if (chart_ == nullptr) return false;
  for (const TChartSeries* s : chart_->SeriesList())
    if (s->Active() && AssociatedToSeries(s)) return true;
  return false;
}

// Hidden series count only while no active series uses the axis, so that an axis whose
// series are all hidden keeps its scale.
bool TChartAxis::SeriesCounts(const TChartSeries* series, bool anyActiveUses) const {
  return (series->Active() || !anyActiveUses) && AssociatedToSeries(series);
}

bool TChartAxis::IsDateTime() const {
  if (chart_ == nullptr || IsDepthAxis()) return false;
  for (const TChartSeries* s : chart_->SeriesList()) {
    // The first active associated series decides, so mixing date-time and plain series depends on
    // list order.
    if (s->Active() && AssociatedToSeries(s))
      return horizontal_ ? s->XValues()->DateTime() : s->YValues()->DateTime();
  }
  return false;
}

void TChartAxis::InternalMinMax(bool xValues, double& minimum, double& maximum) const {
  minimum = maximum = 0;
  if (chart_ == nullptr) return;
  const bool anyActiveUses = AnyActiveSeriesUses();
  std::vector<const TChartSeries*> counting;
  for (const TChartSeries* s : chart_->SeriesList())
    if (SeriesCounts(s, anyActiveUses)) counting.push_back(s);

  // A position axis shows the series' positions: paging applies to it.
  const bool positionAxis =
      counting.empty() ? horizontal_ : horizontal_ == counting.front()->VerticalValues();
  const std::int64_t perPage = chart_->MaxPointsPerPage();
  if (perPage > 0 && positionAxis) {
    const TChartSeries* most = nullptr;
    for (const TChartSeries* s : counting)
      if (most == nullptr || s->Count() > most->Count()) most = s;
    const std::int64_t count = most == nullptr ? 0 : most->Count();
    if (count == 0) return;
    std::int64_t first = std::max<std::int64_t>(0, (std::int64_t{chart_->Page()} - 1) * perPage);
    // Worked example: 25 points, 10 per page. Page 3 gives first 20 and last 29, trimmed to 20+5-1
    // = 24. Page 5 gives first 40, which is past the end and falls back to 24/10*10 = 20, the last
    // page. Page 0 gives first 0.
    if (first >= count) first = (count - 1) / perPage * perPage;  // the last page
    std::int64_t last = first + perPage - 1;
    if (last >= count) last = first + count % perPage - 1;
    last = std::clamp<std::int64_t>(last, first, count - 1);
    const TChartValueList& list = xValues ? *most->XValues() : *most->YValues();
    minimum = list[static_cast<std::int32_t>(first)];
    maximum = list[static_cast<std::int32_t>(last)];
    const std::int64_t onPage = last - first + 1;
    if (!chart_->ScaleLastPage() && onPage < perPage)
      maximum = minimum + (maximum - minimum) * static_cast<double>(perPage) / static_cast<double>(onPage);
    return;
  }

  bool any = false;
  for (const TChartSeries* s : counting) {
    // Empty series are skipped; if none has points, both ends stay 0.
    if (s->Count() == 0) continue;
    const double lo = xValues ? s->MinXValue() : s->MinYValue();
    const double hi = xValues ? s->MaxXValue() : s->MaxYValue();
    minimum = any ? std::min(minimum, lo) : lo;
    maximum = any ? std::max(maximum, hi) : hi;
    any = true;
  }
}

double TChartAxis::MinXValue() const {
  double lo = 0, hi = 0;
  InternalMinMax(true, lo, hi);
  return lo;
}

double TChartAxis::MaxXValue() const {
  double lo = 0, hi = 0;
  InternalMinMax(true, lo, hi);
  return hi;
}

double TChartAxis::MinYValue() const {
  double lo = 0, hi = 0;
  InternalMinMax(false, lo, hi);
  return lo;
}

double TChartAxis::MaxYValue() const {
  double lo = 0, hi = 0;
  InternalMinMax(false, lo, hi);
  return hi;
}

// Uses the X values for horizontal axes and the Y values for vertical ones.
void TChartAxis::CalcMinMax(double& minimum, double& maximum) const {
  InternalMinMax(horizontal_, minimum, maximum);
}

// ---------------------------------------------------------------- Scale

void TChartAxis::SetMinMax(double a, double b) {
  // A NaN end means no range, and the current one is kept. Otherwise automatic scaling is switched
  // off.
  if (std::isnan(a) || std::isnan(b)) return;  // no range: the axis keeps its own
  automatic_ = automaticMinimum_ = automaticMaximum_ = false;
  if (a > b) std::swap(a, b);
  minimum_ = a;
  maximum_ = b;
  // A zero-width range is widened: SetMinMax(5, 5) gives 5 to 5+1e-10, keeping the span nonzero.
  if (maximum_ - minimum_ < 1e-10) maximum_ = minimum_ + 1e-10;
  Repaint();
}

void TChartAxis::Scroll(double offset, bool checkLimits) {
  // An infinite or NaN offset would make both ends non-finite, so it is ignored.
  if (!std::isfinite(offset)) return;  // would lose both ends
  if (checkLimits) {
    if (offset == 0) return;
    double lo = 0, hi = 0;
    CalcMinMax(lo, hi);
    // With checkLimits, scrolling happens only if the series data extends beyond the current end
    // in that direction: for a positive offset the series maximum must exceed maximum_.
    if (offset > 0 ? !(hi > maximum_) : !(lo < minimum_)) return;
  }
  automatic_ = automaticMinimum_ = automaticMaximum_ = false;
  minimum_ += offset;
  maximum_ += offset;
  Repaint();
}

void TChartAxis::AdjustMaxMin() {
  iAxisDateTime_ = IsDateTime();
  const bool autoMaximum = automatic_ || automaticMaximum_;
  const bool autoMinimum = automatic_ || automaticMinimum_;
  if (autoMaximum || autoMinimum) {
    double lo = 0, hi = 0;
    CalcMinMax(lo, hi);
    // Only automatic ends follow the series; a manual end keeps its stored value.
    if (autoMaximum) maximum_ = hi;
    if (autoMinimum) minimum_ = lo;
  }
  scale_.SetMinMax(minimum_, maximum_);
  double depth = 0;
  if (chart_ != nullptr) depth = IsDepthAxis() ? chart_->ChartRect().Height() : chart_->Width3D();
  // zPosition_ is a percentage of the depth. Depth axes use the chart rect height, others Width3D:
  // 50 with Width3D 30 gives 15.
  iZPos_ = PixelRound(zPosition_ * depth / 100);
}

void TChartAxis::SetPositions(std::int32_t startPos, std::int32_t endPos) {
  scale_.SetPixels(startPos, endPos);
}

void TChartAxis::InternalCalcPositions() {
  if (chart_ == nullptr) return;
  const TRect& r = chart_->ChartRect();
  const std::int32_t origin = horizontal_ ? r.left : r.top;
  const double extent = horizontal_ ? r.Width() : r.Height();
  // Positions are percentages of the chart rect from its left or top: left 40, width 400, start 25
  // and end 100 give pixels 140 and 440.
  SetPositions(BoundedSum(origin, PixelRound(startPosition_ / 100 * extent)),
               BoundedSum(origin, PixelRound(endPosition_ / 100 * extent)));
}

void TChartAxis::ApplyMargins() {
  // Pixels to keep free at the start pixel (left or top) and at the end pixel.
  std::int32_t startMargin = 0;
  std::int32_t endMargin = 0;
  const bool autoMaximum = automatic_ || automaticMaximum_;
  const bool autoMinimum = automatic_ || automaticMinimum_;
  const bool alongX = horizontal_ || IsDepthAxis();
  // Series margins apply only to ends that are automatic, and never to the depth axis.
  if (chart_ != nullptr && !IsDepthAxis() && (autoMaximum || autoMinimum)) {
    const bool anyActiveUses = AnyActiveSeriesUses();
    for (const TChartSeries* s : chart_->SeriesList()) {
      if (!SeriesCounts(s, anyActiveUses)) continue;
      std::int32_t a = 0, b = 0;  // left and right, or top and bottom
      if (horizontal_) {
        s->CalcHorizMargins(a, b);
        if (autoMinimum) startMargin = std::max(startMargin, a);
        if (autoMaximum) endMargin = std::max(endMargin, b);
      } else {
        s->CalcVerticalMargins(a, b);
        // On a vertical axis the top pixel belongs to the maximum, so its series margin counts
        // only when the maximum is automatic.
        if (autoMaximum) startMargin = std::max(startMargin, a);
        if (autoMinimum) endMargin = std::max(endMargin, b);
      }
    }
  }
  // Offsets follow the same pairing: along X the minimum offset is at the start pixel, vertically
  // the maximum offset is at the top.
  startMargin = BoundedSum(startMargin, alongX ? minimumOffset_ : maximumOffset_);
  endMargin = BoundedSum(endMargin, alongX ? maximumOffset_ : minimumOffset_);
  scale_.ApplyMargins(startMargin, endMargin);
}

// ---------------------------------------------------------------- Depth axis

TChartDepthAxis::TChartDepthAxis(TCustomAxisPanel* chart) : TChartAxis(chart, false) {
  // A depth axis starts hidden and on the other side; kDepthAxisProps gives Visible the matching
  // default.
  SetVisible(false);
  SetOtherSide(true);
  UpdateValueToPixel();
}

namespace {

// A series with a value list of its own for the depth ("Z").
bool HasOwnZValues(const TChartSeries* series) {
  // Matches a value list named "Z" regardless of case.
  for (const TChartValueList* list : series->ValuesList())
    if (SameText(list->Name(), "Z")) return true;
  return false;
}

}  // namespace

void TChartDepthAxis::CalcMinMax(double& minimum, double& maximum) const {
  minimum = maximum = 0;
  if (ParentChart() == nullptr) return;
  if (CalcLabelStyle() == talValue) {
    bool any = false;
    for (const TChartSeries* s : ParentChart()->SeriesList()) {
      if (!s->Active()) continue;
      // In value style the range is the union of the active series' Z values; with none active it
      // stays 0 to 0.
      minimum = any ? std::min(minimum, s->MinZValue()) : s->MinZValue();
      maximum = any ? std::max(maximum, s->MaxZValue()) : s->MaxZValue();
      any = true;
    }
    return;
  }
  // Otherwise each series sits on its whole z order: MaxZOrder 2 gives -0.5 to 2.5, centring
  // orders 0, 1 and 2.
  minimum = -0.5;
  maximum = ParentChart()->MaxZOrder() + 0.5;
}

void TChartDepthAxis::InternalCalcPositions() {
  if (ParentChart() == nullptr) return;
  const double extent = ParentChart()->Width3D();
  // Unlike the base version, positions are measured from 0 across Width3D, with no chart-rect
  // origin.
  SetPositions(PixelRound(StartPosition() / 100 * extent), PixelRound(EndPosition() / 100 * extent));
}

TAxisLabelStyle TChartAxis::CalcLabelStyle() const {
  // An explicit style wins; talAuto is resolved from the series each time.
  if (labelStyle_ != talAuto) return labelStyle_;
  if (chart_ == nullptr) return talNone;
  if (IsDepthAxis()) {
    for (const TChartSeries* s : chart_->SeriesList())
      if (s->Active() && (HasOwnZValues(s) || s->MaxZValue() != s->MinZValue())) return talValue;
    return talText;
  }
  bool used = false;
  for (const TChartSeries* s : chart_->SeriesList()) {
    if (!s->Active() || !AssociatedToSeries(s)) continue;
    used = true;
    // Positions on this axis, labelled by the first point's text.
    if (horizontal_ == s->VerticalValues() && s->Count() > 0 && !s->PointLabel(0).empty()) return talText;
  }
  return used ? talValue : talNone;
}

// ---------------------------------------------------------------- Collections

std::int32_t TChartCustomAxes::IndexOf(const TChartAxis* axis) const {
  auto it = std::find(items_.begin(), items_.end(), axis);
  return it == items_.end() ? -1 : static_cast<std::int32_t>(it - items_.begin());
}

// The new axis registers itself through its constructor; this relies on the chart already having
// its standard axes, so it lands in the custom list too.
TChartAxis* TChartCustomAxes::Add() { return new TChartAxis(chart_, false); }

void TChartCustomAxes::Delete(std::int32_t index) {
  // Out-of-range indexes are ignored; the destructor unhooks the axis from the lists.
  if (index >= 0 && index < Count()) delete items_[index];
}

// Each deleted axis removes itself from the chart's lists, so the loop ends once the list is
// empty.
void TChartCustomAxes::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TChartCustomAxes::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TChartCustomAxes*>(&source);
  if (other == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  if (other == this) return;
  Clear();
  // Each copy is a fresh axis that takes the source's settings through TChartAxis::Assign.
  for (const TChartAxis* axis : other->items_) Add()->Assign(*axis);
}

// Deletes every axis in the list, the standard ones included.
TChartAxes::~TChartAxes() { Clear(); }

std::int32_t TChartAxes::IndexOf(const TChartAxis* axis) const {
  auto it = std::find(items_.begin(), items_.end(), axis);
  return it == items_.end() ? -1 : static_cast<std::int32_t>(it - items_.begin());
}

void TChartAxes::Clear() {
  while (!items_.empty()) delete items_.back();
}

void TChartAxes::SetUnclampedPositions(bool value) {
  if (unclampedPositions_ == value) return;
  unclampedPositions_ = value;
  // Every axis reselects its mapping, since UpdateValueToPixel reads this flag.
  for (TChartAxis* axis : items_) axis->UpdateValueToPixel();
  if (chart_ != nullptr) chart_->Invalidate();
}

// ---------------------------------------------------------------- Descriptions

namespace {

using A = TChartAxis;

// Only custom axes store their direction; a standard axis's direction follows from its place.
bool IsHorizontalStored(const TPersistent& o) { return !prop::As<A>(o).IsStandardAxis(); }
// The top, right and depth axes sit at the other side unless told otherwise.
bool IsOtherSideStored(const TPersistent& o) {
  const A& a = prop::As<A>(o);
  if (!a.IsStandardAxis()) return true;
  const std::int32_t index = a.ParentChart()->Axes().IndexOf(&a);
  // A standard axis stores OtherSide only when it differs from the default for its index, which is
  // true for indexes 1, 3 and 4.
  return a.OtherSide() != (index == 1 || index == 3 || index == 4);
}
bool IsMaximumStored(const TPersistent& o) {
  const A& a = prop::As<A>(o);
  // Stored only when that end is set by hand; an automatic end is recomputed anyway.
  return !a.Automatic() && !a.AutomaticMaximum();
}
bool IsMinimumStored(const TPersistent& o) {
  const A& a = prop::As<A>(o);
  return !a.Automatic() && !a.AutomaticMinimum();
}
// A depth axis computes its Z position, so it is never stored.
bool IsNotDepthAxis(const TPersistent& o) { return !prop::As<A>(o).IsDepthAxis(); }

constexpr TPropInfo kAxisProps[] = {
    prop::Bool<A, &A::Automatic, &A::SetAutomatic>("Automatic", true),
    prop::Bool<A, &A::AutomaticMaximum, &A::SetAutomaticMaximum>("AutomaticMaximum", true),
    prop::Bool<A, &A::AutomaticMinimum, &A::SetAutomaticMinimum>("AutomaticMinimum", true),
    prop::Object<A, &A::Axis, &A::SetAxis>("Axis", TChartAxisPen::Info),
    prop::String<A, &A::AxisValuesFormat, &A::SetAxisValuesFormat>("AxisValuesFormat", "#,##0.###"),
    prop::String<A, &A::DateTimeFormat, &A::SetDateTimeFormat>("DateTimeFormat"),
    prop::Float<A, &A::EndPosition, &A::SetEndPosition>("EndPosition", 100),
    prop::Bool<A, &A::ExactDateTime, &A::SetExactDateTime>("ExactDateTime", true),
    prop::Object<A, &A::Grid, &A::SetGrid>("Grid", TAxisGridPen::Info),
    prop::Bool<A, &A::GridCentered, &A::SetGridCentered>("GridCentered", false),
    // The direction and the side make a standard axis what it is: Assign copies them for
    // custom axes only.
    prop::Bool<A, &A::Horizontal, &A::SetHorizontal>("Horizontal")
        .WithStored(IsHorizontalStored)
        .WithoutAssign(),
    prop::Float<A, &A::Increment, &A::SetIncrement>("Increment"),
    prop::Bool<A, &A::Inverted, &A::SetInverted>("Inverted", false),
    prop::Bool<A, &A::Labels, &A::SetLabels>("Labels", true),
    prop::Enum<A, &A::LabelsAlign, &A::SetLabelsAlign>("LabelsAlign", AxisLabelAlignNames, alDefault),
    prop::Int<A, &A::LabelsAngle, &A::SetLabelsAngle>("LabelsAngle", 0),
    prop::Bool<A, &A::LabelsExponent, &A::SetLabelsExponent>("LabelsExponent", false),
    prop::Object<A, &A::LabelsFont, &A::SetLabelsFont>("LabelsFont", TKivFont::Info),
    prop::Bool<A, &A::LabelsMultiLine, &A::SetLabelsMultiLine>("LabelsMultiLine", false),
    prop::Bool<A, &A::LabelsOnAxis, &A::SetLabelsOnAxis>("LabelsOnAxis", true),
    prop::Int<A, &A::LabelsSeparation, &A::SetLabelsSeparation>("LabelsSeparation", 10),
    prop::Int<A, &A::LabelsSize, &A::SetLabelsSize>("LabelsSize", 0),
    prop::Enum<A, &A::LabelStyle, &A::SetLabelStyle>("LabelStyle", AxisLabelStyleNames, talAuto),
    prop::Bool<A, &A::Logarithmic, &A::SetLogarithmic>("Logarithmic", false),
    prop::Float<A, &A::LogarithmicBase, &A::SetLogarithmicBase>("LogarithmicBase", 10),
    prop::Float<A, &A::Maximum, &A::SetMaximum>("Maximum").WithStored(IsMaximumStored),
    prop::Int<A, &A::MaximumOffset, &A::SetMaximumOffset>("MaximumOffset", 0),
    prop::Float<A, &A::Minimum, &A::SetMinimum>("Minimum").WithStored(IsMinimumStored),
    prop::Int<A, &A::MinimumOffset, &A::SetMinimumOffset>("MinimumOffset", 0),
    prop::Object<A, &A::MinorGrid, &A::SetMinorGrid>("MinorGrid", TChartHiddenPen::Info),
    prop::Int<A, &A::MinorTickCount, &A::SetMinorTickCount>("MinorTickCount", 3),
    prop::Int<A, &A::MinorTickLength, &A::SetMinorTickLength>("MinorTickLength", 2),
    prop::Object<A, &A::MinorTicks, &A::SetMinorTicks>("MinorTicks", TDarkGrayPen::Info),
    prop::Bool<A, &A::OtherSide, &A::SetOtherSide>("OtherSide").WithStored(IsOtherSideStored).WithoutAssign(),
    prop::Float<A, &A::PositionPercent, &A::SetPositionPercent>("PositionPercent"),
    prop::Enum<A, &A::PositionUnits, &A::SetPositionUnits>("PositionUnits", KivUnitsNames, puPercent),
    prop::Bool<A, &A::RoundFirstLabel, &A::SetRoundFirstLabel>("RoundFirstLabel", true),
    prop::Float<A, &A::StartPosition, &A::SetStartPosition>("StartPosition"),
    prop::Int<A, &A::TickInnerLength, &A::SetTickInnerLength>("TickInnerLength", 0),
    prop::Int<A, &A::TickLength, &A::SetTickLength>("TickLength", 4),
    prop::Bool<A, &A::TickOnLabelsOnly, &A::SetTickOnLabelsOnly>("TickOnLabelsOnly", true),
    prop::Object<A, &A::Ticks, &A::SetTicks>("Ticks", TDarkGrayPen::Info),
    prop::Object<A, &A::TicksInner, &A::SetTicksInner>("TicksInner", TDarkGrayPen::Info),
    prop::Object<A, &A::Title, &A::SetTitle>("Title", TChartAxisTitle::Info),
    prop::Int<A, &A::TitleSize, &A::SetTitleSize>("TitleSize", 0),
    prop::Bool<A, &A::Visible, &A::SetVisible>("Visible", true),
    prop::Float<A, &A::ZPosition, &A::SetZPosition>("ZPosition")
        .WithStored(IsNotDepthAxis)
        .WithFloatOwnerDefault(prop::FloatDefaultOf<A, &A::DefaultZPosition>),
};

// Overrides only the Visible default for depth axes; the other descriptions come from the parent
// class info.
constexpr TPropInfo kDepthAxisProps[] = {
    prop::Bool<A, &A::Visible, &A::SetVisible>("Visible", false),
};

}  // namespace

// constinit makes these tables ready before any dynamic initialisation that might look up
// properties.
constinit const TClassInfo TChartAxis::Info{
    .Name = "TChartAxis", .Parent = &TPersistent::Info, .Props = kAxisProps};

constinit const TClassInfo TChartDepthAxis::Info{
    .Name = "TChartDepthAxis", .Parent = &TChartAxis::Info, .Props = kDepthAxisProps};

constinit const TClassInfo TChartCustomAxes::Info{
    .Name = "TChartCustomAxes", .Parent = &TPersistent::Info, .Props = {}};

}  // namespace kiv
