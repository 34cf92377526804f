/*
 * Implements the value encoding of the chart file's component stream. The extended-float
 * conversions work on raw bits and need no floating-point support for the 80-bit type. The
 * identifier tables are searched in order and map names to integers in both directions. The UTF-8
 * and UTF-16 helpers replace every bad sequence with U+FFFD, and TBinaryWriter::String uses them
 * to pick the tag for each string. TBinaryWriter appends tagged values to a vector that the caller
 * owns, while TBinaryReader advances a position over a span and checks every read against the
 * bytes left.
 */
#include "exchange/chartfile_format.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/exceptions.h"
#include "core/persistent.h"
#include "exchange/messages.h"

namespace kiv::chartfile {

// Pack, Unpack, TBinaryWriter::Bytes and the reader's Int16/Int32/Int64 all copy values with
// memcpy, so the stream's byte order is whatever the machine uses.
static_assert(std::endian::native == std::endian::little, "the stream is written as the machine holds it");

// ---------------------------------------------------------------- Extended floats

namespace {

// Exponent bias of the extended format: an exponent field of 16383 with only the integer bit set
// means 1.0.
constexpr int kExtBias = 16383;
// An all-ones exponent field marks infinities and NaNs, as 0x7FF does in a double.
constexpr std::uint16_t kExtMaxExp = 0x7FFF;
// The extended mantissa stores its leading 1 explicitly in bit 63, which a double leaves implicit.
constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

// Mantissa in bytes 0 to 7, then a 16-bit word with the sign in bit 15 and the exponent below it;
// each caller passes an exponent that fits in 15 bits.
TExtended Pack(bool negative, std::uint16_t exponent, std::uint64_t mantissa) {
  TExtended e{};
  std::memcpy(e.data(), &mantissa, 8);
  const std::uint16_t se = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | exponent);
  std::memcpy(e.data() + 8, &se, 2);
  return e;
}

struct Unpacked {
  bool negative;
  std::uint16_t exponent;
  std::uint64_t mantissa;
};

Unpacked Unpack(const TExtended& e) {
  Unpacked u{};
  std::memcpy(&u.mantissa, e.data(), 8);
  std::uint16_t se;
  std::memcpy(&se, e.data() + 8, 2);
  u.negative = (se & 0x8000) != 0;
  u.exponent = se & 0x7FFF;
  return u;
}

// Callers pass bits with bit 63 clear, so OR-ing in the sign cannot disturb the exponent.
double FromBits(bool negative, std::uint64_t bits) {
  return std::bit_cast<double>(bits | (negative ? std::uint64_t{1} << 63 : 0));
}

}  // namespace

// Splits the double into sign, 11-bit exponent and 52-bit fraction, then rebiases the exponent and
// moves the fraction up under the explicit integer bit.
TExtended DoubleToExtended(double value) {
  const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
  const bool negative = (bits >> 63) != 0;
  const int exp = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t frac = bits & ((std::uint64_t{1} << 52) - 1);
  if (exp == 0x7FF) {
    // Infinity, or NaN kept quiet with its payload.
    return Pack(negative, kExtMaxExp,
                frac == 0 ? kIntegerBit : kIntegerBit | (std::uint64_t{1} << 62) | (frac << 11));
  }
  if (exp == 0) {
    if (frac == 0) return Pack(negative, 0, 0);
    // Subnormal double: normalise, the extended exponent range holds it.
    const int shift = std::countl_zero(frac);
    // The value is frac times 2^-1074; shifting puts the top set bit at bit 63, and 15372 - shift
    // keeps the value. Example: the smallest subnormal (frac 1, shift 63) gets exponent 15309, and
    // 2^63 times 2^(15309 - 16446) is 2^-1074.
    return Pack(negative, static_cast<std::uint16_t>(15372 - shift), frac << shift);
  }
  // 16383 - 1023 = 15360 rebiases the exponent. Example: 1.0 (exponent 1023, fraction 0) becomes
  // exponent 16383 with mantissa 0x8000000000000000.
  return Pack(negative, static_cast<std::uint16_t>(exp + 15360), kIntegerBit | (frac << 11));
}

