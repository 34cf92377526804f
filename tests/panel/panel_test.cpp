/*
 * Exercises the panel behind the chart: how its chart rectangle follows from size, margins, bevels
 * and border, and the range checks on its settings. It covers how the panel paints its background
 * (bevels, gradient, shadow, back image), its repaint buffer, the listener chain for events and
 * the zoom rubber band. It also covers output to bitmaps, metafiles, JPEG, clipboard and printer.
 * TestPanel counts finished frames through OnAfterDraw, which tells a real redraw apart from a
 * copy of the buffered image. Most tests render through CreateBitmap over white and compare pixels
 * with the button colours resolved at start.
 */
#include "panel/panel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "canvas/canvas3d.h"
#include "core/exceptions.h"
#include "core/propvalue.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/gdi/metafile.h"
#include "platform/image/image.h"
#include "platform/image/image_io.h"
#include "platform/print/file_printer.h"
#include "platform/window/clipboard.h"
#include "platform/window/event_loop.h"
#include "platform/window/window.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;
using P = TCustomKivPanel;

// The system button colours are resolved to RGB once, so they compare directly with pixels read
// from bitmaps.
const TColor kFace = gdi::ColorToRGB(clBtnFace);
const TColor kHighlight = gdi::ColorToRGB(clBtnHighlight);
const TColor kShadow = gdi::ColorToRGB(clBtnShadow);

// A panel that counts its frames.
class TestPanel : public TCustomKivPanelExtended {
 public:
  TestPanel() {
    // Every finished draw increments frames. A count that stays the same means the window was
    // served from its buffer.
    OnAfterDraw = [this](TPersistent*) { ++frames; };
  }
  int frames = 0;
};

std::unique_ptr<gdi::Bitmap> Render(TCustomKivPanel& panel) {
  // Renders the whole panel over a white background.
  return panel.CreateBitmap(clWhite, panel.GetRectangle());
}

TEST(PanelFrame, DefaultChartRect) {
  TestPanel panel;
  EXPECT_EQ(panel.Width(), 400);
  EXPECT_EQ(panel.Height(), 250);
  // The chart rectangle is read only after a draw has run.
  Render(panel);
  EXPECT_EQ(panel.ChartBounds(), (TRect{0, 0, 400, 250}));
  // The default margins 3 and 4 act as percentages of width and height: 12 and 10 pixels, as the
  // no-bevel case shows. The raised bevel of 1 adds one more pixel on each side, giving 13, 11,
  // 387, 239. The width is 387 - 13 = 374 and the centre (13 + 387) / 2 = 200.
  EXPECT_EQ(panel.ChartRect(), (TRect{13, 11, 387, 239}));
  EXPECT_EQ(panel.ChartWidth(), 374);
  EXPECT_EQ(panel.ChartHeight(), 228);
  EXPECT_EQ(panel.ChartXCenter(), 200);
  EXPECT_EQ(panel.ChartYCenter(), 125);
}

TEST(PanelFrame, ChartRectFromMarginsAndBorderAllowance) {
  struct Case {
    const char* what;
    void (*setup)(TestPanel&);
    TRect expected;
  } cases[] = {
      {"pixel margins",
       [](TestPanel& p) {
         // In pixel units each margin is 10, plus the bevel of 1: left 11, right 400 - 11 = 389.
         p.SetMarginUnits(muPixels);
         for (auto set : {&P::SetMarginLeft, &P::SetMarginTop, &P::SetMarginRight, &P::SetMarginBottom})
           (p.*set)(10);
       },
       {11, 11, 389, 239}},
      {"both bevels of width 2, border width 3, visible border pen of width 2",
       [](TestPanel& p) {
         // Outer bevel 2, inner bevel 2, border width 3 and pen width 2 add up to 9 more on every
         // side.
         p.SetBevelInner(bvLowered);
         p.SetBevelWidth(2);
         p.SetBorderWidth(3);
         p.Border()->SetVisible(true);
         p.Border()->SetWidth(2);
       },
       {12 + 9, 10 + 9, 388 - 9, 240 - 9}},
      {"no bevels", [](TestPanel& p) { p.SetBevelOuter(bvNone); }, {12, 10, 388, 240}},
      {"margins past the middle",
       [](TestPanel& p) {
         // 60 percent of 400 is 240 per side, so the left edge sits at 241 while the right would
         // fall to 159. The right edge is then kept one pixel past the left, at 242.
         p.SetMarginLeft(60);
         p.SetMarginRight(60);
       },
       {241, 11, 242, 239}},
  };
  for (const Case& c : cases) {
    TestPanel panel;
    c.setup(panel);
    Render(panel);
    EXPECT_EQ(panel.ChartRect(), c.expected) << c.what;
  }
}

