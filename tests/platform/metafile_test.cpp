// The recording device: records, bounds and replay.
#include "platform/gdi/metafile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"

namespace kiv::gdi {
namespace {

// Only the colour varies; the other brush fields are always the same.
Brush SolidBrush(TColor c) { return {BrushStyle::Solid, c, HatchStyle::Horizontal, nullptr}; }

// Starts from the inverted rectangle {W, H, 0, 0} so that the first non-white pixel sets all four
// edges. Right and bottom lie one past the ink: a single pixel at (3, 4) gives {3, 4, 4, 5}. An
// all-white bitmap returns the inverted rectangle unchanged.
TRect InkBounds(const Bitmap& b) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.GetPixel(x, y) != clWhite)
        r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1)};
  return r;
}

// A scene that uses most of the device.
void Scene(DeviceContext& dc) {
  dc.SetBkMode(TRANSPARENT);
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  dc.MoveTo(2, 2);
  dc.LineTo(90, 40);
  dc.SelectPen({PenStyle::DashDot, 1, clBlue});
  dc.SelectBrush({BrushStyle::Hatch, clGreen, HatchStyle::DiagCross, nullptr});
  dc.Rectangle(10, 10, 50, 40);
  dc.SelectPen({PenStyle::Solid, 3, clMaroon, PenEndCap::Square, PenJoin::Miter});
  dc.SelectBrush(SolidBrush(clYellow));
  dc.Ellipse(40, 5, 80, 35);
  dc.Pie(60, 30, 100, 70, 100, 50, 80, 30);
  const TPoint poly[] = {{5, 60}, {30, 45}, {45, 75}, {15, 78}};
  // RestoreDC(-1) returns to the state saved here, so the ellipse clip and the WINDING fill mode
  // do not reach the drawing after it.
  dc.SaveDC();
  dc.IntersectClipEllipse({0, 40, 40, 80});
  dc.SetPolyFillMode(WINDING);
  dc.Polygon(poly, 4);
  dc.RestoreDC(-1);
  const TPoint bez[] = {{50, 75}, {60, 40}, {80, 90}, {95, 60}};
  dc.SelectPen({PenStyle::Solid, 1, clRed});
  dc.PolyBezier(bez, 4);
  Font f;
  f.Height = -12;
  f.Bold = true;
  dc.SelectFont(f);
  dc.SetTextColor(clPurple);
  dc.TextOut(12, 42, "Rec");
  Bitmap img(3, 3, clAqua);
  img.SetPixel(1, 1, clRed);
  dc.DrawBitmap(85, 2, img);
  dc.SetPixel(95, 95, clBlack);
  dc.BeginPath();
  dc.MoveTo(70, 80);
  dc.LineTo(90, 80);
  dc.LineTo(80, 95);
  dc.CloseFigure();
  dc.EndPath();
  dc.StrokeAndFillPath();
  // The XOR line comes last and crosses earlier shapes, so replay has to combine with pixels in
  // the same order as direct drawing.
  dc.SetROP2(R2_XORPEN);
  dc.SelectPen({PenStyle::Solid, 1, clWhite});
  dc.MoveTo(0, 99);
  dc.LineTo(99, 0);
}

TEST(Metafile, ReplayGivesTheSamePixelsAsDirectDrawing) {
  Bitmap direct(100, 100, clWhite), replayed(100, 100, clWhite);
  BitmapDevice dd(direct);
  Scene(dd);
  MetafileDevice rec;
  Scene(rec);
  EXPECT_GT(rec.Records().size(), 30u);
  BitmapDevice rd(replayed);
  // Replay with no target rectangle draws at the recorded coordinates, which is why it must match
  // the direct bitmap pixel for pixel.
  rec.Play(rd);
  EXPECT_TRUE(direct == replayed);
}

TEST(Metafile, ReplayScalesIntoTheTargetRectangle) {
  MetafileDevice rec;
  rec.SelectPen({PenStyle::Clear, 1, clBlack});
  rec.SelectBrush(SolidBrush(clRed));
  rec.FillRect({0, 0, 100, 50});
  rec.SelectBrush(SolidBrush(clBlue));
  rec.Rectangle(50, 0, 100, 50);
  EXPECT_EQ(rec.Bounds(), (TRect{0, 0, 100, 50}));

  Bitmap image(80, 60, clWhite);
  BitmapDevice dc(image);
  // Bounds of 100 x 50 into a 50 x 25 target halve both axes. The red-blue seam at x = 50 lands at
  // 10 + 25 = 35, so x = 34 is red and x = 35 is blue.
  rec.Play(dc, {10, 10, 60, 35});
  EXPECT_EQ(InkBounds(image), (TRect{10, 10, 60, 35}));
  EXPECT_EQ(image.GetPixel(10, 10), clRed);
  EXPECT_EQ(image.GetPixel(34, 34), clRed);
  EXPECT_EQ(image.GetPixel(35, 10), clBlue);
  EXPECT_EQ(image.GetPixel(59, 34), clBlue);
}

