// The "panel" demo: a chart control's panel in several looks (gradient, raised and lowered
// bevels, rounded border, shadow, tiled back image, anti-aliased display), and one page
// printed through the PNG file printer.
#include <memory>
#include <string>

#include "canvas/font.h"
#include "cli/demo.h"
#include "control/tchart.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"
#include "platform/print/file_printer.h"
#include "platform/window/window.h"

namespace kiv::cli {

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 250;

// A small tile for the back image: a navy diamond on light blue.
std::shared_ptr<gdi::Bitmap> Tile() {
  auto tile = std::make_shared<gdi::Bitmap>(24, 24, RGB(210, 225, 245));
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 24; ++x)
      if (std::abs(x - 12) + std::abs(y - 12) < 7) tile->SetPixel(x, y, RGB(40, 60, 140));
  return tile;
}

// Renders the control's chart into a picture and labels it.
void Save(TTChart& control, const std::string& dir, const std::string& name, const std::string& label) {
  gdi::Bitmap picture(kWidth, kHeight, clWhite);
  gdi::BitmapDevice dc(picture);
  control.Draw(&dc, 0, 0, kWidth, kHeight);
  gdi::Font font;
  font.Height = -13;
  font.Bold = true;
  dc.SelectFont(font);
  dc.SetBkMode(gdi::TRANSPARENT);
  dc.SetTextColor(clNavy);
  dc.TextOut(24, 20, label);
  image::WritePng(picture, dir + "/panel-" + name + ".png");
}

void Render(const std::string& dir) {
  win::Window host;  // the host window the rounded and shadowed panels sit in
  host.SetBounds(0, 0, 800, 600);
  host.SetColor(clWhite);

  auto make = [&] {
    auto control = com::MakeCom<TTChart>();
    control->Chart().SetParentWindow(&host);
    return control;
  };

  {
    auto control = make();
    Save(*control, dir, "raised", "Raised outer bevel (default)");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.SetBevelOuter(bvLowered);
    c.SetBevelInner(bvRaised);
    c.SetBevelWidth(3);
    c.SetBorderWidth(4);
    Save(*control, dir, "lowered", "Lowered outer, raised inner bevel, width 3");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.Gradient()->SetVisible(true);
    c.Gradient()->SetStartColor(RGB(255, 250, 225));
    c.Gradient()->SetEndColor(RGB(120, 160, 230));
    Save(*control, dir, "gradient", "Gradient, top to bottom");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.SetBorderRound(24);
    c.SetColor(RGB(235, 240, 225));
    c.Border()->SetVisible(true);
    c.Border()->SetColor(RGB(60, 90, 60));
    c.Border()->SetWidth(3);
    Save(*control, dir, "rounded", "Rounded border, corner 24");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.Shadow()->SetColor(RGB(90, 90, 90));
    c.Shadow()->SetSize(8);
    c.Shadow()->SetTransparency(40);
    Save(*control, dir, "shadow", "Shadow of 8 pixels, 40% transparent");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.BackImage()->SetGraphic(Tile());
    c.SetBackImageMode(pbmTile);
    c.SetBevelOuter(bvLowered);
    c.SetBevelWidth(2);
    Save(*control, dir, "tiled", "Back image, tiled");
  }
  {
    // The anti-aliased display shows on the chart's own window.
    auto control = make();
    TChartChart& c = control->Chart();
    c.SetBorderRound(40);
    c.Gradient()->SetVisible(true);
    c.Gradient()->SetDirection(gdRadial);
    c.Gradient()->SetStartColor(clWhite);
    c.Gradient()->SetEndColor(RGB(200, 120, 60));
    control->SetUseAntiAlias(true);
    control->Repaint();
    image::WritePng(c.Window().Surface(), dir + "/panel-antialias.png");
  }
  {
    auto control = make();
    TChartChart& c = control->Chart();
    c.SetName("PanelDemo");
    c.Gradient()->SetVisible(true);
    c.Gradient()->SetStartColor(RGB(250, 230, 200));
    c.Gradient()->SetEndColor(RGB(190, 70, 40));
    c.Border()->SetVisible(true);
    auto previous = print::InstallPrinter(std::make_unique<print::FilePrinter>(dir + "/panel-print.png"));
    c.PrintLandscape();
    print::InstallPrinter(std::move(previous));
  }
}

const bool registered = RegisterDemo("panel", Render);

}  // namespace

}  // namespace kiv::cli
