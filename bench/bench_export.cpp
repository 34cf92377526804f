// Picture export of an 800 x 600 chart: JPEG and GIF of the rendered chart (encoding alone,
// and rendering plus encoding through the export formats), and SVG of a line of 1,000,000
// points, whose file stays small because the line comes simplified to the pixels it covers.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <sstream>

#include "chart/chart.h"
#include "exchange/export_gif.h"
#include "exchange/export_jpeg.h"
#include "exchange/export_svg.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "series/line.h"

namespace {

using namespace kiv;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Three lines in 3D with a title and a legend: walls, grids, ribbons and text.
struct Chart {
  Chart() {
    chart.SetBounds(0, 0, kWidth, kHeight);
    chart.SetColor(clWhite);
    chart.SetBufferedDisplay(false);
    chart.Title()->SetText({"Three waves"});
    for (int k = 0; k < 3; ++k) {
      auto* s = new TLineSeries;
      chart.AddSeries(s);
      for (int i = 0; i < 30; ++i) s->AddXY(i, 50 + 20 * std::sin(i * 0.4 + 2 * k) + 5 * k);
    }
    bitmap = chart.CreateBitmap(clWhite, {0, 0, kWidth, kHeight});
  }
  TChart chart;
  std::unique_ptr<gdi::Bitmap> bitmap;
};

void BM_JpegEncode800x600(benchmark::State& state) {
  Chart c;
  for (auto _ : state) benchmark::DoNotOptimize(image::EncodeJpeg(*c.bitmap, {95, false, false}));
}
BENCHMARK(BM_JpegEncode800x600)->Unit(benchmark::kMillisecond);

void BM_GifEncode800x600(benchmark::State& state) {
  Chart c;
  std::size_t size = 0;
  for (auto _ : state) size = image::EncodeGif(*c.bitmap, {}).size();
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_GifEncode800x600)->Unit(benchmark::kMillisecond);

void BM_GifEncodeLzw800x600(benchmark::State& state) {
  Chart c;
  std::size_t size = 0;
  for (auto _ : state) size = image::EncodeGif(*c.bitmap, {image::GifCompression::Lzw}).size();
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_GifEncodeLzw800x600)->Unit(benchmark::kMillisecond);

// The export formats: the chart rendered and encoded.
template <class Format>
void ExportChart(benchmark::State& state) {
  Chart c;
  Format format;
  format.SetPanel(&c.chart);
  for (auto _ : state) {
    std::ostringstream out;
    format.SaveToStream(out);
    benchmark::DoNotOptimize(out.tellp());
  }
}
void BM_JpegExport800x600(benchmark::State& state) { ExportChart<TJPEGExportFormat>(state); }
void BM_GifExport800x600(benchmark::State& state) { ExportChart<TGIFExportFormat>(state); }
BENCHMARK(BM_JpegExport800x600)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifExport800x600)->Unit(benchmark::kMillisecond);

void BM_SvgMillionPoints(benchmark::State& state) {
  TChart chart;
  chart.SetBounds(0, 0, kWidth, kHeight);
  chart.SetView3D(false);
  chart.SetBufferedDisplay(false);
  chart.Legend()->SetVisible(false);
  chart.Title()->SetText({"Random walk"});
  auto* series = new TLineSeries;
  chart.AddSeries(series);
  std::mt19937 random(42);
  std::uniform_real_distribution<double> step(-0.5, 0.5);
  double y = 0;
  series->BeginUpdate();
  for (int i = 0; i < 1000000; ++i) series->AddXY(i, y += step(random));
  series->EndUpdate();
  TSVGExportFormat svg;
  svg.SetPanel(&chart);
  std::size_t size = 0;
  for (auto _ : state) {
    std::ostringstream out;
    svg.SaveToStream(out);
    size = static_cast<std::size_t>(out.tellp());
  }
  state.counters["bytes"] = static_cast<double>(size);
}
BENCHMARK(BM_SvgMillionPoints)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
