// The graphics device: one-pixel polylines by the device's own line algorithm and by
// cairo's stroker, and PNG encoding of the result.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"

namespace {

using namespace kiv;
using namespace kiv::gdi;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kSegments = 1'000'000;

// A random walk across the width of the bitmap, one point per segment end.
const std::vector<TPoint>& Walk() {
  static const std::vector<TPoint> points = [] {
    std::vector<TPoint> p(kSegments + 1);
    std::uint32_t seed = 12345;
    int y = kHeight / 2;
    for (int i = 0; i <= kSegments; ++i) {
      seed = seed * 1664525u + 1013904223u;
      y = std::clamp(y + static_cast<int>(seed >> 28) - 8, 0, kHeight - 1);
      p[i] = {static_cast<int>(static_cast<std::int64_t>(i) * (kWidth - 1) / kSegments), y};
    }
    return p;
  }();
  return points;
}

void DrawWalk(benchmark::State& state, bool direct) {
  const auto& points = Walk();
  Bitmap image(kWidth, kHeight, clWhite);
  BitmapDevice dc(image);
  dc.SetDirectLines(direct);
  dc.SelectPen({PenStyle::Solid, 1, clNavy});
  for (auto _ : state) {
    dc.Polyline(points.data(), static_cast<int>(points.size()));
    benchmark::DoNotOptimize(image.Data());
  }
  state.SetItemsProcessed(state.iterations() * kSegments);
}

void BM_PolylineDirect(benchmark::State& state) { DrawWalk(state, true); }
void BM_PolylineCairo(benchmark::State& state) { DrawWalk(state, false); }

void BM_WritePng(benchmark::State& state) {
  Bitmap image(kWidth, kHeight, clWhite);
  BitmapDevice dc(image);
  dc.SelectPen({PenStyle::Solid, 1, clNavy});
  dc.Polyline(Walk().data(), static_cast<int>(Walk().size()));
  std::size_t bytes = 0;
  for (auto _ : state) {
    const auto png = image::EncodePng(image);
    bytes = png.size();
    benchmark::DoNotOptimize(png.data());
  }
  state.counters["png_bytes"] = static_cast<double>(bytes);
}

// Short labels as a chart draws them: the font and glyph caches make repeats cheap.
void BM_TextOut(benchmark::State& state) {
  Bitmap image(kWidth, kHeight, clWhite);
  BitmapDevice dc(image);
  Font f;
  f.Height = -11;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  int i = 0;
  for (auto _ : state) {
    dc.TextOut((i * 37) % 700, (i * 13) % 580, "12,345.6");
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_PolylineDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolylineCairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextOut)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
