// Arithmetic functions: the sum of a range of points or across series, and the difference,
// product and quotient across series point by point.
#pragma once

#include "engine/function.h"

namespace kiv {

// The sum of the values of a range; across series, the sum of their values at each index.
class TAddKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;
};

// Across series: the first source's value combined in turn with each further source's value
// at the same index (sources without that index take no part).
class TManySeriesKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;

 protected:
  virtual double Combine(double r, double w) const = 0;
};

class TSubtractKivFunction : public TManySeriesKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TManySeriesKivFunction::TManySeriesKivFunction;

 protected:
  double Combine(double r, double w) const override { return r - w; }
};

class TMultiplyKivFunction : public TManySeriesKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TManySeriesKivFunction::TManySeriesKivFunction;

 protected:
  double Combine(double r, double w) const override { return r * w; }
};

// A division by 0 leaves the running value unchanged.
class TDivideKivFunction : public TManySeriesKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TManySeriesKivFunction::TManySeriesKivFunction;

 protected:
  double Combine(double r, double w) const override { return w == 0 ? r : r / w; }
};

}  // namespace kiv
