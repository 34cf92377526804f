// Pixel probes of the bitmap device on small bitmaps.
#include "platform/gdi/device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/fonts.h"

namespace kiv::gdi {
namespace {

// Shorthand brush and pen values: a solid fill, no fill, and no outline.
Brush SolidBrush(TColor c) { return {BrushStyle::Solid, c, HatchStyle::Horizontal, nullptr}; }
Brush ClearBrush() { return {BrushStyle::Clear, clWhite, HatchStyle::Horizontal, nullptr}; }
Pen ClearPen() { return {PenStyle::Clear, 1, clBlack}; }

// The smallest rectangle (right and bottom exclusive) holding every pixel that is not
// the background colour.
TRect InkBounds(const Bitmap& b, TColor background = clWhite) {
  // Starts inverted so the first ink pixel sets all four sides; a blank 20 x 20 image returns {20,
  // 20, 0, 0}.
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != background)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r;
}

int CountColor(const Bitmap& b, TColor c) {
  int n = 0;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) n += b.GetPixel(x, y) == c;
  return n;
}

class DeviceTest : public ::testing::Test {
 protected:
  // Each test gets a fresh white 20 x 20 image and a device drawing on it.
  Bitmap image{20, 20, clWhite};
  BitmapDevice dc{image};
};

TEST_F(DeviceTest, FillRectLeavesRightColumnAndBottomRowUntouched) {
  dc.SelectBrush(SolidBrush(clRed));
  // Right and bottom are exclusive: columns 2..9 and rows 3..11 are filled, 8 x 9 = 72 pixels.
  dc.FillRect({2, 3, 10, 12});
  EXPECT_EQ(InkBounds(image), (TRect{2, 3, 10, 12}));
  EXPECT_EQ(CountColor(image, clRed), 8 * 9);
  // A reversed rectangle fills the same pixels.
  image.Clear();
  // Swapped corners are normalised to the same rectangle.
  dc.FillRect({10, 12, 2, 3});
  EXPECT_EQ(InkBounds(image), (TRect{2, 3, 10, 12}));
}

TEST_F(DeviceTest, RectangleOutlineCoversTheLastColumnAndRow) {
  dc.SelectPen({PenStyle::Solid, 1, clBlue});
  dc.SelectBrush(SolidBrush(clRed));
  // The outline lies on columns and rows 0..9, so it stays inside the same 10 x 10 area that
  // FillRect would fill.
  dc.Rectangle(0, 0, 10, 10);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(image.GetPixel(i, 0), clBlue) << i;
    EXPECT_EQ(image.GetPixel(i, 9), clBlue) << i;
    EXPECT_EQ(image.GetPixel(0, i), clBlue) << i;
    EXPECT_EQ(image.GetPixel(9, i), clBlue) << i;
  }
  EXPECT_EQ(image.GetPixel(5, 5), clRed);
  EXPECT_EQ(InkBounds(image), (TRect{0, 0, 10, 10}));
  // With a clear pen the brush fills exactly what FillRect fills.
  image.Clear();
  dc.SelectPen(ClearPen());
  dc.Rectangle(0, 0, 10, 10);
  EXPECT_EQ(CountColor(image, clRed), 100);
  EXPECT_EQ(InkBounds(image), (TRect{0, 0, 10, 10}));
}

TEST_F(DeviceTest, InsideFramePenStaysInsideTheBox) {
  // A 3-pixel InsideFrame pen covers columns 2..4 inside the left edge; column 5 is already
  // interior.
  dc.SelectPen({PenStyle::InsideFrame, 3, clBlue});
  dc.SelectBrush(ClearBrush());
  dc.Rectangle(2, 2, 15, 15);
  EXPECT_EQ(InkBounds(image), (TRect{2, 2, 15, 15}));
  EXPECT_EQ(image.GetPixel(4, 8), clBlue);
  EXPECT_EQ(image.GetPixel(5, 8), clWhite);
}