TEST(Metafile, ScaledTextAndPensFollowTheScale) {
  MetafileDevice rec({0, 0, 200, 100});
  Font f;
  f.Height = -40;
  rec.SelectFont(f);
  rec.SetBkMode(TRANSPARENT);
  rec.TextOut(0, 0, "HH");
  Bitmap full(200, 100, clWhite), half(200, 100, clWhite);
  BitmapDevice fd(full), hd(half);
  rec.Play(fd, {0, 0, 200, 100});
  rec.Play(hd, {0, 0, 100, 50});
  const TRect a = InkBounds(full), b = InkBounds(half);
  // A tolerance of 2 pixels allows for rounding of the scaled glyphs.
  EXPECT_NEAR(b.Height(), a.Height() / 2.0, 2);
  EXPECT_NEAR(b.Width(), a.Width() / 2.0, 2);
}

TEST(Metafile, ReplayKeepsTheTargetsAttributesAndClip) {
  MetafileDevice rec;
  rec.SelectBrush(SolidBrush(clRed));
  // SelectClipRegion(nullptr) during replay only undoes clips the recording set, so the target's
  // clip of {0, 0, 10, 20} still limits the red fill.
  rec.SelectClipRegion(nullptr);  // may not undo the target's own clip
  rec.FillRect({0, 0, 20, 20});
  Bitmap image(20, 20, clWhite);
  BitmapDevice dc(image);
  dc.SelectBrush(SolidBrush(clGreen));
  dc.IntersectClipRect({0, 0, 10, 20});
  rec.Play(dc);
  EXPECT_EQ(InkBounds(image), (TRect{0, 0, 10, 20}));
  // The target's own brush stays selected after replay.
  EXPECT_EQ(dc.GetBrush().Color, clGreen);
  ASSERT_TRUE(dc.ClipRegion().has_value());
  EXPECT_EQ(dc.GetClipBox(), (TRect{0, 0, 10, 20}));
}

TEST(Metafile, BoundsHoldEveryPixelTheRecordsTouch) {
  MetafileDevice rec;
  EXPECT_EQ(rec.Bounds(), (TRect{}));
  rec.SelectPen({PenStyle::Solid, 1, clBlack});
  rec.MoveTo(5, 7);
  rec.LineTo(30, 9);
  // Bounds are exclusive at right and bottom: a 1-pixel line ending at (30, 9) gives right 31 and
  // bottom 10.
  EXPECT_EQ(rec.Bounds(), (TRect{5, 7, 31, 10}));
  rec.SelectPen({PenStyle::Solid, 6, clBlack});
  rec.Rectangle(40, 40, 50, 50);
  // A 6-pixel pen reaches 3 beyond the rectangle, so 50 + 3 = 53.
  EXPECT_EQ(rec.Bounds(), (TRect{5, 7, 53, 53}));
  // Text aligned right and bottom ends at (5, 7), so it extends left and up past zero.
  rec.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  rec.TextOut(5, 7, "Wide text");
  EXPECT_LT(rec.Bounds().left, 5 - 20);
  EXPECT_LT(rec.Bounds().top, 0);
  // Drawing the same into a bitmap stays within the bounds.
  Bitmap image(120, 120, clWhite);
  BitmapDevice dc(image);
  // The viewport origin at (60, 60) brings negative bounds into the bitmap, and the checks below
  // subtract 60 again.
  dc.SetViewportOrg(60, 60);
  rec.Play(dc);
  const TRect ink = InkBounds(image), b = rec.Bounds();
  EXPECT_GE(ink.left - 60, b.left);
  EXPECT_GE(ink.top - 60, b.top);
  EXPECT_LE(ink.right - 60, b.right);
  EXPECT_LE(ink.bottom - 60, b.bottom);
  // A frame given at creation is the bounds.
  MetafileDevice framed({0, 0, 300, 200});
  framed.Rectangle(10, 10, 20, 20);
  EXPECT_EQ(framed.Bounds(), (TRect{0, 0, 300, 200}));
}

TEST(Metafile, RecordsCarryTheirArguments) {
  MetafileDevice rec;
  const TPoint pts[] = {{1, 2}, {3, 4}, {5, 6}};
  rec.Polygon(pts, 3);
  rec.Pie(0, 0, 10, 10, 10, 5, 5, 0);
  Bitmap img(4, 4);
  rec.BitBlt(0, 0, 100, 100, img, 2, 2);  // only the 2 x 2 pixels that exist are kept
  ASSERT_EQ(rec.Records().size(), 3u);
  EXPECT_EQ(rec.Records()[0].Type, RecordType::Polygon);
  EXPECT_EQ(rec.Records()[0].Points.size(), 3u);
  EXPECT_STREQ(RecordTypeName(rec.Records()[1].Type), "Pie");
  EXPECT_EQ(rec.Records()[1].Args[4], 10);
  EXPECT_EQ(rec.Records()[2].Image->Width(), 2);
  // A recording renders nothing, so it has no pixel to report.
  EXPECT_EQ(rec.GetPixel(0, 0), clInvalid);
}

}  // namespace
}  // namespace kiv::gdi
