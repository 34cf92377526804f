// Axis scaling as the chart's drawing runs it: one scaling pass, label generation with text
// measuring, and mapping points through the axes.
#include <benchmark/benchmark.h>

#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/datetime.h"
#include "engine/series.h"

namespace kiv {
namespace {

// A chart 800 x 600 with one series of n points.
struct Chart {
  // The Y values (i * 7919) % 1000 scatter over 0 to 999: i = 1 gives 919 and i = 2 gives 838.
  explicit Chart(int n, bool dateTime = false) {
    chart.SetChartRect({0, 0, 800, 600});
    series = new TChartSeries();
    chart.AddSeries(series);
    series->XValues()->SetDateTime(dateTime);
    // X advances by 1 per point, which is one day for a date-time axis, so the 730 points of the
    // calendar case span about two years from the start of 2024.
    const double start = dateTime ? EncodeDate(2024, 1, 1) : 0;
    series->BeginUpdate();
    for (int i = 0; i < n; ++i) series->AddXY(start + i, (i * 7919) % 1000);
    series->EndUpdate();
    // Both axes are scaled once here, so CalcLabels and CalcXPos/CalcYPos later work on ranges and
    // pixel positions that are already set.
    for (TChartAxis* axis : {chart.BottomAxis(), chart.LeftAxis()}) Scale(axis);
  }
  // These three steps run in this order: the range from the series, then the pixel positions, then
  // the margins applied to them.
  static void Scale(TChartAxis* axis) {
    axis->AdjustMaxMin();
    axis->InternalCalcPositions();
    axis->ApplyMargins();
  }
  TCustomAxisPanel chart;
  TChartSeries* series;
};

void BM_AxisScalingPass(benchmark::State& state) {
  Chart c(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Only the left axis is rescaled on each iteration, against 1,000 or 100,000 points.
    Chart::Scale(c.chart.LeftAxis());
    benchmark::DoNotOptimize(c.chart.LeftAxis()->IMaximum());
  }
}
BENCHMARK(BM_AxisScalingPass)->Arg(1000)->Arg(100000);

void BM_AxisValueLabels(benchmark::State& state) {
  Chart c(1000);
  for (auto _ : state) benchmark::DoNotOptimize(c.chart.LeftAxis()->CalcLabels());
}
BENCHMARK(BM_AxisValueLabels);

void BM_AxisCalendarLabels(benchmark::State& state) {
  Chart c(730, true);
  // A fixed one-month increment makes the labels fall on calendar months across the two-year
  // range.
  c.chart.BottomAxis()->SetIncrement(DateTimeStep[dtOneMonth]);
  for (auto _ : state) benchmark::DoNotOptimize(c.chart.BottomAxis()->CalcLabels());
}
BENCHMARK(BM_AxisCalendarLabels);

void BM_SeriesPointsToPixels(benchmark::State& state) {
  Chart c(100000);
  for (auto _ : state) {
    std::int64_t sum = 0;
    // The pixel positions are summed so that the work of mapping each point through both axes is
    // kept.
    for (std::int32_t i = 0; i < c.series->Count(); ++i) sum += c.series->CalcXPos(i) + c.series->CalcYPos(i);
    benchmark::DoNotOptimize(sum);
  }
  // Items count every point mapped: the points per pass times the number of passes.
  state.SetItemsProcessed(state.iterations() * c.series->Count());
}
BENCHMARK(BM_SeriesPointsToPixels);

}  // namespace
}  // namespace kiv

BENCHMARK_MAIN();
