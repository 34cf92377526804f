/*
 * Tests series marks, the text boxes drawn for chart points, by painting them on a recording
 * canvas and checking the recorded calls and the stored positions. PixelSeries maps values to
 * pixels by a fixed linear rule, so expected coordinates can be worked out by hand. Chart hosts it
 * on a 2D recording canvas and returns a fixed legend text. The tests cover text styles, box
 * geometry, callout lines and arrow heads, rotation, 3D projection, DrawEvery, per-point items,
 * custom positions and their persistence, overlap avoidance, settings and a final paint on a
 * bitmap device. Each paint computes the visible index range before calling PaintMarks.
 */
#include "engine/marks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "core/exceptions.h"
#include "core/propvalue.h"
#include "engine/axispanel.h"
#include "engine/series.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "support/recording_chart.h"

namespace kiv {
namespace {

// A series whose points sit at x = 100 + 50 * X and y = 200 - Y pixels. With `callout` its
// marks step lifts each mark by the callout length, as series drawn above their points do.
class PixelSeries : public TChartSeries {
 public:
  // When set, DrawMark applies the arrow length before the base drawing. With the default length
  // of 8, that lifts the box 8 pixels.
  bool callout = false;
  // X 0 maps to 100 and X 2 to 200.
  std::int32_t CalcXPosValue(double value) const override { return Round(100 + 50 * value); }
  // Screen y grows downward, so Y 0 maps to 200 and Y 50 to 150.
  std::int32_t CalcYPosValue(double value) const override { return Round(200 - value); }
  void DrawMark(std::int32_t index, const std::string& text, TSeriesMarkPosition& position) override {
    // This runs before the base DrawMark, so the lifted position is the one that is drawn and
    // stored.
    if (callout) Marks()->ApplyArrowLength(position);
    TChartSeries::DrawMark(index, text, position);
  }
};

// A 2D chart drawing on a recording canvas.
class Chart : public TCustomAxisPanel {
 public:
  // 3D is switched off before the recording canvas is attached. recording points at that canvas
  // and does not own it.
  Chart() {
    SetView3D(false);
    recording = &testing_support::UseRecordingCanvas(*this);
  }
  // A fixed text makes the smsLegend style predictable: "legend " followed by the point label.
  std::string FormattedValueLegend(const TChartSeries& series, std::int32_t index) const override {
    return "legend " + series.PointLabel(index);
  }
  TRecordingCanvas* recording;
};

// A chart with one visible-marks series of a given set of points, in 10-point text: each
// character is 6 pixels wide and a line 13 pixels high on the recording canvas.
class MarksTest : public ::testing::Test {
 protected:
  // Marks are invisible by default, so they are switched on here. The 10-point font gives the
  // 6-pixel characters and 13-pixel lines that the geometry tests rely on.
  MarksTest() {
    series = new PixelSeries;
    chart.AddSeries(series);
    marks = series->Marks();
    marks->SetVisible(true);
    marks->Font()->SetSize(10);
  }

  // Draws the marks as the chart does after the points.
  void Paint() {
    // Clearing first means Find and First see only the calls from this paint.
    canvas().Clear();
    series->CalcFirstLastVisibleIndex();
    series->PaintMarks();
  }

  TRecordingCanvas& canvas() { return *chart.recording; }

  // Texts of every TextOut call, in drawing order.
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const TCanvasCall* c : chart.recording->Find("TextOut")) texts.push_back(c->Text);
    return texts;
  }

  Chart chart;
  PixelSeries* series;
  TSeriesMarks* marks;
};

// ---------------------------------------------------------------- Texts

TEST(MarksText, EveryStyle) {
  // The values 10, 30 and -60 give a total of 100 in absolute values. So -60 shows as 60 %, and
  // point 0 is 10 % of 100. Points added without an X take their index as X, which is why
  // smsXValue gives "2".
  PixelSeries s;
  s.Add(10, "Cars");
  s.Add(30);
  s.Add(-60, "Bus");
  struct Case {
    TSeriesMarksStyle style;
    bool multiLine;
    std::int32_t index;
    std::string text;
  };
  // MultiLine puts "\r" where the single-line text has a space between parts. A point with no
  // label uses its value in place of the label.
  const Case cases[] = {
      {smsValue, false, 0, "10"},
      {smsPercent, false, 2, "60 %"},
      {smsLabel, false, 0, "Cars"},
      {smsLabel, false, 1, "30"},  // no label: the value
      {smsLabelPercent, false, 0, "Cars 10 %"},
      {smsLabelValue, false, 0, "Cars 10"},
      {smsLabelValue, true, 0, "Cars\r10"},
      {smsLabelValue, true, 1, "30\r30"},
      {smsLegend, false, 0, ""},  // no chart, no legend
      {smsPercentTotal, false, 2, "60 % of 100"},
      {smsPercentTotal, true, 2, "60 %\rof 100"},
      {smsLabelPercentTotal, false, 0, "Cars 10 % of 100"},
      {smsLabelPercentTotal, true, 1, "30\r30 %\rof 100"},
      {smsXValue, false, 2, "2"},
      {smsXY, false, 2, "2 -60"},
      {smsXY, true, 1, "1\r30"},
  };
  for (const Case& c : cases) {
    s.Marks()->SetStyle(c.style);
    s.Marks()->SetMultiLine(c.multiLine);
    EXPECT_EQ(s.ValueMarkText(c.index), c.text) << SeriesMarksStyleNames[c.style] << " multi " << c.multiLine;
  }
}

