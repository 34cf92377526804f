// TCanvas3D, the abstract drawing surface of the chart with its 3D operations, and
// TKivCanvas3D, its implementation over our graphics device with the 3D projection and the
// off-screen buffer.
//
// Coordinates are pixels; z is the depth in pixels, 0 at the front, growing backwards.
// Every 3D operation projects its points with Project3D and then draws as its 2D
// counterpart does.
//
// A class overriding one of an overloaded family (Rectangle, Ellipse, RoundRect, Line,
// Polyline) should add `using TCanvas3D::Rectangle;` etc. to keep the other forms visible.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "canvas/canvas.h"
#include "canvas/gradient.h"

namespace kiv {

class TView3DOptions;

enum TCanvasSurfaceStyle : std::uint8_t { tcsSolid, tcsWire, tcsDot };

// Gives the two corner points and colours of the surface cell (x, z); false skips the cell.
using TCanvasCalcPoints =
    std::function<bool(int x, int z, TPoint3DFloat& p0, TPoint3DFloat& p1, TColor& color0, TColor& color1)>;

using TFourPoints = std::array<TPoint, 4>;

class TCanvas3D : public TKivCanvas {
 public:
  TCanvas3D() = default;
  ~TCanvas3D() override = default;

  // ---- Properties ------------------------------------------------------------------------
  // The working canvas's device context.
  virtual gdi::DeviceContext& Handle() = 0;
  virtual TColor GetPixel(int x, int y) = 0;
  virtual unsigned TextAlign() const = 0;
  virtual bool UseBuffer() const = 0;
  virtual void SetMonochrome(bool value) = 0;
  virtual void SetPixel(int x, int y, TColor color) = 0;
  virtual void SetTextAlign(unsigned flags) = 0;
  virtual void SetUseBuffer(bool value) = 0;

