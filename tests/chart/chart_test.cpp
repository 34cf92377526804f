// The chart object: owned titles, walls and legend, the palette of free colours, paging,
// exchanging series, series events, the order of walls, titles and legend in a drawing, and
// destruction of the series still attached.
#include "chart/chart.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/function.h"
#include "engine/marks.h"
#include "support/recording_chart.h"

namespace kiv {
namespace {

// A series that tells when it is destroyed.
class TracedSeries : public TChartSeries {
 public:
  explicit TracedSeries(TComponent* owner, bool* destroyed = nullptr)
      : TChartSeries(owner), destroyed_(destroyed) {}
  ~TracedSeries() override {
    if (destroyed_) *destroyed_ = true;
  }
  // Each point is an ellipse, so that tests can see where the series were drawn.
  void DrawPoint(std::int32_t index) override {
    ParentChart()->Canvas().EllipseWithZ(CalcXPos(index), CalcYPos(index), CalcXPos(index) + 4,
                                         CalcYPos(index) + 4, MiddleZ());
  }

 private:
  bool* destroyed_;
};

class SeriesEvents : public IKivEventListener {
 public:
  void KivEvent(const TKivEvent& event) override {
    if (const auto* e = dynamic_cast<const TKivSeriesEvent*>(&event)) kinds.push_back(e->Event);
    if (dynamic_cast<const TChartChangePage*>(&event)) ++pageChanges;
  }
  std::vector<TKivSeriesEventStyle> kinds;
  int pageChanges = 0;
};

class ChartFixture : public ::testing::Test {
 protected:
  void SetUp() override { canvas = &testing_support::UseRecordingCanvas(chart); }
  TChartSeries* Add(int points) {
    auto* s = new TracedSeries(&owner);
    for (int i = 0; i < points; ++i) s->AddXY(i, i * 2);
    chart.AddSeries(s);
    return s;
  }
  // Draws the whole chart on the recording canvas.
  void DrawChart() {
    canvas->Clear();
    chart.Draw(canvas->Device(), {0, 0, 400, 300});
  }
  int IndexOf(const std::string& name, int from = 0) const {
    const auto& calls = canvas->Calls();
    for (int i = from; i < int(calls.size()); ++i)
      if (calls[i].Name == name) return i;
    return -1;
  }

  TComponent owner;
  TChart chart{&owner};
  TRecordingCanvas* canvas = nullptr;
};

TEST_F(ChartFixture, OwnsTitlesWallsAndLegendWithTheirDefaults) {
  EXPECT_TRUE(chart.Title()->Text().empty());
  EXPECT_FALSE(chart.Title()->IsFoot());
  EXPECT_TRUE(chart.Foot()->IsFoot());
  EXPECT_EQ(chart.ScrollMouseButton(), mbRight);
  EXPECT_EQ(chart.BackWall()->Color(), clSilver);
  EXPECT_TRUE(chart.BackWall()->Transparent());
  EXPECT_EQ(chart.LeftWall()->Color(), TColor(0x80FFFF));
  EXPECT_EQ(chart.BottomWall()->Color(), clWhite);
  EXPECT_FALSE(chart.RightWall()->Visible());
  EXPECT_EQ(chart.Frame(), chart.BackWall()->Pen());
  EXPECT_TRUE(chart.Legend()->Visible());
  // Setting an owned object copies into it.
  TChartTitle other;
  other.SetText({"copied"});
  chart.SetTitle(&other);
  EXPECT_EQ(chart.Title()->Text(), other.Text());
  EXPECT_NE(chart.Title(), &other);
}

TEST_F(ChartFixture, PaletteRunsOutToRed) {
  std::vector<TColor> colors;
  for (int i = 0; i < 20; ++i) {
    TChartSeries* s = Add(0);
    s->SetSeriesColor(DefaultSeriesColor(i));
  }
  EXPECT_EQ(chart.GetFreeSeriesColor(false), clRed);
  EXPECT_EQ(chart.GetFreeSeriesColor(true), clRed);
}

TEST_F(ChartFixture, FreeColourSkipsTheBackground) {
  chart.SetColor(clRed);
  EXPECT_EQ(chart.GetFreeSeriesColor(true), clGreen);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), clRed);
  chart.SetColor(clWhite);
  chart.BackWall()->SetColor(clRed);
  EXPECT_EQ(chart.GetFreeSeriesColor(true), clGreen);
}

