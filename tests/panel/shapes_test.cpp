// Framed text boxes: settings, change reports, copies, the class description with its
// legacy properties, and the drawing of the box (shadow, fill, frame, bevel, rotation,
// transparency) on the recording canvas, with pixel probes on the device canvas; and the
// check box.
#include "panel/shapes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/colors.h"
#include "canvas/recording_canvas.h"
#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"

namespace kiv {
namespace {

// A panel that counts its invalidations.
class CountingPanel : public TCustomKivPanel {
 public:
  // Counts calls instead of repainting, so a test can check how many setter calls reached the
  // parent panel.
  void Invalidate() override { ++invalidations; }
  int invalidations = 0;
};

// The 20 x 20 box shared by the drawing and pixel tests; the offsets in the expected call strings
// below are measured from its corners.
const TRect kBox{10, 10, 30, 30};

// Keeps only top-level recorded calls (Depth 0), so calls nested inside a blend or clip don't
// change the expected sequences.
std::vector<std::string> Names(const TRecordingCanvas& c) {
  std::vector<std::string> out;
  for (const TCanvasCall& call : c.Calls())
    if (call.Depth == 0) out.push_back(call.Name);
  return out;
}

// ---- Settings ------------------------------------------------------------------------------

TEST(Shape, Defaults) {
  TKivShape s;
  EXPECT_TRUE(s.Visible());
  EXPECT_EQ(s.Bevel(), bvNone);
  EXPECT_EQ(s.BevelWidth(), 2);
  EXPECT_EQ(s.Color(), clWhite);
  EXPECT_EQ(s.ShapeStyle(), fosRectangle);
  EXPECT_EQ(s.Transparency(), 0);
  EXPECT_FALSE(s.Transparent());
  EXPECT_TRUE(s.Pen()->Visible());
  EXPECT_EQ(s.Pen()->Color(), clBlack);
  // Frame and Pen return the same object, so a change made through either one shows through both.
  EXPECT_EQ(s.Frame(), s.Pen());
  EXPECT_EQ(s.Shadow()->Color(), clBlack);
  EXPECT_EQ(s.Shadow()->HorizSize(), 3);
  EXPECT_EQ(s.Shadow()->VertSize(), 3);
  // At their defaults, the shadow's colour and size are reported as not stored, so saving a
  // default shape writes none of them.
  EXPECT_FALSE(IsPropertyStored(*TKivShadow::Info.FindProperty("Color"), *s.Shadow()));
  EXPECT_FALSE(IsPropertyStored(*TKivShadow::Info.FindProperty("HorizSize"), *s.Shadow()));
  // The gradient is created on first use: PeekGradient stays null until Gradient() is called, and
  // the new gradient starts invisible.
  EXPECT_EQ(s.PeekGradient(), nullptr);
  EXPECT_FALSE(s.Gradient()->Visible());
  EXPECT_NE(s.PeekGradient(), nullptr);
}

TEST(Shape, EveryChangeRepaintsTheParentOnce) {
  CountingPanel panel;
  TKivShape s(&panel);
  // Reset after construction so that only the setter calls below are counted.
  panel.invalidations = 0;
  // Each of these three calls sets a value the shape already has, so none of them invalidates and
  // the count stays at zero.
  s.SetColor(clWhite);  // unchanged
  s.SetVisible(true);
  s.SetTransparent(false);
  EXPECT_EQ(panel.invalidations, 0);

  // One change on the shape and one in each owned object (pen, brush, font, shadow, gradient):
  // eight changes, each causing exactly one invalidation.
  s.SetColor(clRed);
  s.SetBevel(bvRaised);
  s.SetTransparency(40);
  s.Pen()->SetWidth(3);
  s.Brush()->SetStyle(bsCross);
  s.Font()->SetSize(12);
  s.Shadow()->SetColor(clGray);
  s.Gradient()->SetVisible(true);
  EXPECT_EQ(panel.invalidations, 8);

  // Without a parent the values are simply stored.
  TKivShape orphan;
  // Without a parent, changes on the shape and on its owned objects must still be kept, with
  // nothing to invalidate.
  orphan.SetColor(clRed);
  orphan.Pen()->SetWidth(3);
  EXPECT_EQ(orphan.Color(), clRed);
}

TEST(Shape, TransparencyStaysAPercent) {
  TKivShape s;
  // Out-of-range values are clamped rather than rejected: 150 becomes 100 and -5 becomes 0.
  s.SetTransparency(150);
  EXPECT_EQ(s.Transparency(), 100);
  s.SetTransparency(-5);
  EXPECT_EQ(s.Transparency(), 0);
}

// Assign copying every published setting is checked for every registered class by the class
// sweep; here what it does beyond that.
TEST(Shape, AssignDropsAGradientTheSourceDoesNotHaveAndRefusesOtherClasses) {
  TKivShape a;
  a.SetColor(clYellow);
  TKivShape b;
  b.Gradient()->SetVisible(true);
  // b had a visible gradient and a has none, so besides copying the colour Assign removes b's
  // gradient entirely.
  b.Assign(a);
  EXPECT_EQ(b.Color(), clYellow);

  // A source without a gradient leaves none behind.
  EXPECT_EQ(b.PeekGradient(), nullptr);

  // A pen is not a shape: Assign throws KivException, and b keeps the colour copied earlier.
  TChartPen pen;
  EXPECT_THROW(b.Assign(pen), KivException);
  EXPECT_EQ(b.Color(), clYellow);
}

// ---- Class description ---------------------------------------------------------------------

TEST(ShapeClass, PublishesItsSettingsInDeclarationOrder) {
  std::vector<std::string> names;
  // Legacy properties are left out of this list; ShadowSize and ShadowColor are checked in the
  // next test.
  for (const TPropInfo* p : TKivShape::Info.Properties())
    if (!p->Legacy) names.push_back(p->Name);
  EXPECT_EQ(names,
            (std::vector<std::string>{"Brush", "Frame", "Visible", "Bevel", "BevelWidth", "Color", "Font",
                                      "Shadow", "ShapeStyle", "Transparency", "Transparent", "Gradient"}));
  // CreateClass finds the class by name only after it has been registered.
  RegisterShapeClasses();
  auto shape = CreateClass("TKivShape");
  ASSERT_NE(shape, nullptr);
  EXPECT_TRUE(shape->InheritsFrom(TKivCustomShape::Info));

  TKivShape s;
  const TPropInfo* style = TKivShape::Info.FindProperty("ShapeStyle");
  // ShapeStyle is stored only when it differs from its default; ordinal 1 names the rounded style.
  EXPECT_FALSE(IsPropertyStored(*style, s));
  s.SetShapeStyle(fosRoundRectangle);
  EXPECT_TRUE(IsPropertyStored(*style, s));
  EXPECT_EQ(OrdinalName(*style, 1), "fosRoundRectangle");
}

TEST(ShapeClass, ReadsLegacyShadowPropertiesButNeverWritesThem) {
  TKivShape s;
  const TPropInfo* size = TKivShape::Info.FindProperty("ShadowSize");
  const TPropInfo* color = TKivShape::Info.FindProperty("ShadowColor");
  ASSERT_NE(size, nullptr);
  ASSERT_NE(color, nullptr);
  // The legacy setters write into the Shadow object: a single ShadowSize sets both HorizSize and
  // VertSize.
  size->SetOrd(s, 5);
  color->SetOrd(s, clRed);
  EXPECT_EQ(s.Shadow()->HorizSize(), 5);
  EXPECT_EQ(s.Shadow()->VertSize(), 5);
  EXPECT_EQ(s.Shadow()->Color(), clRed);
  // Neither property is stored, and ShadowSize can't be read, so old data still loads while new
  // data carries only the Shadow object.
  EXPECT_FALSE(IsPropertyStored(*size, s));
  EXPECT_FALSE(IsPropertyStored(*color, s));
  EXPECT_FALSE(size->IsReadable());
}

// ---- Drawing -------------------------------------------------------------------------------

TEST(ShapeDraw, PlainBoxDrawsShadowThenFrame) {
  TRecordingCanvas c;
  TKivShape s;
  s.Pen()->SetWidth(2);
  // With the default 3-pixel shadow and a 2-pixel pen, the shadow is drawn first so that the box
  // covers it.
  s.DrawRectRotated(c, kBox);
  ASSERT_EQ(Names(c), (std::vector<std::string>{"Rectangle", "Rectangle"}));
  // A 3-pixel shadow under a 2-pixel frame is moved by 5.
  const TCanvasCall& shadow = c.Calls()[0];
  // The shadow uses a clear pen and a black brush, at (10 + 5, 10 + 5, 30 + 5, 30 + 5).
  EXPECT_EQ(shadow.ToString(), "Rectangle(15, 15, 35, 35)");
  EXPECT_EQ(shadow.Brush.Color, clBlack);
  EXPECT_EQ(shadow.Pen.Style, gdi::PenStyle::Clear);
  const TCanvasCall& box = c.Calls()[1];
  EXPECT_EQ(box.ToString(), "Rectangle(10, 10, 30, 30)");
  EXPECT_EQ(box.Brush.Color, clWhite);
  EXPECT_EQ(box.Pen.Width, 2);

  // Without a visible pen the shadow keeps its own size.
  c.Clear();
  // With the pen hidden, only the shadow's own 3 is added: 10 + 3 = 13.
  s.Pen()->Hide();
  s.DrawRectRotated(c, kBox);
  EXPECT_EQ(c.Calls()[0].ToString(), "Rectangle(13, 13, 33, 33)");
}

TEST(ShapeDraw, TransparentOrClearBoxesCastNoShadow) {
  TRecordingCanvas c;
  TKivShape s;
  // Transparent wins over any transparency percent: nothing is recorded at all.
  s.SetTransparent(true);
  s.SetTransparency(50);
  s.DrawRectRotated(c, kBox);
  EXPECT_TRUE(c.Calls().empty());

  s.SetTransparent(false);
  s.SetTransparency(0);
  // A clear brush still lets the frame be drawn, but the box casts no shadow.
  s.Brush()->SetStyle(bsClear);
  s.DrawRectRotated(c, kBox);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"Rectangle"}));
  EXPECT_EQ(c.Calls()[0].Brush.Style, gdi::BrushStyle::Clear);
}