TEST(MarksText, DefaultStyleIsTheLabel) {
  PixelSeries s;
  EXPECT_EQ(s.Marks()->Style(), smsLabel);
  s.Add(7);
  EXPECT_EQ(s.ValueMarkText(0), "7");
}

// Two equal values are each 50 % of the total. The value and the percent follow the series' own
// formats, not the general text.
TEST(MarksText, ValuesFollowTheSeriesFormats) {
  PixelSeries s;
  s.Add(1234.5);
  s.Add(1234.5);
  s.SetValueFormat("0.00");
  s.SetPercentFormat("0.0%");
  s.Marks()->SetStyle(smsLabelPercent);
  EXPECT_EQ(s.ValueMarkText(0), "1234.50 50.0%");
}

TEST(MarksText, EventMayChangeTheText) {
  PixelSeries s;
  s.Add(5, "five");
  s.Marks()->SetStyle(smsLabelValue);
  // The event gets the composed text ("five 5") and may replace it.
  s.OnGetMarkText = [](TChartSeries*, std::int32_t index, std::string& text) {
    text = "<" + text + ">" + std::to_string(index);
  };
  EXPECT_EQ(s.ValueMarkText(0), "<five 5>0");
}

TEST_F(MarksTest, LegendStyleShowsTheChartsLegendText) {
  series->Add(5, "five");
  marks->SetStyle(smsLegend);
  EXPECT_EQ(series->ValueMarkText(0), "legend five");
}

// ---------------------------------------------------------------- Drawing

TEST_F(MarksTest, BoxAndTextSitAbovePoint) {
  // The box is 32 wide, so it is centred on x 100 at 84 to 116. Right and bottom are LeftTop plus
  // Width and Height: 84 + 32 = 116 and 186 + 15 = 201.
  series->Add(0, "Cars");  // the point is at (100, 200)
  Paint();
  // Width: "Cars" 24 + "W" 6 + frame 2 = 32; height: 13 + frame 2 = 15.
  const TSeriesMarkPosition* p = marks->Positions().Position(0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->LeftTop, (TPoint{84, 186}));
  EXPECT_EQ(p->Width, 32);
  EXPECT_EQ(p->Height, 15);
  EXPECT_EQ(p->ArrowFrom, (TPoint{100, 200}));
  EXPECT_EQ(p->ArrowTo, (TPoint{100, 200}));
  EXPECT_FALSE(p->Custom);

  // The grey shadow (1 pixel, moved by the frame width too), the box in the tooltip colour,
  // then the centred text one frame width below the top.
  const auto boxes = canvas().Find("Rectangle");
  ASSERT_EQ(boxes.size(), 2u);
  // The shadow is offset by shadow size 1 plus frame width 1, so it is 2 pixels right of and below
  // the box.
  EXPECT_EQ(boxes[0]->ToString(), "Rectangle(86, 188, 118, 203)");
  EXPECT_EQ(boxes[0]->Brush.Color, clGray);
  EXPECT_EQ(boxes[1]->ToString(), "Rectangle(84, 186, 116, 201)");
  EXPECT_EQ(boxes[1]->Brush.Color, clInfoBk);
  const TCanvasCall* text = canvas().First("TextOut");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->ToString(), "TextOut(101, 187, \"Cars\")");
  EXPECT_EQ(text->Brush.Style, gdi::BrushStyle::Clear);
}

