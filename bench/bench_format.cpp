// Cost of the texts and label arithmetic an axis and its marks compute on every drawing.
#include <benchmark/benchmark.h>

#include "engine/axis_math.h"
#include "engine/datetime.h"
#include "engine/format.h"

namespace {

using namespace kiv;

void BM_FormatFloatValueMask(benchmark::State& state) {
  double v = -1234567.891;
  for (auto _ : state) {
    // Adding 0.37 per iteration makes every call format a different number, with a changing
    // fractional part.
    benchmark::DoNotOptimize(FormatFloat("#,##0.###", v));
    v += 0.37;
  }
}
BENCHMARK(BM_FormatFloatValueMask);

void BM_FormatFloatScientific(benchmark::State& state) {
  double v = 1.2345e-7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatFloat("0.00E+00", v));
    // v grows by 1% per iteration from 1.2345e-7 and returns to the start once it passes 1e20, so
    // exponents from -7 to +20 all recur.
    v = v > 1e20 ? 1.2345e-7 : v * 1.01;
  }
}
BENCHMARK(BM_FormatFloatScientific);

void BM_FloatToStr(benchmark::State& state) {
  double v = 1.0 / 3;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FloatToStr(v));
    v += 0.1;
  }
}
BENCHMARK(BM_FloatToStr);

void BM_FormatDateTime(benchmark::State& state) {
  // Noon on a leap day. Each step adds 0.013 days, about 18.72 minutes, so the hours, minutes and
  // later the dates change from call to call.
  TDateTime v = EncodeDate(2024, 2, 29) + 0.5;
  for (auto _ : state) {
    benchmark::DoNotOptimize(FormatDateTime("dd mmm yyyy hh:nn:ss", v));
    v += 0.013;
  }
}
BENCHMARK(BM_FormatDateTime);

void BM_LinearLabelValues(benchmark::State& state) {
  for (auto _ : state) {
    // The increment is recomputed on every iteration, so the timing covers both choosing the step
    // and listing the labels.
    const double step = CalcAxisIncrement(1000, 12, 0, false, false);
    benchmark::DoNotOptimize(LinearLabelValues({0, 1000, step}));
  }
}
BENCHMARK(BM_LinearLabelValues);

void BM_CalendarLabelValues(benchmark::State& state) {
  const double minimum = EncodeDate(2000, 1, 1);
  const double maximum = EncodeDate(2024, 12, 31);
  for (auto _ : state) {
    // The range spans 25 years, so a one-month base step covers about 300 months, and the step
    // chosen here, together with the kind of step from LabelsDateTimeStep, decides how many labels
    // get listed.
    const double step = CalcDateTimeIncrement(maximum - minimum, 400, DateTimeStep[dtOneMonth]);
    const TDateTimeStep k = LabelsDateTimeStep(true, true, DateTimeStep[dtOneMonth], step);
    benchmark::DoNotOptimize(LinearLabelValues({minimum, maximum, step, k}));
  }
}
BENCHMARK(BM_CalendarLabelValues);

// Mapping a million points through the function chosen for the axis kind.
void BM_ValueToPixel(benchmark::State& state) {
  // The scale maps 0 to 1,000,000 onto a span of 1,200 pixels starting at 40.
  TAxisScale scale;
  scale.SetPixels(40, 1240);
  scale.SetMinMax(0, 1e6);
  // The mapping function is chosen once, outside the timed loop, and every point is then mapped
  // through that function pointer.
  const TValueToPixel toPixel = SelectValueToPixel(true, false, false, false);
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (int i = 0; i < 1000000; ++i) sum += toPixel(scale, i);
    benchmark::DoNotOptimize(sum);
  }
  // Items count the million points mapped in each pass.
  state.SetItemsProcessed(state.iterations() * 1000000);
}
BENCHMARK(BM_ValueToPixel);

}  // namespace

BENCHMARK_MAIN();
