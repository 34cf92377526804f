/*
 * Tests the pie and donut series on an axis panel whose canvas records every drawing call. The
 * fixture adds a series and runs the drawing steps in the pipeline's order. Each test then reads
 * the computed slice angles, radii, hit results and recorded calls. The tests cover how values
 * share the angle, rotation, the extra "other" point with its own legend, exploded slices, hit
 * testing in 2D and 3D, the pie and donut calls, marks, circle settings shared across the chart's
 * pies, and the chart view a pie imposes. Angles are read only after Draw has run.
 */
#include "series/pie.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "chart/legend.h"
#include "engine/axispanel.h"

namespace kiv {
namespace {

// Angles() holds radians; kDegree turns the degree figures of the cases into radians, so 90 *
// kDegree is pi / 2.
constexpr double kPi = std::numbers::pi;
constexpr double kDegree = kPi / 180;

// A 400 x 300 chart drawing on a recording canvas; the pie is prepared, measured and drawn
// as the drawing pipeline does it. Marks are off unless a test wants them.
class PieSeriesTest : public ::testing::Test {
 protected:
  PieSeriesTest() {
    // Every test starts flat; Use3D switches the view on for the tests that need depth.
    chart.SetView3D(false);
    auto canvas = std::make_unique<TRecordingCanvas>();
    rec = canvas.get();
    chart.SetCanvas(std::move(canvas));
    // The recording canvas works on its own device, as UseRecordingCanvas does for the other
    // drawing tests.
    rec->SetWorkingCanvas(&rec->Device());
    // With this rectangle an uncircled pie measures 400 by 300 and a circled one is centred at x =
    // 200.
    chart.SetChartRect({0, 0, 400, 300});
  }

  // S defaults to the pie; Add<TDonutSeries> gives a donut through the same steps.
  template <class S = TPieSeries>
  S* Add(std::initializer_list<double> values) {
    auto* s = new S;
    chart.AddSeries(s);
    // Marks are hidden so the recorded calls hold slices only; the mark tests switch them back on.
    s->Marks()->SetVisible(false);
    int i = 0;
    // Labels run "a", "b", "c" and so on by position, so the third and fourth points read "c" and
    // "d" in the other legend.
    for (double v : values) s->Add(v, std::string(1, static_cast<char>('a' + i++)));
    return s;
  }

  void Draw(TPieSeries* s) {
    // The recording is cleared only after the before-values step. It then holds just what
    // DrawPoints and DoAfterDrawValues drew, including the other legend's texts.
    s->DoBeforeDrawChart();
    s->CalcFirstLastVisibleIndex();
    s->DoBeforeDrawValues();
    rec->Clear();
    s->DrawPoints();
    s->DoAfterDrawValues();
  }

  // The pie's own 3D view, its slices between depth 0 and 40.
  void Use3D(TPieSeries* s) {
    // BeginFrame paints on white, SetupProjection gives a depth of 40 and the slices span depths 0
    // to 40, so EndZ is 40, as the Pie3D test expects.
    chart.SetView3D(true);
    rec->BeginFrame(rec->Device(), chart.View3DOptions(), clWhite, true, {0, 0, 400, 300});
    rec->SetupProjection(40, {0, 0, 400, 300});
    s->SetDepthPositions(0, 20, 40);
  }

  // A point well inside slice i's face (moved with an exploded slice).
  TPoint Inside(const TPieSeries* s, std::int32_t i, double part = 0.6) const {
    std::int32_t dx, dy;
    // dx and dy are zero for a slice that is not exploded.
    s->ExplodeOffset(i, dx, dy);
    const TPoint p = s->AngleToPos(s->Angles()[static_cast<std::size_t>(i)].MidAngle, s->XRadius() * part,
                                   s->YRadius() * part);
    // dy counts upward while screen y grows downward, so it is subtracted; the default part of 0.6
    // keeps the point well inside the face.
    return {p.x + dx, p.y - dy};
  }

