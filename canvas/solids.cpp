// The 3D solids of the device canvas: cube, cylinder and cone, pyramid, truncated pyramid,
// 3D pie slice, flat ring sector and arrow. Each solid projects its corners, keeps the
// faces that turn towards the viewer and draws them back to front with the current pen and
// brush, darkening the brush colour on the faces that are not lit from the front.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"

namespace kiv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kDegToRad = kPi / 180.0;

// Darkening amounts of the faces that do not face the light.
constexpr int kDarkSide = 128;  // side faces of cubes and pyramids
constexpr int kDarkCover = 64;  // tops and bottoms of cubes, caps, horizontal pyramid sides
constexpr int kDarkPie = 32;    // pie walls and radial sides
constexpr int kDarkStep = 16;   // per side face of cylinders and cones

// (A − P) x (B − P): positive when P, A, B turn one way on screen, negative the other.
long long Cross(const TPoint& p, const TPoint& a, const TPoint& b) {
  return static_cast<long long>(a.x - p.x) * (b.y - p.y) - static_cast<long long>(b.x - p.x) * (a.y - p.y);
}

// The brush a solid starts from, put back when the solid is finished. Each darkening
// starts again from the starting colour: the brush colour, or the back colour when the
// brush is not solid (system colours resolved first).
class SolidShade {
 public:
  explicit SolidShade(TKivCanvas3D& canvas)
      : canvas_(canvas),
        brush_(canvas.Brush()),
        back_(canvas.BackColor()),
        base_(gdi::ColorToRGB(brush_.Style == gdi::BrushStyle::Solid ? brush_.Color : back_)) {}
  ~SolidShade() { Restore(); }
  SolidShade(const SolidShade&) = delete;
  SolidShade& operator=(const SolidShade&) = delete;

  void Dark(int amount) { canvas_.ApplyDark(base_, amount); }
  void Restore() {
    canvas_.SetBrush(brush_);
    if (canvas_.BackColor() != back_) canvas_.SetBackColor(back_);
  }

 private:
  TKivCanvas3D& canvas_;
  gdi::Brush brush_;
  TColor back_;
  TColor base_;
};

}  // namespace

// ---- Cube --------------------------------------------------------------------------------

void TKivCanvas3D::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) {
  SolidShade shade(*this);
  TFourPoints& q = fourPoints_;
  const auto P = [this](int x, int y, int z) {
    Project3D(x, y, z);
    return TPoint{x, y};
  };

  // Front, or the back when the front turns away.
  q = {P(left, top, z0), P(right, top, z0), P(right, bottom, z0), P(left, bottom, z0)};
  if (Cross(q[2], q[3], q[1]) <= 0)
    q = {P(left, top, z1), P(right, top, z1), P(right, bottom, z1), P(left, bottom, z1)};
  PolygonFour();

  const auto face = [&](bool visible, int dark) {
    if (!visible) return;
    if (darkSides) shade.Dark(dark);
    PolygonFour();
  };
  q = {P(right, top, z0), P(right, top, z1), P(right, bottom, z1), P(right, bottom, z0)};
  face(Cross(q[2], q[3], q[1]) > 0, kDarkSide);
  q = {P(left, top, z0), P(left, top, z1), P(left, bottom, z1), P(left, bottom, z0)};
  face(Cross(q[0], q[3], q[1]) > 0, kDarkSide);
  q = {P(left, top, z0), P(right, top, z0), P(right, top, z1), P(left, top, z1)};
  face(Cross(q[1], q[0], q[2]) > 0, kDarkCover);
  q = {P(left, bottom, z0), P(left, bottom, z1), P(right, bottom, z1), P(right, bottom, z0)};
  face(Cross(q[2], q[3], q[1]) < 0, kDarkCover);
}

// ---- Cylinder and cone -------------------------------------------------------------------

void TKivCanvas3D::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkCover) {
  Cone(vertical, left, top, right, bottom, z0, z1, darkCover, 100);
}

