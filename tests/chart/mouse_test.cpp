// The chart's mouse handling, driven through replays of input on its window: rubber-band
// zooming and its undo, drag and wheel scrolling, zoom by percent, and the click events on
// the part under the mouse in their order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "chart/chart.h"
#include "engine/axis.h"
#include "engine/series.h"
#include "engine/tools.h"
#include "platform/window/replay.h"
#include "platform/window/window.h"

namespace kiv {
namespace {

// Draws each point as a small ellipse and answers clicks within 3 pixels of a point.
class DotSeries : public TChartSeries {
 public:
  using TChartSeries::TChartSeries;
  // Each point is drawn as an ellipse in a box reaching 2 pixels to each side of its screen
  // position, at the series' middle depth.
  void DrawPoint(std::int32_t index) override {
    ParentChart()->Canvas().EllipseWithZ(CalcXPos(index) - 2, CalcYPos(index) - 2, CalcXPos(index) + 2,
                                         CalcYPos(index) + 2, MiddleZ());
  }
  // The hit area is a square, not a circle: a point counts when both the x and y distances are at
  // most 3 pixels. The lowest such index wins, and -1 means no point was hit.
  std::int32_t Clicked(std::int32_t x, std::int32_t y) const override {
    for (std::int32_t i = 0; i < Count(); ++i)
      if (std::abs(CalcXPos(i) - x) <= 3 && std::abs(CalcYPos(i) - y) <= 3) return i;
    return -1;
  }
};

// Each test gets a fresh 400 by 300 flat chart with no legend and one series of 11 points from
// (0,0) to (100,100). The three counters record how many times the zoom, undo and scroll events
// fire.
class ChartMouse : public ::testing::Test {
 protected:
  void SetUp() override {
    chart.SetBounds(0, 0, 400, 300);
    chart.SetView3D(false);
    chart.Legend()->SetVisible(false);
    series = new DotSeries(&owner);
    for (int i = 0; i <= 10; ++i) series->AddXY(i * 10, i * 10);
    chart.AddSeries(series);
    // The handlers only count, so a test can tell an event that fired from a gesture that was
    // ignored.
    chart.OnZoom = [this](TPersistent*) { ++zooms; };
    chart.OnUndoZoom = [this](TPersistent*) { ++undos; };
    chart.OnScroll = [this](TPersistent*) { ++scrolls; };
    // One repaint up front lets the tests read ChartRect and the axis pixel mappings for this
    // layout before any input is played.
    Paint();
  }
  void Paint() { chart.Repaint(); }
  // A script is parsed and replayed on the chart's window, one input event per line, for example
  // "down left x y", "move x y", "up left x y", "wheel", "leave" or "keydown shift".
  void Play(const std::string& script) { win::PlayReplay(chart.Window(), win::ParseReplay(script)); }
  static std::string At(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
  TChartAxis& Left() { return *chart.LeftAxis(); }
  TChartAxis& Bottom() { return *chart.BottomAxis(); }
  // A point in the chart rectangle away from every series point.
  TPoint Empty() const { return {chart.ChartRect().left + 7, chart.ChartRect().top + 5}; }

  // The owner is declared first so it exists before the chart that takes its address, and it is
  // destroyed after the chart.
  TComponent owner;
  TChart chart{&owner};
  DotSeries* series = nullptr;
  int zooms = 0, undos = 0, scrolls = 0;
};

// The expected scales are read before the drag, while the axes still have their automatic ranges.
// y1 is lower on screen, so it gives the left axis minimum. The extra move checks that only the
// press and release corners count.
TEST_F(ChartMouse, ZoomDragGivesTheValuesOfItsCornersAndAnUpLeftDragUndoes) {
  const TRect r = chart.ChartRect();
  const int x0 = r.left + 40, y0 = r.top + 30, x1 = r.left + 150, y1 = r.top + 120;
  const double bottomMin = Bottom().CalcPosPoint(x0), bottomMax = Bottom().CalcPosPoint(x1);
  const double leftMin = Left().CalcPosPoint(y1), leftMax = Left().CalcPosPoint(y0);

  Play("down left " + At(x0, y0) + "\nmove " + At(x0 + 50, y0 + 40) + "\nmove " + At(x1, y1) + "\nup left " +
       At(x1, y1));
  EXPECT_EQ(zooms, 1);
  EXPECT_TRUE(chart.Zoomed());
  // Once the button is released, the rubber band is no longer active.
  EXPECT_FALSE(chart.Zoom()->Active);
  EXPECT_EQ(Bottom().Minimum(), bottomMin);
  EXPECT_EQ(Bottom().Maximum(), bottomMax);
  EXPECT_EQ(Left().Minimum(), leftMin);
  EXPECT_EQ(Left().Maximum(), leftMax);
  // A zoom fixes the axis range, so the left axis is no longer automatic.
  EXPECT_FALSE(Left().Automatic());

  // A second zoom keeps the scales saved before the first: one undo returns to them.
  Play("down left " + At(x0, y0) + "\nup left " + At(x1, y1));
  EXPECT_EQ(zooms, 2);
  // A drag from the lower right to the upper left is the undo gesture. After a single undo the
  // axes are automatic again and nothing is left saved, which shows the second zoom kept the
  // scales saved before the first.
  Play("down left " + At(x1, y1) + "\nup left " + At(x0, y0));
  EXPECT_EQ(undos, 1);
  EXPECT_FALSE(chart.Zoomed());
  EXPECT_TRUE(Left().Automatic());
  EXPECT_TRUE(Bottom().Automatic());
  EXPECT_TRUE(chart.SavedScales().empty());
}

// Each case presses at Empty() plus (20,20). A 16-pixel side, a small up-left drag of 10 pixels or
// the middle button must start neither a zoom nor an undo.
TEST_F(ChartMouse, SmallDragsAndOtherButtonsNeitherZoomNorUndo) {
  const TPoint p = Empty();
  struct Case {
    const char* name;
    int dx, dy;
    const char* button;
  };
  for (const Case& c : {Case{"just 16 across", 16, 60, "left"}, Case{"just 16 down", 60, 16, "left"},
                        Case{"back by 10", -10, -10, "left"}, Case{"middle button", 60, 60, "middle"}}) {
    // Failures are labelled with the case name, because all the cases share one chart.
    SCOPED_TRACE(c.name);
    Play(std::string("down ") + c.button + " " + At(p.x + 20, p.y + 20) + "\nup " + c.button + " " +
         At(p.x + 20 + c.dx, p.y + 20 + c.dy));
    // The counters add up over the loop, so they must still be zero after every case.
    EXPECT_EQ(zooms, 0);
    EXPECT_EQ(undos, 0);
    EXPECT_TRUE(Left().Automatic());
  }
}

// In a horizontal zoom only the bottom axis changes. The 20-pixel vertical span of the drag is
// ignored, and the left axis keeps its range to within 1e-9.
TEST_F(ChartMouse, HorizontalZoomKeepsTheVerticalRange) {
  chart.Zoom()->SetDirection(tzdHorizontal);
  const double leftMin = Left().Minimum(), leftMax = Left().Maximum();
  const TPoint p = Empty();
  const double bottomMin = Bottom().CalcPosPoint(p.x + 10);
  Play("down left " + At(p.x + 10, p.y + 50) + "\nup left " + At(p.x + 100, p.y + 70));
  EXPECT_EQ(zooms, 1);
  EXPECT_NEAR(Left().Minimum(), leftMin, 1e-9);
  EXPECT_NEAR(Left().Maximum(), leftMax, 1e-9);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), bottomMin);
}

// The zoom is requested directly with ZoomRect, not with the mouse. With 4 steps, the window is
// painted 3 more times and one zoom event fires.
TEST_F(ChartMouse, AnimatedZoomEndsOnItsTargetAfterItsSteps) {
  chart.Zoom()->SetAnimated(true);
  chart.Zoom()->SetAnimatedSteps(4);
  const int before = chart.Window().PaintCount();
  chart.ZoomRect({chart.ChartRect().left + 20, chart.ChartRect().top + 20, chart.ChartRect().left + 90,
                  chart.ChartRect().top + 80});
  EXPECT_EQ(chart.Window().PaintCount() - before, 3);  // the steps before the last are shown
  EXPECT_EQ(zooms, 1);
  EXPECT_TRUE(chart.Zoomed());
}

// The test runs without and then with animation. ZoomPercent(110) on 0..100 moves each end inward
// by 10% of the span, giving 10..90. ZoomPercent(50) moves each end outward by 50%, giving
// -50..150.
TEST_F(ChartMouse, ZoomPercentAroundTheCentre) {
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated);
    chart.Zoom()->SetAnimated(animated);
    Left().SetMinMax(0, 100);
    chart.ZoomPercent(110);
    EXPECT_DOUBLE_EQ(Left().Minimum(), 10);
    EXPECT_DOUBLE_EQ(Left().Maximum(), 90);
    // Undoing after each pass makes the next pass, and the check after the loop, start from
    // unzoomed axes.
    chart.UndoZoom();
  }
  // Automatic axes start from their series' extremes (0..100 here); below 100 zooms out.
  chart.ZoomPercent(50);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), -50);
  EXPECT_DOUBLE_EQ(Bottom().Maximum(), 150);
}

