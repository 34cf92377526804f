// The panel's frames: a full frame of the panel background, the repaint from the buffer
// that serves an unchanged window, a bitmap rendering, and the reduction step of the
// anti-aliased display.
#include <benchmark/benchmark.h>

#include "control/antialias.h"
#include "panel/panel.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/window/window.h"

using namespace kiv;

namespace {

class Panel : public TCustomKivPanelExtended {};

// A panel of the default size with a gradient and a lowered inner bevel.
void Dress(Panel& p) {
  p.Gradient()->SetVisible(true);
  p.Gradient()->SetStartColor(clWhite);
  p.Gradient()->SetEndColor(clNavy);
  p.SetBevelInner(bvLowered);
}

// Every paint redraws: the window was invalidated by a change.
void FullFrame(benchmark::State& state) {
  Panel p;
  Dress(p);
  for (auto _ : state) {
    p.Invalidate();
    p.Window().Update();
  }
}
BENCHMARK(FullFrame);

// The window asks to be painted and nothing changed: one block copy.
void RepaintFromBuffer(benchmark::State& state) {
  Panel p;
  Dress(p);
  p.Window().Update();
  for (auto _ : state) p.Window().Repaint();
}
BENCHMARK(RepaintFromBuffer);

void CreateBitmap(benchmark::State& state) {
  Panel p;
  Dress(p);
  for (auto _ : state) benchmark::DoNotOptimize(p.CreateBitmap(clWhite, p.GetRectangle()));
}
BENCHMARK(CreateBitmap);

// The 2 x 2 averaging of an 800 x 500 rendering down to 400 x 250.
void HalveBitmap(benchmark::State& state) {
  gdi::Bitmap big(800, 500, clSilver);
  for (int y = 0; y < 500; y += 3) big.SetPixel(y, y / 2, clRed);
  for (auto _ : state) benchmark::DoNotOptimize(kiv::HalveBitmap(big));
}
BENCHMARK(HalveBitmap);

}  // namespace

BENCHMARK_MAIN();
