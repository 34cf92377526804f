// The value encoding of the chart file's component stream: the value tags, 80-bit extended
// floats, the identifier tables of colours, cursors and font character sets, the string rule,
// and a little-endian byte writer and a bounded byte reader.
//
// Nothing here knows the engine: the class-driven writer and reader, the text form and the
// tree of a parsed stream build on these pieces.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::chartfile {

// The tag byte in front of every value.
enum TValueType : std::uint8_t {
  vaNull = 0,  // end of a list, of properties, of children, of a collection
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,  // 10 bytes
  vaString = 6,    // length byte, bytes
  vaIdent = 7,     // length byte, bytes
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,   // 32-bit count, bytes
  vaSet = 11,      // short strings, ended by an empty one
  vaLString = 12,  // 32-bit count, bytes
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,    // 32-bit float
  vaCurrency = 16,  // 64-bit integer: the value times 10000
  vaDate = 17,      // 64-bit float
  vaWString = 18,   // 32-bit count of UTF-16 code units, UTF-16LE
  vaInt64 = 19,
  vaUTF8String = 20,  // 32-bit count, bytes
};
inline constexpr std::uint8_t kLastValueType = vaUTF8String;

// The chart file's header: the native mark 0x3060 and the word 0x0157; then the signature.
inline constexpr std::array<std::uint8_t, 4> kChartFileHeader = {0x60, 0x30, 0x57, 0x01};
inline constexpr std::array<std::uint8_t, 4> kSignature = {'T', 'P', 'F', '0'};

// Flags of a component's prefix byte (0xF0 | flags).
enum TFilerFlag : std::uint8_t { ffInherited = 1, ffChildPos = 2, ffInline = 4 };

// Limits on what a file may claim.
inline constexpr int kMaxComponentDepth = 64;  // components inside components
inline constexpr int kMaxValueDepth = 32;      // lists and collections inside each other
inline constexpr std::size_t kMaxShortString = 255;

// ---- 80-bit extended floats: 64-bit mantissa with explicit integer bit, 15-bit exponent
// biased by 16383, sign bit; little-endian. Conversions are done on the bits, so they behave
// the same whatever `long double` is on the machine.
using TExtended = std::array<std::uint8_t, 10>;

// Exact: every double (signed zero, subnormals, infinities, NaN) has an extended form.
TExtended DoubleToExtended(double value);
// Rounded to the nearest double (ties to even); too large gives an infinity, too small a
// subnormal or zero; NaN stays NaN.
double ExtendedToDouble(const TExtended& value);
bool IsExtendedFinite(const TExtended& value);

// The text form works in `long double`, which must hold every extended value exactly.
long double ExtendedToLongDouble(const TExtended& value);
TExtended LongDoubleToExtended(long double value);

// ---- Identifier tables: integer values that are written by name (first match in table order).
struct TIdentEntry {
  const char* Name;
  std::int32_t Value;
};
std::span<const TIdentEntry> ColorIdents();    // 52 colour names
std::span<const TIdentEntry> CursorIdents();   // crDefault ... crSize
std::span<const TIdentEntry> CharsetIdents();  // ANSI_CHARSET ... OEM_CHARSET
// The first name of the value, or null.
const char* IdentOf(std::span<const TIdentEntry> table, std::int32_t value);
// The value of a name (compared without regard to case); false when the table lacks it.
bool ValueOfIdent(std::span<const TIdentEntry> table, std::string_view name, std::int32_t& value);

// ---- Text helpers. Strings are UTF-8 inside the engine; invalid bytes become U+FFFD.
bool IsAscii(std::string_view text);
bool IsValidUtf8(std::string_view text);
std::string ValidUtf8(std::string_view text);  // invalid sequences replaced by U+FFFD
std::u16string Utf8ToUtf16(std::string_view text);
// Lone surrogates become U+FFFD, and set *replaced when it is given.
std::string Utf16ToUtf8(std::u16string_view text, bool* replaced = nullptr);
// A valid identifier: a letter or "_", then letters, digits or "_" (ASCII).
bool IsValidIdent(std::string_view text);

// The 32-bit length the format stores for n bytes or items; past 2 GiB it fails with
// "A value of %s bytes is too large for a chart file" rather than write a wrong length.
std::int32_t Length32(std::size_t n);

// ---- Writing: appends little-endian bytes to a buffer.
class TBinaryWriter {
 public:
  explicit TBinaryWriter(std::vector<std::uint8_t>& out) : out_(out) {}

  void Byte(std::uint8_t v) { out_.push_back(v); }
  void Bytes(const void* data, std::size_t n);
  void Int16(std::int16_t v) { Bytes(&v, 2); }
  void Int32(std::int32_t v) { Bytes(&v, 4); }
  void Int64(std::int64_t v) { Bytes(&v, 8); }
  // A length byte and the bytes; a longer text keeps its first 255 bytes.
  void ShortString(std::string_view s);

  void Tag(TValueType t) { Byte(t); }
  // The shortest of tags 2, 3 and 4 that holds the value, else tag 19.
  void Integer(std::int64_t v);
  void Extended(double v);
  void Extended(const TExtended& v);
  void Boolean(bool v) { Tag(v ? vaTrue : vaFalse); }
  void Ident(std::string_view name);
  // The string rule, on UTF-8 text (invalid sequences are written as U+FFFD): ASCII as tag 6
  // (fewer than 256 bytes) or 12; text whose UTF-8 form is shorter than twice its UTF-16
  // length as tag 20; anything else (the empty text too) as tag 18.
  void String(std::string_view utf8);
  void String16(std::u16string_view text);
  void Binary(std::span<const std::uint8_t> data);
  void ListBegin() { Tag(vaList); }
  void End() { Tag(vaNull); }

  std::vector<std::uint8_t>& Buffer() { return out_; }

 private:
  void Wide(std::u16string_view text);
  std::vector<std::uint8_t>& out_;
};

// ---- Reading: a bounded cursor; reading past the end raises "Stream read error".
class TBinaryReader {
 public:
  explicit TBinaryReader(std::span<const std::uint8_t> data) : data_(data) {}

  std::size_t Position() const { return pos_; }
  std::size_t Left() const { return data_.size() - pos_; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  std::uint8_t Peek() const;

  std::uint8_t Byte();
  std::int16_t Int16();
  std::int32_t Int32();
  std::int64_t Int64();
  std::span<const std::uint8_t> Bytes(std::size_t n);
  std::string_view ShortString();
  // A 32-bit count of items of itemSize bytes each, checked against the bytes left before
  // anything is allocated: negative or too large raises "Stream read error".
  std::size_t Count(std::size_t itemSize);

 private:
  void Need(std::size_t n) const;
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

[[noreturn]] void RaiseReadError();

}  // namespace kiv::chartfile