TEST_F(ChartFixture, Paging25PointsBy10) {
  Add(25);
  Add(10);
  int fired = 0;
  chart.OnPageChange = [&](TPersistent*) { ++fired; };
  chart.SetMaxPointsPerPage(10);
  EXPECT_EQ(chart.PageCount(), 3);
  chart.SetPage(0);
  EXPECT_EQ(chart.Page(), 1);
  chart.SetPage(99);
  EXPECT_EQ(chart.Page(), 3);
  fired = 0;
  chart.SetMaxPointsPerPage(20);
  EXPECT_EQ(chart.Page(), 2);
  EXPECT_EQ(fired, 1);
  EXPECT_THROW(chart.SetMaxPointsPerPage(-1), ChartException);
  EXPECT_EQ(chart.MaxPointsPerPage(), 20);
}

TEST_F(ChartFixture, LastPageSpansItsPointsOrKeepsTheSpacing) {
  Add(25);
  Add(10);
  chart.SetView3D(false);
  chart.SetMaxPointsPerPage(10);
  chart.SetPage(3);
  DrawChart();
  EXPECT_EQ(chart.BottomAxis()->Minimum(), 20);
  EXPECT_EQ(chart.BottomAxis()->Maximum(), 24);
  chart.SetScaleLastPage(false);
  DrawChart();
  EXPECT_EQ(chart.BottomAxis()->Maximum(), 20 + (24 - 20) * 10 / 5.0);
}

TEST_F(ChartFixture, BottomLegendSitsTopPosPercentRightOfCentre) {
  Add(4);
  chart.SetView3D(false);
  chart.Legend()->SetAlignment(laBottom);
  DrawChart();
  const TRect& r = chart.Legend()->ShapeBounds();
  const TRect& bounds = chart.ChartBounds();
  const int w = r.Width();
  // The chart rectangle was the full frame when the legend was laid out.
  const int centre = (bounds.left + bounds.right) / 2;
  EXPECT_EQ(r.left, Round(10 * (bounds.Width() - w) / 100.0) + centre - w / 2);
}

TEST_F(ChartFixture, ExchangingSeriesChangesTheDrawingAndStoredOrder) {
  TChartSeries* a = Add(1);
  TChartSeries* b = Add(1);
  SeriesEvents events;
  chart.AddListener(&events);
  const int storedA = a->ComponentIndex(), storedB = b->ComponentIndex();
  chart.ExchangeSeries(0, 1);
  EXPECT_EQ(chart.Series(0), b);
  EXPECT_EQ(chart.Series(1), a);
  // The stored order of the owner's components follows.
  EXPECT_EQ(b->ComponentIndex(), storedA);
  EXPECT_EQ(a->ComponentIndex(), storedB);
  ASSERT_FALSE(events.kinds.empty());
  EXPECT_EQ(events.kinds.back(), sekExchanged);
  chart.RemoveListener(&events);
}

TEST_F(ChartFixture, AddingAndRemovingBroadcasts) {
  SeriesEvents events;
  chart.AddListener(&events);
  TChartSeries* s = Add(0);
  chart.AddSeries(s);  // already there: nothing
  chart.RemoveSeries(s);
  chart.RemoveSeries(s);  // not there: nothing
  EXPECT_EQ(events.kinds, (std::vector<TKivSeriesEventStyle>{sekAdded, sekRemoved}));
  chart.RemoveListener(&events);
  delete s;
}

TEST_F(ChartFixture, LegendForgetsASeriesThatLeaves) {
  TChartSeries* a = Add(3);
  Add(4);
  chart.Legend()->SetSeries(a);
  delete a;
  EXPECT_EQ(chart.Legend()->Series(), nullptr);
  chart.Legend()->SetLegendStyle(lsValues);
  DrawChart();
  EXPECT_EQ(chart.Legend()->TotalItems(), 4);
}

