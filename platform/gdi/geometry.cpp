/*
 * Builds device paths of moves, lines, cubic curves and closes, and turns them into other forms.
 * The shape helpers append to a PathData's op list through MoveTo, LineTo, CurveTo and Close, with
 * every arc approximated by one cubic per quarter turn or less. Flatten walks the ops, tracking
 * the current point and the figure start, and subdivides each curve into polyline points. Widen
 * flattens a path and rebuilds it as quads and discs to be filled by the winding rule, while
 * ToCairo hands the ops unchanged to cairo. HatchBit answers whether a pixel lies on a hatch line.
 */
#include "platform/gdi/geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kiv::gdi::detail {

namespace {
constexpr double kPi = std::numbers::pi;

// Appends points approximating the cubic from p0 to p3 by repeated halving, never p0 itself, since
// the caller's polyline already ends there. d1 and d2 are cross products of each control point's
// offset with the chord, that is its distance from the chord times the chord length, so comparing
// their squared sum with tol squared times the squared length needs no square root. Depth 16 caps
// the output at 65536 pieces.
void FlattenCurve(std::vector<PointF>& out, PointF p0, PointF p1, PointF p2, PointF p3, double tol,
                  int depth) {
  // Flat enough when the control points lie within the tolerance of the chord.
  const double dx = p3.x - p0.x, dy = p3.y - p0.y;
  const double d1 = std::abs((p1.x - p3.x) * dy - (p1.y - p3.y) * dx);
  const double d2 = std::abs((p2.x - p3.x) * dy - (p2.y - p3.y) * dx);
  // When both ends coincide the chord measures nothing, so the control points' summed offsets from
  // p0 decide instead; a loop that returns to its start is still split.
  if (depth >= 16 || (d1 + d2) * (d1 + d2) <= tol * tol * (dx * dx + dy * dy) ||
      (dx == 0 && dy == 0 &&
       std::abs(p1.x - p0.x) + std::abs(p1.y - p0.y) + std::abs(p2.x - p0.x) + std::abs(p2.y - p0.y) <=
           tol)) {
    out.push_back(p3);
    return;
  }
  auto mid = [](PointF a, PointF b) { return PointF{(a.x + b.x) / 2, (a.y + b.y) / 2}; };
  const PointF p01 = mid(p0, p1), p12 = mid(p1, p2), p23 = mid(p2, p3);
  // m is the curve point at t = 1/2; p01 and p012 are the inner controls of the first half, p123
  // and p23 those of the second.
  const PointF p012 = mid(p01, p12), p123 = mid(p12, p23), m = mid(p012, p123);
  FlattenCurve(out, p0, p01, p012, m, tol, depth + 1);
  FlattenCurve(out, m, p123, p23, p3, tol, depth + 1);
}
}  // namespace

void PathData::MoveTo(double x, double y) { ops.push_back({PathOp::Move, {{x, y}, {}, {}}}); }

// The pen position: the end of the last op, or after a close the point of the most recent move, or
// the origin for an empty path.
PointF PathData::Current() const {
  if (ops.empty()) return {};
  const PathOp& last = ops.back();
  if (last.kind == PathOp::Close) {
    for (auto it = ops.rbegin(); it != ops.rend(); ++it)
      if (it->kind == PathOp::Move) return it->p[0];
    return {};
  }
  // A curve keeps its end point in p[2]; moves and lines keep their point in p[0].
  return last.kind == PathOp::Curve ? last.p[2] : last.p[0];
}

void PathData::LineTo(double x, double y) {
  // After a close or on an empty path a new figure is started at Current(), so it begins at the
  // closed figure's start or at the origin.
  if (!HasCurrent()) {
    const PointF c = Current();
    MoveTo(c.x, c.y);
  }
  ops.push_back({PathOp::Line, {{x, y}, {}, {}}});
}

void PathData::CurveTo(PointF c1, PointF c2, PointF end) {
  if (!HasCurrent()) {
    const PointF c = Current();
    MoveTo(c.x, c.y);
  }
  ops.push_back({PathOp::Curve, {c1, c2, end}});
}

void PathData::Close() {
  // A close with no open figure is dropped, so repeated closes leave a single Close op.
  if (HasCurrent()) ops.push_back({PathOp::Close, {}});
}

void PathData::AddPolygon(const TPoint* points, int count, bool closed, double offset) {
  // Every point is shifted by offset on both axes; a single point yields only a move.
  if (points == nullptr || count <= 0) return;
  MoveTo(points[0].x + offset, points[0].y + offset);
  for (int i = 1; i < count; ++i) LineTo(points[i].x + offset, points[i].y + offset);
  if (closed) Close();
}

void PathData::AddRect(double l, double t, double r, double b) {
  MoveTo(l, t);
  LineTo(r, t);
  LineTo(r, b);
  LineTo(l, b);
  Close();
}