  TCustomAxisPanel chart;
  TRecordingCanvas* rec;
};

// ---- Angles -----------------------------------------------------------------------------------

TEST_F(PieSeriesTest, SlicesShareTheWholeAngleByValue) {
  struct Case {
    int angleSize;
    double ends[3];  // degrees
  };
  // The values 1, 1, 2 sum to 4, giving quarter, quarter and half. Over 360 degrees they end at
  // 90, 180 and 360; over 180 degrees every end is halved.
  for (const Case& c : {Case{360, {90, 180, 360}}, Case{180, {45, 90, 180}}}) {
    SCOPED_TRACE(c.angleSize);
    chart.RemoveAllSeries();
    // The series is removed and added again for each case, so the angle size of one case does not
    // carry into the next.
    auto* s = Add({1, 1, 2});
    s->SetAngleSize(c.angleSize);
    Draw(s);
    ASSERT_EQ(s->Angles().size(), 3u);
    double start = 0;
    for (int i = 0; i < 3; ++i) {
      // Each slice starts where the one before ended, from 0, and its middle is the mean of start
      // and end.
      EXPECT_NEAR(s->Angles()[i].StartAngle, start * kDegree, 1e-12);
      EXPECT_NEAR(s->Angles()[i].EndAngle, c.ends[i] * kDegree, 1e-12);
      EXPECT_NEAR(s->Angles()[i].MidAngle, (start + c.ends[i]) / 2 * kDegree, 1e-12);
      start = c.ends[i];
    }
  }
}

TEST_F(PieSeriesTest, AllValuesZeroGiveTheWholeAngleToTheFirstSlice) {
  // With a total of zero no share can be computed; the expectation is that the first slice covers
  // the whole 2 pi and the others are empty.
  auto* s = Add({0, 0, 0});
  Draw(s);
  EXPECT_NEAR(s->Angles()[0].EndAngle, 2 * kPi, 1e-12);
  EXPECT_EQ(s->Angles()[1].StartAngle, s->Angles()[1].EndAngle);
  EXPECT_EQ(s->Angles()[2].StartAngle, s->Angles()[2].EndAngle);
}

TEST_F(PieSeriesTest, RotationIsStoredModulo360AndTurnsThePoints) {
  auto* s = Add({1});
  // Stored angles stay in 0 to 359: 370 gives 10, -10 gives 350 and 720 gives 0.
  for (const auto& [set, stored] : {std::pair{370, 10}, {-10, 350}, {720, 0}, {90, 90}}) {
    s->SetRotationAngle(set);
    EXPECT_EQ(s->RotationAngle(), stored) << set;
  }
  Draw(s);  // rotation 90
  // With a rotation of 90, angle 0 lands at the top of the ellipse: the centre's x and one y
  // radius above the centre.
  const TPoint top = s->AngleToPos(0, s->XRadius(), s->YRadius());
  EXPECT_EQ(top, (TPoint{s->CircleXCenter(), s->CircleYCenter() - s->YRadius()}));
  EXPECT_NEAR(s->PointToAngle(top.x, top.y), 0, 1e-9);
  const TPoint left = s->AngleToPos(kPi / 2, s->XRadius(), s->YRadius());
  // AngleToPos answers whole pixels, so turning the point back into an angle is only checked to
  // 0.01 radian.
  EXPECT_NEAR(s->PointToAngle(left.x, left.y), kPi / 2, 1e-2);
}

// ---- The other slice --------------------------------------------------------------------------

TEST_F(PieSeriesTest, SmallSlicesGoIntoTheOtherSlice) {
  // The values sum to 100, so 3 and 2 fall below 10 percent. They are grouped into a new point,
  // index 4, valued 5 and labelled "Other".
  auto* s = Add({50, 45, 3, 2});
  s->OtherSlice()->SetStyle(poBelowPercent);
  s->OtherSlice()->SetValue(10);
  // A second drawing must rebuild the other point rather than append another one, so Count stays
  // 5.
  for (int drawing = 0; drawing < 2; ++drawing) {  // made again at each drawing, never twice
    SCOPED_TRACE(drawing);
    Draw(s);
    ASSERT_EQ(s->Count(), 5);
    EXPECT_EQ(s->OtherSliceIndex(), 4);
    EXPECT_DOUBLE_EQ(s->PointValue(4), 5);
    EXPECT_EQ(s->PointLabel(4), "Other");
    EXPECT_TRUE(s->IsGrouped(2));
    EXPECT_TRUE(s->IsGrouped(3));
    EXPECT_FALSE(s->IsGrouped(4));
    EXPECT_EQ(s->Angles()[2].StartAngle, s->Angles()[2].EndAngle);  // grouped: no slice
    // The other point takes 5 of 100, so its slice spans 0.05 * 2 pi.
    EXPECT_NEAR(s->Angles()[4].EndAngle - s->Angles()[4].StartAngle, 0.05 * 2 * kPi, 1e-12);
    EXPECT_EQ(s->PercentText(4, false), "5 %");
  }
  // The chart's legend lists three slices.
  EXPECT_EQ(s->CountLegendItems(), 3);
  // The legend lists points 0 and 1, then the other point, so legend item 2 maps back to value
  // index 4.
  EXPECT_EQ(s->LegendToValueIndex(2), 4);

  // The other legend lists the grouped points.
  TChartLegend* legend = s->OtherSlice()->Legend();
  // The other slice's legend starts hidden.
  EXPECT_FALSE(legend->Visible());
  legend->SetVisible(true);
  // Plain text style makes each legend TextOut just the point's label.
  legend->SetTextStyle(ltsPlain);
  const TRect chartRect = chart.ChartRect();
  Draw(s);
  std::vector<std::string> texts;
  for (const TCanvasCall& c : rec->TopLevel())
    if (c.Name == "TextOut") texts.push_back(c.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"c", "d"}));
  EXPECT_EQ(legend->TotalItems(), 2);
  // Showing the other legend does not narrow the chart rectangle.
  EXPECT_EQ(chart.ChartRect().right, chartRect.right);  // the chart keeps its rectangle
}

