/*
 * Tests the chart axis engine on a chart panel whose canvas measures text at fixed sizes, so every
 * pixel, step and label count in the expectations follows from plain arithmetic. Each test adds
 * series through the fixture and then runs the same three-step scaling pass that drawing uses
 * before it reads ranges, pixels, ticks or labels. The label helpers run that pass themselves, so
 * calling them again after a setting change rescales first. The cases cover the standard and
 * custom axis set, automatic and manual ranges, paging, offsets, linear and logarithmic mapping,
 * step choice, date-time and point-text labels, label events, setting checks, stored-property
 * rules, assignment, and series mapping through their axes.
 */
#include "engine/axis.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "core/exceptions.h"
#include "engine/axispanel.h"
#include "engine/datetime.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// Texts measure 10 pixels per character and 12 pixels per line, whatever the font.
class FixedTextCanvas : public TKivCanvas3D {
 public:
  // The width counts the bytes of the view, so "Apples" measures 60 pixels and "12/31/2023"
  // measures 100, the figures the point-label and date tests rely on.
  int TextWidth(std::string_view text) override { return 10 * static_cast<int>(text.size()); }
  int TextHeight(std::string_view) override { return 12; }
};

class AxisTest : public testing::Test {
 protected:
  // Every test starts from a 400 by 300 rectangle at the origin, so a full horizontal axis spans
  // pixels 0 to 400 and a vertical one runs from 300 at the bottom up to 0.
  AxisTest() {
    chart.SetCanvas(std::make_unique<FixedTextCanvas>());
    chart.SetChartRect({0, 0, 400, 300});
  }

  // The series is created with new and handed to the chart before its points are added; the
  // fixture never deletes it.
  TChartSeries* AddSeries(std::initializer_list<std::pair<double, double>> points) {
    auto* s = new TChartSeries();
    chart.AddSeries(s);
    for (auto [x, y] : points) s->AddXY(x, y);
    return s;
  }

  // One scaling pass, as the chart's drawing runs it.
  static void Scale(TChartAxis* axis) {
    // The range is settled first, then the pixel ends, and margins last, because the offset test
    // converts pixel offsets into units over the computed axis length.
    axis->AdjustMaxMin();
    axis->InternalCalcPositions();
    axis->ApplyMargins();
  }

  // Rescales before reading the labels, so a setting changed between two calls is always
  // reflected; only each label's Value is kept.
  static std::vector<double> LabelValues(TChartAxis* axis) {
    Scale(axis);
    std::vector<double> values;
    for (const TAxisLabel& label : axis->CalcLabels()) values.push_back(label.Value);
    return values;
  }

  static std::vector<std::string> LabelTexts(TChartAxis* axis) {
    Scale(axis);
    std::vector<std::string> texts;
    for (const TAxisLabel& label : axis->CalcLabels()) texts.push_back(label.Text);
    return texts;
  }

  TCustomAxisPanel chart;
};

// ---- Chart axes ---------------------------------------------------------------------------

TEST_F(AxisTest, ChartCreatesTheStandardAxesInOrder) {
  // The fixed list holds bottom, top, left, right and depth, in that order; custom axes are
  // appended after them, which is why one custom axis raises the count to 6 while its index in the
  // custom list is 0.
  TChartAxes& axes = chart.Axes();
  ASSERT_EQ(axes.Count(), 5);
  EXPECT_EQ(axes[0], chart.BottomAxis());
  EXPECT_EQ(axes[1], chart.TopAxis());
  EXPECT_EQ(axes[2], chart.LeftAxis());
  EXPECT_EQ(axes[3], chart.RightAxis());
  EXPECT_EQ(axes[4], chart.DepthAxis());
  EXPECT_TRUE(chart.BottomAxis()->Horizontal());
  EXPECT_TRUE(chart.TopAxis()->Horizontal() && chart.TopAxis()->OtherSide());
  EXPECT_FALSE(chart.LeftAxis()->Horizontal());
  EXPECT_TRUE(chart.RightAxis()->OtherSide());
  EXPECT_EQ(chart.TopAxis()->ZPosition(), 100);
  EXPECT_FALSE(chart.DepthAxis()->Visible());
  EXPECT_TRUE(chart.DepthAxis()->IsDepthAxis());
  EXPECT_EQ(chart.CustomAxes()->Count(), 0);

  TChartAxis* custom = chart.CustomAxes()->Add();
  EXPECT_EQ(axes.Count(), 6);
  EXPECT_EQ(chart.CustomAxes()->IndexOf(custom), 0);
  EXPECT_FALSE(custom->IsStandardAxis());
}

TEST_F(AxisTest, DestroyingACustomAxisSendsItsSeriesBackToTheStandardAxes) {
  TChartSeries* s = AddSeries({{0, 1}});
  TChartAxis* vertical = chart.CustomAxes()->Add();
  TChartAxis* horizontal = chart.CustomAxes()->Add();
  horizontal->SetHorizontal(true);
  s->SetCustomVertAxis(vertical);
  s->SetCustomHorizAxis(horizontal);
  EXPECT_EQ(s->GetVertAxis(), vertical);

  // Deleting the vertical custom axis through the collection and deleting the horizontal one
  // directly both return the series to the left and bottom standard axes and shrink the axis list
  // back to 5.
  chart.CustomAxes()->Delete(0);
  EXPECT_EQ(s->VertAxis(), aLeftAxis);
  EXPECT_EQ(s->GetVertAxis(), chart.LeftAxis());
  delete horizontal;
  EXPECT_EQ(s->HorizAxis(), aBottomAxis);
  EXPECT_EQ(chart.Axes().Count(), 5);
  EXPECT_EQ(chart.CustomAxes()->Count(), 0);
}

