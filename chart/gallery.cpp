/*
 * Builds repeatable sample series for gallery pictures and collects the looks offered by
 * registered series kinds and tools. GalleryWave produces the values, and AddGallerySeries plots
 * them along the series' value axis. GalleryLooksOf falls back to a single picture of the kind's
 * own sample values when the kind lists no looks. GalleryLooks concatenates the looks of all kinds
 * in registry order, then those of the tools.
 */
#include "chart/gallery.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iterator>

#include "chart/chart.h"
#include "chart/factory.h"
#include "chart/registry.h"
#include "engine/series.h"

namespace kiv {

double GalleryWave(std::int32_t index, double phase, double base) {
  // Index 0 at phase 0 gives 50.0. Index 1 gives 50 + 7.83 + 6.74 + 0.8 = 65.37, which rounds to
  // 65.4.
  const double v =
      base + 18 * std::sin(phase + index * 0.45) + 7 * std::sin(1.7 * phase + index * 1.3) + 0.8 * index;
  return std::round(v * 10) / 10;
}

TChartSeries* AddGallerySeries(TCustomChart& chart, const TClassInfo& kind, const std::string& title,
                               std::int32_t count, double phase, double base) {
  TChartSeries* s = chart.AddSeries(kind);
  s->SetTitle(title);
  for (std::int32_t i = 0; i < count; ++i) {
    const double v = GalleryWave(i, phase, base);
    // A vertical series takes the index as X and the wave as Y; a horizontal one swaps them.
    if (s->VerticalValues())
      s->AddXY(i, v);
    else
      s->AddXY(v, i);
  }
  return s;
}

namespace {

// "TBarSeries" -> "bar", "TChartShape" -> "chartshape".
std::string PictureName(std::string_view className) {
  if (className.starts_with('T')) className.remove_prefix(1);
  // The size check keeps a bare "Series" whole. Characters pass through unsigned char because
  // std::tolower is undefined for negative values.
  if (className.ends_with("Series") && className.size() > 6) className.remove_suffix(6);
  std::string name(className);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return name;
}

}  // namespace

std::vector<TGalleryLook> GalleryLooksOf(const TKivSeriesType& kind) {
  if (kind.GalleryLooks != nullptr) return kind.GalleryLooks();
  if (kind.ChartSeriesClass == nullptr) return {};
  std::string title = kind.Caption();
  std::replace(title.begin(), title.end(), '\r', ' ');
  const TClassInfo& cls = *kind.ChartSeriesClass;
  // At least one series is drawn, even when the kind asks for zero or fewer.
  const std::int32_t count = std::max(1, kind.SampleSeriesCount);
  TGalleryLook look{PictureName(cls.Name), title, false, [&cls, count](TCustomChart& chart) {
                      RandSeed(1);  // the same picture every time
                      for (std::int32_t i = 0; i < count; ++i) chart.AddSeries(cls)->FillSampleValues();
                    }};
  return {look};
}

std::vector<TGalleryLook> GalleryLooks() {
  std::vector<TGalleryLook> looks;
  for (const auto& kind : KivSeriesTypes()) {
    std::vector<TGalleryLook> own = GalleryLooksOf(*kind);
    looks.insert(looks.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
  }
  for (const TClassInfo* tool : KivToolTypes())
    if (const TGalleryLooks of = ToolGalleryLooksOf(*tool)) {
      std::vector<TGalleryLook> own = of();
      looks.insert(looks.end(), std::make_move_iterator(own.begin()), std::make_move_iterator(own.end()));
    }
  return looks;
}

}  // namespace kiv
