// `kivplot gallery DIR`: one picture per look of every registered series kind and tool, in the
// registry's order. The kinds and tools provide their looks and sample data themselves
// (chart/gallery.h).
#include "chart/gallery.h"

#include <filesystem>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/font.h"
#include "chart/chart.h"
#include "cli/commands.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/window/window.h"

namespace kiv::cli {

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 380;

// The pictures' chart: its series take colours that read well on white.
class GalleryChart : public TChart {
 public:
  TColor GetDefaultColor(std::int32_t index) const override { return PictureSeriesColor(index); }
};

void DrawLook(const TGalleryLook& look, const std::string& path) {
  GalleryChart chart;
  chart.SetBounds(0, 0, kWidth, kHeight);
  ApplyPictureLook(chart);
  chart.SetView3D(look.View3D);
  chart.SetChart3DPercent(30);
  chart.Title()->SetText({look.Title});
  look.Fill(chart);
  // A single series drawn against axes is listed as a series, not point by point (a pie lists
  // its slices).
  if (chart.SeriesCount() == 1 && chart.Series(0)->UseAxis()) chart.Legend()->SetLegendStyle(lsSeries);
  chart.SetBufferedDisplay(false);
  chart.Draw(chart.Window().Canvas(), {0, 0, kWidth, kHeight});
  image::WritePng(chart.Window().Surface(), path);
}

}  // namespace

int RunGallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 1 || (args.size() == 1 && (args[0] == "-h" || args[0] == "--help"))) {
    (args.size() == 1 ? out : err)
        << "usage: kivplot gallery [DIR]   one picture per series kind and look (default out/gallery)\n";
    return args.size() == 1 ? 0 : 1;
  }
  const std::string dir = args.empty() ? "out/gallery" : args[0];
  try {
    std::filesystem::create_directories(dir);
    std::set<std::string> names;
    for (const TGalleryLook& look : GalleryLooks()) {
      if (!names.insert(look.Name).second) throw std::runtime_error("two pictures are named " + look.Name);
      const std::string path = (std::filesystem::path(dir) / (look.Name + ".png")).string();
      DrawLook(look, path);
      out << "gallery: " << path << "\n";
    }
  } catch (const std::exception& e) {
    err << "kivplot gallery: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
