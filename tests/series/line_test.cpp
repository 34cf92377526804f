/*
 * Tests for the line, point and area series and their pointers. A fixture builds a 400 x 300 chart
 * on a recording canvas, lays out its axes and runs a series through its draw steps. The tests
 * then compare the logged canvas calls, or the painted pixels, with positions worked out from the
 * same axes. LineSeriesBatching and PointerBatching are globals: every test that changes them sets
 * them back to true before it ends. The pixel tests swap in a painting canvas and null the
 * recording pointer, so recording helpers can't be used after that swap. The stacking tests use a
 * derived fixture that adds three area series.
 */
#include "series/line.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "chart/chart.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/messages.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "series/pointer.h"
#include "series/register.h"
#include "support/recording_chart.h"

namespace kiv {
namespace {

// A 400 x 300 chart drawing on a recording canvas, with the axes scaled as the drawing
// pipeline scales them and the series drawn as it draws them.
class LineSeriesTest : public ::testing::Test {
 protected:
  LineSeriesTest() {
    // 3D is off so that the expected positions are plain X and Y pixels; Use3D switches it on
    // where depth matters.
    chart.SetView3D(false);
    // rec is the recording canvas now installed on the chart, and every TopLevel or First query
    // reads its log.
    rec = &testing_support::UseRecordingCanvas(chart);
    chart.SetChartRect({0, 0, 400, 300});
  }

  // Makes a series of kind S, attaches it to the chart and colours it. Each value is added with
  // Add, so point i is expected at X(s, i): {10, 20} sits at x 0 and 1. The fixture never deletes
  // the series.
  template <class S>
  S* Add(std::initializer_list<double> values, TColor color = clRed) {
    auto* s = new S;
    chart.AddSeries(s);
    s->SetSeriesColor(color);
    for (double v : values) s->Add(v);
    return s;
  }

  void Layout() {
    // Each axis works out its range, then its pixel positions, then its margins, in that order. X,
    // Y and PointPosition only give meaningful pixels after this has run.
    for (TChartAxis* axis : chart.Axes()) {
      axis->AdjustMaxMin();
      axis->InternalCalcPositions();
      axis->ApplyMargins();
    }
  }

  // Drawing steps in order: the visible index range must be computed before the values are drawn,
  // and tests read FirstValueIndex afterwards.
  void Draw(TChartSeries* s) {
    s->CalcFirstLastVisibleIndex();
    s->DoBeforeDrawValues();
    s->DrawPoints();
    s->DoAfterDrawValues();
  }

  void LayoutAndDraw(TChartSeries* s) {
    Layout();
    // Clears the log after layout, so only the series' own drawing calls are left to compare.
    rec->Clear();
    Draw(s);
  }

  // Puts the chart on a canvas that paints pixels, in place of the recording one.
  TKivCanvas3D* UsePixelCanvas() {
    auto own = std::make_unique<TKivCanvas3D>();
    TKivCanvas3D* canvas = own.get();
    // The chart now holds the painting canvas, so the recording canvas is no longer the one drawn
    // on. rec is nulled and must not be used for the rest of the test.
    chart.SetCanvas(std::move(own));
    rec = nullptr;
    return canvas;
  }

  // The series alone, as that canvas paints it into a 400 x 300 bitmap, within an elliptic
  // clip when one is given.
  std::vector<std::uint32_t> Pixels(TKivCanvas3D* canvas, TChartSeries* s, const TRect* ellipse = nullptr) {
    // Each call starts from a fresh bitmap, so two renders of the same series can be compared
    // pixel for pixel.
    gdi::Bitmap bitmap(400, 300);
    gdi::BitmapDevice device(bitmap);
    if (ellipse != nullptr) device.IntersectClipEllipse(*ellipse);
    canvas->SetWorkingCanvas(&device);
    Draw(s);
    canvas->SetWorkingCanvas(nullptr);  // before the device goes
    // Copies all 400 * 300 = 120000 pixel values out before the bitmap is destroyed.
    return {bitmap.Data(), bitmap.Data() + 400 * 300};
  }

  // Switches the chart to an orthogonal 3D view in which depth z moves z pixels right and up.
  void Use3D() {
    chart.SetView3D(true);
    // Uses rec, so it works only before UsePixelCanvas has nulled it.
    rec->BeginFrame(rec->Device(), &view, clWhite, true, {0, 0, 400, 300});
    rec->SetupProjection(20, {0, 0, 400, 300});
  }