TEST_F(ChartMouse, DragScrollingAddsUpAndStopsOutsideTheChart) {
  const TPoint p{chart.ChartRect().left + 100, chart.ChartRect().top + 100};
  Bottom().SetMinMax(0, 100);
  Left().SetMinMax(0, 100);
  Paint();
  // span20 is the axis value that 20 pixels cover. It is measured after the repaint, so it uses
  // the 0..100 mapping.
  const double span20 = Bottom().CalcPosPoint(p.x + 20) - Bottom().CalcPosPoint(p.x);

  // Two separate right-button drags of 10 pixels to the left each move the bottom range up by half
  // of span20. Together they add up to span20, and each drag fires one scroll event.
  Play("down right " + At(p.x, p.y) + "\nmove " + At(p.x - 10, p.y) + "\nup right " + At(p.x - 10, p.y) +
       "\ndown right " + At(p.x, p.y) + "\nmove " + At(p.x - 10, p.y) + "\nup right " + At(p.x - 10, p.y));
  EXPECT_NEAR(Bottom().Minimum(), span20, 1e-9);
  EXPECT_NEAR(Bottom().Maximum(), 100 + span20, 1e-9);
  EXPECT_DOUBLE_EQ(Left().Minimum(), 0);  // no vertical movement
  EXPECT_EQ(scrolls, 2);
  EXPECT_FALSE(chart.Zoomed());

  chart.UndoZoom();  // scrolling saved the scales first
  // Returning to 0 shows the saved scales predate both drags.
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 0);
  // After the undo, the chart is repainted so the next drag maps pixels with the 0..100 scale
  // again.
  Paint();
  // One 20-pixel move gives span20 on its own, just as the two 10-pixel drags did.
  Play("down right " + At(p.x, p.y) + "\nmove " + At(p.x - 20, p.y));
  EXPECT_NEAR(Bottom().Minimum(), span20, 1e-9);
  Play("move -5 " + std::to_string(p.y));  // outside: the drag ends
  EXPECT_FALSE(chart.Panning().Active);
  // This move and release come after the drag ended outside the chart, so they leave the range
  // where the earlier move put it.
  Play("move " + At(p.x - 40, p.y) + "\nup right " + At(p.x - 40, p.y));
  EXPECT_NEAR(Bottom().Minimum(), span20, 1e-9);
}