TEST_F(DeviceTest, UnderAPenTheBrushNeverShowsBeyondTheOutline) {
  using Draw = void (*)(DeviceContext&);
  const Draw shapes[] = {
      [](DeviceContext& d) { d.Ellipse(1, 2, 18, 15); },
      [](DeviceContext& d) { d.RoundRect(1, 2, 18, 15, 8, 8); },
      [](DeviceContext& d) { d.Pie(1, 2, 18, 15, 18, 8, 9, 2); },
      [](DeviceContext& d) { d.Chord(1, 2, 18, 15, 18, 2, 1, 15); },
  };
  for (const Draw draw : shapes) {
    image.Clear();
    dc.SelectPen({PenStyle::Solid, 1, clBlue});
    dc.SelectBrush(SolidBrush(clRed));
    // Draws each curved shape afresh with a blue pen and a red brush on a cleared image.
    draw(dc);
    // Scanning each row from either side, the first coloured pixel is the pen's.
    for (int y = 0; y < 20; ++y) {
      const Bitmap& b = image;
      // Scans inward from both ends of the row; rows with no ink at all are skipped.
      int l = 0, r = 19;
      while (l < 20 && b.GetPixel(l, y) == clWhite) ++l;
      while (r >= 0 && b.GetPixel(r, y) == clWhite) --r;
      if (l < 20) {
        EXPECT_EQ(b.GetPixel(l, y), clBlue) << y;
        EXPECT_EQ(b.GetPixel(r, y), clBlue) << y;
      }
    }
    // Confirms the brush really filled the interior and the shape is not just an outline.
    EXPECT_GT(CountColor(image, clRed), 20);
  }
}

struct LineCase {
  TPoint from, to;
};

class LineEndTest : public DeviceTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineEndTest, LineToLeavesOutItsLastPixel) {
  // The line covers its start pixel but not its end, so it has max(|dx|, |dy|) pixels:
  // (2,5)->(15,5) gives 13 and (1,1)->(6,18) gives 17. The current position ends on the end point.
  const auto [from, to] = GetParam();
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.MoveTo(from.x, from.y);
  dc.LineTo(to.x, to.y);
  EXPECT_EQ(image.GetPixel(from.x, from.y), clBlack);
  EXPECT_EQ(image.GetPixel(to.x, to.y), clWhite);
  EXPECT_EQ(CountColor(image, clBlack), std::max(std::abs(to.x - from.x), std::abs(to.y - from.y)));
  EXPECT_EQ(dc.CurrentPosition(), to);
}

// Covers horizontal lines in both directions, a vertical line, both diagonals, and one steep and
// one shallow slope.
INSTANTIATE_TEST_SUITE_P(Directions, LineEndTest,
                         ::testing::Values(LineCase{{2, 5}, {15, 5}}, LineCase{{15, 5}, {2, 5}},
                                           LineCase{{4, 1}, {4, 18}}, LineCase{{3, 3}, {16, 16}},
                                           LineCase{{16, 2}, {2, 16}}, LineCase{{1, 1}, {6, 18}},
                                           LineCase{{18, 4}, {1, 9}}));

TEST_F(DeviceTest, PolylineContinuesWithoutGapsAndSkipsOnlyTheFinalPixel) {
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  const TPoint pts[] = {{1, 1}, {10, 1}, {10, 10}, {1, 10}};
  // Three 9-pixel segments give 27 pixels: each corner is drawn once, as the start of the next
  // segment, and only the final point (1, 10) is left out.
  dc.Polyline(pts, 4);
  EXPECT_EQ(CountColor(image, clBlack), 27);
  EXPECT_EQ(image.GetPixel(10, 1), clBlack);
  EXPECT_EQ(image.GetPixel(1, 10), clWhite);
}

TEST_F(DeviceTest, DottedPenAlternatesAndOpaqueModeFillsTheGaps) {
  // Alternate sets every other pixel from x = 0; in transparent mode the gaps keep the white
  // underneath.
  dc.SelectPen({PenStyle::Alternate, 1, clBlack});
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(0, 2);
  dc.LineTo(10, 2);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(image.GetPixel(x, 2), x % 2 == 0 ? clBlack : clWhite) << x;
  dc.SelectPen({PenStyle::Dot, 1, clBlack});
  // The Dot pattern runs 3 pixels on and 3 off; in opaque mode the gaps take the background
  // colour.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(clYellow);
  dc.MoveTo(0, 5);
  dc.LineTo(12, 5);
  for (int x = 0; x < 12; ++x) EXPECT_EQ(image.GetPixel(x, 5), x % 6 < 3 ? clBlack : clYellow) << x;
}

TEST_F(DeviceTest, WidePenCoversItsWidthWithTheChosenEnds) {
  // A 5-pixel pen centred on y = 10 covers rows 8..12; flat ends stop at the span 5..14.
  dc.SelectPen({PenStyle::Solid, 5, clBlack, PenEndCap::Flat});
  dc.MoveTo(5, 10);
  dc.LineTo(15, 10);
  EXPECT_EQ(InkBounds(image), (TRect{5, 8, 15, 13}));
  image.Clear();
  dc.SelectPen({PenStyle::Solid, 5, clBlack, PenEndCap::Square});
  dc.MoveTo(5, 10);
  dc.LineTo(15, 10);
  // Square ends extend by 2 on each side: columns 3..17.
  EXPECT_EQ(InkBounds(image), (TRect{3, 8, 18, 13}));
}

