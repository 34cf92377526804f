/*
 * Tests bar series: how the bars of several series are laid out along the axis in each multi-bar
 * mode, where stacked and 100 % stacked bars end, which canvas calls each bar style makes, how
 * bars thinner than a pixel merge per column, hit testing, depth order and Assign. The fixture
 * mirrors the drawing pipeline in steps: Layout prepares every active series and then every axis,
 * Draw runs one series' drawing steps in order, and Rectangles picks the rectangles out of the
 * recorded calls. Most tests add series, lay them out, then read bar ends and positions through
 * the axes with X and Y, or compare the recorded calls.
 */
#include "series/bar.h"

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
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"

namespace kiv {
namespace {

// A chart whose horizontal axis spans 500 pixels, drawing on a recording canvas, with the
// bar layout, the axes and the series drawn as the drawing pipeline does them.
class BarSeriesTest : public ::testing::Test {
 protected:
  // The recording canvas is moved into the chart; rec keeps a raw pointer to read back its calls,
  // and the canvas draws on its own device.
  BarSeriesTest() {
    chart.SetView3D(false);
    auto canvas = std::make_unique<TRecordingCanvas>();
    rec = canvas.get();
    chart.SetCanvas(std::move(canvas));
    rec->SetWorkingCanvas(&rec->Device());
    // This 500 by 300 chart rectangle gives the horizontal axis its 500 pixels.
    chart.SetChartRect({0, 0, 500, 300});
  }

  template <class S = TBarSeries>
  S* Add(std::initializer_list<double> values, TColor color = clRed) {
    // The series is handed to the chart with AddSeries, coloured, and given y values at x
    // positions 0, 1, 2 and so on.
    auto* s = new S;
    chart.AddSeries(s);
    s->SetSeriesColor(color);
    for (double v : values) s->Add(v);
    return s;
  }

  void Layout() {
    // Series go first, each active one preparing for the chart; then each axis takes its range,
    // its pixel positions and its margins, in that order.
    for (TChartSeries* s : chart.SeriesList())
      if (s->Active()) s->DoBeforeDrawChart();
    for (TChartAxis* axis : chart.Axes()) {
      axis->AdjustMaxMin();
      axis->InternalCalcPositions();
      axis->ApplyMargins();
    }
  }

  void Draw(TChartSeries* s) {
    // The visible range is found before the values are prepared and the points drawn.
    s->CalcFirstLastVisibleIndex();
    s->DoBeforeDrawValues();
    s->DrawPoints();
    s->DoAfterDrawValues();
  }

  void LayoutAndDraw(TChartSeries* s) {
    Layout();
    // Clearing between the layout and the drawing leaves only the series' own calls on record.
    rec->Clear();
    Draw(s);
  }

  // An orthogonal 3D view in which depth z moves z pixels right and up; the series lie
  // between depth 0 and 20.
  void Use3D() {
    chart.SetView3D(true);
    rec->BeginFrame(rec->Device(), &view, clWhite, true, {0, 0, 500, 300});
    rec->SetupProjection(20, {0, 0, 500, 300});
    // Only series already added get these depths, so tests call Use3D after Add.
    for (TChartSeries* s : chart.SeriesList()) s->SetDepthPositions(0, 10, 20);
  }

  std::int32_t X(const TChartSeries* s, double x) const { return s->GetHorizAxis()->CalcXPosValue(x); }
  std::int32_t Y(const TChartSeries* s, double y) const { return s->GetVertAxis()->CalcYPosValue(y); }

  std::vector<TRect> Rectangles() const {
    std::vector<TRect> out;
    // Arguments 0 to 3 of a recorded Rectangle are its left, top, right and bottom; only top-level
    // calls are read.
    for (const TCanvasCall& c : rec->TopLevel())
      if (c.Name == "Rectangle")
        out.push_back({static_cast<int>(c.Args[0]), static_cast<int>(c.Args[1]), static_cast<int>(c.Args[2]),
                       static_cast<int>(c.Args[3])});
    return out;
  }