  // Values converted through the series' own axes give the expected pixel positions for the drawn
  // calls.
  std::int32_t X(const TChartSeries* s, double x) const { return s->GetHorizAxis()->CalcXPosValue(x); }
  std::int32_t Y(const TChartSeries* s, double y) const { return s->GetVertAxis()->CalcYPosValue(y); }

  // Only top-level calls with the given name are kept, as text, so whole vectors compare and print
  // readably on failure.
  std::vector<std::string> TopLevel(const std::string& name) const {
    std::vector<std::string> out;
    for (const TCanvasCall& c : rec->TopLevel())
      if (c.Name == name) out.push_back(c.ToString());
    return out;
  }

  TCustomAxisPanel chart;
  TRecordingCanvas* rec;
  TView3DOptions view;
};

// Builds text in the form a logged Line call prints, so LineText(1, 2, 3, 4) is "Line(1, 2, 3,
// 4)".
std::string LineText(int x0, int y0, int x1, int y1) {
  return "Line(" + std::to_string(x0) + ", " + std::to_string(y0) + ", " + std::to_string(x1) + ", " +
         std::to_string(y1) + ")";
}

// ---- Per-point drawing ----------------------------------------------------------------------

TEST_F(LineSeriesTest, FirstSegmentStartsAtTheLeftEdgeAtTheInterpolatedHeight) {
  // Both the polyline path and the segment path must start the same way; the global is set back to
  // true after the loop.
  for (bool batching : {true, false}) {
    SCOPED_TRACE(batching);
    LineSeriesBatching = batching;
    chart.RemoveAllSeries();
    auto* s = Add<TLineSeries>({10, 20, 30, 40, 80, 60});
    // With the axis running from 3.5 to 5, point 4 is the first inside it. The line comes in from
    // point 3 at x 3.5, the left edge, at 40 + (80 - 40) * 0.5 = 60.
    chart.BottomAxis()->SetMinMax(3.5, 5);
    LayoutAndDraw(s);
    ASSERT_EQ(s->FirstValueIndex(), 4);
    const int y = Y(s, 60);  // half way from 40 (point 3) to 80 (point 4)
    if (batching) {
      const TCanvasCall* poly = rec->First("Polyline");
      ASSERT_NE(poly, nullptr);
      ASSERT_GE(poly->Points.size(), 2u);
      EXPECT_EQ(poly->Points[0], (TPoint{0, y}));
      EXPECT_EQ(poly->Points[1], (TPoint{X(s, 4), Y(s, 80)}));
    } else {
      const std::vector<std::string> lines = TopLevel("Line");
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines[0], LineText(0, y, X(s, 4), Y(s, 80)));
    }
  }
  LineSeriesBatching = true;
}

TEST_F(LineSeriesTest, HorizontalAreaJoinsItsFirstVisiblePointToThePointBefore) {
  // The vertical axis starts between points 3 and 4: the first area piece comes from point 3
  // (the chart clips it to the axis range), as it does for vertical areas.
  auto* area = Add<THorizAreaSeries>({10, 20, 30, 40, 80, 60});
  chart.LeftAxis()->SetMinMax(3.5, 5);
  LayoutAndDraw(area);
  ASSERT_EQ(area->FirstValueIndex(), 4);
  const TCanvasCall* piece = rec->First("Polygon");
  ASSERT_NE(piece, nullptr);
  // A horizontal area runs its values along x and its indexes along y, so point 3 is at (X(40),
  // Y(3)). Both ends of the 3 -> 4 piece must be in the first polygon.
  EXPECT_NE(std::find(piece->Points.begin(), piece->Points.end(), TPoint{X(area, 40), Y(area, 3)}),
            piece->Points.end());
  EXPECT_NE(std::find(piece->Points.begin(), piece->Points.end(), TPoint{X(area, 80), Y(area, 4)}),
            piece->Points.end());
}

TEST_F(LineSeriesTest, NullPointHidesBothItsSegmentsAndItsPointer) {
  // Eight values with point 5 nulled leave five of the seven segments and seven of the eight
  // pointers.
  auto* s = Add<TLineSeries>({1, 5, 2, 6, 3, 7, 4, 8});
  s->Pointer()->SetVisible(true);
  s->SetNull(5);
  LayoutAndDraw(s);
  std::vector<std::string> expected;
  for (int i = 0; i + 1 < 8; ++i) {
    if (i == 4 || i == 5) continue;  // 4 -> 5 and 5 -> 6 touch the null point
    expected.push_back(
        LineText(X(s, i), Y(s, s->YValues()->Value(i)), X(s, i + 1), Y(s, s->YValues()->Value(i + 1))));
  }
  EXPECT_EQ(TopLevel("Line"), expected);
  // Every pointer but the null point's, each over the segments that meet at it.
  std::vector<int> centres;
  // The horizontal middle of each pointer rectangle, taken in drawing order, is compared with the
  // points' x positions.
  for (const TCanvasCall& c : rec->TopLevel())
    if (c.Name == "Rectangle")
      centres.push_back((static_cast<int>(c.Args[0]) + static_cast<int>(c.Args[2]) - 1) / 2);
  std::vector<int> expectedCentres;
  for (int i : {0, 1, 2, 3, 4, 6, 7}) expectedCentres.push_back(X(s, i));
  EXPECT_EQ(centres, expectedCentres);
}

TEST_F(LineSeriesTest, StairsStepAlongThePositionAxisFirstUnlessInverted) {
  struct Case {
    bool horizontal;
    bool inverted;
  };
  // Four cases cover vertical and horizontal series, each with and without inverted stairs.
  for (const Case c : {Case{false, false}, Case{false, true}, Case{true, false}, Case{true, true}}) {
    SCOPED_TRACE(testing::Message() << "horizontal " << c.horizontal << " inverted " << c.inverted);
    chart.RemoveAllSeries();
    TCustomSeries* s = c.horizontal ? static_cast<TCustomSeries*>(Add<THorizLineSeries>({10, 30}))
                                    : Add<TLineSeries>({10, 30});
    s->SetStairs(true);
    s->SetInvertedStairs(c.inverted);
    LayoutAndDraw(s);
    const TPoint a = s->PointPosition(0), b = s->PointPosition(1);
    // Along the position axis means along x for a vertical series, along y for a horizontal one.
    const bool positionFirst = !c.inverted;
    // Works out the corner. For a vertical series that is not inverted, positionFirst equals
    // !horizontal, so the corner is (b.x, a.y): across first, then up. For a horizontal series the
    // same rule gives (a.x, b.y).
    const TPoint corner = positionFirst == !c.horizontal ? TPoint{b.x, a.y} : TPoint{a.x, b.y};
    EXPECT_EQ(TopLevel("Line"), (std::vector<std::string>{LineText(a.x, a.y, corner.x, corner.y),
                                                          LineText(corner.x, corner.y, b.x, b.y)}));
  }
}

TEST_F(LineSeriesTest, SegmentsTakeThePointColourOrTheSeriesColour) {
  auto* s = Add<TLineSeries>({1, 2, 3}, clRed);
  // Segment 1 -> 2 ends at point 2 and is drawn blue; segment 0 -> 1 stays red, giving two
  // polylines.
  s->SetPointColor(2, clBlue);
  LayoutAndDraw(s);
  std::vector<TColor> colours;
  for (const TCanvasCall& c : rec->TopLevel())
    if (c.Name == "Polyline") colours.push_back(c.Pen.Color);
  EXPECT_EQ(colours, (std::vector<TColor>{clRed, clBlue}));
  // With per-line colouring off, both segments go into one red polyline.
  s->SetColorEachLine(false);
  LayoutAndDraw(s);
  colours.clear();
  for (const TCanvasCall& c : rec->TopLevel())
    if (c.Name == "Polyline") colours.push_back(c.Pen.Color);
  EXPECT_EQ(colours, (std::vector<TColor>{clRed}));
}

// ---- Plain lines in one go ------------------------------------------------------------------

// The polyline path and the segment-by-segment path paint the same pixels, with dense
// columns, with and without null points and colour changes.
TEST_F(LineSeriesTest, BatchedLinesPaintTheSamePixelsAsSegments) {
  // One painting canvas serves both cases; the recording canvas is not used again in this test.
  TKivCanvas3D* canvas = UsePixelCanvas();
  for (const bool plain : {false, true}) {
    SCOPED_TRACE(plain);
    chart.RemoveAllSeries();
    auto* s = new TLineSeries;
    chart.AddSeries(s);
    s->SetSeriesColor(clNavy);
    // A fixed seed gives the same random walk on every run. 20000 points over roughly 400 columns
    // put about 47 points in each pixel column.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> step(-1, 1);
    double y = 0;
    for (int i = 0; i < 20000; ++i) {
      y += step(random);
      s->AddXY(i, y);
    }
    if (!plain) {
      // Nulls fall every 1733 points from 500 and red points every 2111 from 300, so both paths
      // have to break and recolour lines at the same places.
      for (int i = 500; i < 20000; i += 1733) s->SetNull(i);
      for (int i = 300; i < 20000; i += 2111) s->SetPointColor(i, clRed);
    }
    chart.BottomAxis()->SetMinMax(100, 19000);  // starts between two points
    Layout();

    // Sets the global before each render, so the two calls draw the same laid-out series by the
    // two paths.
    auto render = [&](bool batching) {
      LineSeriesBatching = batching;
      return Pixels(canvas, s);
    };
    const auto batched = render(true);
    const auto segments = render(false);
    LineSeriesBatching = true;
    EXPECT_EQ(batched, segments);
    // Pixel 0 is taken as the background; a bitmap made up only of that value would mean nothing
    // was drawn.
    EXPECT_NE(std::count(batched.begin(), batched.end(), batched[0]), 400 * 300);  // something was drawn
  }
}

// Square pointers filled in batches paint the same pixels as pointers drawn one by one: in one
// colour (each position filled once), in colours of their own with null points, reaching past
// the chart's edges, backwards, and inside a clip that is not a rectangle.
TEST_F(LineSeriesTest, BatchedSquarePointersPaintTheSamePixelsAsOneByOne) {
  struct Case {
    bool colors;
    int size;
    bool inverted;
    bool ellipseClip;
  };
  TKivCanvas3D* canvas = UsePixelCanvas();
  // Size 1 in one colour, size 2 with red points and nulls, and size 3 on an inverted axis inside
  // an elliptic clip.
  for (const Case c :
       {Case{false, 1, false, false}, Case{true, 2, false, false}, Case{false, 3, true, true}}) {
    SCOPED_TRACE(c.size);
    chart.RemoveAllSeries();
    auto* s = new TPointSeries;
    chart.AddSeries(s);
    s->SetSeriesColor(clNavy);
    s->Pointer()->SetStyle(psRectangle);
    s->Pointer()->Pen()->SetVisible(false);
    s->Pointer()->SetHorizSize(c.size);
    s->Pointer()->SetVertSize(c.size);
    std::mt19937 random(11);
    std::uniform_real_distribution<double> at(-0.05, 1.05);
    // Values from -0.05 to 1.05 against axes of 0 to 1 put some pointers partly or wholly past the
    // chart's edges.
    for (int i = 0; i < 4000; ++i) s->AddXY(at(random), at(random));
    if (c.colors) {
      for (int i = 0; i < 4000; i += 7) s->SetPointColor(i, clRed);
      for (int i = 3; i < 4000; i += 101) s->SetNull(i);
    }
    chart.BottomAxis()->SetMinMax(0, 1);
    chart.LeftAxis()->SetMinMax(0, 1);
    chart.BottomAxis()->SetInverted(c.inverted);
    Layout();

    // An ellipse inset from the 400 x 300 bitmap, so pointers near the corners are clipped by a
    // curve.
    const TRect ellipse{20, 10, 380, 290};
    auto render = [&](bool batching) {
      PointerBatching = batching;
      return Pixels(canvas, s, c.ellipseClip ? &ellipse : nullptr);
    };
    const auto batched = render(true);
    const auto oneByOne = render(false);
    PointerBatching = true;
    EXPECT_EQ(batched, oneByOne);
    // More than 10000 pixels must differ from the background, so the comparison is not between two
    // empty bitmaps.
    EXPECT_GT(400 * 300 - std::count(batched.begin(), batched.end(), batched[0]), 10000);
  }
}

// ---- Stacking -------------------------------------------------------------------------------

class StackTest : public LineSeriesTest {
 protected:
  void Stack(TCustomSeriesStack mode, std::initializer_list<double> bottom) {
    // The bottom series repeats the first given bottom value at both points; the two above hold 2
    // and 3.
    a = Add<TAreaSeries>({*bottom.begin(), *bottom.begin()});
    b = Add<TAreaSeries>({2, 2});
    c = Add<TAreaSeries>({3, 3});
    a->SetStacked(mode);  // spreads to every area series of the chart
    Layout();
  }
  TAreaSeries *a, *b, *c;
};

TEST_F(StackTest, StackedTopsAddUp) {
  // Tops of 1, 1 + 2 = 3 and 3 + 3 = 6.
  Stack(cssStack, {1});
  EXPECT_EQ(b->Stacked(), cssStack);
  EXPECT_EQ(c->Stacked(), cssStack);
  EXPECT_EQ(a->PointPosition(0).y, Y(a, 1));
  EXPECT_EQ(b->PointPosition(0).y, Y(a, 3));
  EXPECT_EQ(c->PointPosition(0).y, Y(a, 6));
  EXPECT_EQ(c->OriginPosition(0), Y(a, 3));  // each area stands on the one below
  EXPECT_DOUBLE_EQ(c->MaxYValue(), 6);
  EXPECT_EQ(a->MultiArea(), maStacked);
}

TEST_F(StackTest, Stacked100TopsArePercentages) {
  // Out of a total of 6: a is 1 / 6 of 100, b reaches (1 + 2) / 6 = 50 and c reaches 100.
  Stack(cssStack100, {1});
  EXPECT_EQ(a->PointPosition(0).y, Y(a, 100.0 / 6));
  EXPECT_EQ(b->PointPosition(0).y, Y(a, 50));
  EXPECT_EQ(c->PointPosition(0).y, Y(a, 100));
  EXPECT_DOUBLE_EQ(c->MinYValue(), 0);
  EXPECT_DOUBLE_EQ(c->MaxYValue(), 100);
}

TEST_F(StackTest, NegativeValueBelowDoesNotLowerTheSeriesAbove) {
  // The bottom holds -2, yet b's top is 2 and its origin 0, so the negative value below is not
  // added in.
  Stack(cssStack, {-2});
  EXPECT_EQ(b->PointPosition(0).y, Y(a, 2));
  EXPECT_EQ(b->OriginPosition(0), Y(a, 0));
}

TEST_F(StackTest, AreaUnderASegmentRunsFromItsTopDownToTheStackBelow) {
  Stack(cssStack, {1});
  rec->Clear();
  Draw(b);
  const TCanvasCall* polygon = rec->First("Polygon");
  ASSERT_NE(polygon, nullptr);
  const int x0 = X(a, 0), x1 = X(a, 1);
  // b's polygon runs up from a's top (1) to its own top (3) at x0, across to x1, and back down.
  EXPECT_EQ(polygon->Points,
            (std::vector<TPoint>{{x0, Y(a, 1)}, {x0, Y(a, 3)}, {x1, Y(a, 3)}, {x1, Y(a, 1)}}));
  EXPECT_EQ(polygon->Brush.Color, clRed);
}

TEST_F(StackTest, StackedSeriesShareTheDepthSlotOfTheSeriesBefore) {
  Stack(cssStack, {1});
  chart.SetView3D(true);
  // SetMaxZOrder(-1) comes before recomputing each series' depth slot.
  chart.SetMaxZOrder(-1);
  for (TChartSeries* s : chart.SeriesList()) s->CalcZOrder();
  EXPECT_EQ(a->ZOrder(), 0);
  EXPECT_EQ(b->ZOrder(), 0);
  EXPECT_EQ(c->ZOrder(), 0);
  a->SetMultiArea(maNone);
  // With maNone, c takes slot 2, so the series no longer share one slot.
  chart.SetMaxZOrder(-1);
  for (TChartSeries* s : chart.SeriesList()) s->CalcZOrder();
  EXPECT_EQ(c->ZOrder(), 2);
}

// ---- Pointer ---------------------------------------------------------------------------------

TEST(SeriesPointer, SizeBelowOneRaisesAndKeepsTheOldSize) {
  // A new pointer's vertical size is 4, as the last check shows.
  TSeriesPointer pointer;
  pointer.SetHorizSize(6);
  // Zero and a negative size both throw, and neither changes the size that was stored.
  for (int bad : {0, -3}) {
    try {
      pointer.SetHorizSize(bad);
      FAIL() << "no exception";
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "Pointer size must be greater than zero");
    }
    EXPECT_THROW(pointer.SetVertSize(bad), ChartException);
  }
  EXPECT_EQ(pointer.HorizSize(), 6);
  EXPECT_EQ(pointer.VertSize(), 4);
}