// Anti-aliased: lines along an axis stay one crisp pixel wide, slanted lines and shapes mix
// their edges with the background, and the end pixel is still left out.
TEST_F(DeviceTest, AntialiasedLinesStayCrispAlongAxesAndSoftenSlants) {
  dc.SetAntialias(true);
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.MoveTo(2, 5);
  dc.LineTo(12, 5);
  // An axis-aligned antialiased line stays exactly 10 solid pixels on one row.
  EXPECT_EQ(InkBounds(image), (TRect{2, 5, 12, 6}));
  EXPECT_EQ(CountColor(image, clBlack), 10);

  image.Clear();
  dc.MoveTo(0, 0);
  dc.LineTo(19, 7);
  // On the slant there are more than 10 more inked pixels than pure black ones: these are the
  // blended edges.
  const int black = CountColor(image, clBlack);
  const int ink = 20 * 20 - CountColor(image, clWhite);
  EXPECT_GT(ink, black + 10);  // soft edges beside the line
  EXPECT_EQ(image.GetPixel(19, 7), clWhite);

  image.Clear();
  dc.SelectPen(ClearPen());
  dc.SelectBrush(SolidBrush(clBlack));
  dc.Ellipse(2, 2, 18, 18);
  const int grey = 20 * 20 - CountColor(image, clWhite) - CountColor(image, clBlack);
  EXPECT_GT(grey, 20);
  dc.SetAntialias(false);
  image.Clear();
  dc.Ellipse(2, 2, 18, 18);
  // Without antialiasing the ellipse has no in-between shades at all.
  EXPECT_EQ(20 * 20 - CountColor(image, clWhite) - CountColor(image, clBlack), 0);
}

TEST_F(DeviceTest, ClipRegionsIntersectAndRestoreWithTheStateStack) {
  dc.SelectBrush(SolidBrush(clRed));
  // SaveDC returns a level that RestoreDC can return to later; the second save stacks on top of
  // it.
  const int outer = dc.SaveDC();
  dc.IntersectClipRect({2, 2, 12, 12});
  dc.SaveDC();
  // Clips intersect: {2,2,12,12} with {8,0,20,20} gives {8,2,12,12}.
  dc.IntersectClipRect({8, 0, 20, 20});
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(InkBounds(image), (TRect{8, 2, 12, 12}));
  EXPECT_EQ(dc.GetClipBox(), (TRect{8, 2, 12, 12}));

  // -1 pops only the latest save.
  ASSERT_TRUE(dc.RestoreDC(-1));  // back to the first clip
  image.Clear();
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(InkBounds(image), (TRect{2, 2, 12, 12}));

  ASSERT_TRUE(dc.RestoreDC(outer));  // no clip at all
  EXPECT_FALSE(dc.ClipRegion().has_value());
  image.Clear();
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(CountColor(image, clRed), 400);
  // After restoring to the outer level the stack is empty, so -1 fails.
  EXPECT_FALSE(dc.RestoreDC(-1));  // nothing left to restore
}

TEST_F(DeviceTest, EllipticClipAppliesToShapesAndToDirectLines) {
  // The clip is the circle inscribed in the image; (10, 1) and (19, 10) lie just inside it near
  // edge midpoints.
  dc.IntersectClipEllipse({0, 0, 20, 20});
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.MoveTo(0, 0);
  dc.LineTo(20, 20);  // the diagonal crosses the corners outside the circle
  EXPECT_EQ(image.GetPixel(0, 0), clWhite);
  EXPECT_EQ(image.GetPixel(10, 10), clBlack);
  dc.SelectBrush(SolidBrush(clRed));
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(image.GetPixel(1, 1), clWhite);
  EXPECT_EQ(image.GetPixel(10, 1), clRed);
  EXPECT_EQ(image.GetPixel(19, 10), clRed);
  // A null region removes the clip.
  dc.SelectClipRegion(nullptr);
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(image.GetPixel(0, 0), clRed);
}

TEST_F(DeviceTest, PathsStrokeFillAndClip) {
  // Shapes drawn between BeginPath and EndPath only build the path; EndPath leaves path mode.
  dc.BeginPath();
  dc.Rectangle(2, 2, 12, 12);
  dc.EndPath();
  EXPECT_FALSE(dc.InPath());
  EXPECT_EQ(CountColor(image, clWhite), 400);  // nothing drawn while building
  dc.SelectClipPath();
  dc.SelectBrush(SolidBrush(clRed));
  dc.FillRect({0, 0, 20, 20});
  // The filled pixels span 2..10, one fewer than the 2..11 that a drawn Rectangle covers.
  EXPECT_EQ(InkBounds(image), (TRect{2, 2, 11, 11}));  // the path runs through the outline pixels

  dc.SelectClipRegion(nullptr);
  image.Clear();
  dc.SelectPen({PenStyle::Solid, 1, clBlue});
  dc.BeginPath();
  dc.MoveTo(1, 1);
  dc.LineTo(15, 1);
  dc.LineTo(15, 15);
  // Closes the triangle (1,1), (15,1), (15,15): it is stroked blue and filled with the red brush
  // selected earlier, and (3, 12) lies below the diagonal, outside it.
  dc.CloseFigure();
  dc.EndPath();
  dc.StrokeAndFillPath();
  EXPECT_EQ(image.GetPixel(1, 1), clBlue);
  EXPECT_EQ(image.GetPixel(15, 15), clBlue);
  EXPECT_EQ(image.GetPixel(12, 5), clRed);
  EXPECT_EQ(image.GetPixel(3, 12), clWhite);
}

