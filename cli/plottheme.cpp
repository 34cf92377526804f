#include "cli/plottheme.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "canvas/font.h"
#include "canvas/shadow.h"
#include "chart/chart.h"
#include "chart/legend.h"
#include "chart/titles.h"
#include "chart/walls.h"
#include "engine/axis.h"
#include "engine/marks.h"
#include "platform/gdi/device.h"
#include "platform/window/window.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"

namespace kiv::cli {

namespace {

constexpr TColor kInk = RGB(34, 34, 34);          // titles
constexpr TColor kLabelInk = RGB(68, 68, 68);     // axis labels and legend text
constexpr TColor kAxisLine = RGB(140, 140, 140);  // the axis lines and ticks
constexpr TColor kGridLine = RGB(228, 228, 228);  // grid lines: visible, never in the way

// Points up to which lines are two pixels wide; denser lines stay one pixel, which keeps the
// device's fast path for long polylines and does not smear dense data.
constexpr std::size_t kThickLinePoints = 5000;
// Points up to which markers are round.
constexpr std::size_t kRoundMarkerPoints = 20000;
// Pixels between the outermost points of lines and markers and the plot's edges.
constexpr int kEdgeRoom = 8;

void CleanAxis(TChartAxis& axis) {
  axis.Axis()->SetColor(kAxisLine);
  axis.Axis()->SetWidth(1);
  axis.Grid()->SetStyle(psSolid);
  axis.Grid()->SetColor(kGridLine);
  axis.Grid()->SetWidth(1);
  axis.Ticks()->SetColor(kAxisLine);
  axis.SetTickLength(4);
  axis.TicksInner()->SetVisible(false);
  axis.MinorTicks()->SetVisible(false);
  axis.SetMinorTickCount(0);
  TKivFont& labels = *axis.LabelsFont();
  labels.SetSize(9);
  labels.SetColor(kLabelInk);
  TKivFont& title = *axis.Title()->Font();
  title.SetSize(10);
  title.SetColor(kInk);
  // Room between labels, in percent of a label's size along the axis: a 9-point label is
  // about 12 pixels high, so vertical labels keep at least 40 pixels apart; horizontal ones
  // are wider and need less.
  axis.SetLabelsSeparation(axis.Horizontal() ? 100 : 240);
  // Numbers as spreadsheets write them: years read 1970, not 1,970.
  axis.SetAxisValuesFormat(kPlainNumberFormat);
}

}  // namespace

std::optional<PlotTheme> PlotThemeFromName(std::string_view name) {
  for (std::size_t i = 0; i < PlotThemeNames.size(); ++i)
    if (name == PlotThemeNames[i]) return static_cast<PlotTheme>(i);
  return std::nullopt;
}

void ApplyPlotTheme(TCustomChart& chart, PlotTheme theme) {
  chart.SetColor(clWhite);
  chart.SetBevelOuter(bvNone);
  TKivFont& title = *chart.Title()->Font();
  if (theme == PlotTheme::Classic) {
    title.SetSize(11);
    title.SetStyle(FontStyle(fsBold));
    title.SetColor(RGB(32, 32, 32));
    return;
  }
  title.SetSize(13);
  title.SetColor(kInk);

  // No walls: the plot area is the page, with the axis lines on the left and at the bottom
  // as its only frame.
  chart.BackWall()->SetTransparent(true);
  chart.Frame()->SetVisible(false);
  for (TChartAxis* axis : {chart.LeftAxis(), chart.BottomAxis(), chart.RightAxis(), chart.TopAxis()})
    CleanAxis(*axis);

  TChartLegend& legend = *chart.Legend();
  legend.Frame()->SetVisible(false);
  legend.Shadow()->SetSize(0);
  legend.Font()->SetSize(9);
  legend.Font()->SetColor(kLabelInk);

  if (auto* device = dynamic_cast<gdi::BitmapDevice*>(&chart.Window().Canvas())) device->SetAntialias(true);
}

void ApplyPlotTheme(TChartSeries& series, PlotTheme theme, std::size_t points) {
  if (theme == PlotTheme::Classic) return;
  TSeriesMarks& marks = *series.Marks();
  if (auto* pie = dynamic_cast<TPieSeries*>(&series)) {
    // A round pie of slices parted by thin white lines; each slice named with its share
    // beside it, while there is room for that.
    pie->SetCircled(true);
    pie->PiePen()->SetColor(clWhite);
    pie->Shadow()->SetSize(0);
    marks.SetVisible(points <= 12);
    marks.SetStyle(smsLabelPercent);
    marks.SetTransparent(true);
    marks.Pen()->SetVisible(false);
    marks.Shadow()->SetSize(0);
    marks.Font()->SetSize(9);
    marks.Font()->SetColor(kLabelInk);
    marks.Arrow()->SetColor(kAxisLine);
    return;
  }
  marks.SetVisible(false);
  auto* chart = dynamic_cast<TCustomChart*>(series.ParentChart());
  if (auto* bars = dynamic_cast<TCustomBarSeries*>(&series)) {
    bars->BarPen()->SetVisible(false);
    // Grid lines across the bars' categories only cut through them.
    if (chart != nullptr)
      (bars->VerticalValues() ? chart->BottomAxis() : chart->LeftAxis())->Grid()->SetVisible(false);
    return;
  }
  auto* line = dynamic_cast<TCustomSeries*>(&series);
  if (line == nullptr) return;
  if (auto* area = dynamic_cast<TAreaSeries*>(line)) {
    // Flat fills from zero up, without outlines.
    area->LinePen()->SetVisible(false);
    area->AreaLinesPen()->SetVisible(false);
    area->SetUseYOrigin(true);
    area->SetYOrigin(0);
    return;
  }
  // Room around lines and markers, so that the first and last points are not cut by the
  // plot's edges.
  if (chart != nullptr)
    for (TChartAxis* axis : {chart->BottomAxis(), chart->LeftAxis()}) {
      axis->SetMinimumOffset(kEdgeRoom);
      axis->SetMaximumOffset(kEdgeRoom);
    }
  if (points <= kThickLinePoints) line->LinePen()->SetWidth(2);
  TSeriesPointer& pointer = *line->Pointer();
  // Round markers while they are few; dense clouds of small squares, which fill whole
  // pixels and cost a fraction of a smooth circle each.
  pointer.SetStyle(points <= kRoundMarkerPoints ? psCircle : psRectangle);
  pointer.Pen()->SetVisible(false);
  const int size = points <= 200 ? 3 : points <= kRoundMarkerPoints ? 2 : 1;
  pointer.SetHorizSize(size);
  pointer.SetVertSize(size);
}

namespace {

// Blue, orange, green, vermilion, purple, sky blue, brown and grey: apart in hue and in
// lightness, so that they also part in grey print. Then twelve more, each as far from those
// before it as could be found (at least 17 in CIEDE2000 between any two of the twenty).
constexpr TColor kClean[] = {RGB(0, 114, 178),   RGB(230, 159, 0),   RGB(0, 158, 115),   RGB(213, 94, 0),
                             RGB(148, 103, 189), RGB(86, 180, 233),  RGB(140, 86, 75),   RGB(110, 110, 110),
                             RGB(247, 182, 210), RGB(73, 0, 146),    RGB(178, 223, 138), RGB(43, 61, 38),
                             RGB(231, 41, 138),  RGB(249, 147, 121), RGB(220, 211, 0),   RGB(0, 95, 95),
                             RGB(102, 166, 30),  RGB(85, 107, 47),   RGB(146, 0, 0),     RGB(194, 178, 128)};
constexpr TColor kClassic[] = {RGB(31, 119, 180),  RGB(255, 127, 14), RGB(44, 160, 44),   RGB(214, 39, 40),
                               RGB(148, 103, 189), RGB(140, 86, 75),  RGB(227, 119, 194), RGB(127, 127, 127),
                               RGB(188, 189, 34),  RGB(23, 190, 207)};

}  // namespace

int PlotThemeColorCount(PlotTheme theme) {
  return theme == PlotTheme::Clean ? static_cast<int>(std::size(kClean))
                                   : static_cast<int>(std::size(kClassic));
}

TColor PlotThemeSeriesColor(PlotTheme theme, int index) {
  const int n = PlotThemeColorCount(theme);
  const int i = ((index % n) + n) % n;
  return theme == PlotTheme::Clean ? kClean[i] : kClassic[i];
}

}  // namespace kiv::cli