TEST_F(LineSeriesTest, PointersIn3DAreSolidsAtTheSeriesDepth) {
  Use3D();
  auto* s = Add<TPointSeries>({5});
  // With depths 10, 15 and 20, the solids span z 10 to 20 and the flat rectangle sits at 10.
  s->SetDepthPositions(10, 15, 20);
  // Each call at (100, 100) logs one call; a box of 96 to 104 each way surrounds that point.
  s->Pointer()->Draw(*rec, true, 100, 100, clRed, psRectangle);
  s->Pointer()->Draw(*rec, true, 100, 100, clRed, psDownTriangle);
  // With Draw3D off, the same rectangle style is drawn flat, as RectangleWithZ.
  s->Pointer()->SetDraw3D(false);
  s->Pointer()->Draw(*rec, true, 100, 100, clRed, psRectangle);
  EXPECT_EQ(TopLevel("Cube"), std::vector<std::string>{"Cube(96, 104, 96, 104, 10, 20, true)"});
  EXPECT_EQ(TopLevel("Pyramid"), std::vector<std::string>{"Pyramid(true, 96, 104, 104, 96, 10, 20, true)"});
  EXPECT_EQ(TopLevel("RectangleWithZ"), std::vector<std::string>{"RectangleWithZ(96, 96, 104, 104, 10)"});
}