// ---- Ranges -------------------------------------------------------------------------------

TEST_F(AxisTest, AutomaticRangeFollowsTheSeriesThatUseTheAxis) {
  // The bottom range takes X from both series, -3 from the second and 5 from the first; the left
  // range takes only the first series' Y values, -4 to 10, because the second is moved to the
  // right axis, where its single point 100 sets the minimum.
  AddSeries({{1, 10}, {5, -4}});
  TChartSeries* right = AddSeries({{-3, 100}});
  right->SetVertAxis(aRightAxis);
  Scale(chart.BottomAxis());
  Scale(chart.LeftAxis());
  Scale(chart.RightAxis());
  EXPECT_EQ(chart.BottomAxis()->IMinimum(), -3);
  EXPECT_EQ(chart.BottomAxis()->IMaximum(), 5);
  EXPECT_EQ(chart.LeftAxis()->IMinimum(), -4);
  EXPECT_EQ(chart.LeftAxis()->IMaximum(), 10);
  EXPECT_EQ(chart.LeftAxis()->Maximum(), 10);  // written back while automatic
  EXPECT_EQ(chart.RightAxis()->IMinimum(), 100);

  // A series drawn against both vertical axes counts for both.
  right->SetVertAxis(aBothVertAxis);
  Scale(chart.LeftAxis());
  EXPECT_EQ(chart.LeftAxis()->IMaximum(), 100);
}

TEST_F(AxisTest, HiddenSeriesCountOnlyWhileNoActiveSeriesUsesTheAxis) {
  TChartSeries* a = AddSeries({{0, 1}, {10, 2}});
  TChartSeries* b = AddSeries({{0, 50}, {10, 60}});
  // With one series still active, the inactive one is ignored, giving maximum 2; once both are
  // inactive, the hidden series set the range (60), yet the label style becomes talNone and no
  // labels are made.
  b->SetActive(false);
  Scale(chart.LeftAxis());
  EXPECT_EQ(chart.LeftAxis()->IMaximum(), 2);
  a->SetActive(false);
  Scale(chart.LeftAxis());
  EXPECT_EQ(chart.LeftAxis()->IMaximum(), 60);  // the hidden series keep their scale
  EXPECT_EQ(chart.LeftAxis()->CalcLabelStyle(), talNone);
  EXPECT_TRUE(chart.LeftAxis()->CalcLabels().empty());
}

TEST_F(AxisTest, AutomaticFlagsFollowEachOther) {
  TChartAxis& a = *chart.LeftAxis();
  // Automatic reads true only while both ends are automatic, and clearing it clears both ends.
  a.SetAutomaticMinimum(false);
  EXPECT_FALSE(a.Automatic());
  EXPECT_TRUE(a.AutomaticMaximum());
  a.SetAutomaticMinimum(true);
  EXPECT_TRUE(a.Automatic());
  a.SetAutomatic(false);
  EXPECT_FALSE(a.AutomaticMinimum());
  EXPECT_FALSE(a.AutomaticMaximum());
}

TEST_F(AxisTest, ManualEndsStayFixed) {
  AddSeries({{0, 1}, {10, 200}});
  TChartAxis& a = *chart.LeftAxis();
  // Only the maximum is fixed, at 50, below the data's 200; the minimum still comes from the data,
  // 1.
  a.SetAutomaticMaximum(false);
  a.SetMaximum(50);
  Scale(&a);
  EXPECT_EQ(a.IMinimum(), 1);
  EXPECT_EQ(a.IMaximum(), 50);
}

TEST_F(AxisTest, SetMinMaxOrdersAndWidensADegenerateRange) {
  TChartAxis& a = *chart.BottomAxis();
  // Both ends given at 5 widen the maximum by 1e-10 to 5.0000000001, reversed ends 10 and 2 are
  // swapped, and setting both ends turns all three automatic flags off.
  a.SetMinMax(5, 5);
  EXPECT_FALSE(a.Automatic() || a.AutomaticMinimum() || a.AutomaticMaximum());
  EXPECT_EQ(a.Minimum(), 5);
  EXPECT_DOUBLE_EQ(a.Maximum(), 5.0000000001);
  a.SetMinMax(10, 2);
  EXPECT_EQ(a.Minimum(), 2);
  EXPECT_EQ(a.Maximum(), 10);
}

TEST_F(AxisTest, ScrollWithLimitsMovesOnlyTowardsData) {
  AddSeries({{0, 0}, {100, 1}});
  TChartAxis& a = *chart.BottomAxis();
  a.SetMinMax(0, 50);
  // With limits, a scroll is allowed only while data lies beyond the edge it moves towards: the
  // data span 0 to 100, so moving down from 10 is allowed, but from -10 nothing lies lower and the
  // scroll is refused; without limits it moves anyway.
  a.Scroll(10, true);
  EXPECT_EQ(a.Minimum(), 10);
  EXPECT_EQ(a.Maximum(), 60);
  a.Scroll(-20, true);  // data reaches 0 < 10
  EXPECT_EQ(a.Minimum(), -10);
  a.Scroll(-5, true);  // nothing below -10
  EXPECT_EQ(a.Minimum(), -10);
  a.Scroll(-5, false);
  EXPECT_EQ(a.Minimum(), -15);
}

