// The control's own sub-objects as the object model shows them: the chart's canvas (with the
// control's anti-aliasing), the environment switches and the printer.
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/member.h"
#include "automation/picture.h"
#include "canvas/canvas3d.h"
#include "chart/chart.h"
#include "control/tchart.h"
#include "control/tchart_dispatch.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "platform/com/guarded.h"
#include "platform/com/variant.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/print/printer.h"

namespace kiv {

using automation::Computed;
using automation::Method;
using automation::TCall;
using automation::TInterfaceDef;
using automation::TMember;
using automation::TParam;

// Exception texts for this file: the canvas's GrayScale throws the first when there is no buffer
// bitmap, ShowPreview always throws the second, and PrintPartialHandle throws the third when a
// handle does not resolve to a device context.
std::string KivMsg_NoCanvasBuffer = "The canvas has no buffer bitmap";
std::string KivMsg_NoPrintPreview = "The print preview is not available in this library";
std::string KivMsg_InvalidDeviceContext = "Invalid device context handle";

namespace {

// Resolves the call's host to the control itself, for the members that live on the control rather
// than on the panel (UseAntiAlias, IEPrintWithPage). A host of any other type makes the call fail
// with E_UNEXPECTED instead of dereferencing null.
TTChart& Control(const TCall& c) {
  auto* control = dynamic_cast<TTChart*>(c.Host);
  if (!control) throw com::ComError(com::E_UNEXPECTED, "The object has no control");
  return *control;
}
// The panel is the object named by each interface's EngineClass; the canvas is always reached
// through it, so every canvas member acts on the panel's current canvas.
TCustomKivPanel& Panel(const TCall& c) { return c.As<TCustomKivPanel>(); }
TCanvas3D& Canvas(const TCall& c) { return Panel(c).Canvas(); }
// Reads four consecutive integer arguments as left, top, right, bottom. PrintPartialHandle passes
// first = 1 because its argument 0 is the device context.
TRect RectArgs(const TCall& c, std::size_t first) {
  return {c.Int(first), c.Int(first + 1), c.Int(first + 2), c.Int(first + 3)};
}

// ---- The canvas -------------------------------------------------------------------------------

// The chart rectangle, its size counting both edges.
void CanvasLeft(TCall& c) { c.Return(Panel(c).ChartRect().left); }
void CanvasTop(TCall& c) { c.Return(Panel(c).ChartRect().top); }
// Right and bottom are inclusive, hence the +1: a chart rectangle from left 10 to right 109
// reports a width of 100.
void CanvasWidth(TCall& c) { c.Return(Panel(c).ChartRect().right - Panel(c).ChartRect().left + 1); }
void CanvasHeight(TCall& c) { c.Return(Panel(c).ChartRect().bottom - Panel(c).ChartRect().top + 1); }
void CanvasXCenter(TCall& c) { c.Return(Panel(c).ChartXCenter()); }
void CanvasYCenter(TCall& c) { c.Return(Panel(c).ChartYCenter()); }
// The canvas's device context is handed out as its handle, typed VT_I4 in the table below.
void CanvasHandleDC(TCall& c) { c.Return(gdi::DeviceContextHandle(&Canvas(c).Handle())); }
void CanvasHighColor(TCall& c) { c.Return(Panel(c).IsScreenHighColor()); }
// Returns the call's own target again, seen as IKivPoint3D, so the point's X, Y and Z members read
// and write the rotation centre of this same panel's canvas.
void CanvasRotationCenter(TCall& c) { c.ReturnObject(c.Target, "IKivPoint3D"); }
// Anti-aliasing is a setting of the control, not of the canvas, so it fails through Control when
// the object has no control behind it.
void GetAntiAlias(TCall& c) { c.Return(Control(c).UseAntiAlias()); }
void PutAntiAlias(TCall& c) { Control(c).SetUseAntiAlias(c.Bool(0)); }
// Colours cross the interface as VT_I4 and are cast back to TColor unchanged on the way in.
void GetBackColor(TCall& c) { c.Return(static_cast<std::int32_t>(Canvas(c).BackColor())); }
void PutBackColor(TCall& c) { Canvas(c).SetBackColor(static_cast<TColor>(c.Int(0))); }
void GetBackMode(TCall& c) { c.Return(static_cast<std::int32_t>(Canvas(c).BackMode())); }
void PutBackMode(TCall& c) {
  // Values outside cbmNone..cbmOpaque are rejected before the canvas is touched, so a bad value
  // leaves the current mode in place.
  const std::int32_t mode = c.Int(0);
  if (mode < cbmNone || mode > cbmOpaque) throw ChartException(KivMsg_InvalidPropertyValue);
  Canvas(c).SetBackMode(static_cast<TCanvasBackMode>(mode));
}
void GetMonochrome(TCall& c) { c.Return(Canvas(c).Monochrome()); }
void PutMonochrome(TCall& c) { Canvas(c).SetMonochrome(c.Bool(0)); }
void GetTextAlign(TCall& c) { c.Return(static_cast<std::int32_t>(Canvas(c).TextAlign())); }
void PutTextAlign(TCall& c) { Canvas(c).SetTextAlign(static_cast<unsigned>(c.Int(0))); }
void GetUseBuffer(TCall& c) { c.Return(Canvas(c).UseBuffer()); }
void PutUseBuffer(TCall& c) { Canvas(c).SetUseBuffer(c.Bool(0)); }
// Pixels is an indexed property: X and Y come first (kXY), so the setter finds the colour at
// argument 2, after the two index arguments.
void GetPixels(TCall& c) { c.Return(static_cast<std::int32_t>(Canvas(c).GetPixel(c.Int(0), c.Int(1)))); }
void PutPixels(TCall& c) { Canvas(c).SetPixel(c.Int(0), c.Int(1), static_cast<TColor>(c.Int(2))); }

// The points of Polyline and PolygonWithZ: elements 0 .. size - 1 of the two arrays, each
// converted to an integer.
std::vector<TPoint> PointArgs(const TCall& c) {
  // Argument 0 is the number of points, arguments 1 and 2 are the X and Y arrays; the Z argument
  // at index 3 is read by the caller.
  const std::int32_t size = c.Int(0);
  const com::SafeArray* xs = c.Array(1);
  const com::SafeArray* ys = c.Array(2);
  // The clamp keeps a negative size from turning into a huge unsigned count; the check below still
  // rejects it.
  const auto count = static_cast<std::size_t>(size < 0 ? 0 : size);
  // Either array may be longer than the size, and its extra elements are ignored: a size of 3 with
  // arrays of 5 uses elements 0 to 2. A size of 0 yields no points. A missing array or one shorter
  // than the size throws.
  if (size < 0 || !xs || !ys || count > xs->Count() || count > ys->Count())
    throw ChartException(KivMsg_InvalidPropertyValue);
  std::vector<TPoint> points(count);
  // Each element is a variant converted to a 32-bit integer.
  for (std::size_t i = 0; i < count; ++i) points[i] = {xs->At(i).ToI4(), ys->At(i).ToI4()};
  return points;
}

// Draw and StretchDraw: the host keeps its picture; the canvas only reads the image.
void CanvasDraw(TCall& c) {
  // Draw's X and Y are relative to the chart rectangle: with the rectangle's left at 20, X = 5
  // draws at 25. StretchDraw and StretchDrawZ below use their rectangle as given.
  const auto image = automation::PictureImage(automation::ObjectOf(c.Args[2]));
  const TRect& r = Panel(c).ChartRect();
  Canvas(c).Draw(c.Int(0) + r.left, c.Int(1) + r.top, image.get());
}
void CanvasStretchDraw(TCall& c) {
  // The image is argument 4, after the four rectangle sides; StretchDrawZ takes its Z at argument
  // 5, after the image, following kStretchDrawZ.
  const auto image = automation::PictureImage(automation::ObjectOf(c.Args[4]));
  Canvas(c).StretchDraw(RectArgs(c, 0), image.get());
}
void CanvasStretchDrawZ(TCall& c) {
  const auto image = automation::PictureImage(automation::ObjectOf(c.Args[4]));
  Canvas(c).StretchDrawZ(RectArgs(c, 0), c.Int(5), image.get());
}

// Turns the buffer bitmap gray: each pixel's three channels become their integer mean (or 255
// less the mean). Without a buffer (buffered display off) there is nothing to turn.
void CanvasGrayScale(TCall& c) {
  // Only a TKivCanvas3D has a buffer bitmap; any other canvas, like one without a buffer, makes
  // the call throw.
  auto* canvas = dynamic_cast<TKivCanvas3D*>(&Canvas(c));
  gdi::Bitmap* buffer = canvas ? canvas->Buffer() : nullptr;
  if (!buffer) throw ChartException(KivMsg_NoCanvasBuffer);
  const bool inverted = c.Bool(0);
  for (int y = 0; y < buffer->Height(); ++y) {
    std::uint32_t* row = buffer->Row(y);
    for (int x = 0; x < buffer->Width(); ++x) {
      const std::uint32_t p = row[x];
      // Example: red 200, green 100 and blue 30 sum to 330, so every channel becomes 110, or 145
      // when inverted.
      std::uint32_t mean = (((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      if (inverted) mean = 255 - mean;
      // The top byte of the pixel is kept as it was; only the three colour bytes are replaced.
      row[x] = (p & 0xFF000000u) | (mean << 16) | (mean << 8) | mean;
    }
  }
}

// Each handler reads its arguments by position, so the indexes in its body must follow the order
// of the TParam array given to the same name in kICanvasRows. For example, CCube passes arguments
// 0 to 5 in kCube's order Left, Right, Top, Bottom, Z0, Z1.
#define KIV_CANVAS(name, body) \
  void name(TCall& c) { body; }
KIV_CANVAS(CArc,
           Canvas(c).Arc(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Int(6), c.Int(7)))
KIV_CANVAS(CPie,
           Canvas(c).Pie(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Int(6), c.Int(7)))
KIV_CANVAS(CEllipse, Canvas(c).Ellipse(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CRectangle, Canvas(c).Rectangle(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CFillRect, Canvas(c).FillRect(RectArgs(c, 0)))
KIV_CANVAS(CRoundRect, Canvas(c).RoundRect(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5)))
KIV_CANVAS(CLine, Canvas(c).Line(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CLineTo, Canvas(c).LineTo(c.Int(0), c.Int(1)))
KIV_CANVAS(CMoveTo, Canvas(c).MoveTo(c.Int(0), c.Int(1)))
KIV_CANVAS(CHorizLine, Canvas(c).HorizLine(c.Int(0), c.Int(1), c.Int(2)))
KIV_CANVAS(CVertLine, Canvas(c).VertLine(c.Int(0), c.Int(1), c.Int(2)))
KIV_CANVAS(CTextOut, Canvas(c).TextOut(c.Int(0), c.Int(1), c.Text(2)))
KIV_CANVAS(CTextWidth, c.Return(Canvas(c).TextWidth(c.Text(0))))
KIV_CANVAS(CTextHeight, c.Return(Canvas(c).TextHeight(c.Text(0))))
KIV_CANVAS(CRotateLabel, Canvas(c).RotateLabel(c.Int(0), c.Int(1), c.Text(2), c.Real(3)))
KIV_CANVAS(CClipRectangle, Canvas(c).ClipRectangle(RectArgs(c, 0)))
KIV_CANVAS(CUnClipRectangle, Canvas(c).UnClipRectangle())
KIV_CANVAS(CInvalidate, Canvas(c).Invalidate())
KIV_CANVAS(CCube, Canvas(c).Cube(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Bool(6)))
KIV_CANVAS(CCylinder, Canvas(c).Cylinder(c.Bool(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5),
                                         c.Int(6), c.Bool(7)))
KIV_CANVAS(CPyramid, Canvas(c).Pyramid(c.Bool(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4), c.Int(5), c.Int(6),
                                       c.Bool(7)))
KIV_CANVAS(CEllipseWithZ, Canvas(c).EllipseWithZ(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4)))
KIV_CANVAS(CHorizLine3D, Canvas(c).HorizLine3D(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CVertLine3D, Canvas(c).VertLine3D(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CZLine3D, Canvas(c).ZLine3D(c.Int(0), c.Int(1), c.Int(2), c.Int(3)))
KIV_CANVAS(CLineWithZ, Canvas(c).LineWithZ(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4)))
KIV_CANVAS(CMoveTo3D, Canvas(c).MoveTo3D(c.Int(0), c.Int(1), c.Int(2)))
KIV_CANVAS(CLineTo3D, Canvas(c).LineTo3D(c.Int(0), c.Int(1), c.Int(2)))
KIV_CANVAS(CRectangleWithZ, Canvas(c).RectangleWithZ(RectArgs(c, 0), c.Int(4)))
KIV_CANVAS(CRectangleY, Canvas(c).RectangleY(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4)))
KIV_CANVAS(CRectangleZ, Canvas(c).RectangleZ(c.Int(0), c.Int(1), c.Int(2), c.Int(3), c.Int(4)))
KIV_CANVAS(CRotateLabel3D, Canvas(c).RotateLabel3D(c.Int(0), c.Int(1), c.Int(2), c.Text(3), c.Real(4)))
KIV_CANVAS(CSphere, Canvas(c).Sphere(c.Int(0), c.Int(1), c.Int(2), c.Real(3)))
KIV_CANVAS(CTextOut3D, Canvas(c).TextOut3D(c.Int(0), c.Int(1), c.Int(2), c.Text(3)))
KIV_CANVAS(CPixels3D, Canvas(c).SetPixels3D(c.Int(0), c.Int(1), c.Int(2), static_cast<TColor>(c.Int(3))))
KIV_CANVAS(CGetPixel3D,
           c.Return(static_cast<std::int32_t>(Canvas(c).GetPixel3D(c.Int(0), c.Int(1), c.Int(2)))))
KIV_CANVAS(CPolyline, Canvas(c).Polyline(PointArgs(c), c.Int(3)))
KIV_CANVAS(CPolygonWithZ, Canvas(c).PolygonWithZ(PointArgs(c), c.Int(3)))
KIV_CANVAS(CRotatedEllipse, Canvas(c).RotatedEllipse(RectArgs(c, 0), c.Int(4), c.Real(5)))
#undef KIV_CANVAS

constexpr TParam kXY[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}};
// Each parameter array lists names and types in argument order; the handlers rely on this order,
// and any array may be shared by several members (kArc serves Arc and Pie).
constexpr TParam kXYColor[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}, {"Color", com::VT_I4}};
constexpr TParam kXYZ[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}};
constexpr TParam kXYZColor[] = {
    {"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}, {"Color", com::VT_I4}};
constexpr TParam kLTRB[] = {
    {"Left", com::VT_I4}, {"Top", com::VT_I4}, {"Right", com::VT_I4}, {"Bottom", com::VT_I4}};
constexpr TParam kLTRBZ[] = {{"Left", com::VT_I4},
                             {"Top", com::VT_I4},
                             {"Right", com::VT_I4},
                             {"Bottom", com::VT_I4},
                             {"Z", com::VT_I4}};
constexpr TParam kX1Y1X2Y2[] = {
    {"X1", com::VT_I4}, {"Y1", com::VT_I4}, {"X2", com::VT_I4}, {"Y2", com::VT_I4}};
constexpr TParam kX1Y1X2Y2Z[] = {
    {"X1", com::VT_I4}, {"Y1", com::VT_I4}, {"X2", com::VT_I4}, {"Y2", com::VT_I4}, {"Z", com::VT_I4}};
constexpr TParam kArc[] = {{"X1", com::VT_I4}, {"Y1", com::VT_I4}, {"X2", com::VT_I4}, {"Y2", com::VT_I4},
                           {"X3", com::VT_I4}, {"Y3", com::VT_I4}, {"X4", com::VT_I4}, {"Y4", com::VT_I4}};
constexpr TParam kRoundRect[] = {{"X1", com::VT_I4}, {"Y1", com::VT_I4}, {"X2", com::VT_I4},
                                 {"Y2", com::VT_I4}, {"X3", com::VT_I4}, {"Y3", com::VT_I4}};
constexpr TParam kHoriz[] = {{"Left", com::VT_I4}, {"Right", com::VT_I4}, {"Y", com::VT_I4}};
constexpr TParam kVert[] = {{"X", com::VT_I4}, {"Top", com::VT_I4}, {"Bottom", com::VT_I4}};
constexpr TParam kHoriz3D[] = {
    {"Left", com::VT_I4}, {"Right", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}};
constexpr TParam kVert3D[] = {
    {"X", com::VT_I4}, {"Top", com::VT_I4}, {"Bottom", com::VT_I4}, {"Z", com::VT_I4}};
constexpr TParam kZLine[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z0", com::VT_I4}, {"Z1", com::VT_I4}};
constexpr TParam kXYText[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}, {"Text", com::VT_BSTR}};
constexpr TParam kXYZText[] = {
    {"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}, {"Text", com::VT_BSTR}};
constexpr TParam kText[] = {{"Text", com::VT_BSTR}};
constexpr TParam kRotate[] = {
    {"X", com::VT_I4}, {"Y", com::VT_I4}, {"Text", com::VT_BSTR}, {"Angle", com::VT_R8}};
constexpr TParam kRotate3D[] = {
    {"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}, {"Text", com::VT_BSTR}, {"Angle", com::VT_R8}};
// Unlike kLTRB this order is Left, Right, Top, Bottom. DarkSides defaults to "-1", which is true
// for a VT_BOOL, so omitting it draws dark sides.
constexpr TParam kCube[] = {{"Left", com::VT_I4},
                            {"Right", com::VT_I4},
                            {"Top", com::VT_I4},
                            {"Bottom", com::VT_I4},
                            {"Z0", com::VT_I4},
                            {"Z1", com::VT_I4},
                            {"DarkSides", com::VT_BOOL, nullptr, "-1"}};
// Shared by Cylinder and Pyramid: the Vertical flag comes first and the Dark flag, defaulting to
// true, comes last.
constexpr TParam kSolid[] = {{"Vertical", com::VT_BOOL}, {"Left", com::VT_I4},
                             {"Top", com::VT_I4},        {"Right", com::VT_I4},
                             {"Bottom", com::VT_I4},     {"Z0", com::VT_I4},
                             {"Z1", com::VT_I4},         {"Dark", com::VT_BOOL, nullptr, "-1"}};
constexpr TParam kRectY[] = {
    {"Left", com::VT_I4}, {"Top", com::VT_I4}, {"Right", com::VT_I4}, {"Z0", com::VT_I4}, {"Z1", com::VT_I4}};
constexpr TParam kRectZ[] = {{"Left", com::VT_I4},
                             {"Top", com::VT_I4},
                             {"Bottom", com::VT_I4},
                             {"Z0", com::VT_I4},
                             {"Z1", com::VT_I4}};
constexpr TParam kSphere[] = {
    {"X", com::VT_I4}, {"Y", com::VT_I4}, {"Z", com::VT_I4}, {"Radius", com::VT_R8}};
// The arrays are passed as VT_VARIANT so that PointArgs can take a safe array out of each one.
constexpr TParam kPoints[] = {
    {"ArraySize", com::VT_I4}, {"XArray", com::VT_VARIANT}, {"YArray", com::VT_VARIANT}, {"Z", com::VT_I4}};
constexpr TParam kRotatedEllipse[] = {{"Left", com::VT_I4},   {"Top", com::VT_I4}, {"Right", com::VT_I4},
                                      {"Bottom", com::VT_I4}, {"Z", com::VT_I4},   {"Angle", com::VT_R8}};
// The image comes as a dispatch object, from which PictureImage takes the image to draw.
constexpr TParam kDraw[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}, {"Image", com::VT_DISPATCH}};
constexpr TParam kStretchDraw[] = {{"Left", com::VT_I4},
                                   {"Top", com::VT_I4},
                                   {"Right", com::VT_I4},
                                   {"Bottom", com::VT_I4},
                                   {"Image", com::VT_DISPATCH}};
constexpr TParam kStretchDrawZ[] = {{"Left", com::VT_I4},        {"Top", com::VT_I4},
                                    {"Right", com::VT_I4},       {"Bottom", com::VT_I4},
                                    {"Image", com::VT_DISPATCH}, {"Z", com::VT_I4}};
constexpr TParam kInverted[] = {{"Inverted", com::VT_BOOL}};

// Each Computed row binds a getter and an optional setter (nullptr makes the property read-only),
// its type, an optional named type and, for indexed properties such as Pixels, its index
// parameters. Methods without a result type return nothing.
constexpr TMember kICanvasRows[] = {
    Computed("Left", CanvasLeft, nullptr, com::VT_I4),
    Computed("Top", CanvasTop, nullptr, com::VT_I4),
    Computed("Width", CanvasWidth, nullptr, com::VT_I4),
    Computed("Height", CanvasHeight, nullptr, com::VT_I4),
    Computed("ChartXCenter", CanvasXCenter, nullptr, com::VT_I4),
    Computed("ChartYCenter", CanvasYCenter, nullptr, com::VT_I4),
    Computed("HandleDC", CanvasHandleDC, nullptr, com::VT_I4),
    Computed("IsScreenHighColor", CanvasHighColor, nullptr, com::VT_BOOL),
    Computed("RotationCenter", CanvasRotationCenter, nullptr, com::VT_DISPATCH, "IKivPoint3D"),
    Computed("UseAntiAlias", GetAntiAlias, PutAntiAlias, com::VT_BOOL),
    Computed("BackColor", GetBackColor, PutBackColor, com::VT_I4),
    Computed("BackMode", GetBackMode, PutBackMode, com::VT_I4, "ECanvasBackMode"),
    Computed("Monochrome", GetMonochrome, PutMonochrome, com::VT_BOOL),
    Computed("TextAlign", GetTextAlign, PutTextAlign, com::VT_I4),
    Computed("UseBuffer", GetUseBuffer, PutUseBuffer, com::VT_BOOL),
    Computed("Pixels", GetPixels, PutPixels, com::VT_I4, nullptr, kXY),
    Method("Arc", CArc, kArc),
    Method("Pie", CPie, kArc),
    Method("Ellipse", CEllipse, kX1Y1X2Y2),
    Method("Rectangle", CRectangle, kX1Y1X2Y2),
    Method("FillRect", CFillRect, kLTRB),
    Method("RoundRect", CRoundRect, kRoundRect),
    Method("Line", CLine, kX1Y1X2Y2),
    Method("LineTo", CLineTo, kXY),
    Method("MoveTo", CMoveTo, kXY),
    Method("HorizLine", CHorizLine, kHoriz),
    Method("VertLine", CVertLine, kVert),
    Method("TextOut", CTextOut, kXYText),
    Method("TextWidth", CTextWidth, kText, com::VT_I4),
    Method("TextHeight", CTextHeight, kText, com::VT_I4),
    Method("RotateLabel", CRotateLabel, kRotate),
    Method("ClipRectangle", CClipRectangle, kLTRB),
    Method("UnClipRectangle", CUnClipRectangle),
    Method("Invalidate", CInvalidate),
    Method("Draw", CanvasDraw, kDraw),
    Method("StretchDraw", CanvasStretchDraw, kStretchDraw),
    Method("StretchDrawZ", CanvasStretchDrawZ, kStretchDrawZ),
    Method("Cube", CCube, kCube),
    Method("Cylinder", CCylinder, kSolid),
    Method("Pyramid", CPyramid, kSolid),
    Method("EllipseWithZ", CEllipseWithZ, kX1Y1X2Y2Z),
    Method("HorizLine3D", CHorizLine3D, kHoriz3D),
    Method("VertLine3D", CVertLine3D, kVert3D),
    Method("ZLine3D", CZLine3D, kZLine),
    Method("LineWithZ", CLineWithZ, kX1Y1X2Y2Z),
    Method("MoveTo3D", CMoveTo3D, kXYZ),
    Method("LineTo3D", CLineTo3D, kXYZ),
    Method("RectangleWithZ", CRectangleWithZ, kLTRBZ),
    Method("RectangleY", CRectangleY, kRectY),
    Method("RectangleZ", CRectangleZ, kRectZ),
    Method("RotateLabel3D", CRotateLabel3D, kRotate3D),
    Method("Sphere", CSphere, kSphere),
    Method("TextOut3D", CTextOut3D, kXYZText),
    Method("Pixels3D", CPixels3D, kXYZColor),
    Method("GetPixel3D", CGetPixel3D, kXYZ, com::VT_I4),
    Method("Polyline", CPolyline, kPoints),
    Method("PolygonWithZ", CPolygonWithZ, kPoints),
    Method("RotatedEllipse", CRotatedEllipse, kRotatedEllipse),
    Method("GrayScale", CanvasGrayScale, kInverted),
};
// The engine class here is the one Panel casts to, so these members act on a TCustomKivPanel.
constexpr TInterfaceDef kICanvas{.Name = "ICanvas",
                                 .EngineClass = "TCustomKivPanel",
                                 .Members = kICanvasRows,
                                 .Doc = "the chart's canvas and chart rectangle"};

// The canvas's rotation centre, read and written in place.
template <double TPoint3DFloat::*Axis>
void GetCenter(TCall& c) {
  // One function per axis, chosen by the member pointer, so X, Y and Z share one body.
  c.Return(Canvas(c).RotationCenter().*Axis);
}
template <double TPoint3DFloat::*Axis>
void PutCenter(TCall& c) {
  // The centre is copied out, one axis is changed, and the whole point is written back, so setting
  // Z to 5 keeps the current X and Y. The panel is then invalidated so that the next paint uses
  // the new centre.
  TPoint3DFloat center = Canvas(c).RotationCenter();
  center.*Axis = c.Real(0);
  Canvas(c).SetRotationCenter(center);
  Panel(c).Invalidate();
}
constexpr TMember kIKivPoint3DRows[] = {
    Computed("X", GetCenter<&TPoint3DFloat::x>, PutCenter<&TPoint3DFloat::x>, com::VT_R8),
    Computed("Y", GetCenter<&TPoint3DFloat::y>, PutCenter<&TPoint3DFloat::y>, com::VT_R8),
    Computed("Z", GetCenter<&TPoint3DFloat::z>, PutCenter<&TPoint3DFloat::z>, com::VT_R8),
};
constexpr TInterfaceDef kIKivPoint3D{.Name = "IKivPoint3D",
                                     .EngineClass = "TCustomKivPanel",
                                     .Members = kIKivPoint3DRows,
                                     .Doc = "a point of three doubles"};

// ---- The environment ----------------------------------------------------------------------------

// Database charts are not built into this library: the switch is kept for the hosts that set it.
bool NoPromptDBConnect = false;

// This switch is a single variable for the whole process, not a setting of each control.
void GetNoPrompt(TCall& c) { c.Return(NoPromptDBConnect); }
void PutNoPrompt(TCall& c) { NoPromptDBConnect = c.Bool(0); }
// Stored on the control's chart, so it needs a control behind the object.
void GetIEPrint(TCall& c) { c.Return(Control(c).Chart().IEPrintWithPage()); }
void PutIEPrint(TCall& c) { Control(c).Chart().SetIEPrintWithPage(c.Bool(0)); }
void InternalRepaint(TCall& c) {
  TCustomKivPanel& panel = Panel(c);
  // Builds a metafile of the whole panel, from 0,0 to the panel's width and height.
  panel.CreateMetafile(false, TRect{0, 0, panel.Width(), panel.Height()});
}
// WheelScrollEnabled is one variable shared by every control, not a per-control setting.
void GetWheelScroll(TCall& c) { c.Return(WheelScrollEnabled); }
void PutWheelScroll(TCall& c) { WheelScrollEnabled = c.Bool(0); }
void DecimalSeparator(TCall& c) {
  // Taken from the current C locale. A null or empty decimal point falls back to ".", and only the
  // first byte is returned, as a one-character string.
  const std::lconv* conv = std::localeconv();
  const char* point = conv && conv->decimal_point && *conv->decimal_point ? conv->decimal_point : ".";
  c.Return(com::Variant(std::string(1, point[0])));
}

constexpr TMember kIEnvironmentRows[] = {
    Computed("NoPromptDBConnect", GetNoPrompt, PutNoPrompt, com::VT_BOOL),
    Computed("IEPrintWithPage", GetIEPrint, PutIEPrint, com::VT_BOOL),
    Method("InternalRepaint", InternalRepaint),
    Computed("MouseWheelScroll", GetWheelScroll, PutWheelScroll, com::VT_BOOL),
    Computed("DecimalSeparator", DecimalSeparator, nullptr, com::VT_BSTR),
};
// These are the two process-wide variables above plus settings of one control and its panel.
constexpr TInterfaceDef kIEnvironment{.Name = "IEnvironment",
                                      .EngineClass = "TCustomKivPanel",
                                      .Members = kIEnvironmentRows,
                                      .Doc = "process-wide and control-wide switches"};

// ---- The printer -------------------------------------------------------------------------------

// Detail is the print resolution with the other sign: a higher detail draws more finely.
void GetDetail(TCall& c) { c.Return(-Panel(c).PrintResolution()); }
// Detail and resolution are negatives of each other: setting Detail to 50 stores a resolution of
// -50.
void PutDetail(TCall& c) {
  const std::int32_t detail = c.Int(0);
  // The smallest 32-bit value has no positive counterpart, so negating it would overflow; it is
  // rejected instead.
  if (detail == INT32_MIN) throw ChartException(KivMsg_InvalidPropertyValue);
  Panel(c).SetPrintResolution(-detail);
}
// One side of the print margins; setting it gives up the proportional margins.
template <int TRect::*Side>
void GetMargin(TCall& c) {
  // One getter and one setter body per margin side, chosen by the member pointer.
  c.Return(Panel(c).PrintMargins().*Side);
}
template <int TRect::*Side>
void PutMargin(TCall& c) {
  // Only the chosen side changes. Because the setter also turns off proportional margins, setting
  // PrintProportional to true has to come after any margin that should not switch it off again.
  TRect margins = Panel(c).PrintMargins();
  margins.*Side = c.Int(0);
  Panel(c).SetPrintMargins(margins);
  Panel(c).SetPrintProportional(false);
}
void GetProportional(TCall& c) { c.Return(Panel(c).PrintProportional()); }
void PutProportional(TCall& c) { Panel(c).SetPrintProportional(c.Bool(0)); }
// The orientation belongs to the printer, not to the chart, so every chart printed afterwards sees
// the change.
void GetOrientation(TCall& c) { c.Return(static_cast<std::int32_t>(print::GetPrinter().Orientation())); }
void PutOrientation(TCall& c) {
  // Any nonzero value means landscape and zero means portrait.
  print::GetPrinter().SetOrientation(c.Int(0) != 0 ? print::poLandscape : print::poPortrait);
}
void PrintChart(TCall& c) { Panel(c).Print(); }
void PrintLandscape(TCall& c) { Panel(c).PrintLandscape(); }
void PrintPortrait(TCall& c) { Panel(c).PrintPortrait(); }
// PrintPages needs the axis panel, which is the engine class of IPrinter. FromPage and ToPage
// default to 1 and 0, as set in kPages.
void PrintPages(TCall& c) { c.As<TCustomAxisPanel>().PrintPages(c.Int(0), c.Int(1)); }

// The printer canvas before and after a partial print: small white text on white, transparent.
void ResetPrinterCanvas(gdi::DeviceContext& dc) {
  // The font height is worked out from 8 points at the printer's own resolution, so the text is
  // the same size on any printer.
  gdi::Font font = dc.GetFont();
  font.Height = gdi::Font::HeightFromPoints(8, dc.PixelsPerInch());
  dc.SelectFont(font);
  dc.SetTextColor(clWhite);
  gdi::Brush brush;
  brush.Style = gdi::BrushStyle::Solid;
  brush.Color = clWhite;
  dc.SelectBrush(brush);
  dc.SetBkColor(RGB(255, 255, 255));
  dc.SetBkMode(gdi::TRANSPARENT);
}
// Draws the chart into a rectangle of the page being printed (between BeginDoc and EndDoc).
void PrintPartial(TCall& c) {
  // Meant for use between BeginDoc and EndDoc. The printer canvas is reset before drawing so the
  // chart starts from a known state, and reset again afterwards; if drawing throws, the second
  // reset does not run. Only this variant fires OnBeforePrint.
  TCustomKivPanel& panel = Panel(c);
  gdi::DeviceContext& dc = print::GetPrinter().Canvas();
  ResetPrinterCanvas(dc);
  if (panel.OnBeforePrint) panel.OnBeforePrint(&panel);
  panel.PrintPartialCanvas(dc, RectArgs(c, 0));
  ResetPrinterCanvas(dc);
}
// The same into a device context the host names by its handle; its state is kept.
void PrintPartialHandle(TCall& c) {
  // The handle arrives as a variant and is read as a 32-bit integer; a handle that resolves to no
  // device context fails with E_INVALIDARG before anything is drawn.
  gdi::DeviceContext* dc = gdi::DeviceContextFromHandle(c.Args[0].ToI4());
  if (!dc) throw com::ComError(com::E_INVALIDARG, KivMsg_InvalidDeviceContext);
  // The host's device context state is saved and then restored on both the normal and the failing
  // path, so drawing never leaves its own selections behind in the host's context.
  const int saved = dc->SaveDC();
  try {
    Panel(c).PrintPartialCanvas(*dc, RectArgs(c, 1));
  } catch (...) {
    dc->RestoreDC(saved);
    throw;
  }
  dc->RestoreDC(saved);
}
// Document start and end act on the process's current printer, not on this chart.
void BeginDoc(TCall&) { print::GetPrinter().BeginDoc(); }
void EndDoc(TCall&) { print::GetPrinter().EndDoc(); }
void GetPrinterIndex(TCall& c) { c.Return(print::PrinterIndex()); }
// The printer index, count and names come from the print module and are shared by all charts.
void PutPrinterIndex(TCall& c) { print::SetPrinterIndex(c.Int(0)); }
void PrinterCount(TCall& c) { c.Return(print::PrinterCount()); }
// The index is passed on to PrinterAt unchanged.
void PrinterDescription(TCall& c) { c.Return(com::Variant(print::PrinterAt(c.Int(0)).Name())); }
void PageWidth(TCall& c) { c.Return(print::GetPrinter().PageWidth()); }
void PageHeight(TCall& c) { c.Return(print::GetPrinter().PageHeight()); }
void GetJobTitle(TCall& c) { c.Return(com::Variant(print::GetPrinter().Title())); }
void PutJobTitle(TCall& c) { print::GetPrinter().SetTitle(c.Text(0)); }
// Always throws, whatever the arguments.
void ShowPreview(TCall&) { throw KivException(KivMsg_NoPrintPreview); }

constexpr TParam kPages[] = {{"FromPage", com::VT_I4, nullptr, "1"}, {"ToPage", com::VT_I4, nullptr, "0"}};
// The device context is a VT_VARIANT here, and PrintPartialHandle converts it with ToI4.
constexpr TParam kPartialHandle[] = {{"DC", com::VT_VARIANT},
                                     {"Left", com::VT_I4},
                                     {"Top", com::VT_I4},
                                     {"Right", com::VT_I4},
                                     {"Bottom", com::VT_I4}};
constexpr TParam kIndex[] = {{"Index", com::VT_I4}};

// Print and PrintChart are two names for the same handler.
constexpr TMember kIPrinterRows[] = {
    Computed("Detail", GetDetail, PutDetail, com::VT_I4),
    Computed("MarginBottom", GetMargin<&TRect::bottom>, PutMargin<&TRect::bottom>, com::VT_I4),
    Computed("MarginLeft", GetMargin<&TRect::left>, PutMargin<&TRect::left>, com::VT_I4),
    Computed("MarginTop", GetMargin<&TRect::top>, PutMargin<&TRect::top>, com::VT_I4),
    Computed("MarginRight", GetMargin<&TRect::right>, PutMargin<&TRect::right>, com::VT_I4),
    Computed("Orientation", GetOrientation, PutOrientation, com::VT_I4, "EPrinterOrientation"),
    Method("Print", PrintChart),
    Method("PrintChart", PrintChart),
    Method("PrintLandscape", PrintLandscape),
    Method("PrintPortrait", PrintPortrait),
    Method("ShowPreview", ShowPreview),
    Method("PrintPartial", PrintPartial, kLTRB),
    Method("BeginDoc", BeginDoc),
    Method("EndDoc", EndDoc),
    Computed("PrinterIndex", GetPrinterIndex, PutPrinterIndex, com::VT_I4),
    Computed("PrinterCount", PrinterCount, nullptr, com::VT_I4),
    Computed("PrinterDescription", PrinterDescription, nullptr, com::VT_BSTR, nullptr, kIndex),
    Method("PrintPartialHandle", PrintPartialHandle, kPartialHandle),
    Computed("PageHeight", PageHeight, nullptr, com::VT_I4),
    Computed("PageWidth", PageWidth, nullptr, com::VT_I4),
    Computed("JobTitle", GetJobTitle, PutJobTitle, com::VT_BSTR),
    Computed("PrintProportional", GetProportional, PutProportional, com::VT_BOOL),
    Method("PrintPages", PrintPages, kPages),
};
// The only interface of the four whose engine class is TCustomAxisPanel.
constexpr TInterfaceDef kIPrinter{.Name = "IPrinter",
                                  .EngineClass = "TCustomAxisPanel",
                                  .Members = kIPrinterRows,
                                  .Doc = "printing settings and operations"};

// The four interface definitions of this file, in the order ControlObjectInterfaces hands them
// out.
constexpr const TInterfaceDef* kObjects[] = {&kICanvas, &kIKivPoint3D, &kIEnvironment, &kIPrinter};

}  // namespace

// The span views the static array above, so it stays valid for the life of the program.
std::span<const TInterfaceDef* const> ControlObjectInterfaces() { return kObjects; }

}  // namespace kiv
