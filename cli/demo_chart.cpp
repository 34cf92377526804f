// The "chart" demo: a chart with title, sub-title, two foot lines, walls in 2D and 3D, and
// the legend in several places and styles (series, values, check boxes, bottom rows).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "chart/chart.h"
#include "cli/demo.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

constexpr int kWidth = 520;
constexpr int kHeight = 340;

// A plain polyline series with square points, enough to show the chart around it.
class DemoLineSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;

  void DrawPoint(std::int32_t index) override {
    TCanvas3D& c = ParentChart()->Canvas();
    const int x = CalcXPos(index), y = CalcYPos(index), z = MiddleZ();
    TChartPen pen;
    pen.SetColor(SeriesColor());
    pen.SetWidth(2);
    c.AssignVisiblePen(pen);
    if (index > FirstValueIndex()) {
      c.MoveTo3D(CalcXPos(index - 1), CalcYPos(index - 1), z);
      c.LineTo3D(x, y, z);
    }
    c.SetPenColor(clBlack);
    c.SetPenWidth(1);
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(PointColor(index));
    const TPoint p = c.ProjectPoint(x, y, z);
    c.Rectangle(p.x - 3, p.y - 3, p.x + 4, p.y + 4);
  }
};

struct DemoChart {
  DemoChart() {
    chart.SetBounds(0, 0, kWidth, kHeight);
    chart.SetColor(RGB(236, 240, 246));
  }
  DemoLineSeries* AddSeries(const std::string& title, int points, double phase) {
    auto* s = new DemoLineSeries(&owner);
    s->SetTitle(title);
    for (int i = 0; i < points; ++i)
      s->AddXY(i, std::round(50 + 35 * std::sin(phase + i * 0.55) + i), "Day " + std::to_string(i + 1));
    chart.AddSeries(s);
    return s;
  }
  void Save(const std::string& dir, const std::string& name) {
    gdi::Bitmap picture(kWidth, kHeight, clWhite);
    gdi::BitmapDevice dc(picture);
    chart.Draw(dc, {0, 0, kWidth, kHeight});
    image::WritePng(picture, dir + "/chart-" + name + ".png");
  }

  TComponent owner;
  TChart chart{&owner};
};

void Titles(TCustomChart& chart) {
  chart.Title()->SetText({"Quarterly sales"});
  chart.Title()->Font()->SetSize(12);
  chart.Title()->Font()->SetStyle(FontStyle(fsBold));
  chart.SubTitle()->SetText({"North and south regions"});
  chart.Foot()->SetText({"Source: sales ledger", "Figures in thousands"});
  chart.SubFoot()->SetText({"Draft"});
  chart.SubFoot()->SetAlignment(taRightJustify);
}

void Render(const std::string& dir) {
  {  // 2D: titles, footers, back wall and a right legend of series.
    DemoChart d;
    d.chart.SetView3D(false);
    Titles(d.chart);
    d.chart.BackWall()->SetTransparent(false);
    d.chart.BackWall()->SetColor(RGB(250, 250, 235));
    d.AddSeries("North", 12, 0);
    d.AddSeries("South", 12, 1.7);
    d.AddSeries("West", 12, 3.1);
    d.Save(dir, "2d-titles");
  }
  {  // 3D walls with thickness and a left legend with check boxes.
    DemoChart d;
    d.chart.SetView3D(true);
    d.chart.SetChart3DPercent(25);
    Titles(d.chart);
    d.chart.BackWall()->SetTransparent(false);
    d.chart.BackWall()->SetSize(6);
    d.chart.LeftWall()->SetSize(6);
    d.chart.BottomWall()->SetSize(6);
    d.chart.Legend()->SetAlignment(laLeft);
    d.chart.Legend()->SetCheckBoxes(true);
    d.AddSeries("North", 12, 0);
    d.AddSeries("South", 12, 1.7)->SetActive(false);
    d.AddSeries("West", 12, 3.1);
    d.Save(dir, "3d-walls");
  }
  {  // 3D plane walls with a gradient on the back wall, the depth running up to the left.
    DemoChart d;
    d.chart.SetView3D(true);
    d.chart.View3DOptions()->SetOrthoAngle(135);
    d.chart.Title()->SetText({"Plane walls, seen from the left"});
    d.chart.BackWall()->SetTransparent(false);
    d.chart.BackWall()->Gradient()->SetVisible(true);
    d.chart.BackWall()->Gradient()->SetStartColor(RGB(255, 255, 255));
    d.chart.BackWall()->Gradient()->SetEndColor(RGB(190, 205, 230));
    d.chart.LeftWall()->SetTransparency(40);
    d.AddSeries("North", 12, 0);
    d.AddSeries("South", 12, 1.7);
    d.Save(dir, "3d-planes");
  }
  {  // One series: the legend lists its points, at the bottom in rows and columns.
    DemoChart d;
    d.chart.SetView3D(false);
    d.chart.Title()->SetText({"Legend of values, at the bottom"});
    d.chart.Legend()->SetAlignment(laBottom);
    d.chart.Legend()->SetTextStyle(ltsRightValue);
    d.chart.Legend()->DividingLines()->SetVisible(true);
    d.AddSeries("North", 14, 0)->SetColorEachPoint(true);
    d.Save(dir, "legend-bottom-values");
  }
  {  // Top legend of last values, with a gradient and a shadow.
    DemoChart d;
    d.chart.SetView3D(false);
    d.chart.Title()->SetText({"Last values, top legend"});
    d.chart.Legend()->SetAlignment(laTop);
    d.chart.Legend()->SetLegendStyle(lsLastValues);
    d.chart.Legend()->SetTextStyle(ltsLeftValue);
    d.chart.Legend()->Gradient()->SetVisible(true);
    d.AddSeries("North", 10, 0);
    d.AddSeries("South", 10, 1.7);
    d.Save(dir, "legend-top-last");
  }
  {  // A legend placed by hand over the series, paging of 6 points.
    DemoChart d;
    d.chart.SetView3D(false);
    d.chart.Title()->SetText({"Custom legend, page 2 of 3"});
    d.chart.Legend()->SetLeft(70);
    d.chart.Legend()->SetTop(60);
    d.chart.Legend()->SetLegendStyle(lsValues);
    d.chart.Legend()->SetTextStyle(ltsXAndValue);
    d.AddSeries("North", 18, 0);
    d.chart.SetMaxPointsPerPage(6);
    d.chart.SetPage(2);
    d.Save(dir, "legend-custom-page");
  }
}

const bool registered = RegisterDemo("chart", Render);

}  // namespace

}  // namespace kiv::cli