TEST(PanelSettings, Chart3DPercentOutOfRangeKeepsTheValue) {
  TestPanel panel;
  for (int bad : {0, 101, -5}) {
    try {
      // Each rejected value raises and leaves the default of 15 in place. 100 is accepted as the
      // upper bound.
      panel.SetChart3DPercent(bad);
      ADD_FAILURE() << bad;
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "3D effect percent must be between 1 and 100");
    }
    EXPECT_EQ(panel.Chart3DPercent(), 15);
  }
  panel.SetChart3DPercent(100);
  EXPECT_EQ(panel.Chart3DPercent(), 100);
}

TEST(PanelSettings, EmptyPanelsAndBadWidths) {
  TestPanel panel;
  panel.SetBounds(0, 0, 0, 0);
  EXPECT_EQ(Render(panel)->Width(), 0);
  // Even a 0 by 0 panel yields a metafile 1 wide, while its bitmap is 0 wide.
  EXPECT_EQ(panel.CreateMetafile(true, panel.GetRectangle()).Width, 1);
  gdi::Bitmap page(10, 10);
  gdi::BitmapDevice dc(page);
  panel.PrintPartialCanvas(dc, {0, 0, 10, 10});  // nothing to scale from: nothing drawn
  panel.Draw(dc, {8, 8, 2, 2});                  // an inverted rectangle draws nothing
  EXPECT_EQ(page.GetPixel(5, 5), clWhite);
  panel.SetPrintResolution(100);  // no logical size left: one pixel stands in
  panel.SetBounds(0, 0, 40, 20);
  panel.PrintPartialCanvas(dc, {0, 0, 10, 10});

  // Negative widths raise and leave the defaults 1 and 0 in place.
  EXPECT_THROW(panel.SetBevelWidth(-1), KivException);
  EXPECT_THROW(panel.SetBorderWidth(-2), KivException);
  EXPECT_EQ(panel.BevelWidth(), 1);
  EXPECT_EQ(panel.BorderWidth(), 0);
}

TEST(PanelSettings, PublishedDefaultsAndLegacyProperties) {
  TestPanel panel;
  EXPECT_EQ(GetPropValue(panel, "MarginLeft").AsInteger(), 3);
  EXPECT_EQ(GetPropValue(panel, "MarginTop").AsInteger(), 4);
  EXPECT_EQ(GetPropValue(panel, "BevelOuter").AsInteger(), bvRaised);
  EXPECT_EQ(GetPropValue(panel, "Color").AsInteger(), clBtnFace);
  EXPECT_TRUE(GetPropValue(panel, "BufferedDisplay").AsBoolean());
  EXPECT_FALSE(panel.Border()->Visible());
  EXPECT_EQ(panel.Border()->EndStyle(), esFlat);
  EXPECT_EQ(panel.PrintMargins(), (TRect{15, 15, 15, 15}));
  EXPECT_FALSE(panel.IsPrintMarginsStored());
  EXPECT_EQ(panel.Zoom()->MinimumPixels(), 16);
  EXPECT_EQ(panel.AllowPanning(), pmBoth);

  // The legacy BorderStyle, AnimatedZoomSteps and AllowZoom properties pass through to the Border
  // pen's visibility and to the zoom settings.
  SetPropValue(panel, "BorderStyle", "bsSingle");
  EXPECT_TRUE(panel.Border()->Visible());
  SetPropValue(panel, "BorderStyle", "bsNone");
  EXPECT_FALSE(panel.Border()->Visible());
  SetPropValue(panel, "AnimatedZoomSteps", 5);
  SetPropValue(panel, "AllowZoom", false);
  EXPECT_EQ(panel.Zoom()->AnimatedSteps(), 5);
  EXPECT_FALSE(panel.Zoom()->Allow());
  // Setting by property name goes through the same range check as the setter.
  EXPECT_THROW(SetPropValue(panel, "Chart3DPercent", 0), ChartException);
}

