/*
 * Fills a calculated series with points derived from source series. AddPoints picks the path: with
 * several data sources it calls CalculateAcross once per index of the largest source. Otherwise
 * DoCalculation either reduces all points to one value (Period 0) or walks groups of points or
 * ranges of X, asking CalculateRange for each and adding the result through AddFunctionPoint.
 * Setters store through Change, which calls Recalculate, and Recalculate asks the parent series to
 * refresh through CheckDataSource unless an update is in progress, so BeginUpdate/EndUpdate or
 * Assign can batch many changes into one refresh. The moving subclass replaces DoCalculation with
 * a sliding window whose results reach the parent in blocks.
 */
#include "engine/function.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <numeric>
#include <span>

#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axis_math.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

// Indexed by the enum values; the static_asserts keep each array exactly as long as its enum's
// last value plus one.
const char* const FunctionPeriodStyleNames[] = {"psNumPoints", "psRange"};
static_assert(std::size(FunctionPeriodStyleNames) == psRange + 1);
const char* const FunctionPeriodAlignNames[] = {"paFirst", "paCenter", "paLast"};
static_assert(std::size(FunctionPeriodAlignNames) == paLast + 1);

namespace {

using F = TKivFunction;
// Period takes its default from the owner's DefaultPeriod, so a subclass that calls InitPeriod
// changes what counts as default; the enums default to paCenter and psNumPoints, matching the
// field initialisers.
constexpr TPropInfo kFunctionProps[] = {
    prop::Float<F, &F::Period, &F::SetPeriod>("Period").WithFloatOwnerDefault(
        prop::FloatDefaultOf<F, &F::DefaultPeriod>),
    prop::Enum<F, &F::PeriodAlign, &F::SetPeriodAlign>("PeriodAlign", FunctionPeriodAlignNames, paCenter),
    prop::Enum<F, &F::PeriodStyle, &F::SetPeriodStyle>("PeriodStyle", FunctionPeriodStyleNames, psNumPoints),
};

// Empty ranges of a period by X each add a result of 0; past this many in one calculation
// the ranges jump straight to the next point, so that a far outlier cannot flood the series.
constexpr std::int64_t kMaxEmptyRanges = 1'000'000;

// Places a range's result: paFirst at start, paLast at end, paCenter and any other value at the
// midpoint, e.g. start 10 and end 20 give 15.
double AlignedX(TFunctionPeriodAlign align, double start, double end) {
  switch (align) {
    case paFirst:
      return start;
    case paLast:
      return end;
    case paCenter:
      break;
  }
  return std::midpoint(start, end);
}

}  // namespace

constinit const TClassInfo TKivFunction::Info{
    .Name = "TKivFunction", .Parent = &TComponent::Info, .Props = kFunctionProps};

TKivFunction::TKivFunction(TComponent* owner) : TComponent(owner) {}

// The series' back-pointer is cleared only if it still names this function, so a series that has
// taken another function keeps it.
TKivFunction::~TKivFunction() {
  if (parentSeries_ != nullptr && parentSeries_->function_ == this) parentSeries_->function_ = nullptr;
}

void TKivFunction::SetPeriod(double value) {
  // The negated test rejects NaN as well as negatives.
  if (!(value >= 0)) throw ChartException(KivMsg_FunctionPeriod);
  Change(period_, value);
}

void TKivFunction::SetPeriodStyle(TFunctionPeriodStyle value) {
  // Out-of-range values are ignored without an exception, unlike SetPeriod.
  if (value > psRange) return;
  Change(periodStyle_, value);
}

void TKivFunction::SetPeriodAlign(TFunctionPeriodAlign value) {
  if (value > paLast) return;
  Change(periodAlign_, value);
}

// Detaching clears the old series' link and notification first; the new link is left to the
// series' SetFunction, so passing null only detaches and passing the current series does nothing.
void TKivFunction::SetParentSeries(TChartSeries* series) {
  if (series == parentSeries_) return;
  if (parentSeries_ != nullptr) {
    parentSeries_->function_ = nullptr;
    RemoveFreeNotification(parentSeries_);
    parentSeries_ = nullptr;
  }
  if (series != nullptr) series->SetFunction(this);
}

bool TKivFunction::IsValidSource(const TChartSeries*) const { return true; }

void TKivFunction::PrepareForGallery(TCustomAxisPanel*) {}

void TKivFunction::Recalculate() {
  if (!updating_ && parentSeries_ != nullptr) parentSeries_->CheckDataSource();
}

void TKivFunction::EndUpdate() {
  // Without a matching BeginUpdate there is nothing to end and no refresh.
  if (!updating_) return;
  updating_ = false;
  Recalculate();
}

void TKivFunction::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TKivFunction*>(&source);
  if (other == nullptr) {
    TComponent::Assign(source);
    return;
  }
  // Properties are copied with updating_ set so each changed setting does not refresh on its own;
  // the previous flag is restored on success or exception, then one Recalculate runs, which itself
  // does nothing if the function was already updating.
  const bool wasUpdating = updating_;
  updating_ = true;
  try {
    AssignProperties(*this, *other);
  } catch (...) {
    updating_ = wasUpdating;
    throw;
  }
  updating_ = wasUpdating;
  Recalculate();
}

