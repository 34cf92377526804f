// The device canvas probed on small bitmaps: the buffer, bevels, blending, gradients, text
// shadows, ellipses on planes and images on planes.
#include <gtest/gtest.h>

#include <algorithm>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/view3d.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"

using namespace kiv;

namespace {

// A white bitmap with an unbuffered canvas drawing on it.
class DeviceCanvas : public ::testing::Test {
 protected:
  explicit DeviceCanvas(int w = 40, int h = 40) : bitmap(w, h, clWhite), device(bitmap) {
    canvas.SetUseBuffer(false);
    canvas.BeginFrame(device, nullptr, clWhite, false, {0, 0, w, h});
    canvas.ResetState();
  }
  TColor At(int x, int y) const { return bitmap.GetPixel(x, y); }
  // The columns holding pixels of the colour.
  std::pair<int, int> ColumnsOf(TColor color) const {
    int lo = bitmap.Width(), hi = -1;
    for (int y = 0; y < bitmap.Height(); ++y)
      for (int x = 0; x < bitmap.Width(); ++x)
        if (bitmap.GetPixel(x, y) == color) lo = std::min(lo, x), hi = std::max(hi, x);
    return {lo, hi};
  }
  bool Has(TColor color) const { return ColumnsOf(color).second >= 0; }

  gdi::Bitmap bitmap;
  gdi::BitmapDevice device;
  TKivCanvas3D canvas;
};

TEST_F(DeviceCanvas, Frame3DDrawsNestedBevelsAndShrinksTheRect) {
  TRect r{0, 0, 10, 10};
  canvas.Frame3D(r, clRed, clBlue, 2);
  EXPECT_EQ(r, (TRect{2, 2, 8, 8}));
  // Outer bevel: left and top red, right and bottom blue (the bottom line wins the corner).
  EXPECT_EQ(At(0, 5), clRed);
  EXPECT_EQ(At(5, 0), clRed);
  EXPECT_EQ(At(9, 5), clBlue);
  EXPECT_EQ(At(5, 9), clBlue);
  EXPECT_EQ(At(0, 9), clBlue);
  // Inner bevel one pixel in, then the untouched inside.
  EXPECT_EQ(At(1, 5), clRed);
  EXPECT_EQ(At(8, 5), clBlue);
  EXPECT_EQ(At(5, 8), clBlue);
  EXPECT_EQ(At(2, 5), clWhite);
  EXPECT_EQ(At(7, 5), clWhite);
  EXPECT_EQ(At(10, 5), clWhite);
  EXPECT_EQ(canvas.Pen().Width, 1);
}

TEST_F(DeviceCanvas, GradientFillPaintsBandsAndKeepsPenAndBrush) {
  canvas.SetBrushColor(clGreen);
  canvas.GradientFill({0, 0, 10, 10}, clWhite, clYellow, gdTopBottom, 50);
  EXPECT_EQ(At(5, 9), clWhite);  // band 0 lies at the bottom
  EXPECT_EQ(At(5, 0), clYellow);
  EXPECT_EQ(At(5, 10), clWhite);  // nothing below the rect
  canvas.GradientFill({20, 0, 30, 10}, clWhite, clYellow, gdBottomTop, 50);
  EXPECT_EQ(At(25, 9), clYellow);
  EXPECT_EQ(At(25, 0), clWhite);
  EXPECT_EQ(canvas.Brush().Color, clGreen);
}

TEST_F(DeviceCanvas, BlendingMixesTheCapturedBackground) {
  canvas.SetBrushColor(RGB(200, 100, 0));
  canvas.FillRect({0, 0, 20, 20});
  auto blend = canvas.BeginBlending({0, 0, 10, 10}, 25);
  EXPECT_EQ(canvas.PendingTransparency(), 25);
  canvas.SetBrushColor(RGB(0, 0, 200));
  canvas.FillRect({0, 0, 20, 20});
  canvas.EndBlending(std::move(blend));
  // after + 25 * (before - after) / 100 per channel
  EXPECT_EQ(At(5, 5), RGB(50, 25, 150));
  EXPECT_EQ(At(15, 15), RGB(0, 0, 200));  // outside the blended rect
}

TEST_F(DeviceCanvas, BlendingEdgeCases) {
  // A white result keeps off pure white: red 254.
  auto blend = canvas.BeginBlending({0, 0, 4, 4}, 0);
  canvas.EndBlending(std::move(blend));
  EXPECT_EQ(At(1, 1), RGB(254, 255, 255));
  EXPECT_EQ(At(5, 5), clWhite);

  // A blend of no area, or under two pixels high, does nothing.
  for (TRect r : {TRect{3, 3, 3, 9}, TRect{10, 10, 20, 11}}) {
    auto b = canvas.BeginBlending(r, 50);
    canvas.SetBrushColor(clBlack);
    canvas.FillRect({0, 0, 40, 40});
    canvas.EndBlending(std::move(b));
    EXPECT_EQ(At(12, 10), clBlack);
  }

  // Negative corners become 0; a transparency beyond 100 is held at 100 (all background).
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 40, 40});
  auto b = canvas.BeginBlending({-5, -5, 6, 6}, 127);
  EXPECT_EQ(b->Rect(), (TRect{0, 0, 6, 6}));
  canvas.SetBrushColor(clBlue);
  canvas.FillRect({0, 0, 40, 40});
  canvas.EndBlending(std::move(b));
  EXPECT_EQ(At(0, 0), clRed);
  EXPECT_EQ(At(6, 6), clBlue);
}