TEST_F(AxisTest, PagingShowsOnePageOfPoints) {
  TChartSeries* s = AddSeries({});
  // There are 25 points at X 0 to 24 with Y equal to twice X, so ten per page gives pages of X
  // 0..9, 10..19 and 20..24.
  for (int i = 0; i < 25; ++i) s->AddXY(i, i * 2);
  chart.SetMaxPointsPerPage(10);
  chart.SetPage(3);
  Scale(chart.BottomAxis());
  EXPECT_EQ(chart.BottomAxis()->IMinimum(), 20);
  EXPECT_EQ(chart.BottomAxis()->IMaximum(), 24);
  Scale(chart.LeftAxis());  // not a position axis: all points
  EXPECT_EQ(chart.LeftAxis()->IMaximum(), 48);

  chart.SetScaleLastPage(false);
  Scale(chart.BottomAxis());
  EXPECT_EQ(chart.BottomAxis()->IMaximum(), 28);  // as if 10 points were shown

  chart.SetPage(9);  // beyond the end: the last page
  chart.SetScaleLastPage(true);
  Scale(chart.BottomAxis());
  EXPECT_EQ(chart.BottomAxis()->IMinimum(), 20);
  EXPECT_EQ(chart.BottomAxis()->IMaximum(), 24);
  // A negative page number clamps to the first page, so the minimum returns to 0.
  chart.SetPage(-3);
  Scale(chart.BottomAxis());
  EXPECT_EQ(chart.BottomAxis()->IMinimum(), 0);
  // A negative page size is rejected with ChartException.
  EXPECT_THROW(chart.SetMaxPointsPerPage(-1), ChartException);
}

TEST_F(AxisTest, MarginsAndOffsetsWidenTheRange) {
  AddSeries({{0, 0}, {100, 100}});
  TChartAxis& a = *chart.BottomAxis();
  a.SetMinimumOffset(40);
  a.SetMaximumOffset(40);
  Scale(&a);
  // 100 units over 320 pixels; 40 pixels more on each side.
  EXPECT_DOUBLE_EQ(a.IMinimum(), -12.5);
  EXPECT_DOUBLE_EQ(a.IMaximum(), 112.5);
  // Each 40-pixel offset equals 40 * 100 / 320 = 12.5 units, so the data ends 0 and 100 land at
  // pixels 40 and 360 of the 400-pixel axis.
  EXPECT_EQ(a.ValueToPixel(0), 40);
  EXPECT_EQ(a.ValueToPixel(100), 360);

  // Vertical: the maximum offset is at the top.
  TChartAxis& v = *chart.LeftAxis();
  // Only the top end gets an offset, so 100 moves down to pixel 30 while 0 stays on the bottom
  // edge at 300.
  v.SetMaximumOffset(30);
  Scale(&v);
  EXPECT_EQ(v.ValueToPixel(100), 30);
  EXPECT_EQ(v.ValueToPixel(0), 300);
}

// ---- Mapping ------------------------------------------------------------------------------

TEST_F(AxisTest, MapsValuesToPixelsInEveryDirection) {
  struct Case {
    TChartAxis* axis;
    bool inverted;
    int pixelOfMinimum;
    int pixelOfMaximum;
  };
  // Unless inverted, the bottom axis runs left to right and the left axis bottom to top; each case
  // lists the pixels expected for the range ends 0 and 100.
  const Case cases[] = {
      {chart.BottomAxis(), false, 0, 400},
      {chart.BottomAxis(), true, 400, 0},
      {chart.LeftAxis(), false, 300, 0},
      {chart.LeftAxis(), true, 0, 300},
  };
  for (const Case& c : cases) {
    c.axis->SetMinMax(0, 100);
    c.axis->SetInverted(c.inverted);
    Scale(c.axis);
    EXPECT_EQ(c.axis->ValueToPixel(0), c.pixelOfMinimum) << c.axis->Horizontal() << c.inverted;
    EXPECT_EQ(c.axis->ValueToPixel(100), c.pixelOfMaximum) << c.axis->Horizontal() << c.inverted;
    // The value 50 is the midpoint in every case; for example, (300 + 0) / 2 = 150 on the upright
    // left axis.
    EXPECT_EQ(c.axis->ValueToPixel(50), (c.pixelOfMinimum + c.pixelOfMaximum) / 2);
    // Pixel to value and back.
    for (int p : {0, 37, 150, 299}) EXPECT_EQ(c.axis->ValueToPixel(c.axis->CalcPosPoint(p)), p);
    // Pixels are whole numbers, so a value comes back only to within half a unit; one unit is 4
    // pixels on the bottom axis and 3 on the left.
    for (double v : {0.0, 12.5, 99.0}) EXPECT_NEAR(c.axis->CalcPosPoint(c.axis->ValueToPixel(v)), v, 0.5);
  }
}

TEST_F(AxisTest, ForcedDirectionsAndSizes) {
  TChartAxis& a = *chart.LeftAxis();
  a.SetMinMax(0, 100);
  Scale(&a);
  // The left axis gives 300 pixels to 100 units, 3 per unit: 25 maps to 300 - 75 = 225 vertically,
  // while the horizontal formula counts from the start and gives 75.
  EXPECT_EQ(a.CalcYPosValue(25), 225);
  EXPECT_EQ(a.CalcXPosValue(25), 75);  // the horizontal formula on this scale
  // A size is a length, 10 units times 3 = 30 pixels, and the test expects 0 for a negative size.
  EXPECT_EQ(a.CalcYSizeValue(10), 30);
  EXPECT_EQ(a.CalcXSizeValue(-10), 0);
}

