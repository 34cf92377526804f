/*
 * Tests the chart attribute classes (pens and their presets, brush, font, shadow, 3D view options)
 * and the color helpers. The tests check three things: property descriptions (names in declaration
 * order, defaults), which properties a chart file would store against class or owner defaults, and
 * how change reports flow through a callback given at construction. They also cover Assign copying
 * into existing sub-objects and the drawing calls captured by a recording canvas. The helpers turn
 * descriptions into name lists and exception text into strings so that results compare as plain
 * values.
 */
#include "canvas/attributes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "canvas/brush.h"
#include "canvas/colors.h"
#include "canvas/font.h"
#include "canvas/pen.h"
#include "canvas/recording_canvas.h"
#include "canvas/shadow.h"
#include "canvas/view3d.h"
#include "core/propvalue.h"
#include "platform/gdi/bitmap.h"

using namespace kiv;

namespace {

// Lists property names in the order the class description yields them, so comparisons also check
// declaration order.
std::vector<std::string> PropertyNames(const TClassInfo& info) {
  std::vector<std::string> out;
  for (const TPropInfo* p : info.Properties()) out.push_back(p->Name);
  return out;
}

// Names of the properties a chart file would write for the object.
std::vector<std::string> StoredNames(const TPersistent& obj) {
  std::vector<std::string> out;
  for (const TPropInfo* p : obj.ClassInfo().Properties())
    if (IsPropertyStored(*p, obj)) out.push_back(p->Name);
  return out;
}

// Counts change reports and remembers the last sender.
struct ChangeLog {
  int count = 0;
  TPersistent* last = nullptr;
  // The lambda captures this, so the log must outlive every object holding the callback, as each
  // local log here does.
  TNotifyEvent Callback() {
    return [this](TPersistent* sender) {
      ++count;
      last = sender;
    };
  }
};

// Returns the empty string when the call does not throw, so an expected message then fails to
// match; exceptions not derived from std::exception pass through.
std::string ErrorOf(auto&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

using Strings = std::vector<std::string>;

}  // namespace

TEST(PenDescription, PropertiesInDeclarationOrderWithDefaults) {
  EXPECT_EQ(PropertyNames(TChartPen::Info),
            (Strings{"Color", "Width", "Style", "Mode", "Visible", "SmallDots", "EndStyle"}));
  // The presets redeclare defaults in place.
  EXPECT_EQ(PropertyNames(TDottedGrayPen::Info), PropertyNames(TChartPen::Info));
  const TPropInfo* color = TDottedGrayPen::Info.FindProperty("Color");
  EXPECT_EQ(color->Default, clGray);
  EXPECT_EQ(TDottedGrayPen::Info.FindProperty("Style")->Default, psDot);
  EXPECT_EQ(TChartAxisPen::Info.FindProperty("Width")->Default, 2);
  EXPECT_EQ(TChartPen::Info.FindProperty("Mode")->Default, pmCopy);
  EXPECT_EQ(OrdinalName(*TChartPen::Info.FindProperty("EndStyle"), esFlat), "esFlat");
}

TEST(PenPresets, DefaultsAndStoredConditions) {
  // The presets are created by name below, so they are registered first.
  RegisterAttributeClasses();
  struct Case {
    const char* cls;
    TColor color;
    int width;
    TPenStyle style;
    bool visible;
  };
  const Case cases[] = {
      {"TChartPen", clBlack, 1, psSolid, true},   {"TChartHiddenPen", clBlack, 1, psSolid, false},
      {"TDottedGrayPen", clGray, 1, psDot, true}, {"TDarkGrayPen", clGray, 1, psSolid, true},
      {"TWhitePen", clWhite, 1, psSolid, true},   {"TChartAxisPen", clBlack, 2, psSolid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cls);
    // Every case names a pen class, so viewing each as a TChartPen is valid.
    std::unique_ptr<TPersistent> obj = CreateClass(c.cls);
    auto& pen = static_cast<TChartPen&>(*obj);
    EXPECT_STREQ(pen.ClassName(), c.cls);
    EXPECT_EQ(pen.Color(), c.color);
    EXPECT_EQ(pen.Width(), c.width);
    EXPECT_EQ(pen.Style(), c.style);
    EXPECT_EQ(pen.Mode(), pmCopy);
    EXPECT_EQ(pen.Visible(), c.visible);
    EXPECT_FALSE(pen.SmallDots());
    EXPECT_EQ(pen.EndStyle(), esRound);
    EXPECT_EQ(StoredNames(pen), Strings{});  // nothing to write at the class defaults
    // Both changes move away from the class defaults, and the stored list follows declaration
    // order: Width before Visible.
    pen.SetVisible(!c.visible);
    pen.SetWidth(c.width + 1);
    EXPECT_EQ(StoredNames(pen), (Strings{"Width", "Visible"}));
  }
}

TEST(Pen, OwnerDefaultsDecideWhatIsStored) {
  TChartHiddenPen border;
  // Setting the owner default moves the current value too, so nothing is stored; going back to
  // esRound, the class default, is then stored because it differs from the owner's.
  border.SetDefaultEndStyle(esFlat);
  EXPECT_EQ(border.EndStyle(), esFlat);
  EXPECT_EQ(StoredNames(border), Strings{});
  border.SetEndStyle(esRound);
  EXPECT_EQ(StoredNames(border), Strings{"EndStyle"});
}

TEST(Pen, SettersNotifyOnlyOnChangeAndAssignReportsOnce) {
  ChangeLog log;
  TChartPen pen(log.Callback());
  // Both values equal the current ones, so no report is made.
  pen.SetColor(clBlack);
  pen.SetVisible(true);
  EXPECT_EQ(log.count, 0);
  pen.SetColor(clRed);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.last, &pen);

