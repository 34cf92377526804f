/*
 * Tests the low-level chart file encoding: how TBinaryWriter picks tags for integers and strings,
 * how short strings are cut, and the 32-bit length limit. It also covers conversion between double
 * and the ten-byte extended float, the colour, cursor and charset identifier tables, and
 * TBinaryReader's refusal of counts the input cannot hold. Written runs a write callback into an
 * empty buffer and returns its bytes as spaced hex, so each expected encoding reads as a list of
 * bytes.
 */
#include "exchange/chartfile_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "core/exceptions.h"

using namespace kiv;
using namespace kiv::chartfile;

namespace {

// Writes two uppercase hex digits per byte, separated by spaces; for example {0x03, 0x80} becomes
// "03 80".
std::string Hex(const std::vector<std::uint8_t>& bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (std::uint8_t b : bytes) {
    if (!out.empty()) out += ' ';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  }
  return out;
}

template <class F>
std::string Written(F write) {
  std::vector<std::uint8_t> bytes;
  TBinaryWriter w(bytes);
  write(w);
  return Hex(bytes);
}

std::string HexOf(const TExtended& e) { return Hex({e.begin(), e.end()}); }

// Each value gets the smallest tag that holds it, followed by little-endian bytes: 02 for one
// byte, 03 for two, 04 for four and 13 for eight. For example, 128 is past the one-byte range, so
// it becomes 03 80 00.
TEST(ChartFileFormat, IntegersTakeTheShortestTag) {
  const std::pair<std::int64_t, const char*> cases[] = {
      {0, "02 00"},
      {-128, "02 80"},
      {127, "02 7F"},
      {128, "03 80 00"},
      {-32768, "03 00 80"},
      {32768, "04 00 80 00 00"},
      {-2147483648LL, "04 00 00 00 80"},
      {2147483648LL, "13 00 00 00 80 00 00 00 00"},
  };
  for (const auto& [value, bytes] : cases)
    EXPECT_EQ(Written([&](TBinaryWriter& w) { w.Integer(value); }), bytes);
}

TEST(ChartFileFormat, StringsFollowTheStringRule) {
  const std::pair<std::string, const char*> cases[] = {
      {"", "12 00 00 00 00"},                              // empty: a wide string of no units
      {"ab", "06 02 61 62"},                               // ASCII: short string
      {"\xC3\xA9", "12 01 00 00 00 E9 00"},                // é: 2 UTF-8 bytes for 1 unit, wide
      {"a\xC3\xA9", "14 03 00 00 00 61 C3 A9"},            // aé: 3 bytes < 2 x 2 units, UTF-8
      {"\xE4\xB8\xAD", "12 01 00 00 00 2D 4E"},            // a CJK character: wide
      {"\xFF", "12 01 00 00 00 FD FF"},                    // invalid UTF-8 becomes U+FFFD
      {"\xF0\x9F\x98\x80", "12 02 00 00 00 3D D8 00 DE"},  // outside the BMP: a surrogate pair
  };
  // The rule shown: plain ASCII becomes a short string (06). Otherwise UTF-8 (14) is used when its
  // byte count is below twice the number of UTF-16 units, and a wide string (12) in all other
  // cases. For é, 2 bytes are not below 2 x 1, so it is written wide.
  for (const auto& [text, bytes] : cases)
    EXPECT_EQ(Written([&](TBinaryWriter& w) { w.String(text); }), bytes) << text;

  const std::string longAscii(300, 'a');
  const std::string written = Written([&](TBinaryWriter& w) { w.String(longAscii); });
  // 300 ASCII bytes do not fit a short string, so tag 0C is written with a 32-bit length of 0x12C
  // (300). The first 14 hex characters cover these five bytes.
  EXPECT_EQ(written.substr(0, 14), "0C 2C 01 00 00");
  const std::string longUtf8 = std::string(255, 'a') + "\xC3\xA9";
  // 257 UTF-8 bytes for 256 UTF-16 units: 257 is below 512, so tag 14 is written with a length of
  // 0x101.
  EXPECT_EQ(Written([&](TBinaryWriter& w) { w.String(longUtf8); }).substr(0, 14), "14 01 01 00 00");
}

TEST(ChartFileFormat, ShortStringsAreCutAt255Bytes) {
  std::vector<std::uint8_t> bytes;
  TBinaryWriter w(bytes);
  w.ShortString(std::string(300, 'x'));
  // One length byte of 255 followed by the first 255 characters.
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(bytes[0], 255);
}

// Lengths are stored in 32 bits: a longer value fails instead of writing a wrong length.
TEST(ChartFileFormat, LengthsPast2GiBAreRefused) {
  // INT32_MAX is the largest length that passes; one more must throw with the size in the message.
  const auto most = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(Length32(most), std::numeric_limits<std::int32_t>::max());
  try {
    Length32(most + 1);
    FAIL() << "no failure";
  } catch (const KivException& e) {
    EXPECT_STREQ(e.what(), "A value of 2147483648 bytes is too large for a chart file");
  }
}

// Each expected value shows the ten extended bytes: a mantissa with an explicit leading bit, then
// a sign-and-exponent word, both little-endian. The smallest subnormal double becomes a normal
// extended with exponent 16383 - 1074 = 0x3BCD.
TEST(ChartFileFormat, ExtendedFloatsOfDoubles) {
  const std::pair<double, const char*> cases[] = {
      {1.0, "00 00 00 00 00 00 00 80 FF 3F"},
      {-2.5, "00 00 00 00 00 00 00 A0 00 C0"},
      {0.0, "00 00 00 00 00 00 00 00 00 00"},
      {-0.0, "00 00 00 00 00 00 00 00 00 80"},
      {HUGE_VAL, "00 00 00 00 00 00 00 80 FF 7F"},
      {-HUGE_VAL, "00 00 00 00 00 00 00 80 FF FF"},
      {std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
      {std::numeric_limits<double>::max(), "00 F8 FF FF FF FF FF FF FE 43"},
  };
  for (const auto& [value, bytes] : cases) {
    EXPECT_EQ(HexOf(DoubleToExtended(value)), bytes) << value;
    // Converting to extended and back must restore every double bit for bit, including the sign of
    // -0.0 and infinities.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(ExtendedToDouble(DoubleToExtended(value))),
              std::bit_cast<std::uint64_t>(value));
  }
  EXPECT_TRUE(std::isnan(ExtendedToDouble(DoubleToExtended(std::nan("")))));
  EXPECT_FALSE(IsExtendedFinite(DoubleToExtended(std::nan(""))));
}

// Copies the mantissa into bytes 0-7 and the sign-and-exponent word into bytes 8-9, in the
// machine's byte order.
TExtended Ext(std::uint16_t signExp, std::uint64_t mantissa) {
  TExtended e{};
  std::memcpy(e.data(), &mantissa, 8);
  std::memcpy(e.data() + 8, &signExp, 2);
  return e;
}

TEST(ChartFileFormat, ExtendedToDoubleRoundsToNearestEven) {
  // A double keeps 53 of the 64 mantissa bits, so 11 bits are dropped. 0x400 is exactly half of
  // the last kept unit (0x800): with that unit's bit clear the value stays 1.0, and with 0xC00,
  // where it is set, it rounds up to 1 + 2^-51. 0x401 is just above the tie and gains one ulp.
  // Exponent 0x7FFE overflows to infinity and 0x0001 underflows to zero. A clear leading bit at
  // exponent 0x3FFF reads as 0.5.
  const std::pair<TExtended, double> cases[] = {
      {Ext(0x3FFF, 0x8000000000000400ull), 1.0},                         // tie: down to even
      {Ext(0x3FFF, 0x8000000000000C00ull), 1.0 + std::ldexp(1.0, -51)},  // tie: up to even
      {Ext(0x3FFF, 0x8000000000000401ull), 1.0 + std::ldexp(1.0, -52)},  // above the tie
      {Ext(0x7FFE, 0x8000000000000000ull), HUGE_VAL},                    // too large
      {Ext(0x0001, 0x8000000000000000ull), 0.0},                         // too small
      {Ext(0x3FFF, 0x4000000000000000ull), 0.5},                         // unnormal encoding
  };
  for (const auto& [ext, value] : cases) EXPECT_EQ(ExtendedToDouble(ext), value) << HexOf(ext);
}

TEST(ChartFileFormat, ExtendedConversionsAgreeWithTheMachine) {
  // long double holds extended values exactly here; the cast rounds as the hardware does.
  std::mt19937_64 random(7);
  for (int i = 0; i < 20000; ++i) {
    const std::uint64_t mantissa = random();
    std::uint16_t exp = static_cast<std::uint16_t>(1 + random() % 0x7FFE);
    // Every third value gets an exponent within 1100 of the bias, where double overflow,
    // subnormals and rounding occur.
    if (i % 3 == 0) exp = static_cast<std::uint16_t>(16383 - 1100 + random() % 2200);  // near double range
    // The leading bit is always set, and the sign alternates from one value to the next.
    const TExtended e = Ext(static_cast<std::uint16_t>(exp | (i % 2 ? 0x8000 : 0)), mantissa | (1ull << 63));
    const long double exact = ExtendedToLongDouble(e);
    const double expected = static_cast<double>(exact);
    const double got = ExtendedToDouble(e);
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got));
      continue;
    }
    // ExtendedToDouble must give exactly what the hardware cast of long double gives.
    ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected)) << HexOf(e);
    // Converting back from long double must give the same ten bytes.
    ASSERT_EQ(HexOf(LongDoubleToExtended(exact)), HexOf(e));
  }
}

