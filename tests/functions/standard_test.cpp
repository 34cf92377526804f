// The standard functions, each with a table of cases: source values (at X 0, 1, 2 ...), the
// period and the points the calculated series gets.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <random>

#include "function_fixture.h"
#include "functions/arithmetic.h"
#include "functions/custom.h"
#include "functions/deviation.h"
#include "functions/moving.h"
#include "functions/summary.h"

namespace kiv {
namespace {

using namespace testing_functions;

// One table row: a factory, so each run gets a new function object, plus the source Y values, the
// period and the expected points.
struct Case {
  const char* name;
  std::function<TKivFunction*()> make;
  std::vector<double> values;
  double period;
  Points expected;
};

// Returns a factory for class F. The optional setup runs on the new object before it is handed
// back, which lets a row switch on flags such as Weighted or Complete.
template <class F>
std::function<TKivFunction*()> Make(std::function<void(F&)> setup = nullptr) {
  return [setup] {
    auto* f = new F;
    if (setup) setup(*f);
    return f;
  };
}

// The points a function gives over source values at X 0, 1, 2 ...
Points RunCase(const Case& c) {
  testing_chart::TestChart chart;
  auto* source = new TChartSeries;
  chart.AddSeries(source);
  for (double v : c.values) source->Add(v);
  auto* target = new TChartSeries;
  chart.AddSeries(target);
  // The function goes onto the target and gets its period before the source is connected. The
  // points read afterwards therefore use the period from the row.
  TKivFunction* f = c.make();
  target->SetFunction(f);
  f->SetPeriod(c.period);
  target->SetDataSource(source);
  return PointsOf(target);
}

// The mean of these eight values is 5 and the squared deviations sum to 32. Dividing by n - 1 = 7
// gives 32/7. The complete form divides by 8 instead and gives exactly 2, as the complete rows
// expect.
const double kSample = std::sqrt(32.0 / 7);  // sample deviation of 2 4 4 4 5 5 7 9

// With period 0 the whole source is one range. A positive period cuts it into consecutive groups,
// each giving one point at the mean X of its group. For example, add pairs over 1 2 3 4 gives
// (0.5, 3) from X 0 and 1, and (2.5, 7) from X 2 and 3. Moving functions instead give one point
// per window, placed at the window's last X. So a moving average of period 3 over five values
// gives points at 2, 3 and 4: by index the weights are 1, 2, 3 and the first value is 14/6; by X
// the weights are 0, 1, 2 and the first value is 8/3.
TEST(StandardFunctions, RangeCases) {
  // Some rows push the arithmetic. Two values of 1e308 sum past the double range, yet their mean
  // must still be 1e308. Values near 1e9 must keep a deviation of 2 despite cancellation. Squares
  // of 3e200 and 4e200 overflow, yet RMS must still reach sqrt(12.5) * 1e200. Without Complete,
  // RMS divides by n - 1: sqrt((9 + 16) / 1) = 5. An exponential moving average of period 3 uses
  // weight 0.5: 2, then (4 + 2) / 2 = 3, then (8 + 3) / 2 = 5.5.
  const Case cases[] = {
      {"add all", Make<TAddKivFunction>(), {1, 2, 3, 4}, 0, {{1.5, 10}}},
      {"add pairs", Make<TAddKivFunction>(), {1, 2, 3, 4}, 2, {{0.5, 3}, {2.5, 7}}},
      {"add nothing", Make<TAddKivFunction>(), {}, 0, {}},
      {"high all", Make<THighKivFunction>(), {3, 9, 2}, 0, {{1, 9}}},
      {"high pairs", Make<THighKivFunction>(), {3, 9, 2, 7}, 2, {{0.5, 9}, {2.5, 7}}},
      {"low all", Make<TLowKivFunction>(), {3, -9, 2}, 0, {{1, -9}}},
      {"low pairs", Make<TLowKivFunction>(), {3, 9, 2, 7}, 2, {{0.5, 3}, {2.5, 2}}},
      {"average all", Make<TAverageKivFunction>(), {2, 4, 9}, 0, {{1, 5}}},
      {"average pairs", Make<TAverageKivFunction>(), {2, 4, 9, 1}, 2, {{0.5, 3}, {2.5, 5}}},
      {"average huge", Make<TAverageKivFunction>(), {1e308, 1e308}, 2, {{0.5, 1e308}}},
      {"count all", Make<TCountKivFunction>(), {5, 5, 5, 5, 5}, 0, {{2, 5}}},
      {"count pairs", Make<TCountKivFunction>(), {5, 5, 5, 5, 5}, 2, {{0.5, 2}, {2.5, 2}}},
      {"cumulative", Make<TCumulative>(), {1, 2, 3, 4}, 1, {{0, 1}, {1, 3}, {2, 6}, {3, 10}}},
      {"cumulative pairs", Make<TCumulative>(), {1, 2, 3, 4}, 2, {{0.5, 3}, {2.5, 10}}},
      {"cumulative all", Make<TCumulative>(), {1, 2, 3, 4}, 0, {{1.5, 0}}},
      {"moving average", Make<TMovingAverageFunction>(), {1, 2, 3, 4, 5}, 3, {{2, 2}, {3, 3}, {4, 4}}},
      {"moving average by index",
       Make<TMovingAverageFunction>([](auto& f) { f.SetWeightedIndex(true); }),
       {1, 2, 3, 4, 5},
       3,
       {{2, 14.0 / 6}, {3, 20.0 / 6}, {4, 26.0 / 6}}},
      {"moving average by X",
       Make<TMovingAverageFunction>([](auto& f) { f.SetWeighted(true); }),
       {1, 2, 3, 4, 5},
       3,
       {{2, 8.0 / 3}, {3, 20.0 / 6}, {4, 38.0 / 9}}},
      {"moving average by X of weight 0",
       Make<TMovingAverageFunction>([](auto& f) { f.SetWeighted(true); }),
       {7},
       1,
       {{0, 0}}},
      {"moving average short", Make<TMovingAverageFunction>(), {1, 2}, 3, {}},
      {"moving average period 0", Make<TMovingAverageFunction>(), {1, 2}, 0, {{0, 1}, {1, 2}}},
      {"exponential average", Make<TExpAverageFunction>(), {10, 20, 30}, 1, {{0, 10}, {1, 12}, {2, 22}}},
      {"exp. moving average", Make<TExpMovAveFunction>(), {2, 4, 8}, 3, {{0, 2}, {1, 3}, {2, 5.5}}},
      {"exp. moving average of one point", Make<TExpMovAveFunction>(), {2}, 3, {}},
      {"momentum", Make<TMomentumFunction>(), {1, 4, 9}, 2, {{1, 3}, {2, 5}}},
      {"momentum division", Make<TMomentumDivFunction>(), {0, 4, 8}, 2, {{1, 0}, {2, 200}}},
      {"standard deviation", Make<TStdDeviationFunction>(), {2, 4, 4, 4, 5, 5, 7, 9}, 0, {{3.5, kSample}}},
      {"standard deviation complete",
       Make<TStdDeviationFunction>([](auto& f) { f.SetComplete(true); }),
       {2, 4, 4, 4, 5, 5, 7, 9},
       0,
       {{3.5, 2}}},
      {"standard deviation far from 0",
       Make<TStdDeviationFunction>([](auto& f) { f.SetComplete(true); }),
       {1e9 + 2, 1e9 + 4, 1e9 + 4, 1e9 + 4, 1e9 + 5, 1e9 + 5, 1e9 + 7, 1e9 + 9},
       0,
       {{3.5, 2}}},
      {"standard deviation huge",
       Make<TStdDeviationFunction>([](auto& f) { f.SetComplete(true); }),
       {-1e300, 1e300},
       0,
       {{0.5, 1e300}}},
      {"standard deviation of one point", Make<TStdDeviationFunction>(), {5}, 0, {{0, 0}}},
      {"root mean square", Make<TRMSFunction>(), {3, 4}, 0, {{0.5, 5}}},
      {"root mean square complete",
       Make<TRMSFunction>([](auto& f) { f.SetComplete(true); }),
       {3, 4},
       0,
       {{0.5, std::sqrt(12.5)}}},
      {"root mean square huge",
       Make<TRMSFunction>([](auto& f) { f.SetComplete(true); }),
       {3e200, 4e200},
       0,
       {{0.5, std::sqrt(12.5) * 1e200}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The whole point list is compared, so an empty expectation means no point at all, as for a
    // moving average of period 3 over two values.
    ExpectPoints(RunCase(c), c.expected);
  }
}

TEST(StandardFunctions, AcrossCases) {
  // Sources C = -1; A = 4, -6, 5; B = 2, -3, in that order: A gives the positions.
  struct Across {
    const char* name;
    std::function<TKivFunction*()> make;
    std::vector<double> expected;
  };
  // Position 0 holds -1, 4 and 2, with mean 5/3 and squared deviations 64/9, 49/9 and 1/9 summing
  // to 114/9, divided by n - 1 = 2. Position 1 holds -6 and -3, with squared deviations 2.25 +
  // 2.25 = 4.5, divided by 1.
  const double sd0 = std::sqrt(114.0 / 9 / 2), sd1 = std::sqrt(4.5);
  // Point i combines value i of every source that has one: all three at 0, A and B at 1, A alone
  // at 2. For example, add gives -1 + 4 + 2 = 5, then -6 - 3 = -9, then 5. Cumulative keeps a
  // running total of these: 5, -4, 1.
  const Across cases[] = {
      {"add", Make<TAddKivFunction>(), {5, -9, 5}},
      {"subtract", Make<TSubtractKivFunction>(), {-1 - 4 - 2, -6 + 3, 5}},
      {"multiply", Make<TMultiplyKivFunction>(), {-8, 18, 5}},
      {"divide", Make<TDivideKivFunction>(), {-1.0 / 4 / 2, 2, 5}},
      {"high", Make<THighKivFunction>(), {4, -3, 5}},
      {"low", Make<TLowKivFunction>(), {-1, -6, 5}},
      {"average", Make<TAverageKivFunction>(), {5.0 / 3, -4.5, 5}},
      {"count", Make<TCountKivFunction>(), {3, 2, 1}},
      {"cumulative", Make<TCumulative>(), {5, -4, 1}},
      {"standard deviation", Make<TStdDeviationFunction>(), {sd0, sd1, 0}},
      {"root mean square", Make<TRMSFunction>(), {std::sqrt(10.5), std::sqrt(45.0), 0}},
  };
  for (const Across& c : cases) {
    SCOPED_TRACE(c.name);
    testing_chart::TestChart chart;
    auto add = [&](std::vector<double> values) {
      auto* s = new TChartSeries;
      s->SetName("S" + std::to_string(chart.SeriesCount()));
      chart.AddSeries(s);
      for (double v : values) s->Add(v);
      return s;
    };
    TChartSeries* sc = add({-1});
    TChartSeries* sa = add({4, -6, 5});
    TChartSeries* sb = add({2, -3});
    auto* target = new TChartSeries;
    chart.AddSeries(target);
    target->SetFunction(c.make());
    // C comes first and A and B follow. That order sets the operand order for subtract and divide:
    // -1 - 4 - 2, and -1 / 4 / 2.
    target->SetDataSource(sc);
    target->AddDataSource(sa);
    target->AddDataSource(sb);
    Points expected;
    // The expected X is the position itself: 0, 1, 2.
    for (std::size_t i = 0; i < c.expected.size(); ++i) expected.emplace_back(i, c.expected[i]);
    ExpectPoints(PointsOf(target), expected);
  }
}

using Standard = FunctionTest;

TEST_F(Standard, DivisionByZeroKeepsTheValue) {
  TChartSeries* a = Source({6, 8});
  TChartSeries* s = Calculated(a, new TDivideKivFunction);
  s->AddDataSource(Source({0, 2}));
  // 6 over 0 keeps the 6, while 8 over 2 gives 4.
  ExpectPoints(PointsOf(s), {{0, 6}, {1, 4}});
}

TEST_F(Standard, AverageSkipsNullPointsWithoutIncludeNulls) {
  TChartSeries* source = AddSeries();
  source->Add(2);
  source->AddNull();
  source->Add(4);
  auto* f = new TAverageKivFunction;
  TChartSeries* s = Calculated(source, f);
  // IncludeNulls defaults to on, so the null counts as 0: (2 + 0 + 4) / 3 = 2, at the mean X of 1.
  ExpectPoints(PointsOf(s), {{1, 2}});
  f->SetIncludeNulls(false);
  // With nulls skipped, the result is (2 + 4) / 2 = 3.
  ExpectPoints(PointsOf(s), {{1, 3}});
}

TEST_F(Standard, ExpAverageWeightStaysWithin0And1) {
  auto* f = new TExpAverageFunction;
  Calculated(Source({1}), f);
  // Rejected weights raise and leave the default 0.2 in place. The bound 1 itself is accepted
  // below.
  EXPECT_EQ(ErrorOf([&] { f->SetWeight(1.5); }), "ExpAverage Weight must be between 0 and 1");
  EXPECT_EQ(ErrorOf([&] { f->SetWeight(-0.1); }), "ExpAverage Weight must be between 0 and 1");
  EXPECT_EQ(f->Weight(), 0.2);
  f->SetWeight(1);
  EXPECT_EQ(f->Weight(), 1);
}

TEST_F(Standard, RelativeStrengthOfCandles) {
  auto* source = AddSeries(new OHLCSeries);
  const double candles[][2] = {{1, 2}, {3, 2}, {2, 4}, {5, 3}};  // open, close
  for (int i = 0; i < 4; ++i) source->AddCandle(i, candles[i][0], 9, 0, candles[i][1]);
  auto* f = new TRSIFunction;
  TChartSeries* s = Calculated(source, f);
  f->SetPeriod(2);
  // The first window, candles 0 and 1, moves up 1 and down 1. Gains equal losses, so the value is
  // 100 - 100 / (1 + 1) = 50.
  ExpectPoints(PointsOf(s), {{1, 50}, {2, 100 - 100.0 / 3}, {3, 100 - 100 / (4.0 / 3 + 1)}});
  f->SetStyle(rsiClose);
  f->SetPeriod(3);  // moves 0, +2 then +2, -1
  ExpectPoints(PointsOf(s), {{2, 100}, {3, 100 - 100.0 / 3}});
  f->SetPeriod(1);  // no move at all
  ExpectPoints(PointsOf(s), {{0, 100}, {1, 100}, {2, 100}, {3, 100}});
  // Only candle-like series are sources.
  auto* rsi = new TRSIFunction;
  TChartSeries* other = Calculated(nullptr, rsi);
  // A plain series is refused as a source, and the error names the series.
  EXPECT_EQ(ErrorOf([&] { other->SetDataSource(Source({1, 2})); }), "No valid DataSource: Series3");
}

// The sliding windows give what each window gives alone, for any period, also across
// infinities, NaN and values of very different magnitudes.
TEST_F(Standard, SlidingWindowsMatchWindowsTakenAlone) {
  // A fixed seed keeps the random source, and any failure, reproducible.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> uniform(-100, 100);
  auto* source = AddSeries(new OHLCSeries);
  for (int i = 0; i < 600; ++i) {
    double c = uniform(random);
    if (i == 100) c = 1e17;  // swamps the sum of its neighbours
    if (i == 250) c = std::numeric_limits<double>::infinity();
    if (i == 400) c = std::nan("");
    // X is jittered by up to 0.1, so X weights differ from index weights.
    source->AddCandle(i + uniform(random) / 1000, uniform(random), 0, 0, c);
  }
  std::vector<std::function<TKivMovingFunction*()>> makers = {
      [] { return new TMovingAverageFunction; },
      [] {
        auto* f = new TMovingAverageFunction;
        f->SetWeighted(true);
        return f;
      },
      [] {
        auto* f = new TMovingAverageFunction;
        f->SetWeightedIndex(true);
        return f;
      },
      [] { return new TRSIFunction; },
      [] {
        auto* f = new TRSIFunction;
        f->SetStyle(rsiClose);
        return f;
      },
  };
  for (std::size_t m = 0; m < makers.size(); ++m) {
    for (int period : {1, 2, 7, 64}) {
      SCOPED_TRACE("function " + std::to_string(m) + ", period " + std::to_string(period));
      TKivMovingFunction* f = makers[m]();
      TChartSeries* s = Calculated(source, f);
      f->SetPeriod(period);
      // A moving function gives one point per full window: 600 - period + 1, for example 594 for
      // period 7.
      ASSERT_EQ(s->Count(), 600 - period + 1);
      for (int i = period - 1; i < 600; ++i) {
        // Point j of the calculated series belongs to the window that starts at source index j.
        const double alone = f->CalculateRange(source, i - period + 1, i);
        const double slid = s->YValues()->Value(i - period + 1);
        // NaN never equals itself, so it is matched by isnan; infinities must match exactly.
        // Finite values must agree to a relative 1e-9, which a running sum still carrying the 1e17
        // would miss.
        if (std::isnan(alone)) {
          EXPECT_TRUE(std::isnan(slid)) << i;
        } else if (std::isinf(alone)) {
          EXPECT_EQ(slid, alone) << i;
        } else {
          EXPECT_NEAR(slid, alone, 1e-9 * std::max(1.0, std::fabs(alone))) << i;
        }
      }
      // Deleting the series each round keeps the twenty function and period rounds from piling up
      // calculated series.
      delete s;
    }
  }
}

TEST_F(Standard, FormulaFunctionNeedsNoSource) {
  auto* f = new TCustomKivFunction;
  TChartSeries* s = Calculated(nullptr, f);
  // The three settings are grouped in one update. Period acts as the X step here, so X runs 1,
  // 1.5, 2, 2.5 from StartX 1 over four points.
  f->BeginUpdate();
  f->SetNumPoints(4);
  f->SetStartX(1);
  f->SetPeriod(0.5);
  f->EndUpdate();
  EXPECT_EQ(s->Count(), 0);  // no handler yet
  f->SetOnCalculate([](TCustomKivFunction* sender, double x, double& y) {
    EXPECT_EQ(sender->X(), x);
    if (x != 2) y = x * x;  // at 2 the value of the call before stays
  });
  ExpectPoints(PointsOf(s), {{1, 1}, {1.5, 2.25}, {2, 2.25}, {2.5, 6.25}});
}

}  // namespace
}  // namespace kiv
