// The 3D solids and the framed text boxes drawn on the device canvas: what one bar, one
// pie slice or one legend box costs a chart.
#include <benchmark/benchmark.h>

#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/view3d.h"
#include "panel/shapes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"

using namespace kiv;

namespace {

// An unbuffered canvas drawing on a 400 x 300 bitmap, orthogonal or rotated.
struct Surface {
  explicit Surface(bool rotated) : bitmap(400, 300, clWhite), device(bitmap) {
    if (rotated) {
      options.SetOrthogonal(false);
      options.SetRotation(335);
      options.SetElevation(340);
    }
    canvas.SetUseBuffer(false);
    canvas.BeginFrame(device, &options, clWhite, true, {0, 0, 400, 300});
    canvas.SetupProjection(40, {0, 0, 400, 300});
    canvas.ResetState();
    canvas.SetBrushColor(RGB(200, 100, 50));
  }
  TView3DOptions options;
  gdi::Bitmap bitmap;
  gdi::BitmapDevice device;
  TKivCanvas3D canvas;
};

void BM_Cube(benchmark::State& state) {
  Surface s(state.range(0) != 0);
  for (auto _ : state) s.canvas.Cube(150, 250, 100, 250, 0, 40, true);
}
BENCHMARK(BM_Cube)->Arg(0)->Arg(1)->ArgName("rotated");

void BM_Cylinder(benchmark::State& state) {
  Surface s(state.range(0) != 0);
  for (auto _ : state) s.canvas.Cylinder(true, 150, 100, 250, 250, 0, 40, true);
}
BENCHMARK(BM_Cylinder)->Arg(0)->Arg(1)->ArgName("rotated");

void BM_Pyramid(benchmark::State& state) {
  Surface s(state.range(0) != 0);
  for (auto _ : state) s.canvas.Pyramid(true, 150, 100, 250, 250, 0, 40, true);
}
BENCHMARK(BM_Pyramid)->Arg(0)->Arg(1)->ArgName("rotated");

void BM_Pie3D(benchmark::State& state) {
  Surface s(true);
  const int donut = static_cast<int>(state.range(0));
  for (auto _ : state) s.canvas.Pie3D(200, 150, 120, 80, 0, 30, 0, 1.5 * std::numbers::pi, true, true, donut);
}
BENCHMARK(BM_Pie3D)->Arg(0)->Arg(50)->ArgName("donut");

void BM_Donut2D(benchmark::State& state) {
  Surface s(false);
  s.canvas.Begin2D();
  for (auto _ : state) s.canvas.Donut(200, 150, 120, 80, 0, 1.5 * std::numbers::pi, 50);
}
BENCHMARK(BM_Donut2D);

void BM_Arrow(benchmark::State& state) {
  Surface s(false);
  for (auto _ : state) s.canvas.Arrow(true, {50, 250}, {350, 50}, 20, 30, 10);
}
BENCHMARK(BM_Arrow);

// A legend-sized box: shadow, fill and frame; then with a gradient; then half transparent.
void BM_ShapeBox(benchmark::State& state) {
  Surface s(false);
  TKivShape shape;
  if (state.range(0) == 1) shape.Gradient()->SetVisible(true);
  if (state.range(0) == 2) shape.SetTransparency(50);
  for (auto _ : state) shape.DrawRectRotated(s.canvas, {100, 50, 260, 200});
}
BENCHMARK(BM_ShapeBox)->DenseRange(0, 2)->ArgName("plain_gradient_transparent");

}  // namespace
BENCHMARK_MAIN();
