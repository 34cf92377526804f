// Bar and pie charts drawn into an 800 x 600 chart: 10,000 and 100,000 bars with axes,
// labels and a title (no legend, no marks), the same bars drawn one by one instead of one
// rectangle per pixel column, wide and thin bars in 3D, and pies of 1,000 slices with and
// without the other slice grouping the small ones.
#include <benchmark/benchmark.h>

#include <random>

#include "chart/chart.h"
#include "platform/gdi/device.h"
#include "platform/window/window.h"
#include "series/bar.h"
#include "series/pie.h"

namespace {

using namespace kiv;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Chart {
  Chart() {
    chart.SetBounds(0, 0, kWidth, kHeight);
    chart.SetView3D(false);
    chart.SetBufferedDisplay(false);
    chart.Title()->SetText({"Bars"});
  }
  void Draw() { chart.Draw(chart.Window().Canvas(), {0, 0, kWidth, kHeight}); }
  TChart chart;
};

struct BarChart : Chart {
  explicit BarChart(int bars, bool is3D = false) {
    chart.Legend()->SetVisible(false);
    chart.SetView3D(is3D);
    series = new TBarSeries;
    chart.AddSeries(series);
    series->Marks()->SetVisible(false);
    std::mt19937 random(42);
    std::uniform_real_distribution<double> value(0, 1000);
    series->BeginUpdate();
    for (int i = 0; i < bars; ++i) series->Add(value(random));
    series->EndUpdate();
  }
  TBarSeries* series;
};

void BM_Bars(benchmark::State& state) {
  BarChart c(static_cast<int>(state.range(0)));
  for (auto _ : state) c.Draw();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bars)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_BarsOneByOne(benchmark::State& state) {
  BarChart c(static_cast<int>(state.range(0)));
  BarSeriesMerging = false;
  for (auto _ : state) c.Draw();
  BarSeriesMerging = true;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarsOneByOne)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Bars3D(benchmark::State& state) {
  BarChart c(static_cast<int>(state.range(0)), true);
  for (auto _ : state) c.Draw();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bars3D)->Arg(30)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Bars3DOneByOne(benchmark::State& state) {
  BarChart c(static_cast<int>(state.range(0)), true);
  BarSeriesMerging = false;
  for (auto _ : state) c.Draw();
  BarSeriesMerging = true;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Bars3DOneByOne)->Arg(10000)->Unit(benchmark::kMillisecond);

struct PieChart : Chart {
  explicit PieChart(bool grouped) {
    series = new TPieSeries;
    chart.AddSeries(series);
    // A few large slices and a long tail of small ones.
    series->BeginUpdate();
    for (int i = 0; i < 1000; ++i) series->Add(10000.0 / (i + 1), "Slice " + std::to_string(i));
    series->EndUpdate();
    if (grouped) {
      series->OtherSlice()->SetStyle(poBelowPercent);
      series->OtherSlice()->SetValue(2);
    } else {
      series->Marks()->SetVisible(false);
      chart.Legend()->SetVisible(false);
    }
  }
  TPieSeries* series;
};

void BM_PieThousandSlicesGrouped(benchmark::State& state) {
  PieChart c(true);
  for (auto _ : state) c.Draw();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PieThousandSlicesGrouped)->Unit(benchmark::kMillisecond);

void BM_PieThousandSlices(benchmark::State& state) {
  PieChart c(false);
  for (auto _ : state) c.Draw();
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_PieThousandSlices)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