TEST_F(DeviceTest, ArcsInAPathStrokeLikeArcsDrawnDirectly) {
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.Arc(1, 1, 19, 17, 19, 9, 1, 1);
  const Bitmap direct = image;
  image.Clear();
  dc.BeginPath();
  dc.Arc(1, 1, 19, 17, 19, 9, 1, 1);
  dc.EndPath();
  dc.StrokePath();
  // An arc stroked from a path must match the directly drawn arc pixel for pixel.
  EXPECT_TRUE(image == direct);
  EXPECT_GT(CountColor(image, clBlack), 15);
}

TEST_F(DeviceTest, AWidenedPathClipsToTheBandThePenCovers) {
  dc.SelectPen({PenStyle::Solid, 5, clBlack, PenEndCap::Flat});
  dc.BeginPath();
  dc.MoveTo(2, 10);
  dc.LineTo(18, 10);
  dc.EndPath();
  // Widening turns the line into the band a 5-pixel flat-ended pen covers: rows 8..12 and columns
  // 2..17.
  dc.WidenPath();
  dc.SelectClipPath();
  dc.SelectBrush(SolidBrush(clRed));
  dc.FillRect({0, 0, 20, 20});
  EXPECT_EQ(InkBounds(image), (TRect{2, 8, 18, 13}));
}

TEST(DeviceHatch, HatchesAndPatternsRepeatEveryEightPixelsFromTheOrigin) {
  // Tries the first six hatch styles; the probed region stops at 31 so that x + 8 and y + 8 stay
  // inside the image.
  for (int h = 0; h < 6; ++h) {
    Bitmap image(40, 40, clWhite);
    BitmapDevice dc(image);
    dc.SelectBrush({BrushStyle::Hatch, clBlack, static_cast<HatchStyle>(h), nullptr});
    dc.SetBkMode(TRANSPARENT);
    dc.FillRect({3, 5, 40, 40});
    int ink = 0;
    for (int y = 5; y < 32; ++y)
      for (int x = 3; x < 32; ++x) {
        ASSERT_EQ(image.GetPixel(x, y), image.GetPixel(x + 8, y)) << h << " " << x << "," << y;
        ASSERT_EQ(image.GetPixel(x, y), image.GetPixel(x, y + 8)) << h << " " << x << "," << y;
        ink += image.GetPixel(x, y) == clBlack;
      }
    EXPECT_GT(ink, 0) << h;
    // In transparent mode the hatch leaves most pixels white.
    EXPECT_GT(CountColor(image, clWhite), 40 * 40 / 2) << h;  // transparent gaps
  }
  auto pattern = std::make_shared<Bitmap>(8, 8, clWhite);
  pattern->SetPixel(0, 0, clRed);
  pattern->SetPixel(7, 3, clBlue);
  Bitmap image(30, 30, clWhite);
  BitmapDevice dc(image);
  // A pattern brush is aligned to the device origin, not to the rectangle: pixel (x, y) takes
  // pattern (x % 8, y % 8) even though filling starts at (3, 5).
  dc.SelectBrush({BrushStyle::Pattern, clWhite, HatchStyle::Horizontal, pattern});
  dc.FillRect({3, 5, 30, 30});
  for (int y = 5; y < 30; ++y)
    for (int x = 3; x < 30; ++x)
      ASSERT_EQ(image.GetPixel(x, y), pattern->GetPixel(x % 8, y % 8)) << x << "," << y;
}

TEST(DeviceHatch, OpaqueHatchFillsTheGapsWithTheBackgroundColour) {
  Bitmap image(16, 16, clWhite);
  BitmapDevice dc(image);
  dc.SelectBrush({BrushStyle::Hatch, clBlack, HatchStyle::Cross, nullptr});
  // In opaque mode the gaps take the yellow background, so no white remains.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(clYellow);
  dc.FillRect({0, 0, 16, 16});
  EXPECT_EQ(CountColor(image, clWhite), 0);
  EXPECT_EQ(CountColor(image, clBlack) + CountColor(image, clYellow), 256);
}

