// The "marks" demo (marks.png): series marks drawn on the device canvas above their points
// with callouts: two-line texts, solid arrow heads on round boxes with a gradient, rotated
// marks of every second point with round pointers, transparent marks with one per-point item,
// and marks following their points into a 3D view at their depth.
#include <initializer_list>
#include <memory>
#include <string>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/view3d.h"
#include "cli/demo.h"
#include "engine/axispanel.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

constexpr int kWidth = 640, kHeight = 520;

// Points at x = left + 45 * X and y = base - Y pixels; marks lifted by the callout length.
class PlacedSeries : public TChartSeries {
 public:
  int left = 0, base = 0;
  std::int32_t CalcXPosValue(double value) const override { return Round(left + 45 * value); }
  std::int32_t CalcYPosValue(double value) const override { return Round(base - value); }
  void DrawMark(std::int32_t index, const std::string& text, TSeriesMarkPosition& position) override {
    Marks()->ApplyArrowLength(position);
    TChartSeries::DrawMark(index, text, position);
  }
};

class DeviceChart : public TCustomAxisPanel {
 public:
  TKivCanvas3D* canvas;
  DeviceChart() {
    auto c = std::make_unique<TKivCanvas3D>();
    c->SetUseBuffer(false);
    canvas = c.get();
    SetCanvas(std::move(c));
  }
};

void Render(const std::string& dir) {
  gdi::Bitmap bitmap(kWidth, kHeight, clSilver);
  gdi::BitmapDevice device(bitmap);
  DeviceChart chart;
  TKivCanvas3D& c = *chart.canvas;

  auto addSeries = [&](int left, int base, std::initializer_list<double> values) {
    auto* s = new PlacedSeries;
    s->left = left;
    s->base = base;
    chart.AddSeries(s);
    int i = 0;
    for (double v : values) s->Add(v, "P" + std::to_string(i++));
    s->Marks()->SetVisible(true);
    return s;
  };
  auto paint = [&](TChartSeries* s) {
    c.SetPenColor(clBlack);
    c.SetBrushColor(clBlack);
    c.SetBrushStyle(bsSolid);
    for (int i = 0; i < s->Count(); ++i)
      c.Ellipse(s->CalcXPos(i) - 2, s->CalcYPos(i) - 2, s->CalcXPos(i) + 3, s->CalcYPos(i) + 3);
    s->CalcFirstLastVisibleIndex();
    s->PaintMarks();
  };

  chart.SetView3D(false);
  c.BeginFrame(device, nullptr, clSilver, false, {0, 0, kWidth, kHeight});
  c.ResetState();

  // Label and value on two lines, white callouts of length 8.
  PlacedSeries* plain = addSeries(30, 120, {20, 60, 35, 80, 50, 10});
  plain->Marks()->SetStyle(smsLabelValue);
  plain->Marks()->SetMultiLine(true);
  paint(plain);

  // Solid red arrow heads on longer callouts, round boxes with a gradient.
  PlacedSeries* arrows = addSeries(340, 120, {30, 70, 10, 50, 40, 20});
  TSeriesMarks& a = *arrows->Marks();
  a.SetStyle(smsPercent);
  a.SetArrowLength(24);
  a.Arrow()->SetColor(clRed);
  a.Callout()->SetArrowHead(ahSolid);
  a.SetShapeStyle(fosRoundRectangle);
  a.Gradient()->SetVisible(true);
  paint(arrows);

  // Rotated 90 degrees, every second point, green pointers at the points.
  PlacedSeries* rotated = addSeries(30, 300, {40, 10, 70, 30, 55, 20, 65});
  TSeriesMarks& r = *rotated->Marks();
  r.SetAngle(90);
  r.SetStyle(smsXY);
  r.SetDrawEvery(2);
  r.SetArrowLength(28);
  r.Arrow()->SetColor(clNavy);
  r.Callout()->SetVisible(true);
  r.Callout()->SetStyle(psCircle);
  rotated->SetSeriesColor(clLime);
  paint(rotated);

  // Transparent marks, and a per-point item with its own colour, frame and font.
  PlacedSeries* items = addSeries(340, 300, {25, 45, 65, 45, 25, 5});
  items->Marks()->SetTransparent(true);
  TMarksItem* item = items->Marks()->Item(2);
  item->SetColor(clYellow);
  item->Frame()->SetColor(clRed);
  item->Frame()->SetWidth(2);
  item->Font()->SetStyle(FontStyle(fsBold));
  paint(items);
  c.EndFrame(device, device, {0, 0, kWidth, kHeight});

  // A 3D view: the marks follow their points into the projection at their depth.
  TView3DOptions view;
  view.SetOrthoAngle(45);
  chart.SetView3D(true);
  c.BeginFrame(device, &view, clSilver, true, {0, 330, kWidth, kHeight});
  c.SetupProjection(60, {40, 360, 600, 500});
  PlacedSeries* deep = addSeries(60, 480, {30, 60, 45, 75, 20, 50, 65});
  deep->Marks()->SetZPosition(60);
  deep->Marks()->SetStyle(smsValue);
  for (int i = 0; i < deep->Count(); ++i) {
    const TPoint p = c.ProjectPoint(deep->CalcXPos(i), deep->CalcYPos(i), 60);
    c.SetBrushStyle(bsSolid);
    c.SetBrushColor(clBlue);
    c.Ellipse(p.x - 2, p.y - 2, p.x + 3, p.y + 3);
  }
  deep->CalcFirstLastVisibleIndex();
  deep->PaintMarks();
  c.EndFrame(device, device, {0, 330, kWidth, kHeight});

  image::WritePng(bitmap, dir + "/marks.png");
}

const bool registered = RegisterDemo("marks", Render);

}  // namespace

}  // namespace kiv::cli