void TKivCanvas3D::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                        bool darkSides, int conePercent) {
  SolidShade shade(*this);
  constexpr int kSides = 16;
  const int rz = (z1 - z0) / 2, cz = (z1 + z0) / 2;
  const double shrink = conePercent / 100.0;

  // Cross-sections of 16 points around the axis: the near end (top, or the right end of a
  // horizontal solid) with its radii scaled by the cone percent, the far end full size.
  std::array<TPoint, kSides> nearEnd, farEnd;
  const auto section = [&](std::array<TPoint, kSides>& out, int atAxis, int r, int rDepth, int first) {
    for (int k = 1; k <= kSides; ++k) {
      const double a = (k - first) * 22.5 * kDegToRad;
      const int across = Round(std::sin(a) * r), depth = cz - Round(std::cos(a) * rDepth);
      int x, y;
      if (vertical) {
        x = (right + left) / 2 + across;
        y = atAxis;
      } else {
        x = atAxis;
        y = (bottom + top) / 2 + across;
      }
      Project3D(x, y, depth);
      out[k - 1] = {x, y};
    }
  };
  const int radius = vertical ? (right - left) / 2 : (bottom - top) / 2;
  const int length = vertical ? std::abs(bottom - top) : std::abs(right - left);
  const int nearAt = vertical ? std::min(top, bottom) : std::max(left, right);
  const int farAt = vertical ? nearAt + length : nearAt - length;
  const int first = vertical ? 4 : 5;  // the point at angle 0 faces the front
  section(nearEnd, nearAt, Round(radius * shrink), Round(rz * shrink), first);
  section(farEnd, farAt, radius, rz, first);

  // The side faces, lighter at the front-left and darker towards the back.
  TFourPoints& q = fourPoints_;
  for (int k = 0; k < kSides - 1; ++k) {
    q = {nearEnd[k], farEnd[k], farEnd[k + 1], nearEnd[k + 1]};
    if (IsBackFace(q[0], q[1], q[2])) continue;
    if (darkSides && k <= 8) shade.Dark(kDarkStep * k);
    PolygonFour();
  }
  // The face that closes the mantle between the last point and the first. A cone needs it
  // as much as a cylinder: without it the mantle has a gap where it faces the viewer.
  q = {nearEnd[kSides - 1], farEnd[kSides - 1], farEnd[0], nearEnd[0]};
  if (!IsBackFace(q[0], q[1], q[2])) PolygonFour();

  // The cap on the end that faces the viewer: the near end unless the other end turns
  // towards the viewer (a horizontal solid seen from the left, a vertical one from below).
  bool farFaces;
  const auto P = [this](int x, int y, int z) {
    Project3D(x, y, z);
    return TPoint{x, y};
  };
  if (vertical) {
    const int y = std::min(top, bottom);
    farFaces = Cross(P(right, y, z0), P(left, y, z0), P(right, y, z1)) < 0;
  } else {
    const int x = std::min(left, right);
    farFaces = Cross(P(x, top, z0), P(x, bottom, z0), P(x, top, z1)) > 0;
  }
  if (darkSides) shade.Dark(kDarkCover);
  Polygon(farFaces ? farEnd : nearEnd);
}

// ---- Pyramids ----------------------------------------------------------------------------

void TKivCanvas3D::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                           bool darkSides) {
  SolidShade shade(*this);
  const auto P = [this](int x, int y, int z) {
    Project3D(x, y, z);
    return TPoint{x, y};
  };
  // The base corners in turn around the base, so that each triangle (corner, next corner,
  // apex) turns the same way when it faces the viewer; a mirrored pyramid turns the other.
  std::array<TPoint, 4> base;
  TPoint apex;
  bool forward;  // the apex points up (vertical) or right (horizontal)
  bool hasSides;
  if (vertical) {
    base = {P(left, bottom, z0), P(right, bottom, z0), P(right, bottom, z1), P(left, bottom, z1)};
    apex = P((left + right) / 2, top, (z0 + z1) / 2);
    forward = top < bottom;
    hasSides = top != bottom;
  } else {
    base = {P(left, top, z0), P(left, bottom, z0), P(left, bottom, z1), P(left, top, z1)};
    apex = P(right, (top + bottom) / 2, (z0 + z1) / 2);
    forward = right > left;
    hasSides = right != left;
  }

  if (hasSides) {
    // The front face always, then the others that face the viewer, darker.
    const auto triangle = [&](int i) {
      const TPoint t[3] = {base[i], base[(i + 1) % 4], apex};
      Polygon(t);
    };
    triangle(0);
    if (darkSides) shade.Dark(vertical ? kDarkSide : kDarkCover);
    for (int i = 1; i < 4; ++i) {
      if (vertical && i == 2 && !forward) continue;  // the back face of a pyramid pointing down
      if (IsBackFace(base[i], base[(i + 1) % 4], apex) != forward) triangle(i);
    }
  }

  // The base, when it turns towards the viewer.
  if (vertical) {
    const long long c = Cross(P(right, bottom, z0), P(left, bottom, z0), P(right, bottom, z1));
    if (forward ? c < 0 : c > 0) {
      if (darkSides) shade.Dark(kDarkCover);
      RectangleY(left, bottom, right, z0, z1);
    }
  } else {
    const long long c = Cross(P(left, top, z0), P(left, bottom, z0), P(left, top, z1));
    if (forward ? c > 0 : c < 0) {
      if (darkSides) shade.Dark(kDarkSide);
      RectangleZ(left, top, bottom, z0, z1);
    }
  }
}