  TCustomAxisPanel chart;
  TRecordingCanvas* rec;
  TView3DOptions view;
};

// ---- Layout -----------------------------------------------------------------------------------

TEST_F(BarSeriesTest, TwoSideBySideSeriesOfFivePointsOnA500PixelAxis) {
  auto* a = Add({5, 4, 3, 2, 1});
  auto* b = Add({1, 2, 3, 4, 5}, clBlue);
  Layout();
  for (auto* s : {a, b}) {
    s->DoBeforeDrawValues();
    EXPECT_EQ(s->NumBars(), 2);
    EXPECT_EQ(s->MaxBarPoints(), 6);  // five points and the side margins
    EXPECT_EQ(s->BarWidth(), 30);     // round(0.7 * (500 div 6)) div 2 = 29, made even
  }
  EXPECT_EQ(a->BarOrder(), 1);
  EXPECT_EQ(b->BarOrder(), 2);
  rec->Clear();
  Draw(a);
  Draw(b);
  const std::vector<TRect> drawn = Rectangles();
  ASSERT_EQ(drawn.size(), 10u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const int x = X(a, i);
    // At each place a's bar ends one pixel past the point's x and b's bar starts at it, so the
    // pair meets at the point; each right edge lies BarWidth + 1 past its left edge.
    EXPECT_EQ(drawn[i].left, x - 30);
    EXPECT_EQ(drawn[i].right, x + 1);
    EXPECT_EQ(drawn[5 + i].left, x);
    EXPECT_EQ(drawn[5 + i].right, x + 31);
    // Bars run from the zero line up to their value, so a's first bar reaches 5.
    EXPECT_EQ(drawn[i].top, Y(a, 5 - i));
    EXPECT_EQ(drawn[i].bottom, Y(a, 0));
  }
}

TEST_F(BarSeriesTest, StackedBarsGrowAwayFromTheOriginOnEachSide) {
  auto* a = Add({2, 1});
  auto* b = Add({-3, 4});
  // The multi-bar setting is shared by the chart, so b is stacked too.
  a->SetMultiBar(mbStacked);
  Layout();
  a->DoBeforeDrawValues();
  b->DoBeforeDrawValues();
  // All the stacked series together count as one bar per place.
  EXPECT_EQ(a->NumBars(), 1);
  // At the first place 2 goes from 0 up to 2, and -3 from 0 down to -3.
  EXPECT_EQ(a->OriginEndPixel(0), Y(a, 0));
  EXPECT_EQ(a->ValueEndPixel(0), Y(a, 2));
  EXPECT_EQ(b->OriginEndPixel(0), Y(b, 0));
  // The -3 does not sit on a's 2 but starts again at the origin, since each sign stacks
  // separately.
  EXPECT_EQ(b->ValueEndPixel(0), Y(b, -3));
  // At the second place 4 stacks on 1.
  EXPECT_EQ(b->OriginEndPixel(1), Y(b, 1));
  EXPECT_EQ(b->ValueEndPixel(1), Y(b, 5));
  // The range covers the top of the positive stack, 1 + 4 = 5, and the bottom of the negative one,
  // -3.
  EXPECT_DOUBLE_EQ(b->MaxYValue(), 5);
  EXPECT_DOUBLE_EQ(b->MinYValue(), -3);
}

TEST_F(BarSeriesTest, StackedTo100PercentOfEachSide) {
  auto* a = Add({1, 0, 2});
  auto* b = Add({3, 0, -2});
  a->SetMultiBar(mbStacked100);
  Layout();
  a->DoBeforeDrawValues();
  b->DoBeforeDrawValues();
  // At the first place the total is 1 + 3 = 4, so a takes 0 to 25 % and b 25 to 100 %.
  EXPECT_EQ(a->ValueEndPixel(0), Y(a, 25));
  EXPECT_EQ(b->OriginEndPixel(0), Y(b, 25));
  EXPECT_EQ(b->ValueEndPixel(0), Y(b, 100));
  // A place whose values are all 0 has nothing to share: both ends sit on the zero line.
  for (auto* s : {a, b}) {
    EXPECT_EQ(s->ValueEndPixel(1), Y(s, 0));
    EXPECT_EQ(s->OriginEndPixel(1), Y(s, 0));
  }
  // A negative bar runs down to -100 % of the negative total.
  EXPECT_EQ(b->ValueEndPixel(2), Y(b, -100));
  // a never goes below zero, so its minimum is 0, while b spans -100 to 100 across its negative
  // and positive places.
  EXPECT_DOUBLE_EQ(a->MinYValue(), 0);
  EXPECT_DOUBLE_EQ(b->MinYValue(), -100);
  EXPECT_DOUBLE_EQ(b->MaxYValue(), 100);
}

TEST_F(BarSeriesTest, ValueAndPositionRangesFollowTheMode) {
  struct Case {
    TMultiBar mode;
    double minX, maxX, minY, maxY;  // of the second series
  };
  // With a {1, 5, 3} and b {6, 4, 5}: stacked peaks at 5 + 4 = 9 at the second place; side-all
  // puts b after a's three points, so its last x is 3 + 2 = 5; self-stack piles b's own values, 6
  // + 4 + 5 = 15, at x 1, its index in the list.
  const Case cases[] = {
      {mbSide, 0, 2, 0, 6},    {mbNone, 0, 2, 0, 6},       {mbStacked, 0, 2, 0, 9},
      {mbSideAll, 0, 5, 0, 6}, {mbSelfStack, 1, 1, 0, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(MultiBarNames[c.mode]);
    chart.RemoveAllSeries();
    auto* a = Add({1, 5, 3});
    auto* b = Add({6, 4, 5});
    a->SetMultiBar(c.mode);
    Layout();
    EXPECT_DOUBLE_EQ(b->MinXValue(), c.minX);
    EXPECT_DOUBLE_EQ(b->MaxXValue(), c.maxX);
    EXPECT_DOUBLE_EQ(b->MinYValue(), c.minY);
    EXPECT_DOUBLE_EQ(b->MaxYValue(), c.maxY);
  }
}

TEST_F(BarSeriesTest, SideAllAndSelfStackPlaceTheBarsAlongTheAxis) {
  auto* a = Add({1, 2});
  auto* b = Add({3, 4});
  a->SetMultiBar(mbSideAll);
  Layout();
  b->DoBeforeDrawValues();
  // Side-all places b after a's two points, so b's point 1 sits at x 3, centred on its width.
  EXPECT_EQ(b->PointsBefore(), 2);
  EXPECT_EQ(b->BarPosition(1), X(b, 3) - b->BarWidth() / 2);  // after the two points of a

  a->SetMultiBar(mbSelfStack);
  Layout();
  b->DoBeforeDrawValues();
  // A self-stacked series does not clip to the axis range.
  EXPECT_FALSE(b->ClipToAxisRange());
  EXPECT_EQ(b->BarPosition(0), X(b, 1) - b->BarWidth() / 2);  // the series' place in the list
  // b's second point stacks on its first, from 3 to 3 + 4 = 7.
  EXPECT_EQ(b->OriginEndPixel(1), Y(b, 3));                   // on its own first point
  EXPECT_EQ(b->ValueEndPixel(1), Y(b, 7));
}

TEST_F(BarSeriesTest, FullWidthBarsTouchTheirNeighbours) {
  auto* s = Add({3, 1, 4, 1, 5, 9, 2});
  s->SetBarWidthPercent(100);
  LayoutAndDraw(s);
  const std::vector<TRect> drawn = Rectangles();
  ASSERT_EQ(drawn.size(), 7u);
  // At 100 % each bar's right edge is the next bar's left edge.
  for (std::size_t i = 0; i + 1 < drawn.size(); ++i) EXPECT_EQ(drawn[i].right, drawn[i + 1].left) << i;
  EXPECT_EQ(drawn.back().right, drawn.back().left + s->BarWidth() + 1);
}

TEST_F(BarSeriesTest, OffsetAndCustomWidth) {
  auto* s = Add({1, 2, 3});
  s->SetCustomBarWidth(40);
  s->SetOffsetPercent(50);
  Layout();
  s->DoBeforeDrawValues();
  EXPECT_EQ(s->BarWidth(), 40);
  // The custom width replaces the computed one; the bar starts half its width, 20, left of the
  // point, and the 50 % offset moves it right by half of 40, which is 20.
  EXPECT_EQ(s->BarPosition(1), X(s, 1) - 20 + 20);
}

TEST_F(BarSeriesTest, MultiBarAndSideMarginsAreOneSettingOfTheChart) {
  auto* a = Add({1});
  auto* b = Add({2});
  auto* horiz = Add<THorizBarSeries>({3});
  b->SetMultiBar(mbStacked);
  // Setting the mode on one bar series sets it on the other, but the horizontal bar series keeps
  // its own.
  EXPECT_EQ(a->MultiBar(), mbStacked);
  EXPECT_EQ(horiz->MultiBar(), mbSide);  // another kind of bars
  a->SetSideMargins(false);
  EXPECT_FALSE(b->SideMargins());
  EXPECT_EQ(b->MultiBar(), mbStacked);
  // A series added later takes the chart's current mode and margins.
  auto* c = Add({4});  // joins with the chart's setting
  EXPECT_EQ(c->MultiBar(), mbStacked);
  EXPECT_FALSE(c->SideMargins());
}

TEST_F(BarSeriesTest, StackGroupsStandSideBySide) {
  auto* a = Add({1});
  auto* b = Add({2});
  auto* c = Add({3});
  a->SetMultiBar(mbStacked);
  c->SetStackGroup(1);
  Layout();
  // Each stack group counts as one bar per place: a and b are in the default group and c in group
  // 1, which gives 2.
  EXPECT_EQ(a->NumBars(), 2);
  EXPECT_EQ(b->BarOrder(), 1);
  EXPECT_EQ(c->BarOrder(), 2);
  b->DoBeforeDrawValues();
  c->DoBeforeDrawValues();
  EXPECT_EQ(b->OriginEndPixel(0), Y(b, 1));  // on a, its group
  // b stacks on a's value of 1, while c is alone in its group and starts at zero.
  EXPECT_EQ(c->OriginEndPixel(0), Y(c, 0));  // alone in its group
}

// ---- Drawing ----------------------------------------------------------------------------------

TEST_F(BarSeriesTest, ABarWithoutColourIsNotDrawn) {
  auto* s = Add({1, 2, 3});
  // A point coloured clNone gets no rectangle, so three points give two.
  s->SetPointColor(1, clNone);
  LayoutAndDraw(s);
  EXPECT_EQ(Rectangles().size(), 2u);
}

TEST_F(BarSeriesTest, BarsWithoutAreaOrThinnerThanThePen) {
  auto* s = Add({0, 2});
  s->BarBrush()->SetColor(clKivColor);
  s->BarPen()->SetWidth(3);
  s->SetCustomBarWidth(1);
  // The bar of 0 has no height, and the custom width of 1 is thinner than the pen's width of 3.
  LayoutAndDraw(s);
  // The bar of 0 is a line of its colour; the thin one is outlined in its colour, unfilled.
  const TCanvasCall* line = rec->First("Line");
  ASSERT_NE(line, nullptr);
  // Both fall back to the series colour, red, rather than the brush colour, and the line is flat
  // because its two y arguments are equal.
  EXPECT_EQ(line->Pen.Color, clRed);
  EXPECT_EQ(line->Args[1], line->Args[3]);
  const TCanvasCall* rect = rec->First("Rectangle");
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->Pen.Color, clRed);
  EXPECT_EQ(rect->Brush.Style, gdi::BrushStyle::Clear);
}

TEST_F(BarSeriesTest, EachStyleDrawsItsShape) {
  struct Case {
    TBarStyle style;
    const char* flat;
    const char* solid;
  };
  const Case cases[] = {
      {bsRectangle, "Rectangle", "Cube"},     {bsPyramid, "Polygon", "Pyramid"},
      {bsInvPyramid, "Polygon", "Pyramid"},   {bsCilinder, "Rectangle", "Cylinder"},
      {bsEllipse, "Ellipse", "EllipseWithZ"}, {bsArrow, "Arrow", "Arrow"},
      {bsRectGradient, "Rectangle", "Cube"},  {bsCone, "Polygon", "Cone"},
      {bsBevel, "Rectangle", "Cube"},
  };
  // Each style is drawn flat and then solid; Use3D comes after the series is added so that the
  // depths reach it, and the first recorded call names the shape.
  for (bool is3D : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(BarStyleNames[c.style]) + (is3D ? " 3D" : " 2D"));
      chart.RemoveAllSeries();
      auto* s = Add({2, 3});
      s->SetBarStyle(c.style);
      if (is3D) Use3D();
      LayoutAndDraw(s);
      EXPECT_EQ(rec->TopLevel().front().Name, is3D ? c.solid : c.flat);
      if (c.style == bsRectGradient) {
        // The gradient style adds fill calls, and the bevel style adds two 3D frames.
        EXPECT_GT(rec->Count("FillRect"), 0);
      }
      if (c.style == bsBevel) {
        EXPECT_EQ(rec->Count("Frame3D"), 2);
      }
    }
  }
}

