// The cursor tool on a drawn chart: placing, hit testing, dragging and following the mouse
// through the chart's mouse handling, snapping, exclusive-or drawing and its change event.
#include "tools/cursor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/registry.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "series/line.h"
#include "tools/register.h"

namespace kiv {
namespace {

// Counts repaint requests and the presses that reach the chart's own handling.
class CountingChart : public TChart {
 public:
  // Every repaint request is counted, then passed to the chart.
  void Invalidate() override {
    ++invalidated;
    TChart::Invalidate();
  }
  int invalidated = 0;
  int chartPresses = 0;

 protected:
  // Only presses the cursor tool does not take reach this point, so the count shows which presses
  // the tool held.
  void ChartMouseDown(TMouseButton button, TShiftState shift, int x, int y) override {
    ++chartPresses;
    TChart::ChartMouseDown(button, shift, x, y);
  }
};

// Writes a picture for people to look at.
void WriteTestPicture(const gdi::Bitmap& bitmap, const std::string& name) {
  // The same directory OutDir in the support readers chooses: KIV_TEST_OUT, else kiv-test-out in
  // the temporary directory.
  const char* env = std::getenv("KIV_TEST_OUT");
  const std::filesystem::path dir =
      env != nullptr ? env : std::filesystem::temp_directory_path() / "kiv-test-out";
  std::filesystem::create_directories(dir);
  image::WritePng(bitmap, (dir / name).string());
}

// One OnChange call's arguments: the position, the values, the snapped series and point index, or
// -1.
struct Change {
  std::int32_t x, y;
  double xValue, yValue;
  TChartSeries* series;
  std::int32_t index;
};

class Cursor : public ::testing::Test {
 protected:
  Cursor() {
    chart.SetBounds(0, 0, 400, 300);
    chart.SetView3D(false);
    chart.SetBufferedDisplay(false);
    // With the legend hidden and 3D off, the axes span most of the 400 by 300 chart.
    chart.Legend()->SetVisible(false);
    series = new TLineSeries;
    chart.AddSeries(series);
    // The points are (0, 10) (2, 30) (4, 10) (6, 30), so ties in x or y give the nearest-point
    // cases.
    for (double x : {0, 2, 4, 6}) series->AddXY(x, x == 0 || x == 4 ? 10 : 30);
    tool = new TCursorTool;
    chart.Tools().Add(tool);
    tool->OnChange = [this](TCursorTool* sender, std::int32_t x, std::int32_t y, double xv, double yv,
                            TChartSeries* s, std::int32_t index) {
      // Every change must come from the fixture's tool.
      EXPECT_EQ(sender, tool);
      changes.push_back({x, y, xv, yv, s, index});
    };
  }

  // Drawing goes into the window's canvas, and Surface then reads back the pixels.
  void Render() { chart.Draw(chart.Window().Canvas(), {0, 0, 400, 300}); }
  const gdi::Bitmap& Surface() { return chart.Window().Surface(); }
  TChartAxis& H() { return *chart.BottomAxis(); }
  TChartAxis& V() { return *chart.LeftAxis(); }
  // Mouse events go through the window, so the chart's mouse handling decides whether the tool or
  // the chart receives them.
  void Press(int x, int y) { chart.Window().MouseDown(mbLeft, {}, x, y); }
  void Move(int x, int y) { chart.Window().MouseMove({}, x, y); }
  void Release(int x, int y) { chart.Window().MouseUp(mbLeft, {}, x, y); }