TEST_F(LineSeriesTest, PointerMarginsFollowInflateMargins) {
  auto* s = Add<TPointSeries>({1, 2});
  // A horizontal size of 5 gives a left margin of 6; the bottom margin of 5 comes from the default
  // vertical size.
  s->Pointer()->SetHorizSize(5);
  std::int32_t left, right, top, bottom;
  s->CalcHorizMargins(left, right);
  s->CalcVerticalMargins(top, bottom);
  EXPECT_EQ(left, 6);
  EXPECT_EQ(bottom, 5);
  // With InflateMargins off, the pointer adds no horizontal margin.
  s->Pointer()->SetInflateMargins(false);
  s->CalcHorizMargins(left, right);
  EXPECT_EQ(left, 0);
}

// ---- Clicking -------------------------------------------------------------------------------

TEST_F(LineSeriesTest, ClickOnASegmentAnswersItsFirstPoint) {
  auto* s = Add<TLineSeries>({1, 4, 2, 5, 3, 6, 4, 7, 5, 8});
  LayoutAndDraw(s);
  const TPoint p7 = s->PointPosition(7), p8 = s->PointPosition(8);
  // The midpoint of segment 7 -> 8 answers 7, a click exactly on point 8 answers 8, and 40 pixels
  // above point 7 answers -1.
  EXPECT_EQ(s->Clicked((p7.x + p8.x) / 2, (p7.y + p8.y) / 2), 7);
  EXPECT_EQ(s->Clicked(p8.x, p8.y), 8);
  EXPECT_EQ(s->Clicked(p7.x, p7.y - 40), -1);
  // With ClickableLine off, the same midpoint no longer hits anything.
  s->SetClickableLine(false);
  EXPECT_EQ(s->Clicked((p7.x + p8.x) / 2, (p7.y + p8.y) / 2), -1);
}