  TDottedGrayPen source;
  source.SetWidth(3);
  source.SetEndStyle(esSquare);
  // Several properties change, yet Assign reports once; the second identical Assign changes
  // nothing and reports nothing.
  pen.Assign(source);
  EXPECT_EQ(log.count, 2);
  EXPECT_EQ(pen.Color(), clGray);
  EXPECT_EQ(pen.Style(), psDot);
  EXPECT_EQ(pen.Width(), 3);
  EXPECT_EQ(pen.EndStyle(), esSquare);
  EXPECT_TRUE(IsPropertyStored(*TChartPen::Info.FindProperty("EndStyle"), pen));  // defaults are not copied
  pen.Assign(source);
  EXPECT_EQ(log.count, 2);

  TChartBrush brush;
  // A failed Assign leaves the pen as it was.
  EXPECT_EQ(ErrorOf([&] { pen.Assign(brush); }), "Cannot assign a TChartBrush to a TChartPen");
  EXPECT_EQ(pen.Color(), clGray);
}

TEST(Brush, ImageIsCreatedOnFirstReadAndFreedByNone) {
  ChangeLog log;
  TChartBrush brush(log.Callback());
  EXPECT_EQ(brush.Color(), clKivColor);
  EXPECT_EQ(brush.Style(), bsSolid);
  EXPECT_EQ(brush.PeekImage(), nullptr);
  EXPECT_FALSE(brush.HasImage());
  // The first read creates the picture without a change report; later reads return the same one.
  TPicture* image = brush.Image();
  EXPECT_EQ(brush.Image(), image);
  EXPECT_EQ(log.count, 0);

  image->SetGraphic(std::make_shared<gdi::Bitmap>(4, 4, clRed));
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.last, image);  // the picture reports through the brush, as itself
  EXPECT_TRUE(brush.HasImage());

  // Assign copies into the existing picture.
  TChartBrush other;
  other.SetColor(clBlue);
  other.Image()->SetGraphic(std::make_shared<gdi::Bitmap>(2, 3, clGreen));
  // Assign keeps the brush's own picture object and copies the other graphic into it.
  brush.Assign(other);
  EXPECT_EQ(brush.Image(), image);
  EXPECT_EQ(brush.Color(), clBlue);
  ASSERT_TRUE(image->HasGraphic());
  EXPECT_EQ(image->Graphic()->Height(), 3);
  EXPECT_NE(image->Graphic(), other.Image()->Graphic());  // its own pixels

  // An empty value frees the picture; a later Image() builds a fresh one without a graphic.
  SetPropValue(brush, "Image", TPropValue());
  EXPECT_EQ(brush.PeekImage(), nullptr);
  EXPECT_FALSE(brush.HasImage());
  EXPECT_FALSE(brush.Image()->HasGraphic());
}