TEST(DeviceArc, PieRunsCounterClockwiseFromTheFirstRadial) {
  Bitmap image(41, 41, clWhite);
  BitmapDevice dc(image);
  dc.SelectPen(ClearPen());
  dc.SelectBrush(SolidBrush(clRed));
  // From the radial to the right (0 degrees) to the radial upwards (90 degrees).
  dc.Pie(0, 0, 40, 40, 40, 20, 20, 0);
  EXPECT_EQ(image.GetPixel(30, 10), clRed);    // upper right
  EXPECT_EQ(image.GetPixel(10, 10), clWhite);  // upper left
  EXPECT_EQ(image.GetPixel(10, 30), clWhite);
  EXPECT_EQ(image.GetPixel(30, 30), clWhite);
  // The same radials the other way round sweep the other three quarters.
  image.Clear();
  dc.Pie(0, 0, 40, 40, 20, 0, 40, 20);
  EXPECT_EQ(image.GetPixel(30, 10), clWhite);
  EXPECT_EQ(image.GetPixel(10, 10), clRed);
  EXPECT_EQ(image.GetPixel(10, 30), clRed);
  EXPECT_EQ(image.GetPixel(30, 30), clRed);
  // An arc draws only its outline, on the counter-clockwise side.
  image.Clear();
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  // Counter-clockwise from the left radial to the right one passes through the bottom, so the
  // ink's top is near the middle and its bottom reaches the edge.
  dc.Arc(0, 0, 40, 40, 0, 20, 40, 20);  // from 180 degrees through the bottom to 0
  EXPECT_LT(InkBounds(image).top, 41);
  EXPECT_GE(InkBounds(image).top, 19);
  EXPECT_EQ(InkBounds(image).bottom, 40);
  // A chord fills the segment on the swept side of the chord.
  image.Clear();
  dc.SelectPen(ClearPen());
  // Chord fills the segment on the swept side of the line between the two radial points.
  dc.Chord(0, 0, 40, 40, 40, 0, 0, 40);  // from 45 degrees to 225 degrees: the upper-left half
  EXPECT_EQ(image.GetPixel(8, 8), clRed);
  EXPECT_EQ(image.GetPixel(32, 32), clWhite);
}

TEST(DeviceFill, PolygonFillModesDifferOnlyInsideTheStarCentre) {
  // The five points make a self-crossing star; the centre (20, 22) is enclosed twice, so WINDING
  // fills it and ALTERNATE leaves it empty.
  const TPoint star[] = {{20, 0}, {32, 38}, {0, 14}, {40, 14}, {8, 38}};
  for (int mode : {ALTERNATE, WINDING}) {
    Bitmap image(41, 41, clWhite);
    BitmapDevice dc(image);
    dc.SelectPen(ClearPen());
    dc.SelectBrush(SolidBrush(clRed));
    dc.SetPolyFillMode(mode);
    dc.Polygon(star, 5);
    EXPECT_EQ(image.GetPixel(20, 5), clRed) << mode;  // a point of the star
    EXPECT_EQ(image.GetPixel(20, 22), mode == WINDING ? clRed : clWhite) << mode;
  }
}

TEST(DeviceXor, DrawingTwiceInXorModeRestoresThePicture) {
  Bitmap image(60, 40, clWhite);
  BitmapDevice dc(image);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 60; ++x) image.SetPixel(x, y, RGB(x * 4, y * 6, (x + y) * 2));
  const Bitmap before = image;
  dc.SetBkMode(TRANSPARENT);
  // Both modes undo themselves: drawing the same pens, shapes and text twice must restore every
  // pixel, while the first pass must change something.
  for (int mode : {R2_XORPEN, R2_NOT}) {
    dc.SetROP2(mode);
    for (int pass = 0; pass < 2; ++pass) {
      dc.SelectBrush(ClearBrush());
      dc.SelectPen({PenStyle::Dot, 1, clWhite});
      dc.Rectangle(5, 5, 50, 30);
      dc.SelectPen({PenStyle::Solid, 1, clYellow});
      dc.MoveTo(0, 0);
      dc.LineTo(59, 39);
      dc.SelectPen({PenStyle::Solid, 4, clAqua});
      dc.Ellipse(10, 10, 40, 35);
      dc.SetTextColor(clWhite);
      dc.TextOut(2, 2, "Xor");
      if (pass == 0) {
        EXPECT_FALSE(image == before) << mode;
      }
    }
    EXPECT_TRUE(image == before) << mode;
  }
}