TEST_F(AxisTest, PositionsFollowStartAndEndPercent) {
  TChartAxis& a = *chart.LeftAxis();
  chart.SetChartRect({10, 20, 410, 320});
  // An end position of 50 percent of a 300-pixel-high rectangle that starts at 20 gives an end of
  // 20 + 150 = 170, a length of 150 and a centre of (20 + 170) / 2 = 95.
  a.SetEndPosition(50);
  a.SetMinMax(0, 100);
  Scale(&a);
  EXPECT_EQ(a.IStartPos(), 20);
  EXPECT_EQ(a.IEndPos(), 170);
  EXPECT_EQ(a.IAxisSize(), 150);
  EXPECT_EQ(a.ICenterPos(), 95);
}

TEST_F(AxisTest, MinimumEqualToMaximumMapsToTheCentreWithOneLabel) {
  // Both points share X 5, so the range has zero width: there is a single label, and any value
  // maps to the centre of the 400-pixel axis, 200.
  AddSeries({{5, 1}, {5, 2}});
  TChartAxis& a = *chart.BottomAxis();
  EXPECT_THAT(LabelValues(&a), ElementsAre(5));
  EXPECT_TRUE(a.IRangeZero());
  for (double v : {-100.0, 5.0, 1e9}) EXPECT_EQ(a.ValueToPixel(v), 200);
}

TEST_F(AxisTest, LinearPixelsAreClampedUnlessUnclamped) {
  TChartAxis& a = *chart.BottomAxis();
  a.SetMinMax(0, 1);
  Scale(&a);
  // Pixels are clamped to plus or minus 0x3FFFFFF; with unclamped positions on, 1e6 on a 0..1
  // scale over 400 pixels yields 400000000.
  EXPECT_EQ(a.ValueToPixel(1e12), 0x3FFFFFF);
  EXPECT_EQ(a.ValueToPixel(-1e12), -0x3FFFFFF);
  chart.Axes().SetUnclampedPositions(true);
  EXPECT_EQ(a.ValueToPixel(1e6), 400000000);
}

TEST_F(AxisTest, LogarithmicMapping) {
  TChartAxis& a = *chart.LeftAxis();
  a.SetMinMax(1, 1000);
  a.SetLogarithmic(true);
  Scale(&a);
  // Three decades share 300 pixels, 100 each: 1 sits at 300, 10 at 200 and 1000 at 0, and
  // CalcPosPoint(100) reverses this to 10 squared, 100.
  EXPECT_EQ(a.ValueToPixel(1), 300);
  EXPECT_EQ(a.ValueToPixel(10), 200);
  EXPECT_EQ(a.ValueToPixel(1000), 0);
  EXPECT_EQ(a.ValueToPixel(-1), 300);  // non-positive values at the minimum end
  EXPECT_DOUBLE_EQ(a.CalcPosPoint(0), 1000);
  EXPECT_DOUBLE_EQ(a.CalcPosPoint(300), 1);
  EXPECT_NEAR(a.CalcPosPoint(100), 100, 1e-9);
  // The test expects 100 pixels for a size of 10, the length of the 1 to 10 decade.
  EXPECT_EQ(a.CalcYSizeValue(10), 100);
}

// ---- Steps and value labels ---------------------------------------------------------------

TEST_F(AxisTest, ZeroToHundredOnFourHundredPixelsStepsByTen) {
  AddSeries({{0, 0}, {100, 1}});
  TChartAxis& a = *chart.BottomAxis();
  // The test expects a step of 10, so 11 labels run from the maximum down to the minimum, 40
  // pixels apart, as the ticks show.
  EXPECT_THAT(LabelValues(&a), ElementsAre(100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0));
  EXPECT_DOUBLE_EQ(a.CalcIncrement(), 10);
  EXPECT_THAT(a.Tick(), ElementsAre(400, 360, 320, 280, 240, 200, 160, 120, 80, 40, 0));
  EXPECT_EQ(a.CalcLabels().front().Text, "100");
}

TEST_F(AxisTest, FixedIncrementWithAndWithoutRoundFirstLabel) {
  struct Case {
    bool roundFirst;
    std::vector<double> labels;
  };
  // With a step of 3 over 0..10, rounding puts the first label at trunc(10 / 3) * 3 = 9; without
  // it the labels start at the maximum, 10, and count down by 3 to 1.
  const Case cases[] = {{true, {9, 6, 3, 0}}, {false, {10, 7, 4, 1}}};
  AddSeries({{0, 0}});
  for (const Case& c : cases) {
    TChartAxis& a = *chart.BottomAxis();
    a.SetMinMax(0, 10);
    a.SetIncrement(3);
    a.SetRoundFirstLabel(c.roundFirst);
    EXPECT_THAT(LabelValues(&a), ElementsAreArray(c.labels)) << c.roundFirst;
    EXPECT_DOUBLE_EQ(a.CalcIncrement(), 3);
  }
}

TEST_F(AxisTest, FewPointsTakeWholeSteps) {
  AddSeries({{0, 0}, {1, 0}, {2, 0}, {3, 0}});
  // Four points at whole X values give whole-unit steps, so the labels run 3, 2, 1, 0.
  EXPECT_THAT(LabelValues(chart.BottomAxis()), ElementsAre(3, 2, 1, 0));
}