TEST(PanelSettings, GradientAndBackImageExistOnDemand) {
  TestPanel panel;
  // Gradient() creates one on first use, while PeekGradient only reports it, so nothing exists
  // yet.
  EXPECT_EQ(panel.PeekGradient(), nullptr);
  panel.Gradient()->SetVisible(true);
  ASSERT_NE(panel.PeekGradient(), nullptr);
  panel.SetGradient(nullptr);
  EXPECT_EQ(panel.PeekGradient(), nullptr);
  EXPECT_FALSE(panel.Gradient()->Visible());  // a fresh default one

  EXPECT_FALSE(panel.BackImageTransp());
  panel.SetBackImageTransp(true);  // no image: nothing to set
  EXPECT_FALSE(panel.BackImageTransp());
}

// The published settings are checked for every registered class (the chart among them) by
// the class sweep; these two are not published.
TEST(PanelSettings, AssignCopiesTheUnpublishedSettings) {
  TestPanel source, target;
  source.SetPrintMargins({1, 2, 3, 4});
  source.SetMonochrome(true);
  target.Assign(source);
  EXPECT_EQ(target.PrintMargins(), (TRect{1, 2, 3, 4}));
  EXPECT_TRUE(target.Monochrome());
}

TEST(PanelSettings, PictureAssignedFromThePanelHoldsItsRendering) {
  TestPanel panel;
  panel.SetColor(clTeal);
  TPicture picture;
  // Assigning the panel to a picture renders it at its full 400 width, so the centre shows the
  // teal fill. A pen cannot take a panel and raises below.
  picture.Assign(panel);
  ASSERT_TRUE(picture.HasGraphic());
  EXPECT_EQ(picture.Graphic()->Width(), 400);
  EXPECT_EQ(picture.Graphic()->GetPixel(200, 125), clTeal);
  TChartPen pen;
  EXPECT_THROW(pen.Assign(panel), KivException);
}

TEST(PanelRepaint, AutoRepaintOffIgnoresInvalidation) {
  TestPanel panel;
  panel.Window().Update();  // the first paint fills the buffer
  ASSERT_EQ(panel.frames, 1);
  auto& canvas = static_cast<TKivCanvas3D&>(panel.Canvas());
  ASSERT_TRUE(canvas.BufferValid());

  // With AutoRepaint off, neither Invalidate nor a colour change drops the buffer or asks the
  // window for a paint.
  panel.SetAutoRepaint(false);
  panel.Invalidate();
  panel.SetColor(clRed);
  EXPECT_TRUE(canvas.BufferValid());
  EXPECT_FALSE(panel.Window().NeedsPaint());

  panel.SetAutoRepaint(true);  // never repaints by itself
  EXPECT_FALSE(panel.Window().NeedsPaint());
  panel.Repaint();  // an explicit repaint draws the changes
  EXPECT_EQ(panel.frames, 2);
  // The window surface shows the new red fill after the explicit repaint.
  EXPECT_EQ(panel.Window().Surface().GetPixel(200, 125), clRed);
}

TEST(PanelRepaint, UnchangedPanelRepaintsFromTheBuffer) {
  TestPanel panel;
  panel.Window().Update();
  panel.Window().Repaint();  // the window asks, nothing changed: one block copy
  EXPECT_EQ(panel.frames, 1);
  // The window painted twice but the panel drew once: the second paint was a copy.
  EXPECT_EQ(panel.Window().PaintCount(), 2);
  // A setting change marks the window dirty, and processing events then draws a second frame.
  panel.SetMarginLeft(5);
  EXPECT_TRUE(panel.Window().NeedsPaint());
  win::EventLoop::Current().ProcessEvents();
  EXPECT_EQ(panel.frames, 2);
}

TEST(PanelRepaint, SetCanvasKeepsSettingsAndRepaints) {
  TestPanel panel;
  panel.SetMonochrome(true);
  panel.Window().Update();
  // Replacing the canvas keeps the Monochrome setting and asks for a paint.
  panel.SetCanvas(std::make_unique<TKivCanvas3D>());
  EXPECT_TRUE(panel.Monochrome());
  EXPECT_TRUE(panel.Window().NeedsPaint());
  panel.SetCanvas(nullptr);  // ignored
  win::EventLoop::Current().ProcessEvents();
  // Only one new frame follows, since the null canvas changed nothing.
  EXPECT_EQ(panel.frames, 2);
}

// ---- Pixels of the panel background ---------------------------------------------------