  // ---- 2D operations ---------------------------------------------------------------------
  // Arc of the ellipse in the box (x1, y1)-(x2, y2), counter-clockwise from the radial
  // through (x3, y3) to the radial through (x4, y4).
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  // A flat ring sector; angles in radians.
  virtual void Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle, double endAngle,
                     double holePercent) = 0;
  // Draws the image at (x, y); no image or an empty one draws nothing.
  virtual void Draw(int x, int y, const gdi::Bitmap* image) = 0;
  virtual void Ellipse(int x1, int y1, int x2, int y2) = 0;
  virtual void FillRect(const TRect& rect) = 0;
  // Fills each rectangle in turn as FillRect does.
  virtual void FillRects(std::span<const TRect> rects);
  // True when the drawing lands straight in a bitmap's pixels and nothing records the calls:
  // then calls that paint the same pixels may stand in for each other.
  virtual bool PaintsPixels() const { return false; }
  // Bevel frame; rect ends up shrunk by width on every side.
  virtual void Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) = 0;
  virtual void LineTo(int x, int y) = 0;
  virtual void MoveTo(int x, int y) = 0;
  virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) = 0;
  virtual void Rectangle(int x0, int y0, int x1, int y1) = 0;
  virtual void RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) = 0;
  virtual void StretchDraw(const TRect& rect, const gdi::Bitmap* image) = 0;
  virtual void TextOut(int x, int y, std::string_view text) = 0;
  // Intersects the clip region with rect; UnClipRectangle restores the region the last clip
  // started from (clips do not nest).
  virtual void ClipRectangle(const TRect& rect) = 0;
  virtual void ClipEllipse(const TRect& rect) = 0;
  virtual void ClipRoundRect(const TRect& rect, int cornerWidth, int cornerHeight) = 0;
  virtual void ClipPolygon(std::span<const TPoint> points) = 0;
  virtual void HorizLine(int x0, int x1, int y) = 0;
  virtual void VertLine(int x, int y0, int y1) = 0;
  virtual void EraseBackground(const TRect& rect) = 0;
  virtual void GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                            TGradientDirection direction, int balance = 50) = 0;
  // Marks the buffer invalid.
  virtual void Invalidate() = 0;
  virtual void Line(int x0, int y0, int x1, int y1) = 0;
  virtual void Polyline(std::span<const TPoint> points) = 0;
  virtual void Polygon(std::span<const TPoint> points) = 0;
  // Text rotated counter-clockwise by angle degrees around (x, y).
  virtual void RotateLabel(int x, int y, std::string_view text, double angle) = 0;
  virtual void UnClipRectangle() = 0;

  // ---- 3D operations ---------------------------------------------------------------------
  virtual TColor GetPixel3D(int x, int y, int z) = 0;
  // True when rotations past 90 degrees are drawn correctly (OpenGL).
  virtual bool SupportsFullRotation() const = 0;
  // True when marks can draw their text in 3D (OpenGL).
  virtual bool Supports3DText() const = 0;
  virtual void SetPixels3D(int x, int y, int z, TColor color) = 0;
  // Screen to chart coordinates at depth z.
  virtual void Unproject(int& x, int& y, int z) = 0;
  virtual TPoint ProjectPoint(int x, int y, int z) = 0;

  // Starts a frame into destination over rect; returns the rectangle to draw in (at (0, 0)
  // when drawing into the buffer). options may be null for a 2D drawing.
  virtual TRect BeginFrame(gdi::DeviceContext& destination, TView3DOptions* options, TColor backColor,
                           bool is3D, const TRect& rect) = 0;
  // Copies Monochrome from the other canvas.
  virtual void AssignSettings(const TCanvas3D& other);
  virtual void SetupProjection(int maxDepth, const TRect& chartRect) = 0;
  virtual void EndFrame(gdi::DeviceContext& destination, gdi::DeviceContext& panelCanvas,
                        const TRect& rect) = 0;
  // Copies the last finished frame to the working canvas; false when there is none.
  virtual bool RepaintFromBuffer() = 0;

  virtual void Arrow(bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight,
                     int z) = 0;
  // Clips to the outline of the box rect x (z0, z1) as seen on screen.
  virtual void ClipCube(const TRect& rect, int z0, int z1) = 0;
  virtual void Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1, bool darkSides,
                    int conePercent) = 0;
  virtual void Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides = true) = 0;
  virtual void Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                        bool darkCover = true) = 0;
  virtual void HorizLine3D(int left, int right, int y, int z) = 0;
  virtual void VertLine3D(int x, int top, int bottom, int z) = 0;
  virtual void ZLine3D(int x, int y, int z0, int z1) = 0;
  virtual void EllipseWithZ(int x1, int y1, int x2, int y2, int z) = 0;
  // Following drawing is flat until End2D.
  virtual void Begin2D() = 0;
  virtual void End2D() = 0;
  virtual void LineWithZ(int x0, int y0, int x1, int y1, int z) = 0;
  virtual void MoveTo3D(int x, int y, int z) = 0;
  virtual void LineTo3D(int x, int y, int z) = 0;
  virtual void Pie3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1, double startAngle,
                     double endAngle, bool darkSides, bool drawSides, int donutPercent = 0) = 0;
  // The quadrilateral A at z0, B at z0, B at z1, A at z1.
  virtual void Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) = 0;
  virtual void PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z) = 0;
  // Points 0 and 1 projected at z0, points 2 and 3 at z1.
  virtual void PlaneFour3D(const TFourPoints& points, int z0, int z1) = 0;
  virtual void PolygonWithZ(std::span<const TPoint> points, int z) = 0;
  virtual void Polyline(std::span<const TPoint> points, int z) = 0;
  virtual void Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                       bool darkSides) = 0;
  virtual void PyramidTrunc(const TRect& rect, int z0, int z1, int truncX, int truncZ) = 0;
  virtual void RectangleWithZ(const TRect& rect, int z) = 0;
  // Horizontal rectangle at height top, from left to right and from z0 to z1.
  virtual void RectangleY(int left, int top, int right, int z0, int z1) = 0;
  // Vertical rectangle at x = left, from top to bottom and from z0 to z1.
  virtual void RectangleZ(int left, int top, int bottom, int z0, int z1) = 0;
  virtual void RotateLabel3D(int x, int y, int z, std::string_view text, double angle) = 0;
  virtual void Sphere(int x, int y, int z, double radius) = 0;
  virtual void Surface3D(TCanvasSurfaceStyle style, bool sameBrush, int numXValues, int numZValues,
                         const TCanvasCalcPoints& calcPoints) = 0;
  virtual void TextOut3D(int x, int y, int z, std::string_view text) = 0;
  // Unless the brush is clear, fills in the first colour.
  virtual void Triangle3D(const std::array<TPoint3D, 3>& points, const std::array<TColor, 3>& colors) = 0;
  virtual void TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) = 0;
  // The ellipse in rect turned by angle degrees around its centre, on the plane z.
  virtual void RotatedEllipse(const TRect& rect, int z, double angle) = 0;
  // The image stretched over rect on the plane z, one cell per image pixel.
  virtual void StretchDrawZ(const TRect& rect, int z, const gdi::Bitmap* image) = 0;

  // ---- Other forms -----------------------------------------------------------------------
  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }
  void RoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
    RoundRect(r.left, r.top, r.right, r.bottom, cornerWidth, cornerHeight);
  }
  void Line(const TPoint& a, const TPoint& b) { Line(a.x, a.y, b.x, b.y); }
  void MoveTo(const TPoint& p) { MoveTo(p.x, p.y); }
  void LineTo(const TPoint& p) { LineTo(p.x, p.y); }

  // The rect's two corners projected at z.
  TRect Calc3DRect(const TRect& r, int z);
  // The rect's four corners (left-top, right-top, right-bottom, left-bottom) projected at z.
  TFourPoints FourPointsFromRect(const TRect& r, int z);
  // The bounding rectangle of the four projected corners.
  TRect CalcRect3D(const TRect& r, int z);
  // Projects a point in place.
  void Calc3DPoint(TPoint& p, int z) { p = ProjectPoint(p.x, p.y, z); }

  // ---- Settings --------------------------------------------------------------------------
  TView3DOptions* View3DOptions() const { return view3DOptions_; }
  bool IsOrthogonal() const { return isOrthogonal_; }
  const TPoint3DFloat& RotationCenter() const { return rotationCenter_; }
  void SetRotationCenter(const TPoint3DFloat& center) { rotationCenter_ = center; }

 protected:
  TView3DOptions* view3DOptions_ = nullptr;
  bool isOrthogonal_ = false;
  TPoint3DFloat rotationCenter_;
};