TEST_F(AxisTest, LabelsOnAxisEndsAndTicks) {
  TChartAxis& a = *chart.BottomAxis();
  a.SetMinMax(0, 100);
  // With LabelsOnAxis off, the end labels 0 and 100 are dropped, leaving 90 down to 10.
  a.SetLabelsOnAxis(false);
  AddSeries({{0, 0}});
  EXPECT_THAT(LabelValues(&a), ElementsAre(90, 80, 70, 60, 50, 40, 30, 20, 10));

  // Hidden labels keep their ticks only without TickOnLabelsOnly.
  a.SetLabels(false);
  // With labels hidden and TickOnLabelsOnly in its starting state, neither labels nor ticks
  // remain; turning it off brings back the 9 ticks of the inner values.
  EXPECT_TRUE(LabelValues(&a).empty());
  EXPECT_TRUE(a.Tick().empty());
  a.SetTickOnLabelsOnly(false);
  LabelValues(&a);
  EXPECT_EQ(a.Tick().size(), 9u);
}

TEST_F(AxisTest, TooManyStepsGiveNoLabels) {
  AddSeries({{0, 0}});
  TChartAxis& a = *chart.BottomAxis();
  a.SetMinMax(0, 1e6);
  a.SetIncrement(1);
  a.SetLabelsSeparation(0);
  chart.SetChartRect({0, 0, 1000000000, 300});  // room enough for a million labels
  // Even with room for each one, a million steps produce no labels at all.
  EXPECT_TRUE(LabelValues(&a).empty());
}

TEST_F(AxisTest, DateTimeAxisOverAYear) {
  TChartSeries* s = AddSeries({});
  s->XValues()->SetDateTime(true);
  const double first = EncodeDate(2023, 1, 1);
  const double last = EncodeDate(2023, 12, 31);
  s->AddXY(first, 0);
  s->AddXY(last, 1);
  // "12/31/2023" is 100 pixels: room for 6 labels.
  chart.SetChartRect({0, 0, 660, 300});
  TChartAxis& a = *chart.BottomAxis();
  Scale(&a);
  EXPECT_TRUE(a.IAxisDateTime());
  // The year spans 364 days, six 100-pixel labels fit on 660 pixels, and the test expects a 60-day
  // step, with labels from trunc(last / 60) * 60 counting down while not below the first date.
  EXPECT_DOUBLE_EQ(a.CalcIncrement(), 60);
  std::vector<double> expected;
  for (double v = std::trunc(last / 60) * 60; v >= first; v -= 60) expected.push_back(v);
  EXPECT_THAT(LabelValues(&a), ElementsAreArray(expected));

  a.SetIncrement(DateTimeStep[dtOneMonth]);
  Scale(&a);
  // A one-month increment is raised to dtTwoMonths, and exact date-time steps put labels on the
  // first day of every second month, counting back from December.
  EXPECT_EQ(a.CalcDateTimeStep(a.CalcIncrement()), dtTwoMonths);
  EXPECT_THAT(LabelTexts(&a),
              ElementsAre("12/1/2023", "10/1/2023", "8/1/2023", "6/1/2023", "4/1/2023", "2/1/2023"));

  a.SetExactDateTime(false);  // plain 60-day steps from the maximum
  EXPECT_EQ(LabelValues(&a).front(), std::trunc(last / 60) * 60);
}

TEST_F(AxisTest, ShortTimeTextsBelowOneDay) {
  TChartSeries* s = AddSeries({});
  s->XValues()->SetDateTime(true);
  s->AddXY(EncodeDate(2024, 3, 1) + 0.25, 0);
  s->AddXY(EncodeDate(2024, 3, 1) + 0.75, 0);
  TChartAxis& a = *chart.BottomAxis();
  Scale(&a);
  // Over a range shorter than a day, noon is shown as a time only, "12:00"; an explicit format
  // replaces that text, and -1 gives an empty text.
  EXPECT_EQ(a.ValueText(EncodeDate(2024, 3, 1) + 0.5), "12:00");
  a.SetDateTimeFormat("yyyy-mm-dd hh:nn");
  EXPECT_EQ(a.ValueText(EncodeDate(2024, 3, 1) + 0.5), "2024-03-01 12:00");
  EXPECT_EQ(a.ValueText(-1), "");
}

TEST_F(AxisTest, LogarithmicLabels) {
  struct Case {
    double minimum;
    std::vector<double> labels;
  };
  // From minimum 1 the labels fall on each power of ten; from minimum 3 they are 3, 30 and 300,
  // since 3000 is above the maximum.
  const Case cases[] = {{1, {1, 10, 100, 1000}}, {3, {3, 30, 300}}};
  AddSeries({{0, 5}});
  for (const Case& c : cases) {
    TChartAxis& a = *chart.LeftAxis();
    a.SetMinMax(c.minimum, 1000);
    a.SetLogarithmic(true);
    const std::vector<double> values = LabelValues(&a);
    ASSERT_EQ(values.size(), c.labels.size());
    for (std::size_t i = 0; i < values.size(); ++i) EXPECT_NEAR(values[i], c.labels[i], 1e-9);
  }
}

TEST_F(AxisTest, LogarithmicMinorGridAddsTicksBeyondTheLabels) {
  AddSeries({{0, 5}});
  TChartAxis& a = *chart.LeftAxis();
  a.SetMinMax(3, 1000);
  a.SetLogarithmic(true);
  a.MinorGrid()->SetVisible(true);
  LabelValues(&a);
  // The minor grid adds one tick below and one above the three labels 3, 30 and 300, at 0.3 and
  // 3000, making five.
  ASSERT_EQ(a.Tick().size(), 5u);
  EXPECT_EQ(a.Tick().front(), a.ValueToPixel(0.3));
  EXPECT_EQ(a.Tick().back(), a.ValueToPixel(3000));
}

