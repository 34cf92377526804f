// The recording canvas itself, and the canvas helpers observed through it: attribute
// application, text measuring, rotated and zoomed text, clipping state.
#include <gtest/gtest.h>

#include "canvas/brush.h"
#include "canvas/font.h"
#include "canvas/pen.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "platform/gdi/bitmap.h"

using namespace kiv;

namespace {

TEST(RecordingCanvas, LogsCallsWithArgumentsAndAttributes) {
  TRecordingCanvas c;
  c.SetBrushColor(clRed);
  c.SetPenColor(clBlue);
  c.Rectangle(TRect{10, 20, 26, 28});
  const TPoint tri[3] = {{0, 0}, {5, 0}, {5, 5}};
  c.Polygon(tri);
  c.TextOut(3, 4, "Sales");
  // The end colour clNone is logged by name, the direction as the integer 2, and a plain colour in
  // hex.
  c.GradientFill({0, 0, 5, 5}, clWhite, clNone, gdLeftRight, 50);

  EXPECT_EQ(c.Log(),
            "Rectangle(10, 20, 26, 28)\n"
            "Polygon([(0,0) (5,0) (5,5)])\n"
            "TextOut(3, 4, \"Sales\")\n"
            "GradientFill(0, 0, 5, 5, 0xFFFFFF, clNone, 2, 50)\n");
  // Each logged call keeps the pen and brush that were current when it was made.
  const TCanvasCall* r = c.First("Rectangle");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->Brush.Color, clRed);
  EXPECT_EQ(r->Pen.Color, clBlue);
  EXPECT_EQ(r->Args, (std::vector<double>{10, 20, 26, 28}));
  EXPECT_EQ(c.First("TextOut")->Text, "Sales");
  EXPECT_EQ(c.Count("Polygon"), 1);
}

TEST(RecordingCanvas, InnerCallsAreOneLevelDeeper) {
  TRecordingCanvas c;
  c.Sphere(50, 50, 0, 9.5);  // the radius rounds half to even
  // The sphere logs itself and one nested EllipseWithZ: radius 9.5 becomes 10, giving 40..60
  // around 50.
  ASSERT_EQ(c.Calls().size(), 2u);
  EXPECT_EQ(c.Calls()[0].ToString(), "Sphere(50, 50, 0, 9.5)");
  EXPECT_EQ(c.Calls()[1].ToString(), "EllipseWithZ(40, 40, 60, 60, 0)");
  EXPECT_EQ(c.Calls()[1].Depth, 1);
  // TopLevel leaves out nested calls, whose Depth is greater than 0.
  EXPECT_EQ(c.TopLevel().size(), 1u);
  // Log(true) indents the nested call by two spaces.
  EXPECT_EQ(c.Log(true), "Sphere(50, 50, 0, 9.5)\n  EllipseWithZ(40, 40, 60, 60, 0)\n");
}

TEST(RecordingCanvas, MeasuresTextByCharacters) {
  TRecordingCanvas c;
  c.ResetState();  // 10 points at 96 pixels per inch: 13 pixels high, 6 wide per character
  EXPECT_EQ(c.CharHeight(), 13);
  EXPECT_EQ(c.CharWidth(), 6);
  // 3 characters at 6 pixels each gives 18.
  EXPECT_EQ(c.TextWidth("abc"), 18);
  EXPECT_EQ(c.TextWidth("äbc"), 18);  // code points, not bytes
  EXPECT_EQ(c.TextHeight("abc"), 13);
  EXPECT_EQ(c.FontHeight(), 13);
}

// A font shadow widens the text by the absolute shadow sizes, whatever their sign.
TEST(RecordingCanvas, TextExtentGrowsByTheShadow) {
  TRecordingCanvas c;
  TKivFont font;
  c.AssignFont(font);
  const int w = c.TextWidth("Hello"), h = c.TextHeight("Hello");
  font.Shadow()->SetHorizSize(-3);
  font.Shadow()->SetVertSize(2);
  // The horizontal size of -3 adds 3 and the vertical size of 2 adds 2.
  EXPECT_EQ(c.TextWidth("Hello"), w + 3);
  EXPECT_EQ(c.TextHeight("Hello"), h + 2);
  c.ResetState();  // forgets the chart font
  EXPECT_EQ(c.CurrentFont(), nullptr);
}