TEST_F(LineSeriesTest, ClickOnAPointerFiresItsEvent) {
  auto* s = Add<TPointSeries>({1, 2, 3});
  LayoutAndDraw(s);
  std::int32_t clicked = -1;
  // The handler records the index it is called with, which shows the click reached the pointer
  // event.
  s->OnClickPointer = [&](TCustomSeries*, std::int32_t index, std::int32_t, std::int32_t) {
    clicked = index;
  };
  const TPoint p = s->PointPosition(1);
  // 3 pixels right of and 3 pixels above point 1 is still inside its pointer.
  EXPECT_EQ(s->Clicked(p.x + 3, p.y - 3), 1);
  EXPECT_EQ(clicked, 1);
  // Between points a point series has no line to click.
  const TPoint q = s->PointPosition(2);
  EXPECT_EQ(s->Clicked((p.x + q.x) / 2, (p.y + q.y) / 2), -1);
}

TEST_F(LineSeriesTest, ClickInsideAnAreaAnswersTheSegment) {
  auto* s = Add<TAreaSeries>({4, 6, 5});
  LayoutAndDraw(s);
  const TPoint p0 = s->PointPosition(0), p1 = s->PointPosition(1);
  // 3 pixels above the origin, between points 0 and 1, lies inside the fill under segment 0.
  EXPECT_EQ(s->Clicked((p0.x + p1.x) / 2, s->OriginPosition(0) - 3), 0);
}