TEST_F(PieSeriesTest, TheOtherLegendFollowsThePieToAnotherChart) {
  auto* s = Add({1});
  TChartLegend* legend = s->OtherSlice()->Legend();
  legend->SetVisible(true);
  legend->SetAlignment(laLeft);
  // The other legend belongs to the chart holding the series.
  EXPECT_EQ(legend->Chart(), &chart);
  {
    TCustomAxisPanel other;
    // Adding s to the second panel moves it there, and the legend goes with it, keeping its
    // visibility and alignment.
    other.AddSeries(s);
    const TChartLegend* moved = s->OtherSlice()->PeekLegend();
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Chart(), &other);
    EXPECT_TRUE(moved->Visible());
    EXPECT_EQ(moved->Alignment(), laLeft);
    // s is taken out of other before other is destroyed at the end of the block; the legend is
    // then left with no chart.
    other.RemoveSeries(s);
    EXPECT_EQ(s->OtherSlice()->PeekLegend()->Chart(), nullptr);
  }
  // Back in the first chart, the legend is reattached with the alignment it kept.
  chart.AddSeries(s);
  EXPECT_EQ(s->OtherSlice()->PeekLegend()->Chart(), &chart);
  EXPECT_EQ(s->OtherSlice()->PeekLegend()->Alignment(), laLeft);
  // After SetLegend(nullptr), PeekLegend answers nullptr.
  s->OtherSlice()->SetLegend(nullptr);  // frees it
  EXPECT_EQ(s->OtherSlice()->PeekLegend(), nullptr);
}

TEST_F(PieSeriesTest, OtherSliceBelowAValueWithItsOwnTextAndColour) {
  // Values under 5 are grouped: 1 and 2 make an other point of 3 that takes the set text and
  // colour.
  auto* s = Add({10, 1, 20, 2});
  s->OtherSlice()->SetStyle(poBelowValue);
  s->OtherSlice()->SetValue(5);
  s->OtherSlice()->SetText("Rest");
  s->OtherSlice()->SetColor(clGray);
  Draw(s);
  ASSERT_EQ(s->OtherSliceIndex(), 4);
  EXPECT_DOUBLE_EQ(s->PointValue(4), 3);
  EXPECT_EQ(s->PointLabel(4), "Rest");
  EXPECT_EQ(s->PointColor(4), clGray);
  // With poNone nothing is grouped: the extra point is gone and OtherSliceIndex is -1.
  s->OtherSlice()->SetStyle(poNone);
  Draw(s);
  EXPECT_EQ(s->Count(), 4);
  EXPECT_EQ(s->OtherSliceIndex(), -1);
}

// ---- Exploded slices --------------------------------------------------------------------------

