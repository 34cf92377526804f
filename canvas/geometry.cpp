/*
 * Integer-pixel hit tests and rectangle helpers; the triangle tests build three points and reuse
 * the polygon crossing test, and products of coordinate differences are taken in 64 bits so far
 * off-canvas points do not overflow.
 */
#include "canvas/geometry.h"

#include <algorithm>
#include <cmath>

namespace kiv {

bool PointInLine(const TPoint& p, int x0, int y0, int x1, int y1, int tolerance) {
  // 64-bit products: the cross product of two screen vectors overflows 32 bits easily.
  const std::int64_t dx = std::int64_t{x1} - x0;
  const std::int64_t dy = std::int64_t{y1} - y0;
  // Comparing |cross| with the larger of |dx| and |dy| keeps the test in integers: for
  // (0,0)-(10,0) cross is -10 * p.y, so only row 0 passes. A zero-length segment gives m = 0,
  // which no |cross| is below.
  const std::int64_t m = std::max(std::abs(dx), std::abs(dy));
  const std::int64_t cross = dy * (std::int64_t{p.x} - x0) - (std::int64_t{p.y} - y0) * dx;
  if (std::abs(cross) >= m) return false;

  // a + tolerance < b
  const auto before = [tolerance](std::int64_t a, std::int64_t b) { return a + tolerance < b; };
  // True when p lies past end a, away from b, by more than tolerance on x or y. With (0,0)-(10,0)
  // and tolerance 0, p = (11,0) is beyond end (10,0) but (10,0) is not, so the ends are inclusive.
  const auto beyond = [&](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
    return (before(bx, ax) && before(ax, p.x)) || (before(by, ay) && before(ay, p.y)) ||
           (before(p.x, ax) && before(ax, bx)) || (before(p.y, ay) && before(ay, by));
  };
  return !beyond(x0, y0, x1, y1) && !beyond(x1, y1, x0, y0);
}

bool PointInPolygon(const TPoint& p, std::span<const TPoint> points) {
  bool inside = false;
  const std::size_t n = points.size();
  for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
    const TPoint& a = points[i];
    const TPoint& b = points[j];
    // The half-open y test never passes a horizontal edge, so the division never divides by zero;
    // for an empty span the body never runs.
    if (((p.y >= a.y && p.y < b.y) || (p.y >= b.y && p.y < a.y)) &&
        p.x < double(b.x - a.x) * double(p.y - a.y) / double(b.y - a.y) + a.x)
      inside = !inside;
  }
  return inside;
}

bool PointInTriangle(const TPoint& p, int x0, int x1, int baseY, int apexY) {
  const TPoint t[3] = {{x0, baseY}, {(x0 + x1) / 2, apexY}, {x1, baseY}};
  return PointInPolygon(p, t);
}

bool PointInHorizTriangle(const TPoint& p, int y0, int y1, int baseX, int apexX) {
  const TPoint t[3] = {{baseX, y0}, {apexX, (y0 + y1) / 2}, {baseX, y1}};
  return PointInPolygon(p, t);
}

bool PointInEllipse(const TPoint& p, const TRect& rect) {
  const TPoint c = RectCenter(rect);
  const double a = std::pow(double(c.x) - rect.left, 2);
  const double b = std::pow(double(c.y) - rect.top, 2);
  // Rect (0,0,1,4) has c.x = 0 = left, so a width of one pixel already counts as no width.
  if (a == 0 || b == 0) return false;
  return std::pow(double(p.x) - c.x, 2) / a + std::pow(double(p.y) - c.y, 2) / b <= 1;
}

TRect RectFromPolygon(std::span<const TPoint> points) {
  if (points.empty()) return {};
  TRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TPoint& p : points.subspan(1)) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  // One past the extremes so PointInRect holds for every input point: a single point (3,4) gives
  // {3,4,4,5}.
  ++r.right;
  ++r.bottom;
  return r;
}

TRect OrientRect(const TRect& r) {
  return {std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
          std::max(r.top, r.bottom)};
}

TPoint RectCenter(const TRect& r) {
  return {static_cast<std::int32_t>((std::int64_t{r.left} + r.right) / 2),
          static_cast<std::int32_t>((std::int64_t{r.top} + r.bottom) / 2)};
}

void RectSize(const TRect& r, int& width, int& height) {
  width = r.right - r.left;
  height = r.bottom - r.top;
}

bool IsBackFace(const TPoint& p0, const TPoint& p1, const TPoint& p2) {
  return (std::int64_t{p0.x} - p1.x) * (std::int64_t{p2.y} - p1.y) -
             (std::int64_t{p2.x} - p1.x) * (std::int64_t{p0.y} - p1.y) <
         0;
}

double Distance(const TPoint& a, const TPoint& b) { return std::hypot(double(b.x) - a.x, double(b.y) - a.y); }

TPoint PointAtDistance(const TPoint& from, const TPoint& to, int distance) {
  const double d = Distance(from, to);
  if (d == 0) return to;
  // Steps back from `to` along the unit vector from `from`: (0,0) to (10,0) with distance 3 gives
  // (7,0); a negative distance lands beyond `to`.
  return {to.x - Round(distance * (double(to.x) - from.x) / d),
          to.y - Round(distance * (double(to.y) - from.y) / d)};
}

}  // namespace kiv
