/*
 * Checks ReadDouble against std::from_chars: for every text both must stop at the same byte, give
 * the same error code and leave bit-identical values. A second overload takes an extra end up to
 * which bytes may be loaded but not read, and is tried with tails that would change the result if
 * read. A fixed table covers common, slow-path, out-of-range and refused forms, and a seeded
 * random sweep covers printf output of many shapes.
 */
#include "cli/plotnumber.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

using kiv::cli::ReadDouble;

namespace {

// ReadDouble and from_chars agree on the end, the error and every bit of the value.
void ExpectSameAsFromChars(const std::string& text) {
  const char* first = text.data();
  const char* last = first + text.size();
  // Both start from the same sentinel, so on refused input ReadDouble must leave the value exactly
  // as from_chars does.
  double fast = -12345, exact = -12345;
  const auto a = ReadDouble(first, last, fast);
  const auto b = std::from_chars(first, last, exact);
  ASSERT_EQ(a.ptr - first, b.ptr - first) << text;
  ASSERT_EQ(a.ec, b.ec) << text;
  // Comparing bits rather than with == catches a lost sign on "-0".
  ASSERT_EQ(std::bit_cast<std::uint64_t>(fast), std::bit_cast<std::uint64_t>(exact)) << text;
  // With bytes after the number that may be loaded, though not read: digits, which would
  // lengthen it, and a line end.
  for (const char* tail : {"12345678", "\n1 2 3 4 5"}) {
    const std::string buffer = text + tail;
    double loaded = -12345;
    const auto c =
        ReadDouble(buffer.data(), buffer.data() + text.size(), buffer.data() + buffer.size(), loaded);
    // The end is measured from the buffer start and matched against the offset from_chars gives on
    // the bare text.
    ASSERT_EQ(c.ptr - buffer.data(), b.ptr - first) << text << " + " << tail;
    ASSERT_EQ(c.ec, b.ec) << text;
    ASSERT_EQ(std::bit_cast<std::uint64_t>(loaded), std::bit_cast<std::uint64_t>(exact)) << text;
  }
}

}  // namespace

TEST(ReadDouble, MatchesFromCharsOnTheTable) {
  const char* const cases[] = {
      // the common forms
      "0", "-0", "1", "-1", "42", "0.5", "-0.466530", "123.456000", "1.", ".5", "-.5", "00001.5000", "1e5",
      "1E5", "1e+5", "1.5e-7", "-2.5E+10", "999999999999999999", "9007199254740992", "0.1", "0.3", "1e22",
      "1e-22", "123456789e-22", "4503599627370497.5", "1234567.1234567", "12345678.5", "0.12345678",
      "-9999999.9999999", "0000000.0000001",
      // exact only through the slow path
      "9007199254740993", "18446744073709551615", "18446744073709551616", "12345678901234567890123", "1e23",
      "1e-23", "0.0000000000000000000000001", "1e308", "1.7976931348623157e308", "4.9e-324",
      "2.2250738585072014e-308", "0.1234567890123456789", "1234567.8901234567e-10", "0e999999999",
      "1e-999999999999",
      // out of range
      "1e309", "-1e400", "1e-400",
      // partial and refused
      "", "-", "+1", ".", "-.", "e5", "1e", "1e+", "1E-", "1ex", "1.5.5", "1..5", "12 34", "1,5", "0x1p3",
      "inf", "-inf", "nan", "infinity", "--1", "1-", " 1", "1e5e5", "5e-", "1.e3", ".e3", "007", "-00.000"};
  // For example, "0x1p3" must stop after the leading "0" with the value 0, as from_chars does.
  for (const char* text : cases) ExpectSameAsFromChars(text);
}

TEST(ReadDouble, MatchesFromCharsOnARandomSweep) {
  // A fixed seed makes every run try the same texts.
  std::mt19937_64 random(2026);
  char text[64];
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    double v = std::bit_cast<double>(bits);
    // Only NaN is unequal to itself, and it is replaced by 0.
    if (v != v) v = 0;
    switch (i % 6) {
      case 0:  // any double, shortest and long
        std::snprintf(text, sizeof text, "%.17g", v);
        break;
      case 1:
        std::snprintf(text, sizeof text, "%.*g", static_cast<int>(random() % 17) + 1, v);
        break;
      case 2:  // fixed point of everyday sizes
        // Quotients of an integer in -1e9..1e9 by 1..100000, printed with 0 to 9 decimals.
        std::snprintf(text, sizeof text, "%.*f", static_cast<int>(random() % 10),
                      static_cast<double>(static_cast<std::int64_t>(random() % 2000000001) - 1000000000) /
                          static_cast<double>(1 + random() % 100000));
        break;
      case 3:
        std::snprintf(text, sizeof text, "%.*e", static_cast<int>(random() % 20),
                      static_cast<double>(random() % 1000000) * 1e-3);
        break;
      case 4:  // random digit strings around the 19-digit and 2^53 bounds
        // Shifting by 0 to 63 bits gives integer parts from 1 to 20 digits, with up to six
        // fraction digits and exponents from -30 to 29.
        std::snprintf(text, sizeof text, "%" PRIu64 ".%" PRIu64 "e%d", random() >> (random() % 64),
                      random() % 1000000, static_cast<int>(random() % 60) - 30);
        break;
      default:
        // Integers below 2^40 to 2^54 straddle 2^53, above which doubles no longer hold every
        // integer.
        std::snprintf(text, sizeof text, "%" PRIu64 "e%d",
                      random() % (std::uint64_t{1} << (40 + random() % 15)),
                      static_cast<int>(random() % 50) - 25);
        break;
    }
    ExpectSameAsFromChars(text);
  }
}