TEST_F(PieSeriesTest, ExplodeBiggestMovesTheLargestSliceOutAndShrinksThePie) {
  // The values 10, 60, 30 put the biggest share at index 1, spanning 36 to 252 degrees with its
  // middle at 144 degrees.
  auto* s = Add({10, 60, 30});
  Draw(s);
  // The radii of the unexploded pie are kept to measure how much exploding shrinks it.
  const std::int32_t xr = s->XRadius(), yr = s->YRadius();
  s->SetExplodeBiggest(30);
  Draw(s);
  // The biggest slice is moved 30 percent of the radius; the others stay in place.
  EXPECT_EQ(s->ExplodedSlice(1), 30);
  EXPECT_EQ(s->ExplodedSlice(0), 0);
  const double mid = s->Angles()[1].MidAngle;
  // The middle at 144 degrees has a negative cosine, so the size of the offset is taken. Half of
  // it must come off each radius, with 1 pixel left for rounding.
  const std::int32_t dx0 = std::abs(Round(std::cos(mid) * xr * 0.3)),
                     dy0 = std::abs(Round(std::sin(mid) * yr * 0.3));
  EXPECT_LE(s->XRadius(), xr - dx0 / 2 + 1);
  EXPECT_LE(s->YRadius(), yr - dy0 / 2 + 1);
  std::int32_t dx, dy;
  s->ExplodeOffset(1, dx, dy);
  // The offset is measured on the shrunk radii: cos(mid) * XRadius * 0.3 and sin(mid) * YRadius *
  // 0.3, rounded.
  EXPECT_EQ(dx, Round(std::cos(mid) * s->XRadius() * 0.3));
  EXPECT_EQ(dy, Round(std::sin(mid) * s->YRadius() * 0.3));
  s->ExplodeOffset(0, dx, dy);
  EXPECT_EQ(dx, 0);
  EXPECT_EQ(dy, 0);
}

TEST_F(PieSeriesTest, ExplodedSlicesFollowTheirPoints) {
  auto* s = Add({1, 2, 3});
  // Point 7 has no explode amount set, so it reads as 0.
  s->SetExplodedSlice(2, 20);
  EXPECT_EQ(s->ExplodedSlice(7), 0);
  // An index past the current points but near them is kept for points still to come.
  s->SetExplodedSlice(5, 10);  // ahead of the data
  EXPECT_EQ(s->ExplodedSlice(5), 10);
  s->SetExplodedSlice(2000000000, 10);  // far beyond any point: refused, nothing allocated
  EXPECT_EQ(s->ExplodedSlice(2000000000), 0);
  // SwapValues carries the explode amount with its point, from index 2 to 0.
  s->SwapValues(0, 2);
  EXPECT_EQ(s->ExplodedSlice(0), 20);
  EXPECT_EQ(s->ExplodedSlice(2), 0);
  // Clear drops the explode amounts with the points.
  s->Clear();
  EXPECT_EQ(s->ExplodedSlice(0), 0);
}

// ---- Hit test ---------------------------------------------------------------------------------

TEST_F(PieSeriesTest, ClickedFindsTheSliceIn2DAnd3D) {
  for (bool is3D : {false, true}) {
    SCOPED_TRACE(is3D ? "3D" : "2D");
    chart.RemoveAllSeries();
    auto* s = Add({10, 20, 30, 40});
    // Slice 3 is exploded by 25 percent so that a hit on its moved face is checked as well.
    s->SetExplodedSlice(3, 25);
    if (is3D) Use3D(s);
    Draw(s);
    const auto at = [&](TPoint p) {
      // In 3D the flat point is first projected onto the slices' face at depth EndZ, where they
      // are clicked.
      if (is3D) p = rec->ProjectPoint(p.x, p.y, s->EndZ());
      return s->Clicked(p.x, p.y);
    };
    // Every slice answers its own index at 0.6 of the radius along its middle.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(at(Inside(s, i)), i) << i;
    // Beyond the circle: nothing, but the exploded slice's moved part still answers.
    EXPECT_EQ(at(s->AngleToPos(s->Angles()[1].MidAngle, s->XRadius() * 1.1, s->YRadius() * 1.1)), -1);
    EXPECT_EQ(at(Inside(s, 3, 0.95)), 3);                                    // 1.2 radii from the centre
    // A corner of the bounding box lies inside CircleRect but outside the ellipse.
    EXPECT_EQ(at({s->CircleRect().left + 2, s->CircleRect().top + 2}), -1);  // a corner of the box
  }
}