TEST(ShapeDraw, RoundedGradientBoxFillsInsideTheCorners) {
  TRecordingCanvas c;
  TKivShape s;
  s.SetShapeStyle(fosRoundRectangle);
  // Size 0 removes the shadow, so the recorded sequence starts with the clip.
  s.Shadow()->SetSize(0);
  s.Gradient()->SetVisible(true);
  s.DrawRectRotated(c, kBox);
  const TCanvasCall* clip = c.First("ClipRoundRect");
  ASSERT_NE(clip, nullptr);
  // The gradient is clipped to the rounded outline with 16 x 16 corners; the clip is removed
  // before the frame, and the frame uses a clear brush so it doesn't paint over the gradient.
  EXPECT_EQ(clip->ToString(), "ClipRoundRect(10, 10, 30, 30, 16, 16)");
  const std::vector<std::string> names = Names(c);
  ASSERT_GE(names.size(), 3u);
  EXPECT_EQ(names.front(), "ClipRoundRect");
  EXPECT_EQ(names[names.size() - 2], "UnClipRectangle");
  const TCanvasCall& frame = c.Calls().back();
  EXPECT_EQ(frame.ToString(), "RoundRect(10, 10, 30, 30, 16, 16)");
  EXPECT_EQ(frame.Brush.Style, gdi::BrushStyle::Clear);
}

