// The marker symbols of series pointers and callouts.
#include "canvas/pointer_shape.h"

#include <gtest/gtest.h>

#include "canvas/brush.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/recording_canvas.h"

using namespace kiv;

namespace {

// Prepares a default pen and brush for the marker colour, then draws the shape. Tests that need a
// custom pen or brush call these two steps themselves.
void Draw(TRecordingCanvas& canvas, const TPointerShape& shape, TColor color) {
  TChartPen pen;
  TChartBrush brush;
  PreparePointerCanvas(canvas, pen, brush, color);
  DrawPointerShape(canvas, shape);
}

// In the expected calls, Rectangle and the cross lines end one pixel past the right and bottom
// (55, 64), while Ellipse and the polygons stop at 54 and 63.
TEST(PointerShape, ShapesOfEveryStyle) {
  struct Case {
    TSeriesPointerStyle style;
    std::string calls;
  };
  // Centre (50, 60), half sizes 4 and 3: left 46, right 54, top 57, bottom 63.
  const Case cases[] = {
      {psRectangle, "Rectangle(46, 57, 55, 64)\n"},
      {psCircle, "Ellipse(46, 57, 54, 63)\n"},
      {psTriangle, "Polygon([(46,63) (54,63) (50,57)])\n"},
      {psDownTriangle, "Polygon([(46,57) (54,57) (50,63)])\n"},
      {psLeftTriangle, "Polygon([(46,60) (54,63) (54,57)])\n"},
      {psRightTriangle, "Polygon([(54,60) (46,63) (46,57)])\n"},
      {psCross, "VertLine(50, 57, 64)\nHorizLine(46, 55, 60)\n"},
      {psDiagCross, "Line(46, 57, 55, 64)\nLine(54, 57, 45, 64)\n"},
      {psStar, "VertLine(50, 57, 64)\nHorizLine(46, 55, 60)\nLine(46, 57, 55, 64)\nLine(54, 57, 45, 64)\n"},
      {psDiamond, "Polygon([(46,60) (50,57) (54,60) (50,63)])\n"},
      {psSmallDot, "SetPixel(50, 60, 0x0000FF)\n"},
      {psNothing, ""},
  };
  for (const Case& c : cases) {
    // Names the style in any failure message from this iteration.
    SCOPED_TRACE(c.style);
    // Each style gets a fresh canvas, so the log holds only that shape's calls.
    TRecordingCanvas canvas;
    // Fields left out of the designated initialiser keep their defaults.
    Draw(canvas, {.Style = c.style, .X = 50, .Y = 60, .HorizSize = 4, .VertSize = 3}, clRed);
    EXPECT_EQ(canvas.Log(), c.calls);
  }
}

TEST(PointerShape, SolidsIn3DOnlyWhenAskedFor) {
  // No style is set, and the first expected call is a rectangle with the default half size 4,
  // which gives 96 to 104.
  TPointerShape shape{.X = 100, .Y = 100, .Is3D = true, .StartZ = 10, .MiddleZ = 15, .EndZ = 20};
  TRecordingCanvas canvas;
  DrawPointerShape(canvas, shape);  // flat, at the front depth
  shape.Solids = true;
  // The canvas is not cleared between draws, so the log collects all three calls in order. Flat
  // shapes sit at StartZ, and solids span StartZ to EndZ.
  DrawPointerShape(canvas, shape);
  shape.Style = psTriangle;
  DrawPointerShape(canvas, shape);
  EXPECT_EQ(canvas.Log(),
            "RectangleWithZ(96, 96, 104, 104, 10)\n"
            "Cube(96, 104, 96, 104, 10, 20, true)\n"
            "Pyramid(true, 96, 96, 104, 104, 10, 20, true)\n");
}

TEST(PointerShape, PenAndBrushFollowTheMarkerColour) {
  TChartPen pen;
  TChartBrush brush;
  TRecordingCanvas canvas;
  // With the default pen, the outline stays black and the brush takes the marker colour.
  PreparePointerCanvas(canvas, pen, brush, clGreen);
  DrawPointerShape(canvas, {.X = 10, .Y = 10});
  const TCanvasCall* r = canvas.First("Rectangle");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Brush.Color, clGreen);
  EXPECT_EQ(r->Pen.Color, clBlack);
  // A pen in clKivColor takes the marker colour instead.
  pen.SetColor(clKivColor);
  brush.SetStyle(bsCross);  // a pattern in black over the marker colour
  // Clear empties the log, so First finds the second rectangle rather than the first.
  canvas.Clear();
  PreparePointerCanvas(canvas, pen, brush, clGreen);
  DrawPointerShape(canvas, {.X = 10, .Y = 10});
  EXPECT_EQ(canvas.First("Rectangle")->Pen.Color, clGreen);
  EXPECT_EQ(canvas.First("Rectangle")->Brush.Color, clBlack);
  EXPECT_EQ(canvas.First("Rectangle")->BackColor, clGreen);
}

TEST(PointerShape, GradientFillsTheShapesButNotTheCrosses) {
  TKivGradient gradient;
  gradient.SetVisible(true);
  for (TSeriesPointerStyle style : {psDiamond, psCross}) {
    SCOPED_TRACE(style);
    TRecordingCanvas canvas;
    Draw(canvas, {.Style = style, .X = 50, .Y = 60, .Gradient = &gradient, .GradientEnd = clRed}, clRed);
    // Only the diamond gets a gradient fill; the cross draws neither a fill nor a polygon.
    const bool filled = style == psDiamond;
    EXPECT_EQ(canvas.Count("FillRect") > 0, filled);
    // The fill covers the outline's far edges: a filled shape is outlined once more.
    EXPECT_EQ(canvas.Count("Polygon"), filled ? 2 : 0);
  }
}

}  // namespace