TEST_F(PieSeriesTest, ClickInTheDonutsHoleFindsNothing) {
  // A donut's hole is DonutPercent of the radius, 50 by default.
  auto* s = Add<TDonutSeries>({1, 1});
  Draw(s);
  // 3 pixels from the centre lies in the hole; 0.8 of the radius lies on the ring.
  EXPECT_EQ(s->Clicked(s->CircleXCenter() + 3, s->CircleYCenter() - 3), -1);
  EXPECT_EQ(s->Clicked(Inside(s, 0, 0.8).x, Inside(s, 0, 0.8).y), 0);
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST_F(PieSeriesTest, FlatSlicesRunFromEndToEnd) {
  // Shares of a quarter, a quarter and a half, drawn as three Pie calls.
  auto* s = Add({1, 1, 2});
  Draw(s);
  std::vector<const TCanvasCall*> pies = rec->Find("Pie");
  ASSERT_EQ(pies.size(), 3u);
  const TRect& r = s->CircleRect();
  const TPoint at0 = s->AngleToPos(0, s->XRadius(), s->YRadius());
  const TPoint at90 = s->AngleToPos(kPi / 2, s->XRadius(), s->YRadius());
  // A Pie call's arguments are the circle rectangle, then the start point and the end point. The
  // first slice runs from angle 0 to 90 degrees.
  EXPECT_EQ(pies[0]->ArgText, std::to_string(r.left) + ", " + std::to_string(r.top) + ", " +
                                  std::to_string(r.right) + ", " + std::to_string(r.bottom) + ", " +
                                  std::to_string(at0.x) + ", " + std::to_string(at0.y) + ", " +
                                  std::to_string(at90.x) + ", " + std::to_string(at90.y));
  // Arguments 6 and 7 are the end point; the last slice ends back at angle 0.
  EXPECT_EQ(pies[2]->Args[6], at0.x);  // the last slice closes the circle
  EXPECT_EQ(pies[2]->Args[7], at0.y);
}

TEST_F(PieSeriesTest, SlicesTooThinToMoveTheEndAreLeftOut) {
  // A 60 by 60 chart leaves a circle too small for a thousand slices to each move the end point.
  chart.SetChartRect({0, 0, 60, 60});
  auto* s = new TPieSeries;
  chart.AddSeries(s);
  s->Marks()->SetVisible(false);
  // The thousand points are added between BeginUpdate and EndUpdate.
  s->BeginUpdate();
  for (int i = 0; i < 1000; ++i) s->Add(1);
  s->EndUpdate();
  Draw(s);
  const int drawn = rec->Count("Pie");
  // Only part of the thousand slices are drawn, yet more than 20; the thin ones are folded into
  // the following call.
  EXPECT_GT(drawn, 20);
  EXPECT_LT(drawn, 250);
  const TCanvasCall* last = rec->Find("Pie").back();
  const TPoint at0 = s->AngleToPos(0, s->XRadius(), s->YRadius());
  // The last drawn call still ends at angle 0, so no gap is left in the circle.
  EXPECT_EQ(last->Args[6], at0.x);  // the whole circle is covered
  EXPECT_EQ(last->Args[7], at0.y);
}

TEST_F(PieSeriesTest, PatternsDarkPenAndMonochrome) {
  // Seven slices, one more than the six hatch styles, to show the styles cycle.
  auto* s = Add({1, 1, 1, 1, 1, 1, 1});
  s->SetUsePatterns(true);
  s->SetDarkPen(true);
  Draw(s);
  const std::vector<const TCanvasCall*> pies = rec->Find("Pie");
  ASSERT_EQ(pies.size(), 7u);
  using H = gdi::HatchStyle;
  // The seventh slice starts the cycle again with Horizontal.
  const H expected[] = {H::Horizontal, H::Vertical,  H::FDiagonal, H::BDiagonal,
                        H::Cross,      H::DiagCross, H::Horizontal};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(pies[i]->Brush.Style, gdi::BrushStyle::Hatch) << i;
    EXPECT_EQ(pies[i]->Brush.Hatch, expected[i]) << i;
    EXPECT_EQ(pies[i]->Brush.Color, s->PointColor(i)) << i;
    // With the dark pen, the outline differs from the fill colour of the slice.
    EXPECT_NE(pies[i]->Pen.Color, s->PointColor(i)) << i;  // darker
  }
}