void PathData::AddEllipse(double l, double t, double r, double b) {
  // A full turn drawn as a chord: one move, four quarter curves and a close.
  AddArc(l, t, r, b, 0, 2 * kPi, ArcKind::Chord);
}

void PathData::AddRoundRect(double l, double t, double r, double b, double cornerW, double cornerH) {
  // Corner radii are half the corner sizes, capped at half the box; e.g. a 100 x 40 box with
  // corners 30 x 60 gives rx 15 and ry 20. A zero corner or a box with no width or height falls
  // back to a plain rectangle.
  const double rx = std::min(std::abs(cornerW), r - l) / 2, ry = std::min(std::abs(cornerH), b - t) / 2;
  if (rx <= 0 || ry <= 0) {
    AddRect(l, t, r, b);
    return;
  }
  // Clockwise on screen from the top edge; each corner is a quarter of its ellipse.
  MoveTo(l + rx, t);
  LineTo(r - rx, t);
  // connect makes AddArc continue with a line to the arc start rather than a move, so the four
  // corners and edges stay one figure; each corner sweeps -pi/2, clockwise on screen.
  AddArc(r - 2 * rx, t, r, t + 2 * ry, kPi / 2, -kPi / 2, ArcKind::Open, true);
  LineTo(r, b - ry);
  AddArc(r - 2 * rx, b - 2 * ry, r, b, 0, -kPi / 2, ArcKind::Open, true);
  LineTo(l + rx, b);
  AddArc(l, b - 2 * ry, l + 2 * rx, b, -kPi / 2, -kPi / 2, ArcKind::Open, true);
  LineTo(l, t + ry);
  AddArc(l, t, l + 2 * rx, t + 2 * ry, kPi, -kPi / 2, ArcKind::Open, true);
  Close();
}

