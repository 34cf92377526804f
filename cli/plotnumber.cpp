#include "cli/plotnumber.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace kiv::cli {

namespace {

// The powers of ten that a double holds exactly.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactPower = 22;
constexpr std::uint64_t kMostExactMantissa = std::uint64_t{1} << 53;
constexpr int kMostDigits = 19;  // always fit in 64 bits

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

}  // namespace

std::from_chars_result ReadDouble(const char* first, const char* last, double& value) {
  // Digits [. digits] [e [sign] digits]: when the digits, with their leading zeros dropped, fit
  // in 53 bits and the power of ten is exact, one multiplication or division of two exact
  // doubles rounds correctly, as from_chars does.
  const char* p = first;
  const bool negative = p < last && *p == '-';
  if (negative) ++p;
  const char* const start = p;
  while (p < last && *p == '0') ++p;
  // Up to 19 digits cannot overflow; more make the count too large and go the slow way.
  std::uint64_t mantissa = 0;
  const char* const significant = p;
  while (p < last && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
  auto digits = p - significant;
  bool any = p > start;
  int exponent = 0;
  if (p < last && *p == '.') {
    const char* const fraction = ++p;
    if (digits == 0)
      while (p < last && *p == '0') ++p;  // zeros after the point: only the exponent counts them
    const char* const from = p;
    while (p < last && IsDigit(*p)) mantissa = mantissa * 10 + static_cast<unsigned>(*p++ - '0');
    digits += p - from;
    exponent = -static_cast<int>(std::min<std::ptrdiff_t>(p - fraction, 1000));
    any |= p > fraction;
  }
  if (!any || digits > kMostDigits) return std::from_chars(first, last, value);
  if (p < last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    const bool minus = q < last && *q == '-';
    if (q < last && (*q == '-' || *q == '+')) ++q;
    if (q == last || !IsDigit(*q)) return std::from_chars(first, last, value);
    int written = 0;
    while (q < last && IsDigit(*q)) {
      if (written > 1000) return std::from_chars(first, last, value);
      written = written * 10 + (*q++ - '0');
    }
    exponent += minus ? -written : written;
    p = q;
  }
  if (mantissa > kMostExactMantissa || exponent < -kMostExactPower || exponent > kMostExactPower)
    return std::from_chars(first, last, value);
  double v = static_cast<double>(mantissa);
  v = exponent < 0 ? v / kPowers[-exponent] : v * kPowers[exponent];
  value = negative ? -v : v;
  return {p, std::errc()};
}

}  // namespace kiv::cli
