#include "cli/plotnumber.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kiv::cli {

namespace {

// The powers of ten that a double holds exactly.
constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                              1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMostExactPower = 22;
constexpr std::uint64_t kMostExactMantissa = std::uint64_t{1} << 53;
constexpr int kMostDigits = 19;  // always fit in 64 bits

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

// ---- Eight digits at a time: eight bytes of text as one little-endian word, the first
// character in the lowest byte.

constexpr std::uint64_t kZeros = 0x3030303030303030;  // '0' in every byte

std::uint64_t LoadWord(const char* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// How many of the word's bytes, from the first, are digits (8 when all are). A byte's test
// can only be disturbed by a carry or borrow from a byte before it, and the bytes before the
// first non-digit make none.
int LeadingDigits(std::uint64_t word) {
  const std::uint64_t nonDigit = ((word + 0x4646464646464646) | (word - kZeros)) & 0x8080808080808080;
  return nonDigit == 0 ? 8 : std::countr_zero(nonDigit) >> 3;
}

// The value of the word's first `count` digits (1 to 8): the others are shifted out, and the
// zeros shifted in stand for leading zeros.
std::uint64_t DigitsValue(std::uint64_t word, int count) {
  std::uint64_t v = (word - kZeros) << (8 * (8 - count));
  v = v * 10 + (v >> 8);  // pairs of digits
  constexpr std::uint64_t kPairs = 0x000000FF000000FF;
  constexpr std::uint64_t kHigh = 100 + (std::uint64_t{1000000} << 32);
  constexpr std::uint64_t kLow = 1 + (std::uint64_t{10000} << 32);
  return (((v & kPairs) * kHigh) + (((v >> 16) & kPairs) * kLow)) >> 32;
}

constexpr std::uint64_t kWholePowers[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// The run of fewer than eight digits at p, none read at or past `last`; false when eight
// digits may run on, or the word cannot be loaded.
bool ShortDigitRun(const char* p, const char* last, const char* readable, std::uint64_t& value, int& count) {
  if (readable - p < 8) return false;
  const std::uint64_t word = LoadWord(p);
  count = static_cast<int>(std::min<std::ptrdiff_t>(LeadingDigits(word), last - p));
  if (count == 8) return false;
  value = count > 0 ? DigitsValue(word, count) : 0;
  return true;
}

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

std::from_chars_result ReadDouble(const char* first, const char* last, const char* readable, double& value) {
  // [-] digits [. digits], fewer than eight digits on each side and no exponent: at most 14
  // digits, below 2^53, and the power of ten at most 10^7, so one division rounds correctly.
  if constexpr (std::endian::native == std::endian::little) {
    const char* p = first;
    const bool negative = p < last && *p == '-';
    p += negative ? 1 : 0;
    std::uint64_t whole, fraction = 0;
    int wholeDigits, fractionDigits = 0;
    if (ShortDigitRun(p, last, readable, whole, wholeDigits)) {
      p += wholeDigits;
      bool read = true;
      if (p < last && *p == '.') {
        ++p;
        read = ShortDigitRun(p, last, readable, fraction, fractionDigits);
        p += fractionDigits;
      }
      if (read && wholeDigits + fractionDigits > 0 && !(p < last && (*p == 'e' || *p == 'E'))) {
        const double v =
            static_cast<double>(whole * kWholePowers[fractionDigits] + fraction) / kPowers[fractionDigits];
        value = negative ? -v : v;
        return {p, std::errc()};
      }
    }
  }
  return ReadDouble(first, last, value);
}

}  // namespace kiv::cli