TEST_F(PieSeriesTest, ThickSlicesApartAreDrawnFromTheBack) {
  // Four quarters, the first exploded, drawn in 3D as Pie3D calls.
  auto* s = Add({1, 1, 1, 1});  // quarters: the second one's middle is at the back
  s->SetExplodedSlice(0, 10);
  Use3D(s);
  Draw(s);
  const std::vector<const TCanvasCall*> pies = rec->Find("Pie3D");
  ASSERT_EQ(pies.size(), 4u);
  // Middles at 45, 135, 225 and 315 degrees: 45 and 135 lie nearest the back.
  EXPECT_NEAR(pies[0]->Args[6], 0, 1e-6);
  EXPECT_NEAR(pies[3]->Args[6], 3 * kPi / 2, 1e-6);
  const TCanvasCall* shadowLess = rec->First("Pie3D");
  // Argument 4 of a Pie3D call is the depth of the faces: EndZ, 40 in Use3D.
  EXPECT_EQ(shadowLess->Args[4], 40);  // the slices' faces lie at the end depth
}

TEST_F(PieSeriesTest, DonutDrawsRingSectors) {
  auto* s = Add<TDonutSeries>({1, 3});
  // DonutPercent is 50 before any setting.
  EXPECT_EQ(s->DonutPercent(), 50);
  Draw(s);
  ASSERT_EQ(rec->Count("Donut"), 2);
  // Argument 6 of a Donut call carries the hole's percent.
  EXPECT_EQ(rec->First("Donut")->Args[6], 50);
}

TEST_F(PieSeriesTest, MarksStandOutsideTheirSlices) {
  auto* s = Add({1, 1, 1, 1});
  s->Marks()->SetVisible(true);
  // A threshold of 0.5 with values of 1 groups nothing, so only the four points have marks.
  s->OtherSlice()->SetStyle(poBelowValue);
  s->OtherSlice()->SetValue(0.5);  // nothing grouped
  Draw(s);
  // Mark positions are computed by PaintMarks, after the angles and radii from Draw.
  s->PaintMarks();
  const TSeriesMarks& marks = *s->Marks();
  const int length = marks.Callout()->Length();
  for (int i = 0; i < 4; ++i) {
    const TSeriesMarkPosition* p = marks.Positions().Position(i);
    ASSERT_NE(p, nullptr);
    const double mid = s->Angles()[i].MidAngle;
    // Each callout runs from the rim along the slice's middle angle to callout length beyond the
    // rim.
    EXPECT_EQ(p->ArrowFrom, s->AngleToPos(mid, s->XRadius(), s->YRadius()));
    EXPECT_EQ(p->ArrowTo, s->AngleToPos(mid, s->XRadius() + length, s->YRadius() + length));
    // Right of the centre the box starts at the callout's end, left of it the box ends there.
    if (p->ArrowTo.x > s->CircleXCenter())
      EXPECT_EQ(p->LeftTop.x, p->ArrowTo.x);
    else
      EXPECT_EQ(p->LeftTop.x + p->Width, p->ArrowTo.x);
  }
}

TEST_F(PieSeriesTest, GroupedPointsHaveNoMark) {
  // Points 2 and 3 are grouped as in SmallSlicesGoIntoTheOtherSlice.
  auto* s = Add({50, 45, 3, 2});
  s->Marks()->SetVisible(true);
  s->OtherSlice()->SetStyle(poBelowPercent);
  s->OtherSlice()->SetValue(10);
  Draw(s);
  s->PaintMarks();
  // Grouped points get no mark position; the other point at index 4 has one.
  EXPECT_EQ(s->Marks()->Positions().Position(2), nullptr);
  EXPECT_EQ(s->Marks()->Positions().Position(3), nullptr);
  EXPECT_NE(s->Marks()->Positions().Position(4), nullptr);
}

// ---- Circle -----------------------------------------------------------------------------------