void TKivCanvas3D::PyramidTrunc(const TRect& rect, int z0, int z1, int truncX, int truncZ) {
  const int cx = (rect.left + rect.right) / 2, cz = (z0 + z1) / 2;
  const auto P = [this](int x, int y, int z) {
    Project3D(x, y, z);
    return TPoint{x, y};
  };
  const auto bottomFace = [&] { RectangleY(rect.left, rect.bottom, rect.right, z0, z1); };
  const auto topFace = [&] {
    if (truncZ != 0) RectangleY(cx - truncX, rect.top, cx + truncX, cz - truncZ, cz + truncZ);
  };
  // The face nearer the bottom of the screen is the hidden one: drawn first.
  const bool bottomFirst = rect.bottom >= rect.top;
  if (bottomFirst)
    bottomFace();
  else
    topFace();

  const TFourPoints trapezoid = {TPoint{cx - truncX, rect.top}, TPoint{cx + truncX, rect.top},
                                 TPoint{rect.right, rect.bottom}, TPoint{rect.left, rect.bottom}};
  PlaneFour3D(trapezoid, cz + truncZ, z1);

  TFourPoints& q = fourPoints_;
  // Left side: top-front, top-back, bottom-back, bottom-front.
  q = {P(cx - truncX, rect.top, cz - truncZ), P(cx - truncX, rect.top, cz + truncZ),
       P(rect.left, rect.bottom, z1), P(rect.left, rect.bottom, z0)};
  if (Cross(q[3], q[2], q[0]) > 0) PolygonFour();

  PlaneFour3D(trapezoid, cz - truncZ, z0);

  q = {P(cx + truncX, rect.top, cz - truncZ), P(cx + truncX, rect.top, cz + truncZ),
       P(rect.right, rect.bottom, z1), P(rect.right, rect.bottom, z0)};
  if (Cross(q[2], q[3], q[0]) > 0) PolygonFour();

  if (bottomFirst)
    topFace();
  else
    bottomFace();
}

// ---- Pie slice and ring sector -----------------------------------------------------------

void TKivCanvas3D::Pie3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                         double startAngle, double endAngle, bool darkSides, bool drawSides,
                         int donutPercent) {
  SolidShade shade(*this);
  constexpr int kMax = 32;
  const int n = std::min(Round(std::abs(endAngle - startAngle) * 180 / kPi / 10), 30) + 2;
  const bool donut = donutPercent > 0;

  // Arc points evenly spaced from start to end, on the front (z0) and back (z1) planes, and
  // the inner points (the centre, or the hole's edge of a donut).
  std::array<TPoint, kMax> front, back, innerFront, innerBack;
  const double step = (endAngle - startAngle) / (n - 1);
  for (int k = 0; k < n; ++k) {
    const double a = startAngle + k * step, c = std::cos(a), s = std::sin(a);
    const int x = xCenter + Round(xRadius * c), y = yCenter - Round(yRadius * s);
    int ix = xCenter, iy = yCenter;
    if (donut) {
      ix += Round(c * xRadius * donutPercent / 100.0);
      iy -= Round(s * yRadius * donutPercent / 100.0);
    }
    front[k] = back[k] = {x, y};
    innerFront[k] = innerBack[k] = {ix, iy};
    Project3D(front[k].x, front[k].y, z0);
    Project3D(back[k].x, back[k].y, z1);
    Project3D(innerFront[k].x, innerFront[k].y, z0);
    Project3D(innerBack[k].x, innerBack[k].y, z1);
  }

  std::array<TPoint, 2 * kMax + 1> poly;
  int count = 0;
  const auto add = [&](const TPoint& p) { poly[count++] = p; };
  const auto draw = [&] {
    Polygon(std::span<const TPoint>(poly.data(), count));
    count = 0;
  };

  // The hole's wall, behind everything else.
  if (donut) {
    for (int k = n - 1; k >= 0; --k) add(innerFront[k]);
    for (int k = 0; k < n; ++k) add(innerBack[k]);
    if (darkSides) shade.Dark(kDarkPie);
    draw();
  }

  // The radial sides that turn towards the viewer.
  if (drawSides) {
    TFourPoints& q = fourPoints_;
    const auto side = [&](int k) {
      q = {innerFront[k], front[k], back[k], innerBack[k]};
      if (darkSides) shade.Dark(kDarkPie);
      PolygonFour();
    };
    if (front[n - 1].x < XCenterOffset()) side(n - 1);
    if (front[0].x > XCenterOffset()) side(0);
  }

  // The front face.
  shade.Restore();
  if (donut) {
    for (int k = 0; k < n; ++k) add(front[k]);
    for (int k = n - 1; k >= 0; --k) add(innerFront[k]);
  } else {
    add(innerFront[0]);
    for (int k = 0; k < n; ++k) add(front[k]);
  }
  draw();

  // The outer wall, where the front arc runs to the right: the first such run, and a
  // second one that ends at the last point.
  const auto wall = [&](int from, int to) {
    for (int k = from; k <= to; ++k) add(front[k]);
    for (int k = to; k >= from; --k) add(back[k]);
    if (darkSides) shade.Dark(kDarkPie);
    draw();
  };
  int runEnd = -1;
  for (int k = 0; k + 1 < n; ++k) {
    if (front[k + 1].x <= front[k].x) continue;
    runEnd = k + 1;
    while (runEnd + 1 < n && front[runEnd + 1].x > front[runEnd].x) ++runEnd;
    wall(k, runEnd);
    break;
  }
  if (runEnd >= 0 && runEnd < n - 1 && front[n - 1].x > front[n - 2].x) {
    int runStart = n - 2;
    while (runStart > runEnd && front[runStart].x > front[runStart - 1].x) --runStart;
    wall(runStart, n - 1);
  }
}

