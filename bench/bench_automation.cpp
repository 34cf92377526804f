// Adding a million values to a series through late binding (ISeries.AddArray through Invoke,
// the host's array handed over as it is) against adding them in C++ directly: the same list
// operations AddArray makes, the block add (AddXYs) in the control's chart and outside any
// chart, and point by point (AddXY). The target: the late-bound call costs at most twice the
// direct add.
#include <benchmark/benchmark.h>

#include <numeric>
#include <vector>

#include "automation/series_ops.h"
#include "control/tchart.h"
#include "platform/com/dispatch.h"
#include "series/line.h"

namespace {

using kiv::com::Variant;

constexpr std::int32_t kCount = 1'000'000;

struct Chart {
  kiv::com::ComPtr<kiv::TTChart> control = kiv::com::MakeCom<kiv::TTChart>();
  kiv::TChartSeries* series = control->Chart().AddSeries(kiv::TLineSeries::Info);
  std::vector<double> y = std::vector<double>(kCount);
  Chart() {
    control->Chart().SetAutoRepaint(false);
    for (std::int32_t i = 0; i < kCount; ++i) y[i] = (i * 7919) % 1000 * 0.25;
  }
};

void Rate(benchmark::State& state) {
  state.counters["values_per_second"] = benchmark::Counter(
      static_cast<double>(kCount) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_AddXYsInCpp(benchmark::State& state) {
  Chart c;
  std::vector<double> x(kCount);
  std::iota(x.begin(), x.end(), 0.0);
  for (auto _ : state) {
    c.series->BeginUpdate();
    c.series->Clear();
    c.series->AddXYs(x, c.y);
    c.series->EndUpdate();
    benchmark::DoNotOptimize(c.series->YValues()->Data());
  }
  Rate(state);
}
BENCHMARK(BM_AddXYsInCpp)->Unit(benchmark::kMillisecond);

// The same list operations AddArray makes, called in C++: what the late binding adds on top.
void BM_SetPointsInCpp(benchmark::State& state) {
  Chart c;
  for (auto _ : state) {
    const kiv::automation::TListValues lists[] = {{c.series->YValues(), c.y}, {c.series->XValues(), {}}};
    kiv::automation::SetPoints(*c.series, kCount, lists);
    benchmark::DoNotOptimize(c.series->YValues()->Data());
  }
  Rate(state);
}
BENCHMARK(BM_SetPointsInCpp)->Unit(benchmark::kMillisecond);

// The block add of a series outside any chart (no event bridge watches its adds).
void BM_AddXYsOutsideAChart(benchmark::State& state) {
  Chart c;
  kiv::TChartSeries series;
  std::vector<double> x(kCount);
  std::iota(x.begin(), x.end(), 0.0);
  for (auto _ : state) {
    series.BeginUpdate();
    series.Clear();
    series.AddXYs(x, c.y);
    series.EndUpdate();
    benchmark::DoNotOptimize(series.YValues()->Data());
  }
  Rate(state);
}
BENCHMARK(BM_AddXYsOutsideAChart)->Unit(benchmark::kMillisecond);

void BM_AddXYPointByPointInCpp(benchmark::State& state) {
  Chart c;
  for (auto _ : state) {
    c.series->BeginUpdate();
    c.series->Clear();
    for (std::int32_t i = 0; i < kCount; ++i) c.series->AddXY(i, c.y[i]);
    c.series->EndUpdate();
    benchmark::DoNotOptimize(c.series->YValues()->Data());
  }
  Rate(state);
}
BENCHMARK(BM_AddXYPointByPointInCpp)->Unit(benchmark::kMillisecond);

void BM_AddArrayThroughInvoke(benchmark::State& state) {
  Chart c;
  kiv::com::SafeArray array = kiv::com::SafeArray::Vector(kiv::com::VT_R8, kCount);
  std::copy(c.y.begin(), c.y.end(), array.Reals().begin());
  std::vector<Variant> args = {Variant(kCount), Variant(std::move(array))};
  kiv::com::Disp series = kiv::com::Disp(static_cast<kiv::ITChart*>(c.control.Get())).Get("Series", 0);
  const kiv::com::DISPID id = series.IdOf("AddArray");
  for (auto _ : state) {
    Variant result;
    const kiv::com::HRESULT hr =
        series.Object()->Invoke(id, kiv::com::DISPATCH_METHOD, args, &result, nullptr, nullptr);
    if (hr != kiv::com::S_OK) state.SkipWithError("AddArray failed");
    benchmark::DoNotOptimize(c.series->YValues()->Data());
  }
  Rate(state);
}
BENCHMARK(BM_AddArrayThroughInvoke)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