// OnAllowScroll vetoes every horizontal axis. A diagonal drag therefore moves only the left axis,
// and it still counts as one scroll.
TEST_F(ChartMouse, AllowScrollVetoAndPanningModes) {
  Bottom().SetMinMax(0, 100);
  Left().SetMinMax(0, 100);
  Paint();
  // The handler receives each axis with its proposed ends by reference, along with the allow flag
  // it may clear.
  chart.OnAllowScroll = [](TChartAxis* axis, double&, double&, bool& allow) { allow = !axis->Horizontal(); };
  const TPoint p{chart.ChartRect().left + 100, chart.ChartRect().top + 100};
  Play("down right " + At(p.x, p.y) + "\nmove " + At(p.x + 10, p.y + 10) + "\nup right " +
       At(p.x + 10, p.y + 10));
  EXPECT_EQ(scrolls, 1);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 0);  // vetoed
  EXPECT_NE(Left().Minimum(), 0);

  chart.OnAllowScroll = nullptr;
  // With vertical-only panning, a purely horizontal move changes nothing and fires no scroll
  // event.
  chart.SetAllowPanning(pmVertical);
  Play("down right " + At(p.x, p.y) + "\nmove " + At(p.x + 10, p.y) + "\nup right " + At(p.x + 10, p.y));
  EXPECT_EQ(scrolls, 1);  // a horizontal move with vertical panning applies nothing
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 0);

  // With panning switched off, a right press does not even start a pan.
  chart.SetAllowPanning(pmNone);
  Play("down right " + At(p.x, p.y));
  EXPECT_FALSE(chart.Panning().Active);
}

