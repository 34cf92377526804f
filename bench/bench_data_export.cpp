// Series data export of three series of 60,000 points each (X values, labels on the first) as
// delimited text, XML, HTML and the spreadsheet file (which holds at most 65,535 rows).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "chart/chart.h"
#include "exchange/export_data.h"
#include "series/line.h"

namespace {

using namespace kiv;

// 60,000 rows plus the header stay below the spreadsheet file's limit of 65,535 rows, so that
// export holds every point too.
constexpr int kPoints = 60'000;

struct Data {
  Data() {
    // Each series k is a sine shifted in phase and raised by k. Only the first series gets text
    // labels; the others pass empty ones.
    for (int k = 0; k < 3; ++k) {
      auto* s = new TLineSeries;
      chart.AddSeries(s);
      s->BeginUpdate();
      for (int i = 0; i < kPoints; ++i)
        s->AddXY(i * 0.5, 100 * std::sin(i * 0.001 + k) + k, k == 0 ? std::to_string(i) : std::string());
      s->EndUpdate();
    }
  }
  TChart chart;
};

// The function-local static builds the 180,000 points once, on first use, and every benchmark
// shares them, so building the data is never timed.
Data& TheData() {
  static Data d;
  return d;
}

// This works for any export type that offers the header and index switches and produces its result
// as one string through AsString.
template <class E>
void BM_Export(benchmark::State& state) {
  E e(&TheData().chart);
  e.SetIncludeHeader(true);
  e.SetIncludeIndex(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string text = e.AsString();
    bytes = text.size();
    benchmark::DoNotOptimize(text.data());
  }
  // The counter reports the size from the last iteration; every iteration exports the same data.
  state.counters["bytes"] = static_cast<double>(bytes);
}

// The spreadsheet export produces bytes rather than text, and only its header switch is set.
void BM_ExportXls(benchmark::State& state) {
  TSeriesDataXLS e(&TheData().chart);
  e.SetIncludeHeader(true);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto data = e.Bytes();
    bytes = data.size();
    benchmark::DoNotOptimize(data.data());
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}

BENCHMARK_TEMPLATE(BM_Export, TSeriesDataText)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, TSeriesDataXML)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_Export, TSeriesDataHTML)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportXls)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