TEST(ChartFileFormat, IdentifierTables) {
  EXPECT_STREQ(IdentOf(ColorIdents(), 0x20000000), "clDefault");
  EXPECT_STREQ(IdentOf(ColorIdents(), 0x000000FF), "clRed");
  EXPECT_STREQ(IdentOf(ColorIdents(), 0x00C0C0C0), "clSilver");
  EXPECT_EQ(IdentOf(ColorIdents(), 0x00123456), nullptr);
  // Both crSizeAll and crSize map to -22; a lookup by value returns crSizeAll.
  EXPECT_STREQ(IdentOf(CursorIdents(), -22), "crSizeAll");
  EXPECT_STREQ(IdentOf(CharsetIdents(), 1), "DEFAULT_CHARSET");
  std::int32_t v = 0;
  // Names are matched regardless of case, so "CLBTNFACE" finds clBtnFace. A name that is not in
  // the table returns false.
  EXPECT_TRUE(ValueOfIdent(ColorIdents(), "CLBTNFACE", v));
  EXPECT_EQ(v, static_cast<std::int32_t>(0xFF00000F));
  EXPECT_TRUE(ValueOfIdent(CursorIdents(), "crSize", v));
  EXPECT_EQ(v, -22);
  EXPECT_FALSE(ValueOfIdent(ColorIdents(), "clPink", v));
}

