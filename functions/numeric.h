// Numeric helpers shared by the standard functions: compensated sums, sliding-window sums
// that neither drift nor get stuck on an infinity, and the resolution of a point range.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace kiv {

class TChartSeries;
class TChartValueList;

namespace fn {

// Resolves first..last against a list of count values: both -1 mean all of them. Indices
// outside the list are clipped to it. False when the range holds no value.
bool ResolveRange(std::int32_t count, std::int32_t& first, std::int32_t& last);

// A compensated sum: the rounding error of each addition is taken exactly (Knuth's two-sum,
// without branches) and kept apart, then added back at the end, so long sums and sums of
// mixed magnitudes stay accurate.
class TCompensatedSum {
 public:
  void Add(double v) {
    const double t = sum_ + v;
    // Once the sum is infinite or NaN, the error terms would only turn it into NaN.
    if (std::isfinite(t)) [[likely]] {
      const double z = t - sum_;
      c_ += (sum_ - (t - z)) + (v - z);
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

// Walks the windows of w consecutive terms over indices 0..n-1 and calls emit(i, sums) for
// each window ending at i = w-1 .. n-1, in that order, where sums[j] is the sum of term(k)[j]
// over k = i-w+1 .. i (terms give S values per index).
//
// No value is ever taken out of a running sum: the indices are cut into blocks of w, and a
// window is the tail of one block plus the head of the next. The tails' sums come from one
// backward pass over the block, the heads' from a running sum over the next. So each window's
// sum holds that window's values only and is as accurate as adding them up directly: nothing
// drifts over a million steps, a huge value leaves nothing behind once it is out of the
// window, and infinities and NaN count only in the windows that hold them (IEEE rules). The
// cost is two term evaluations and two additions per index and sum, whatever w is.
template <int S, class Term, class Emit>
void SlideWindows(std::int32_t n, std::int32_t w, Term term, Emit emit) {
  if (w < 1 || w > n) return;
  std::vector<std::array<double, S>> tails(static_cast<std::size_t>(w));
  std::array<double, S> sums{};
  for (std::int32_t b = 0; n - b >= w; b += w) {
    // tails[j]: the sums of block indices b+j .. b+w-1.
    std::array<double, S> tail{};
    for (std::int32_t j = w - 1; j >= 0; --j) {
      const auto t = term(b + j);
      for (int s = 0; s < S; ++s) tail[s] += t[s];
      tails[j] = tail;
    }
    emit(b + w - 1, tails[0].data());  // the window that is the whole block
    std::array<double, S> head{};
    const std::int32_t end = std::min(n - 1, b + 2 * w - 2);
    for (std::int32_t i = b + w; i <= end; ++i) {
      const auto t = term(i);
      const auto& rest = tails[i - (b + w) + 1];
      for (int s = 0; s < S; ++s) {
        head[s] += t[s];
        sums[s] = rest[s] + head[s];
      }
      emit(i, sums.data());
    }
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