TEST(PanelBackground, RaisedAndLoweredBevels) {
  TestPanel panel;
  auto b = Render(panel);
  EXPECT_EQ(b->GetPixel(200, 125), kFace);
  // The raised bevel of width 1 lights the top and left edges and shades the bottom and right; (1,
  // 1) is already face.
  EXPECT_EQ(b->GetPixel(0, 0), kHighlight);
  EXPECT_EQ(b->GetPixel(200, 0), kHighlight);
  EXPECT_EQ(b->GetPixel(399, 249), kShadow);
  EXPECT_EQ(b->GetPixel(399, 100), kShadow);
  EXPECT_EQ(b->GetPixel(1, 1), kFace);

  panel.SetBevelOuter(bvLowered);
  b = Render(panel);
  // A lowered bevel swaps the two colours.
  EXPECT_EQ(b->GetPixel(0, 0), kShadow);
  EXPECT_EQ(b->GetPixel(399, 249), kHighlight);
}

TEST(PanelBackground, TransparentColourWhileGradientFills) {
  TestPanel panel;
  panel.SetBevelOuter(bvNone);
  // clNone leaves the fill out, so the background passed to CreateBitmap shows through.
  panel.SetColor(clNone);
  auto b = panel.CreateBitmap(clYellow, panel.GetRectangle());
  EXPECT_EQ(b->GetPixel(200, 125), clYellow);  // nothing painted

  panel.Gradient()->SetVisible(true);
  panel.Gradient()->SetStartColor(clRed);
  panel.Gradient()->SetEndColor(clBlue);
  b = Render(panel);
  EXPECT_EQ(b->GetPixel(200, 0), clBlue);  // top to bottom runs from the end colour to the start
  EXPECT_EQ(b->GetPixel(200, 249), clRed);
}

TEST(PanelBackground, ShadowAndParentColour) {
  win::Window host;
  host.SetColor(clGreen);
  TestPanel panel;
  panel.SetParentWindow(&host);
  panel.SetBevelOuter(bvNone);
  // A shadow of 6 takes a 6-pixel strip from the right and bottom of the panel. Corners the shadow
  // does not cover take the parent's green.
  panel.Shadow()->SetColor(clBlack);
  panel.Shadow()->SetSize(6);
  auto b = Render(panel);
  EXPECT_EQ(b->GetPixel(397, 2), clGreen);    // uncovered corner above the right strip
  EXPECT_EQ(b->GetPixel(397, 100), clBlack);  // right strip
  EXPECT_EQ(b->GetPixel(100, 247), clBlack);  // bottom strip
  EXPECT_EQ(b->GetPixel(393, 243), kFace);    // the panel itself
}

TEST(PanelBackground, RoundedBorderShapesTheWindow) {
  win::Window host;
  host.SetBounds(0, 0, 800, 600);
  TestPanel panel;
  panel.SetParentWindow(&host);
  // A rounded border gives the window a shape region that leaves the corners out. A radius of 0
  // removes the shape.
  panel.SetBorderRound(20);
  ASSERT_TRUE(panel.Window().Shape().has_value());
  EXPECT_FALSE(panel.Window().Shape()->Contains(0, 0));
  EXPECT_TRUE(panel.Window().Shape()->Contains(200, 125));
  auto b = Render(panel);
  EXPECT_EQ(b->GetPixel(200, 0), kHighlight);  // the rounded bevel's straight part
  EXPECT_EQ(b->GetPixel(1, 1), kFace);         // outside the rounded corner: only the fill
  panel.SetBorderRound(0);
  EXPECT_FALSE(panel.Window().Shape().has_value());
}

TEST(PanelBackground, BackImageTiles) {
  TestPanel panel;
  panel.SetBevelOuter(bvNone);
  auto tile = std::make_shared<gdi::Bitmap>(10, 10, clBlue);
  tile->SetPixel(0, 0, clRed);
  panel.BackImage()->SetGraphic(tile);
  panel.SetBackImageMode(pbmTile);
  auto b = Render(panel);
  // The tile's red origin pixel recurs every 10 pixels from the panel's top-left, here at 0, 10,
  // 200 and 390 across and 0, 120 and 240 down.
  for (TPoint p : {TPoint{0, 0}, TPoint{10, 0}, TPoint{390, 240}, TPoint{200, 120}})
    EXPECT_EQ(b->GetPixel(p.x, p.y), clRed);
  EXPECT_EQ(b->GetPixel(5, 5), clBlue);
  EXPECT_EQ(b->GetPixel(399, 249), clBlue);

  panel.SetBackImageMode(pbmCenter);
  b = Render(panel);
  EXPECT_EQ(b->GetPixel(195, 120), clRed);  // (400 - 10) / 2, (250 - 10) / 2
  EXPECT_EQ(b->GetPixel(0, 0), kFace);

  panel.SetBackImageInside(true);  // drawn by the chart inside its walls, not here
  b = Render(panel);
  EXPECT_EQ(b->GetPixel(195, 120), kFace);
}

