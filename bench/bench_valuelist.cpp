// Appending points in X order to one series: the speed of the ordered add and the memory a
// plain X/Y series holds per point.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include "engine/series.h"

namespace {

// Resident memory of the process in bytes (pages actually in use).
double ResidentBytes() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

void BM_AppendInXOrder(benchmark::State& state) {
  const auto n = static_cast<std::int32_t>(state.range(0));
  double resident = 0, reserved = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto* series = new kiv::TChartSeries;
    const double before = ResidentBytes();
    state.ResumeTiming();
    for (std::int32_t i = 0; i < n; ++i) series->AddXY(i, i * 0.5);
    state.PauseTiming();
    benchmark::DoNotOptimize(series->YValues()->Data());
    resident = (ResidentBytes() - before) / n;
    reserved = static_cast<double>(series->DataBytes()) / n;
    delete series;
    state.ResumeTiming();
  }
  state.counters["points_per_second"] = benchmark::Counter(
      static_cast<double>(n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Memory the points occupy; address space reserved ahead by geometric growth is not touched.
  state.counters["bytes_per_point"] = resident;
  state.counters["reserved_bytes_per_point"] = reserved;
}
BENCHMARK(BM_AppendInXOrder)->Arg(10'000'000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