TEST_F(BarSeriesTest, PyramidsPointUpAndInvertedOnesDown) {
  auto* s = Add({5});
  s->SetBarStyle(bsPyramid);
  LayoutAndDraw(s);
  // The bounds are read once; the apex is the polygon's second point, and changing the style draws
  // over the same box.
  const TRect r = s->BarBounds(0);
  const TCanvasCall* p = rec->First("Polygon");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Points[1], (TPoint{(r.left + r.right) / 2, r.top}));
  s->SetBarStyle(bsInvPyramid);
  rec->Clear();
  Draw(s);
  // Without a new layout, the inverted pyramid's point sits at the middle of the bottom edge.
  EXPECT_EQ(rec->First("Polygon")->Points[1], (TPoint{(r.left + r.right) / 2, r.bottom}));
}

TEST_F(BarSeriesTest, MarksStandAboveOrHangBelowTheBar) {
  auto* s = Add({4, -4});
  LayoutAndDraw(s);
  // Marks are painted after the bars, so their positions come from the drawn bars.
  s->PaintMarks();
  const TSeriesMarkPosition* up = s->Marks()->Positions().Position(0);
  const TSeriesMarkPosition* down = s->Marks()->Positions().Position(1);
  ASSERT_NE(up, nullptr);
  ASSERT_NE(down, nullptr);
  const int length = s->Marks()->Callout()->Length();
  const int middle = s->BarPosition(0) + s->BarWidth() / 2;
  // The positive mark's callout starts at the middle of the bar's top and rises by its length; the
  // mark's bottom row, LeftTop.y + Height - 1, ends there.
  EXPECT_EQ(up->ArrowFrom, (TPoint{middle, Y(s, 4)}));
  EXPECT_EQ(up->ArrowTo.y, Y(s, 4) - length);
  EXPECT_EQ(up->LeftTop.y + up->Height - 1, Y(s, 4) - length);
  // The negative mark's callout drops by the same length, and the mark hangs from its end.
  EXPECT_EQ(down->ArrowTo.y, Y(s, -4) + length);
  EXPECT_EQ(down->LeftTop.y, Y(s, -4) + length);
}