// A shadow with a positive size is drawn right of the text; a negative one moves the text.
TEST_F(DeviceCanvas, TextShadowOffsets) {
  TKivFont font;
  font.SetSize(14);
  font.Shadow()->SetColor(clRed);
  for (int size : {3, -3}) {
    bitmap.Fill(clWhite);
    font.Shadow()->SetHorizSize(size);
    canvas.AssignFont(font);
    gdi::Font f = canvas.Font();
    f.Quality = gdi::FontQuality::NonAntialiased;
    canvas.SetFont(f);
    canvas.TextOut(2, 2, "I");
    const auto red = ColumnsOf(clRed), black = ColumnsOf(clBlack);
    ASSERT_TRUE(Has(clRed) && Has(clBlack)) << size;
    if (size > 0)
      EXPECT_EQ(red.second, black.second + 3);
    else
      EXPECT_EQ(black.second, red.second + 3);
  }
}

TEST_F(DeviceCanvas, TransparentTextShadowIsBlended) {
  TKivFont font;
  font.SetSize(14);
  font.Shadow()->SetColor(clRed);
  font.Shadow()->SetHorizSize(4);
  font.Shadow()->SetVertSize(4);
  font.Shadow()->SetTransparency(50);
  canvas.AssignFont(font);
  gdi::Font f = canvas.Font();
  f.Quality = gdi::FontQuality::NonAntialiased;
  canvas.SetFont(f);
  canvas.TextOut(2, 2, "I");
  EXPECT_TRUE(Has(RGB(255, 127, 127)));  // red half way to the white beneath
  EXPECT_FALSE(Has(clRed));
  EXPECT_TRUE(Has(clBlack));
}

TEST_F(DeviceCanvas, GradientTextFillsTheGlyphs) {
  TKivFont font;
  font.SetSize(20);
  font.SetStyle(FontStyle(fsBold));
  font.Gradient()->SetVisible(true);
  font.Gradient()->SetStartColor(clRed);
  font.Gradient()->SetEndColor(clRed);
  canvas.AssignFont(font);
  canvas.TextOut(2, 2, "H");
  EXPECT_TRUE(Has(clRed));
  EXPECT_FALSE(Has(clBlack));
  EXPECT_FALSE(device.ClipRegion().has_value());  // the text clip is gone afterwards

  // An outline pen strokes the glyphs over the fill.
  bitmap.Fill(clWhite);
  font.Gradient()->SetVisible(false);
  font.OutLine()->SetVisible(true);
  font.OutLine()->SetColor(clBlue);
  font.SetColor(clYellow);
  canvas.AssignFont(font);
  canvas.TextOut(2, 2, "H");
  EXPECT_TRUE(Has(clBlue));
  EXPECT_TRUE(Has(clYellow));
}

