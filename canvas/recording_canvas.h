// TRecordingCanvas: a canvas for tests that logs every drawing call with its arguments and
// the pen, brush and font in effect, so that a test can assert what an algorithm drew:
//
//   TRecordingCanvas c;
//   legend.Draw(c);
//   const TCanvasCall* r = c.First("Rectangle");
//   EXPECT_EQ(r->ToString(), "Rectangle(10, 20, 26, 28)");
//   EXPECT_EQ(r->Brush.Color, series.Color());
//
// It is a full TKivCanvas3D (projection, clipping state, text, the solids) whose device
// keeps the attributes and the clip region but paints nothing. Calls the canvas makes on
// itself are logged too, one level deeper (Depth), after the call that made them.
//
// Text measures deterministically: a line of n characters (UTF-8 code points) is
// n * CharWidth() pixels wide and CharHeight() pixels high, where CharHeight() is the font's
// character height in pixels (10 points at 96 pixels per inch: 13) and CharWidth() its
// half, rounded down (6); InterCharSize adds its pixels after each character and a font
// shadow adds its sizes, as on every canvas.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas3d.h"

namespace kiv {

struct TCanvasCall {
  std::string Name;            // the operation, e.g. "Rectangle"
  std::string ArgText;         // the arguments as written by ToString
  std::vector<double> Args;    // numeric arguments in order (rects as four values, Booleans 0/1)
  std::vector<TPoint> Points;  // point arguments in order (single points and point lists)
  std::string Text;            // the text argument
  int Depth = 0;               // 0 when called from outside the canvas

  // The attributes in effect when the call was made.
  gdi::Pen Pen;
  gdi::Brush Brush;
  gdi::Font Font;
  TColor FontColor = clBlack;
  TColor BackColor = clWhite;
  TCanvasBackMode BackMode = cbmTransparent;
  unsigned TextAlign = 0;

  // "Name(arg, arg, ...)": integers as written, Booleans as true/false, colours as
  // 0xBBGGRR (or clNone), points as (x,y), point lists as [(x,y) (x,y) ...], texts quoted.
  std::string ToString() const { return Name + "(" + ArgText + ")"; }
};

class TRecordingCanvas : public TKivCanvas3D {
 public:
  // Unbuffered, drawing on its own device.
  TRecordingCanvas();
  ~TRecordingCanvas() override;

  // The recording canvas's own device (the working canvas unless a frame chose another).
  gdi::DeviceContext& Device();

  const std::vector<TCanvasCall>& Calls() const { return calls_; }
  // The calls made from outside the canvas.
  std::vector<TCanvasCall> TopLevel() const;
  // The calls of that name, at any depth.
  std::vector<const TCanvasCall*> Find(std::string_view name) const;
  const TCanvasCall* First(std::string_view name) const;
  int Count(std::string_view name) const;
  // One ToString per line, outer calls only unless all is set (inner calls then indented).
  std::string Log(bool all = false) const;
  void Clear() { calls_.clear(); }

  int CharWidth() const;
  int CharHeight() const;

  using TKivCanvas3D::Ellipse;
  using TKivCanvas3D::Line;
  using TKivCanvas3D::LineTo;
  using TKivCanvas3D::MoveTo;
  using TKivCanvas3D::Polyline;
  using TKivCanvas3D::Rectangle;
  using TKivCanvas3D::RoundRect;