TEST_F(MarksTest, MultiLineMarksWriteOneLinePerPart) {
  series->Add(0, "Cars");
  marks->SetStyle(smsLabelValue);
  marks->SetMultiLine(true);
  marks->Frame()->Hide();
  Paint();
  // Two lines of 13 pixels, plus 1 without a frame; width of "Cars" + "W".
  const TSeriesMarkPosition* p = marks->Positions().Position(0);
  // 2 × 13 + 1 = 27 high, and 24 + 6 = 30 wide, since there is no frame.
  EXPECT_EQ(p->Height, 27);
  EXPECT_EQ(p->Width, 30);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Cars", "0"}));
  const auto lines = canvas().Find("TextOut");
  // The second line starts exactly one line height (13) below the first.
  EXPECT_EQ(lines[1]->Args[1] - lines[0]->Args[1], 13);
}

TEST_F(MarksTest, CalloutLineRunsFromThePointToTheLiftedBox) {
  series->callout = true;
  series->Add(0, "Cars");
  Paint();
  const TSeriesMarkPosition* p = marks->Positions().Position(0);
  // The default arrow length of 8 lifts the box from y 186 to 178. ArrowTo follows it to 200 - 8 =
  // 192, while ArrowFrom stays at the point.
  EXPECT_EQ(p->LeftTop, (TPoint{84, 178}));  // 8 pixels higher
  EXPECT_EQ(p->ArrowFrom, (TPoint{100, 200}));
  EXPECT_EQ(p->ArrowTo, (TPoint{100, 192}));
  const TCanvasCall* line = canvas().First("Line");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->ToString(), "Line(100, 200, 100, 192)");
  // The callout line uses the arrow pen, which is white by default.
  EXPECT_EQ(line->Pen.Color, clWhite);
  // The line comes before the box.
  EXPECT_EQ(canvas().TopLevel().front().Name, "Line");
}

TEST_F(MarksTest, CalloutDistanceLeavesAGapAtThePoint) {
  series->callout = true;
  series->Add(0, "Cars");
  marks->Callout()->SetDistance(3);
  Paint();
  EXPECT_EQ(canvas().First("Line")->ToString(), "Line(100, 197, 100, 189)");
}

TEST_F(MarksTest, ArrowHeadsPointAtThePoint) {
  series->callout = true;
  series->Add(0, "Cars");
  marks->Arrow()->SetColor(clRed);
  marks->Callout()->SetArrowHead(ahSolid);
  Paint();
  const TCanvasCall* arrow = canvas().First("Arrow");
  ASSERT_NE(arrow, nullptr);
  // The arrow runs from ArrowTo to the point. A solid head is filled with the arrow pen's colour,
  // and a line head is drawn with a clear brush.
  EXPECT_EQ(arrow->ToString(), "Arrow(true, (100,192), (100,200), 8, 8, 0)");
  EXPECT_EQ(arrow->Brush.Style, gdi::BrushStyle::Solid);
  EXPECT_EQ(arrow->Brush.Color, clRed);

  marks->Callout()->SetArrowHead(ahLine);
  Paint();
  EXPECT_EQ(canvas().First("Arrow")->ToString(), "Arrow(false, (100,192), (100,200), 8, 8, 0)");
  EXPECT_EQ(canvas().First("Arrow")->Brush.Style, gdi::BrushStyle::Clear);
}

TEST_F(MarksTest, CalloutPointerIsDrawnInThePointColour) {
  series->callout = true;
  series->Add(0, "Cars", clLime);
  marks->Arrow()->Hide();
  marks->Callout()->SetVisible(true);
  marks->Callout()->SetStyle(psDiamond);
  Paint();
  // With the arrow hidden, no line is drawn. The visible callout instead draws a diamond that
  // reaches 4 pixels each way from the point and is filled in the point's own colour.
  EXPECT_EQ(canvas().Count("Line"), 0);
  const TCanvasCall* diamond = canvas().First("Polygon");
  ASSERT_NE(diamond, nullptr);
  EXPECT_EQ(diamond->ToString(), "Polygon([(96,200) (100,196) (104,200) (100,204)])");
  EXPECT_EQ(diamond->Brush.Color, clLime);
}

TEST_F(MarksTest, RotatedMarksTurnTheBoxAndTheText) {
  series->Add(0, "Cars");
  marks->SetAngle(90);
  Paint();
  // The box's centre is ((84 + 116) / 2, (186 + 201) / 2), which truncates to (100, 193).
  const TCanvasCall* box = canvas().Find("Polygon").back();
  // The box (84, 186)-(116, 201) turned about its centre (100, 193).
  EXPECT_EQ(box->ToString(), "Polygon([(93,209) (93,177) (108,177) (108,209)])");
  const TCanvasCall* text = canvas().First("RotateLabel");
  ASSERT_NE(text, nullptr);
  // d = 0 * 13 + 193 - 201 = -8: x = 101 - 8 + 2, y = 193.
  EXPECT_EQ(text->ToString(), "RotateLabel(95, 193, \"Cars\", 90)");
}