  CountingChart chart;
  TLineSeries* series;
  TCursorTool* tool;
  std::vector<Change> changes;
};

TEST_F(Cursor, PlacedInTheMiddleAtTheFirstDrawing) {
  // Until the first drawing the tool has no position: -1 on both axes.
  EXPECT_EQ(tool->XPos(), -1);
  EXPECT_EQ(tool->YPos(), -1);
  EXPECT_EQ(tool->Style(), cssBoth);
  Render();
  // The first drawing puts the crossing at the middle of both axes, and the values are the axis
  // values there.
  const std::int32_t xm = (H().IStartPos() + H().IEndPos()) / 2;
  const std::int32_t ym = (V().IStartPos() + V().IEndPos()) / 2;
  EXPECT_EQ(tool->XPos(), xm);
  EXPECT_EQ(tool->YPos(), ym);
  EXPECT_DOUBLE_EQ(tool->XValue(), H().CalcPosPoint(xm));
  EXPECT_DOUBLE_EQ(tool->YValue(), V().CalcPosPoint(ym));
  ASSERT_EQ(changes.size(), 1u);
  // No series is set, so the placement reports no point.
  EXPECT_EQ(changes[0].index, -1);
  // A second drawing neither moves the cursor nor reports a change.
  Render();  // placed once
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(Cursor, ValuesSetBeforeTheFirstDrawingAreKept) {
  // A value set before the first drawing is kept; only the unset Y goes to the middle.
  tool->SetXValue(4);
  Render();
  EXPECT_EQ(tool->XValue(), 4);
  EXPECT_EQ(tool->XPos(), H().CalcXPosValue(4));
  EXPECT_EQ(tool->YPos(), (V().IStartPos() + V().IEndPos()) / 2);
  // An infinite value is refused with a KivException.
  EXPECT_THROW(tool->SetYValue(std::numeric_limits<double>::infinity()), KivException);
}

TEST_F(Cursor, HitTest) {
  Render();
  const int x = tool->XPos(), y = tool->YPos();
  const TRect r = tool->CursorRect();
  struct Case {
    TCursorToolStyle style;
    int dx, dy;
    TCursorHit hit;
  };
  // A hit needs to be less than 3 pixels from a line: 2 pixels from both lines hits the crossing.
  // 3 pixels off one line, while on the other, hits only the other. A style without a line is
  // never hit on it.
  for (const Case& c : {
           Case{cssBoth, 2, 2, chBoth},
           Case{cssBoth, -2, 1, chBoth},
           Case{cssBoth, 3, 0, chHorizontal},
           Case{cssBoth, 0, -3, chVertical},
           Case{cssBoth, 30, 3, chNone},
           Case{cssHorizontal, 1, 1, chHorizontal},
           Case{cssHorizontal, 0, 3, chNone},
           Case{cssVertical, 2, 40, chVertical},
           Case{cssVertical, 3, 0, chNone},
       }) {
    tool->SetStyle(c.style);
    EXPECT_EQ(tool->CursorHitAt(x + c.dx, y + c.dy), c.hit) << int{c.style} << " " << c.dx << "," << c.dy;
  }
  tool->SetStyle(cssBoth);
  // Outside the cursor rectangle (right and bottom edges excluded) nothing is hit.
  EXPECT_EQ(tool->CursorHitAt(r.right, y), chNone);
  EXPECT_EQ(tool->CursorHitAt(x, r.bottom), chNone);
  EXPECT_EQ(tool->CursorHitAt(r.left, y), chHorizontal);
  // 3 lies outside the three styles and is refused.
  EXPECT_THROW(tool->SetStyle(static_cast<TCursorToolStyle>(3)), KivException);
}

TEST_F(Cursor, DraggingTheCrossingOrOneLine) {
  Render();
  const int x = tool->XPos(), y = tool->YPos();
  changes.clear();

  // A press near both lines holds the crossing: the chart does not see the press.
  Press(x + 1, y + 2);
  EXPECT_EQ(tool->DragState(), chBoth);
  EXPECT_EQ(chart.chartPresses, 0);
  // Each move while dragging sets both positions and values and reports one change, with no
  // series.
  Move(x + 40, y - 30);
  EXPECT_EQ(tool->XPos(), x + 40);
  EXPECT_EQ(tool->YPos(), y - 30);
  EXPECT_DOUBLE_EQ(tool->XValue(), H().CalcPosPoint(x + 40));
  EXPECT_DOUBLE_EQ(tool->YValue(), V().CalcPosPoint(y - 30));
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].x, x + 40);
  EXPECT_EQ(changes[0].series, nullptr);
  Release(x + 40, y - 30);
  EXPECT_EQ(tool->DragState(), chNone);

