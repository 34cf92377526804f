// Adding many series to a chart: each new series takes the first free palette colour, which
// must not cost more as the list grows (the time per series stays flat from 1,000 to 20,000).
#include <benchmark/benchmark.h>

#include <memory>

#include "chart/chart.h"
#include "series/line.h"

namespace {

using namespace kiv;

void BM_AddSeries(benchmark::State& state) {
  const auto count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto chart = std::make_unique<TChart>();
    state.ResumeTiming();
    for (int i = 0; i < count; ++i) chart->AddSeries(new TLineSeries);
    benchmark::DoNotOptimize(chart->SeriesCount());
    state.PauseTiming();
    chart.reset();  // removing walks the list from its start: not what is measured here
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_AddSeries)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
