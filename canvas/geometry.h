// Geometry and hit-test helpers shared by the canvas, the series hit tests and the tools.
// All coordinates are integer pixels; integer halves truncate toward zero.
#pragma once

#include <cstdint>
#include <span>

#include "core/types.h"

namespace kiv {

// ---- Hit tests -------------------------------------------------------------------------

// True when p lies within about one pixel of the line through (x0, y0) and (x1, y1) and not
// more than tolerance pixels beyond either end. A segment of zero length is never hit.
bool PointInLine(const TPoint& p, int x0, int y0, int x1, int y1, int tolerance = 0);
inline bool PointInLine(const TPoint& p, const TPoint& p0, const TPoint& p1, int tolerance = 0) {
  return PointInLine(p, p0.x, p0.y, p1.x, p1.y, tolerance);
}

// Even-odd crossing test. An empty polygon contains nothing.
bool PointInPolygon(const TPoint& p, std::span<const TPoint> points);

// The triangle (x0, baseY), ((x0 + x1) div 2, apexY), (x1, baseY).
bool PointInTriangle(const TPoint& p, int x0, int x1, int baseY, int apexY);
// The triangle (baseX, y0), (apexX, (y0 + y1) div 2), (baseX, y1).
bool PointInHorizTriangle(const TPoint& p, int y0, int y1, int baseX, int apexX);

// Inside or on the ellipse inscribed in rect; false for an ellipse without width or height.
bool PointInEllipse(const TPoint& p, const TRect& rect);
inline bool PointInEllipse(const TPoint& p, int left, int top, int right, int bottom) {
  return PointInEllipse(p, TRect{left, top, right, bottom});
}

// left <= x < right and top <= y < bottom.
inline bool PointInRect(const TRect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}
inline bool PointInRect(const TRect& r, const TPoint& p) { return PointInRect(r, p.x, p.y); }

// ---- Rectangles ------------------------------------------------------------------------

// The smallest rectangle holding the points, right and bottom one past the extreme points;
// an empty rectangle at (0, 0) when there are none.
TRect RectFromPolygon(std::span<const TPoint> points);

// Swaps coordinates so that left <= right and top <= bottom.
TRect OrientRect(const TRect& r);
inline void OrientRectangle(TRect& r) { r = OrientRect(r); }

// ((left + right) div 2, (top + bottom) div 2).
TPoint RectCenter(const TRect& r);
void RectSize(const TRect& r, int& width, int& height);

// ---- Points ----------------------------------------------------------------------------

// True when (p0.x - p1.x)(p2.y - p1.y) - (p2.x - p1.x)(p0.y - p1.y) < 0: the triangle turns
// the way of a face seen from behind.
bool IsBackFace(const TPoint& p0, const TPoint& p1, const TPoint& p2);

double Distance(const TPoint& a, const TPoint& b);

// The point on the line from `from` to `to` that lies `distance` pixels back from `to`
// (towards `from`); `to` itself when both points coincide.
TPoint PointAtDistance(const TPoint& from, const TPoint& to, int distance);

}  // namespace kiv