// Bars one pixel wide (more bars than pixels) paint the same pixels drawn as one rectangle
// per column as drawn one by one, with the pen or without, with colours, nulls and zeros.
TEST_F(BarSeriesTest, ThinBarsSharingAColumnPaintTheSamePixels) {
  // Fixed seeds give the same values on every run.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> value(-50, 100);
  auto* v = new TBarSeries;
  auto* h = new THorizBarSeries;
  for (TCustomBarSeries* s : {static_cast<TCustomBarSeries*>(v), static_cast<TCustomBarSeries*>(h)}) {
    // Every 97th value, counting from 0, is 0; nulls fall every 311 points from 40, and blue
    // points every 251 from 70.
    for (int i = 0; i < 3000; ++i) s->Add(i % 97 == 0 ? 0 : std::round(value(random)));
    for (int i = 40; i < 3000; i += 311) s->SetNull(i);
    for (int i = 70; i < 3000; i += 251) s->SetPointColor(i, clBlue);
  }
  auto own = std::make_unique<TKivCanvas3D>();
  TKivCanvas3D* canvas = own.get();
  // A real canvas replaces the recording one, so rec no longer points at the chart's canvas and is
  // cleared.
  chart.SetCanvas(std::move(own));
  rec = nullptr;
  for (TCustomBarSeries* s : {static_cast<TCustomBarSeries*>(v), static_cast<TCustomBarSeries*>(h)}) {
    for (bool pen : {true, false}) {
      SCOPED_TRACE(std::string(s->ClassName()) + (pen ? " with pen" : " without pen"));
      chart.RemoveAllSeries();
      // The same two series objects are reused; each is added only when it has no chart.
      if (s->ParentChart() == nullptr) chart.AddSeries(s);
      s->BarPen()->SetVisible(pen);
      s->Marks()->SetVisible(false);
      Layout();
      // Each render draws into a fresh 500 by 300 bitmap with the merging flag set as asked,
      // detaches the bitmap and returns its pixels.
      const auto render = [&](bool merging) {
        gdi::Bitmap bitmap(500, 300);
        gdi::BitmapDevice device(bitmap);
        canvas->SetWorkingCanvas(&device);
        BarSeriesMerging = merging;
        Draw(s);
        canvas->SetWorkingCanvas(nullptr);
        return std::vector<std::uint32_t>(bitmap.Data(), bitmap.Data() + 500 * 300);
      };
      const auto merged = render(true);
      const auto single = render(false);
      // The global flag is set back so that later drawing merges again.
      BarSeriesMerging = true;
      // 3000 points over 500 pixels leave each bar less than a pixel wide, which is width 0.
      EXPECT_EQ(s->BarWidth(), 0);
      EXPECT_EQ(merged, single);
      // The image is not a single colour, so something was drawn.
      EXPECT_NE(std::count(merged.begin(), merged.end(), merged[0]), 500 * 300);
      // The series is removed after each pass, and the test deletes both series at the end.
      chart.RemoveSeries(s);
    }
  }
  delete v;
  delete h;
}