TEST(DeviceText, TextLiesInsideItsExtentAtEveryAlignment) {
  for (unsigned align : {TA_LEFT | TA_TOP, TA_RIGHT | TA_BOTTOM, TA_CENTER | TA_BASELINE}) {
    Bitmap image(200, 60, clWhite);
    BitmapDevice dc(image);
    Font f;
    f.Height = -16;
    dc.SelectFont(f);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(align);
    const Size ext = dc.GetTextExtent("Kivplot gyW");
    const TextMetrics m = dc.GetTextMetrics();
    EXPECT_EQ(ext.cy, m.Height);
    EXPECT_EQ(m.Height, m.Ascent + m.Descent);
    dc.TextOut(100, 30, "Kivplot gyW");
    // The expected cell comes from the extent and the metrics: centred means 100 - cx / 2, and
    // baseline means 30 - Ascent.
    const int left = (align & TA_CENTER) == TA_CENTER ? 100 - ext.cx / 2
                     : (align & TA_RIGHT)             ? 100 - ext.cx
                                                      : 100;
    const int top = (align & TA_BASELINE) == TA_BASELINE ? 30 - m.Ascent
                    : (align & TA_BOTTOM)                ? 30 - ext.cy
                                                         : 30;
    const TRect ink = InkBounds(image);
    EXPECT_GE(ink.left, left) << align;
    EXPECT_GE(ink.top, top) << align;
    EXPECT_LE(ink.right, left + ext.cx) << align;
    EXPECT_LE(ink.bottom, top + ext.cy) << align;
    // The ink must cover at least three quarters of the width, so text that draws nothing can't
    // pass.
    EXPECT_GT(ink.Width(), ext.cx * 3 / 4) << align;
  }
}

TEST(DeviceText, OpaqueBackgroundFillsTheTextCell) {
  Bitmap image(100, 30, clWhite);
  BitmapDevice dc(image);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(clYellow);
  dc.TextOut(5, 5, "Cell");
  const Size ext = dc.GetTextExtent("Cell");
  // In opaque mode the whole cell, from (5, 5) to the size of the extent, is painted yellow.
  EXPECT_EQ(InkBounds(image), (TRect{5, 5, 5 + ext.cx, 5 + ext.cy}));
  EXPECT_EQ(image.GetPixel(5, 5), clYellow);
}

TEST(DeviceText, RotatedTextAtNinetyDegreesIsTallerThanWide) {
  Bitmap image(80, 120, clWhite);
  BitmapDevice dc(image);
  Font f;
  f.Height = -14;
  // Escapement and orientation are in tenths of a degree: 900 is 90 degrees.
  f.Escapement = 900;
  f.Orientation = 900;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  dc.TextOut(40, 110, "Rotated text");
  const TRect ink = InkBounds(image);
  EXPECT_GT(ink.Height(), 2 * ink.Width());
  EXPECT_LE(ink.bottom, 111);  // it runs upwards from the reference point
  EXPECT_LE(ink.right, 41);    // with the glyphs' tops towards the left
}

TEST(DeviceText, UpdateCurrentPositionMovesPastTheText) {
  Bitmap image(200, 30, clWhite);
  BitmapDevice dc(image);
  // With TA_UPDATECP the coordinates passed to TextOut are ignored: the text starts at the current
  // position, which then moves past it.
  dc.SetTextAlign(TA_LEFT | TA_TOP | TA_UPDATECP);
  dc.MoveTo(10, 5);
  dc.TextOut(0, 0, "abc");
  EXPECT_EQ(dc.CurrentPosition(), (TPoint{10 + dc.GetTextExtent("abc").cx, 5}));
}

struct FontCase {
  const char* name;
  const char* family;
};

class FontResolution : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontResolution, PlatformNamesResolveToInstalledFaces) {
  // Maps platform font names to the installed faces listed in the cases below.
  EXPECT_EQ(detail::ResolvedFamily(GetParam().name), GetParam().family);
}

INSTANTIATE_TEST_SUITE_P(Faces, FontResolution,
                         ::testing::Values(FontCase{"Arial", "Liberation Sans"},
                                           FontCase{"Times New Roman", "Liberation Serif"},
                                           FontCase{"Courier New", "Liberation Mono"},
                                           FontCase{"Verdana", "DejaVu Sans"}));

TEST(DeviceText, AMissingFontFallsBackToASansFace) {
  const std::string family = detail::ResolvedFamily("No Such Font 42");
  // An unknown name falls back to one of two sans faces, and text still renders with a real width.
  EXPECT_TRUE(family == "DejaVu Sans" || family == "Liberation Sans") << family;
  Bitmap image(100, 30, clWhite);
  BitmapDevice dc(image);
  Font f;
  f.Name = "No Such Font 42";
  dc.SelectFont(f);
  dc.TextOut(2, 2, "text");
  EXPECT_GT(dc.GetTextExtent("text").cx, 10);
  EXPECT_LT(CountColor(image, clWhite), 100 * 30);
}