// Leaving the window during a right-button pan ends the pan. Leaving during a left-button zoom
// keeps the rubber band, so a later release still zooms.
TEST_F(ChartMouse, LeavingTheWindowEndsAScrollButNotAZoom) {
  const TPoint p{chart.ChartRect().left + 100, chart.ChartRect().top + 100};
  Play("down right " + At(p.x, p.y) + "\nleave");
  EXPECT_FALSE(chart.Panning().Active);
  // The right button is released first, so the left press starts from a state with no buttons
  // held.
  Play("up right " + At(p.x, p.y) + "\ndown left " + At(p.x, p.y) + "\nleave");
  EXPECT_TRUE(chart.Zoom()->Active);
  Play("up left " + At(p.x + 60, p.y + 60));
  EXPECT_EQ(zooms, 1);
}

// A wheel notch down at (200,150) shifts the left axis by 3% of its 100 span, from 0..100 to
// 3..103. The bottom axis does not move. The "up ... 2" event then takes the minimum from 3 to -3,
// a shift of 6.
TEST_F(ChartMouse, WheelScrollsTheVerticalAxesByThreePercent) {
  Left().SetMinMax(0, 100);
  Bottom().SetMinMax(0, 100);
  Play("wheel down 200 150");
  EXPECT_DOUBLE_EQ(Left().Minimum(), 3);
  EXPECT_DOUBLE_EQ(Left().Maximum(), 103);
  EXPECT_DOUBLE_EQ(Bottom().Minimum(), 0);
  Play("wheel up 200 150 2");
  EXPECT_NEAR(Left().Minimum(), -3, 1e-9);

  int downs = 0;
  chart.OnMouseWheelDown = [&](TPersistent*, TShiftState, TPoint) { ++downs; };
  // With wheel scrolling switched off, the wheel handler still runs but the axis stays at -3. The
  // flag is switched back on so later tests find wheel scrolling enabled.
  WheelScrollEnabled = false;
  Play("wheel down 200 150");
  WheelScrollEnabled = true;
  EXPECT_EQ(downs, 1);
  EXPECT_NEAR(Left().Minimum(), -3, 1e-9);
}

// ---- Click events --------------------------------------------------------------------------

struct Clicks {
  // The names of the fired events, in the order they fired.
  std::vector<std::string> log;
};

TEST_F(ChartMouse, SeriesClickFiresWithItsPointUnlessNobodyListens) {
  Clicks c;
  chart.OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
    c.log.push_back("back");
  };
  // Point 4 holds the value (40,40). Its screen position is used both to check the hit test and to
  // click on it.
  const TPoint point{series->CalcXPos(4), series->CalcYPos(4)};
  EXPECT_EQ(chart.ChartPartAt(point.x, point.y).Part, pkSeries);
  EXPECT_EQ(chart.ChartPartAt(point.x, point.y).PointIndex, 4);

  // Nobody listens to the series: the press is a press on the chart area.
  Play("down left " + At(point.x, point.y) + "\nup left " + At(point.x, point.y));
  EXPECT_EQ(c.log, (std::vector<std::string>{"back"}));

  c.log.clear();
  // From here the series has click and double-click handlers, and the chart has a series click
  // handler.
  series->OnClick = [&](TChartSeries*, std::int32_t i, TMouseButton, TShiftState, int, int) {
    c.log.push_back("click " + std::to_string(i));
  };
  series->OnDblClick = [&](TChartSeries*, std::int32_t i, TMouseButton, TShiftState, int, int) {
    c.log.push_back("dbl " + std::to_string(i));
    chart.SetMouseStopped(true);  // handled: no zoom, no background click
  };
  chart.OnClickSeries = [&](TCustomChart*, TChartSeries* s, std::int32_t i, TMouseButton, TShiftState, int,
                            int) {
    c.log.push_back(std::string("chart ") + (s == series ? "series " : "other ") + std::to_string(i));
  };
  // The series' own handler runs before the chart's OnClickSeries, for the click and for the
  // double-click alike, and no background click follows.
  Play("down left " + At(point.x, point.y) + "\nup left " + At(point.x, point.y) + "\ndblclick left " +
       At(point.x, point.y));
  // OnClickSeries leaves MouseStopped set: handled.
  EXPECT_EQ(c.log, (std::vector<std::string>{"click 4", "chart series 4", "dbl 4", "chart series 4"}));
  // MouseStopped reads false once the replay is done, even though the handlers set it during the
  // events.
  EXPECT_FALSE(chart.MouseStopped());
}