TEST(Chart, DesignedChartTitleIsItsClassName) {
  TComponent form;
  form.SetDesigning(true);
  TChart chart(&form);
  EXPECT_EQ(chart.Title()->Text(), (std::vector<std::string>{"TChart"}));
}

TEST(Chart, DestroyingTheChartDestroysItsSeries) {
  bool destroyed = false;
  {
    TChart chart;
    auto* s = new TracedSeries(nullptr, &destroyed);
    chart.AddSeries(s);
  }
  EXPECT_TRUE(destroyed);
}

TEST_F(ChartFixture, ShowsAxesAndLegendShown) {
  EXPECT_TRUE(chart.ShowsAxes());
  EXPECT_FALSE(chart.LegendShown());
  TChartSeries* s = Add(3);
  EXPECT_TRUE(chart.LegendShown());
  s->SetActive(false);
  EXPECT_FALSE(chart.LegendShown());
  chart.Legend()->SetCheckBoxes(true);
  EXPECT_TRUE(chart.LegendShown());
}

TEST_F(ChartFixture, WallThicknessPerAxis) {
  chart.LeftWall()->SetSize(4);
  chart.BottomWall()->SetSize(5);
  chart.BackWall()->SetSize(6);
  chart.RightWall()->SetSize(7);
  chart.SetView3D(true);
  EXPECT_EQ(chart.CalcWallSize(chart.LeftAxis()), 4);
  EXPECT_EQ(chart.CalcWallSize(chart.BottomAxis()), 5);
  EXPECT_EQ(chart.CalcWallSize(chart.TopAxis()), 6);
  EXPECT_EQ(chart.CalcWallSize(chart.RightAxis()), 0);  // hidden
  chart.SetView3D(false);
  EXPECT_EQ(chart.CalcWallSize(chart.LeftAxis()), 0);
}

TEST_F(ChartFixture, TitlesTakeRoomBeforeTheAxes) {
  Add(5);
  chart.Title()->SetText({"Title"});
  chart.Foot()->SetText({"Foot"});
  chart.SetView3D(false);
  DrawChart();
  // Legend and titles are drawn flat before the axes are laid out.
  const int begin2D = IndexOf("Begin2D"), end2D = IndexOf("End2D");
  ASSERT_GE(begin2D, 0);
  int title = -1;
  for (int i = begin2D; i < end2D; ++i)
    if (canvas->Calls()[i].Text == "Title") title = i;
  EXPECT_GT(title, begin2D);
  EXPECT_LT(chart.Title()->ShapeBounds().bottom, chart.ChartRect().top);
  EXPECT_GT(chart.Foot()->ShapeBounds().top, chart.ChartRect().bottom);
}

TEST_F(ChartFixture, WallsIn3DBehindTheSeries) {
  Add(5);
  chart.SetView3D(true);
  chart.BackWall()->SetTransparent(false);
  DrawChart();
  // Back wall (a plane at the back), then the left and the bottom walls.
  const int back = IndexOf("RectangleWithZ");
  const int left = IndexOf("RectangleZ");
  const int bottom = IndexOf("RectangleY");
  ASSERT_GE(back, 0);
  ASSERT_GE(left, 0);
  ASSERT_GE(bottom, 0);
  EXPECT_LT(back, left);
  EXPECT_LT(left, bottom);
}

TEST_F(ChartFixture, HatchedWallsShowTheirBrushColourBehindTheHatch) {
  Add(5);
  chart.SetColor(clWhite);
  for (TCustomChartWall* wall :
       {static_cast<TCustomChartWall*>(chart.BackWall()), static_cast<TCustomChartWall*>(chart.LeftWall())}) {
    wall->SetTransparent(false);
    wall->SetColor(clYellow);
    wall->Brush()->SetStyle(bsDiagCross);
    wall->Brush()->SetColor(clNavy);
  }
  struct Case {
    bool view3D;
    const char* call;
  };
  for (const Case& c : {Case{false, "Rectangle"}, Case{true, "RectangleZ"}}) {
    SCOPED_TRACE(c.call);
    chart.SetView3D(c.view3D);
    DrawChart();
    // The first such call after the legend.
    const int index = IndexOf(c.call, IndexOf("End2D"));
    ASSERT_GE(index, 0);
    const TCanvasCall* wall = &canvas->Calls()[index];
    EXPECT_EQ(wall->Brush.Color, clYellow);
    EXPECT_EQ(wall->BackMode, cbmOpaque);
    EXPECT_EQ(wall->BackColor, clNavy);
  }
}

