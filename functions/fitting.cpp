/*
 * Fits a polynomial to a source series by least squares and smooths a series with a B-spline,
 * writing the results into the parent. The fitting AddPoints shifts positions and values by their
 * minima and maps the calculation range onto -1..1. It then solves for Chebyshev coefficients with
 * Givens rotations and stores them with the centre and half-width. Polynomial, Coefficient and
 * CurveValue read those stored values and give 0 before any fit. The smoothing function feeds
 * every point to a spline and samples it n·Factor+1 times.
 */
#include "functions/fitting.h"

#include <cmath>
#include <iterator>
#include <numeric>

#include "chart/chart.h"
#include "chart/gallery.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/bspline.h"
#include "engine/series.h"
#include "functions/messages.h"

namespace kiv {

const char* const TypeFittingNames[] = {"cfPolynomial", "cfLogarithmic", "cfExponential"};
// Keeps the name table as long as the enumeration, so a new fitting type needs its name here too.
static_assert(std::size(TypeFittingNames) == cfExponential + 1);

namespace {

using CF = TCurveFittingFunction;
constexpr TPropInfo kCurveFittingProps[] = {
    prop::Int<CF, &CF::Factor, &CF::SetFactor>("Factor", 1),
    prop::Int<CF, &CF::FirstCalcPoint, &CF::SetFirstCalcPoint>("FirstCalcPoint", -1),
    prop::Int<CF, &CF::FirstPoint, &CF::SetFirstPoint>("FirstPoint", -1),
    prop::Int<CF, &CF::LastCalcPoint, &CF::SetLastCalcPoint>("LastCalcPoint", -1),
    prop::Int<CF, &CF::LastPoint, &CF::SetLastPoint>("LastPoint", -1),
    prop::Int<CF, &CF::PolyDegree, &CF::SetPolyDegree>("PolyDegree", 5),
    prop::Enum<CF, &CF::TypeFitting, &CF::SetTypeFitting>("TypeFitting", TypeFittingNames, cfPolynomial),
};

using SM = TSmoothingFunction;
constexpr TPropInfo kSmoothingProps[] = {
    prop::Int<SM, &SM::Factor, &SM::SetFactor>("Factor", 4),
    prop::Bool<SM, &SM::Interpolate, &SM::SetInterpolate>("Interpolate", true),
};

// Chebyshev polynomials T0(u) ... T(m-1)(u).
void ChebyshevRow(double u, std::vector<double>& row) {
  // The size of row sets how many polynomials are filled. For u = 0.5 and m = 3 the row is 1, 0.5,
  // -0.5.
  const std::size_t m = row.size();
  row[0] = 1;
  if (m > 1) row[1] = u;
  for (std::size_t k = 2; k < m; ++k) row[k] = 2 * u * row[k - 1] - row[k - 2];
}

}  // namespace

// There is no Create entry, so this base is never built through its class info.
constinit const TClassInfo TCustomFittingFunction::Info{
    .Name = "TCustomFittingFunction", .Parent = &TKivFunction::Info, .Props = {}};
constinit const TClassInfo TCurveFittingFunction::Info{.Name = "TCurveFittingFunction",
                                                       .Parent = &TCustomFittingFunction::Info,
                                                       .Create = prop::NewOwned<TCurveFittingFunction>,
                                                       .Props = kCurveFittingProps};
constinit const TClassInfo TSmoothingFunction::Info{.Name = "TSmoothingFunction",
                                                    .Parent = &TKivFunction::Info,
                                                    .Create = prop::NewOwned<TSmoothingFunction>,
                                                    .Props = kSmoothingProps};

// ---------------------------------------------------------------- Curve fitting

TCustomFittingFunction::TCustomFittingFunction(TComponent* owner) : TKivFunction(owner) {
  SetCanUsePeriod(false);
  SetSingleSource(true);
}

void TCustomFittingFunction::SetPolyDegree(std::int32_t value) {
  // A degree outside 1..20 throws, and the old degree stays.
  if (value < 1 || value > 20) throw KivException(KivMsg_PolyDegreeRange);
  Change(polyDegree_, value);
}

void TCustomFittingFunction::SetTypeFitting(TTypeFitting value) {
  // Values past cfExponential are ignored rather than stored.
  if (value > cfExponential) return;
  Change(typeFitting_, value);
}

double TCustomFittingFunction::Polynomial(double t) const {
  if (chebyshev_.empty()) return 0;
  // Clenshaw's recurrence for the Chebyshev series.
  const double u = (t - centre_) / halfWidth_;
  // b1 and b2 carry the two previous terms, and the final step adds T0's coefficient without
  // doubling. For coefficients 1 and 2 at u = 0.5, the loop gives b1 = 2, and the result is 0.5·2
  // + 1 = 2.
  double b1 = 0, b2 = 0;
  for (std::size_t k = chebyshev_.size() - 1; k >= 1; --k) {
    const double b0 = 2 * u * b1 - b2 + chebyshev_[k];
    b2 = b1;
    b1 = b0;
  }
  return u * b1 - b2 + chebyshev_[0];
}

double TCustomFittingFunction::Coefficient(std::int32_t index) const {
  // index counts from 1, and index 1 is the constant term.
  if (index < 1 || index > polyDegree_) throw KivException(KivMsg_PolyDegreeRange);
  const std::size_t m = chebyshev_.size();
  // An index beyond the stored coefficients, as before any fit, gives 0.
  if (static_cast<std::size_t>(index) > m) return 0;
  // The Chebyshev series as powers of u ...
  std::vector<double> power(m, 0), previous(m, 0), current(m, 0);
  current[0] = 1;  // T0
  // current holds T(k) as powers of u. Each pass adds chebyshev_[k] times T(k) to power, then
  // builds T(k+1) by shifting up one power and doubling, minus T(k-1).
  for (std::size_t k = 0; k < m; ++k) {
    for (std::size_t i = 0; i < m; ++i) power[i] += chebyshev_[k] * current[i];
    std::vector<double> next(m, 0);  // T(k+1) = 2 u T(k) - T(k-1), and T1 = u
    for (std::size_t i = 1; i < m; ++i) next[i] = (k == 0 ? 1 : 2) * current[i - 1];
    if (k > 0) {
      for (std::size_t i = 0; i < m; ++i) next[i] -= previous[i];
    }
    previous.swap(current);
    current.swap(next);
  }
  // ... and then as powers of t, with u = (t - centre) / halfWidth (Horner on polynomials).
  std::vector<double> poly(m, 0);
  // Horner starts from the top power. For power = a + b·u, one step gives the constant a -
  // b·centre/halfWidth and the t coefficient b/halfWidth.
  poly[0] = power[m - 1];
  for (std::size_t k = m - 1; k-- > 0;) {
    std::vector<double> shifted(m, 0);
    for (std::size_t i = 0; i < m; ++i) {
      const double up = i > 0 ? poly[i - 1] : 0;
      shifted[i] = (up - centre_ * poly[i]) / halfWidth_;
    }
    shifted[0] += power[k];
    poly.swap(shifted);
  }
  // t is the shifted position, so these are coefficients of the curve before the minima are added
  // back.
  return poly[index - 1];
}

double TCustomFittingFunction::CurveValue(TChartSeries* source, double x) const {
  if (source == nullptr || source->Count() == 0) return Polynomial(x);
  // The fit was made on positions and values less their minima, so x is shifted and the minimum
  // value is added back. With no source, or an empty one, x goes in unshifted.
  return Polynomial(x - source->PositionValueList()->MinValue()) + ValueList(source)->MinValue();
}

void TCustomFittingFunction::AddPoints(TChartSeries* source) {
  TChartSeries* parent = ParentSeries();
  // Beyond this guard the parent is cleared, so an exception thrown by the fit below leaves the
  // parent empty.
  if (Updating() || parent == nullptr || source == nullptr) return;
  parent->Clear();
  const std::int32_t n = source->Count();
  // PolyDegree counts coefficients: 5 means T0 to T4, up to the fourth power of u.
  const auto m = static_cast<std::size_t>(polyDegree_);
  if (n == 0 || n < polyDegree_) return;
  const TChartValueList* positions = source->PositionValueList();
  const TChartValueList* values = ValueList(source);
  // The minima are taken over the whole series, not only over the calculation range.
  const double x0 = positions->MinValue();
  const double y0 = values->MinValue();

  // -1 means the first or last point, and an end past the series is cut back; for example, 0..99
  // on 40 points becomes 0..39.
  const std::int32_t first = std::max(0, firstCalcPoint_);
  const std::int32_t last = lastCalcPoint_ < 0 ? n - 1 : std::min(lastCalcPoint_, n - 1);
  if (first > last) return;

  // The least-squares fit in the Chebyshev basis over the range scaled to -1..1, solved by a
  // QR factorisation that takes one point at a time (Givens rotations). The normal equations
  // in plain powers of x square an already poor conditioning and break down for higher
  // degrees or positions far from 0; this way the fit keeps its accuracy.
  double lo = positions->Value(first) - x0, hi = lo;
  for (std::int32_t i = first; i <= last; ++i) {
    const double t = positions->Value(i) - x0;
    const double y = values->Value(i) - y0;
    // A non-finite position or value within the range stops the fit.
    if (!std::isfinite(t) || !std::isfinite(y)) throw KivException(KivMsg_FittingError);
    lo = std::min(lo, t);
    hi = std::max(hi, t);
  }
  // The midpoint and the halved difference avoid overflowing hi + lo or hi - lo. For example, lo 0
  // and hi 10 give centre 5 and half 5.
  const double centre = std::midpoint(lo, hi);
  double half = hi / 2 - lo / 2;
  // half not above 0 means one distinct position, where only a constant can be fitted, on a
  // half-width of 1.
  if (!(half > 0)) {
    if (m > 1) throw KivException(KivMsg_FittingError);  // one X only: no slope to fit
    half = 1;
  }
  // r holds the m-by-m upper triangle row by row, z holds the rotated right-hand side, and norms
  // holds each column's squared length for the rank test.
  std::vector<double> r(m * m, 0), z(m, 0), norms(m, 0), row(m);
  for (std::int32_t i = first; i <= last; ++i) {
    ChebyshevRow((positions->Value(i) - x0 - centre) / half, row);
    double b = values->Value(i) - y0;
    for (std::size_t j = 0; j < m; ++j) norms[j] += row[j] * row[j];
    for (std::size_t j = 0; j < m; ++j) {
      // A zero entry needs no rotation, and skipping it avoids 0/0 while the diagonal is still 0.
      if (row[j] == 0) continue;
      double& rjj = r[j * m + j];
      // The rotation turns the pair (rjj, row[j]) into (h, 0); for example, 3 and 4 give h 5, c
      // 0.6 and s 0.8.
      const double h = std::sqrt(rjj * rjj + row[j] * row[j]);
      const double c = rjj / h, s = row[j] / h;
      rjj = h;
      for (std::size_t k = j + 1; k < m; ++k) {
        const double t = c * r[j * m + k] + s * row[k];
        row[k] = c * row[k] - s * r[j * m + k];
        r[j * m + k] = t;
      }
      // The same rotation is applied to the value, so that R·c = z stays the least-squares system.
      const double t = c * z[j] + s * b;
      b = c * b - s * z[j];
      z[j] = t;
    }
  }
  std::vector<double> coefficients(m, 0);
  // Back substitution runs from the last coefficient up, since r is upper triangular.
  for (std::size_t j = m; j-- > 0;) {
    // A diagonal that vanishes against its column means fewer distinct positions than
    // coefficients: the fit has no single answer.
    const double rjj = r[j * m + j];
    // The test is relative to the column's norm, and a NaN diagonal fails it too.
    if (!(std::fabs(rjj) > 1e-10 * std::sqrt(norms[j]))) throw KivException(KivMsg_FittingError);
    double sum = z[j];
    for (std::size_t k = j + 1; k < m; ++k) sum -= r[j * m + k] * coefficients[k];
    coefficients[j] = sum / rjj;
  }
  // The stored curve changes only after a successful solve, so a throw above keeps the previous
  // coefficients.
  chebyshev_ = std::move(coefficients);
  centre_ = centre;
  halfWidth_ = half;

  // The drawn range is separate from the calculation range; FirstPoint -1 clamps to 0, and
  // LastPoint -1 means the last point.
  const std::int32_t from = std::clamp(firstPoint_, 0, n - 1);
  const std::int32_t to = lastPoint_ < 0 ? n - 1 : std::min(lastPoint_, n - 1);
  if (from > to) return;
  // Each gap from point i to i+1 gets Factor samples starting at point i, and the end point is
  // added after the loop. Three points with Factor 4 give 2·4 + 1 = 9 points.
  for (std::int32_t i = from; i < to; ++i) {
    const double x = positions->Value(i);
    const double step = (positions->Value(i + 1) - x) / factor_;
    for (std::int32_t k = 0; k < factor_; ++k) {
      const double xs = x + step * k;
      // The curve is evaluated in shifted units and the minimum value is added back, as in the
      // fit.
      AddFunctionPoint(source, xs, Polynomial(xs - x0) + y0);
    }
  }
  const double x = positions->Value(to);
  AddFunctionPoint(source, x, Polynomial(x - x0) + y0);
}

std::vector<TGalleryLook> TCurveFittingFunction::GalleryLooks() {
  return {{"function-curve-fitting", "Curve fitting over points", false, [](TCustomChart& c) {
             // A slow swing with scatter around it, which the fitted curve follows.
             TChartSeries* samples = c.AddSeries(GetClass("TPointSeries"));
             samples->SetTitle("Samples");
             for (int i = 0; i < 40; ++i) {
               // The scatter comes from fixed sines, so the sample values are the same on every
               // run, rounded to one decimal.
               const double scatter = 7 * std::sin(i * 1.3 + 1.1) + 4 * std::sin(i * 2.9);
               samples->AddXY(i, std::round(10 * (50 + 22 * std::sin(i * 0.15) + scatter)) / 10);
             }
             TChartSeries* curve = c.AddSeries(GetClass("TLineSeries"));
             curve->SetTitle("Polynomial fit");
             auto* f = new TCurveFittingFunction;
             // Six coefficients, with four curve points per gap between samples.
             f->SetPolyDegree(6);
             f->SetFactor(4);
             curve->SetFunction(f);
             curve->SetDataSource(samples);
           }}};
}

// ---------------------------------------------------------------- Smoothing

TSmoothingFunction::TSmoothingFunction(TComponent* owner) : TKivFunction(owner) {
  SetCanUsePeriod(false);
  SetSingleSource(true);
}

void TSmoothingFunction::AddPoints(TChartSeries* source) {
  TChartSeries* parent = ParentSeries();
  // As in curve fitting, the parent is cleared only after this guard passes.
  if (Updating() || parent == nullptr || source == nullptr) return;
  parent->Clear();
  const std::int32_t n = source->Count();
  if (n == 0) return;
  const TChartValueList* positions = source->PositionValueList();
  const TChartValueList* values = ValueList(source);
  auto add = [&](double x, double y) {
    if (parent->VerticalValues())
      parent->AddXY(x, y);
    else
      parent->AddXY(y, x);
  };
  if (n == 1) {  // a curve through one point is that point
    add(positions->Value(0), values->Value(0));
    return;
  }
  TBSpline spline;
  spline.SetInterpolate(interpolate_);
  for (std::int32_t i = 0; i < n; ++i) spline.AddPoint(positions->Value(i), values->Value(i));
  // The count is computed in 64 bits so that n times Factor cannot overflow; 10 points with Factor
  // 4 give 41 samples.
  const std::int64_t samples = std::int64_t{n} * factor_ + 1;
  for (std::int64_t j = 0; j < samples; ++j) {
    // j/(samples - 1) spreads the spline parameter evenly from 0 to 1 inclusive; 41 samples step
    // by 0.025.
    const TBSplinePoint p = spline.Value(static_cast<double>(j) / static_cast<double>(samples - 1));
    add(p.X, p.Y);
  }
}

}  // namespace kiv
