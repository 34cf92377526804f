// A chart with source series and calculated series for the function tests, and readers of
// the points a series holds.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "engine/function.h"
#include "engine/series.h"
#include "engine/test_chart.h"

namespace kiv::testing_functions {

using Points = std::vector<std::pair<double, double>>;

// The (X, Y) pairs of a series.
inline Points PointsOf(const TChartSeries* s) {
  Points p;
  for (std::int32_t i = 0; i < s->Count(); ++i)
    p.emplace_back(s->XValues()->Value(i), s->YValues()->Value(i));
  return p;
}

// The message of the exception a call raises ("" when none).
inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// A series with open, high, low and close lists beside X and Y (a candle-like source).
class OHLCSeries : public TChartSeries {
 public:
  OHLCSeries() {
    open = new TChartValueList(this, "Open");
    high = new TChartValueList(this, "High");
    low = new TChartValueList(this, "Low");
    close = new TChartValueList(this, "Close");
  }
  void AddCandle(double x, double o, double h, double l, double c) {
    open->SetTempValue(o);
    high->SetTempValue(h);
    low->SetTempValue(l);
    close->SetTempValue(c);
    AddXY(x, c);
  }
  TChartValueList* open;
  TChartValueList* high;
  TChartValueList* low;
  TChartValueList* close;
};

// Counts the calculations of the series it is attached to.
template <class F>
class Counting : public F {
 public:
  int calls = 0;
  void AddPoints(TChartSeries* source) override {
    ++calls;
    F::AddPoints(source);
  }
};

class FunctionTest : public ::testing::Test {
 protected:
  template <class S = TChartSeries>
  S* AddSeries(S* series = nullptr) {
    if (series == nullptr) series = new S;
    series->SetName("Series" + std::to_string(chart.SeriesCount()));
    chart.AddSeries(series);
    return series;
  }

  // A source with Y values at X 0, 1, 2, ...
  TChartSeries* Source(const std::vector<double>& ys) {
    TChartSeries* s = AddSeries();
    for (double y : ys) s->Add(y);
    return s;
  }
  // A source with the given (X, Y) points.
  TChartSeries* SourceXY(const Points& points) {
    TChartSeries* s = AddSeries();
    for (const auto& [x, y] : points) s->AddXY(x, y);
    return s;
  }

  // A calculated series of the given class, computed by f from source.
  template <class F, class S = TChartSeries>
  S* Calculated(TChartSeries* source, F* f, S* target = nullptr) {
    S* s = AddSeries<S>(target);
    s->SetFunction(f);
    if (source != nullptr) s->SetDataSource(source);
    return s;
  }

  testing_chart::TestChart chart;
};

// Expects equal point lists, values within a relative tolerance.
inline void ExpectPoints(const Points& actual, const Points& expected, double tolerance = 1e-9) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const auto near = [&](double a, double e) {
      if (std::isnan(e)) return std::isnan(a);
      return std::fabs(a - e) <= tolerance * std::max(1.0, std::fabs(e));
    };
    EXPECT_TRUE(near(actual[i].first, expected[i].first) && near(actual[i].second, expected[i].second))
        << "point " << i << ": (" << actual[i].first << ", " << actual[i].second << ") expected ("
        << expected[i].first << ", " << expected[i].second << ")";
  }
}

}  // namespace kiv::testing_functions