TEST(Font, DefaultsAndDescription) {
  TKivFont font;
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Size(), 8);
  EXPECT_EQ(font.Color(), clBlack);
  EXPECT_EQ(font.Charset(), 1);
  EXPECT_EQ(font.Style(), 0);
  EXPECT_EQ(font.InterCharSize(), 0);
  EXPECT_EQ(font.PixelsPerInch(), 96);
  // Height is minus the pixel size: 8 points at 96 per inch is 8*96/72 = 10.67, giving -11.
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(PropertyNames(TKivFont::Info), (Strings{"Color", "Name", "Height", "Size", "Charset", "Style",
                                                    "InterCharSize", "OutLine", "Shadow", "Gradient"}));
  EXPECT_EQ(StoredNames(font), Strings{});
  EXPECT_EQ(font.PeekOutLine(), nullptr);
  EXPECT_EQ(font.PeekShadow(), nullptr);
  EXPECT_EQ(font.PeekGradient(), nullptr);

  font.SetStyle(FontStyle(fsBold) | FontStyle(fsItalic));
  font.SetName("Courier New");
  font.SetHeight(-16);  // 16 pixels at 96 per inch: 12 points
  EXPECT_EQ(font.Size(), 12);
  // Height changed but is not stored: it is derived from Size, which is.
  EXPECT_EQ(StoredNames(font), (Strings{"Name", "Size", "Style"}));
  EXPECT_EQ(OrdinalToText(*TKivFont::Info.FindProperty("Style"), font.Style()), "[fsBold, fsItalic]");

  // An owner with a bold blue title font stores black and plain when chosen.
  TKivFont title;
  title.SetDefaultColor(clBlue);
  title.SetDefaultStyle(FontStyle(fsBold));
  EXPECT_EQ(StoredNames(title), Strings{});
  title.SetColor(clBlack);
  // Plain style differs from the owner's bold default, so Style is stored.
  title.SetStyle(0);
  EXPECT_EQ(StoredNames(title), (Strings{"Color", "Style"}));
}

TEST(Font, SubObjectsShareTheFontsReportAndSurviveAssign) {
  ChangeLog log;
  TKivFont font(log.Callback());
  font.SetPixelsPerInch(600);  // remembered from a canvas: not a change
  EXPECT_EQ(log.count, 0);
  // 8 points at 600 per inch is 8*600/72 = 66.67 pixels, so the height becomes -67.
  EXPECT_EQ(font.Height(), -67);

  TKivShadow* shadow = font.Shadow();
  TChartHiddenPen* outline = font.OutLine();
  EXPECT_FALSE(outline->Visible());
  EXPECT_FALSE(font.Gradient()->Visible());
  // A sub-object's change is reported through the font's callback with the sub-object as sender.
  shadow->SetHorizSize(2);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(log.last, shadow);

  TKivFont source;
  source.SetColor(clRed);
  source.Shadow()->SetColor(clNavy);
  source.OutLine()->Show();
  source.Gradient()->SetOutline(true);
  log.count = 0;
  // Assign copies into the existing shadow, outline and gradient and reports once; the source's
  // horizontal size 0 replaces the 2 set earlier.
  font.Assign(source);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(font.Shadow(), shadow);
  EXPECT_EQ(font.OutLine(), outline);
  EXPECT_EQ(shadow->Color(), clNavy);
  EXPECT_EQ(shadow->HorizSize(), 0);
  EXPECT_TRUE(outline->Visible());
  EXPECT_TRUE(font.Gradient()->Outline());
  EXPECT_EQ(font.Color(), clRed);
  EXPECT_EQ(font.Size(), 8);  // the size survives the different pixels per inch

  // Clearing the shadow frees it; the next read recreates it with the class default silver.
  font.SetShadow(nullptr);
  EXPECT_EQ(font.PeekShadow(), nullptr);
  EXPECT_EQ(font.Shadow()->Color(), clSilver);
}

