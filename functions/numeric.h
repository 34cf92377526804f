// Numeric helpers shared by the standard functions: compensated sums, sliding-window sums
// that neither drift nor get stuck on an infinity, and the resolution of a point range.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <span>

namespace kiv {

class TChartSeries;
class TChartValueList;

namespace fn {

// Resolves first..last against a list of count values: both -1 mean all of them. Indices
// outside the list are clipped to it. False when the range holds no value.
bool ResolveRange(std::int32_t count, std::int32_t& first, std::int32_t& last);

// A sum with Neumaier's compensation: the rounding error of each addition is kept apart and
// added back at the end, so long sums and sums of mixed magnitudes stay accurate.
class TCompensatedSum {
 public:
  void Add(double v) {
    const double t = sum_ + v;
    // Once the sum is infinite or NaN, the error terms would only turn it into NaN.
    if (std::isfinite(t)) {
      if (std::fabs(sum_) >= std::fabs(v))
        c_ += (sum_ - t) + v;
      else
        c_ += (v - t) + sum_;
    }
    sum_ = t;
  }
  // Adds (or, with sign -1, subtracts) another sum with its compensation, losing nothing to
  // the rounding of that sum's value.
  void Add(const TCompensatedSum& other, double sign) {
    Add(sign * other.sum_);
    Add(sign * other.c_);
  }
  // Adds the product a b exactly: its rounding error goes in as a second term.
  void AddProduct(double a, double b) {
    const double p = a * b;
    Add(p);
    if (std::isfinite(p)) Add(std::fma(a, b, -p));
  }
  double Value() const { return sum_ + c_; }

 private:
  double sum_ = 0;
  double c_ = 0;
};

// The compensated sum of a span of values.
double Sum(std::span<const double> values);

// A sum over a window that slides along the values: each step adds the value entering at the
// end and removes the one leaving at the start. Finite values go into a compensated sum;
// infinities and NaN are only counted, so that once they leave, the sum is finite again.
class TSlidingSum {
 public:
  void Add(double v) { Change(v, 1); }
  void Remove(double v) { Change(v, -1); }
  void Reset() { *this = TSlidingSum(); }
  // The sum, with IEEE rules for the infinities and NaN in the window.
  double Value() const {
    if (nan_ > 0 || (posInf_ > 0 && negInf_ > 0)) return std::numeric_limits<double>::quiet_NaN();
    if (posInf_ > 0) return std::numeric_limits<double>::infinity();
    if (negInf_ > 0) return -std::numeric_limits<double>::infinity();
    return finite_.Value();
  }
  // True when the window holds only finite values and their sum is finite too.
  bool Clean() const { return nan_ == 0 && posInf_ == 0 && negInf_ == 0 && std::isfinite(finite_.Value()); }

 private:
  void Change(double v, int sign) {
    if (std::isnan(v))
      nan_ += sign;
    else if (v == std::numeric_limits<double>::infinity())
      posInf_ += sign;
    else if (v == -std::numeric_limits<double>::infinity())
      negInf_ += sign;
    else
      finite_.Add(sign > 0 ? v : -v);
  }
  TCompensatedSum finite_;
  std::int32_t nan_ = 0;
  std::int32_t posInf_ = 0;
  std::int32_t negInf_ = 0;
};

// Walks windows of w terms over indices 0..n-1 and calls emit(i, sums) for each window
// ending at i = w-1 .. n-1, where sums[j] is the sum of term(k)[j] over the window. Terms
// give S values per index. The sums are rebuilt from scratch every w steps, so rounding
// cannot pile up: the cost stays about two term evaluations per index, whatever w is.
template <int S, class Term, class Emit>
void SlideWindows(std::int32_t n, std::int32_t w, Term term, Emit emit) {
  if (w < 1 || w > n) return;
  TSlidingSum sums[S];
  for (std::int32_t i = w - 1; i < n; ++i) {
    if ((i - (w - 1)) % w == 0) {
      for (auto& s : sums) s.Reset();
      for (std::int32_t k = i - w + 1; k <= i; ++k) {
        const auto t = term(k);
        for (int j = 0; j < S; ++j) sums[j].Add(t[j]);
      }
    } else {
      const auto in = term(i);
      const auto out = term(i - w);
      for (int j = 0; j < S; ++j) {
        sums[j].Add(in[j]);
        sums[j].Remove(out[j]);
      }
    }
    emit(i, static_cast<const TSlidingSum*>(sums));
  }
}

// The values of the list a function reads, as a span (empty for a null list).
std::span<const double> Values(const TChartValueList* list);

// A value list of a series by name (ignoring case), or null when it has none of that name.
TChartValueList* FindValueList(const TChartSeries* series, const char* name);

// Whether a series carries open, high, low and close values (the candle-like series).
bool IsOHLCSource(const TChartSeries* series);

}  // namespace fn
}  // namespace kiv
