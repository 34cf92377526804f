#include "functions/deviation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/numeric.h"

namespace kiv {

namespace {

using SD = TStdDeviationFunction;
constexpr TPropInfo kStdDeviationProps[] = {
    prop::Bool<SD, &SD::Complete, &SD::SetComplete>("Complete", false),
};
using RMS = TRMSFunction;
constexpr TPropInfo kRMSProps[] = {
    prop::Bool<RMS, &RMS::Complete, &RMS::SetComplete>("Complete", false),
};

// The largest absolute value, by which values near the largest double are scaled down.
double Scale(std::span<const double> v) {
  double s = 0;
  for (double x : v) s = std::max(s, std::fabs(x));
  return s;
}

// The standard deviation. Two passes (the mean first, then the squared distances from it)
// in place of n S2 - S1 S1, which cancels to noise, or below 0, when the values lie close
// together far from 0.
double StandardDeviation(std::span<const double> v, bool complete) {
  const auto n = static_cast<double>(v.size());
  if (v.size() < 2) return 0;
  const double scale = Scale(v);
  if (!std::isfinite(scale)) return std::numeric_limits<double>::quiet_NaN();
  if (scale == 0) return 0;
  // Dividing by the largest magnitude keeps the squares finite for values near the largest double.
  const double k = scale > 1e150 || scale < 1e-150 ? scale : 1;
  fn::TCompensatedSum s1;
  for (double x : v) s1.Add(x / k);
  const double mean = s1.Value() / n;
  fn::TCompensatedSum squares, deviations;
  for (double x : v) {
    const double d = x / k - mean;
    squares.Add(d * d);
    deviations.Add(d);
  }
  // The second term removes what rounding left in the mean.
  const double m2 = squares.Value() - deviations.Value() * deviations.Value() / n;
  return std::sqrt(std::max(0.0, m2 / (complete ? n : n - 1))) * k;
}

double RootMeanSquare(std::span<const double> v, bool complete) {
  const auto n = static_cast<double>(v.size());
  if (v.size() < 2) return 0;
  const double scale = Scale(v);
  if (!std::isfinite(scale)) return std::numeric_limits<double>::quiet_NaN();
  if (scale == 0) return 0;
  const double k = scale > 1e150 || scale < 1e-150 ? scale : 1;
  fn::TCompensatedSum s2;
  for (double x : v) s2.Add((x / k) * (x / k));
  return std::sqrt(s2.Value() / (complete ? n : n - 1)) * k;
}

std::vector<double> ValuesAcross(const TKivFunction& f, const std::vector<TChartSeries*>& sources,
                                 std::int32_t index) {
  std::vector<double> values;
  for (TChartSeries* s : sources) {
    if (index < s->Count()) values.push_back(f.ValueList(s)->Value(index));
  }
  return values;
}

std::span<const double> RangeOf(const TChartValueList* list, std::int32_t first, std::int32_t last) {
  if (!fn::ResolveRange(list->Count(), first, last)) return {};
  return fn::Values(list).subspan(first, last - first + 1);
}

}  // namespace

constinit const TClassInfo TStdDeviationFunction::Info{.Name = "TStdDeviationFunction",
                                                       .Parent = &TKivFunction::Info,
                                                       .Create = prop::NewOwned<TStdDeviationFunction>,
                                                       .Props = kStdDeviationProps};
constinit const TClassInfo TRMSFunction::Info{.Name = "TRMSFunction",
                                              .Parent = &TKivFunction::Info,
                                              .Create = prop::NewOwned<TRMSFunction>,
                                              .Props = kRMSProps};

double TStdDeviationFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  return StandardDeviation(RangeOf(ValueList(source), first, last), complete_);
}

double TStdDeviationFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  return StandardDeviation(ValuesAcross(*this, sources, index), complete_);
}

double TRMSFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  return RootMeanSquare(RangeOf(ValueList(source), first, last), complete_);
}

double TRMSFunction::CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) {
  return RootMeanSquare(ValuesAcross(*this, sources, index), complete_);
}

}  // namespace kiv