void PathData::AddArc(double l, double t, double r, double b, double start, double sweep, ArcKind kind,
                      bool connect) {
  // at maps a parametric angle onto the ellipse with y flipped, so growing angles turn
  // counter-clockwise on screen; deriv is its derivative in the angle, the tangent used for the
  // handles.
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  auto at = [&](double a) { return PointF{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
  auto deriv = [&](double a) { return PointF{-rx * std::sin(a), -ry * std::cos(a)}; };
  const PointF p0 = at(start);
  // Only an open arc with connect joins the open figure; a pie starts at the centre with a radial
  // line, and anything else starts a new figure at the arc start.
  const bool roundRectCorner = kind == ArcKind::Open && connect && HasCurrent();
  if (kind == ArcKind::Pie) {
    MoveTo(cx, cy);
    LineTo(p0.x, p0.y);
  } else if (roundRectCorner) {
    LineTo(p0.x, p0.y);
  } else {
    MoveTo(p0.x, p0.y);
  }
  // One cubic per quarter turn or part of one; the epsilon keeps an exact pi/2 sweep from rounding
  // up to two. A sweep of 2 pi gives four segments, and a zero sweep still gives one.
  const int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / segments;
  // Handle length as a fraction of the tangent, 4/3 tan(step/4), about 0.5523 for a quarter turn;
  // deriv scales it by the radii.
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  double a = start;
  for (int i = 0; i < segments; ++i) {
    const double a1 = a + step;
    const PointF s = at(a), e = at(a1), ds = deriv(a), de = deriv(a1);
    CurveTo({s.x + k * ds.x, s.y + k * ds.y}, {e.x - k * de.x, e.y - k * de.y}, e);
    a = a1;
  }
  if (kind != ArcKind::Open) Close();
}

void PathData::Translate(double dx, double dy) {
  for (auto& op : ops)
    for (auto& p : op.p) p.x += dx, p.y += dy;
}

void ArcAngles(double l, double t, double r, double b, double xs, double ys, double xe, double ye,
               double& start, double& sweep) {
  const double cx = (l + r) / 2, cy = (t + b) / 2;
  // Radii are floored at 1e-9 so a flat box never divides by zero.
  const double rx = std::max(std::abs(r - l) / 2, 1e-9), ry = std::max(std::abs(b - t) / 2, 1e-9);
  // Parametric angles of the radials, counter-clockwise with y pointing up.
  start = std::atan2(-(ys - cy) / ry, (xs - cx) / rx);
  double end = std::atan2(-(ye - cy) / ry, (xe - cx) / rx);
  sweep = end - start;
  // Sweep always lands in (0, 2 pi]: a clockwise difference wraps round, and equal radials give a
  // full turn. E.g. start pi/2 and end 0 give -pi/2 + 2 pi = 3 pi/2.
  if (sweep <= 1e-12) sweep += 2 * kPi;
}

// Each move opens a new polyline; a line or curve before any move starts one at the origin. A
// close only marks the polyline closed and returns the current point to the figure start, without
// adding the start point.
std::vector<Polyline> Flatten(const PathData& path, double tolerance) {
  std::vector<Polyline> out;
  PointF current{}, start{};
  for (const PathOp& op : path.ops) {
    switch (op.kind) {
      case PathOp::Move:
        out.push_back({{op.p[0]}, false});
        current = start = op.p[0];
        break;
      case PathOp::Line:
        if (out.empty()) out.push_back({{current}, false});
        out.back().points.push_back(op.p[0]);
        current = op.p[0];
        break;
      case PathOp::Curve:
        if (out.empty()) out.push_back({{current}, false});
        FlattenCurve(out.back().points, current, op.p[0], op.p[1], op.p[2], tolerance, 0);
        current = op.p[2];
        break;
      case PathOp::Close:
        if (!out.empty()) out.back().closed = true;
        current = start;
        break;
    }
  }
  return out;
}

void ToCairo(cairo_t* cr, const PathData& path, double offset) {
  for (const PathOp& op : path.ops) {
    switch (op.kind) {
      case PathOp::Move:
        cairo_move_to(cr, op.p[0].x + offset, op.p[0].y + offset);
        break;
      case PathOp::Line:
        cairo_line_to(cr, op.p[0].x + offset, op.p[0].y + offset);
        break;
      case PathOp::Curve:
        cairo_curve_to(cr, op.p[0].x + offset, op.p[0].y + offset, op.p[1].x + offset, op.p[1].y + offset,
                       op.p[2].x + offset, op.p[2].y + offset);
        break;
      case PathOp::Close:
        cairo_close_path(cr);
        break;
    }
  }
}

namespace {
// A disc as a polygon turning the same way as the segment quads of Widen.
void AddDisc(PathData& out, PointF c, double radius) {
  // Four vertices per pixel of radius, kept between 8 and 64; e.g. radius 5 gives 20.
  const int n = std::clamp(static_cast<int>(radius * 4), 8, 64);
  for (int i = 0; i < n; ++i) {
    const double a = -2 * kPi * i / n;
    if (i == 0)
      out.MoveTo(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
    else
      out.LineTo(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
  }
  out.Close();
}
}  // namespace

PathData Widen(const PathData& path, double width, PenEndCap cap, PenJoin join) {
  PathData out;
  out.forceWinding = true;
  // Pens thinner than one pixel are drawn one pixel wide, so hw is at least 0.5.
  const double hw = std::max(width, 1.0) / 2;
  for (Polyline& line : Flatten(path)) {
    auto& pts = line.points;
    // Dropping consecutive duplicates keeps every segment's length above zero for the unit
    // direction below; a closed line also loses a last point equal to its first, since the wrap
    // segment supplies that edge.
    pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
    if (line.closed && pts.size() > 1 && pts.front() == pts.back()) pts.pop_back();
    const std::size_t n = pts.size();
    if (n == 0) continue;
    // A lone point draws only a round cap's disc; other caps draw nothing.
    if (n == 1) {
      if (cap == PenEndCap::Round) AddDisc(out, pts[0], hw);
      continue;
    }
    // A closed line gets one more segment, from its last point back to the first.
    const std::size_t segs = line.closed ? n : n - 1;
    for (std::size_t i = 0; i < segs; ++i) {
      PointF a = pts[i], b = pts[(i + 1) % n];
      const double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
      const double ux = dx / len, uy = dy / len;
      // Square caps push the outer ends of the first and last segments out by half the width along
      // their direction.
      if (!line.closed && cap == PenEndCap::Square) {
        if (i == 0) a = {a.x - ux * hw, a.y - uy * hw};
        if (i + 1 == segs) b = {b.x + ux * hw, b.y + uy * hw};
      }
      // (nx, ny) is the segment's normal scaled to half the width, so each segment becomes a
      // rectangle twice hw across.
      const double nx = -uy * hw, ny = ux * hw;
      out.MoveTo(a.x + nx, a.y + ny);
      out.LineTo(b.x + nx, b.y + ny);
      out.LineTo(b.x - nx, b.y - ny);
      out.LineTo(a.x - nx, a.y - ny);
      out.Close();
    }
    // Joins are round (bevel and miter joins are covered by the disc as well); open ends
    // get a disc only with round caps.
    (void)join;
    for (std::size_t i = 0; i < n; ++i) {
      const bool end = !line.closed && (i == 0 || i + 1 == n);
      if (!end || cap == PenEndCap::Round) AddDisc(out, pts[i], hw);
    }
  }
  return out;
}

bool HatchBit(HatchStyle style, int x, int y) {
  // Masking takes the coordinates modulo 8, negative ones included; e.g. x = -1 becomes 7.
  x &= 7;
  y &= 7;
  switch (style) {
    case HatchStyle::Horizontal:
      return y == 0;
    case HatchStyle::Vertical:
      return x == 0;
    case HatchStyle::FDiagonal:
      return x == y;
    case HatchStyle::BDiagonal:
      return x + y == 7;
    case HatchStyle::Cross:
      return x == 0 || y == 0;
    case HatchStyle::DiagCross:
      return x == y || x + y == 7;
  }
  return false;
}

}  // namespace kiv::gdi::detail
