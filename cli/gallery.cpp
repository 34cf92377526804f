// `kivplot gallery DIR`: one picture per series kind and look, in 2D and 3D.
#include <cmath>
#include <filesystem>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "chart/chart.h"
#include "cli/commands.h"
#include "engine/axis.h"
#include "engine/marks.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "series/line.h"

namespace kiv::cli {

namespace {

constexpr int kWidth = 560;
constexpr int kHeight = 380;

// Smooth, repeatable sample data: a few waves over n points, lifted by base.
double Wave(int i, double phase, double base) {
  return base + 18 * std::sin(phase + i * 0.45) + 7 * std::sin(1.7 * phase + i * 1.3) + 0.8 * i;
}

class Picture {
 public:
  Picture(const std::string& title, bool is3D) {
    chart_.SetBounds(0, 0, kWidth, kHeight);
    ApplyPictureLook(chart_);
    chart_.SetView3D(is3D);
    chart_.SetChart3DPercent(30);
    chart_.Title()->SetText({title});
  }

  TChart& Chart() { return chart_; }

  template <class S>
  S* Add(const std::string& title, int points, double phase, double base = 50) {
    auto* s = new S;
    chart_.AddSeries(s);
    s->SetSeriesColor(PictureSeriesColor(chart_.SeriesCount() - 1));
    s->SetTitle(title);
    for (int i = 0; i < points; ++i) {
      const double v = std::round(Wave(i, phase, base) * 10) / 10;
      if (s->VerticalValues())
        s->AddXY(i, v);
      else
        s->AddXY(v, i);
    }
    return s;
  }

  void Save(const std::string& path) {
    // A single series is listed as a series, not point by point.
    if (chart_.SeriesCount() == 1) chart_.Legend()->SetLegendStyle(lsSeries);
    chart_.SetBufferedDisplay(false);
    chart_.Draw(chart_.Window().Canvas(), {0, 0, kWidth, kHeight});
    image::WritePng(chart_.Window().Surface(), path);
  }

