// Calculated series over a million source points: moving average, exponential average,
// RSI and standard deviation, each recalculated in full (as after a change of one source
// point), for two periods to show that the time grows with the points, not points x period.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "chart/chart.h"
#include "engine/function.h"
#include "engine/series.h"
#include "functions/deviation.h"
#include "functions/moving.h"

namespace {

using namespace kiv;

constexpr std::int32_t kPoints = 1'000'000;

// A series with open, high, low and close values beside X and Y, as RSI reads them.
class CandleSeries : public TChartSeries {
 public:
  CandleSeries() {
    open_ = new TChartValueList(this, "Open");
    high_ = new TChartValueList(this, "High");
    low_ = new TChartValueList(this, "Low");
    close_ = new TChartValueList(this, "Close");
  }
  void AddCandle(double x, double open, double close) {
    open_->SetTempValue(open);
    high_->SetTempValue(std::max(open, close));
    low_->SetTempValue(std::min(open, close));
    close_->SetTempValue(close);
    AddXY(x, close);
  }

 private:
  TChartValueList* open_;
  TChartValueList* high_;
  TChartValueList* low_;
  TChartValueList* close_;
};

// A chart with a random-walk source of a million points and a series calculated from it.
struct Setup {
  explicit Setup(TKivFunction* function) {
    source = new CandleSeries;
    chart.AddSeries(source);
    source->BeginUpdate();
    double v = 100;
    for (std::int32_t i = 0; i < kPoints; ++i) {
      const double open = v;
      v += std::sin(i * 0.37) * 2 + std::sin(i * 0.011) * 0.5;
      source->AddCandle(i, open, v);
    }
    source->EndUpdate();
    calculated = new TChartSeries;
    chart.AddSeries(calculated);
    calculated->SetFunction(function);
    calculated->SetDataSource(source);
  }
  TChart chart;
  CandleSeries* source;
  TChartSeries* calculated;
};

void Recalculate(benchmark::State& state, TKivFunction* function) {
  Setup setup(function);
  std::int32_t k = 0;
  for (auto _ : state) {
    // One source point changes; the calculated series follows.
    setup.source->YValues()->SetValue(k, setup.source->YValues()->Value(k) + 1);
    k = (k + 7919) % kPoints;
    benchmark::DoNotOptimize(setup.calculated->YValues()->Data());
  }
  state.counters["results"] = setup.calculated->Count();
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(kPoints) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_MovingAverage(benchmark::State& state) {
  auto* f = new TMovingAverageFunction;
  f->SetPeriod(static_cast<double>(state.range(0)));
  Recalculate(state, f);
}
BENCHMARK(BM_MovingAverage)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ExpAverage(benchmark::State& state) {
  auto* f = new TExpAverageFunction;
  f->SetPeriod(static_cast<double>(state.range(0)));
  Recalculate(state, f);
}
BENCHMARK(BM_ExpAverage)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ExpMovingAverage(benchmark::State& state) {
  auto* f = new TExpMovAveFunction;
  f->SetPeriod(static_cast<double>(state.range(0)));
  Recalculate(state, f);
}
BENCHMARK(BM_ExpMovingAverage)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

// Arguments: the period and the style (0 open-close, 1 close-to-close).
void BM_RSI(benchmark::State& state) {
  auto* f = new TRSIFunction;
  f->SetPeriod(static_cast<double>(state.range(0)));
  f->SetStyle(static_cast<TRSIStyle>(state.range(1)));
  Recalculate(state, f);
}
BENCHMARK(BM_RSI)->Args({14, 0})->Args({1000, 0})->Args({14, 1})->Args({1000, 1})->Unit(
    benchmark::kMillisecond);

// Period 0: one deviation over all points; otherwise one per group of that many points.
void BM_StdDeviation(benchmark::State& state) {
  auto* f = new TStdDeviationFunction;
  f->SetPeriod(static_cast<double>(state.range(0)));
  Recalculate(state, f);
}
BENCHMARK(BM_StdDeviation)->Arg(0)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