TEST_F(MarksTest, In3DTheBoxFollowsTheProjectedPointAndClicksAreUnprojected) {
  // Expected numbers follow from the default view, where a depth of 10 moves a point 10 right and
  // 10 up.
  TView3DOptions view;  // orthogonal, 45 degrees: depth 10 moves 10 right and 10 up
  chart.SetView3D(true);
  canvas().BeginFrame(canvas().Device(), &view, clWhite, true, {0, 0, 400, 300});
  canvas().SetupProjection(100, {0, 0, 400, 300});
  series->callout = true;
  series->Add(0, "Cars");
  marks->SetZPosition(10);
  Paint();
  // Stored unprojected; drawn moved with the projection of the arrow's end.
  EXPECT_EQ(marks->Positions().Position(0)->LeftTop, (TPoint{84, 178}));
  // The stored box (84, 178) is drawn at (94, 168), moved like ArrowTo (100, 192) at depth 10. The
  // callout line becomes LineWithZ at that depth.
  EXPECT_EQ(canvas().Find("Rectangle").back()->ToString(), "Rectangle(94, 168, 126, 183)");
  EXPECT_EQ(canvas().First("LineWithZ")->ToString(), "LineWithZ(100, 200, 100, 192, 10)");
  EXPECT_EQ(canvas().First("TextOut")->ToString(), "TextOut(111, 169, \"Cars\")");
  // Clicked works in screen coordinates. (95, 169) lies inside the drawn, projected box, while
  // (85, 179) lies only inside the stored box and misses.
  EXPECT_EQ(marks->Clicked(95, 169), 0);
  EXPECT_EQ(marks->Clicked(85, 179), -1);
}

TEST_F(MarksTest, DrawEveryDrawsEveryNthPointAndClickedOnlyFindsThose) {
  for (int i = 0; i < 5; ++i) series->Add(i, "p" + std::to_string(i));
  marks->SetDrawEvery(2);
  Paint();
  // DrawEvery 2 draws points 0, 2 and 4.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"p0", "p2", "p4"}));
  // A stale position of point 1 is never reported.
  TSeriesMarkPosition stale;
  stale.LeftTop = {0, 0};
  stale.Width = stale.Height = 10;
  marks->Positions().SetPosition(1, &stale);
  // Clicked tests only the points that were drawn, so a position stored for point 1 is never hit.
  EXPECT_EQ(marks->Clicked(5, 5), -1);
  const TRect box = marks->Positions().Position(2)->Bounds();
  EXPECT_EQ(marks->Clicked(box.left, box.top), 2);
  EXPECT_EQ(marks->Clicked(box.right, box.top), -1);  // right edge excluded
}

TEST_F(MarksTest, DrawEveryMustBePositive) {
  // The setter rejects 0 with ChartException and keeps the previous value, 1.
  EXPECT_THROW(marks->SetDrawEvery(0), ChartException);
  EXPECT_EQ(marks->DrawEvery(), 1);
}

TEST_F(MarksTest, SkippedMarks) {
  series->Add(0, "a");
  series->AddNull("null");
  series->Add(2, "hidden");
  series->Add(3, "empty");
  series->Add(4, "d");
  marks->Item(2)->Hide();
  series->OnGetMarkText = [](TChartSeries*, std::int32_t index, std::string& text) {
    if (index == 3) text.clear();
  };
  Paint();
  // Skipped here are the null point, the point whose item is hidden and the point whose event text
  // came back empty. Only "a" and "d" are drawn.
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a", "d"}));
}

TEST_F(MarksTest, InvisibleMarksDrawNothing) {
  series->Add(0, "a");
  marks->SetVisible(false);
  Paint();
  // Invisible marks make no canvas calls and store no positions.
  EXPECT_TRUE(canvas().Calls().empty());
  EXPECT_EQ(marks->Positions().Count(), 0);
}

TEST_F(MarksTest, TransparentMarksDrawOnlyTheirText) {
  series->Add(0, "a");
  marks->SetTransparent(true);
  Paint();
  // Transparent marks draw neither the box nor its shadow rectangle.
  EXPECT_EQ(canvas().Count("Rectangle"), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"a"}));
}