  // A press on the horizontal line only moves YValue.
  const double xValue = tool->XValue();
  // The horizontal line now lies at y - 30 and the vertical at x + 40, so this press is 1 pixel
  // off the first and 30 pixels off the second.
  Press(x + 10, y - 29);
  EXPECT_EQ(tool->DragState(), chHorizontal);
  Move(x - 50, y + 20);
  EXPECT_DOUBLE_EQ(tool->XValue(), xValue);
  EXPECT_DOUBLE_EQ(tool->YValue(), V().CalcPosPoint(y + 20));
  Release(x - 50, y + 20);

  // A press away from the lines reaches the chart, and moves then change nothing.
  Press(x + 100, y + 100);
  EXPECT_EQ(chart.chartPresses, 1);
  Move(x + 101, y + 101);
  EXPECT_EQ(tool->YPos(), y + 20);
  Release(x + 101, y + 101);
}

TEST_F(Cursor, MouseShapeOverTheLinesAndFollowingTheMouse) {
  // The saved cursor is the one the chart returns to once the mouse leaves the lines.
  chart.SetCursor(crCross);
  chart.SetSavedCursor(crCross);
  Render();
  const int x = tool->XPos(), y = tool->YPos();
  // Near the horizontal line only, the mouse shows a vertical split; near the vertical line only,
  // a horizontal split; at the crossing, size-all.
  Move(x + 20, y + 1);
  EXPECT_EQ(chart.Cursor(), crVSplit);
  // MouseStopped is true while the mouse is over the lines and false once it leaves them.
  EXPECT_TRUE(chart.MouseStopped());
  Move(x - 2, y + 20);
  EXPECT_EQ(chart.Cursor(), crHSplit);
  Move(x, y);
  EXPECT_EQ(chart.Cursor(), crSizeAll);
  Move(x + 20, y + 20);  // over nothing: the chart's own cursor comes back
  EXPECT_EQ(chart.Cursor(), crCross);
  EXPECT_FALSE(chart.MouseStopped());

  tool->SetFollowMouse(true);
  // With FollowMouse on, a press on the crossing starts no drag.
  Press(x, y);  // no drag: the press is the chart's
  EXPECT_EQ(tool->DragState(), chNone);
  Release(x, y);
  // Moves without a press carry the lines to the mouse.
  Move(x + 30, y + 10);
  EXPECT_EQ(tool->XPos(), x + 30);
  EXPECT_EQ(tool->YPos(), y + 10);
  const TRect r = tool->CursorRect();
  // Beyond the cursor rectangle the mouse no longer moves the lines.
  Move(r.right + 5, y);  // outside the rectangle the lines stay
  EXPECT_EQ(tool->XPos(), x + 30);
}

TEST_F(Cursor, NearestPointTiesGoToTheLowerIndex) {
  // Points (0, 10) (2, 30) (4, 10) (6, 30).
  tool->SetSeries(series);
  struct Case {
    TCursorToolStyle style;
    double x, y;
    std::int32_t index;
  };
  // Vertical style looks only at x and horizontal style only at y. x = 1 lies between points 0 and
  // 2 at equal distance and gives index 0. y = 10 matches points 0 and 2 and gives 0. y = 21 is
  // nearer 30 than 10 and gives 1.
  for (const Case& c : {
           Case{cssVertical, 1, 0, 0},
           Case{cssVertical, 3, 99, 1},
           Case{cssVertical, 5.9, 0, 3},
           Case{cssHorizontal, 0, 10, 0},
           Case{cssHorizontal, 9, 30, 1},
           Case{cssHorizontal, 0, 21, 1},
           Case{cssBoth, 3, 20, 1},
           Case{cssBoth, 5.9, 29, 3},
       }) {
    tool->SetStyle(c.style);
    tool->SetXValue(c.x);
    tool->SetYValue(c.y);
    EXPECT_EQ(tool->NearestPoint(), c.index) << int{c.style} << " " << c.x << "," << c.y;
  }
  // Only the visible points count.
  chart.BottomAxis()->SetMinMax(3, 7);
  Render();
  tool->SetStyle(cssVertical);
  tool->SetXValue(0);
  EXPECT_EQ(tool->NearestPoint(), 2);
}

TEST_F(Cursor, SnappingWhileDraggingOrFollowing) {
  // The series is set before the first drawing, and the tool stays unplaced.
  tool->SetSeries(series);  // before the first drawing: nothing to place on yet
  EXPECT_EQ(tool->XPos(), -1);
  tool->SetSnap(true);
  tool->SetStyle(cssVertical);
  Render();
  changes.clear();
  const double yValue = tool->YValue();
  // 50 pixels below the crossing, only the vertical line is near.
  Press(tool->XPos(), tool->YPos() + 50);
  EXPECT_EQ(tool->DragState(), chVertical);
  // x = 2.4 lies nearest the point at x = 2, index 1.
  const int x = H().CalcXPosValue(2.4), y = V().IStartPos() + 10;
  Move(x, y);
  // XValue jumps to the nearest point's X; dragging the vertical line leaves YValue.
  EXPECT_EQ(tool->XValue(), 2);
  EXPECT_EQ(tool->XPos(), H().CalcXPosValue(2));
  // Dragging the vertical line snaps only X, so YValue stays where it was.
  EXPECT_EQ(tool->YValue(), yValue);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].index, 1);
  EXPECT_EQ(changes[0].series, series);
  Release(x, y);

  // Following the mouse, YValue is the mouse's.
  tool->SetFollowMouse(true);
  // x = 4.3 snaps to the point at x = 4, index 2.
  Move(H().CalcXPosValue(4.3), y);
  EXPECT_EQ(tool->XValue(), 4);
  EXPECT_DOUBLE_EQ(tool->YValue(), V().CalcPosPoint(y));
  EXPECT_EQ(changes.back().index, 2);

  // Without points there is nothing to snap to.
  series->Clear();
  // With the points cleared, moves report index -1.
  Move(tool->XPos() + 5, tool->YPos());
  EXPECT_EQ(changes.back().index, -1);
}

