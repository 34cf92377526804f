// Saving and loading chart files with many points, in the binary and the text form. The
// figures to watch: bytes per second (the binary form should stay at 200 MB/s or more), and
// load time per byte staying flat as the file grows (loading is linear in its size).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "chart/chart.h"
#include "control/register_all.h"
#include "exchange/chartfile.h"
#include "series/line.h"

using namespace kiv;

namespace {

// A chart with one line series of the given number of points, X and Y both varying, so that
// the data block stores both values of every point.
void Fill(TChart& chart, std::int64_t points) {
  RegisterAll();
  auto* series = new TLineSeries(&chart);
  series->SetName("Series1");
  chart.AddSeries(series);
  std::vector<double> x(static_cast<std::size_t>(points)), y(x.size());
  for (std::size_t i = 0; i < x.size(); ++i) {
    x[i] = static_cast<double>(i) * 0.5;
    y[i] = std::sin(static_cast<double>(i) * 0.01) * 100.0;
  }
  series->AddXYs(x, y);
}

void BM_SaveChart(benchmark::State& state) {
  TChart chart;
  Fill(chart, state.range(0));
  const bool text = state.range(1) != 0;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::vector<std::uint8_t> file = SaveChart(chart, true, text);
    bytes = file.size();
    benchmark::DoNotOptimize(file.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
}

void BM_LoadChart(benchmark::State& state) {
  TChart source;
  Fill(source, state.range(0));
  const bool text = state.range(1) != 0;
  const std::vector<std::uint8_t> file = SaveChart(source, true, text);
  TChart chart;
  for (auto _ : state) {
    LoadChart(&chart, file);
    benchmark::DoNotOptimize(chart.SeriesCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(file.size()) * state.iterations());
  state.counters["file_MB"] = static_cast<double>(file.size()) / 1e6;
}

// points: 100k, 1M; form: 0 binary, 1 text.
void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"points", "text"});
  for (std::int64_t points : {100'000, 1'000'000})
    for (std::int64_t text : {0, 1}) b->Args({points, text});
  b->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_SaveChart)->Apply(Sizes);
BENCHMARK(BM_LoadChart)->Apply(Sizes);

// Loading files of growing size (binary): the time per byte should not grow with the file.
void BM_LoadLinear(benchmark::State& state) { BM_LoadChart(state); }
BENCHMARK(BM_LoadLinear)
    ->ArgNames({"points", "text"})
    ->Args({750'000, 0})
    ->Args({1'500'000, 0})
    ->Args({3'000'000, 0})
    ->Args({6'000'000, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace

// Large blocks always come fresh from the system, as they do when a program loads one file:
// otherwise glibc raises its threshold after the first free and later runs of the smaller
// sizes reuse warm memory, which makes them look cheaper per byte than the larger ones.
int main(int argc, char** argv) {
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