TEST(Shadow, SizeStripsTransparencyAndOwnerDefaults) {
  ChangeLog log;
  TKivShadow shadow(log.Callback());
  EXPECT_EQ(shadow.Color(), clSilver);
  EXPECT_FALSE(shadow.ShouldDraw());
  // One setter sets both sizes and makes a single report.
  shadow.SetSize(3);
  EXPECT_EQ(log.count, 1);
  EXPECT_EQ(shadow.HorizSize(), 3);
  EXPECT_EQ(shadow.VertSize(), 3);
  EXPECT_TRUE(shadow.ShouldDraw());
  TRect below, right;
  // The strips are the rectangle's bottom and right edges pushed out by the size: bottom edge 10
  // gives 10..13, and both strips start 3 in from the left or top.
  shadow.RectStrips({0, 0, 10, 10}, below, right);
  EXPECT_EQ(below, (TRect{3, 10, 13, 13}));
  EXPECT_EQ(right, (TRect{10, 3, 13, 13}));
  shadow.SetVertSize(5);
  EXPECT_EQ(shadow.Size(), 5);
  shadow.SetColor(clNone);
  EXPECT_FALSE(shadow.ShouldDraw());
  // Transparency is clamped to 0..100: 150 becomes 100, -5 becomes 0.
  shadow.SetTransparency(150);
  EXPECT_EQ(shadow.Transparency(), 100);
  shadow.SetTransparency(-5);
  EXPECT_EQ(shadow.Transparency(), 0);

  // Gray with size 4 are the owner's defaults; setting the class values silver and 0 afterwards
  // differs from them, so all three are stored.
  TKivShadow paper({}, clGray, 4);  // an owner's own defaults
  EXPECT_EQ(paper.Size(), 4);
  EXPECT_EQ(StoredNames(paper), Strings{});
  paper.SetSize(0);
  paper.SetColor(clSilver);
  EXPECT_EQ(StoredNames(paper), (Strings{"Color", "HorizSize", "VertSize"}));
}

TEST(Shadow, DrawsTwoStripsOrAMovedEllipse) {
  TRecordingCanvas canvas;
  TKivShadow shadow;
  shadow.DrawRect(canvas, {0, 0, 10, 10});  // size 0: nothing
  EXPECT_EQ(canvas.Log(), "");
  shadow.SetSize(3);
  // Two solid fills in the shadow color with a clear pen, one per strip.
  shadow.DrawRect(canvas, {0, 0, 10, 10});
  EXPECT_EQ(canvas.Log(), "FillRect(3, 10, 13, 13)\nFillRect(10, 3, 13, 13)\n");
  const TCanvasCall* fill = canvas.First("FillRect");
  EXPECT_EQ(fill->Brush.Color, clSilver);
  EXPECT_EQ(fill->Brush.Style, gdi::BrushStyle::Solid);
  EXPECT_EQ(fill->Pen.Style, gdi::PenStyle::Clear);

  canvas.Clear();
  shadow.SetTransparency(40);
  shadow.SetHorizSize(-2);
  // The ellipse is the rectangle moved by the sizes (-2, 3) with its depth 5 passed on; the blend
  // area is that box grown by one on the right and bottom, with transparency 40.
  shadow.DrawEllipse(canvas, {0, 0, 10, 10}, 5);
  EXPECT_EQ(canvas.Log(), "BeginBlending(-2, 3, 9, 14, 40)\nEllipseWithZ(-2, 3, 8, 13, 5)\nEndBlending()\n");

  canvas.Clear();
  shadow.SetColor(clNone);
  // A shadow colored clNone draws nothing even with a nonzero size.
  shadow.DrawRect(canvas, {0, 0, 10, 10});
  EXPECT_EQ(canvas.Log(), "");
}

TEST(View3DOptions, DefaultsDescriptionAndNoRanges) {
  TView3DOptions v;
  EXPECT_EQ(PropertyNames(TView3DOptions::Info),
            (Strings{"Orthogonal", "OrthoAngle", "Rotation", "Elevation", "Tilt", "Perspective", "Zoom",
                     "ZoomText", "HorizOffset", "VertOffset"}));
  EXPECT_EQ(StoredNames(v), Strings{});
  // Defaults in declaration order; Orthogonal and ZoomText read as 1 for true.
  const std::vector<std::int64_t> expected{1, 45, 345, 345, 0, 15, 100, 1, 0, 0};
  std::vector<std::int64_t> defaults;
  for (const TPropInfo* p : TView3DOptions::Info.Properties()) {
    defaults.push_back(p->Default);
    EXPECT_EQ(p->GetOrd(v), p->Default) << p->Name;
  }
  EXPECT_EQ(defaults, expected);
  // No range is enforced: any value is kept as given.
  for (int value : {-720, 0, 1000}) {
    v.SetRotation(value);
    v.SetElevation(value);
    v.SetZoom(value);
    v.SetPerspective(value);
    EXPECT_EQ(v.Rotation(), value);
    EXPECT_EQ(v.Elevation(), value);
    EXPECT_EQ(v.Zoom(), value);
    EXPECT_EQ(v.Perspective(), value);
  }
}