TEST_F(Cursor, SnapWithoutSeriesReportsNoPoint) {
  tool->SetSnap(true);
  Render();
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(changes[0].index, -1);
  // SnapToPoint answers -1 with no series.
  EXPECT_EQ(tool->SnapToPoint(), -1);
}

TEST_F(Cursor, SettingTheSeriesSnapsAndASameValueDoesNotRepaint) {
  Render();
  tool->SetSnap(true);
  // 5.5 and 31 are set with snap on but no series yet.
  tool->SetXValue(5.5);
  tool->SetYValue(31);
  // Setting the series snaps to the nearest point, (6, 30), and moves the position with it.
  tool->SetSeries(series);
  EXPECT_EQ(tool->XValue(), 6);
  EXPECT_EQ(tool->YValue(), 30);
  EXPECT_EQ(tool->XPos(), H().CalcXPosValue(6));

  chart.invalidated = 0;
  // Setting the value the tool already holds asks for no repaint; a different value asks once and
  // moves the position.
  tool->SetXValue(6);
  EXPECT_EQ(chart.invalidated, 0);
  tool->SetXValue(4);
  EXPECT_EQ(chart.invalidated, 1);
  EXPECT_EQ(tool->XPos(), H().CalcXPosValue(4));

  // A destroyed series leaves the tool on the chart's axes.
  delete series;
  EXPECT_EQ(tool->Series(), nullptr);
  EXPECT_EQ(tool->GetHorizAxis(), chart.BottomAxis());
}