TEST_F(MarksTest, ItemsOverrideTheAppearanceOfOnePoint) {
  series->Add(0, "a");
  series->Add(1, "b");
  // Item(i) creates an item on demand and grows Items() to i + 1 slots; lower slots stay null. A
  // new item starts with the marks' own colour and shadow.
  TMarksItem* item = marks->Item(1);
  EXPECT_EQ(marks->Items().Count(), 2);
  EXPECT_EQ(marks->Items().Peek(0), nullptr);
  EXPECT_EQ(item->Color(), clInfoBk);
  EXPECT_EQ(item->Shadow()->Size(), 1);
  item->SetColor(clRed);
  item->Shadow()->SetSize(0);
  Paint();
  const auto boxes = canvas().Find("Rectangle");
  // Point 0 draws a shadow and a box, but point 1's item has shadow size 0, so only its box is
  // drawn. That makes boxes[1] point 0's box.
  ASSERT_EQ(boxes.size(), 3u);  // shadow and box of point 0, box of point 1
  EXPECT_EQ(boxes[1]->Brush.Color, clInfoBk);
  EXPECT_EQ(boxes[2]->Brush.Color, clRed);
  // MarkItem returns the marks themselves for a point without an item, and the item otherwise.
  EXPECT_EQ(&marks->MarkItem(0), marks);
  EXPECT_EQ(&marks->MarkItem(1), item);
  EXPECT_THROW(marks->Item(-1), ChartException);
}

// ---------------------------------------------------------------- Positions

TEST_F(MarksTest, CustomPositionStaysUntilReset) {
  series->callout = true;
  series->Add(0, "Cars");
  Paint();
  TSeriesMarkPosition* p = marks->Positions().Position(0);
  p->Custom = true;
  p->LeftTop = {10, 20};
  p->ArrowTo = {26, 35};

  // Setting Y to 50 moves the point from y 200 to 150.
  series->YValues()->SetValue(0, 50);  // the point moves up to (100, 150)
  Paint();
  EXPECT_EQ(marks->Positions().Position(0)->LeftTop, (TPoint{10, 20}));
  // The custom box stays at (10, 20), and the line still starts at the stored ArrowFrom (100,
  // 200), not at the moved point.
  EXPECT_EQ(canvas().First("Line")->ToString(), "Line(100, 200, 26, 35)");  // stored ArrowFrom
  EXPECT_EQ(canvas().Find("Rectangle").back()->ToString(), "Rectangle(10, 20, 42, 35)");

  // After a reset, positions are automatic again. The box is 50 higher than before (178 becomes
  // 128), and the line starts at the new point.
  marks->ResetPositions();
  Paint();
  EXPECT_EQ(marks->Positions().Position(0)->LeftTop, (TPoint{84, 128}));
  EXPECT_EQ(canvas().First("Line")->ToString(), "Line(100, 150, 100, 142)");
}

TEST_F(MarksTest, ArrowFixKeepsTheProposedArrowStart) {
  struct FixedSeries : PixelSeries {
    void DrawMark(std::int32_t index, const std::string& text, TSeriesMarkPosition& position) override {
      // ArrowFix is set on the proposed position, before the stored custom one is applied.
      position.ArrowFix = true;
      PixelSeries::DrawMark(index, text, position);
    }
  };
  auto* s = new FixedSeries;
  chart.AddSeries(s);
  s->Marks()->SetVisible(true);
  s->Add(1, "x");  // at (100, 199)
  TSeriesMarkPosition custom;
  custom.Custom = true;
  custom.ArrowFrom = {0, 0};
  custom.ArrowTo = {5, 5};
  custom.LeftTop = {0, 0};
  custom.Width = custom.Height = 10;
  s->Marks()->Positions().SetPosition(0, &custom);
  canvas().Clear();
  s->CalcFirstLastVisibleIndex();
  s->PaintMarks();
  // The line starts at the proposed ArrowFrom (100, 199), not at the custom (0, 0), while the
  // custom ArrowTo (5, 5) is kept.
  EXPECT_EQ(canvas().First("Line")->ToString(), "Line(100, 199, 5, 5)");
}

TEST(MarkPositions, AssignCopiesGeometryNotFlags) {
  TSeriesMarkPosition a, b;
  a.ArrowFrom = {1, 2};
  a.ArrowTo = {3, 4};
  a.LeftTop = {5, 6};
  a.Width = 7;
  a.Height = 8;
  a.Custom = a.ArrowFix = true;
  b.Assign(a);
  EXPECT_EQ(b.ArrowFrom, a.ArrowFrom);
  EXPECT_EQ(b.ArrowTo, a.ArrowTo);
  // Bounds is LeftTop plus Width and Height: (5 + 7, 6 + 8) = (12, 14).
  EXPECT_EQ(b.Bounds(), (TRect{5, 6, 12, 14}));
  EXPECT_FALSE(b.Custom);
  EXPECT_FALSE(b.ArrowFix);
}