TEST(DeviceMapping, WindowToViewportScalesCoordinatesAndWidths) {
  Bitmap image(40, 40, clWhite);
  BitmapDevice dc(image);
  dc.SetWindowExt(100, 100);
  dc.SetViewportExt(200, 200);
  dc.SetViewportOrg(4, 2);
  dc.SelectBrush(SolidBrush(clRed));
  dc.FillRect({0, 0, 5, 5});
  // Window 100 to viewport 200 doubles every coordinate, then adds the origin: 0 -> 4 + 0 = 4 and
  // 5 -> 4 + 10 = 14 across, 5 -> 2 + 10 = 12 down.
  EXPECT_EQ(InkBounds(image), (TRect{4, 2, 14, 12}));
  // (10, 10) maps to (4 + 20, 2 + 20), and DPtoLP reverses it.
  EXPECT_EQ(dc.LPtoDP({10, 10}), (TPoint{24, 22}));
  EXPECT_EQ(dc.DPtoLP({24, 22}), (TPoint{10, 10}));
}

TEST(DeviceBlit, BlockTransfersCombineAndStretch) {
  Bitmap src(4, 4, clBlue);
  src.SetPixel(0, 0, clRed);
  Bitmap image(20, 20, clWhite);
  BitmapDevice dc(image);
  // The 4 x 4 source lands on columns 2..5 and rows 3..6.
  dc.DrawBitmap(2, 3, src);
  EXPECT_EQ(image.GetPixel(2, 3), clRed);
  EXPECT_EQ(image.GetPixel(5, 6), clBlue);
  EXPECT_EQ(image.GetPixel(6, 7), clWhite);
  // SRCINVERT XORs the source into the destination: red over red gives black. DSTINVERT then
  // inverts the destination alone: black becomes white.
  dc.BitBlt(2, 3, 4, 4, src, 0, 0, SRCINVERT);  // x xor x = black
  EXPECT_EQ(image.GetPixel(2, 3), clBlack);
  dc.BitBlt(2, 3, 4, 4, src, 0, 0, DSTINVERT);
  EXPECT_EQ(image.GetPixel(2, 3), clWhite);
  image.Clear();
  // Stretching 4 x 4 to 8 x 8 doubles each pixel, so the red corner covers 0..1.
  dc.StretchDraw({0, 0, 8, 8}, src);
  EXPECT_EQ(image.GetPixel(1, 1), clRed);
  EXPECT_EQ(image.GetPixel(2, 2), clBlue);
  EXPECT_EQ(image.GetPixel(8, 8), clWhite);
  image.Clear();
  // Pixels of the key colour blue are skipped, so only the red corner is copied.
  dc.TransparentDraw({0, 0, 4, 4}, src, clBlue);
  EXPECT_EQ(image.GetPixel(0, 0), clRed);
  EXPECT_EQ(image.GetPixel(1, 1), clWhite);
  // Copying between devices, and from a device without pixels.
  Bitmap copy(20, 20, clWhite);
  BitmapDevice other(copy);
  // A blit from another device copies all of its pixels.
  EXPECT_TRUE(other.BitBlt(0, 0, 20, 20, dc, 0, 0));
  EXPECT_TRUE(copy == image);
}

TEST(DeviceRobustness, BadArgumentsDrawNothingAndNeverCrash) {
  Bitmap image(10, 10, clWhite);
  BitmapDevice dc(image);
  const TPoint pts[] = {{0, 0}, {5, 5}};
  const int counts[] = {-3, 2};
  // Each call gets a bad argument: null or negative point counts, degenerate shapes, huge
  // coordinates and widths, no path, invalid UTF-8, or empty sources. The test passes as long as
  // nothing crashes and out-of-range reads give clInvalid.
  dc.Polyline(nullptr, 5);
  dc.Polygon(pts, -1);
  dc.PolyPolygon(pts, counts, 2);
  dc.PolyBezier(pts, 2);
  dc.MoveTo(-2000000000, -2000000000);
  dc.LineTo(2000000000, 2000000000);  // far outside: clipped, not walked
  dc.Ellipse(0, 0, 0, 0);
  dc.RoundRect(0, 0, 10, 10, -5, 100000);
  dc.Arc(0, 0, 10, 10, 5, 5, 5, 5);  // radial points at the centre
  dc.StrokePath();                   // no path
  dc.EndPath();
  dc.TextOut(0, 0, std::string("\xff\xfe\xc3", 3));  // invalid UTF-8
  dc.BitBlt(0, 0, 5, 5, Bitmap(), 0, 0);
  dc.StretchDraw({0, 0, 5, 5}, Bitmap(2, 2), nullptr);
  dc.SetPixel(-1, 50, clRed);
  EXPECT_EQ(dc.GetPixel(-1, 0), clInvalid);
  dc.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
  dc.SelectPen({PenStyle::Solid, 2000000000, clBlack});
  dc.LineTo(5, 5);
  dc.SelectFont({"Arial", -2000000000});
  dc.TextOut(0, 0, "huge");

  Bitmap empty;
  // A device on an empty bitmap draws nothing, and any read gives clInvalid.
  BitmapDevice none(empty);
  none.Rectangle(0, 0, 5, 5);
  none.TextOut(0, 0, "x");
  none.FillRect({0, 0, 5, 5});
  EXPECT_EQ(none.GetPixel(0, 0), clInvalid);
}

