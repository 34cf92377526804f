/*
 * Computes the summary functions, each through two entry points. CalculateRange works over points
 * first..last of one source's value list, where both -1 mean the whole list and some classes then
 * take a whole-list value straight from the list. CalculateAcross works over the sources' values
 * at one index. Ranges go through fn::ResolveRange, and a range that resolves to nothing gives 0.
 * EachAcross skips sources too short for the index, so the cross-series results involve only the
 * sources that have that point. The running total reads its own series' computed values, so its
 * result depends on what was added before.
 */
#include "functions/summary.h"

#include <algorithm>

#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/numeric.h"

namespace kiv {

namespace {

using A = TAverageKivFunction;
// The stored property, whose default true matches the member's initial value.
constexpr TPropInfo kAverageProps[] = {
    prop::Bool<A, &A::IncludeNulls, &A::SetIncludeNulls>("IncludeNulls", true),
};

// The values of the sources that have a point at index, in source order.
template <class F>
void EachAcross(const TKivFunction& f, const std::vector<TChartSeries*>& sources, std::int32_t index,
                F each) {
  for (TChartSeries* s : sources) {
    // A source needs at least index+1 points to take part; f.ValueList picks the list the function
    // reads in each source.
    if (index < s->Count()) each(s, f.ValueList(s)->Value(index));
  }
}

}  // namespace

constinit const TClassInfo THighKivFunction::Info{.Name = "THighKivFunction",
                                                  .Parent = &TKivFunction::Info,
                                                  .Create = prop::NewOwned<THighKivFunction>,
                                                  .Props = {}};
constinit const TClassInfo TLowKivFunction::Info{.Name = "TLowKivFunction",
                                                 .Parent = &TKivFunction::Info,
                                                 .Create = prop::NewOwned<TLowKivFunction>,
                                                 .Props = {}};
constinit const TClassInfo TAverageKivFunction::Info{.Name = "TAverageKivFunction",
                                                     .Parent = &TKivFunction::Info,
                                                     .Create = prop::NewOwned<TAverageKivFunction>,
                                                     .Props = kAverageProps};
constinit const TClassInfo TCountKivFunction::Info{.Name = "TCountKivFunction",
                                                   .Parent = &TKivFunction::Info,
                                                   .Create = prop::NewOwned<TCountKivFunction>,
                                                   .Props = {}};
constinit const TClassInfo TCumulative::Info{
    .Name = "TCumulative", .Parent = &TKivFunction::Info, .Create = prop::NewOwned<TCumulative>, .Props = {}};

// ---------------------------------------------------------------- High and low

double THighKivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  // The whole list asks the list for its maximum instead of scanning the values.
  if (first == -1 && last == -1) return list->MaxValue();
  // After a successful ResolveRange the range is non-empty and inside the list, so dereferencing
  // max_element is valid.
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  const auto v = fn::Values(list).subspan(first, last - first + 1);
  return *std::max_element(v.begin(), v.end());
}

double TLowKivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (first == -1 && last == -1) return list->MinValue();
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  const auto v = fn::Values(list).subspan(first, last - first + 1);
  return *std::min_element(v.begin(), v.end());
}

// The first source that has the point seeds the comparison: a 0 in place of a missing point
// would win over values that are all negative (or all above 0).
double THighKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  bool any = false;
  double r = 0;
  EachAcross(*this, sources, index, [&](TChartSeries*, double v) {
    // The first value seeds r. For example, sources holding -3 and -5 at the index give -3, and no
    // source at all gives 0.
    r = any ? std::max(r, v) : v;
    any = true;
  });
  return r;
}

double TLowKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  bool any = false;
  double r = 0;
  EachAcross(*this, sources, index, [&](TChartSeries*, double v) {
    r = any ? std::min(r, v) : v;
    any = true;
  });
  return r;
}

// ---------------------------------------------------------------- Average

double TAverageKivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  // The shortcut is taken only with nulls included, because Total covers every point; an empty
  // list gives 0 rather than dividing by zero.
  if (first == -1 && last == -1 && includeNulls_)
    return list->Count() == 0 ? 0 : list->Total() / list->Count();
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  fn::TCompensatedSum sum;
  std::int32_t n = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    if (!includeNulls_ && source->IsNull(i)) continue;
    sum.Add(list->Value(i));
    ++n;
  }
  // Every point in the range null, with IncludeNulls off, gives 0.
  if (n == 0) return 0;
  const double total = sum.Value();
  // Values near the largest double may overflow the sum while their mean is fine.
  if (!std::isfinite(total)) {
    fn::TCompensatedSum scaled;
    for (std::int32_t i = first; i <= last; ++i) {
      if (!includeNulls_ && source->IsNull(i)) continue;
      // Each value is divided by n before it is added. For example, two values of 1.5e308 overflow
      // the sum to infinity, while their halves, 7.5e307 each, add up to the mean 1.5e308.
      scaled.Add(list->Value(i) / n);
    }
    return scaled.Value();
  }
  return total / n;
}

double TAverageKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  fn::TCompensatedSum sum;
  std::int32_t n = 0;
  EachAcross(*this, sources, index, [&](TChartSeries* s, double v) {
    // Null status is read from the source that supplied v, at this index.
    if (!includeNulls_ && s->IsNull(index)) return;
    sum.Add(v);
    ++n;
  });
  // No contributing source gives 0.
  return n == 0 ? 0 : sum.Value() / n;
}

// ---------------------------------------------------------------- Count

double TCountKivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  // The whole list counts every point; a range counts its clipped length with nulls included, so
  // 2..5 gives 4.
  if (first == -1 && last == -1) return list->Count();
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  return last - first + 1;
}

double TCountKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  std::int32_t n = 0;
  // The number of sources that have a point at this index, null points included.
  EachAcross(*this, sources, index, [&](TChartSeries*, double) { ++n; });
  return n;
}

// ---------------------------------------------------------------- Cumulative

TCumulative::TCumulative(TComponent* owner) : TKivFunction(owner) { InitPeriod(1); }

double TCumulative::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  // The both -1 call yields 0, not a total.
  if (first == -1 && last == -1) return 0;
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  // The whole group counts (not only its first point), so that a period of several points
  // still totals every value.
  double total = fn::Sum(fn::Values(list).subspan(first, last - first + 1));
  const TChartValueList* own = ParentSeries()->MainValueList();
  // A group after index 0 continues from the last value of its own series. It is a running total
  // only when groups are computed in ascending order and each result is appended before the next.
  // For example, Period 2 over 1,2,3,4 gives 3 for points 0..1, then 7 + 3 = 10 for points 2..3.
  if (first >= 1 && own->Count() > 0) total += own->Last();
  return total;
}

double TCumulative::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  const TChartValueList* own = ParentSeries()->MainValueList();
  // The previous point of its own series, when that point exists, starts the total; otherwise the
  // total starts at 0. For example, 10 at index 2 plus sources holding 1 and 2 at index 3 gives
  // 13.
  double total = index >= 1 && index - 1 < own->Count() ? own->Value(index - 1) : 0;
  EachAcross(*this, sources, index, [&](TChartSeries*, double v) { total += v; });
  return total;
}

}  // namespace kiv
