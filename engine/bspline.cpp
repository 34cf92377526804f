#include "engine/bspline.h"

#include <algorithm>
#include <cmath>

namespace kiv {

namespace {

bool Coincide(const TBSplinePoint& a, const TBSplinePoint& b) {
  return std::fabs(a.X - b.X) < 1e-5 && std::fabs(a.Y - b.Y) < 1e-5;
}

// The uniform cubic B-spline basis at distance d (0 <= d < 2) from a control point.
double Basis(double d) {
  if (d < 1) return 2.0 / 3.0 - d * d + d * d * d / 2;
  const double e = 2 - d;
  return e * e * e / 6;
}

}  // namespace

void TBSpline::AddPoint(double x, double y) {
  points_.push_back({{x, y}, false});
  prepared_ = false;
}

void TBSpline::SetCorner(std::int32_t index, bool value) {
  if (index < 0 || index >= NumPoints()) return;
  points_[index].Corner = value;
  prepared_ = false;
}

void TBSpline::Clear() {
  points_.clear();
  prepared_ = false;
}

void TBSpline::SetInterpolate(bool value) {
  if (interpolate_ == value) return;
  interpolate_ = value;
  prepared_ = false;
}

void TBSpline::SetFragments(std::int32_t value) { fragments_ = std::clamp(value, 1, MaxFragments); }

void TBSpline::Prepare() const {
  if (prepared_) return;
  prepared_ = true;
  // Corner points (never the ends) count three times: the curve then passes through them.
  std::vector<TBSplinePoint> p;
  const std::int32_t n = NumPoints();
  for (std::int32_t i = 0; i < n; ++i) {
    const int copies = points_[i].Corner && i > 0 && i < n - 1 ? 3 : 1;
    for (int c = 0; c < copies; ++c) p.push_back(points_[i].P);
  }
  const auto k = static_cast<std::int32_t>(p.size());
  control_.assign(static_cast<std::size_t>(k) + 2, {});
  if (k < 2) return;
  std::copy(p.begin(), p.end(), control_.begin() + 1);
  if (interpolate_ && k >= 3) {
    // Control points whose curve passes through the points: Q1 = P1, Qk = Pk and
    // Q(j-1)/6 + 2 Q(j)/3 + Q(j+1)/6 = P(j) between them (a tripled corner keeps its point).
    // The system is tridiagonal and diagonally dominant: one forward and one backward sweep,
    // so any number of points interpolates in linear time.
    std::vector<double> c(static_cast<std::size_t>(k), 0);  // the eliminated upper diagonal
    std::vector<TBSplinePoint> d(p);
    for (std::int32_t j = 1; j < k; ++j) {
      const bool plain = j < k - 1 && !(Coincide(p[j - 1], p[j]) && Coincide(p[j], p[j + 1]));
      const double a = plain ? 1.0 / 6 : 0, b = plain ? 2.0 / 3 : 1, up = plain ? 1.0 / 6 : 0;
      const double m = b - a * c[j - 1];
      c[j] = up / m;
      d[j].X = (d[j].X - a * d[j - 1].X) / m;
      d[j].Y = (d[j].Y - a * d[j - 1].Y) / m;
    }
    for (std::int32_t j = k - 2; j >= 0; --j) {
      d[j].X -= c[j] * d[j + 1].X;
      d[j].Y -= c[j] * d[j + 1].Y;
    }
    std::copy(d.begin(), d.end(), control_.begin() + 1);
  }
  // Phantom ends make the curve start and end at the first and last control points.
  control_[0] = {2 * control_[1].X - control_[2].X, 2 * control_[1].Y - control_[2].Y};
  control_[k + 1] = {2 * control_[k].X - control_[k - 1].X, 2 * control_[k].Y - control_[k - 1].Y};
}

TBSplinePoint TBSpline::Value(double t) const {
  Prepare();
  const auto k = static_cast<std::int32_t>(control_.size()) - 2;
  if (k < 2) return {};
  t = std::isnan(t) ? 0 : std::clamp(t, 0.0, 1.0);
  const double s = (k - 1) * t + 1;
  const auto c = std::max<std::int32_t>(0, static_cast<std::int32_t>(std::nearbyint(s - 1)));
  TBSplinePoint r;
  for (std::int32_t i = std::min(c, k + 1); i <= std::min(c + 3, k + 1); ++i) {
    const double dist = std::fabs(i - s);
    if (dist >= 2) continue;
    const double w = Basis(dist);
    r.X += control_[i].X * w;
    r.Y += control_[i].Y * w;
  }
  return r;
}

}  // namespace kiv