TEST(ChartFileFormat, ReaderRefusesClaimsBeyondTheInput) {
  const std::vector<std::uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3};
  TBinaryReader huge(bytes);
  // Count reads a 32-bit count of items of the given byte size and refuses it when it is negative
  // or when the items need more bytes than remain. 0x7FFFFFFF items with 3 bytes left fail, 3
  // one-byte items fit, and 3 two-byte items (6 bytes) do not.
  EXPECT_THROW(huge.Count(1), KivException);
  const std::vector<std::uint8_t> negative = {0xFF, 0xFF, 0xFF, 0xFF};
  TBinaryReader minus(negative);
  EXPECT_THROW(minus.Count(1), KivException);
  const std::vector<std::uint8_t> three = {3, 0, 0, 0, 1, 2, 3};
  TBinaryReader fits(three);
  EXPECT_EQ(fits.Count(1), 3u);
  TBinaryReader tooWide(three);
  EXPECT_THROW(tooWide.Count(2), KivException);
  try {
    // Reading even one byte from empty input must fail with the common read error message.
    TBinaryReader empty(std::span<const std::uint8_t>{});
    empty.Byte();
    FAIL();
  } catch (const KivException& e) {
    EXPECT_STREQ(e.what(), "Stream read error");
  }
}

}  // namespace