// Normalises the mantissa, then rounds its 64 bits to the 53 of a normal double, or to fewer bits
// for a subnormal result.
double ExtendedToDouble(const TExtended& value) {
  const Unpacked u = Unpack(value);
  if (u.exponent == kExtMaxExp) {
    // Only the bits below the integer bit decide between infinity and NaN, so a pattern with the
    // integer bit clear is treated the same way.
    if ((u.mantissa << 1) == 0) return u.negative ? -HUGE_VAL : HUGE_VAL;
    return FromBits(u.negative,
                    0x7FF8000000000000ull | ((u.mantissa >> 11) & ((std::uint64_t{1} << 51) - 1)));
  }
  // A zero mantissa means zero whatever the exponent, and the sign is kept.
  if (u.mantissa == 0) return FromBits(u.negative, 0);
  // value = mantissa * 2^(e - 16383 - 63); denormals (exponent 0) use e = 1. Normalise so
  // that the integer bit is set, which also covers unnormal encodings.
  int e = u.exponent == 0 ? 1 : u.exponent;
  std::uint64_t m = u.mantissa;
  const int lz = std::countl_zero(m);
  m <<= lz;
  e -= lz;
  int unbiased = e - kExtBias;  // value = 1.f * 2^unbiased
  // At 2^1024 or above even before rounding, the result is an infinity with the value's sign.
  if (unbiased > 1023) return u.negative ? -HUGE_VAL : HUGE_VAL;
  if (unbiased >= -1022) {
    // keep holds the top 53 bits, integer bit included, and rest holds the 11 dropped bits; 0x400
    // is exactly half a unit in the last kept place. Example 1.0: m = 2^63 gives keep 2^52 and
    // rest 0.
    std::uint64_t keep = m >> 11;
    const std::uint64_t rest = m & 0x7FF;
    if (rest > 0x400 || (rest == 0x400 && (keep & 1))) ++keep;
    // Rounding up 53 one-bits carries to 2^53; halving it and raising the exponent gives the next
    // power of two, which can itself overflow.
    if (keep == (std::uint64_t{1} << 53)) {
      keep >>= 1;
      ++unbiased;
      if (unbiased > 1023) return u.negative ? -HUGE_VAL : HUGE_VAL;
    }
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(unbiased + 1023) << 52) | (keep & ((std::uint64_t{1} << 52) - 1));
    return FromBits(u.negative, bits);
  }
  // Subnormal result: units of 2^-1074; the value is m * 2^(unbiased - 63) = m >> shift units.
  const int shift = -(unbiased + 1011);
  std::uint64_t keep = 0;
  if (shift < 64) {
    keep = m >> shift;
    const std::uint64_t rest = m & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    if (rest > half || (rest == half && (keep & 1))) ++keep;
  } else if (shift == 64) {
    keep = m > kIntegerBit ? 1 : 0;  // above half of the smallest subnormal
  }
  // A carry into bit 52 is the smallest normal number, which these bits already spell.
  return FromBits(u.negative, keep);
}

// Infinities and NaNs share the all-ones exponent field; every other pattern is finite.
bool IsExtendedFinite(const TExtended& value) { return Unpack(value).exponent != kExtMaxExp; }

static_assert(std::numeric_limits<long double>::digits >= 64 &&
                  std::numeric_limits<long double>::max_exponent >= 16384,
              "the text form needs a long double that holds every extended value");

// Computes mantissa times 2^(e - 16383 - 63) with ldexp, taking e as 1 for a zero exponent field
// as the format's denormals do. Because the integer mantissa is scaled whole, unnormal patterns
// need no normalising.
long double ExtendedToLongDouble(const TExtended& value) {
  const Unpacked u = Unpack(value);
  long double v;
  if (u.exponent == kExtMaxExp) {
    v = (u.mantissa << 1) == 0 ? std::numeric_limits<long double>::infinity()
                               : std::numeric_limits<long double>::quiet_NaN();
  } else {
    const int e = u.exponent == 0 ? 1 : u.exponent;
    v = std::ldexp(static_cast<long double>(u.mantissa), e - kExtBias - 63);
  }
  return u.negative ? -v : v;
}

