// Trend lines: the least-squares straight line (y = m x + b) or exponential curve
// (y = A exp(B x)) through the source points, drawn from the first to the last position of
// the whole source (Period 0) or of each group.
#pragma once

#include "engine/function.h"

namespace kiv {

class TCustomTrendFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  // The coefficients of the fit over source points first..last (both -1: all): the slope and
  // intercept of the line, or B and A of the exponential curve. False with fewer than two
  // points. Points at one X only give the slope 1 and intercept 0 (B 1 for the curve).
  bool CalculateTrend(TChartSeries* source, std::int32_t first, std::int32_t last, double& m,
                      double& b) const;

  // The trend's value at x for the coefficients CalculateTrend gives.
  virtual double TrendValue(double x, double m, double b) const = 0;

 protected:
  // Whether the fit is of ln y (the exponential curve).
  virtual bool Logarithmic() const = 0;
  void CalculatePeriod(TChartSeries* source, double x, std::int32_t first, std::int32_t last) override;
  void CalculateAllPoints(TChartSeries* source, TChartValueList* positions) override;
};

class TTrendFunction : public TCustomTrendFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomTrendFunction::TCustomTrendFunction;

  double TrendValue(double x, double m, double b) const override { return m * x + b; }

 protected:
  bool Logarithmic() const override { return false; }
};

// Values at or below 0 have no logarithm: they count as ln 1 = 0.
class TExpTrendFunction : public TCustomTrendFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomTrendFunction::TCustomTrendFunction;

  double TrendValue(double x, double m, double b) const override;

 protected:
  bool Logarithmic() const override { return true; }
};

}  // namespace kiv
