/*
 * Fits a least-squares trend to the source points. CalculateTrend works out the coefficients from
 * sums taken about the means. CalculatePeriod draws the fit as two points at the lowest and
 * highest position of the range, and CalculateAllPoints applies it to the whole source. Subclasses
 * supply Logarithmic, which makes the fit run on ln y, and TrendValue, which turns the
 * coefficients into a y.
 */
#include "functions/trend.h"

#include <algorithm>
#include <cmath>

#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/numeric.h"

namespace kiv {

// No Create is given, unlike the two concrete classes below.
constinit const TClassInfo TCustomTrendFunction::Info{
    .Name = "TCustomTrendFunction", .Parent = &TKivFunction::Info, .Props = {}};
constinit const TClassInfo TTrendFunction::Info{.Name = "TTrendFunction",
                                                .Parent = &TCustomTrendFunction::Info,
                                                .Create = prop::NewOwned<TTrendFunction>,
                                                .Props = {}};
constinit const TClassInfo TExpTrendFunction::Info{.Name = "TExpTrendFunction",
                                                   .Parent = &TCustomTrendFunction::Info,
                                                   .Create = prop::NewOwned<TExpTrendFunction>,
                                                   .Props = {}};

bool TCustomTrendFunction::CalculateTrend(TChartSeries* source, std::int32_t first, std::int32_t last,
                                          double& m, double& b) const {
  const TChartValueList* values = ValueList(source);
  const TChartValueList* positions = source->PositionValueList();
  // A range that resolves to fewer than two points returns false and leaves m and b untouched.
  if (!fn::ResolveRange(values->Count(), first, last) || last - first + 1 < 2) return false;
  const double n = last - first + 1;
  const bool log = Logarithmic();
  auto y = [&](std::int32_t i) {
    const double v = values->Value(i);
    return !log ? v : v > 0 ? std::log(v) : 0.0;
  };
  // The sums are taken about the means: n Sxx - Sx Sx and its kin cancel to noise when the
  // positions lie close together far from 0 (dates, for one).
  fn::TCompensatedSum sx, sy;
  for (std::int32_t i = first; i <= last; ++i) {
    sx.Add(positions->Value(i));
    sy.Add(y(i));
  }
  // Worked example: positions 0,1,2 with values 1,3,5 give mx 1 and my 3; then sxx 2 and sxy 4, so
  // the slope is 2 and b is 3 - 2 = 1.
  const double mx = sx.Value() / n, my = sy.Value() / n;
  fn::TCompensatedSum sxx, sxy;
  for (std::int32_t i = first; i <= last; ++i) {
    const double dx = positions->Value(i) - mx;
    sxx.Add(dx * dx);
    sxy.Add(dx * (y(i) - my));
  }
  // sxx is 0 only when every position in the range is equal.
  const double slope = sxx.Value() != 0 ? sxy.Value() / sxx.Value() : 1;
  if (log) {
    m = slope;
    // b is the exponent of ln y's intercept, so TrendValue's b exp(m x) reproduces the fitted line
    // in ln y.
    b = std::exp(my - mx * slope);
  } else if (sxx.Value() != 0) {
    m = slope;
    b = my - slope * mx;
  } else {
    m = 1;
    b = 0;
  }
  return true;
}

void TCustomTrendFunction::CalculatePeriod(TChartSeries* source, double, std::int32_t first,
                                           std::int32_t last) {
  double m, b;
  if (!CalculateTrend(source, first, last, m, b)) return;
  // first and last were passed to CalculateTrend by value, so they are resolved again here to turn
  // -1,-1 into real indices.
  fn::ResolveRange(source->Count(), first, last);
  const TChartValueList* positions = source->PositionValueList();
  double x0 = positions->Value(first), x1 = positions->Value(last);
  // An ordered list has its extreme positions at the two ends of the range; an unordered one is
  // searched for its minimum and maximum.
  if (positions->Order() == loNone) {
    const auto p = fn::Values(positions).subspan(first, last - first + 1);
    const auto [lo, hi] = std::minmax_element(p.begin(), p.end());
    x0 = *lo;
    x1 = *hi;
  }
  AddFunctionPoint(source, x0, TrendValue(x0, m, b));
  AddFunctionPoint(source, x1, TrendValue(x1, m, b));
}

void TCustomTrendFunction::CalculateAllPoints(TChartSeries* source, TChartValueList*) {
  // The x argument goes unused by CalculatePeriod.
  CalculatePeriod(source, 0, -1, -1);
}

double TExpTrendFunction::TrendValue(double x, double m, double b) const { return b * std::exp(m * x); }

}  // namespace kiv
