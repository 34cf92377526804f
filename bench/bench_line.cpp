// A line series of 1,000,000 points drawn into an 800 x 600 chart with axes, labels and a
// title (no legend): as drawn (one polyline per colour run through the device's own
// one-pixel lines), segment by segment, and with the device's lines through cairo's stroker.
#include <benchmark/benchmark.h>

#include <random>

#include "chart/chart.h"
#include "platform/gdi/device.h"
#include "platform/window/window.h"
#include "series/line.h"

namespace {

using namespace kiv;

// The chart is 800 x 600 pixels, and the same size is used as the Draw rectangle below, so each
// frame fills the whole chart.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kPoints = 1000000;

// Builds the benchmark chart once per benchmark: 3D off, buffered display off, no legend, a title
// and a line series of a million random-walk points, so each Draw call renders all of them.
struct MillionPointChart {
  MillionPointChart() {
    chart.SetBounds(0, 0, kWidth, kHeight);
    chart.SetView3D(false);
    chart.SetBufferedDisplay(false);
    chart.Legend()->SetVisible(false);
    chart.Title()->SetText({"Random walk"});
    series = new TLineSeries;
    chart.AddSeries(series);
    // A fixed seed of 42 makes every run draw the same walk, and each step lies in [-0.5, 0.5), so
    // timings can be compared between runs.
    std::mt19937 random(42);
    std::uniform_real_distribution<double> step(-0.5, 0.5);
    double y = 0;
    series->BeginUpdate();
    for (int i = 0; i < kPoints; ++i) {
      y += step(random);
      series->AddXY(i, y);
    }
    series->EndUpdate();
  }

  void Draw() { chart.Draw(chart.Window().Canvas(), {0, 0, kWidth, kHeight}); }

  TChart chart;
  TLineSeries* series;
};

void BM_LineMillionPoints(benchmark::State& state) {
  MillionPointChart c;
  for (auto _ : state) c.Draw();
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LineMillionPoints)->Unit(benchmark::kMillisecond);

void BM_LineMillionPointsSegmentBySegment(benchmark::State& state) {
  MillionPointChart c;
  // LineSeriesBatching is a global switch, so it is set back to true after the loop; otherwise
  // later benchmarks in the same process would also draw segment by segment.
  LineSeriesBatching = false;
  for (auto _ : state) c.Draw();
  LineSeriesBatching = true;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LineMillionPointsSegmentBySegment)->Unit(benchmark::kMillisecond);

void BM_LineMillionPointsCairoStroke(benchmark::State& state) {
  MillionPointChart c;
  // The window's canvas is cast to gdi::BitmapDevice, so this benchmark relies on the window
  // drawing on a bitmap device; SetDirectLines(false) applies only to the chart local to this
  // benchmark.
  auto& device = static_cast<gdi::BitmapDevice&>(c.chart.Window().Canvas());
  device.SetDirectLines(false);
  LineSeriesBatching = false;
  for (auto _ : state) c.Draw();
  LineSeriesBatching = true;
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LineMillionPointsCairoStroke)->Unit(benchmark::kMillisecond);

void BM_LineAddMillionPoints(benchmark::State& state) {
  for (auto _ : state) {
    TLineSeries series;
    series.BeginUpdate();
    // i & 1023 gives a sawtooth that repeats every 1024 points (i = 1025 gives Y 1), and the
    // series is built inside the loop, so its construction and destruction are timed too.
    for (int i = 0; i < kPoints; ++i) series.AddXY(i, i & 1023);
    series.EndUpdate();
    benchmark::DoNotOptimize(series.Count());
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_LineAddMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