TEST_F(AxisTest, LogarithmicBaseTwo) {
  AddSeries({{0, 5}});
  TChartAxis& a = *chart.LeftAxis();
  a.SetMinMax(1, 16);
  a.SetLogarithmic(true);
  a.SetLogarithmicBase(2);
  // Base 2 puts the labels on the powers of two from 1 through 16.
  EXPECT_THAT(LabelValues(&a), ElementsAre(1, 2, 4, 8, 16));
}

TEST_F(AxisTest, MultiLineLabelsBreakAtSpaces) {
  TChartAxis& a = *chart.BottomAxis();
  a.SetAxisValuesFormat("0 'units'");
  a.SetLabelsMultiLine(true);
  // The format renders 5 as "5 units", and multi-line output turns the space into a \r line break.
  EXPECT_EQ(a.ValueText(5), "5\runits");
  // The widest line, "units", has 5 characters, so 50 pixels; -270 degrees reads back as 90, and
  // the two 12-pixel lines then stack along the axis for 24 pixels.
  EXPECT_EQ(a.LabelSizeAlongAxis("5\runits"), 50);  // the widest line
  a.SetLabelsAngle(-270);
  EXPECT_EQ(a.LabelsAngle(), 90);
  EXPECT_EQ(a.LabelSizeAlongAxis("5\runits"), 24);  // two lines across the axis
}

// ---- Label events -------------------------------------------------------------------------

TEST_F(AxisTest, OnGetAxisLabelChangesTexts) {
  AddSeries({{0, 0}, {100, 1}});
  // For value labels the event gets no series and index -1; the changed text shows in the label,
  // but FormatValue still returns the plain "100".
  chart.OnGetAxisLabel = [&](TChartAxis* sender, TChartSeries* series, std::int32_t index,
                             std::string& text) {
    EXPECT_EQ(sender, chart.BottomAxis());
    EXPECT_EQ(series, nullptr);
    EXPECT_EQ(index, -1);
    text = "<" + text + ">";
  };
  const std::vector<std::string> texts = LabelTexts(chart.BottomAxis());
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "<100>");
  EXPECT_EQ(chart.BottomAxis()->FormatValue(100), "100");
}

TEST_F(AxisTest, OnGetNextAxisLabelGivesTheValues) {
  AddSeries({{0, 0}, {100, 1}});
  std::vector<std::int32_t> indices;
  // The handler supplies each value through value and ends the list by setting stop; the index
  // counts calls from 0, so index 3 stops after three labels.
  chart.OnGetNextAxisLabel = [&](TChartAxis*, std::int32_t index, double& value, bool& stop) {
    indices.push_back(index);
    if (index < 3) {
      value = 5 + index * 40;
      stop = false;
    } else {
      stop = true;
    }
  };
  EXPECT_THAT(LabelValues(chart.BottomAxis()), ElementsAre(5, 45, 85));
  EXPECT_THAT(indices, ElementsAre(0, 1, 2, 3));

  // A value outside the axis ends the labels.
  chart.OnGetNextAxisLabel = [](TChartAxis*, std::int32_t index, double& value, bool& stop) {
    stop = false;
    // The first value, 50, lies inside 0..100 and the second, 500, does not, so one label remains.
    value = index == 0 ? 50 : 500;
  };
  EXPECT_THAT(LabelValues(chart.BottomAxis()), ElementsAre(50));

  // A handler that never clears Stop leaves the default labels; one that never stops is bounded.
  chart.OnGetNextAxisLabel = [](TChartAxis*, std::int32_t, double&, bool&) {};
  EXPECT_EQ(LabelValues(chart.BottomAxis()).size(), 11u);
  int calls = 0;
  chart.OnGetNextAxisLabel = [&](TChartAxis*, std::int32_t, double&, bool& stop) {
    ++calls;
    stop = false;
  };
  // A handler that never stops is cut off at 2001 labels, and it is called exactly that many
  // times.
  EXPECT_EQ(LabelValues(chart.BottomAxis()).size(), 2001u);
  EXPECT_EQ(calls, 2001);
}

// ---- Labels from points -------------------------------------------------------------------

TEST_F(AxisTest, PointLabelsSkipOverlapsAndEmptyTexts) {
  TChartSeries* s = AddSeries({});
  s->AddXY(0, 1, "Apples");  // 60 pixels wide
  s->AddXY(5, 2, "Pears");   // 5 units are 20 pixels: overlaps
  s->AddXY(50, 3, "");
  s->AddXY(100, 4, "Plums");
  TChartAxis& a = *chart.BottomAxis();
  // Point texts switch the bottom axis to talText; the overlapping "Pears" and the empty text are
  // skipped, leaving ticks at 0 and 400 only.
  EXPECT_EQ(a.CalcLabelStyle(), talText);
  EXPECT_THAT(LabelTexts(&a), ElementsAre("Apples", "Plums"));
  EXPECT_THAT(a.Tick(), ElementsAre(0, 400));

  a.SetLabelsSeparation(0);  // overlaps allowed
  EXPECT_THAT(LabelTexts(&a), ElementsAre("Apples", "Pears", "Plums"));

  // The event may change a text; an emptied text drops the label.
  chart.OnGetAxisLabel = [&](TChartAxis*, TChartSeries* series, std::int32_t index, std::string& text) {
    if (series == nullptr) return;  // value texts measured for the step
    EXPECT_EQ(series, s);
    if (index == 1) text.clear();
    if (index == 3) text = "Figs";
  };
  // Clearing index 1 removes "Pears" and index 3 renames "Plums", giving "Apples" and "Figs".
  EXPECT_THAT(LabelTexts(&a), ElementsAre("Apples", "Figs"));
  EXPECT_EQ(chart.LeftAxis()->CalcLabelStyle(), talValue);  // positions are not on it
}