TEST_F(Cursor, ExclusiveOrLinesDrawnTwiceRestoreEveryPixel) {
  struct Case {
    bool is3D;
    int penWidth;
    TCursorToolStyle style;
  };
  // Flat and 3D, thin and wide pens, and each style.
  for (const Case& c : {Case{false, 1, cssBoth}, Case{false, 3, cssBoth}, Case{true, 1, cssBoth},
                        Case{true, 2, cssHorizontal}, Case{false, 1, cssVertical}}) {
    SCOPED_TRACE(std::to_string(c.is3D) + " " + std::to_string(c.penWidth) + " " + std::to_string(c.style));
    chart.SetView3D(c.is3D);
    tool->Pen()->SetWidth(c.penWidth);
    tool->SetStyle(c.style);
    // The first drawing places the cursor. The second draws without lines; reactivating does not
    // redraw, so the surface held in before has no lines.
    Render();  // places the cursor
    tool->SetActive(false);
    Render();
    tool->SetActive(true);
    const gdi::Bitmap before = Surface();
    // The first RedrawCursor combines the lines into the picture by exclusive or, and the second
    // must bring back every pixel.
    tool->RedrawCursor();
    EXPECT_FALSE(Surface() == before);
    // The pixel check runs only in 2D with a horizontal line, where the line is a single row at
    // YPos.
    if (!c.is3D && c.style != cssVertical) {
      // Where the chart's own colour was, the line shows in the pen's colour.
      const TColor face = gdi::ColorToRGB(chart.Color());
      int seen = 0;
      for (int x = tool->CursorRect().left; x < tool->CursorRect().right; ++x)
        if (before.GetPixel(x, tool->YPos()) == face) {
          ++seen;
          EXPECT_EQ(Surface().GetPixel(x, tool->YPos()), clBlack) << x;
        }
      EXPECT_GT(seen, 0);
    }
    tool->RedrawCursor();
    EXPECT_TRUE(Surface() == before);
  }
}

// With the tool inactive the chart is drawn alone; with it active the lines are drawn over the
// finished chart.
TEST_F(Cursor, ActiveToolsDrawOnTheFinishedChart) {
  tool->SetActive(false);
  Render();
  const gdi::Bitmap without = Surface();
  tool->SetActive(true);
  Render();
  const gdi::Bitmap with = Surface();
  EXPECT_FALSE(with == without);
  // The lines are all that differs.
  int differing = 0;
  for (int y = 0; y < with.Height(); ++y)
    for (int x = 0; x < with.Width(); ++x)
      if (with.GetPixel(x, y) != without.GetPixel(x, y)) {
        ++differing;
        // Every changed pixel lies on the row or column of a cursor line, and more than 100 of
        // them change.
        EXPECT_TRUE(x == tool->XPos() || y == tool->YPos()) << x << "," << y;
      }
  EXPECT_GT(differing, 100);
  WriteTestPicture(with, "cursor-tool.png");
}

TEST(CursorTool, RegisteredWithItsCaptionAndEditor) {
  RegisterToolKinds();
  // Registering the tool kinds lists the cursor tool, finds it by class name and gives it the
  // caption "Cursor" and its editor's class name.
  EXPECT_NE(std::find(KivToolTypes().begin(), KivToolTypes().end(), &TCursorTool::Info),
            KivToolTypes().end());
  EXPECT_EQ(FindClass("TCursorTool"), &TCursorTool::Info);
  EXPECT_EQ(ToolCaptionOf(TCursorTool::Info), "Cursor");
  EXPECT_EQ(TCursorTool().EditorClassName(), "TCursorToolEditor");
}

}  // namespace
}  // namespace kiv