  void SetPixel(int x, int y, TColor color) override;
  std::unique_ptr<TKivBlend> BeginBlending(const TRect& rect, int transparency) override;
  void EndBlending(std::unique_ptr<TKivBlend> blend) override;
  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle, double endAngle,
             double holePercent) override;
  void Draw(int x, int y, const gdi::Bitmap* image) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FillRect(const TRect& rect) override;
  void Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) override;
  void LineTo(int x, int y) override;
  void MoveTo(int x, int y) override;
  void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Rectangle(int x0, int y0, int x1, int y1) override;
  void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) override;
  void StretchDraw(const TRect& rect, const gdi::Bitmap* image) override;
  void TextOut(int x, int y, std::string_view text) override;
  void ClipRectangle(const TRect& rect) override;
  void ClipEllipse(const TRect& rect) override;
  void ClipRoundRect(const TRect& rect, int cornerWidth, int cornerHeight) override;
  void ClipPolygon(std::span<const TPoint> points) override;
  void HorizLine(int x0, int x1, int y) override;
  void VertLine(int x, int y0, int y1) override;
  void EraseBackground(const TRect& rect) override;
  void GradientFill(const TRect& rect, TColor startColor, TColor endColor, TGradientDirection direction,
                    int balance = 50) override;
  void Line(int x0, int y0, int x1, int y1) override;
  void Polyline(std::span<const TPoint> points) override;
  void Polygon(std::span<const TPoint> points) override;
  void RotateLabel(int x, int y, std::string_view text, double angle) override;
  void UnClipRectangle() override;
  void SetPixels3D(int x, int y, int z, TColor color) override;
  TRect BeginFrame(gdi::DeviceContext& destination, TView3DOptions* options, TColor backColor, bool is3D,
                   const TRect& rect) override;
  void SetupProjection(int maxDepth, const TRect& chartRect) override;
  void EndFrame(gdi::DeviceContext& destination, gdi::DeviceContext& panelCanvas, const TRect& rect) override;
  void Arrow(bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight,
             int z) override;
  void ClipCube(const TRect& rect, int z0, int z1) override;
  void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
            int conePercent) override;
  void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides = true) override;
  void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                bool darkCover = true) override;
  void HorizLine3D(int left, int right, int y, int z) override;
  void VertLine3D(int x, int top, int bottom, int z) override;
  void ZLine3D(int x, int y, int z0, int z1) override;
  void EllipseWithZ(int x1, int y1, int x2, int y2, int z) override;
  void Begin2D() override;
  void End2D() override;
  void LineWithZ(int x0, int y0, int x1, int y1, int z) override;
  void MoveTo3D(int x, int y, int z) override;
  void LineTo3D(int x, int y, int z) override;
  void Pie3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1, double startAngle,
             double endAngle, bool darkSides, bool drawSides, int donutPercent = 0) override;
  void Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) override;
  void PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z) override;
  void PlaneFour3D(const TFourPoints& points, int z0, int z1) override;
  void PolygonWithZ(std::span<const TPoint> points, int z) override;
  void Polyline(std::span<const TPoint> points, int z) override;
  void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
               bool darkSides) override;
  void PyramidTrunc(const TRect& rect, int z0, int z1, int truncX, int truncZ) override;
  void RectangleWithZ(const TRect& rect, int z) override;
  void RectangleY(int left, int top, int right, int z0, int z1) override;
  void RectangleZ(int left, int top, int bottom, int z0, int z1) override;
  void RotateLabel3D(int x, int y, int z, std::string_view text, double angle) override;
  void Sphere(int x, int y, int z, double radius) override;
  void Surface3D(TCanvasSurfaceStyle style, bool sameBrush, int numXValues, int numZValues,
                 const TCanvasCalcPoints& calcPoints) override;
  void TextOut3D(int x, int y, int z, std::string_view text) override;
  void Triangle3D(const std::array<TPoint3D, 3>& points, const std::array<TColor, 3>& colors) override;
  void TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) override;
  void PolygonFour() override;
  void RotatedEllipse(const TRect& rect, int z, double angle) override;
  void StretchDrawZ(const TRect& rect, int z, const gdi::Bitmap* image) override;

 private:
  class Entry;
  friend class Entry;

  std::unique_ptr<gdi::DeviceContext> device_;
  std::vector<TCanvasCall> calls_;
  int depth_ = 0;
};

}  // namespace kiv