 private:
  TChart chart_;
};

using PictureMaker = std::function<void(Picture&)>;

struct Entry {
  const char* name;
  const char* title;
  bool is3D;
  PictureMaker make;
};

const std::vector<Entry>& Entries() {
  static const std::vector<Entry> entries = {
      {"line", "Line", false,
       [](Picture& p) {
         p.Add<TLineSeries>("North", 30, 0);
         p.Add<TLineSeries>("South", 30, 1.9);
         p.Add<TLineSeries>("West", 30, 3.7, 30);
       }},
      {"line-points", "Line with points", false,
       [](Picture& p) {
         auto* a = p.Add<TLineSeries>("Squares", 16, 0);
         a->Pointer()->SetVisible(true);
         auto* b = p.Add<TLineSeries>("Circles", 16, 2.4, 20);
         b->Pointer()->SetVisible(true);
         b->Pointer()->SetStyle(psCircle);
       }},
      {"line-stairs", "Stairs and inverted stairs", false,
       [](Picture& p) {
         p.Add<TLineSeries>("Stairs", 14, 0, 60)->SetStairs(true);
         auto* s = p.Add<TLineSeries>("Inverted", 14, 2.0, 20);
         s->SetStairs(true);
         s->SetInvertedStairs(true);
       }},
      {"line-marks", "Line with marks and an outline", false,
       [](Picture& p) {
         auto* s = p.Add<TLineSeries>("Sales", 10, 0.6);
         s->Marks()->SetVisible(true);
         s->Marks()->SetStyle(smsValue);
         s->LinePen()->SetWidth(2);
         s->OutLine()->SetVisible(true);
         s->OutLine()->SetColor(clSilver);
         s->Pointer()->SetVisible(true);
         s->Pointer()->SetStyle(psDiamond);
       }},
      {"line-3d", "Line in 3D", true,
       [](Picture& p) {
         p.Add<TLineSeries>("North", 20, 0);
         p.Add<TLineSeries>("South", 20, 1.9);
         p.Add<TLineSeries>("West", 20, 3.7, 30);
       }},
      {"line-3d-band", "Line bands and stairs in 3D", true,
       [](Picture& p) {
         p.Add<TLineSeries>("Band", 16, 0.4)->SetLineHeight(8);
         p.Add<TLineSeries>("Stairs", 16, 2.6, 20)->SetStairs(true);
       }},
      {"point", "Points", false,
       [](Picture& p) {
         p.Add<TPointSeries>("Squares", 25, 0);
         auto* s = p.Add<TPointSeries>("Triangles", 25, 2.2, 30);
         s->Pointer()->SetStyle(psTriangle);
         auto* c = p.Add<TPointSeries>("Circles", 25, 4.1, 70);
         c->Pointer()->SetStyle(psCircle);
         c->Pointer()->Gradient()->SetVisible(true);
       }},
      {"point-styles", "Pointer styles", false,
       [](Picture& p) {
         const TSeriesPointerStyle styles[] = {psRectangle,    psCircle,        psTriangle, psDownTriangle,
                                               psLeftTriangle, psRightTriangle, psDiamond,  psCross,
                                               psDiagCross,    psStar,          psSmallDot};
         int row = 0;
         for (TSeriesPointerStyle style : styles) {
           auto* s = new TPointSeries;
           p.Chart().AddSeries(s);
           s->SetSeriesColor(PictureSeriesColor(row));
           s->SetTitle(SeriesPointerStyleNames[style]);
           s->Pointer()->SetStyle(style);
           s->Pointer()->SetHorizSize(5);
           s->Pointer()->SetVertSize(5);
           for (int i = 0; i < 6; ++i) s->AddXY(i, 10 - row);
           ++row;
         }
       }},
      {"point-3d", "Points in 3D: cubes, pyramids and flat shapes", true,
       [](Picture& p) {
         p.Add<TPointSeries>("Cubes", 12, 0);
         p.Add<TPointSeries>("Pyramids", 12, 2.2, 30)->Pointer()->SetStyle(psTriangle);
         p.Add<TPointSeries>("Down", 12, 4.0, 70)->Pointer()->SetStyle(psDownTriangle);
         p.Add<TPointSeries>("Diamonds", 12, 5.0, 100)->Pointer()->SetStyle(psDiamond);
       }},
      {"area", "Area", false,
       [](Picture& p) {
         p.Add<TAreaSeries>("North", 30, 0)->SetTransparency(30);
         p.Add<TAreaSeries>("South", 30, 2.5, 30)->SetTransparency(30);
       }},
      {"area-stairs", "Area with stairs", false,
       [](Picture& p) { p.Add<TAreaSeries>("Stock", 18, 1.0)->SetStairs(true); }},
      {"area-gradient", "Area with a gradient", false,
       [](Picture& p) {
         auto* s = p.Add<TAreaSeries>("Level", 30, 0.3);
         s->Gradient()->SetVisible(true);
         s->Gradient()->SetStartColor(RGB(220, 235, 255));
         s->Gradient()->SetEndColor(RGB(30, 90, 200));
         s->AreaLinesPen()->SetVisible(false);
       }},
      {"area-stacked", "Stacked areas", false,
       [](Picture& p) {
         p.Add<TAreaSeries>("Coal", 20, 0, 40);
         p.Add<TAreaSeries>("Gas", 20, 1.7, 30);
         p.Add<TAreaSeries>("Wind", 20, 3.1, 25)->SetMultiArea(maStacked);  // sets every area
       }},
      {"area-stacked100", "Areas stacked to 100 %", false,
       [](Picture& p) {
         p.Add<TAreaSeries>("Coal", 20, 0, 40);
         p.Add<TAreaSeries>("Gas", 20, 1.7, 30);
         p.Add<TAreaSeries>("Wind", 20, 3.1, 25)->SetMultiArea(maStacked100);
       }},
      {"area-3d", "Stacked areas in 3D", true,
       [](Picture& p) {
         p.Add<TAreaSeries>("Coal", 16, 0, 40);
         p.Add<TAreaSeries>("Gas", 16, 1.7, 30);
         p.Add<TAreaSeries>("Wind", 16, 3.1, 25)->SetMultiArea(maStacked);
       }},
      {"area-3d-side", "Areas side by side in 3D", true,
       [](Picture& p) {
         p.Add<TAreaSeries>("North", 16, 0);
         p.Add<TAreaSeries>("South", 16, 2.5, 30);
       }},
      {"horiz-line", "Horizontal line", false,
       [](Picture& p) {
         p.Add<THorizLineSeries>("North", 20, 0);
         auto* s = p.Add<THorizLineSeries>("South", 20, 2.0, 30);
         s->Pointer()->SetVisible(true);
       }},
      {"horiz-area", "Horizontal area", false,
       [](Picture& p) {
         p.Add<THorizAreaSeries>("North", 20, 0)->SetTransparency(30);
         p.Add<THorizAreaSeries>("South", 20, 2.5, 30)->SetTransparency(30);
       }},
      {"horiz-line-3d", "Horizontal line in 3D", true,
       [](Picture& p) {
         p.Add<THorizLineSeries>("North", 16, 0);
         p.Add<THorizLineSeries>("South", 16, 2.0, 30);
       }},
      {"horiz-area-3d", "Horizontal area in 3D", true,
       [](Picture& p) {
         p.Add<THorizAreaSeries>("North", 14, 0);
         p.Add<THorizAreaSeries>("South", 14, 2.5, 30);
       }},
  };
  return entries;
}

}  // namespace

int RunGallery(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() > 1 || (args.size() == 1 && (args[0] == "-h" || args[0] == "--help"))) {
    (args.size() == 1 ? out : err)
        << "usage: kivplot gallery [DIR]   one picture per series kind (default out/gallery)\n";
    return args.size() == 1 ? 0 : 1;
  }
  const std::string dir = args.empty() ? "out/gallery" : args[0];
  try {
    std::filesystem::create_directories(dir);
    for (const Entry& e : Entries()) {
      Picture picture(e.title, e.is3D);
      e.make(picture);
      const std::string path = (std::filesystem::path(dir) / (std::string(e.name) + ".png")).string();
      picture.Save(path);
      out << "gallery: " << path << "\n";
    }
  } catch (const std::exception& e) {
    err << "kivplot gallery: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