TEST_F(MarksTest, DeletingAPointShiftsItsPositionAndItem) {
  for (int i = 0; i < 3; ++i) series->Add(i, "p");
  Paint();
  marks->Item(2)->SetColor(clRed);
  const TPoint third = marks->Positions().Position(2)->LeftTop;
  // Deleting point 1 moves the later position and item down one index.
  series->Delete(1);
  EXPECT_EQ(marks->Positions().Count(), 2);
  EXPECT_EQ(marks->Positions().Position(1)->LeftTop, third);
  EXPECT_EQ(marks->Items().Peek(1)->Color(), clRed);
}

TEST_F(MarksTest, ClearingTheSeriesKeepsOnlyItemsReadFromAFile) {
  series->Add(0, "p");
  Paint();
  // Called only for its side effect of creating item 0.
  marks->Item(0);
  series->Clear();
  EXPECT_EQ(marks->Positions().Count(), 0);
  EXPECT_EQ(marks->Items().Count(), 0);

  series->Add(0, "p");
  marks->Item(0)->SetColor(clRed);
  // With KeepOnClear set, Clear keeps the items but still drops the positions.
  marks->Items().SetKeepOnClear(true);  // as the file reader does
  series->Clear();
  ASSERT_EQ(marks->Items().Count(), 1);
  EXPECT_EQ(marks->Items().Peek(0)->Color(), clRed);
}

TEST_F(MarksTest, CustomPositionsTravelInTheSeriesData) {
  series->Add(0, "a");
  series->Add(1, "b");
  TSeriesMarkPosition custom;
  custom.Custom = true;
  custom.ArrowFrom = {1, 2};
  custom.ArrowTo = {3, 4};
  custom.LeftTop = {5, 6};
  custom.Width = 70;
  custom.Height = 80;
  marks->Positions().SetPosition(1, &custom);
  const std::vector<std::uint8_t> data = series->WriteData();
  // The bit tested with 8 in the first byte is set while a custom position exists, and it is
  // cleared after ResetPositions below.
  ASSERT_TRUE(data[0] & 8);

  PixelSeries copy;
  copy.ReadData(data);
  ASSERT_EQ(copy.Count(), 2);
  const TSeriesMarkPosition* p = copy.Marks()->Positions().Position(1);
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->Custom);
  EXPECT_EQ(p->Bounds(), (TRect{5, 6, 75, 86}));
  EXPECT_EQ(p->ArrowFrom, (TPoint{1, 2}));
  EXPECT_EQ(p->ArrowTo, (TPoint{3, 4}));
  // The point without an entry reads back as an automatic position.
  EXPECT_FALSE(copy.Marks()->Positions().Position(0)->Custom);

  marks->ResetPositions();
  EXPECT_FALSE(series->WriteData()[0] & 8);
}

TEST(MarksOverlap, MovesOffEarlierMarks) {
  PixelSeries s;
  TSeriesMarks& m = *s.Marks();
  // With no shadow and no frame, boxes are compared by their bare 20 × 20 bounds.
  m.Shadow()->SetSize(0);
  m.Frame()->Hide();
  TSeriesMarkPosition first;
  first.LeftTop = {0, 100};
  first.Width = first.Height = 20;
  m.Positions().SetPosition(0, &first);

  struct Case {
    int top;
    int expectedTop;
  };
  // Starting above the earlier box moves up until the bottoms meet its top; starting at or
  // below its top moves down below it; clear of it nothing moves.
  for (const Case c : {Case{90, 80}, Case{105, 120}, Case{100, 120}, Case{130, 130}}) {
    TSeriesMarkPosition p;
    p.LeftTop = {10, c.top};
    p.ArrowTo = {20, c.top + 20};
    p.Width = p.Height = 20;
    m.AntiOverlap(0, 1, p);
    EXPECT_EQ(p.LeftTop.y, c.expectedTop) << c.top;
    EXPECT_EQ(p.ArrowTo.y, c.expectedTop + 20) << c.top;
  }
}

TEST(MarksOverlap, FrameAndShadowCount) {
  PixelSeries s;
  TSeriesMarks& m = *s.Marks();  // frame 1, shadow 1
  TSeriesMarkPosition first;
  first.LeftTop = {0, 100};
  first.Width = first.Height = 20;
  m.Positions().SetPosition(0, &first);
  TSeriesMarkPosition p;
  // The earlier box's bottom of 120 is extended by frame 1 and shadow 1 to 122.
  p.LeftTop = {0, 121};  // within the earlier box's frame and shadow, which end at 122
  p.Width = p.Height = 20;
  m.AntiOverlap(0, 1, p);
  EXPECT_EQ(p.LeftTop.y, 122);
}

