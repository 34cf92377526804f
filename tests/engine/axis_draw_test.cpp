/*
 * Renders a TestChart whose canvas records every drawing call, then checks axis layout and drawing
 * by searching that recording for calls by name, text, pen and depth. AddSeries puts a BoxSeries
 * spanning 0..100 over 0..10 on the default axes, which gives the bottom and left axes a known
 * scale. The tests cover the room each axis reserves, positions given in percent or pixels, grid
 * lines, major, minor and inner ticks, custom items, exponent and multi-line labels, label boxes,
 * hit testing, drawing with a one-off range, and published properties with their stored defaults.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "canvas/font.h"
#include "canvas/pen.h"
#include "core/persistent.h"
#include "engine/axis.h"
#include "platform/gdi/device.h"
#include "tests/engine/test_chart.h"

namespace kiv {
namespace {

using testing_chart::BoxSeries;
using testing_chart::TestChart;

// The calls of a name whose pen has the given style.
std::vector<const TCanvasCall*> WithPen(const TRecordingCanvas& canvas, std::string_view name,
                                        gdi::PenStyle style) {
  std::vector<const TCanvasCall*> calls = canvas.Find(name);
  // Keeps only calls with the requested pen style on the front plane (Depth 0), so lines drawn
  // further back are ignored.
  std::erase_if(calls, [style](const TCanvasCall* c) { return c->Pen.Style != style || c->Depth > 0; });
  return calls;
}

const TCanvasCall* TextCall(const TRecordingCanvas& canvas, std::string_view name, const std::string& text) {
  for (const TCanvasCall* c : canvas.Find(name))
    if (c->Depth == 0 && c->Text == text) return c;
  return nullptr;
}

class AxisDrawTest : public ::testing::Test {
 protected:
  // Values 0..100 over positions 0..10 on the bottom and left axes.
  BoxSeries* AddSeries() {
    // The series is handed to the chart, and its two points fix the extent of both axes.
    auto* s = new BoxSeries;
    chart.AddSeries(s);
    s->AddXY(0, 0);
    s->AddXY(10, 100);
    return s;
  }

  TestChart chart;
};

// ---- Room and positions ---------------------------------------------------------------------

TEST_F(AxisDrawTest, LeftAxisReservesTitleLabelsTicksAndWall) {
  // Title band 11 (one line), labels band 20 ("100" and a space), ticks band 7 (axis pen 2 +
  // 1 + tick 4), plus the left wall in 3D.
  struct Case {
    bool view3D;
    // Pixels given to the left wall; only the 3D view adds them to the left edge.
    int wall;
    int left;
  } cases[] = {{false, 0, 38}, {true, 5, 43}};
  AddSeries();
  chart.LeftAxis()->Title()->SetCaption("Units");
  for (const Case& c : cases) {
    chart.SetView3D(c.view3D);
    chart.leftWall = c.wall;
    chart.Render();
    // The left edge is title 11 + labels 20 + ticks 7 = 38 in 2D, plus the 5-pixel wall, 43, in
    // 3D.
    EXPECT_EQ(chart.ChartRect().left, c.left) << c.view3D;
    EXPECT_EQ(chart.LeftAxis()->PosTitle(), 11);
    // PosLabels is the outer end of the label band, 11 + 20 = 31, and the labels are right-aligned
    // to it.
    EXPECT_EQ(chart.LeftAxis()->PosLabels(), 31);

    const TCanvasCall* label = TextCall(*chart.recording, "TextOut3D", "100");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Args[0], 31);
    EXPECT_EQ(label->TextAlign, gdi::TA_RIGHT);

    // The title turned a quarter, standing on the title position, centred along the axis.
    const TCanvasCall* title = TextCall(*chart.recording, "RotateLabel3D", "Units");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->Args[0], 11);
    EXPECT_EQ(title->Args[1], chart.LeftAxis()->ICenterPos());
    // The last argument is the rotation in degrees.
    EXPECT_EQ(title->Args.back(), 90);
    EXPECT_EQ(title->TextAlign, gdi::TA_CENTER | gdi::TA_BOTTOM);
  }
}

TEST_F(AxisDrawTest, PositionPercentMovesTheAxisInward) {
  const TRect r{0, 0, 400, 300};
  struct Case {
    const char* what;
    TChartAxis* axis;
    double percent;
    TKivUnits units;
    int expected;
  } cases[] = {
      {"left, percent", chart.LeftAxis(), 50, puPercent, 200},
      {"left, pixels", chart.LeftAxis(), 50, puPixels, 50},
      {"right, percent", chart.RightAxis(), 25, puPercent, 300},
      {"bottom, percent of the height", chart.BottomAxis(), 10, puPercent, 270},
      {"top, pixels", chart.TopAxis(), 8, puPixels, 8},
  };
  // Percent is taken of the chart width for left and right and of the height for top and bottom,
  // moving inward from the edge: left 50% of 400 is 200, right 400 - 100 = 300, bottom 300 - 30 =
  // 270; pixel units are used as given.
  for (const Case& c : cases) {
    c.axis->SetPositionPercent(c.percent);
    c.axis->SetPositionUnits(c.units);
    EXPECT_EQ(c.axis->ApplyPosition(c.axis->EdgePosition(r), r), c.expected) << c.what;
  }
}

TEST_F(AxisDrawTest, CustomAxisLineSitsAtItsPercentOfTheChart) {
  BoxSeries* s = AddSeries();
  TChartAxis* custom = chart.CustomAxes()->Add();
  custom->SetPositionPercent(50);
  s->SetCustomVertAxis(custom);
  chart.Render();
  const TRect& r = chart.ChartRect();
  // At 50% the custom axis sits in the horizontal middle of the chart rectangle.
  EXPECT_EQ(custom->PosAxis(), r.left + r.Width() / 2);
  const auto lines = WithPen(*chart.recording, "VertLine3D", gdi::PenStyle::Solid);
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const TCanvasCall* c) {
    // Width 2 picks the axis line itself out from the other solid lines at that x.
    return c->Args[0] == custom->PosAxis() && c->Pen.Width == 2;
  }));
}

// ---- Grid and ticks -------------------------------------------------------------------------

TEST_F(AxisDrawTest, GridLinesAtLabelsOrBetweenThem) {
  AddSeries();
  chart.LeftAxis()->SetVisible(false);
  TChartAxis& axis = *chart.BottomAxis();
  // Range 0..20 with increment 10 puts labels at 0, 10 and 20.
  axis.SetMinMax(0, 20);
  axis.SetIncrement(10);
  // Uncentred grid lines lie on labels; centred ones lie halfway between labels, at 5 and 15.
  for (bool centered : {false, true}) {
    axis.SetGridCentered(centered);
    chart.Render();
    std::vector<int> xs;
    // Grid lines are the dotted vertical lines on the front plane.
    for (const TCanvasCall* c : WithPen(*chart.recording, "VertLine", gdi::PenStyle::Dot))
      xs.push_back(static_cast<int>(c->Args[0]));
    std::sort(xs.begin(), xs.end());
    // Lines at the axis ends are left out.
    const std::vector<int> expected = centered
                                          ? std::vector<int>{axis.CalcXPosValue(5), axis.CalcXPosValue(15)}
                                          : std::vector<int>{axis.CalcXPosValue(10)};
    EXPECT_EQ(xs, expected) << centered;
  }
}

TEST_F(AxisDrawTest, MinorTicksDivideTheGapBetweenTicks) {
  AddSeries();
  chart.LeftAxis()->SetVisible(false);  // the bottom axis spans 0..400
  TChartAxis& axis = *chart.BottomAxis();
  axis.SetMinMax(0, 4);
  axis.SetIncrement(1);
  axis.SetMinorTickCount(3);
  chart.Render();
  // Ticks run from the maximum down: value 4 at pixel 400 to 0 at pixel 0, 100 pixels per unit.
  ASSERT_EQ(axis.Tick(), (std::vector<std::int32_t>{400, 300, 200, 100, 0}));

  // Three minor ticks cut each 100-pixel gap into quarters, at 25, 50 and 75 past each tick.
  std::vector<std::int32_t> minor = axis.MinorTickPositions();
  std::sort(minor.begin(), minor.end());
  std::vector<std::int32_t> expected;
  for (int t = 0; t < 400; t += 100)
    for (int d : {25, 50, 75}) expected.push_back(t + d);
  EXPECT_EQ(minor, expected);

  // Drawn below the axis line, MinorTickLength long.
  int drawn = 0;
  for (const TCanvasCall* c : chart.recording->Find("VertLine")) {
    // Only the minor tick at x 25 is checked; it spans from one pixel to three pixels past the
    // axis line.
    if (c->Args[0] == 25) {
      EXPECT_EQ(c->Args[1], axis.PosAxis() + 1);
      EXPECT_EQ(c->Args[2], axis.PosAxis() + 3);
      ++drawn;
    }
  }
  EXPECT_EQ(drawn, 1);
}

TEST_F(AxisDrawTest, TicksRunOutwardAndInnerTicksInward) {
  BoxSeries* s = AddSeries();
  // The both-axes settings put the series on all four axes, so each axis gets a scale and ticks.
  s->SetHorizAxis(aBothHorizAxis);
  s->SetVertAxis(aBothVertAxis);
  for (TChartAxis* axis : chart.Axes()) {
    axis->SetTickLength(4);
    axis->SetTickInnerLength(3);
    // Red inner ticks can be told apart from the outer ones.
    axis->TicksInner()->SetColor(clRed);
  }
  chart.Render();
  struct Case {
    TChartAxis* axis;
    const char* name;  // the drawing call of its ticks
    bool vertical;     // the tick runs vertically: its pixel is the first argument
    int outward;       // +1: away from the chart is towards larger coordinates
  } cases[] = {
      {chart.LeftAxis(), "HorizLine", false, -1},
      {chart.RightAxis(), "HorizLine3D", false, 1},
      {chart.TopAxis(), "VertLine3D", true, -1},
      {chart.BottomAxis(), "VertLine", true, 1},
  };
  for (const Case& c : cases) {
    const int t = c.axis->Tick().at(1);
    const int a = c.axis->PosAxis();
    std::vector<std::string> found;
    for (const TCanvasCall* call : chart.recording->Find(c.name)) {
      // Horizontal lines take (x0, x1, y) and vertical ones (x, y0, y1), so the position along the
      // axis and the tick's ends come from different arguments.
      const int along = static_cast<int>(c.vertical ? call->Args[0] : call->Args[2]);
      const int from = static_cast<int>(c.vertical ? call->Args[1] : call->Args[0]);
      const int to = static_cast<int>(c.vertical ? call->Args[2] : call->Args[1]);
      if (along == t && call->Pen.Style == gdi::PenStyle::Solid && call->Pen.Width == 1)
        found.push_back((call->Pen.Color == clRed ? "inner " : "outer ") + std::to_string(from - a) + " " +
                        std::to_string(to - a));
    }
    // Outer ticks run from 1 to 5 pixels outward (a one-pixel gap, then length 4); inner ticks run
    // from 1 to 4 pixels inward (length 3).
    const int o = c.outward;
    EXPECT_EQ(found, (std::vector<std::string>{"outer " + std::to_string(o) + " " + std::to_string(5 * o),
                                               "inner " + std::to_string(-o) + " " + std::to_string(-4 * o)}))
        << c.name;
  }
}

TEST_F(AxisDrawTest, CustomItemsGetTheirTickAndGridLine) {
  chart.LeftAxis()->SetVisible(false);
  TChartAxis& axis = *chart.BottomAxis();
  axis.SetMinMax(0, 10);
  axis.Items().Add(5, "five");
  // Item 12 lies outside 0..10 and item 7 is hidden, so only item 5 gets a tick, a label and a
  // grid line.
  axis.Items().Add(12, "beyond");
  axis.Items().Add(7)->SetVisible(false);
  chart.Render();

  const std::int32_t p = axis.CalcXPosValue(5);
  // Once items exist, they replace the automatic ticks.
  EXPECT_EQ(axis.Tick(), std::vector<std::int32_t>{p});
  const TCanvasCall* text = TextCall(*chart.recording, "TextOut3D", "five");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Args[0], p);
  EXPECT_EQ(TextCall(*chart.recording, "TextOut3D", "beyond"), nullptr);
  const auto grid = WithPen(*chart.recording, "VertLine", gdi::PenStyle::Dot);
  ASSERT_EQ(grid.size(), 1u);
  EXPECT_EQ(grid[0]->Args[0], p);
}

// ---- Labels ---------------------------------------------------------------------------------

TEST_F(AxisDrawTest, ExponentIsRaisedAndSmaller) {
  AddSeries();
  chart.BottomAxis()->SetLabels(false);
  chart.LeftAxis()->SetLabelsExponent(true);
  // Every left-axis label becomes "1.5E3", which is drawn as a mantissa call and a power call.
  chart.OnGetAxisLabel = [this](TChartAxis* axis, TChartSeries*, std::int32_t, std::string& text) {
    if (axis == chart.LeftAxis()) text = "1.5E3";
  };
  chart.Render();
  const TCanvasCall* power = TextCall(*chart.recording, "TextOut3D", "3");
  const TCanvasCall* mantissa = TextCall(*chart.recording, "TextOut3D", "1.5");
  ASSERT_NE(power, nullptr);
  ASSERT_NE(mantissa, nullptr);
  // Right-aligned: the power at the labels position, the mantissa before it (power 4 pixels
  // wide in 6 points, plus 1); raised by (11 - 1) div 2 - 2.
  const int x = chart.LeftAxis()->PosLabels();
  EXPECT_EQ(power->Args[0], x);
  EXPECT_EQ(mantissa->Args[0], x - 5);
  EXPECT_EQ(power->Args[1], mantissa->Args[1] - 3);
  // The power uses a smaller font than the mantissa, height -8 against -11.
  EXPECT_EQ(power->Font.Height, -8);
  EXPECT_EQ(mantissa->Font.Height, -11);
}

TEST_F(AxisDrawTest, MultiLineLabelsStackDownwardOnTheBottomAxis) {
  auto* s = new BoxSeries;
  chart.AddSeries(s);
  // LineSeparator splits the point's label into two lines.
  s->AddXY(0, 1, "one" + LineSeparator + "two");
  s->AddXY(1, 2);
  chart.Render();
  const TCanvasCall* first = TextCall(*chart.recording, "TextOut3D", "one");
  const TCanvasCall* second = TextCall(*chart.recording, "TextOut3D", "two");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->Args[0], chart.BottomAxis()->CalcXPosValue(0));
  EXPECT_EQ(first->Args[1], chart.BottomAxis()->PosLabels());
  // Each further line moves down by one line height, 11 pixels.
  EXPECT_EQ(second->Args[1], first->Args[1] + 11);
  EXPECT_EQ(first->TextAlign, gdi::TA_CENTER);
}

TEST_F(AxisDrawTest, LabelBoxHoldsTheWholeBlock) {
  // A two-line label standing above the top axis: lines bottom-aligned one line apart, the
  // box around both with half a "W" (5 pixels) free at each side.
  TChartAxis& axis = *chart.TopAxis();
  axis.SetMinMax(0, 10);
  TAxisItem& box = *axis.Items().Add(5, "ab" + LineSeparator + "cd");  // its own box and font
  box.SetTransparent(false);
  box.Shadow()->SetSize(0);
  chart.Render();

  const int p = axis.CalcXPosValue(5), y = axis.PosLabels();
  const TCanvasCall* first = TextCall(*chart.recording, "TextOut3D", "ab");
  const TCanvasCall* second = TextCall(*chart.recording, "TextOut3D", "cd");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The first line sits one line height above the second, which stands on the label position.
  EXPECT_EQ(first->Args[1], y - 11);
  EXPECT_EQ(second->Args[1], y);
  EXPECT_EQ(second->TextAlign, gdi::TA_CENTER | gdi::TA_BOTTOM);
  const auto boxes = chart.recording->Find("Rectangle");
  ASSERT_FALSE(boxes.empty());
  // The box is two lines, 22 pixels, tall up to the label position; its horizontal ends come from
  // the text width plus the 5-pixel margins.
  EXPECT_EQ(boxes.front()->ToString(), "Rectangle(" + std::to_string(p - 7) + ", " + std::to_string(y - 22) +
                                           ", " + std::to_string(p + 8) + ", " + std::to_string(y) + ")");
}

// ---- Hit test -------------------------------------------------------------------------------

TEST_F(AxisDrawTest, ClickHitsWithinTheToleranceBeyondTheAxisLine) {
  AddSeries();
  chart.Render();
  const TChartAxis& left = *chart.LeftAxis();
  const TChartAxis& bottom = *chart.BottomAxis();
  // Each axis's centre gives a point halfway along its line.
  const int y = left.ICenterPos(), x = bottom.ICenterPos();
  struct Case {
    const TChartAxis& axis;
    int x, y;
    bool hit;
  } cases[] = {
      {left, left.PosAxis() + 2, y, true},      {left, left.PosAxis() + 4, y, false},
      {left, left.PosLabels() + 1, y, true},    {bottom, x, bottom.PosAxis() - 2, true},
      {bottom, x, bottom.PosAxis() - 4, false}, {bottom, x, bottom.PosLabels() - 1, true},
  };
  // Up to 2 pixels on the plot side of the axis line hits, 4 misses, and a point just inside the
  // label band past PosLabels also hits.
  for (const Case& c : cases) EXPECT_EQ(c.axis.Clicked(c.x, c.y), c.hit) << c.x << ", " << c.y;

  chart.LeftAxis()->SetVisible(false);
  // A hidden axis reports no hit, even on its own line.
  EXPECT_FALSE(left.Clicked(left.PosAxis(), y));
}

// ---- Custom drawing and description ---------------------------------------------------------

TEST_F(AxisDrawTest, CustomDrawMinMaxKeepsTheAxisScale) {
  AddSeries();
  chart.Render();
  TChartAxis& axis = *chart.LeftAxis();
  const double minimum = axis.IMinimum(), maximum = axis.IMaximum();
  chart.recording->Clear();
  // Draws at position 30 with the range 0..1000 and step 500, which is why the label "1,000"
  // appears.
  axis.CustomDrawMinMax(20, 10, 30, true, 0, 1000, 500);
  EXPECT_NE(TextCall(*chart.recording, "TextOut3D", "1,000"), nullptr);
  EXPECT_EQ(axis.PosAxis(), 30);
  // Afterwards the axis is still automatic with its earlier range and a zero increment, so the
  // one-off drawing leaves the scale as it was.
  EXPECT_TRUE(axis.Automatic());
  EXPECT_EQ(axis.IMinimum(), minimum);
  EXPECT_EQ(axis.IMaximum(), maximum);
  EXPECT_EQ(axis.Increment(), 0);
}

TEST_F(AxisDrawTest, PublishedAppearanceAndStoredDefaults) {
  const TClassInfo& info = TChartAxis::Info;
  for (const char* name :
       {"Axis", "Grid", "GridCentered", "Ticks", "TicksInner", "MinorTicks", "MinorGrid", "MinorTickCount",
        "MinorTickLength", "TickLength", "TickInnerLength", "LabelsFont", "LabelsAlign", "LabelsSize",
        "Title", "TitleSize", "PositionPercent", "PositionUnits"})
    EXPECT_NE(info.FindProperty(name), nullptr) << name;

  // The left title's default angle is 90, so 90 is not stored; -270 normalises to 90, and 0
  // differs, so it is stored.
  const TPropInfo* angle = TChartAxisTitle::Info.FindProperty("Angle");
  ASSERT_NE(angle, nullptr);
  TChartAxisTitle& title = *chart.LeftAxis()->Title();
  EXPECT_EQ(title.Angle(), 90);
  EXPECT_FALSE(IsPropertyStored(*angle, title));
  title.SetAngle(-270);  // kept modulo 360
  EXPECT_EQ(title.Angle(), 90);
  title.SetAngle(0);
  EXPECT_TRUE(IsPropertyStored(*angle, title));
  // Other axes have their own defaults: the right title 270 and the top grid ZPosition 100, which
  // counts as not stored there.
  EXPECT_EQ(chart.RightAxis()->Title()->Angle(), 270);
  EXPECT_EQ(chart.TopAxis()->Grid()->ZPosition(), 100);
  EXPECT_FALSE(IsPropertyStored(*TAxisGridPen::Info.FindProperty("ZPosition"), *chart.TopAxis()->Grid()));
}

}  // namespace
}  // namespace kiv
