// The "axes" demo: one chart with all four axes titled, grids, rotated labels, a custom axis in
// the middle and series marks, drawn by the axis panel's pipeline in 2D (axes-2d.png) and in
// 3D (axes-3d.png). The points are small boxes: the demo needs no series gallery.
#include <cmath>
#include <memory>
#include <string>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/pen.h"
#include "canvas/view3d.h"
#include "cli/demo.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

// Draws each point as a small box in the series colour, at the series' depth in 3D.
class BoxSeries : public TChartSeries {
 public:
  void DrawPoint(std::int32_t index) override {
    TCustomAxisPanel& chart = *ParentChart();
    TCanvas3D& canvas = chart.Canvas();
    const int x = CalcXPos(index);
    const int y = CalcYPos(index);
    canvas.AssignVisiblePen(*Pen());
    canvas.AssignBrush(*Brush(), PointColor(index), clNone);
    if (chart.View3D())
      canvas.Cube(x - 4, x + 4, y - 4, y + 4, StartZ(), EndZ());
    else
      canvas.Rectangle(x - 4, y - 4, x + 5, y + 5);
  }
  // Marks stand above their point.
  void DrawMark(std::int32_t index, const std::string& text, TSeriesMarkPosition& position) override {
    Marks()->ApplyArrowLength(position);
    TChartSeries::DrawMark(index, text, position);
  }
};

BoxSeries* AddSeries(TCustomAxisPanel& chart, const std::string& title, TColor color) {
  auto* s = new BoxSeries;
  s->SetTitle(title);
  s->SetSeriesColor(color);
  chart.AddSeries(s);
  return s;
}

void Configure(TCustomAxisPanel& chart) {
  chart.SetBounds(0, 0, 640, 420);
  chart.SetColor(RGB(250, 250, 245));

  // Monthly sales on bottom and left, with marks.
  BoxSeries* sales = AddSeries(chart, "Sales", RGB(200, 40, 40));
  const char* months[] = {"January", "February", "March", "April", "May", "June", "July", "August"};
  for (int i = 0; i < 8; ++i) sales->AddXY(i, 40 + 25 * std::sin(i * 0.8) + 3 * i, months[i]);
  sales->Marks()->SetVisible(true);
  sales->Marks()->SetStyle(smsValue);

  // Temperature on top and right.
  BoxSeries* temperature = AddSeries(chart, "Temperature", RGB(30, 110, 200));
  temperature->SetHorizAxis(aTopAxis);
  temperature->SetVertAxis(aRightAxis);
  for (int i = 0; i <= 20; ++i) temperature->AddXY(i * 0.5, -5 + 0.9 * i + 4 * std::cos(i * 0.5));

  // Ratio on a custom axis across the middle of the chart.
  TChartAxis* custom = chart.CustomAxes()->Add();
  custom->SetPositionPercent(50);
  custom->SetStartPosition(10);
  custom->SetEndPosition(60);
  custom->Axis()->SetColor(RGB(0, 130, 0));
  custom->LabelsFont()->SetColor(RGB(0, 130, 0));
  custom->Grid()->SetVisible(false);
  custom->Title()->SetCaption("Ratio %");
  custom->Title()->Font()->SetColor(RGB(0, 130, 0));
  custom->SetLabelsSize(30);
  TKivShape& box = *custom->Items().Format();
  box.SetTransparent(false);
  box.SetColor(RGB(235, 250, 235));
  box.Frame()->SetColor(RGB(0, 130, 0));
  box.Shadow()->SetSize(0);
  BoxSeries* ratio = AddSeries(chart, "Ratio", RGB(0, 160, 0));
  ratio->SetCustomVertAxis(custom);
  for (int i = 0; i < 8; ++i) ratio->AddXY(i + 0.5, 20 + 10 * (i % 3));

  TChartAxis& bottom = *chart.BottomAxis();
  bottom.Title()->SetCaption("Month");
  bottom.SetLabelsAngle(90);
  bottom.SetMinorTickCount(1);
  TChartAxis& left = *chart.LeftAxis();
  left.Title()->SetCaption("Sales (units)");
  left.SetMinorTickCount(4);
  left.MinorGrid()->SetVisible(true);
  left.MinorGrid()->SetColor(RGB(225, 225, 225));
  left.MinorGrid()->SetStyle(psSolid);
  TChartAxis& top = *chart.TopAxis();
  top.Title()->SetCaption("Hours");
  top.Grid()->SetVisible(false);
  top.SetLabelsAngle(45);
  TChartAxis& right = *chart.RightAxis();
  right.Title()->SetCaption(
      "Temperature (\xC2\xB0"
      "C)");
  right.Grid()->SetVisible(false);
  right.SetTicksInner(right.Ticks());
  right.SetTickInnerLength(4);
}

void Save(TCustomAxisPanel& chart, const std::string& path) {
  const auto bitmap = chart.CreateBitmap(clWhite, chart.GetRectangle());
  image::WritePng(*bitmap, path);
}

void Render(const std::string& dir) {
  {
    TCustomAxisPanel chart;
    chart.SetView3D(false);
    Configure(chart);
    Save(chart, dir + "/axes-2d.png");
  }
  {
    TCustomAxisPanel chart;
    chart.SetView3D(true);
    chart.SetChart3DPercent(20);
    Configure(chart);
    Save(chart, dir + "/axes-3d.png");
  }
}

const bool registered = RegisterDemo("axes", Render);

}  // namespace

}  // namespace kiv::cli