TEST_F(ChartFixture, LeftWallFacingTheViewerIsDrawnLast) {
  Add(5);
  chart.SetView3D(true);
  DrawChart();
  // The default view shows the left wall's inside: it is drawn before the series.
  EXPECT_FALSE(chart.LeftWallFacesViewer());
  EXPECT_LT(IndexOf("RectangleZ"), IndexOf("EllipseWithZ"));

  chart.View3DOptions()->SetOrthoAngle(135);  // the depth runs up to the left
  DrawChart();
  ASSERT_TRUE(chart.LeftWallFacesViewer());
  const int left = IndexOf("RectangleZ");
  ASSERT_GE(left, 0);
  EXPECT_GT(left, IndexOf("RectangleY"));
  // Over every point of the series, and followed by its axis again.
  int lastPoint = -1;
  for (int i = 0; i < int(canvas->Calls().size()); ++i)
    if (canvas->Calls()[i].Name == "EllipseWithZ") lastPoint = i;
  EXPECT_GT(left, lastPoint);
  EXPECT_GE(IndexOf("TextOut3D", left), 0);
}

TEST_F(ChartFixture, CustomLegendIsDrawnAfterTheSeries) {
  Add(3);
  Add(3);
  chart.Legend()->SetLeft(10);
  chart.Legend()->SetTop(10);
  chart.SetView3D(false);
  const TRect before = chart.ChartRect();
  (void)before;
  DrawChart();
  // The legend lists the two series after the axes' labels were drawn.
  const auto texts = canvas->Find("TextOut");
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[texts.size() - 2]->Text, chart.SeriesTitleOrName(chart.Series(0)));
  EXPECT_EQ(texts.back()->Text, chart.SeriesTitleOrName(chart.Series(1)));
}

TEST_F(ChartFixture, LegendEventsOfTheChart) {
  Add(3);
  Add(3);
  chart.SetView3D(false);
  chart.OnGetLegendText = [](TCustomChart*, TLegendStyle style, std::int32_t index, std::string& text) {
    EXPECT_EQ(style, lsSeries);
    text = "item " + std::to_string(index);
  };
  chart.OnGetLegendRect = [](TCustomChart*, TRect& r) { r.top += 100, r.bottom += 100; };
  DrawChart();
  EXPECT_EQ(chart.Legend()->ShapeBounds().top,
            chart.Legend()->ShapeBounds().bottom - chart.Legend()->ItemHeight() * 2 - 2);
  int found = 0;
  for (const TCanvasCall* c : canvas->Find("TextOut"))
    if (c->Text == "item 0" || c->Text == "item 1") {
      ++found;
      EXPECT_GT(c->Args[1], 100);
    }
  EXPECT_EQ(found, 2);
}

// Marks in the legend style show the legend's value text of their point.
TEST_F(ChartFixture, LegendStyleMarksShowTheLegendsText) {
  TChartSeries* s = Add(0);
  s->Add(5, "five");
  s->Marks()->SetStyle(smsLegend);
  chart.Legend()->SetTextStyle(ltsPlain);
  EXPECT_EQ(s->ValueMarkText(0), "five");
  chart.Legend()->SetTextStyle(ltsValue);
  EXPECT_EQ(s->ValueMarkText(0), "5");
}

// A function that makes three points of its own, without a source.
class TThreePoints : public TKivFunction {
 public:
  TThreePoints() { SetNoSourceRequired(true); }
  void AddPoints(TChartSeries*) override {
    for (int i = 0; i < 3; ++i) ParentSeries()->Add(i);
  }
};