TEST(CanvasHelpers, ResetState) {
  TRecordingCanvas c;
  c.SetPenColor(clRed);
  c.SetBrushStyle(bsClear);
  c.SetTextAlign(gdi::TA_CENTER);
  c.ResetState();
  EXPECT_EQ(c.Pen(), gdi::Pen{});
  EXPECT_EQ(c.Brush().Color, clWhite);
  EXPECT_EQ(c.BrushStyle(), bsSolid);
  EXPECT_EQ(c.FontColor(), clBlack);
  // The 13-pixel default height converted back to points: 13 * 72 / 96 = 9.75.
  EXPECT_DOUBLE_EQ(c.FontSize(), 13 * 72.0 / 96);
  EXPECT_EQ(c.BackColor(), clWhite);
  EXPECT_EQ(c.BackMode(), cbmTransparent);
  EXPECT_EQ(c.TextAlign(), gdi::TA_LEFT | gdi::TA_TOP);
}

TEST(CanvasHelpers, AssignBrush) {
  TRecordingCanvas c;
  TChartBrush brush;
  brush.SetStyle(bsDiagCross);
  // A clNone background leaves the back mode transparent.
  c.AssignBrush(brush, clRed, clNone);
  EXPECT_EQ(c.Brush().Color, clRed);
  EXPECT_EQ(c.BrushStyle(), bsDiagCross);
  EXPECT_EQ(c.BackMode(), cbmTransparent);

  c.AssignBrush(brush, clRed, clBtnFace);  // system colours resolve
  EXPECT_EQ(c.BackMode(), cbmOpaque);
  EXPECT_EQ(c.BackColor(), gdi::ColorToRGB(clBtnFace));

  brush.SetColor(clGreen);
  brush.SetStyle(bsSolid);
  // A clNone colour argument falls back to the brush's own colour.
  c.AssignBrush(brush, clNone);  // the brush's own colour
  EXPECT_EQ(c.Brush().Color, clGreen);

  c.SetMonochrome(true);
  c.AssignBrush(brush, clRed, clNone);
  // In monochrome the brush colour is forced to white.
  EXPECT_EQ(c.Brush().Color, clWhite);
  c.SetMonochrome(false);

  // The bitmap is shared, so the pattern brush is expected to hold the same object, which the test
  // compares by pointer.
  auto image = std::make_shared<gdi::Bitmap>(4, 4, clBlue);
  brush.Image()->SetGraphic(image);
  // With an image the brush becomes a pattern, the colour argument becomes the text colour, and
  // the background is drawn opaque.
  c.AssignBrush(brush, clRed, clYellow);
  EXPECT_EQ(c.Brush().Style, gdi::BrushStyle::Pattern);
  EXPECT_EQ(c.Brush().Pattern.get(), image.get());
  EXPECT_EQ(c.Device().TextColor(), clRed);
  EXPECT_EQ(c.BackMode(), cbmOpaque);
  EXPECT_EQ(c.BackColor(), clYellow);
}

TEST(CanvasHelpers, AssignVisiblePen) {
  TRecordingCanvas c;
  TChartPen pen;
  pen.SetStyle(psDash);
  c.AssignVisiblePen(pen, clRed);
  EXPECT_EQ(c.Pen().Color, clRed);
  EXPECT_EQ(c.Pen().Style, gdi::PenStyle::Dash);

  pen.SetWidth(3);
  pen.SetEndStyle(esFlat);
  pen.SetMode(pmXor);
  c.AssignVisiblePen(pen);
  EXPECT_EQ(c.Pen().Width, 3);
  EXPECT_EQ(c.Pen().EndCap, gdi::PenEndCap::Flat);
  EXPECT_EQ(c.Pen().Color, clBlack);
  EXPECT_EQ(c.Device().ROP2(), gdi::R2_XORPEN);

  pen.SetSmallDots(true);
  c.AssignVisiblePen(pen, clRed);
  // Small dots override both style and width: Alternate at width 1, even after SetWidth(3).
  EXPECT_EQ(c.Pen().Style, gdi::PenStyle::Alternate);
  EXPECT_EQ(c.Pen().Width, 1);

  TChartHiddenPen hidden;
  c.AssignVisiblePen(hidden, clRed);
  // A hidden pen leaves the canvas with a clear pen.
  EXPECT_TRUE(c.PenClear());

  c.SetMonochrome(true);
  c.AssignVisiblePen(TChartPen(), clRed);
  // In monochrome the pen colour is forced to black.
  EXPECT_EQ(c.Pen().Color, clBlack);
}