TEST_F(AxisTest, MarkLabelsUseTheMarkTexts) {
  TChartSeries* s = AddSeries({{0, 1.5}, {100, 2}});
  // The mark text of Y 1.5 is "1.5"; the handler prefixes it with m, and talMark labels use the
  // result.
  s->OnGetMarkText = [](TChartSeries*, std::int32_t, std::string& text) { text = "m" + text; };
  TChartAxis& a = *chart.BottomAxis();
  a.SetLabelStyle(talMark);
  EXPECT_THAT(LabelTexts(&a), ElementsAre("m1.5", "m2"));
}

TEST_F(AxisTest, DepthAxisLabelsSeriesNames) {
  chart.SetWidth3D(90);
  TChartSeries* a = AddSeries({{0, 1}});
  TChartSeries* b = AddSeries({{0, 2}});
  a->SetTitle("First");
  b->SetName("second");
  // With two series at Z orders 0 and 1, the depth range is -0.5..1.5 over the 90-pixel 3D width;
  // a series with no title is labelled by its name, and the first series' title sits at depth
  // value 1.
  chart.SetMaxZOrder(1);
  TChartAxis& d = *chart.DepthAxis();
  EXPECT_EQ(d.CalcLabelStyle(), talText);
  Scale(&d);
  EXPECT_EQ(d.IMinimum(), -0.5);
  EXPECT_EQ(d.IMaximum(), 1.5);
  EXPECT_EQ(d.IStartPos(), 0);
  EXPECT_EQ(d.IEndPos(), 90);
  const std::vector<TAxisLabel> labels = d.CalcLabels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0].Text, "First");
  EXPECT_EQ(labels[0].Pixel, d.ValueToPixel(1));
  EXPECT_EQ(labels[1].Text, "second");
  EXPECT_EQ(labels[1].Pixel, d.ValueToPixel(0));
}

// ---- Settings -----------------------------------------------------------------------------

TEST_F(AxisTest, InvalidSettingsRaiseAndKeepTheAxis) {
  TChartAxis& a = *chart.LeftAxis();
  a.SetMinMax(0, 10);
  struct Case {
    std::function<void()> set;
    // The message is a reference to the message constants, and each case compares it with the text
    // the exception carries.
    const std::string& message;
  };
  // Each setter must throw AxisException with its message and leave the axis as it was; a NaN
  // increment counts as negative.
  const Case cases[] = {
      {[&] { a.SetLabelsSeparation(-1); }, KivMsg_AxisLabelSep},
      {[&] { a.SetIncrement(-1); }, KivMsg_AxisIncrementNeg},
      {[&] { a.SetIncrement(std::nan("")); }, KivMsg_AxisIncrementNeg},
      {[&] { a.SetMinimum(11); }, KivMsg_AxisMinMax},
      {[&] { a.SetMaximum(-1); }, KivMsg_AxisMaxMin},
  };
  for (const Case& c : cases) {
    try {
      c.set();
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const AxisException& e) {
      EXPECT_EQ(e.what(), c.message);
    }
  }
  // After the failures the earlier values remain: separation 10, increment 0 and the range 0 to
  // 10.
  EXPECT_EQ(a.LabelsSeparation(), 10);
  EXPECT_EQ(a.Increment(), 0);
  EXPECT_EQ(a.Minimum(), 0);
  EXPECT_EQ(a.Maximum(), 10);
  EXPECT_EQ(KivMsg_AxisMinMax, "Axis Minimum Value must be <= Maximum");

  // Ends that are not numbers leave the scale alone.
  a.SetMinMax(std::nan(""), 5);
  a.Scroll(std::nan(""), false);
  a.Scroll(INFINITY, false);
  EXPECT_EQ(a.Minimum(), 0);
  EXPECT_EQ(a.Maximum(), 10);

  // While the chart reads itself the ends may arrive in any order.
  chart.BeginLoading();
  // A minimum of 20 exceeds the current maximum of 10, which throws outside loading, but it is
  // accepted while the chart is loading.
  a.SetMinimum(20);
  a.SetMaximum(30);
  chart.EndLoading();
  EXPECT_EQ(a.Minimum(), 20);
}

TEST_F(AxisTest, LogarithmicRejectsNegativeAndDateTimeAxes) {
  AddSeries({{0, -5}, {1, 10}});
  TChartAxis& a = *chart.LeftAxis();
  try {
    // Data reaching -5 makes the check fail; the flag stays off and Minimum keeps 0.
    a.SetLogarithmic(true);
    ADD_FAILURE();
  } catch (const AxisException& e) {
    EXPECT_STREQ(e.what(), "Logarithmic Axis Min and Max values should be >= 0");
  }
  EXPECT_FALSE(a.Logarithmic());
  EXPECT_EQ(a.Minimum(), 0);  // the check does not store the ends

  // A date-time X axis also refuses logarithmic mode; the first series is turned off so that only
  // the date series feeds the bottom axis.
  TChartSeries* dates = AddSeries({{1, 1}});
  dates->XValues()->SetDateTime(true);
  chart.SeriesList()[0]->SetActive(false);
  EXPECT_THROW(chart.BottomAxis()->SetLogarithmic(true), AxisException);
  EXPECT_FALSE(chart.BottomAxis()->Logarithmic());
}

