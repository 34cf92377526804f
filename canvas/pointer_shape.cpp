/*
 * Draws the marker symbols of series points and callouts. PreparePointerCanvas sets the pen and
 * brush from the marker colour. DrawPointerShape then draws the style flat, in 2D or at StartZ in
 * 3D, or as a cube, pyramid or sphere when solids are asked for. For filled styles with a visible
 * gradient it paints the gradient clipped to an outline built from the same corners, then draws
 * the outline once more over the fill.
 */
#include "canvas/pointer_shape.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <vector>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"

namespace kiv {

namespace {

// The outline a gradient fill is clipped to, in chart coordinates; empty for the rectangle.
std::vector<TPoint> GradientOutline(const TPointerShape& s) {
  // These are the same corners DrawPointerShape uses: X 10 and half width 4 give left 6 and right
  // 14.
  const int x = s.X, y = s.Y, h = s.HorizSize, v = s.VertSize;
  const int left = x - h, right = x + h, top = y - v, bottom = y + v;
  switch (s.Style) {
    case psTriangle:
      return {{left, bottom}, {right, bottom}, {x, top}};
    case psDownTriangle:
      return {{left, top}, {right, top}, {x, bottom}};
    case psLeftTriangle:
      return {{left, y}, {right, bottom}, {right, top}};
    case psRightTriangle:
      return {{right, y}, {left, bottom}, {left, top}};
    case psDiamond:
      return {{left, y}, {x, top}, {right, y}, {x, bottom}};
    case psCircle: {
      // The ellipse is approximated by 64 points at radii h and v, starting at the right-hand
      // point for angle 0.
      constexpr int kSteps = 64;
      std::vector<TPoint> outline;
      outline.reserve(kSteps);
      for (int i = 0; i < kSteps; ++i) {
        const double a = 2 * std::numbers::pi * i / kSteps;
        outline.push_back({x + Round(h * std::cos(a)), y + Round(v * std::sin(a))});
      }
      return outline;
    }
    // The rectangle and every other style get no outline, so the gradient fills its rectangle
    // unclipped.
    default:
      return {};
  }
}

void DrawGradient(TCanvas3D& canvas, const TPointerShape& s, const TRect& rect) {
  // The gradient is copied into a local, so replacing its end colour leaves the marker's const
  // gradient untouched.
  TKivGradient gradient;
  gradient.Assign(*s.Gradient);
  if (s.GradientEnd != clNone) gradient.SetEndColor(s.GradientEnd);

  std::vector<TPoint> outline = GradientOutline(s);
  TCanvasGradientSink sink(canvas);
  const int z = s.Is3D ? s.StartZ : 0;
  // In 3D the outline is projected point by point at the start depth, matching the flat shapes
  // drawn there.
  if (s.Is3D)
    for (TPoint& p : outline) canvas.Calc3DPoint(p, z);
  // Under perspective the projected rectangle is no longer a rectangle, so its four corners are
  // filled as a polygon.
  if (s.Is3D && !canvas.IsOrthogonal()) {
    // The projected corners of the rectangle, clipped to the projected outline.
    const TFourPoints corners = canvas.FourPointsFromRect(rect, z);
    const TPoint quad[4] = {corners[0], corners[1], corners[2], corners[3]};
    // Each ClipPolygon is paired with UnClip, and both are skipped for an empty outline.
    if (!outline.empty()) sink.ClipPolygon(outline.data(), static_cast<int>(outline.size()));
    gradient.DrawPolygon(sink, quad);
    if (!outline.empty()) sink.UnClip();
    return;
  }
  const TRect area = s.Is3D ? canvas.CalcRect3D(rect, z) : rect;
  if (!outline.empty()) sink.ClipPolygon(outline.data(), static_cast<int>(outline.size()));
  gradient.Draw(sink, area);
  if (!outline.empty()) sink.UnClip();
}

}  // namespace

void PreparePointerCanvas(TCanvas3D& canvas, const TChartPen& pen, const TChartBrush& brush, TColor color) {
  // A visible pen of clKivColor takes color. An invisible pen gets psClear, so shapes are drawn
  // without an outline.
  if (pen.Visible())
    canvas.AssignVisiblePen(pen, pen.Color() == clKivColor ? color : pen.Color());
  else
    canvas.SetPenStyle(psClear);
  TColor fill = brush.Color();
  // A solid clKivColor brush fills with color. A patterned one gets black, with color passed as
  // the third argument.
  if (fill == clKivColor) fill = brush.Style() == bsSolid ? color : clBlack;
  canvas.AssignBrush(brush, fill, color);
}

void DrawPointerShape(TCanvas3D& canvas, const TPointerShape& s) {
  const int x = s.X, y = s.Y, h = s.HorizSize, v = s.VertSize;
  const int left = x - h, right = x + h, top = y - v, bottom = y + v;
  const bool is3D = s.Is3D;
  const int z0 = is3D ? s.StartZ : 0;
  const bool solids = is3D && s.Solids;

  // These helpers pick the 2D or depth-aware canvas call, so the style switch below is written
  // once for both.
  const auto polygon = [&](std::initializer_list<TPoint> points) {
    const std::span<const TPoint> p(points.begin(), points.size());
    if (is3D)
      canvas.PolygonWithZ(p, z0);
    else
      canvas.Polygon(p);
  };
  const auto line = [&](int x0, int y0, int x1, int y1) {
    if (is3D)
      canvas.LineWithZ(x0, y0, x1, y1, z0);
    else
      canvas.Line(x0, y0, x1, y1);
  };
  const auto cross = [&] {
    if (is3D) {
      // The ends go to bottom + 1 and right + 1, as the 2D rectangle does, so the strokes span the
      // whole marker.
      canvas.VertLine3D(x, top, bottom + 1, z0);
      canvas.HorizLine3D(left, right + 1, y, z0);
    } else {
      canvas.VertLine(x, top, bottom + 1);
      canvas.HorizLine(left, right + 1, y);
    }
  };
  const auto diagonalCross = [&] {
    line(left, top, right + 1, bottom + 1);
    line(right, top, left - 1, bottom + 1);
  };

  // Draws the shape; false for the styles that have no outline to fill.
  const auto shape = [&]() -> bool {
    switch (s.Style) {
      case psRectangle:
        if (solids)
          canvas.Cube(left, right, top, bottom, z0, s.EndZ, s.Dark3D);
        else if (is3D)
          canvas.RectangleWithZ({left, top, right, bottom}, z0);
        else
          canvas.Rectangle(left, top, right + 1, bottom + 1);
        break;
      case psCircle:
        // A sphere needs both solids and full rotation support; otherwise a flat ellipse is drawn.
        if (solids && canvas.SupportsFullRotation())
          canvas.Sphere(x, y, s.MiddleZ, h);
        else if (is3D)
          canvas.EllipseWithZ(left, top, right, bottom, z0);
        else
          canvas.Ellipse(left, top, right, bottom);
        break;
      case psTriangle:
        if (solids)
          canvas.Pyramid(true, left, top, right, bottom, z0, s.EndZ, s.Dark3D);
        else
          polygon({{left, bottom}, {right, bottom}, {x, top}});
        break;
      case psDownTriangle:
        if (solids)
          canvas.Pyramid(true, left, bottom, right, top, z0, s.EndZ, s.Dark3D);
        else
          polygon({{left, top}, {right, top}, {x, bottom}});
        break;
      case psLeftTriangle:
        // Left and right triangles have no solid form and stay flat even with solids.
        polygon({{left, y}, {right, bottom}, {right, top}});
        break;
      case psRightTriangle:
        polygon({{right, y}, {left, bottom}, {left, top}});
        break;
      case psCross:
        cross();
        break;
      case psDiagCross:
        diagonalCross();
        break;
      case psStar:
        cross();
        diagonalCross();
        break;
      case psDiamond:
        polygon({{left, y}, {x, top}, {right, y}, {x, bottom}});
        break;
      case psSmallDot: {
        // The dot uses the current brush colour and returns false, so no gradient follows.
        const TColor dot = canvas.Brush().Color;
        if (is3D)
          canvas.SetPixels3D(x, y, s.MiddleZ, dot);
        else
          canvas.SetPixel(x, y, dot);
        return false;
      }
      case psNothing:
        return false;
    }
    return true;
  };
  if (!shape()) return;

  // Crosses and stars are only lines, so they get no gradient.
  if (s.Gradient != nullptr && s.Gradient->Visible() && s.Style != psCross && s.Style != psDiagCross &&
      s.Style != psStar) {
    const gdi::Pen pen = canvas.Pen();
    // The gradient starts inside the outline: with a pen of width 3 and left 6 it begins at 9. A
    // clear pen gives no inset.
    const int penWidth = canvas.PenClear() ? 0 : std::max(1, pen.Width);
    DrawGradient(canvas, s, {left + penWidth, top + penWidth, right, bottom});
    // The pen saved before the gradient is put back and the brush cleared, so the second shape()
    // pass redraws only the outline. Solids are not redrawn.
    if (penWidth > 0 && !solids) {
      // The fill reaches over the outline's right and bottom edges: outline once more.
      canvas.SetPen(pen);
      canvas.SetBrushStyle(bsClear);
      shape();
    }
  }
}

}  // namespace kiv