// ---- 3D -------------------------------------------------------------------------------------

TEST_F(LineSeriesTest, LineIn3DIsARibbonBetweenTheSeriesDepths) {
  Use3D();
  auto* s = Add<TLineSeries>({10, 10, 30});
  Layout();
  // Depths 0, 10 and 20: the ribbon runs from the first depth to the last, which gives the 0, 20
  // in each plane.
  s->SetDepthPositions(0, 10, 20);
  rec->Clear();
  Draw(s);
  const TPoint p0 = s->PointPosition(0), p1 = s->PointPosition(1), p2 = s->PointPosition(2);
  std::vector<std::string> planes = TopLevel("Plane3D");
  auto plane = [](TPoint a, TPoint b) {
    return "Plane3D((" + std::to_string(a.x) + "," + std::to_string(a.y) + "), (" + std::to_string(b.x) +
           "," + std::to_string(b.y) + "), 0, 20)";
  };
  // Each segment is logged from its later point to its earlier one. With values 10, 10, 30 the
  // first face is flat and the second rises.
  EXPECT_EQ(planes, (std::vector<std::string>{plane(p1, p0), plane(p2, p1)}));
  // The flat face keeps the series colour; the rising one, steeper than the depth, is darker.
  std::vector<TColor> fills;
  for (const TCanvasCall& c : rec->TopLevel())
    if (c.Name == "Plane3D") fills.push_back(c.Brush.Color);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0], clRed);
  EXPECT_NE(fills[1], clRed);
}