TEST(Chart, SeriesSymbolOnAnyCanvasWithoutAChart) {
  TChartSeries s(nullptr);
  s.SetSeriesColor(clBlue);
  TRecordingCanvas c;
  PaintSeriesLegend(s, c, {0, 0, 10, 8});
  const TCanvasCall* r = c.First("Rectangle");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Brush.Color, clBlue);
  EXPECT_EQ(s.ParentChart(), nullptr);
}

TEST(Chart, SeriesSymbolWithoutAChartLeavesTheSeriesAsItWas) {
  // Default colour, a function that would compute points in a chart, and points of its own.
  TChartSeries s(nullptr);
  s.SetFunction(new TThreePoints);
  s.Add(7);
  TRecordingCanvas c;
  PaintSeriesLegend(s, c, {0, 0, 10, 8});
  const TCanvasCall* r = c.First("Rectangle");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Brush.Color, clRed);  // the colour a first series takes
  EXPECT_EQ(s.SeriesColor(), clKivColor);
  EXPECT_EQ(s.Count(), 1);
  EXPECT_EQ(s.ParentChart(), nullptr);
}

// The published property of that name in the class or its parents.
const TPropInfo* Prop(const TClassInfo& info, std::string_view name) {
  for (const TClassInfo* c = &info; c; c = c->Parent)
    for (const TPropInfo& p : c->Props)
      if (name == p.Name) return &p;
  return nullptr;
}

TEST(Chart, DescriptionsAndLegacyBackColor) {
  TChart chart;
  for (const char* name : {"Legend", "Title", "SubTitle", "Foot", "SubFoot", "BackWall", "LeftWall",
                           "BottomWall", "RightWall", "Frame", "ScrollMouseButton"})
    EXPECT_NE(Prop(TChart::Info, name), nullptr) << name;
  const TPropInfo* back = Prop(TChart::Info, "BackColor");
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->Legacy);
  back->SetOrd(chart, clRed);
  EXPECT_EQ(chart.BackWall()->Color(), clRed);
  // A wall's colour is written only when it differs from that wall's own colour.
  const TPropInfo* color = Prop(TChartWall::Info, "Color");
  ASSERT_NE(color, nullptr);
  EXPECT_FALSE(IsPropertyStored(*color, *chart.LeftWall()));
  chart.LeftWall()->SetColor(clWhite);
  EXPECT_TRUE(IsPropertyStored(*color, *chart.LeftWall()));
  // A title's place is written only when it is placed by hand.
  const TPropInfo* left = Prop(TChartTitle::Info, "Left");
  ASSERT_NE(left, nullptr);
  EXPECT_FALSE(IsPropertyStored(*left, *chart.Title()));
  chart.Title()->SetLeft(5);
  EXPECT_TRUE(IsPropertyStored(*left, *chart.Title()));
}

TEST_F(ChartFixture, WallsIn2D) {
  Add(3);
  chart.SetView3D(false);
  chart.RightWall()->SetVisible(true);
  chart.BackWall()->SetTransparent(false);
  DrawChart();
  EXPECT_EQ(canvas->Count("RectangleZ"), 0);  // no right (nor left) wall in 2D
  EXPECT_EQ(canvas->Count("RectangleY"), 0);
  // The back wall fills the chart rectangle, outline included.
  const TRect& r = chart.ChartRect();
  bool found = false;
  for (const TCanvasCall* c : canvas->Find("Rectangle"))
    if (c->Args ==
        std::vector<double>{double(r.left), double(r.top), double(r.right + 1), double(r.bottom + 1)}) {
      found = true;
      EXPECT_EQ(c->Brush.Color, clSilver);
    }
  EXPECT_TRUE(found);
}

TEST(Chart, RegisteredByName) {
  RegisterChartClasses();
  const TClassInfo* info = FindClass("TChart");
  ASSERT_NE(info, nullptr);
  ASSERT_TRUE(info->Create);
  auto made = info->Create(nullptr);
  EXPECT_TRUE(made->InheritsFrom(TCustomChart::Info));
  EXPECT_NE(FindClass("TChartLegend"), nullptr);
  EXPECT_NE(FindClass("TChartBackWall"), nullptr);
}

}  // namespace
}  // namespace kiv