TEST_F(DeviceCanvas, FlatEllipseWithZIncludesItsCorners) {
  canvas.SetBrushColor(clRed);
  canvas.SetPenColor(clRed);
  canvas.EllipseWithZ(0, 0, 10, 10, 30);
  gdi::Bitmap expected(40, 40, clWhite);
  gdi::BitmapDevice d(expected);
  d.SelectPen(canvas.Pen());
  d.SelectBrush(canvas.Brush());
  d.Ellipse(0, 0, 11, 11);
  EXPECT_TRUE(bitmap == expected);
}

TEST_F(DeviceCanvas, RotatedEllipseWithZIsFilledAndOutlined) {
  TView3DOptions options;
  options.SetOrthogonal(false);
  options.SetRotation(20);
  options.SetElevation(340);
  options.SetPerspective(0);
  canvas.BeginFrame(device, &options, clWhite, true, {0, 0, 40, 40});
  canvas.SetupProjection(0, {0, 0, 40, 40});
  canvas.SetBrushColor(clRed);
  canvas.SetPenColor(clBlue);
  canvas.EllipseWithZ(5, 5, 35, 35, 0);
  EXPECT_EQ(At(20, 20), clRed);
  EXPECT_TRUE(Has(clBlue));
  EXPECT_EQ(At(0, 0), clWhite);
  EXPECT_EQ(At(39, 39), clWhite);
  EXPECT_EQ(canvas.Pen().Style, gdi::PenStyle::Solid);  // the pen comes back after the fill
}

TEST_F(DeviceCanvas, StretchDrawZPaintsOneCellPerImagePixel) {
  gdi::Bitmap image(2, 2);
  image.SetPixel(0, 0, clRed);
  image.SetPixel(1, 0, clLime);
  image.SetPixel(0, 1, clBlue);
  image.SetPixel(1, 1, clYellow);
  canvas.StretchDrawZ({0, 0, 10, 10}, 0, &image);
  EXPECT_EQ(At(2, 2), clRed);
  EXPECT_EQ(At(7, 2), clLime);
  EXPECT_EQ(At(2, 7), clBlue);
  EXPECT_EQ(At(7, 7), clYellow);
  EXPECT_EQ(canvas.Brush().Color, clWhite);  // pen and brush restored
  canvas.StretchDrawZ({0, 0, 10, 10}, 0, nullptr);
  canvas.Draw(0, 0, nullptr);
}

TEST_F(DeviceCanvas, Pixels3DAtTheProjectedPoint) {
  TView3DOptions options;
  canvas.BeginFrame(device, &options, clWhite, true, {0, 0, 40, 40});
  canvas.SetupProjection(0, {0, 0, 40, 40});
  canvas.SetPixels3D(10, 20, 5, clRed);
  EXPECT_EQ(At(15, 15), clRed);
  EXPECT_EQ(canvas.GetPixel3D(10, 20, 5), clRed);
}

