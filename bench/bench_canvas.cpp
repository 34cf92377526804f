// The canvas's hot paths: projecting points, a buffered frame, text with a shadow,
// ellipses on rotated planes, gradient fills and blending.
#include <benchmark/benchmark.h>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "platform/gdi/bitmap.h"

using namespace kiv;

namespace {

// Projects points only. The recording canvas draws nothing to a bitmap, and the projection is set
// up for a depth of 200 inside the 40..760 by 40..560 rectangle.
void Project(benchmark::State& state, bool orthogonal) {
  TView3DOptions options;
  options.SetOrthogonal(orthogonal);
  TRecordingCanvas c;
  c.BeginFrame(c.Device(), &options, clWhite, true, {0, 0, 800, 600});
  c.SetupProjection(200, {40, 40, 760, 560});
  int i = 0;
  for (auto _ : state) {
    // The coordinates vary with the counter: x = i & 511, y changes every 8 calls, and z = i &
    // 127. For example, i = 1000 gives x = 488, y = 125 and z = 104.
    int x = i & 511, y = (i >> 3) & 511;
    c.Project3D(x, y, i & 127);
    benchmark::DoNotOptimize(x + y);
    ++i;
  }
}
// The two cases differ only in the orthogonal option, so together they compare the plain
// projection with the rotated, perspective one.
BENCHMARK_CAPTURE(Project, Orthogonal, true);
BENCHMARK_CAPTURE(Project, RotatedWithPerspective, false);

// An 800 x 600 frame through the buffer: begin, one fill, copy to the window.
void BufferedFrame(benchmark::State& state) {
  gdi::Bitmap window(800, 600);
  gdi::BitmapDevice device(window);
  TKivCanvas3D c;
  for (auto _ : state) {
    c.BeginFrame(device, nullptr, clWhite, false, {0, 0, 800, 600});
    c.SetBrushColor(clSilver);
    c.FillRect({0, 0, 800, 600});
    // EndFrame is given the same bitmap device as both of its devices.
    c.EndFrame(device, device, {0, 0, 800, 600});
  }
}
BENCHMARK(BufferedFrame);

void Text(benchmark::State& state, int shadow, int transparency) {
  gdi::Bitmap bitmap(400, 100);
  gdi::BitmapDevice device(bitmap);
  TKivCanvas3D c;
  // With the buffer off, the text goes straight into the bitmap, and no buffer copy enters the
  // timing.
  c.SetUseBuffer(false);
  c.BeginFrame(device, nullptr, clWhite, false, {0, 0, 400, 100});
  TKivFont font;
  font.Shadow()->SetHorizSize(shadow);
  font.Shadow()->SetVertSize(shadow);
  font.Shadow()->SetTransparency(transparency);
  c.AssignFont(font);
  for (auto _ : state) c.TextOut(10, 10, "Sales 2024: 1,234.56");
}
// The cases are no shadow, a 2-pixel opaque shadow, and the same shadow at transparency 50.
BENCHMARK_CAPTURE(Text, Plain, 0, 0);
BENCHMARK_CAPTURE(Text, Shadow, 2, 0);
BENCHMARK_CAPTURE(Text, TransparentShadow, 2, 50);

void RotatedEllipse(benchmark::State& state) {
  gdi::Bitmap bitmap(400, 400);
  gdi::BitmapDevice device(bitmap);
  TView3DOptions options;
  options.SetOrthogonal(false);
  TKivCanvas3D c;
  c.SetUseBuffer(false);
  c.BeginFrame(device, &options, clWhite, true, {0, 0, 400, 400});
  c.SetupProjection(100, {0, 0, 400, 400});
  c.SetBrushColor(clYellow);
  // The ellipse lies on a plane at depth 50 under the perspective set above, so every call goes
  // through the projection.
  for (auto _ : state) c.EllipseWithZ(100, 100, 300, 300, 50);
}
BENCHMARK(RotatedEllipse);

void Gradient(benchmark::State& state) {
  gdi::Bitmap bitmap(400, 300);
  gdi::BitmapDevice device(bitmap);
  TKivCanvas3D c;
  c.SetUseBuffer(false);
  c.BeginFrame(device, nullptr, clWhite, false, {0, 0, 400, 300});
  const auto direction = static_cast<TGradientDirection>(state.range(0));
  for (auto _ : state) c.GradientFill({0, 0, 400, 300}, clWhite, clNavy, direction, 50);
}
// Four of the directions: linear, from the centre, diagonal from a corner, and radial.
BENCHMARK(Gradient)->Arg(gdTopBottom)->Arg(gdFromCenter)->Arg(gdFromTopLeft)->Arg(gdRadial);

void Blend(benchmark::State& state) {
  gdi::Bitmap bitmap(400, 400);
  gdi::BitmapDevice device(bitmap);
  TKivCanvas3D c;
  c.SetUseBuffer(false);
  c.BeginFrame(device, nullptr, clWhite, false, {0, 0, 400, 400});
  // The handle from BeginBlending goes straight to EndBlending, so each iteration opens and closes
  // a blend of a 200 x 200 area at 40.
  for (auto _ : state) c.EndBlending(c.BeginBlending({0, 0, 200, 200}, 40));
}
BENCHMARK(Blend);

}  // namespace

BENCHMARK_MAIN();