TEST(MarksGeometry, ArrowLengthLiftsTheBoxAndTheArrowEnd) {
  PixelSeries s;
  s.Marks()->SetArrowLength(20);
  s.Marks()->Callout()->SetDistance(5);
  TSeriesMarkPosition p;
  p.ArrowFrom = p.ArrowTo = {50, 100};
  p.LeftTop = {40, 90};
  // Expected results: the box and ArrowTo rise by length plus distance (20 + 5 = 25), so 90
  // becomes 65 and 100 becomes 75. ArrowFrom rises by the distance alone, so 100 becomes 95.
  s.Marks()->ApplyArrowLength(p);
  EXPECT_EQ(p.LeftTop, (TPoint{40, 65}));
  EXPECT_EQ(p.ArrowTo, (TPoint{50, 75}));
  EXPECT_EQ(p.ArrowFrom, (TPoint{50, 95}));
}

TEST_F(MarksTest, WidestLineOfTheText) {
  series->Add(0, "Cars");
  marks->SetStyle(smsLabelPercentTotal);
  marks->SetMultiLine(true);
  // The font is assigned first because TextWidth measures with the canvas's current font.
  canvas().AssignFont(*marks->Font());
  // "Cars", "100 %", "of 0": the percent line is widest.
  EXPECT_EQ(marks->TextWidth(0), 5 * 6);
}

// ---------------------------------------------------------------- Settings

TEST(MarksSettings, DefaultsAndPublishedProperties) {
  PixelSeries s;
  TSeriesMarks& m = *s.Marks();
  // Marks start hidden, with a 1-pixel grey shadow, an arrow length of 8, a white arrow and a
  // hidden callout with no arrow head.
  EXPECT_FALSE(m.Visible());
  EXPECT_EQ(m.Color(), clInfoBk);
  EXPECT_EQ(m.BackColor(), clInfoBk);
  EXPECT_EQ(m.Shadow()->Color(), clGray);
  EXPECT_EQ(m.Shadow()->Size(), 1);
  EXPECT_EQ(m.Gradient()->Direction(), gdRightLeft);
  EXPECT_EQ(m.Gradient()->StartColor(), clSilver);
  EXPECT_EQ(m.Gradient()->EndColor(), clWhite);
  EXPECT_FALSE(m.Gradient()->Visible());
  EXPECT_EQ(m.ArrowLength(), 8);
  EXPECT_EQ(m.Arrow()->Color(), clWhite);
  EXPECT_FALSE(m.Callout()->Visible());
  EXPECT_EQ(m.Callout()->ArrowHead(), ahNone);

  SetPropValue(s, "Marks.Style", "smsXY");
  // Several property paths reach the same storage: Callout.Length sets ArrowLength, Arrow.Color
  // sets the callout's arrow pen, and Frame.Width sets the Pen width.
  SetPropValue(s, "Marks.Callout.Length", 12);
  SetPropValue(s, "Marks.Arrow.Color", static_cast<int>(clRed));
  SetPropValue(s, "Marks.Visible", true);
  SetPropValue(s, "Marks.Frame.Width", 2);
  EXPECT_EQ(m.Style(), smsXY);
  EXPECT_EQ(m.ArrowLength(), 12);
  EXPECT_EQ(GetPropValue(s, "Marks.ArrowLength").AsInteger(), 12);
  EXPECT_EQ(m.Callout()->Arrow()->Color(), clRed);
  EXPECT_TRUE(m.Visible());
  EXPECT_EQ(m.Pen()->Width(), 2);
  // The callout stores the length and arrow; the old names are not written again.
  const TPropInfo* arrowLength = m.ClassInfo().FindProperty("ArrowLength");
  ASSERT_NE(arrowLength, nullptr);
  // ArrowLength can still be read and set, but it is not stored, because the callout stores the
  // length. Style is stored.
  EXPECT_FALSE(IsPropertyStored(*arrowLength, m));
  const TPropInfo* style = m.ClassInfo().FindProperty("Style");
  EXPECT_TRUE(IsPropertyStored(*style, m));
  // HorizSize 0 is rejected with ChartException, and the value stays at 4.
  EXPECT_THROW(SetPropValue(s, "Marks.Callout.HorizSize", 0), ChartException);
  EXPECT_EQ(m.Callout()->HorizSize(), 4);
}

TEST(MarksSettings, SettersRepaintTheChart) {
  struct CountingChart : TCustomAxisPanel {
    int invalidates = 0;
    void Invalidate() override { ++invalidates; }
  } chart;
  auto* s = new PixelSeries;
  chart.AddSeries(s);
  // The count is reset after AddSeries so that only the five setters below are counted.
  chart.invalidates = 0;
  s->Marks()->SetVisible(true);
  s->Marks()->SetStyle(smsValue);
  s->Marks()->Font()->SetSize(12);
  s->Marks()->Callout()->SetLength(3);
  s->Marks()->Item(0)->SetColor(clRed);
  // Each setter that changes a value repaints once, including the font, the callout and an item's
  // colour.
  EXPECT_EQ(chart.invalidates, 5);
  s->Marks()->SetStyle(smsValue);  // unchanged
  // Setting an unchanged value does not repaint.
  EXPECT_EQ(chart.invalidates, 5);
}