TEST_F(PieSeriesTest, CircledAndCustomRadiiAreSharedByTheChartsPies) {
  auto* a = Add({1, 2});
  // A pie and a donut in one chart share their circle settings in one direction only.
  auto* b = Add<TDonutSeries>({3});
  Draw(a);
  // Uncircled, the pie fills the 400 by 300 chart rectangle.
  EXPECT_EQ(a->CircleWidth(), 400);
  EXPECT_EQ(a->CircleHeight(), 300);
  b->SetCircled(true);
  // The donut's setting reaches the pie.
  EXPECT_TRUE(a->Circled());  // a donut is a pie: its setting reaches the pies
  a->SetCircled(false);
  // The pie's setting does not reach the donut.
  EXPECT_TRUE(b->Circled());  // a pie is no donut
  a->SetCircled(true);
  Draw(a);
  // Circled, width equals height and the centre stays at x = 200.
  EXPECT_EQ(a->CircleWidth(), a->CircleHeight());
  EXPECT_EQ(a->CircleXCenter(), 200);
  a->SetCustomXRadius(50);
  // The custom radius follows the same rule: the pie's 50 stays off the donut, and the donut's 60
  // reaches the pie.
  EXPECT_EQ(b->CustomXRadius(), 0);
  b->SetCustomXRadius(60);
  EXPECT_EQ(a->CustomXRadius(), 60);
  Draw(a);
  EXPECT_EQ(a->XRadius(), 60);
  // Uncircling the donut sets the custom radii of both series to 0.
  b->SetCircled(false);  // clears the custom radii
  EXPECT_EQ(a->CustomXRadius(), 0);
  EXPECT_EQ(b->CustomXRadius(), 0);
}

TEST_F(PieSeriesTest, ThePieSetsTheChartsViewAndPutsItBack) {
  // Rotation 20 and elevation 30 are set before the pie joins, so that giving them back can be
  // checked.
  TView3DOptions& view = *chart.View3DOptions();
  view.SetRotation(20);
  view.SetElevation(30);
  auto* s = Add({1});
  // An active pie makes the view non-orthogonal, rotation 360, elevation 315 and no perspective.
  EXPECT_FALSE(view.Orthogonal());
  EXPECT_EQ(view.Rotation(), 360);
  EXPECT_EQ(view.Elevation(), 315);
  EXPECT_EQ(view.Perspective(), 0);
  // Deactivating the pie gives back the chart's own orthogonal view and rotation 20.
  s->SetActive(false);
  EXPECT_TRUE(view.Orthogonal());
  EXPECT_EQ(view.Rotation(), 20);
  s->SetActive(true);
  EXPECT_EQ(view.Rotation(), 360);
  // Removal while active keeps the pie's view.
  chart.RemoveSeries(s);  // leaving while active: the view stays
  EXPECT_EQ(view.Rotation(), 360);
  view.SetRotation(25);
  // Rotation 25 is the chart's own setting again when the pie is added back.
  chart.AddSeries(s);
  // Destroying the pie inside the chart gives back 25 and takes the series out of the chart.
  delete s;  // destroyed in the chart: the view comes back
  EXPECT_EQ(view.Rotation(), 25);
  EXPECT_EQ(chart.SeriesCount(), 0);
}

TEST_F(PieSeriesTest, NoAxesAndNoAxisScaling) {
  // Values 5 and 500 would need a wide axis range, yet the pie uses no axes and the left axis
  // stays hidden.
  auto* s = Add({5, 500});
  EXPECT_FALSE(s->UseAxis());
  EXPECT_FALSE(s->ClipToAxisRange());
  EXPECT_FALSE(chart.IsAxisVisible(chart.LeftAxis()));
  EXPECT_TRUE(s->ColorEachPoint());
  EXPECT_EQ(s->PieValues()->Name(), "Pie");
}

TEST_F(PieSeriesTest, LegendSymbolsUseTheSlicesPattern) {
  // The legend symbol is drawn straight away, without Draw, for legend index 1.
  auto* s = Add({1, 2});
  s->SetUsePatterns(true);
  s->SetCircleBackColor(clYellow);
  rec->Clear();
  s->DrawLegend(*rec, 1, {0, 0, 20, 10}, clWhite);
  const TCanvasCall* r = rec->First("Rectangle");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Brush.Style, gdi::BrushStyle::Hatch);
  // Index 1 takes the second hatch style, Vertical, filled with the point's colour over the
  // circle's back colour.
  EXPECT_EQ(r->Brush.Hatch, gdi::HatchStyle::Vertical);
  EXPECT_EQ(r->Brush.Color, s->PointColor(1));
  EXPECT_EQ(r->BackColor, clYellow);
}

}  // namespace
}  // namespace kiv