TExtended LongDoubleToExtended(long double value) {
  const bool negative = std::signbit(value);
  if (std::isnan(value)) return Pack(negative, kExtMaxExp, kIntegerBit | (std::uint64_t{1} << 62));
  if (std::isinf(value)) return Pack(negative, kExtMaxExp, kIntegerBit);
  if (value == 0) return Pack(negative, 0, 0);
  int e2 = 0;
  const long double f = std::frexp(std::fabs(value), &e2);  // value = f * 2^e2, f in [0.5, 1)
  // f times 2^64 lies in [2^63, 2^64), so after rounding only a result equal to 2^64 needs the
  // adjustment below.
  long double scaled = std::nearbyint(std::ldexp(f, 64));
  if (scaled >= std::ldexp(1.0L, 64)) {
    scaled = std::ldexp(scaled, -1);
    ++e2;
  }
  // Example 1.0L: frexp gives 0.5 and e2 = 1, so m = 2^63 and the exponent is 1 + 16383 - 1 =
  // 16383.
  std::uint64_t m = static_cast<std::uint64_t>(scaled);
  int exponent = e2 + kExtBias - 1;  // value = m * 2^(e2 - 64) = 1.f * 2^(e2 - 1)
  // The value is too large for the 15-bit field, so it becomes an infinity with the value's sign.
  if (exponent >= kExtMaxExp) return Pack(negative, kExtMaxExp, kIntegerBit);
  if (exponent <= 0) {
    // Extended denormal: exponent field 0, value = m' * 2^(1 - 16383 - 63).
    const int shift = 1 - exponent;
    // An exponent of 0 shifts m right once. A shift of 64 or more is undefined on a 64-bit value,
    // so that case gives 0 instead.
    m = shift >= 64 ? 0 : m >> shift;
    exponent = 0;
  }
  return Pack(negative, static_cast<std::uint16_t>(exponent), m);
}

// ---------------------------------------------------------------- Identifier tables

namespace {

// The names written for colour values; the static_assert below pins the count at 52.
constexpr TIdentEntry kColors[] = {
    {"clBlack", 0x00000000},
    {"clMaroon", 0x00000080},
    {"clGreen", 0x00008000},
    {"clOlive", 0x00008080},
    {"clNavy", 0x00800000},
    {"clPurple", 0x00800080},
    {"clTeal", 0x00808000},
    {"clGray", 0x00808080},
    {"clSilver", 0x00C0C0C0},
    {"clRed", 0x000000FF},
    {"clLime", 0x0000FF00},
    {"clYellow", 0x0000FFFF},
    {"clBlue", 0x00FF0000},
    {"clFuchsia", 0x00FF00FF},
    {"clAqua", 0x00FFFF00},
    {"clWhite", 0x00FFFFFF},
    {"clMoneyGreen", 0x00C0DCC0},
    {"clSkyBlue", 0x00F0CAA6},
    {"clCream", 0x00F0FBFF},
    {"clMedGray", 0x00A4A0A0},
    {"clActiveBorder", static_cast<std::int32_t>(0xFF00000A)},
    {"clActiveCaption", static_cast<std::int32_t>(0xFF000002)},
    {"clAppWorkSpace", static_cast<std::int32_t>(0xFF00000C)},
    {"clBackground", static_cast<std::int32_t>(0xFF000001)},
    {"clBtnFace", static_cast<std::int32_t>(0xFF00000F)},
    {"clBtnHighlight", static_cast<std::int32_t>(0xFF000014)},
    {"clBtnShadow", static_cast<std::int32_t>(0xFF000010)},
    {"clBtnText", static_cast<std::int32_t>(0xFF000012)},
    {"clCaptionText", static_cast<std::int32_t>(0xFF000009)},
    {"clDefault", 0x20000000},
    {"clGradientActiveCaption", static_cast<std::int32_t>(0xFF00001B)},
    {"clGradientInactiveCaption", static_cast<std::int32_t>(0xFF00001C)},
    {"clGrayText", static_cast<std::int32_t>(0xFF000011)},
    {"clHighlight", static_cast<std::int32_t>(0xFF00000D)},
    {"clHighlightText", static_cast<std::int32_t>(0xFF00000E)},
    {"clHotLight", static_cast<std::int32_t>(0xFF00001A)},
    {"clInactiveBorder", static_cast<std::int32_t>(0xFF00000B)},
    {"clInactiveCaption", static_cast<std::int32_t>(0xFF000003)},
    {"clInactiveCaptionText", static_cast<std::int32_t>(0xFF000013)},
    {"clInfoBk", static_cast<std::int32_t>(0xFF000018)},
    {"clInfoText", static_cast<std::int32_t>(0xFF000017)},
    {"clMenu", static_cast<std::int32_t>(0xFF000004)},
    {"clMenuBar", static_cast<std::int32_t>(0xFF00001E)},
    {"clMenuHighlight", static_cast<std::int32_t>(0xFF00001D)},
    {"clMenuText", static_cast<std::int32_t>(0xFF000007)},
    {"clNone", 0x1FFFFFFF},
    {"clScrollBar", static_cast<std::int32_t>(0xFF000000)},
    {"cl3DDkShadow", static_cast<std::int32_t>(0xFF000015)},
    {"cl3DLight", static_cast<std::int32_t>(0xFF000016)},
    {"clWindow", static_cast<std::int32_t>(0xFF000005)},
    {"clWindowFrame", static_cast<std::int32_t>(0xFF000006)},
    {"clWindowText", static_cast<std::int32_t>(0xFF000008)},
};
static_assert(std::size(kColors) == 52);

// crSizeAll and crSize share -22: IdentOf returns crSizeAll because it comes first, and
// ValueOfIdent accepts either name.
constexpr TIdentEntry kCursors[] = {
    {"crDefault", 0},   {"crArrow", -2},    {"crCross", -3},     {"crIBeam", -4},    {"crSizeNESW", -6},
    {"crSizeNS", -7},   {"crSizeNWSE", -8}, {"crSizeWE", -9},    {"crUpArrow", -10}, {"crHourGlass", -11},
    {"crDrag", -12},    {"crNoDrop", -13},  {"crHSplit", -14},   {"crVSplit", -15},  {"crMultiDrag", -16},
    {"crSQLWait", -17}, {"crNo", -18},      {"crAppStart", -19}, {"crHelp", -20},    {"crHandPoint", -21},
    {"crSizeAll", -22}, {"crSize", -22},
};

constexpr TIdentEntry kCharsets[] = {
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},    {"MAC_CHARSET", 77},
    {"SHIFTJIS_CHARSET", 128},    {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},   {"GB2312_CHARSET", 134},
    {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161},   {"TURKISH_CHARSET", 162}, {"HEBREW_CHARSET", 177},
    {"ARABIC_CHARSET", 178},      {"BALTIC_CHARSET", 186},  {"RUSSIAN_CHARSET", 204}, {"THAI_CHARSET", 222},
    {"EASTEUROPE_CHARSET", 238},  {"OEM_CHARSET", 255},
};

}  // namespace