TEST(DeviceBitmap, ResizingTheTargetRebindsTheDevice) {
  Bitmap image(4, 4, clWhite);
  BitmapDevice dc(image);
  dc.SelectBrush(SolidBrush(clRed));
  dc.FillRect({0, 0, 2, 2});
  // After Resize the old pixels are kept, and the device draws into the new area without being
  // rebound by hand.
  image.Resize(30, 30);
  EXPECT_EQ(image.GetPixel(1, 1), clRed);  // kept
  dc.Ellipse(10, 10, 30, 30);
  EXPECT_EQ(image.GetPixel(20, 20), clRed);
}

// Images keep their pixels through resizes whether or not anything was drawn yet, small ones
// on the heap and large ones in pages of their own.
TEST(DeviceBitmap, ResizeKeepsTheTopLeftAndFillsTheRest) {
  struct Case {
    int w1, h1, w2, h2;
    bool drawn;   // a pixel set before the resize
    bool refill;  // the resize fills with another colour
  };
  // Covers growing and shrinking, small and large images, drawn or untouched images, the resize
  // filling with another colour or not, and a resize to zero.
  const Case cases[] = {
      {4, 4, 30, 20, false, false},  {4, 4, 30, 20, false, true},       {4, 4, 30, 20, true, true},
      {30, 20, 4, 4, true, false},   {600, 500, 700, 800, false, true}, {700, 800, 600, 500, true, true},
      {5, 5, 700, 800, true, false}, {700, 800, 0, 0, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w1 << "x" << c.h1 << " -> " << c.w2 << "x" << c.h2);
    Bitmap image(c.w1, c.h1, clYellow);
    if (c.drawn) image.SetPixel(1, 2, clRed);
    const TColor fill = c.refill ? clBlue : clYellow;
    image.Resize(c.w2, c.h2, fill);
    ASSERT_EQ(image.Width(), c.w2);
    ASSERT_EQ(image.Height(), c.h2);
    // A zero-size image has no pixels to probe.
    if (c.w2 == 0) continue;
    EXPECT_EQ(image.GetPixel(1, 2), c.drawn ? clRed : clYellow);
    EXPECT_EQ(image.GetPixel(0, 0), clYellow);
    // The last pixel of the area both sizes share keeps the original yellow.
    EXPECT_EQ(image.GetPixel(std::min(c.w1, c.w2) - 1, std::min(c.h1, c.h2) - 1), clYellow);
    if (c.w2 > c.w1) {
      EXPECT_EQ(image.GetPixel(c.w2 - 1, 0), fill);
    }
    if (c.h2 > c.h1) {
      EXPECT_EQ(image.GetPixel(c.w2 - 1, c.h2 - 1), fill);
    }
    // The copy is equal at first, then stays as it was when the original is filled, so the two
    // don't share pixels.
    const Bitmap copy = image;
    EXPECT_TRUE(copy == image);
    image.Fill(clGreen);
    EXPECT_EQ(image.GetPixel(c.w2 - 1, c.h2 - 1), clGreen);
    EXPECT_FALSE(copy == image);
  }
}

TEST(DeviceBitmap, AFillBeforeDrawingColoursEveryPixel) {
  Bitmap image(900, 700, clWhite);
  image.Fill(clNavy);
  // Filling and then growing with the same colour leaves all 1000 x 700 pixels navy.
  image.Resize(1000, 700, clNavy);
  EXPECT_EQ(CountColor(image, clNavy), 1000 * 700);
}

TEST(SystemColors, ResolveFromTheClassicScheme) {
  // System colours resolve to fixed values, plain colours and clNone pass through unchanged, and a
  // bitmap created with a system colour stores the resolved value.
  EXPECT_EQ(ColorToRGB(clBtnFace), clSilver);
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clWindowText), clBlack);
  EXPECT_EQ(ColorToRGB(clHighlight), clNavy);
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  Bitmap image(2, 2, clBtnShadow);
  EXPECT_EQ(image.GetPixel(0, 0), clGray);
}

}  // namespace
}  // namespace kiv::gdi