// The title handler clears MouseStopped, so the press goes on: the background click is logged
// after the title click, and a rubber-band zoom starts.
TEST_F(ChartMouse, TitleHandlerThatLetsGoStartsTheZoomAndTheBackgroundClick) {
  chart.Title()->SetText({"Title"});
  Paint();
  // ShapeBounds is read after the repaint that laid out the new text.
  const TRect t = chart.Title()->ShapeBounds();
  const TPoint p{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  ASSERT_EQ(chart.ChartPartAt(p.x, p.y).Part, pkTitle);
  Clicks c;
  chart.OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
    c.log.push_back("back");
  };
  chart.OnClickTitle = [&](TCustomChart* sender, TChartTitle* title, TMouseButton, TShiftState, int, int) {
    c.log.push_back(title == chart.Title() ? "title" : "other");
    sender->SetMouseStopped(false);
  };
  Play("down left " + At(p.x, p.y));
  EXPECT_EQ(c.log, (std::vector<std::string>{"title", "back"}));
  EXPECT_TRUE(chart.Zoom()->Active);
}

TEST_F(ChartMouse, LegendCheckBoxToggleIsNotABackgroundClick) {
  DotSeries* second = new DotSeries(&owner);
  second->AddXY(0, 50);
  chart.AddSeries(second);
  chart.Legend()->SetVisible(true);
  Paint();
  // The middle of the legend's first item.
  const TRect r = chart.Legend()->ShapeBounds();
  // The scan runs down the legend's middle column to the first row that hits item 0. It then steps
  // 2 pixels lower, so the press lands inside the item and not on its top edge.
  TPoint item{-1, -1};
  for (int y = r.top; y < r.bottom && item.x < 0; ++y)
    if (chart.Legend()->Clicked((r.left + r.right) / 2, y) == 0) item = {(r.left + r.right) / 2, y + 2};
  ASSERT_GE(item.x, 0);
  EXPECT_EQ(chart.ChartPartAt(item.x, item.y).Part, pkLegend);

  Clicks c;
  chart.OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
    c.log.push_back("back");
  };
  Play("down left " + At(item.x, item.y) + "\nup left " + At(item.x, item.y));
  EXPECT_EQ(c.log, (std::vector<std::string>{"back"}));  // no check boxes, no legend handler
  EXPECT_TRUE(series->Active());

  c.log.clear();
  // With check boxes shown, a click on the item toggles its series and is not passed on as a
  // background click.
  chart.Legend()->SetCheckBoxes(true);
  Paint();
  Play("down left " + At(item.x, item.y) + "\nup left " + At(item.x, item.y));
  EXPECT_TRUE(c.log.empty());
  // Adding the two Active flags gives 1, so exactly one of the two series is active.
  EXPECT_EQ(series->Active() + second->Active(), 1);  // the first item's series flipped
}