// Draws the primitives of a gradient fill on a canvas: bands with FillRect, ellipses with a
// clear pen, all in a solid brush of the band's colour. Its clips nest on a stack of their
// own (on the canvas's device), so they never disturb the region a caller's ClipRectangle
// saved. Usage: TCanvasGradientSink sink(canvas); gradient.Draw(sink, rect);
class TCanvasGradientSink final : public TGradientSink {
 public:
  explicit TCanvasGradientSink(TCanvas3D& canvas);
  ~TCanvasGradientSink() override;  // removes clips left open

  void FillRect(const TRect& r, TColor color) override;
  void FrameRect(const TRect& r, TColor color) override;
  void FillEllipse(const TRect& r, TColor color) override;
  void ClipRect(const TRect& r) override;
  void ClipRoundRect(const TRect& r, int cornerSize) override;
  void ClipPolygon(const TPoint* points, int count) override;
  void UnClip() override;
  bool Monochrome() const override;
  TColor ResolveColor(TColor color) const override;

 private:
  void Solid(TColor color);
  void Push();

  TCanvas3D& canvas_;
  std::vector<std::optional<gdi::Region>> saved_;
};

class TKivCanvas3D : public TCanvas3D {
 public:
  TKivCanvas3D();
  ~TKivCanvas3D() override;

  using TCanvas3D::Ellipse;
  using TCanvas3D::Line;
  using TCanvas3D::LineTo;
  using TCanvas3D::MoveTo;
  using TCanvas3D::Polyline;
  using TCanvas3D::Rectangle;
  using TCanvas3D::RoundRect;

  gdi::DeviceContext& Handle() override { return WorkingCanvas(); }
  bool Monochrome() const override { return monochrome_; }
  TColor GetPixel(int x, int y) override;
  unsigned TextAlign() const override;
  bool UseBuffer() const override { return bufferedDisplay_; }
  void SetMonochrome(bool value) override;
  void SetPixel(int x, int y, TColor color) override;
  void SetTextAlign(unsigned flags) override;
  void SetUseBuffer(bool value) override;