TEST_F(AxisTest, StoredPropertiesFollowTheirConditions) {
  TChartAxis& a = *chart.TopAxis();
  // Looks the property up in the class info and asks whether its stored condition holds for this
  // axis; an unknown name fails the test.
  auto stored = [](const TChartAxis& axis, const char* name) {
    const TPropInfo* p = axis.ClassInfo().FindProperty(name);
    EXPECT_NE(p, nullptr) << name;
    return p != nullptr && IsPropertyStored(*p, axis);
  };
  // On a fresh top axis, every listed property is still at its default for that axis and reports
  // as not stored.
  for (const char* name :
       {"Automatic", "Maximum", "Minimum", "LogarithmicBase", "AxisValuesFormat", "ZPosition", "Horizontal",
        "OtherSide", "LabelsSeparation", "EndPosition", "Visible"})
    EXPECT_FALSE(stored(a, name)) << name;

  a.SetMinMax(-1, 8);
  a.SetLogarithmicBase(2);
  a.SetAxisValuesFormat("0.0");
  a.SetZPosition(50);
  EXPECT_TRUE(stored(a, "Maximum"));
  EXPECT_TRUE(stored(a, "Minimum"));
  EXPECT_TRUE(stored(a, "LogarithmicBase"));
  EXPECT_TRUE(stored(a, "AxisValuesFormat"));
  EXPECT_TRUE(stored(a, "ZPosition"));

  // The depth axis leaves Visible and ZPosition unstored even after its Z position changes, while
  // a new custom axis stores Horizontal.
  EXPECT_FALSE(stored(*chart.DepthAxis(), "Visible"));  // invisible by default
  chart.DepthAxis()->SetZPosition(10);
  EXPECT_FALSE(stored(*chart.DepthAxis(), "ZPosition"));
  TChartAxis* custom = chart.CustomAxes()->Add();
  EXPECT_TRUE(stored(*custom, "Horizontal"));
  EXPECT_EQ(OrdinalName(*TChartAxis::Info.FindProperty("LabelStyle"), talMark), "talMark");
}

TEST_F(AxisTest, AssignCopiesSettingsButNotTheDirectionOfStandardAxes) {
  TChartAxis& source = *chart.BottomAxis();
  source.SetMinMax(2, 4);
  source.SetInverted(true);
  source.SetAxisValuesFormat("0.00");
  source.SetLabelsAngle(90);
  // Assigning the bottom axis to the left one copies the range, inversion, format and angle, but
  // the left axis stays vertical.
  chart.SetLeftAxis(&source);
  TChartAxis& left = *chart.LeftAxis();
  EXPECT_FALSE(left.Automatic());
  EXPECT_EQ(left.Maximum(), 4);
  EXPECT_TRUE(left.Inverted());
  EXPECT_EQ(left.AxisValuesFormat(), "0.00");
  EXPECT_EQ(left.LabelsAngle(), 90);
  EXPECT_FALSE(left.Horizontal());

  TCustomAxisPanel other;
  other.CustomAxes()->Add()->SetHorizontal(true);
  // Assigning the custom collection copies its axes, and the copies belong to this chart rather
  // than to other.
  chart.SetCustomAxes(other.CustomAxes());
  ASSERT_EQ(chart.CustomAxes()->Count(), 1);
  EXPECT_TRUE(chart.CustomAxes()->Items(0)->Horizontal());
  EXPECT_EQ(chart.CustomAxes()->Items(0)->ParentChart(), &chart);
}

// ---- Series through their axes ------------------------------------------------------------

TEST_F(AxisTest, SeriesMapPointsThroughTheirAxes) {
  TChartSeries* s = AddSeries({{0, 0}, {100, 50}});
  Scale(chart.BottomAxis());
  Scale(chart.LeftAxis());
  // Point 1, (100, 50), sits at the right end and the top, pixels 400 and 0; pixel 200 reads back
  // as X 50 and pixel 150 as Y 25, and 25 X units span 100 pixels.
  EXPECT_EQ(s->CalcXPos(1), 400);
  EXPECT_EQ(s->CalcYPos(1), 0);
  EXPECT_EQ(s->CalcYPos(0), 300);
  EXPECT_DOUBLE_EQ(s->XScreenToValue(200), 50);
  EXPECT_DOUBLE_EQ(s->YScreenToValue(150), 25);
  EXPECT_EQ(s->CalcXSizeValue(25), 100);
  chart.BottomAxis()->SetAxisValuesFormat("0.0");
  EXPECT_EQ(s->XText(1), "100.0");
}

TEST_F(AxisTest, SeriesVisibleRangeFollowsTheAxis) {
  TChartSeries* s = AddSeries({{5, 0}, {10, 0}, {15, 0}, {25, 0}});
  chart.BottomAxis()->SetMinMax(10, 20);
  Scale(chart.BottomAxis());
  // The range 10..20 covers points 1 (X 10) and 2 (X 15); KeepPointBeyondEnd extends the last
  // index to point 3, past the end.
  s->CalcFirstLastVisibleIndex();
  EXPECT_EQ(s->FirstValueIndex(), 1);
  EXPECT_EQ(s->LastValueIndex(), 2);
  s->SetKeepPointBeyondEnd(true);
  s->CalcFirstLastVisibleIndex();
  EXPECT_EQ(s->LastValueIndex(), 3);

  // Inverting the axis keeps the same visible indices, but the series is then drawn backward.
  chart.BottomAxis()->SetInverted(true);
  Scale(chart.BottomAxis());
  s->SetKeepPointBeyondEnd(false);
  s->CalcFirstLastVisibleIndex();
  EXPECT_EQ(s->FirstValueIndex(), 1);
  EXPECT_EQ(s->LastValueIndex(), 2);
  EXPECT_FALSE(s->DrawValuesForward());
}

}  // namespace
}  // namespace kiv