TEST_F(BarSeriesTest, ThinBarsIn3DAreOneCubePerColumn) {
  auto* s = Add({});
  s->Marks()->SetVisible(false);
  std::mt19937 random(5);
  std::uniform_real_distribution<double> value(-50, 100);
  for (int i = 0; i < 3000; ++i) s->Add(std::round(value(random)));
  s->SetPointColor(1500, clBlue);
  Use3D();
  Layout();
  const auto cubes = [&](bool merging) {
    BarSeriesMerging = merging;
    rec->Clear();
    Draw(s);
    BarSeriesMerging = true;
    std::vector<TRect> out;
    for (const TCanvasCall& c : rec->TopLevel())
      if (c.Name == "Cube")
        out.push_back({static_cast<int>(c.Args[0]), static_cast<int>(c.Args[2]), static_cast<int>(c.Args[1]),
                       static_cast<int>(c.Args[3])});
    return out;
  };
  ASSERT_EQ(s->BarWidth(), 0);
  const std::vector<TRect> single = cubes(false), merged = cubes(true);
  // Without merging, every bar is its own cube.
  EXPECT_EQ(single.size(), 3000u);
  EXPECT_LE(merged.size(), 510u);  // a column each, and the blue bar apart
  // Every bar lies inside the merged cube of its column.
  for (int i = 0; i < 3000; ++i) {
    const TRect b = s->BarBounds(i);
    EXPECT_TRUE(std::any_of(merged.begin(), merged.end(), [&](const TRect& m) {
      // A bar is covered when a merged cube has the same columns and reaches past both its top and
      // its bottom.
      return m.left == b.left && m.right == b.right && m.top <= b.top && m.bottom >= b.bottom;
    })) << i;
  }
  // The blue bar is drawn on its own, as a cube of exactly its bounds.
  EXPECT_TRUE(std::find(merged.begin(), merged.end(), s->BarBounds(1500)) != merged.end());
}