  void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) override;
  void Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle, double endAngle,
             double holePercent) override;
  void Draw(int x, int y, const gdi::Bitmap* image) override;
  void Ellipse(int x1, int y1, int x2, int y2) override;
  void FillRect(const TRect& rect) override;
  void FillRects(std::span<const TRect> rects) override;
  bool PaintsPixels() const override;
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
  void Invalidate() override { bufferInvalid_ = true; }
  void Line(int x0, int y0, int x1, int y1) override;
  void Polyline(std::span<const TPoint> points) override;
  void Polygon(std::span<const TPoint> points) override;
  void RotateLabel(int x, int y, std::string_view text, double angle) override;
  void UnClipRectangle() override;

  TColor GetPixel3D(int x, int y, int z) override;
  bool SupportsFullRotation() const override { return false; }
  bool Supports3DText() const override { return false; }
  void SetPixels3D(int x, int y, int z, TColor color) override;
  void Unproject(int& x, int& y, int z) override;
  TPoint ProjectPoint(int x, int y, int z) override {
    Project3D(x, y, z);
    return {x, y};
  }
  TRect BeginFrame(gdi::DeviceContext& destination, TView3DOptions* options, TColor backColor, bool is3D,
                   const TRect& rect) override;
  void SetupProjection(int maxDepth, const TRect& chartRect) override;
  void EndFrame(gdi::DeviceContext& destination, gdi::DeviceContext& panelCanvas, const TRect& rect) override;
  bool RepaintFromBuffer() override;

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

  // ---- Operations of this implementation -------------------------------------------------
  // Device polygon of the four scratch points FourPoints().
  virtual void PolygonFour();
  virtual void FreeBuffer();
  // Block-copies the whole buffer to the destination at (x, y).
  virtual void CopyBuffer(int x, int y, gdi::DeviceContext& destination);
  void RotatedEllipse(const TRect& rect, int z, double angle) override;
  void StretchDrawZ(const TRect& rect, int z, const gdi::Bitmap* image) override;

  // Projects (x, y, z) to the screen.
  void Project3D(int& x, int& y, int z) const;

  // ---- State -----------------------------------------------------------------------------
  TFourPoints& FourPoints() { return fourPoints_; }
  int XCenter() const { return xCenter_; }
  int YCenter() const { return yCenter_; }
  int ZCenter() const { return zCenter_; }
  int XCenterOffset() const { return xCenterOffset_; }
  int YCenterOffset() const { return yCenterOffset_; }
  bool Is3D() const { return is3D_; }
  bool IsPerspective() const { return isPerspective_; }
  double OrthoDx() const { return orthoDx_; }
  double OrthoDy() const { return orthoDy_; }
  double ZoomFactor() const { return zoomFactor_; }
  double PerspectiveFactor() const { return perspectiveFactor_; }
  bool ZoomText() const { return zoomText_; }
  void SetZoomText(bool value) { zoomText_ = value; }
  bool BufferedDisplay() const { return bufferedDisplay_; }
  const TRect& Bounds() const { return bounds_; }
  // The off-screen buffer, or null.
  const gdi::Bitmap* Buffer() const { return buffer_.get(); }
  gdi::Bitmap* Buffer() { return buffer_.get(); }
  // True when the buffer holds a finished frame.
  bool BufferValid() const { return buffer_ && !bufferInvalid_; }

 protected:
  // Sines and cosines of rotation, elevation and tilt, and the projection matrix.
  void CalcTrigValues();
  // Projects n points at z into out (which holds at least n).
  void ProjectPoints(std::span<const TPoint> points, int z, TPoint* out) const;
  // Ellipse outline points (64) and their projected centre, then fan fill and polyline.
  void DrawProjectedEllipse(const TPoint& center, std::span<const TPoint> points);

 private:
  void TextWithShadow(int x, int y, std::string_view text);
  void OutlineText(int x, int y, std::string_view text);
  // The rectangle text covers when drawn at (x, y) with the current alignment.
  TRect TextRect(int x, int y, std::string_view text);
  void SelectSavedClip(bool hadClip);
  void SaveClip();

  int xCenter_ = 0, yCenter_ = 0, zCenter_ = 0;
  int xCenterOffset_ = 0, yCenterOffset_ = 0;
  long double sinR_ = 0, sinE_ = 0, sinT_ = 0, cosR_ = 1, cosE_ = 1, cosT_ = 1;
  double dx_ = 0, dz_ = 0;
  double mxx_ = 1, mxy_ = 0, mxz_ = 0, myx_ = 0, myy_ = 1, myz_ = 0;
  bool saved3D_ = false;
  std::unique_ptr<gdi::Bitmap> buffer_;
  std::unique_ptr<gdi::BitmapDevice> bufferDevice_;
  bool bufferInvalid_ = true;
  bool monochrome_ = false;
  TRect bounds_;
  bool isPerspective_ = false;
  double orthoDx_ = 1, orthoDy_ = 1;
  double perspectiveFactor_ = 0;
  double zoomFactor_ = 1;
  bool zoomText_ = true;
  bool bufferedDisplay_ = true;
  bool is3D_ = false;
  TFourPoints fourPoints_{};

  // The clip region to restore at UnClipRectangle. Kept per canvas so that charts drawing
  // at the same time on different threads do not share it.
  struct SavedClip;
  std::unique_ptr<SavedClip> savedClip_;
};

}  // namespace kiv