TEST(View3DOptions, OrthoRatio) {
  TView3DOptions v;
  struct Case {
    bool orthogonal;
    int angle;
    double ratio;
  };
  const Case cases[] = {
      {true, 45, 1.0}, {true, 135, 1.0}, {true, 60, std::sqrt(3.0)}, {true, 120, std::sqrt(3.0)},
      {true, 0, 0.0},  {false, 60, 1.0}};
  for (const Case& c : cases) {
    v.SetOrthogonal(c.orthogonal);
    v.SetOrthoAngle(c.angle);
    EXPECT_NEAR(v.OrthoRatio(), c.ratio, 1e-12) << c.angle;
  }
}

TEST(View3DOptions, ZoomAndScrollNotifications) {
  ChangeLog log;
  TView3DOptions v(log.Callback());
  std::vector<std::string> events;
  // The callback reads Zoom while it fires and sees 100, so OnZoomed runs before the new value is
  // kept.
  v.OnZoomed = [&](int z) {
    events.push_back("zoom " + std::to_string(z) + " from " + std::to_string(v.Zoom()));
  };
  v.OnScrolled = [&](bool horizontal) { events.push_back(horizontal ? "horiz" : "vert"); };
  // Setting the current values fires no event.
  v.SetZoom(100);
  v.SetHorizOffset(0);
  EXPECT_TRUE(events.empty());
  v.SetZoom(150);
  v.SetHorizOffset(5);
  v.SetVertOffset(-2);
  EXPECT_EQ(events, (Strings{"zoom 150 from 100", "horiz", "vert"}));
  // Each of the three changes also makes one change report.
  EXPECT_EQ(log.count, 3);

  TView3DOptions other;
  other.SetOrthogonal(false);
  other.SetTilt(10);
  other.SetZoomText(false);
  log.count = 0;
  events.clear();
  // Zoom and offsets change here, yet Assign fires neither zoom nor scroll events and reports only
  // once.
  v.Assign(other);
  EXPECT_EQ(log.count, 1);
  EXPECT_TRUE(events.empty());
  for (const TPropInfo* p : TView3DOptions::Info.Properties())
    EXPECT_EQ(p->GetOrd(v), p->GetOrd(other)) << p->Name;
}

TEST(Colors, DarkBrightGrayAndBlend) {
  struct Case {
    TColor color;
    int amount;
    TColor dark;
    TColor bright;
  };
  // Dark subtracts the amount from each channel and stops at 0; bright adds it and stops at 255,
  // e.g. 10-64 gives 0 and 250+64 gives 255.
  const Case cases[] = {
      {RGB(100, 150, 200), 50, RGB(50, 100, 150), RGB(150, 200, 250)},
      {RGB(10, 128, 250), 64, RGB(0, 64, 186), RGB(74, 192, 255)},
      {clWhite, 128, RGB(127, 127, 127), clWhite},
      {clBlack, 300, clBlack, clWhite},
      {RGB(1, 2, 3), 0, RGB(1, 2, 3), RGB(1, 2, 3)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ApplyDark(c.color, c.amount), c.dark) << c.color;
    EXPECT_EQ(ApplyBright(c.color, c.amount), c.bright) << c.color;
  }
  // The three channels average 61/3 = 20.33, giving a gray of 20.
  EXPECT_EQ(GrayColor(RGB(10, 20, 31)), RGB(20, 20, 20));
  // The percentage weights the first color: 0 gives the second, 100 the first.
  EXPECT_EQ(BlendColor(RGB(200, 0, 100), RGB(0, 200, 100), 0), RGB(0, 200, 100));
  EXPECT_EQ(BlendColor(RGB(200, 0, 100), RGB(0, 200, 100), 100), RGB(200, 0, 100));
  // The results fit second + (first - second) * 50 / 100 truncated: green 201 - 100 = 101, blue
  // 100 + 0 = 100.
  EXPECT_EQ(BlendColor(RGB(200, 0, 101), RGB(0, 201, 100), 50), RGB(100, 101, 100));
}