// An empty ValueSource on the parent's main list means the source's main list; source must not be
// null.
TChartValueList* TKivFunction::ValueList(const TChartSeries* source) const {
  if (parentSeries_ != nullptr) {
    const std::string& name = parentSeries_->MainValueList()->ValueSource();
    if (!name.empty()) return source->GetValueList(name);
  }
  return source->MainValueList();
}

double TKivFunction::CalculateRange(TChartSeries*, std::int32_t, std::int32_t) { return 0; }

double TKivFunction::CalculateAcross(const std::vector<TChartSeries*>&, std::int32_t) { return 0; }

// A null source counts as vertical. The parent series must be set.
void TKivFunction::AddFunctionPoint(const TChartSeries* source, double x, double v) {
  if (source == nullptr || source->VerticalValues())
    parentSeries_->AddXY(x, v);
  else
    parentSeries_->AddXY(v, x);
}

TKivFunction::TResults::TResults(TKivFunction& function, const TChartSeries* source)
    : parent_(function.parentSeries_),
      vertical_(source == nullptr || source->VerticalValues()),
      x_(kBlock),
      v_(kBlock) {}

void TKivFunction::TResults::Flush() {
  if (n_ == 0) return;
  const std::span<const double> x(x_.data(), n_), v(v_.data(), n_);
  // n_ is reset before the spans are handed over; the spans still read the buffers, and if AddXYs
  // throws the block is dropped rather than added again by a later Flush.
  n_ = 0;
  if (vertical_)
    parent_->AddXYs(x, v);
  else
    parent_->AddXYs(v, x);
}

// Every value list of the parent is reserved for its current count plus count, capped at 2^30 so
// the cast to int32 stays in range; e.g. 100 points and count 50 reserve 150.
void TKivFunction::ReserveResults(std::int64_t count) {
  if (parentSeries_ == nullptr || count <= 0) return;
  const std::int64_t total = std::min<std::int64_t>(parentSeries_->Count() + count, 1 << 30);
  for (TChartValueList* list : parentSeries_->ValuesList()) list->Reserve(static_cast<std::int32_t>(total));
}

void TKivFunction::AddPoints(TChartSeries* source) {
  if (updating_ || parentSeries_ == nullptr || source == nullptr) return;
  if (parentSeries_->DataSources().size() > 1) {
    CalculateManySources(source);
  } else if (source->Count() > 0) {
    DoCalculation(source, source->PositionValueList());
  }
}

// Only data sources that are series take part. The given source starts as reference and is
// replaced only by one with strictly more points, so ties keep the earlier candidate. Each index
// of the reference gives one point with its position, its label and clKivColor, x and v swapped
// for horizontal series.
void TKivFunction::CalculateManySources(TChartSeries* source) {
  std::vector<TChartSeries*> sources;
  for (TComponent* c : parentSeries_->DataSources()) {
    if (auto* s = dynamic_cast<TChartSeries*>(c)) sources.push_back(s);
  }
  // The source with most points gives the positions and labels.
  TChartSeries* reference = source;
  for (TChartSeries* s : sources) {
    if (s->Count() > reference->Count()) reference = s;
  }
  const TChartValueList* positions = reference->PositionValueList();
  ReserveResults(reference->Count());
  for (std::int32_t i = 0; i < reference->Count(); ++i) {
    double x = positions->Value(i);
    double v = CalculateAcross(sources, i);
    if (!reference->VerticalValues()) std::swap(x, v);
    parentSeries_->AddXY(x, v, reference->PointLabel(i), clKivColor);
  }
}

void TKivFunction::DoCalculation(TChartSeries* source, TChartValueList* positions) {
  if (period_ == 0)
    CalculateAllPoints(source, positions);
  else
    CalculateByPeriod(source, positions);
}

void TKivFunction::CalculatePeriod(TChartSeries* source, double x, std::int32_t first, std::int32_t last) {
  AddFunctionPoint(source, x, CalculateRange(source, first, last));
}

void TKivFunction::CalculateAllPoints(TChartSeries* source, TChartValueList* positions) {
  // The value is calculated once, with first and last both -1.
  const double v = CalculateRange(source, -1, -1);
  const double lo = positions->MinValue();
  const double hi = positions->MaxValue();
  if (!parentSeries_->OnePointPerRange()) {
    // Two points, so that a line spans the source's range.
    AddFunctionPoint(source, lo, v);
    AddFunctionPoint(source, hi, v);
    return;
  }
  // With one point per range the result sits at the middle of the positions, e.g. positions from 2
  // to 8 give x 5, oriented by the parent's own VerticalValues rather than the source's.
  const double m = std::midpoint(lo, hi);
  if (parentSeries_->VerticalValues())
    parentSeries_->AddXY(m, v);
  else
    parentSeries_->AddXY(v, m);
}