TEST(ShapeDraw, RotatedBoxTurnsItsCornersAndHasNoBevel) {
  TRecordingCanvas c;
  TKivShape s;
  s.Shadow()->SetSize(0);
  s.SetBevel(bvRaised);
  // At 90 degrees the box is turned about its centre and drawn as a four-point Polygon, and the
  // raised bevel is dropped.
  s.DrawRectRotated(c, {10, 20, 50, 40}, 90, 0);
  ASSERT_EQ(Names(c), (std::vector<std::string>{"Polygon"}));
  // Around the centre (30, 30): the 40 x 20 box becomes 20 x 40.
  EXPECT_EQ(c.Calls()[0].Points, (std::vector<TPoint>{{20, 50}, {20, 10}, {40, 10}, {40, 50}}));

  c.Clear();
  // At angle 0 the bevel returns as a Frame3D inset by one pixel on every side: (11, 21, 49, 39).
  s.DrawRectRotated(c, {10, 20, 50, 40}, 0, 0);
  EXPECT_EQ(Names(c), (std::vector<std::string>{"Rectangle", "Frame3D"}));
  EXPECT_EQ(c.Calls()[1].ToString().substr(0, 23), "Frame3D(11, 21, 49, 39,");
}

TEST(ShapeDraw, RotatedGradientFillsThePolygon) {
  TRecordingCanvas c;
  TKivShape s;
  s.Shadow()->SetSize(0);
  s.Gradient()->SetVisible(true);
  // A rotated gradient is clipped to the same four turned points, then outlined by a Polygon with
  // a clear brush.
  s.DrawRectRotated(c, {10, 20, 50, 40}, 90, 0);
  const TCanvasCall* clip = c.First("ClipPolygon");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Points, (std::vector<TPoint>{{20, 50}, {20, 10}, {40, 10}, {40, 50}}));
  EXPECT_EQ(c.Calls().back().Name, "Polygon");
  EXPECT_EQ(c.Calls().back().Brush.Style, gdi::BrushStyle::Clear);
}

