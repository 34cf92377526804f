// Figures of the device in floating device coordinates: paths of lines and cubic curves,
// the shapes built from them, flattening into polylines and widening by a pen.
#pragma once

#include <cairo.h>

#include <vector>

#include "platform/gdi/device.h"

namespace kiv::gdi::detail {

using PointF = Region::PointF;

struct PathOp {
  enum Kind : std::uint8_t { Move, Line, Curve, Close };
  Kind kind = Move;
  PointF p[3];
};

enum class ArcKind { Open, Pie, Chord };

struct PathData {
  std::vector<PathOp> ops;
  bool forceWinding = false;  // a widened path covers its area by the winding rule

  bool Empty() const { return ops.empty(); }
  void Clear() {
    ops.clear();
    forceWinding = false;
  }
  void MoveTo(double x, double y);
  // Starts at the current point when there is no open figure yet.
  void LineTo(double x, double y);
  void CurveTo(PointF c1, PointF c2, PointF end);
  void Close();
  // True when a figure is open (the last operation is not a close).
  bool HasCurrent() const { return !ops.empty() && ops.back().kind != PathOp::Close; }
  PointF Current() const;

  void AddPolygon(const TPoint* points, int count, bool closed, double offset = 0);
  void AddRect(double l, double t, double r, double b);
  void AddEllipse(double l, double t, double r, double b);
  void AddRoundRect(double l, double t, double r, double b, double cornerW, double cornerH);
  // An arc of the ellipse in the box from the math angle start (radians, counter-clockwise
  // as seen on screen) over sweep, as an open arc, a pie or a chord. An open arc with
  // connect set continues the current figure with a line to its start.
  void AddArc(double l, double t, double r, double b, double start, double sweep, ArcKind kind,
              bool connect = false);
  void Translate(double dx, double dy);
};

// The start angle and counter-clockwise sweep of the arc of the ellipse in the box from
// the radial through (xs, ys) to the radial through (xe, ye); equal radials sweep 2 pi.
void ArcAngles(double l, double t, double r, double b, double xs, double ys, double xe, double ye,
               double& start, double& sweep);

struct Polyline {
  std::vector<PointF> points;
  bool closed = false;
};
std::vector<Polyline> Flatten(const PathData& path, double tolerance = 0.2);

// Whether a hatch has a line at (x, y) of its 8 x 8 cell anchored at the origin.
bool HatchBit(HatchStyle style, int x, int y);

// Adds the path to cairo's current path, every point moved by offset in x and y.
void ToCairo(cairo_t* cr, const PathData& path, double offset);

// The area a pen of the width covers along the path, as figures to fill by the winding
// rule, in the coordinates of the path.
PathData Widen(const PathData& path, double width, PenEndCap cap, PenJoin join);

}  // namespace kiv::gdi::detail