TEST_F(LineSeriesTest, StairsIn3DDrawAPositionFaceAndADarkerValueFace) {
  Use3D();
  auto* s = Add<TLineSeries>({10, 30});
  s->SetStairs(true);
  Layout();
  s->SetDepthPositions(0, 5, 10);
  rec->Clear();
  Draw(s);
  const TPoint a = s->PointPosition(0), b = s->PointPosition(1);
  // The flat step face runs from a.x to b.x at a's height, over depths 0 to 10.
  const std::string rectY = "RectangleY(" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " +
                            std::to_string(b.x) + ", 0, 10)";
  // The rising face stands at b.x, from a's height to b's.
  const std::string rectZ = "RectangleZ(" + std::to_string(b.x) + ", " + std::to_string(a.y) + ", " +
                            std::to_string(b.y) + ", 0, 10)";
  EXPECT_EQ(TopLevel("RectangleY"), std::vector<std::string>{rectY});
  EXPECT_EQ(TopLevel("RectangleZ"), std::vector<std::string>{rectZ});
}

TEST(LineSeries3D, ClickOnTheRibbonAnswersTheSegment) {
  TChart chart;
  chart.SetBounds(0, 0, 400, 300);
  TRecordingCanvas* rec = &testing_support::UseRecordingCanvas(chart);
  chart.SetView3D(true);
  // A whole chart.Draw call lays out the chart here, with a 3D depth of 40 percent.
  chart.SetChart3DPercent(40);
  auto* s = new TLineSeries;
  chart.AddSeries(s);
  for (double v : {10, 30, 20, 40}) s->Add(v);
  chart.Draw(rec->Device(), {0, 0, 400, 300});
  // The depth must be wider than 4 pixels, so the point half way back is off the front line.
  ASSERT_GT(chart.SeriesWidth3D(), 4);
  const TPoint a = s->PointPosition(1), b = s->PointPosition(2);
  // Half way along the segment and half way back into its depth.
  const TPoint back = rec->ProjectPoint((a.x + b.x) / 2 + chart.SeriesWidth3D() / 2,
                                        (a.y + b.y) / 2 - chart.SeriesHeight3D() / 2, s->StartZ());
  EXPECT_EQ(s->Clicked(back.x, back.y), 1);
}

TEST_F(StackTest, StackedAreasRunAlongTheValueAxisDirection) {
  Stack(cssStack, {1});
  EXPECT_TRUE(a->DrawValuesForward());
  // While stacked, the vertical axis decides the drawing direction, so inverting it reverses that
  // direction.
  chart.LeftAxis()->SetInverted(true);
  EXPECT_FALSE(a->DrawValuesForward());
  a->SetMultiArea(maNone);
  EXPECT_TRUE(a->DrawValuesForward());  // the horizontal axis decides again
}

// ---- Legend symbol ---------------------------------------------------------------------------

TEST_F(LineSeriesTest, LegendSymbols) {
  // A 20 x 12 legend box whose middle row is y 26.
  const TRect r{10, 20, 30, 32};
  auto* line = Add<TLineSeries>({1}, clRed);
  line->DrawLegend(*rec, -1, r);
  // A line series draws one horizontal line in the series colour, across the box at row 26.
  EXPECT_EQ(rec->Log(), "HorizLine(10, 30, 26)\n");
  EXPECT_EQ(rec->First("HorizLine")->Pen.Color, clRed);

  rec->Clear();
  auto* points = Add<TPointSeries>({1}, clBlue);
  points->DrawLegend(*rec, -1, r);  // half sizes limited to a third of 20 x 12
  EXPECT_EQ(rec->Log(), "Rectangle(16, 22, 25, 31)\n");
  EXPECT_EQ(rec->First("Rectangle")->Brush.Color, clBlue);

  rec->Clear();
  auto* area = Add<TAreaSeries>({1}, clGreen);
  area->SetAreaColor(clYellow);
  area->DrawLegend(*rec, -1, r);
  // An area fills the whole box with its area colour, yellow, not the green series colour.
  EXPECT_EQ(rec->Log(), "Rectangle(10, 20, 30, 32)\n");
  EXPECT_EQ(rec->First("Rectangle")->Brush.Color, clYellow);

  rec->Clear();
  area->SetColorEachPoint(true);
  // With ColorEachPoint on, nothing at all is drawn.
  area->DrawLegend(*rec, -1, r);  // the series as a whole has no single colour
  EXPECT_EQ(rec->Log(), "");
}