// ---- Hit test ---------------------------------------------------------------------------------

TEST_F(BarSeriesTest, ClickedFindsTheBarUnderTheMouse) {
  for (bool is3D : {false, true}) {
    SCOPED_TRACE(is3D ? "3D" : "2D");
    chart.RemoveAllSeries();
    auto* s = Add({3, 5, 2});
    if (is3D) Use3D();
    LayoutAndDraw(s);
    // Points on the front face, projected in 3D.
    const auto at = [&](int x, int y) {
      // In 3D the point is projected onto the front face at the series' starting depth before the
      // hit test; -1 means no bar.
      TPoint p = is3D ? rec->ProjectPoint(x, y, s->StartZ()) : TPoint{x, y};
      return s->Clicked(p.x, p.y);
    };
    for (int i = 0; i < 3; ++i) {
      const TRect r = s->BarBounds(i);
      EXPECT_EQ(at((r.left + r.right) / 2, (r.top + r.bottom) / 2), i) << i;
      EXPECT_EQ(at(r.left, r.top), i) << i;         // the corner belongs to the bar
      EXPECT_EQ(at(r.left - 1, r.bottom - 1), -1);  // just left of it
      EXPECT_EQ(at(r.left + 2, r.top - 3), -1);     // above it
    }
    const TRect r1 = s->BarBounds(1);
    // Five pixels right of the second bar lies in the gap before the third.
    EXPECT_EQ(at(r1.right + 5, r1.bottom - 2), -1);  // between two bars
  }
}