void TKivCanvas3D::Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                         double endAngle, double holePercent) {
  // Counter-clockwise from start to end, the way the device draws arcs; a whole turn or more
  // is the whole ring, and a sector without angle is nothing.
  double sweep = endAngle - startAngle;
  if (std::abs(sweep) >= 2 * kPi - 1e-9) {
    sweep = 2 * kPi;
  } else {
    sweep = std::fmod(sweep, 2 * kPi);
    if (sweep < 0) sweep += 2 * kPi;
    if (sweep == 0) return;
  }
  const int innerX = Round(xRadius * holePercent / 100), innerY = Round(yRadius * holePercent / 100);
  const bool hole = innerX > 0 || innerY > 0;

  // The ellipse arcs as polygons fine enough to look round: segments of about 3 pixels.
  const int steps =
      std::clamp(static_cast<int>(std::ceil(sweep * std::max({xRadius, yRadius, 1}) / 3)), 2, 720);
  std::vector<TPoint> points;
  points.reserve(2 * (steps + 1));
  const auto arc = [&](double rx, double ry, bool counterClockwise) {
    for (int i = 0; i <= steps; ++i) {
      const double a = startAngle + sweep * (counterClockwise ? i : steps - i) / steps;
      points.push_back({xCenter + Round(rx * std::cos(a)), yCenter - Round(ry * std::sin(a))});
    }
  };
  arc(xRadius, yRadius, true);
  if (hole)
    arc(innerX, innerY, false);
  else
    points.push_back({xCenter, yCenter});
  Polygon(points);
}

// ---- Arrow -------------------------------------------------------------------------------

void TKivCanvas3D::Arrow(bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight,
                         int z) {
  const double d = Distance(from, to);
  if (d == 0) return;
  // Coordinates along (a) and across (c) the arrow, and back to pixels.
  const double ux = (to.x - from.x) / d, uy = (from.y - to.y) / d;
  const auto along = [&](const TPoint& p) { return p.x * ux - p.y * uy; };
  const double across = uy * to.x + ux * to.y;
  const auto pixel = [&](double a, double c) {
    return TPoint{Round(a * ux + c * uy), Round(-a * uy + c * ux)};
  };

  const double tip = along(to);
  const double base = tip - std::min(headHeight, Round(d));
  const double half = headWidth / 2.0;
  if (!filled) {
    const TPoint c1 = pixel(base, across + half), c2 = pixel(base, across - half);
    LineWithZ(from.x, from.y, to.x, to.y, z);
    LineWithZ(to.x, to.y, c1.x, c1.y, z);
    LineWithZ(to.x, to.y, c2.x, c2.y, z);
    return;
  }
  // The shaft is half as wide as the head.
  const double tail = along(from), quarter = headWidth / 4.0;
  const TPoint p[7] = {
      pixel(tail, across + quarter), pixel(base, across + quarter), pixel(base, across + half),   to,
      pixel(base, across - half),    pixel(base, across - quarter), pixel(tail, across - quarter)};
  PolygonWithZ(p, z);
}

}  // namespace kiv
