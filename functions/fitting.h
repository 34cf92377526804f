// Curve fitting and smoothing: a least-squares polynomial through the source points, and a
// B-spline curve through them. Both replace the whole add step: they clear their series and
// add the points of their curve.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/function.h"

namespace kiv {

struct TGalleryLook;

enum TTypeFitting : std::uint8_t { cfPolynomial = 0, cfLogarithmic = 1, cfExponential = 2 };
extern const char* const TypeFittingNames[3];

// The polynomial of PolyDegree coefficients (degree PolyDegree - 1) that fits the source
// points FirstCalcPoint..LastCalcPoint best, drawn from FirstPoint to LastPoint with Factor
// points per source interval. The fit is taken about the smallest X and value (x0, y0):
// y = P(x - x0) + y0.
class TCustomFittingFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TCustomFittingFunction(TComponent* owner = nullptr);

  std::int32_t PolyDegree() const { return polyDegree_; }
  // Raises "Polynomial degree must be between 1 and 20" outside 1..20.
  void SetPolyDegree(std::int32_t value);
  // Curve points per source interval, at least 1.
  std::int32_t Factor() const { return factor_; }
  void SetFactor(std::int32_t value) { Change(factor_, std::max<std::int32_t>(1, value)); }
  // The source points drawn (-1: the first or the last).
  std::int32_t FirstPoint() const { return firstPoint_; }
  void SetFirstPoint(std::int32_t value) { Change(firstPoint_, value); }
  std::int32_t LastPoint() const { return lastPoint_; }
  void SetLastPoint(std::int32_t value) { Change(lastPoint_, value); }
  // The source points fitted (-1: the first or the last).
  std::int32_t FirstCalcPoint() const { return firstCalcPoint_; }
  void SetFirstCalcPoint(std::int32_t value) { Change(firstCalcPoint_, value); }
  std::int32_t LastCalcPoint() const { return lastCalcPoint_; }
  void SetLastCalcPoint(std::int32_t value) { Change(lastCalcPoint_, value); }
  // Kept for the files that name it; every fit is polynomial.
  TTypeFitting TypeFitting() const { return typeFitting_; }
  void SetTypeFitting(TTypeFitting value);

  // The coefficient of (x - x0)^(index - 1) of the last fit, index 1..PolyDegree; other
  // indices raise the polynomial degree message.
  double Coefficient(std::int32_t index) const;
  // The curve of the last fit at x, taking x0 and y0 from the source given.
  double CurveValue(TChartSeries* source, double x) const;

  void AddPoints(TChartSeries* source) override;

 private:
  // P(t) of the last fit, t being x - x0.
  double Polynomial(double t) const;

  std::int32_t polyDegree_ = 5;
  std::int32_t factor_ = 1;
  std::int32_t firstPoint_ = -1;
  std::int32_t lastPoint_ = -1;
  std::int32_t firstCalcPoint_ = -1;
  std::int32_t lastCalcPoint_ = -1;
  TTypeFitting typeFitting_ = cfPolynomial;
  // The fit in Chebyshev form over the calculation range scaled to -1..1:
  // u = (t - centre) / halfWidth.
  std::vector<double> chebyshev_;
  double centre_ = 0;
  double halfWidth_ = 1;
};

class TCurveFittingFunction : public TCustomFittingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomFittingFunction::TCustomFittingFunction;

  // Gallery pictures: a curve fitted through points.
  static std::vector<TGalleryLook> GalleryLooks();
};

// A B-spline curve through (Interpolate) or near the source points, sampled at
// Factor points per source point, plus one.
class TSmoothingFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TSmoothingFunction(TComponent* owner = nullptr);

  bool Interpolate() const { return interpolate_; }
  void SetInterpolate(bool value) { Change(interpolate_, value); }
  std::int32_t Factor() const { return factor_; }
  void SetFactor(std::int32_t value) { Change(factor_, std::max<std::int32_t>(1, value)); }

  void AddPoints(TChartSeries* source) override;

 private:
  bool interpolate_ = true;
  std::int32_t factor_ = 4;
};

}  // namespace kiv