// A panel that draws its back image inside the frame at a depth, as the chart's back wall does.
class DepthImagePanel : public TestPanel {
 protected:
  // Draws as usual, then projects the back image into a fixed rectangle at depth 10.
  void InternalDraw(const TRect& bounds) override {
    TestPanel::InternalDraw(bounds);
    SetWidth3D(10);  // the 3D box the tiles are clipped to
    DrawBackImage({100, 100, 200, 150}, 10);
  }
};

TEST(PanelBackground, BackImageAtDepthIsProjected) {
  DepthImagePanel panel;
  panel.SetBackImageInside(true);
  panel.BackImage()->SetGraphic(std::make_shared<gdi::Bitmap>(4, 4, clBlue));
  for (TKivBackImageMode mode : {pbmStretch, pbmTile}) {
    panel.SetBackImageMode(mode);
    auto b = Render(panel);
    // Orthogonal 45 degrees at zoom 100: depth 10 moves 10 pixels right and 10 up.
    EXPECT_EQ(b->GetPixel(205, 95), clBlue) << mode;
    // The rectangle's original lower-left area stays face, showing the image really moved.
    EXPECT_EQ(b->GetPixel(105, 145), kFace) << mode;
  }
}

TEST(PanelBackground, HatchedBrushOnItsOwnColourStaysVisible) {
  TestPanel panel;
  TChartBrush brush;
  struct Case {
    TBrushStyle style;
    TColor color, back, expected;
  } cases[] = {
      {bsCross, clRed, clRed, clBlack},
      {bsCross, clBlack, clBlack, clWhite},
      {bsCross, clRed, clBlue, clRed},
      {bsSolid, clRed, clRed, clRed},
  };
  // A hatched brush on its own colour would vanish, so its colour flips: red on red gives black,
  // black on black gives white. A different back colour or a solid brush keeps the colour.
  for (const Case& c : cases) {
    brush.SetStyle(c.style);
    panel.SetBrushCanvas(c.color, brush, c.back);
    EXPECT_EQ(panel.Canvas().Brush().Color, c.expected) << int(c.style) << " " << c.color;
  }
}

// ---- Listeners ------------------------------------------------------------------------

struct Listener : IKivEventListener {
  std::vector<const TKivEvent*> seen;
  std::function<void()> action;
  void KivEvent(const TKivEvent& e) override {
    // Records each event, then runs the optional action.
    seen.push_back(&e);
    if (action) action();
  }
};

TEST(PanelListeners, MouseEventsStopAtTheListenerThatStopsThem) {
  TestPanel panel;
  Listener a, b, c;
  // AddListener returns the listener's index. Adding one already present returns its old index
  // without a second entry.
  EXPECT_EQ(panel.AddListener(&a), 0);
  EXPECT_EQ(panel.AddListener(&b), 1);
  EXPECT_EQ(panel.AddListener(&a), 0);  // once
  panel.AddListener(&c);
  // b stops mouse events, so c never sees the mouse down.
  b.action = [&] { panel.SetMouseStopped(true); };

  TMouseButton button = mbRight;
  int downs = 0;
  panel.OnMouseDown = [&](TPersistent*, TMouseButton bt, TShiftState, int, int) {
    ++downs;
    button = bt;
  };
  panel.Window().MouseDown(mbLeft, ssShift, 5, 6);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(button, mbLeft);
  EXPECT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(b.seen.size(), 1u);
  EXPECT_EQ(c.seen.size(), 0u);

  // A move clears the flag first; View3D events are not mouse events and reach everyone.
  b.action = nullptr;
  panel.Window().MouseMove(0, 7, 8);
  EXPECT_EQ(c.seen.size(), 1u);
  // Switching View3D off raises a non-mouse event that reaches c as well.
  panel.SetView3D(false);
  EXPECT_EQ(c.seen.size(), 2u);
}