TEST(CanvasBuffer, ValidAfterEndFrameUntilInvalidated) {
  gdi::Bitmap window(30, 20, clWhite);
  gdi::BitmapDevice windowDevice(window);
  TKivCanvas3D canvas;
  EXPECT_TRUE(canvas.UseBuffer());
  EXPECT_FALSE(canvas.BufferValid());
  EXPECT_FALSE(canvas.RepaintFromBuffer());

  const TRect drawRect = canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {5, 5, 25, 15});
  EXPECT_EQ(drawRect, (TRect{0, 0, 20, 10}));
  ASSERT_NE(canvas.Buffer(), nullptr);
  EXPECT_NE(&canvas.WorkingCanvas(), &windowDevice);
  canvas.SetBrushColor(clRed);
  canvas.FillRect({0, 0, 20, 10});
  EXPECT_EQ(window.GetPixel(10, 10), clWhite);  // nothing reaches the window before EndFrame
  EXPECT_FALSE(canvas.BufferValid());

  canvas.EndFrame(windowDevice, windowDevice, {5, 5, 25, 15});
  EXPECT_TRUE(canvas.BufferValid());
  EXPECT_EQ(&canvas.WorkingCanvas(), &windowDevice);
  EXPECT_EQ(window.GetPixel(5, 5), clRed);
  EXPECT_EQ(window.GetPixel(4, 4), clWhite);

  window.Fill(clWhite);
  EXPECT_TRUE(canvas.RepaintFromBuffer());  // copies to (0, 0) of the working canvas
  EXPECT_EQ(window.GetPixel(0, 0), clRed);

  canvas.Invalidate();
  EXPECT_FALSE(canvas.RepaintFromBuffer());

  canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {0, 0, 8, 6});
  EXPECT_EQ(canvas.Buffer()->Width(), 8);  // the buffer is kept and resized
  canvas.EndFrame(windowDevice, windowDevice, {0, 0, 8, 6});
  EXPECT_TRUE(canvas.BufferValid());
  canvas.SetMonochrome(true);
  EXPECT_FALSE(canvas.BufferValid());

  canvas.SetUseBuffer(false);
  EXPECT_EQ(canvas.Buffer(), nullptr);
  EXPECT_EQ(canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {5, 5, 25, 15}), (TRect{5, 5, 25, 15}));
  EXPECT_EQ(&canvas.WorkingCanvas(), &windowDevice);
}

TEST(CanvasBuffer, SwitchingBufferOffWhileDrawingIntoItIsSafe) {
  gdi::Bitmap window(10, 10);
  gdi::BitmapDevice windowDevice(window);
  TKivCanvas3D canvas;
  canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {0, 0, 10, 10});
  canvas.SetUseBuffer(false);  // frees the buffer the canvas was drawing into
  canvas.FillRect({0, 0, 5, 5});
  EXPECT_GT(canvas.TextWidth("abc"), 0);
}

TEST(CanvasBuffer, ClipOfTheLastFrameDoesNotCarryOver) {
  gdi::Bitmap window(10, 10);
  gdi::BitmapDevice windowDevice(window);
  TKivCanvas3D canvas;
  canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {0, 0, 10, 10});
  canvas.ClipRectangle({0, 0, 2, 2});
  canvas.EndFrame(windowDevice, windowDevice, {0, 0, 10, 10});
  canvas.BeginFrame(windowDevice, nullptr, clWhite, false, {0, 0, 10, 10});
  EXPECT_FALSE(canvas.WorkingCanvas().ClipRegion().has_value());
}

}  // namespace

namespace {

// The device is given a new pen or brush only when a value actually differs.
TEST(CanvasDeviceObjects, SelectedOnlyWhenTheyDiffer) {
  gdi::MetafileDevice meta;
  TKivCanvas3D canvas;
  canvas.SetUseBuffer(false);
  canvas.BeginFrame(meta, nullptr, clWhite, false, {0, 0, 10, 10});
  const auto count = [&](gdi::RecordType type) {
    return std::count_if(meta.Records().begin(), meta.Records().end(),
                         [&](const gdi::Record& r) { return r.Type == type; });
  };
  TChartPen pen;
  TChartBrush brush;
  for (int i = 0; i < 3; ++i) {
    canvas.AssignVisiblePen(pen, clRed);
    canvas.AssignBrush(brush, clBlue, clNone);
    canvas.SetPenColor(clRed);
    canvas.SetBrushColor(clBlue);
  }
  EXPECT_EQ(count(gdi::RecordType::SelectPen), 1);
  EXPECT_EQ(count(gdi::RecordType::SelectBrush), 1);
  canvas.SetBrushColor(clGreen);
  EXPECT_EQ(count(gdi::RecordType::SelectBrush), 2);
}

}  // namespace
