// A uniform cubic B-spline curve through (or near) a list of points, evaluated at a
// parameter t from 0 (the first point) to 1 (the last). Used by the smoothing function and
// by contour lines.
#pragma once

#include <cstdint>
#include <vector>

namespace kiv {

struct TBSplinePoint {
  double X = 0;
  double Y = 0;
};

class TBSpline {
 public:
  static constexpr std::int32_t DefaultFragments = 100;
  static constexpr std::int32_t MaxFragments = 600;

  void AddPoint(double x, double y);
  // A corner point is kept sharp: the curve passes through it with a kink.
  void SetCorner(std::int32_t index, bool value);
  std::int32_t NumPoints() const { return static_cast<std::int32_t>(points_.size()); }
  const TBSplinePoint& Point(std::int32_t index) const { return points_[index].P; }
  void Clear();

  // With Interpolate the curve passes through every point; without, the points are the
  // curve's control points.
  bool Interpolate() const { return interpolate_; }
  void SetInterpolate(bool value);

  // The number of fragments a drawing of the curve uses, 1 to MaxFragments.
  std::int32_t Fragments() const { return fragments_; }
  void SetFragments(std::int32_t value);

  // The curve at t in 0 ... 1; (0, 0) with fewer than two points.
  TBSplinePoint Value(double t) const;

 private:
  struct Entry {
    TBSplinePoint P;
    bool Corner = false;
  };
  void Prepare() const;

  std::vector<Entry> points_;
  bool interpolate_ = false;
  std::int32_t fragments_ = DefaultFragments;
  // The control points Q0 ... Qk+1 (with the two phantom ends), built on first use.
  mutable std::vector<TBSplinePoint> control_;
  mutable bool prepared_ = false;
};

}  // namespace kiv