void TKivFunction::CalculateByPeriod(TChartSeries* source, TChartValueList* positions) {
  const std::int32_t n = positions->Count();
  if (n == 0) return;
  const double* p = positions->Data();

  if (periodStyle_ == psNumPoints) {
    // Groups of round(Period) points, at least one; an incomplete last group gives nothing.
    const double size = std::max(1.0, std::nearbyint(period_));
    if (size > n) return;
    const auto group = static_cast<std::int32_t>(size);
    ReserveResults(n / group);
    // Example: 10 points and Period 3 give groups 0..2, 3..5 and 6..8; point 9 is left out because
    // fewer than 3 points remain. A Period of 0.4 rounds to 0 and is raised to a group of 1.
    for (std::int32_t e = 0; n - e >= group; e += group) {
      const std::int32_t i = e + group - 1;
      // The group's X comes from its first and last positions only.
      CalculatePeriod(source, AlignedX(periodAlign_, p[e], p[i]), e, i);
    }
    return;
  }

  // Ranges of X: calendar steps on a date-time axis with exact date-time steps, plain
  // additions of Period otherwise.
  const TDateTimeStep k = FindDateTimeStep(period_);
  const TChartAxis* axis = parentSeries_->GetHorizAxis();
  // Calendar stepping needs all four conditions; otherwise the next range start is t + Period.
  const bool calendar =
      axis != nullptr && axis->IsDateTime() && axis->ExactDateTime() && k >= dtHalfMonth && k != dtNone;
  // Leading points without a position are skipped, so the first range starts at the first real
  // position; if none exists there is nothing to add.
  std::int32_t e = 0;
  while (e < n && std::isnan(p[e])) ++e;
  if (e == n) return;
  double t = p[e];
  // Counted across the whole calculation, not per gap.
  std::int64_t emptyRanges = 0;
  while (e < n) {
    if (std::isnan(p[e])) {  // a point without a position falls in no range
      ++e;
      continue;
    }
    const double start = t;
    const double next = calendar ? IncDecDateTime(true, t, period_, k) : t + period_;
    // If a step does not move t past itself, as with infinite positions or a t so large that t +
    // Period equals t, the walk stops instead of looping forever.
    if (!(next > t)) return;  // the ranges cannot move on (infinite or too large positions)
    t = next;
    // The range end is taken a thousandth of a Period before the next start, so x stays inside the
    // range: for start 0 and Period 10, paLast gives 9.99 and paCenter 4.995. The same offset is
    // used in calendar mode, where the step may differ from Period.
    const double x = AlignedX(periodAlign_, start, t - period_ * 0.001);
    // Consecutive points below the next start form this range; a NaN position stops the run
    // because the comparison fails, and is skipped on the next pass.
    if (p[e] < t) {
      std::int32_t i = e;
      while (i + 1 < n && p[i + 1] < t) ++i;
      CalculatePeriod(source, x, e, i);
      e = i + 1;
    } else if (emptyRanges < kMaxEmptyRanges) {
      AddFunctionPoint(source, x, 0);
      ++emptyRanges;
    } else {
      // Past the limit an empty range adds nothing and t jumps by whole Periods toward p[e], in
      // plain arithmetic even in calendar mode: t 100, p[e] 355 and Period 10 give skip 25 and t
      // 350, so the next range [350, 360) holds the point.
      const double skip = std::floor((p[e] - t) / period_);
      if (skip > 0) t += skip * period_;
    }
  }
}

// ---------------------------------------------------------------- TKivMovingFunction

constinit const TClassInfo TKivMovingFunction::Info{
    .Name = "TKivMovingFunction", .Parent = &TKivFunction::Info, .Props = {}};

TKivMovingFunction::TKivMovingFunction(TComponent* owner) : TKivFunction(owner) {
  // InitPeriod sets both the Period and its default to 1.
  InitPeriod(1);
  SetSingleSource(true);
}

// NaN and values below 1 give 1, values at or above the int32 maximum give that maximum; e.g.
// Period 3.6 gives 4.
std::int32_t TKivMovingFunction::WindowLength() const {
  const double w = std::nearbyint(Period());
  if (!(w >= 1)) return 1;
  if (w >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(w);
}

// Windows end at each index from w-1: with 5 points and w 3 the windows are 0..2, 1..3 and 2..4,
// each result placed at its last point's position. Fewer than w points run no iteration, and
// ReserveResults ignores the non-positive count.
void TKivMovingFunction::DoCalculation(TChartSeries* source, TChartValueList* positions) {
  const std::int32_t w = WindowLength();
  const std::int32_t n = positions->Count();
  ReserveResults(std::int64_t{n} - w + 1);
  TResults results(*this, source);
  for (std::int32_t i = w - 1; i < n; ++i)
    results.Add(positions->Value(i), CalculateRange(source, i - w + 1, i));
  // Adds the results that did not fill a whole block.
  results.Flush();
}

}  // namespace kiv
