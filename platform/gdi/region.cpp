/*
 * Keeps a clip region as a list of shapes (rectangle, ellipse, rounded rectangle or polygon set)
 * whose intersection is the region. A pixel belongs to it when every shape contains it, and each
 * shape is tested at the pixel's centre. Two rectangles are merged into one when intersected, and
 * any other intersection appends shapes. Bounds is the intersection of the shapes' bounds, and
 * IsEmpty is judged from those bounds.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gdi/device.h"

namespace kiv::gdi {

namespace {

TRect Normalized(TRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

bool InEllipse(double px, double py, double cx, double cy, double rx, double ry) {
  if (rx <= 0 || ry <= 0) return false;
  const double dx = (px - cx) / rx, dy = (py - cy) / ry;
  // The test is strict, so points exactly on the ellipse lie outside; zero or negative radii
  // contain nothing.
  return dx * dx + dy * dy < 1.0;
}

// Winding number (and crossing parity) of the figures around (px, py).
bool InPolygons(const std::vector<std::vector<Region::PointF>>& polys, int fillMode, double px, double py) {
  int winding = 0;
  for (const auto& poly : polys) {
    const std::size_t n = poly.size();
    // i walks the vertices and j trails one behind, so the wrap-around edge from the last vertex
    // to the first is included.
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
      const auto& a = poly[j];
      const auto& b = poly[i];
      // Each edge is half-open in y, so a vertex on the scan line is counted for only one of its
      // two edges.
      if ((a.y <= py) == (b.y <= py)) continue;
      const double x = a.x + (py - a.y) * (b.x - a.x) / (b.y - a.y);
      // Only crossings to the right of the point count, with their direction. The parity of the
      // signed sum equals the parity of the crossing count, which the alternate rule needs.
      if (px < x) winding += b.y > a.y ? 1 : -1;
    }
  }
  return fillMode == WINDING ? winding != 0 : (winding & 1) != 0;
}

bool ShapeContains(const Region::Shape& s, int x, int y) {
  const double px = x + 0.5, py = y + 0.5;
  const TRect& r = s.Bounds;
  switch (s.Type) {
    case Region::Kind::Rect:
      // Rectangles are half-open: right and bottom are excluded.
      return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
    case Region::Kind::Ellipse:
      // For example, ellipse {0,0,4,4} has centre (2,2) and radii 2. Pixel (0,0), centre
      // (0.5,0.5), gives 1.125 and is out; pixel (1,0) gives 0.625 and is in.
      return InEllipse(px, py, (r.left + r.right) / 2.0, (r.top + r.bottom) / 2.0, r.Width() / 2.0,
                       r.Height() / 2.0);
    case Region::Kind::RoundRect: {
      if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return false;
      // Corner sizes are the full width and height of the corner ellipse, capped at the
      // rectangle's size, so the radii are half of them.
      const double rx = std::min<double>(std::abs(s.CornerW), r.Width()) / 2.0;
      const double ry = std::min<double>(std::abs(s.CornerH), r.Height()) / 2.0;
      if (rx <= 0 || ry <= 0) return true;
      // The pixel centre is clamped into the inner rectangle whose corners are the corner-ellipse
      // centres.
      const double cx = px < r.left + rx ? r.left + rx : (px > r.right - rx ? r.right - rx : px);
      const double cy = py < r.top + ry ? r.top + ry : (py > r.bottom - ry ? r.bottom - ry : py);
      // A centre that the clamp leaves unchanged on either axis lies in the central cross and is
      // inside; otherwise it is tested against the nearest corner ellipse.
      if (cx == px || cy == py) return true;
      return InEllipse(px, py, cx, cy, rx, ry);
    }
    case Region::Kind::Polygons:
      return InPolygons(s.Polys, s.FillMode, px, py);
  }
  return false;
}

TRect ShapeBounds(const Region::Shape& s) {
  if (s.Type != Region::Kind::Polygons) return s.Bounds;
  double l = std::numeric_limits<double>::max(), t = l, r = -l, b = -l;
  for (const auto& poly : s.Polys)
    for (const auto& p : poly) {
      l = std::min(l, p.x), r = std::max(r, p.x);
      t = std::min(t, p.y), b = std::max(b, p.y);
    }
  // A set with no points gives an empty rectangle.
  if (l > r) return {};
  auto clampI = [](double v) { return static_cast<std::int32_t>(std::clamp(v, -1e9, 1e9)); };
  // Bounds are rounded outwards to whole pixels and clamped into the 32-bit range.
  return {clampI(std::floor(l)), clampI(std::floor(t)), clampI(std::ceil(r)), clampI(std::ceil(b))};
}

}  // namespace

Region Region::FromRect(const TRect& r) {
  Region g;
  g.shapes_.push_back({Kind::Rect, Normalized(r), 0, 0, {}, ALTERNATE});
  g.empty_ = false;
  return g;
}

Region Region::FromEllipse(const TRect& r) {
  Region g;
  g.shapes_.push_back({Kind::Ellipse, Normalized(r), 0, 0, {}, ALTERNATE});
  g.empty_ = false;
  return g;
}

Region Region::FromRoundRect(const TRect& r, int cornerWidth, int cornerHeight) {
  Region g;
  g.shapes_.push_back(
      {Kind::RoundRect, Normalized(r), std::abs(cornerWidth), std::abs(cornerHeight), {}, ALTERNATE});
  g.empty_ = false;
  return g;
}

Region Region::FromPolygon(const TPoint* points, int count, int fillMode) {
  std::vector<std::vector<PointF>> polys(1);
  // A null point list leaves the polygon empty, and FromPolygons then drops it.
  if (points != nullptr)
    for (int i = 0; i < count; ++i) polys[0].push_back({double(points[i].x), double(points[i].y)});
  return FromPolygons(std::move(polys), fillMode);
}

Region Region::FromPolygons(std::vector<std::vector<PointF>> polys, int fillMode) {
  Region g;
  // Polygons with fewer than 3 points enclose nothing and are removed; if none remain, the default
  // Region is returned, the same value Intersect uses for an empty result.
  std::erase_if(polys, [](const auto& p) { return p.size() < 3; });
  if (polys.empty()) return g;
  g.shapes_.push_back(
      {Kind::Polygons, {}, 0, 0, std::move(polys), fillMode == WINDING ? WINDING : ALTERNATE});
  g.empty_ = false;
  return g;
}

void Region::IntersectClip(std::optional<Region>& clip, Region shape) {
  // With no clip yet, the shape becomes the clip itself.
  if (!clip)
    clip = std::move(shape);
  else
    clip->Intersect(shape);
}

void Region::Intersect(const Region& other) {
  if (empty_) return;
  if (other.empty_) {
    *this = Region();
    return;
  }
  // Two rectangles stay one rectangle.
  TRect a, b;
  if (IsRect(&a) && other.IsRect(&b)) {
    a = {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
    // Disjoint rectangles become the empty rectangle, which is still one shape. For example,
    // {0,0,10,10} with {5,5,20,20} gives {5,5,10,10}.
    if (a.left >= a.right || a.top >= a.bottom) a = {};
    shapes_[0].Bounds = a;
    return;
  }
  shapes_.insert(shapes_.end(), other.shapes_.begin(), other.shapes_.end());
}

bool Region::Contains(int x, int y) const {
  if (empty_) return false;
  for (const auto& s : shapes_)
    if (!ShapeContains(s, x, y)) return false;
  return true;
}

TRect Region::Bounds() const {
  if (empty_) return {};
  TRect r = ShapeBounds(shapes_[0]);
  for (std::size_t i = 1; i < shapes_.size(); ++i) {
    const TRect b = ShapeBounds(shapes_[i]);
    r = {std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
         std::min(r.bottom, b.bottom)};
  }
  // The intersection of bounds can be larger than the region, for example for an ellipse cut by a
  // polygon.
  if (r.left >= r.right || r.top >= r.bottom) return {};
  return r;
}

bool Region::IsRect(TRect* rect) const {
  if (empty_ || shapes_.size() != 1 || shapes_[0].Type != Kind::Rect) return false;
  if (rect != nullptr) *rect = shapes_[0].Bounds;
  return true;
}

bool Region::IsEmpty() const {
  const TRect b = Bounds();
  // Shapes whose bounds overlap count as non-empty even if no pixel lies in all of them.
  return b.left >= b.right || b.top >= b.bottom;
}

void Region::Offset(int dx, int dy) {
  for (auto& s : shapes_) {
    s.Bounds = {s.Bounds.left + dx, s.Bounds.top + dy, s.Bounds.right + dx, s.Bounds.bottom + dy};
    for (auto& poly : s.Polys)
      for (auto& p : poly) p.x += dx, p.y += dy;
  }
}

}  // namespace kiv::gdi
