// Trend lines, curve fitting, the B-spline and smoothing, against closed-form results.
#include "functions/fitting.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/bspline.h"
#include "function_fixture.h"
#include "functions/trend.h"

namespace kiv {
namespace {

using namespace testing_functions;
using Fitting = FunctionTest;

TEST_F(Fitting, LinearTrendMatchesTheLeastSquaresLine) {
  const struct {
    Points source;
    Points expected;
  } cases[] = {
      {{{0, 1}, {1, 3}, {2, 5}}, {{0, 1}, {2, 5}}},
      // n = 4, Sx = 6, Sy = 9, Sxx = 14, Sxy = 18: slope 0.9, intercept 0.9.
      {{{0, 1}, {1, 2}, {2, 2}, {3, 4}}, {{0, 0.9}, {3, 3.6}}},
      // Positions far from 0 (dates, say) with small steps.
      {{{1e9, 3}, {1e9 + 0.25, 3.5}, {1e9 + 0.5, 4}, {1e9 + 1, 5}}, {{1e9, 3}, {1e9 + 1, 5}}},
      {{{4, 7}}, {}},                        // one point: no line
      {{{2, 1}, {2, 5}}, {{2, 2}, {2, 2}}},  // one X only: slope 1, intercept 0
  };
  for (const auto& c : cases) {
    TChartSeries* s = Calculated(SourceXY(c.source), new TTrendFunction);
    ExpectPoints(PointsOf(s), c.expected, 1e-12);
  }
}

TEST_F(Fitting, TrendPerGroupOfPoints) {
  auto* f = new TTrendFunction;
  TChartSeries* s = Calculated(Source({1, 2, 3, 10, 8, 6}), f);
  f->SetPeriod(3);
  ExpectPoints(PointsOf(s), {{0, 1}, {2, 3}, {3, 10}, {5, 6}});
}

TEST_F(Fitting, ExponentialTrendFitsTheLogarithms) {
  Points source;
  for (int i = 0; i < 5; ++i) source.emplace_back(i, 2 * std::exp(0.5 * i));
  auto* f = new TExpTrendFunction;
  TChartSeries* s = Calculated(SourceXY(source), f);
  ExpectPoints(PointsOf(s), {{0, 2}, {4, 2 * std::exp(2.0)}}, 1e-12);
  double m, b;
  ASSERT_TRUE(f->CalculateTrend(static_cast<TChartSeries*>(s->DataSource()), -1, -1, m, b));
  EXPECT_NEAR(m, 0.5, 1e-12);
  EXPECT_NEAR(b, 2, 1e-12);
  // Values at or below 0 count as 1 rather than spoiling the fit with NaN.
  TChartSeries* t = Calculated(SourceXY({{0, -5}, {1, 0}, {2, std::exp(2.0)}}), new TExpTrendFunction);
  ASSERT_EQ(t->Count(), 2);
  EXPECT_TRUE(std::isfinite(t->YValues()->Value(0)) && std::isfinite(t->YValues()->Value(1)));
}

TEST_F(Fitting, CurveFittingReproducesAPolynomial) {
  Points source;
  for (int i = 0; i <= 5; ++i) source.emplace_back(i, 1 + 2 * i + 3 * i * i);
  auto* f = new TCurveFittingFunction;
  f->SetPolyDegree(3);
  TChartSeries* s = Calculated(SourceXY(source), f);
  ExpectPoints(PointsOf(s), source, 1e-12);
  // About x0 = 0 and y0 = 1 (the smallest X and value): P(t) = 2 t + 3 t^2.
  EXPECT_NEAR(f->Coefficient(1), 0, 1e-12);
  EXPECT_NEAR(f->Coefficient(2), 2, 1e-12);
  EXPECT_NEAR(f->Coefficient(3), 3, 1e-12);
  EXPECT_EQ(ErrorOf([&] { f->Coefficient(4); }), "Polynomial degree must be between 1 and 20");
  EXPECT_NEAR(f->CurveValue(static_cast<TChartSeries*>(s->DataSource()), 10), 321, 1e-9);
}

TEST_F(Fitting, CurveFittingOfALineWithAQuadratic) {
  auto* f = new TCurveFittingFunction;
  f->SetPolyDegree(2);
  TChartSeries* s = Calculated(SourceXY({{1, 4}, {2, 6}, {4, 10}, {5, 12}}), f);
  ExpectPoints(PointsOf(s), {{1, 4}, {2, 6}, {4, 10}, {5, 12}}, 1e-12);
}

TEST_F(Fitting, CurveFittingRanges) {
  auto* f = new TCurveFittingFunction;
  f->SetPolyDegree(2);
  // A line up to point 2, then off it: the fit takes points 0..2 only.
  TChartSeries* s = Calculated(Source({1, 3, 5, 0, 0}), f);
  f->BeginUpdate();
  f->SetLastCalcPoint(2);
  f->SetFirstPoint(1);
  f->SetLastPoint(3);
  f->SetFactor(2);
  f->EndUpdate();
  ExpectPoints(PointsOf(s), {{1, 3}, {1.5, 4}, {2, 5}, {2.5, 6}, {3, 7}}, 1e-12);
  f->SetFactor(0);  // raised to 1
  EXPECT_EQ(f->Factor(), 1);
  f->SetLastPoint(99);  // limited to the last point
  EXPECT_EQ(s->Count(), 4);
}

TEST_F(Fitting, CurveFittingStaysAccurateWhenPowersOfXAreIllConditioned) {
  // A degree-12 polynomial over X 0 ... 1000: the normal equations in powers of X would hold
  // entries up to 1e72 and lose every digit.
  Points source;
  for (int i = 0; i <= 100; ++i) {
    const double x = 10.0 * i;
    source.emplace_back(x, std::pow(x / 500 - 1, 12) + x / 1000);
  }
  auto* f = new TCurveFittingFunction;
  f->SetPolyDegree(13);
  TChartSeries* s = Calculated(SourceXY(source), f);
  ExpectPoints(PointsOf(s), source, 1e-9);
}

TEST_F(Fitting, CurveFittingErrors) {
  auto* f = new TCurveFittingFunction;
  EXPECT_EQ(ErrorOf([&] { f->SetPolyDegree(0); }), "Polynomial degree must be between 1 and 20");
  EXPECT_EQ(ErrorOf([&] { f->SetPolyDegree(21); }), "Polynomial degree must be between 1 and 20");
  EXPECT_EQ(f->PolyDegree(), 5);
  f->SetPolyDegree(2);
  TChartSeries* s = Calculated(nullptr, f);
  TChartSeries* source = SourceXY({{3, 1}, {3, 2}, {3, 4}});
  EXPECT_EQ(ErrorOf([&] { s->SetDataSource(source); }), "Cannot process fitting");
  f->SetPolyDegree(1);  // a constant fits any X: the mean above the smallest value
  ExpectPoints(PointsOf(s), {{3, 7.0 / 3}, {3, 7.0 / 3}, {3, 7.0 / 3}}, 1e-12);
  f->SetPolyDegree(4);  // more coefficients than points: nothing
  EXPECT_EQ(s->Count(), 0);
}

TEST(BSpline, InterpolatesThroughItsPoints) {
  TBSpline spline;
  spline.AddPoint(0, 0);
  spline.AddPoint(1, 1);
  spline.AddPoint(2, 0);
  spline.SetInterpolate(true);
  const struct { double t, x, y; } interpolated[] = {{0, 0, 0}, {0.5, 1, 1}, {1, 2, 0}};
  for (const auto& c : interpolated) {
    EXPECT_NEAR(spline.Value(c.t).X, c.x, 1e-12);
    EXPECT_NEAR(spline.Value(c.t).Y, c.y, 1e-12);
  }
  spline.SetInterpolate(false);  // the points only pull the curve
  EXPECT_NEAR(spline.Value(0.5).Y, 2.0 / 3, 1e-12);
  spline.SetCorner(1, true);  // a corner is met even so
  EXPECT_NEAR(spline.Value(0.5).Y, 1, 1e-12);
  TBSpline one;
  one.AddPoint(3, 4);
  EXPECT_EQ(one.Value(0.5).X, 0);
  spline.SetFragments(1000);
  EXPECT_EQ(spline.Fragments(), TBSpline::MaxFragments);
}

TEST(BSpline, InterpolatesManyPoints) {
  TBSpline spline;
  spline.SetInterpolate(true);
  const int n = 2000;
  for (int i = 0; i < n; ++i) spline.AddPoint(i, std::sin(i * 0.01));
  for (int i : {0, 1, 999, 1998, 1999}) {
    const TBSplinePoint p = spline.Value(static_cast<double>(i) / (n - 1));
    EXPECT_NEAR(p.X, i, 1e-9);
    EXPECT_NEAR(p.Y, std::sin(i * 0.01), 1e-9);
  }
}

TEST_F(Fitting, SmoothingSamplesTheCurveThroughTheSource) {
  auto* f = new TSmoothingFunction;
  f->SetFactor(2);
  TChartSeries* s = Calculated(SourceXY({{0, 0}, {1, 1}, {2, 0}}), f);
  ASSERT_EQ(s->Count(), 7);
  ExpectPoints({PointsOf(s)[0], PointsOf(s)[3], PointsOf(s)[6]}, {{0, 0}, {1, 1}, {2, 0}}, 1e-12);
  TChartSeries* one = Calculated(SourceXY({{5, 6}}), new TSmoothingFunction);
  ExpectPoints(PointsOf(one), {{5, 6}});
}

}  // namespace
}  // namespace kiv
