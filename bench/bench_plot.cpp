// The stages of `kivplot plot` on a large line: reading the columns, adding them to a series,
// and the whole command in one process. Large blocks are mapped afresh each time, as in a new
// process, so that the cost of touching new memory is counted.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/plotdata.h"
#include "engine/series.h"

namespace {

// A random walk as `kivplot plot` benchmarks draw it: "index value" lines.
std::string Walk(std::size_t rows) {
  std::string text;
  text.reserve(rows * 18);
  std::uint64_t state = 42;
  double y = 0;
  char line[64];
  for (std::size_t i = 0; i < rows; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    y += static_cast<double>(state >> 11) / 9007199254740992.0 - 0.5;
    text.append(line, static_cast<std::size_t>(std::snprintf(line, sizeof line, "%zu %.6f\n", i, y)));
  }
  return text;
}

const std::string& WalkText() {
  static const std::string text = [] {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);  // no reuse of freed large blocks
    return Walk(1'000'000);
  }();
  return text;
}

void PerPoint(benchmark::State& state, std::size_t points) {
  state.counters["ns_per_point"] = benchmark::Counter(
      static_cast<double>(points) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}

void BM_ReadColumns(benchmark::State& state) {
  const std::string& text = WalkText();
  for (auto _ : state) {
    kiv::cli::PlotData data = kiv::cli::ParsePlotData(text, "walk");
    benchmark::DoNotOptimize(data.y[0].values.data());
  }
  PerPoint(state, 1'000'000);
}
BENCHMARK(BM_ReadColumns)->Unit(benchmark::kMillisecond);

// The same into memory that earlier rounds touched: the reading alone, without the page faults
// whose cost swings widely on virtual machines.
void BM_ReadColumnsWarm(benchmark::State& state) {
  const std::string& text = WalkText();
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  for (auto _ : state) {
    kiv::cli::PlotData data = kiv::cli::ParsePlotData(text, "walk");
    benchmark::DoNotOptimize(data.y[0].values.data());
  }
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  mallopt(M_TRIM_THRESHOLD, 128 * 1024);
  PerPoint(state, 1'000'000);
}
BENCHMARK(BM_ReadColumnsWarm)->Unit(benchmark::kMillisecond);

void BM_AddXYsInOneBlock(benchmark::State& state) {
  const kiv::cli::PlotData data = kiv::cli::ParsePlotData(WalkText(), "walk");
  for (auto _ : state) {
    auto* series = new kiv::TChartSeries;
    series->BeginUpdate();
    series->AddXYs(data.x.values, data.y[0].values);
    series->EndUpdate();
    benchmark::DoNotOptimize(series->YValues()->Data());
    state.PauseTiming();
    delete series;
    state.ResumeTiming();
  }
  PerPoint(state, data.Rows());
}
BENCHMARK(BM_AddXYsInOneBlock)->Unit(benchmark::kMillisecond);

void BM_PlotLine(benchmark::State& state) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path();
  const std::string input = (dir / ("kiv-bench-walk-" + std::to_string(getpid()) + ".txt")).string();
  const std::string output = (dir / ("kiv-bench-walk-" + std::to_string(getpid()) + ".png")).string();
  std::ofstream(input, std::ios::binary) << WalkText();
  const std::vector<std::string> args{input, "-o", output, "--size", "800x600", "--title", "Benchmark"};
  for (auto _ : state) {
    std::ostringstream out, err;
    if (kiv::cli::RunPlot(args, out, err) != 0) state.SkipWithError(err.str().c_str());
  }
  std::filesystem::remove(input);
  std::filesystem::remove(output);
  PerPoint(state, 1'000'000);
}
BENCHMARK(BM_PlotLine)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