TEST(CanvasHelpers, AssignFont) {
  TRecordingCanvas c;
  c.Device().SetPixelsPerInch(120);
  TKivFont font;
  font.SetName("Courier New");
  font.SetSize(9);
  font.SetColor(clRed);
  font.SetStyle(FontStyle(fsBold) | FontStyle(fsItalic));
  font.SetInterCharSize(2);
  c.AssignFont(font);
  EXPECT_EQ(c.Font().Name, "Courier New");
  // 9 points at 120 pixels per inch is 9 * 120 / 72 = 15 pixels; the negative sign requests
  // character height in GDI terms.
  EXPECT_EQ(c.Font().Height, -15);  // 9 points at 120 pixels per inch
  EXPECT_TRUE(c.Font().Bold);
  EXPECT_TRUE(c.Font().Italic);
  EXPECT_EQ(c.FontColor(), clRed);
  EXPECT_EQ(c.Device().TextCharacterExtra(), 2);
  // AssignFont writes the device resolution into the font, and the canvas keeps a pointer to that
  // font.
  EXPECT_EQ(font.PixelsPerInch(), 120);
  EXPECT_EQ(c.CurrentFont(), &font);

  c.SetFontZoom(150);  // 9 * 1.5 = 13.5 rounds to 14 points
  c.AssignFont(font);
  EXPECT_EQ(c.Font().Height, gdi::Font::HeightFromPoints(14, 120));

  c.SetMonochrome(true);
  c.AssignFont(font);
  // In monochrome the font colour is forced to black.
  EXPECT_EQ(c.FontColor(), clBlack);
}

TEST(CanvasHelpers, ApplyDarkDarkensBrushOrBackColour) {
  TRecordingCanvas c;
  c.ApplyDark(RGB(200, 100, 50), 64);
  // Each channel loses 64, clamped at 0: 200 → 136, 100 → 36, 50 → 0.
  EXPECT_EQ(c.Brush().Color, RGB(136, 36, 0));
  c.SetBrushStyle(bsCross);
  c.ApplyDark(RGB(200, 100, 50), 128);
  // With a hatched brush the darkening goes to the back colour (200 - 128 = 72, the rest clamp to
  // 0), and the brush colour stays as before.
  EXPECT_EQ(c.BackColor(), RGB(72, 0, 0));
  EXPECT_EQ(c.Brush().Color, RGB(136, 36, 0));
}

TEST(CanvasText, RotateLabelReducesAnglesAbove360) {
  TRecordingCanvas c;
  const gdi::Font before = c.Font();
  c.RotateLabel(10, 20, "Axis", 450);
  const TCanvasCall* text = c.First("TextOut");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->Depth, 1);
  // 450 reduces to 90 degrees, which GDI expresses in tenths as 900.
  EXPECT_EQ(text->Font.Escapement, 900);
  EXPECT_EQ(text->Font.Orientation, 900);
  EXPECT_EQ(text->Font.Quality, gdi::FontQuality::Antialiased);
  EXPECT_EQ(text->Brush.Style, gdi::BrushStyle::Clear);
  EXPECT_EQ(c.Font(), before);  // restored
}