TEST_F(ChartMouse, AxisClickAndNothingUnderTheMouse) {
  Clicks c;
  chart.OnClickAxis = [&](TCustomChart*, TChartAxis* axis, TMouseButton, TShiftState, int, int) {
    c.log.push_back(axis == chart.LeftAxis() ? "left axis" : "other axis");
  };
  chart.OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) {
    c.log.push_back("back");
  };
  const TRect r = chart.ChartRect();
  // Two pixels left of the chart rectangle, halfway down, lies on the left axis. A click there
  // reports that axis only and starts no zoom.
  const TPoint onAxis{r.left - 2, (r.top + r.bottom) / 2};
  ASSERT_EQ(chart.ChartPartAt(onAxis.x, onAxis.y).Part, pkAxis);
  Play("down left " + At(onAxis.x, onAxis.y) + "\nup left " + At(onAxis.x, onAxis.y));
  EXPECT_EQ(c.log, (std::vector<std::string>{"left axis"}));
  EXPECT_FALSE(chart.Zoom()->Active);

  c.log.clear();
  // The point (2,2) is outside the chart rectangle and on no part, so a click there is a
  // background click only.
  EXPECT_EQ(chart.ChartPartAt(2, 2).Part, pkNone);
  Play("down left 2 2\nup left 2 2");
  EXPECT_EQ(c.log, (std::vector<std::string>{"back"}));
  EXPECT_FALSE(chart.Zoom()->Active);  // outside the chart nothing is dragged
}

// A tool that claims every press.
class ClaimingTool : public TKivCustomTool {
 public:
  using TKivCustomTool::TKivCustomTool;
  // The tool sets MouseStopped on every press, which keeps the chart from handling the press
  // itself.
  void ToolMouseEvent(TToolMouseKind kind, TMouseButton, TShiftState, std::int32_t, std::int32_t) override {
    if (kind == tmDown) {
      ++presses;
      ParentChart()->SetMouseStopped(true);
    }
  }
  int presses = 0;
};

TEST_F(ChartMouse, AToolThatClaimsThePressKeepsItFromTheChart) {
  // The tool is given the fixture's owner and attached to the chart, so it receives the chart's
  // mouse events.
  auto* tool = new ClaimingTool(&owner);
  tool->SetParentChart(&chart);
  int backs = 0;
  chart.OnClickBackground = [&](TCustomChart*, TMouseButton, TShiftState, int, int) { ++backs; };
  const TPoint p = Empty();
  Play("down left " + At(p.x, p.y));
  EXPECT_EQ(tool->presses, 1);
  EXPECT_EQ(backs, 0);
  EXPECT_FALSE(chart.Zoom()->Active);
  // MouseStopped is back to false after the press, so the next press is not blocked.
  EXPECT_FALSE(chart.MouseStopped());
}

// Once the zoom needs Shift, a plain press starts nothing. Holding Shift only at the press is
// enough, even if it is let go before the move.
TEST_F(ChartMouse, ZoomNeedsItsKeysAndTheRubberBandIsGoneAfterTheRelease) {
  chart.Zoom()->SetKeyShift(ssShift);
  const TPoint p = Empty();
  Play("down left " + At(p.x + 10, p.y + 10));
  EXPECT_FALSE(chart.Zoom()->Active);
  Play("up left " + At(p.x + 10, p.y + 10));

  Paint();
  // The surface is copied after a full paint, so the rubber band's drawing, and its later removal,
  // can be compared against it.
  const gdi::Bitmap before = chart.Window().Surface();
  std::vector<TRect> presented;
  chart.Window().OnPresented = [&](const TRect& r) { presented.push_back(r); };
  Play("keydown shift\ndown left " + At(p.x + 10, p.y + 10) + "\nkeyup shift\nmove " +
       At(p.x + 40, p.y + 30));
  EXPECT_TRUE(chart.Zoom()->Active);
  EXPECT_NE(chart.Window().Surface(), before);
  ASSERT_FALSE(presented.empty());      // the band is shown as it is drawn
  // Raising the minimum to 100 pixels makes the 30 by 20 release too small to zoom. The band must
  // still be erased, leaving the surface as it was before.
  chart.Zoom()->SetMinimumPixels(100);  // the release will not zoom
  Play("up left " + At(p.x + 40, p.y + 30));
  EXPECT_EQ(chart.Window().Surface(), before);
  EXPECT_EQ(zooms, 0);
}

}  // namespace
}  // namespace kiv