TEST(ShapeDraw, TransparencyBlendsTheWholeBoxWithItsOwnPercent) {
  TRecordingCanvas c;
  TKivShape s;
  s.SetTransparency(50);
  s.Shadow()->SetTransparency(80);
  s.DrawRectRotated(c, kBox);
  const std::vector<std::string> names = Names(c);
  ASSERT_GE(names.size(), 2u);
  // The whole drawing is wrapped in one blend over the box at the box's 50 percent, and
  // EndBlending is the last top-level call.
  EXPECT_EQ(c.Calls().front().ToString(), "BeginBlending(10, 10, 30, 30, 50)");
  EXPECT_EQ(names.back(), "EndBlending");
  // The shadow blends with its own percent, and the box with its own afterwards.
  const auto begins = c.Find("BeginBlending");
  ASSERT_GE(begins.size(), 2u);
  // The shadow's nested blend sits at the box moved by 4 (the 3-pixel shadow plus the default
  // 1-pixel pen) and uses the shadow's own 80.
  EXPECT_EQ(begins[1]->ToString(), "BeginBlending(14, 14, 34, 34, 80)");
  // Afterwards the canvas reports the box's 50, not the shadow's 80.
  EXPECT_EQ(c.PendingTransparency(), 50);
}

// ---- Pixels --------------------------------------------------------------------------------

class ShapePixels : public ::testing::Test {
 protected:
  // The bitmap starts red, so any pixel still red was not drawn; with no buffer, the device pixels
  // can be probed right after drawing.
  ShapePixels() : bitmap(40, 40, clRed), device(bitmap) {
    canvas.SetUseBuffer(false);
    canvas.BeginFrame(device, nullptr, clWhite, false, {0, 0, 40, 40});
    canvas.ResetState();
  }
  TColor At(int x, int y) const { return bitmap.GetPixel(x, y); }

  gdi::Bitmap bitmap;
  gdi::BitmapDevice device;
  TKivCanvas3D canvas;
};

TEST_F(ShapePixels, ShadowFrameAndFill) {
  TKivShape s;
  s.SetColor(clBlue);
  s.DrawRectRotated(canvas, kBox);
  // With the default 1-pixel pen and 3-pixel shadow, the shadow is moved by 4.
  EXPECT_EQ(At(10, 20), clBlack);  // frame
  EXPECT_EQ(At(20, 20), clBlue);   // fill
  EXPECT_EQ(At(32, 20), clBlack);  // shadow at the right, moved by 3 + 1
  EXPECT_EQ(At(20, 32), clBlack);  // and below
  EXPECT_EQ(At(12, 32), clRed);    // the shadow starts 4 pixels to the right
  EXPECT_EQ(At(35, 20), clRed);
}

TEST_F(ShapePixels, HalfTransparentBoxShowsTheBackground) {
  TKivShape s;
  s.SetColor(clBlue);
  s.Pen()->Hide();
  s.Shadow()->SetSize(0);
  s.SetTransparency(50);
  s.DrawRectRotated(canvas, kBox);
  EXPECT_EQ(At(20, 20), RGB(127, 0, 128));  // blue + 50% of (red - blue), truncated
  // The pen is hidden and the shadow has size 0, so outside the box the red background stays
  // untouched.
  EXPECT_EQ(At(5, 5), clRed);
}

TEST_F(ShapePixels, CheckBox) {
  // A checked box at (5, 5): an 11-pixel frame in the button shadow colour, a white interior, and
  // the tick in the window text colour.
  DrawCheckBox(canvas, 5, 5, true, clWhite);
  EXPECT_EQ(At(5, 5), gdi::ColorToRGB(clBtnShadow));    // frame corner
  EXPECT_EQ(At(15, 15), gdi::ColorToRGB(clBtnShadow));  // 11 pixels: 5 .. 15
  EXPECT_EQ(At(16, 16), clRed);
  EXPECT_EQ(At(9, 11), gdi::ColorToRGB(clWindowText));  // the bottom of the tick
  EXPECT_EQ(At(7, 14), clWhite);

  // Unchecked, the interior stays the given white where a tick would otherwise be drawn.
  DrawCheckBox(canvas, 20, 5, false, clWhite);
  EXPECT_EQ(At(24, 11), clWhite);
}

}  // namespace
}  // namespace kiv