TEST(PanelListeners, ListenerMayLeaveWhileHandling) {
  TestPanel panel;
  Listener a, b;
  panel.AddListener(&a);
  panel.AddListener(&b);
  // a removes b during dispatch, so b is not notified of that event.
  a.action = [&] { panel.RemoveListener(&b); };
  panel.SetView3D(false);
  EXPECT_EQ(a.seen.size(), 1u);
  EXPECT_EQ(b.seen.size(), 0u);
  panel.RemoveListener(&b);  // absent: ignored
  EXPECT_EQ(panel.Listeners().Count(), 1);
}

TEST(PanelListeners, MouseLeaveRestoresCursorAndEndsScrolling) {
  TestPanel panel;
  panel.SetSavedCursor(crCross);
  panel.SetCursor(crHandPoint);
  panel.Panning().Activate(1, 2);
  panel.Zoom()->Activate(3, 4);
  // Leaving restores the saved cursor and ends panning, but the zoom stays active.
  panel.Window().MouseLeave();
  EXPECT_EQ(panel.Cursor(), crCross);
  EXPECT_FALSE(panel.Panning().Active);
  EXPECT_TRUE(panel.Zoom()->Active);
}

// ---- Zoom settings --------------------------------------------------------------------

TEST(PanelZoom, SettingsPenBrushAndAssign) {
  TKivZoom zoom;
  zoom.X0 = 50;
  zoom.X1 = 10;
  zoom.Y0 = 5;
  zoom.Y1 = 40;
  // Normalize orders each pair: X 50 and 10 become 10 and 50, while Y 5 and 40 stay.
  zoom.Normalize();
  EXPECT_EQ((std::array{zoom.X0, zoom.X1, zoom.Y0, zoom.Y1}), (std::array{10, 50, 5, 40}));

  EXPECT_EQ(zoom.PeekPen(), nullptr);
  zoom.Pen()->SetColor(clRed);
  // Clearing the pen makes Pen() create a fresh default one, with colour white.
  zoom.SetPen(nullptr);
  EXPECT_EQ(zoom.Pen()->Color(), clWhite);
  EXPECT_EQ(zoom.Brush()->Style(), bsClear);

  TKivZoom source;
  source.SetMinimumPixels(5);
  zoom.Assign(source);
  EXPECT_EQ(zoom.MinimumPixels(), 5);
  // Assign copies no pen the source never created.
  EXPECT_EQ(zoom.PeekPen(), nullptr);  // the source never made one
  TChartPen other;
  zoom.Assign(other);  // not a zoom: ignored
  EXPECT_EQ(zoom.MinimumPixels(), 5);
}

TEST(PanelZoom, RubberBandDrawnTwiceLeavesTheCanvas) {
  TestPanel panel;
  panel.Window().Update();
  const gdi::Bitmap before = panel.Window().Surface();
  panel.Zoom()->Activate(20, 30);
  panel.Zoom()->X1 = 120;
  panel.Zoom()->Y1 = 90;
  // Drawing the band is its own undo: the second call over the same rectangle restores every
  // pixel.
  panel.DrawZoomRectangle();
  EXPECT_NE(panel.Window().Surface(), before);
  panel.DrawZoomRectangle();
  EXPECT_EQ(panel.Window().Surface(), before);
}

TEST(PanelZoom, UndoZoomFiresAndInvalidates) {
  TestPanel panel;
  panel.Window().Update();
  int undone = 0;
  panel.OnUndoZoom = [&](TPersistent*) { ++undone; };
  panel.SetZoomed(true);
  // UndoZoom fires the handler once, clears Zoomed and asks for a paint.
  panel.UndoZoom();
  EXPECT_EQ(undone, 1);
  EXPECT_FALSE(panel.Zoomed());
  EXPECT_TRUE(panel.Window().NeedsPaint());
}

// ---- Files, metafiles, printing -------------------------------------------------------

class PanelFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps the directories of concurrent runs apart.
    dir_ = fs::temp_directory_path() / ("kiv_panel_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Uninstalling keeps the printer from one test out of the next, where Print without a printer
    // must raise.
    print::InstallPrinter(nullptr);
    fs::remove_all(dir_);
  }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(PanelFiles, BitmapFileAndMetafiles) {
  TestPanel panel;
  panel.SaveToBitmapFile(File("panel.bmp"));
  gdi::Bitmap read;
  image::ReadBmp(File("panel.bmp"), read);
  EXPECT_EQ(read.Width(), 400);
  EXPECT_EQ(read.GetPixel(200, 125), kFace);

  // An empty rectangle still gives a 1 by 1 metafile.
  const TKivMetafile m = panel.CreateMetafile(true, {0, 0, 0, 0});
  EXPECT_EQ(m.Width, 1);
  EXPECT_EQ(m.Height, 1);
  const TKivMetafile full = panel.CreateMetafile(false, panel.GetRectangle());
  EXPECT_FALSE(full.Records->Records().empty());
  gdi::Bitmap replay(400, 250, clWhite);
  gdi::BitmapDevice dc(replay);
  // Replaying the recorded drawing onto white reproduces the face colour at the centre.
  full.Records->Play(dc);
  EXPECT_EQ(replay.GetPixel(200, 125), kFace);

  panel.CopyToClipboardBitmap();
  ASSERT_TRUE(win::ClipboardBitmap());
  EXPECT_EQ(win::ClipboardBitmap()->GetPixel(200, 125), kFace);
  panel.CopyToClipboardMetafile(true);
  EXPECT_TRUE(win::ClipboardHasFormat(win::ClipboardFormat::EnhMetafile));
  win::ClearClipboard();

  // The metafiles: a placeable WMF and an EMF.
  panel.SaveToMetafile(File("panel.wmf"));
  panel.SaveToMetafileEnh(File("panel.emf"));
  const auto wmf = image::detail::ReadFile(File("panel.wmf"));
  const auto emf = image::detail::ReadFile(File("panel.emf"));
  ASSERT_GT(wmf.size(), 40u);
  ASSERT_GT(emf.size(), 108u);
  EXPECT_EQ(wmf[0], 0xD7);  // 0x9AC6CDD7
  EXPECT_EQ(emf[0], 1);     // the header record
  EXPECT_EQ(std::string(emf.begin() + 40, emf.begin() + 44), " EMF");
  // A file that cannot be written raises and leaves nothing.
  EXPECT_THROW(panel.SaveToMetafileEnh(File("missing/panel.emf")), KivException);
}

TEST_F(PanelFiles, SaveToJPEGFile) {
  TestPanel panel;
  fs::create_directories(dir_ / "a.b");
  const struct {
    const char* given;
    const char* written;
    int width, height;
    int expectWidth, expectHeight;
  } cases[] = {
      {"chart", "chart.jpg", 300, 200, 300, 200},
      {"a.b/chart", "a.b/chart", 0, -1, 400, 250},  // a "." anywhere keeps the name
      {"chart.jpeg", "chart.jpeg", 10, 20, 10, 20},
  };
  for (const auto& c : cases) {
    // Sizes of 0 and -1 fall back to the panel's 400 by 250. A name without a dot gets .jpg
    // appended.
    panel.SaveToJPEGFile(File(c.given), false, jpegBestQuality, 90, c.width, c.height);
    ASSERT_TRUE(fs::exists(File(c.written))) << c.given;
    const auto jpg = image::detail::ReadFile(File(c.written));
    // The frame header holds the height and the width.
    for (std::size_t i = 2; i + 8 < jpg.size(); ++i)
      if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0) {
        EXPECT_EQ(jpg[i + 5] * 256 + jpg[i + 6], c.expectHeight) << c.given;
        EXPECT_EQ(jpg[i + 7] * 256 + jpg[i + 8], c.expectWidth) << c.given;
        break;
      }
  }
}

TEST_F(PanelFiles, ProportionalPrintMargins) {
  TestPanel panel;
  panel.SetBounds(0, 0, 400, 200);
  const TRect r = panel.CalcPrintRect(4000, 6000, 1.0);
  // For a panel wider than its proportion on the page, left and right keep 15 and top and bottom
  // are computed, here 40 each.
  EXPECT_EQ(panel.PrintMargins(), (TRect{15, 40, 15, 40}));
  EXPECT_EQ(r, (TRect{600, 2400, 3400, 3600}));

  panel.SetBounds(0, 0, 200, 400);  // taller than wide: left and right are computed
  panel.CalcPrintRect(4000, 6000, 1.0);
  EXPECT_EQ(panel.PrintMargins(), (TRect{27, 15, 27, 15}));  // round((4000 - 1800) * 100 / 4000) div 2

  panel.SetPrintProportional(false);
  panel.SetPrintMargins({10, 10, 10, 10});
  // Without proportional printing, the 10 percent margins apply directly: 100 of 1000 and 200 of
  // 2000.
  EXPECT_EQ(panel.CalcPrintRect(1000, 2000, 1.0), (TRect{100, 200, 900, 1800}));
}