TEST(CanvasText, ZoomedTextUsesALargerFontForTheCall) {
  TView3DOptions options;
  options.SetZoom(200);
  TRecordingCanvas c;
  c.BeginFrame(c.Device(), &options, clWhite, true, {0, 0, 100, 100});
  c.SetupProjection(0, {0, 0, 100, 100});
  c.ResetState();
  const gdi::Font before = c.Font();
  c.TextOut3D(50, 50, 0, "x");
  const TCanvasCall* text = c.First("TextOut");
  ASSERT_NE(text, nullptr);
  // The 9.75-point reset font doubled by zoom 200 is 19.5, which becomes 20 points, and this is
  // used only for the call.
  EXPECT_EQ(text->Font.Height, gdi::Font::HeightFromPoints(20, 96));
  EXPECT_EQ(c.Font(), before);

  c.Clear();
  c.RotateLabel3D(50, 50, 0, "y", 90);
  EXPECT_EQ(c.First("TextOut")->Font.Height, gdi::Font::HeightFromPoints(20, 96));

  // With text zoom off, the logged font equals the canvas font.
  options.SetZoomText(false);
  c.BeginFrame(c.Device(), &options, clWhite, true, {0, 0, 100, 100});
  c.Clear();
  c.TextOut3D(50, 50, 0, "x");
  EXPECT_EQ(c.First("TextOut")->Font, before);
}

TEST(CanvasClip, UnClipRestoresTheRegionBeforeTheLastClip) {
  TRecordingCanvas c;
  gdi::DeviceContext& d = c.Device();
  c.ClipRectangle({0, 0, 50, 50});
  ASSERT_TRUE(d.ClipRegion().has_value());
  EXPECT_EQ(d.ClipRegion()->Bounds(), (TRect{0, 0, 50, 50}));
  c.UnClipRectangle();
  EXPECT_FALSE(d.ClipRegion().has_value());

  // An outer clip of the caller survives a clip and unclip.
  d.IntersectClipRect({10, 10, 90, 90});
  const gdi::Region outer = *d.ClipRegion();
  c.ClipEllipse({0, 0, 40, 40});
  EXPECT_NE(*d.ClipRegion(), outer);
  c.UnClipRectangle();
  EXPECT_EQ(*d.ClipRegion(), outer);

  // Clips do not nest: the second saves the first, and unclip returns to it.
  c.ClipRectangle({20, 20, 60, 60});
  const gdi::Region first = *d.ClipRegion();
  c.ClipRoundRect({30, 30, 70, 70}, 5, 5);
  c.UnClipRectangle();
  EXPECT_EQ(*d.ClipRegion(), first);
}

// Each canvas keeps its own saved region, so unclipping one leaves the other's state alone.
TEST(CanvasClip, SavedRegionBelongsToEachCanvas) {
  TRecordingCanvas a, b;
  a.ClipRectangle({0, 0, 10, 10});
  a.ClipRectangle({2, 2, 8, 8});  // a saves its first clip
  b.ClipRectangle({0, 0, 20, 20});
  b.UnClipRectangle();  // b had no clip before
  a.UnClipRectangle();
  EXPECT_FALSE(b.Device().ClipRegion().has_value());
  ASSERT_TRUE(a.Device().ClipRegion().has_value());
  EXPECT_EQ(a.Device().ClipRegion()->Bounds(), (TRect{0, 0, 10, 10}));
}

TEST(CanvasState, MonochromeInvalidatesBufferAndOptions) {
  int changes = 0;
  TView3DOptions options([&](TPersistent*) { ++changes; });
  TRecordingCanvas c;
  c.BeginFrame(c.Device(), &options, clWhite, true, {0, 0, 10, 10});
  c.SetMonochrome(true);
  c.SetMonochrome(true);
  // Setting the same monochrome value again does not notify the options a second time.
  EXPECT_EQ(changes, 1);

  TRecordingCanvas other;
  // AssignSettings carries the monochrome flag over to the other canvas.
  other.AssignSettings(c);
  EXPECT_TRUE(other.Monochrome());
}

TEST(CanvasState, PixelsAndTriangleUseTheirColours) {
  TRecordingCanvas c;
  c.Triangle3D({TPoint3D{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {clRed, clGreen, clBlue});
  // Triangle3D leaves the brush set to the first corner colour.
  EXPECT_EQ(c.Brush().Color, clRed);
  c.SetBrushStyle(bsClear);
  c.Triangle3D({TPoint3D{0, 0, 0}, {10, 0, 0}, {0, 10, 0}}, {clGreen, clGreen, clBlue});
  // With a clear brush style the second call is expected to leave the brush colour at red.
  EXPECT_EQ(c.Brush().Color, clRed);
}

}  // namespace