TEST(MarksSettings, AssignCopiesSettingsAndItems) {
  TSeriesMarks a, b;
  a.SetStyle(smsPercent);
  a.SetAngle(45);
  a.SetDrawEvery(3);
  a.SetMultiLine(true);
  a.SetClip(true);
  a.SetColor(clYellow);
  a.Callout()->SetArrowHead(ahLine);
  a.Item(1)->SetColor(clRed);
  b.Assign(a);
  const TSeriesMarks& m = b;
  EXPECT_EQ(m.Style(), smsPercent);
  EXPECT_EQ(m.Angle(), 45);
  EXPECT_EQ(m.DrawEvery(), 3);
  EXPECT_TRUE(m.MultiLine());
  EXPECT_TRUE(m.Clip());
  EXPECT_EQ(m.Color(), clYellow);
  EXPECT_EQ(m.Callout()->ArrowHead(), ahLine);
  ASSERT_NE(m.Items().Peek(1), nullptr);
  // Assign copies items deeply: b's item 1 is a separate object with the same colour, and slot 0
  // stays null.
  EXPECT_NE(m.Items().Peek(1), a.Items().Peek(1));
  EXPECT_EQ(m.Items().Peek(1)->Color(), clRed);
  EXPECT_EQ(m.Items().Peek(0), nullptr);
}

// ---------------------------------------------------------------- On the device

// Marks drawn on a device canvas: a box in the marks' colour, a per-point item in its own
// and a solid arrow head in the arrow pen's colour at its point. (kivplot demo draws the
// whole picture of marks, marks.png.)
TEST(MarksOnTheDevice, BoxItemAndArrowHeadColours) {
  // A real device paint. Points have Y values 60, 100 and 80, so they sit at (100, 140), (150,
  // 100) and (200, 120).
  constexpr int kWidth = 320, kHeight = 200;
  gdi::Bitmap bitmap(kWidth, kHeight, clSilver);
  gdi::BitmapDevice device(bitmap);
  struct DeviceChart : TCustomAxisPanel {
    TKivCanvas3D* canvas;
    DeviceChart() {
      auto c = std::make_unique<TKivCanvas3D>();
      // SetUseBuffer is set to false before the canvas is handed to the chart with SetCanvas.
      c->SetUseBuffer(false);
      canvas = c.get();
      SetCanvas(std::move(c));
      SetView3D(false);
    }
  } chart;
  auto* s = new PixelSeries;  // points at x = 100 + 50 X, y = 200 - Y
  s->callout = true;
  chart.AddSeries(s);
  for (double v : {60.0, 100.0, 80.0}) s->Add(v, "Cars");
  TSeriesMarks& m = *s->Marks();
  m.SetVisible(true);
  // An arrow length of 24 lifts each box well clear of its point, leaving room for the solid red
  // arrow head.
  m.SetArrowLength(24);
  m.Arrow()->SetColor(clRed);
  m.Callout()->SetArrowHead(ahSolid);
  m.Item(1)->SetColor(clYellow);

  TKivCanvas3D& c = *chart.canvas;
  c.BeginFrame(device, nullptr, clSilver, false, {0, 0, kWidth, kHeight});
  c.ResetState();
  s->CalcFirstLastVisibleIndex();
  s->PaintMarks();
  c.EndFrame(device, device, {0, 0, kWidth, kHeight});

  const TRect box = m.Positions().Position(0)->Bounds();
  // Samples are taken a few pixels inside the lower-left corner of each box, clear of its
  // one-pixel frame.
  EXPECT_EQ(bitmap.GetPixel(box.left + 3, box.bottom - 3), gdi::ColorToRGB(clInfoBk));
  const TRect yellow = m.Positions().Position(1)->Bounds();
  EXPECT_EQ(bitmap.GetPixel(yellow.left + 4, yellow.bottom - 4), gdi::ColorToRGB(clYellow));
  // Two pixels above point 2 lies the solid arrow head, which is filled in the arrow pen's red.
  EXPECT_EQ(bitmap.GetPixel(s->CalcXPos(2), s->CalcYPos(2) - 2), gdi::ColorToRGB(clRed));
}

}  // namespace
}  // namespace kiv