// ---- Classes --------------------------------------------------------------------------------

TEST(LineSeriesClasses, RegisteredByNameWithTheirDefaults) {
  // Registration must come before CreateClass can find the classes by name.
  RegisterSeriesKinds();
  for (const char* name :
       {"TLineSeries", "THorizLineSeries", "TPointSeries", "TAreaSeries", "THorizAreaSeries"}) {
    SCOPED_TRACE(name);
    // Each name must give a series whose ClassName is that same name.
    std::unique_ptr<TPersistent> object = CreateClass(name);
    ASSERT_NE(dynamic_cast<TCustomSeries*>(object.get()), nullptr);
    EXPECT_STREQ(object->ClassName(), name);
  }
  TLineSeries line;
  TPointSeries point;
  TAreaSeries area;
  THorizAreaSeries horizArea;
  // Class defaults: only the point series shows its pointer, and an area draws its fill but not
  // its line.
  EXPECT_FALSE(line.Pointer()->Visible());
  EXPECT_TRUE(point.Pointer()->Visible());
  EXPECT_FALSE(point.ClickableLine());
  EXPECT_TRUE(area.DrawArea());
  EXPECT_FALSE(area.DrawLine());
  EXPECT_TRUE(line.KeepPointBeyondEnd());
  EXPECT_FALSE(horizArea.VerticalValues());
  EXPECT_EQ(horizArea.Gradient()->Direction(), gdRightLeft);
  // Published properties.
  for (const char* p : {"Pointer", "Stairs", "LinePen", "OutLine", "Stacked", "LineHeight"})
    EXPECT_NE(TLineSeries::Info.FindProperty(p), nullptr) << p;
  for (const char* p :
       {"AreaChartBrush", "AreaLinesPen", "MultiArea", "UseYOrigin", "YOrigin", "Transparency"})
    EXPECT_NE(TAreaSeries::Info.FindProperty(p), nullptr) << p;
  // A point series publishes ClickableLine with a default of 0, which matches the false value
  // above.
  EXPECT_EQ(TPointSeries::Info.FindProperty("ClickableLine")->Default, 0);
  EXPECT_NE(TSeriesPointer::Info.FindProperty("HorizSize"), nullptr);
}

TEST(LineSeriesClasses, AssignFromAnySeriesKeepsTheClassLook) {
  TPointSeries point;
  point.SetStairs(true);
  point.Pointer()->SetStyle(psDiamond);
  TAreaSeries area;
  // Assign copies Stairs and the pointer style from the point series. The area keeps its pointer
  // hidden and its fill on.
  area.Assign(point);
  EXPECT_TRUE(area.Stairs());
  EXPECT_EQ(area.Pointer()->Style(), psDiamond);
  EXPECT_FALSE(area.Pointer()->Visible());
  EXPECT_TRUE(area.DrawArea());
  EXPECT_TRUE(area.DrawLine());  // an area made from another series draws its line
}

TEST(LineSeriesClasses, GalleryVariants) {
  TLineSeries line;
  // A line series offers eight variants, from "Normal" to "No Border".
  const std::vector<std::string> captions = line.SubGalleryCaptions();
  ASSERT_EQ(captions.size(), 8u);
  EXPECT_EQ(captions[0], "Normal");
  EXPECT_EQ(captions[7], "No Border");
  // Variant 3 sets the line height to 5, area variant 7 stacks to 100 percent, and point variant 9
  // gives circles of size 8.
  line.SetSubGallery(3);
  EXPECT_EQ(line.LineHeight(), 5);
  TAreaSeries area;
  area.SetSubGallery(7);
  EXPECT_EQ(area.MultiArea(), maStacked100);
  TPointSeries point;
  EXPECT_EQ(point.SubGalleryCaptions()[10], "Down Tri.");
  point.SetSubGallery(9);
  EXPECT_EQ(point.Pointer()->Style(), psCircle);
  EXPECT_EQ(point.Pointer()->HorizSize(), 8);
}

TEST(LineSeriesClasses, TransparencyStaysAPercentage) {
  TAreaSeries area;
  // Values are clamped to the range 0 to 100: 150 becomes 100 and -5 becomes 0.
  area.SetTransparency(150);
  EXPECT_EQ(area.Transparency(), 100);
  area.SetTransparency(-5);
  EXPECT_EQ(area.Transparency(), 0);
}

}  // namespace
}  // namespace kiv