TEST_F(BarSeriesTest, ClickedOnHorizontalBarsAndPyramids) {
  auto* h = Add<THorizBarSeries>({4, 6});
  LayoutAndDraw(h);
  const TRect r = h->BarBounds(1);
  EXPECT_EQ(h->Clicked((r.left + r.right) / 2, (r.top + r.bottom) / 2), 1);
  // Three pixels past the end of the horizontal bar misses it.
  EXPECT_EQ(h->Clicked(r.right + 3, (r.top + r.bottom) / 2), -1);

  chart.RemoveAllSeries();
  auto* p = Add({8});
  p->SetBarStyle(bsPyramid);
  LayoutAndDraw(p);
  const TRect q = p->BarBounds(0);
  const int cx = (q.left + q.right) / 2;
  // Hit testing follows the pyramid's shape, not its box: near the top only the middle hits, while
  // near the bottom the sides hit too.
  EXPECT_EQ(p->Clicked(cx, q.top + 4), 0);           // under the apex
  EXPECT_EQ(p->Clicked(q.left + 1, q.top + 4), -1);  // beside the apex, inside the box
  EXPECT_EQ(p->Clicked(q.left + 2, q.bottom - 2), 0);
}

// ---- Depth and drawing order ------------------------------------------------------------------

TEST_F(BarSeriesTest, SideBySideBarsShareADepthSlotExceptSideAllAndNone) {
  struct Case {
    TMultiBar mode;
    bool shared;
  };
  // Side and stacked bars share one depth slot, while none and side-all give each series its own.
  for (const Case c :
       {Case{mbSide, true}, Case{mbStacked, true}, Case{mbNone, false}, Case{mbSideAll, false}}) {
    SCOPED_TRACE(MultiBarNames[c.mode]);
    chart.RemoveAllSeries();
    auto* a = Add({1});
    auto* b = Add({2});
    a->SetMultiBar(c.mode);
    chart.SetView3D(true);
    // The z orders are computed with the 3D view on.
    chart.CalcZOrders();
    EXPECT_EQ(a->ZOrder() == b->ZOrder(), c.shared);
  }
}

TEST_F(BarSeriesTest, StacksAreDrawnFromTheOriginOutwards) {
  auto* a = Add({2, -2});
  Add({1, -1});
  a->SetMultiBar(mbStacked);
  // Stacks draw from the origin outward: a's positive place draws forward and its negative place
  // backward.
  EXPECT_TRUE(a->DrawSeriesForward(0));
  EXPECT_FALSE(a->DrawSeriesForward(1));
  // Inverting the vertical axis flips the order for the positive place, and it stays flipped in
  // the 100 % stacked mode.
  chart.LeftAxis()->SetInverted(true);
  EXPECT_FALSE(a->DrawSeriesForward(0));
  a->SetMultiBar(mbStacked100);
  EXPECT_FALSE(a->DrawSeriesForward(0));
}

TEST_F(BarSeriesTest, AssignCopiesTheSettingsAcrossBothKinds) {
  TBarSeries a;
  a.SetBarStyle(bsCone);
  a.SetCustomBarWidth(12);
  a.SetYOrigin(2.5);
  a.Gradient()->SetRelative(true);
  THorizBarSeries h;
  // Assign copies from a vertical series to a horizontal one, with the custom width becoming the
  // custom height.
  h.Assign(a);
  EXPECT_EQ(h.BarStyle(), bsCone);
  EXPECT_EQ(h.CustomBarHeight(), 12);
  EXPECT_DOUBLE_EQ(h.YOrigin(), 2.5);
  EXPECT_TRUE(h.Gradient()->Relative());
}

}  // namespace
}  // namespace kiv