std::span<const TIdentEntry> ColorIdents() { return kColors; }
std::span<const TIdentEntry> CursorIdents() { return kCursors; }
std::span<const TIdentEntry> CharsetIdents() { return kCharsets; }

// Linear search in table order, so a value listed twice always yields its earlier name.
const char* IdentOf(std::span<const TIdentEntry> table, std::int32_t value) {
  for (const TIdentEntry& e : table)
    if (e.Value == value) return e.Name;
  return nullptr;
}

// value is written only on a match, so on false the caller's variable keeps its old content.
bool ValueOfIdent(std::span<const TIdentEntry> table, std::string_view name, std::int32_t& value) {
  for (const TIdentEntry& e : table) {
    if (SameText(e.Name, name)) {
      value = e.Value;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- Text helpers

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at s[i]; an invalid or overlong sequence, a surrogate or a
// value past U+10FFFF consumes one byte and gives U+FFFD.
char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
  // Precondition: i < s.size(); every caller loops only while i is in range.
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int n;
  char32_t c;
  // The lead byte gives n, the number of continuation bytes (1 to 3), and its low bits start c; a
  // stray continuation byte or a lead of 0xF8 or above goes to the else branch.
  if ((b0 & 0xE0) == 0xC0) {
    n = 1;
    c = b0 & 0x1F;
  } else if ((b0 & 0xF0) == 0xE0) {
    n = 2;
    c = b0 & 0x0F;
  } else if ((b0 & 0xF8) == 0xF0) {
    n = 3;
    c = b0 & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // A sequence needs n bytes after its lead; when s.size() - i <= n, the text ends first.
  if (s.size() - i <= static_cast<std::size_t>(n)) {
    ++i;
    return kReplacement;
  }
  for (int k = 1; k <= n; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // kMin[n] is the smallest value that needs n continuation bytes, so anything smaller is
  // overlong. Example: C0 80 decodes to 0, which is below 0x80, so it gives U+FFFD for C0 and
  // another U+FFFD for the lone 80.
  static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  if (c < kMin[n] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += static_cast<std::size_t>(n) + 1;
  return c;
}

// Chooses 1 to 4 bytes by range. Inputs never exceed U+10FFFF, because DecodeUtf8 rejects larger
// values and a surrogate pair in Utf16ToUtf8 reaches at most 0x10FFFF.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

bool IsAscii(std::string_view text) {
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

bool IsValidUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t at = i;
    if (DecodeUtf8(text, i) == kReplacement && i == at + 1) {
      // U+FFFD itself is three bytes long: one consumed byte means an invalid sequence.
      return false;
    }
  }
  return true;
}

// Valid text is returned as a copy; otherwise each sequence is decoded and re-encoded, and each
// bad byte grows into the three bytes of U+FFFD.
std::string ValidUtf8(std::string_view text) {
  if (IsValidUtf8(text)) return std::string(text);
  std::string out;
  out.reserve(text.size() + 8);
  for (std::size_t i = 0; i < text.size();) AppendUtf8(out, DecodeUtf8(text, i));
  return out;
}

// Code points above U+FFFF become surrogate pairs. Example: U+1F600 minus 0x10000 is 0xF600, which
// gives 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const char32_t c = DecodeUtf8(text, i);
    if (c >= 0x10000) {
      out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

// A high surrogate followed by a low one joins into one code point; any other surrogate becomes
// U+FFFD. *replaced is only ever set to true, so the caller must start it at false.
std::string Utf16ToUtf8(std::u16string_view text, bool* replaced) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
      if (replaced != nullptr) *replaced = true;
    }
    AppendUtf8(out, c);
  }
  return out;
}

// Digits are allowed only after the first character: "_1" passes, while "1a" and the empty text
// fail.
bool IsValidIdent(std::string_view text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

// ---------------------------------------------------------------- Writer

std::int32_t Length32(std::size_t n) {
  if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
    throw KivException(FormatMessage(KivMsg_ChartFileValueTooLarge, {std::to_string(n)}));
  return static_cast<std::int32_t>(n);
}

// Int16, Int32 and Int64 all pass through here, so their bytes appear in memory order.
void TBinaryWriter::Bytes(const void* data, std::size_t n) {
  const auto* b = static_cast<const std::uint8_t*>(data);
  out_.insert(out_.end(), b, b + n);
}

// The length byte is taken from the truncated size, so it always matches the bytes that follow.
void TBinaryWriter::ShortString(std::string_view s) {
  const std::size_t n = std::min(s.size(), kMaxShortString);
  Byte(static_cast<std::uint8_t>(n));
  Bytes(s.data(), n);
}

// Examples: 100 gets tag 2 and 1 byte, 200 gets tag 3 and 2 bytes, 100000 gets tag 4 and 4 bytes,
// and 2^31 gets tag 19 and 8 bytes.
void TBinaryWriter::Integer(std::int64_t v) {
  if (v >= -128 && v <= 127) {
    Tag(vaInt8);
    Byte(static_cast<std::uint8_t>(v));
  } else if (v >= -32768 && v <= 32767) {
    Tag(vaInt16);
    Int16(static_cast<std::int16_t>(v));
  } else if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max()) {
    Tag(vaInt32);
    Int32(static_cast<std::int32_t>(v));
  } else {
    Tag(vaInt64);
    Int64(v);
  }
}

void TBinaryWriter::Extended(double v) { Extended(DoubleToExtended(v)); }

// The 10 bytes are written as stored, so a value read from a file passes through without a detour
// through double.
void TBinaryWriter::Extended(const TExtended& v) {
  Tag(vaExtended);
  Bytes(v.data(), v.size());
}

void TBinaryWriter::Ident(std::string_view name) {
  Tag(vaIdent);
  ShortString(name);
}

void TBinaryWriter::String(std::string_view utf8) {
  if (!utf8.empty() && IsAscii(utf8)) {
    if (utf8.size() <= kMaxShortString) {
      Tag(vaString);
      ShortString(utf8);
    } else {
      Tag(vaLString);
      Int32(Length32(utf8.size()));
      Bytes(utf8.data(), utf8.size());
    }
    return;
  }
  if (!IsValidUtf8(utf8)) {
    // ValidUtf8 always returns valid UTF-8, so this recursion goes at most one level deep.
    String(ValidUtf8(utf8));
    return;
  }
  const std::u16string wide = Utf8ToUtf16(utf8);
  // Examples: "aé" is 3 UTF-8 bytes against 2 units, and 3 < 4 gives tag 20; "é" alone is 2 bytes
  // against 1 unit, which is not below 2, so it gets tag 18; the empty text fails the same test.
  if (utf8.size() < 2 * wide.size()) {
    Tag(vaUTF8String);
    Int32(Length32(utf8.size()));
    Bytes(utf8.data(), utf8.size());
  } else {
    Wide(wide);
  }
}

void TBinaryWriter::String16(std::u16string_view text) {
  bool ascii = true;
  for (char16_t c : text) ascii = ascii && c < 0x80;
  // Non-empty all-ASCII text is narrowed unit by unit and passed to String, so it gets tag 6 or 12
  // just as the UTF-8 path would.
  if (ascii && !text.empty()) {
    String(std::string(text.begin(), text.end()));
    return;
  }
  // UTF-8 cannot carry an unpaired surrogate: such a text stays wide so that it reads back
  // with the same code units.
  bool replaced = false;
  const std::string utf8 = Utf16ToUtf8(text, &replaced);
  if (utf8.size() < 2 * text.size() && !replaced) {
    Tag(vaUTF8String);
    Int32(Length32(utf8.size()));
    Bytes(utf8.data(), utf8.size());
  } else {
    Wide(text);
  }
}

// The count is in UTF-16 units, not bytes; each unit goes out as two bytes through Int16.
void TBinaryWriter::Wide(std::u16string_view text) {
  Tag(vaWString);
  Int32(Length32(text.size()));
  for (char16_t c : text) Int16(static_cast<std::int16_t>(c));
}

void TBinaryWriter::Binary(std::span<const std::uint8_t> data) {
  Tag(vaBinary);
  Int32(Length32(data.size()));
  Bytes(data.data(), data.size());
}

// ---------------------------------------------------------------- Reader

void RaiseReadError() { throw KivException(KivMsg_StreamReadError); }

// Every read below calls Need before advancing pos_, so pos_ never passes data_.size(), Left()
// never wraps, and a short stream raises instead of reading beyond it.
void TBinaryReader::Need(std::size_t n) const {
  if (Left() < n) RaiseReadError();
}

std::uint8_t TBinaryReader::Peek() const {
  Need(1);
  return data_[pos_];
}

std::uint8_t TBinaryReader::Byte() {
  Need(1);
  return data_[pos_++];
}

std::int16_t TBinaryReader::Int16() {
  std::int16_t v;
  // Bytes(2) checks the length and advances the position; memcpy then copies from a position that
  // may not be aligned.
  std::memcpy(&v, Bytes(2).data(), 2);
  return v;
}

std::int32_t TBinaryReader::Int32() {
  std::int32_t v;
  std::memcpy(&v, Bytes(4).data(), 4);
  return v;
}

std::int64_t TBinaryReader::Int64() {
  std::int64_t v;
  std::memcpy(&v, Bytes(8).data(), 8);
  return v;
}

std::span<const std::uint8_t> TBinaryReader::Bytes(std::size_t n) {
  Need(n);
  const auto s = data_.subspan(pos_, n);
  pos_ += n;
  return s;
}

// The view points into the reader's input span and is valid only while that buffer lives.
std::string_view TBinaryReader::ShortString() {
  const std::size_t n = Byte();
  const auto b = Bytes(n);
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

// Dividing Left() avoids the overflow that n times itemSize could cause. Example: with 10 bytes
// left, Count(2) accepts up to 5 items and raises for 6. itemSize must not be 0.
std::size_t TBinaryReader::Count(std::size_t itemSize) {
  const std::int32_t n = Int32();
  if (n < 0 || static_cast<std::size_t>(n) > Left() / itemSize) RaiseReadError();
  return static_cast<std::size_t>(n);
}

}  // namespace kiv::chartfile
