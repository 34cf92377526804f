// Gradient fills through a sink that only counts, and copying attributes through their
// class descriptions.
#include <benchmark/benchmark.h>

#include "canvas/font.h"
#include "canvas/gradient.h"

using namespace kiv;

namespace {

// Stands in for a drawing target: it counts every primitive the gradient emits and folds it into a
// checksum, so the timing covers the gradient's own arithmetic and calls and no drawing.
class CountingSink : public TGradientSink {
 public:
  void FillRect(const TRect& r, TColor c) override { Add(r, c); }
  void FrameRect(const TRect& r, TColor c) override { Add(r, c); }
  void FillEllipse(const TRect& r, TColor c) override { Add(r, c); }
  std::int64_t calls = 0;
  std::int64_t sum = 0;

 private:
  void Add(const TRect& r, TColor c) {
    ++calls;
    // The checksum mixes each rectangle and colour into one value that DoNotOptimize keeps alive,
    // so the sink calls cannot be removed as dead code.
    sum += r.left + r.bottom + c;
  }
};

void BM_GradientFill(benchmark::State& state) {
  const auto direction = static_cast<TGradientDirection>(state.range(0));
  CountingSink sink;
  for (auto _ : state) {
    GradientFill(sink, {0, 0, 800, 600}, clNavy, clYellow, direction, 50);
    benchmark::DoNotOptimize(sink.sum);
  }
  // The calls accumulate over all iterations, so dividing by the iteration count gives the number
  // of primitives in one fill.
  state.counters["primitives"] = benchmark::Counter(static_cast<double>(sink.calls) / state.iterations());
}
BENCHMARK(BM_GradientFill)->DenseRange(0, 7)->ArgName("direction");

void BM_FontAssign(benchmark::State& state) {
  TKivFont source, dest;
  // Non-default shadow and gradient settings give the copy values to carry in those sub-objects
  // too.
  source.Shadow()->SetSize(2);
  source.Gradient()->SetVisible(true);
  int flip = 0;
  for (auto _ : state) {
    // The size alternates between 8 and 9 (flip 1 gives 9, flip 2 gives 8), so the source differs
    // from the destination before every Assign.
    source.SetSize(8 + (++flip & 1));
    dest.Assign(source);
    benchmark::DoNotOptimize(dest.Size());
  }
}
BENCHMARK(BM_FontAssign);

}  // namespace

BENCHMARK_MAIN();
