/*
 * Computes the sum over a range of one series, and the sum, difference, product and quotient
 * across several series at one index. The add function uses the list's total or a compensated sum.
 * The other three share one loop in TManySeriesKivFunction, which seeds with the first source that
 * has the index and folds Combine over the rest. Only the four concrete functions get factories in
 * their class info.
 */
#include "functions/arithmetic.h"

#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/numeric.h"

namespace kiv {

constinit const TClassInfo TAddKivFunction::Info{.Name = "TAddKivFunction",
                                                 .Parent = &TKivFunction::Info,
                                                 .Create = prop::NewOwned<TAddKivFunction>,
                                                 .Props = {}};
// There is no Create entry, because this base leaves Combine pure and cannot be built.
constinit const TClassInfo TManySeriesKivFunction::Info{
    .Name = "TManySeriesKivFunction", .Parent = &TKivFunction::Info, .Props = {}};
constinit const TClassInfo TSubtractKivFunction::Info{.Name = "TSubtractKivFunction",
                                                      .Parent = &TManySeriesKivFunction::Info,
                                                      .Create = prop::NewOwned<TSubtractKivFunction>,
                                                      .Props = {}};
constinit const TClassInfo TMultiplyKivFunction::Info{.Name = "TMultiplyKivFunction",
                                                      .Parent = &TManySeriesKivFunction::Info,
                                                      .Create = prop::NewOwned<TMultiplyKivFunction>,
                                                      .Props = {}};
constinit const TClassInfo TDivideKivFunction::Info{.Name = "TDivideKivFunction",
                                                    .Parent = &TManySeriesKivFunction::Info,
                                                    .Create = prop::NewOwned<TDivideKivFunction>,
                                                    .Props = {}};

double TAddKivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  // First and last both -1 means the whole list, which is taken from its total without summing
  // again.
  if (first == -1 && last == -1) return list->Total();
  // A range that ResolveRange rejects yields 0.
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  // For example, first 2 and last 4 sum the three values at indexes 2, 3 and 4.
  return fn::Sum(fn::Values(list).subspan(first, last - first + 1));
}

double TAddKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  fn::TCompensatedSum sum;
  for (TChartSeries* s : sources) {
    // A series with no value at this index is skipped: with counts 5 and 3 at index 4, only the
    // first series adds.
    if (index < s->Count()) sum.Add(ValueList(s)->Value(index));
  }
  return sum.Value();
}

double TManySeriesKivFunction::CalculateAcross(const std::vector<TChartSeries*>& sources,
                                               std::int32_t index) {
  bool first = true;
  double r = 0;
  for (TChartSeries* s : sources) {
    // Shorter sources are skipped before the first flag is read, so the seed is the first source
    // that has the index.
    if (index >= s->Count()) continue;
    const double w = ValueList(s)->Value(index);
    // For subtract with values 10, 3 and 2, the running value is 10, then 7, then 5. When no
    // source has the index, the result stays 0.
    r = first ? w : Combine(r, w);
    first = false;
  }
  return r;
}

}  // namespace kiv