TEST_F(PanelFiles, PrintPartialCanvasScalesTheLogicalSize) {
  struct Case {
    int resolution;
    int bottomRow;  // device row of the raised bevel's bottom line
  } cases[] = {{0, 98}, {50, 96}};
  // The global switch is saved and restored so later tests see its original value.
  const bool savedSwitch = KivPrintBackground;
  KivPrintBackground = true;
  for (const Case& c : cases) {
    TestPanel panel;
    panel.SetBounds(0, 0, 100, 50);
    panel.SetPrintResolution(c.resolution);
    gdi::Bitmap page(200, 100, clWhite);
    gdi::BitmapDevice dc(page);
    panel.PrintPartialCanvas(dc, {0, 0, 200, 100});
    EXPECT_EQ(page.GetPixel(100, 50), kFace) << c.resolution;
    EXPECT_EQ(page.GetPixel(100, c.bottomRow), kShadow) << c.resolution;
    // After printing, the window extent is back to 1 by 1, no clip region remains and the panel is
    // no longer printing.
    EXPECT_EQ(dc.WindowExt(), (gdi::Size{1, 1}));  // the mapping is restored
    EXPECT_FALSE(dc.ClipRegion().has_value());
    EXPECT_FALSE(panel.Printing());
  }
  KivPrintBackground = savedSwitch;

  TestPanel panel;  // without the print-background switch nothing of the panel is printed
  gdi::Bitmap page(200, 100, clWhite);
  gdi::BitmapDevice dc(page);
  panel.PrintPartialCanvas(dc, {0, 0, 200, 100});
  EXPECT_EQ(page.GetPixel(100, 50), clWhite);
}

TEST_F(PanelFiles, FailedPrintAbortsTheDocumentAndRaises) {
  TestPanel panel;
  // The printer writes into a folder that does not exist, so the page cannot be saved.
  print::InstallPrinter(
      std::make_unique<print::FilePrinter>(File("missing/folder/page.png"), print::PaperA4, 20));
  EXPECT_THROW(panel.Print(), KivException);
  EXPECT_FALSE(print::GetPrinter().Printing());
  EXPECT_TRUE(print::GetPrinter().Aborted());
  EXPECT_FALSE(panel.Printing());
}

TEST_F(PanelFiles, PrintsOnePageThroughTheFilePrinter) {
  TestPanel panel;
  EXPECT_THROW(panel.Print(), KivException);  // no printer installed

  panel.SetName("Chart1");
  panel.Gradient()->SetVisible(true);
  panel.Gradient()->SetStartColor(clRed);
  print::InstallPrinter(std::make_unique<print::FilePrinter>(File("page.png"), print::PaperA4, 40));
  int before = 0;
  panel.OnBeforePrint = [&](TPersistent*) { ++before; };
  // PrintLandscape prints one landscape page, so the page is wider than tall, then restores
  // portrait.
  panel.PrintLandscape();
  EXPECT_EQ(before, 1);
  const auto& printer = static_cast<print::FilePrinter&>(print::GetPrinter());
  EXPECT_EQ(printer.Orientation(), print::poPortrait);  // restored
  EXPECT_EQ(printer.Title(), "Chart1");
  ASSERT_EQ(printer.Files().size(), 1u);
  gdi::Bitmap page;
  image::ReadPng(printer.Files()[0], page);
  EXPECT_GT(page.Width(), page.Height());
  const TRect r = panel.CalcPrintRect(page.Width(), page.Height(), 1.0);
  const TColor bottom = page.GetPixel((r.left + r.right) / 2, r.bottom - 2);  // near the gradient's start
  // Near the bottom the gradient is almost at its red start colour; green is allowed a small
  // remainder.
  EXPECT_EQ(GetRValue(bottom), 255);
  EXPECT_LT(GetGValue(bottom), 8);
  EXPECT_EQ(page.GetPixel(2, 2), clWhite);  // margin
}

}  // namespace
}  // namespace kiv
