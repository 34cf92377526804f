// A component stream parsed into a tree: components with their properties and children, each
// value with its tag and payload. Parsing checks the whole structure (lengths, counts, tags,
// nesting) before anything uses it, so a damaged stream is refused before a chart changes. The
// text form, the binary form and the chart reader all go through this tree.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/chartfile_format.h"

namespace kiv::chartfile {

struct TStreamProperty;
struct TStreamItem;

struct TStreamValue {
  TValueType Type = vaNull;
  // vaInt8 ... vaInt64 and vaCurrency (the value times 10000).
  std::int64_t Int = 0;
  // The payload bytes of every other scalar: extended (10 bytes), single (4), date (8), wide
  // string (UTF-16LE), strings and identifiers (their bytes), binary data parsed from text.
  std::string Bytes;
  // Binary data parsed from a binary stream: a view into that stream.
  std::span<const std::uint8_t> View;
  std::vector<std::string> Names;  // vaSet
  std::vector<TStreamValue> List;  // vaList
  std::vector<TStreamItem> Items;  // vaCollection

  // The bytes of a binary value wherever they are.
  std::span<const std::uint8_t> Binary() const;
  bool IsInteger() const { return Type == vaInt8 || Type == vaInt16 || Type == vaInt32 || Type == vaInt64; }
  bool IsString() const {
    return Type == vaString || Type == vaLString || Type == vaUTF8String || Type == vaWString;
  }
  // String values as UTF-8 (wide strings converted, invalid sequences replaced).
  std::string Text() const;
  TExtended Extended() const;
};

struct TStreamProperty {
  std::string Name;  // a dotted path
  TStreamValue Value;
};

struct TStreamItem {
  bool HasIndex = false;
  std::int64_t Index = 0;
  std::vector<TStreamProperty> Props;
};

struct TStreamNode {
  std::uint8_t Flags = 0;  // TFilerFlag bits
  std::int64_t ChildPos = 0;
  std::string ClassName;
  std::string Name;
  std::vector<TStreamProperty> Props;
  std::vector<TStreamNode> Children;
};

// How a tag above 20 is reported: by the converters ("Error reading %s%s%s: %s" with the
// component, the property and the tag) or by the reader ("Invalid property value").
enum class TBadTagReport : std::uint8_t { Converter, Reader };

// Parses one component at the reader's position ("TPF0" must come first). Raises "Invalid
// stream format" for a missing signature, "Stream read error" at the end of the input, and
// "Objects or values nested too deeply" past the nesting limits.
TStreamNode ParseBinaryComponent(TBinaryReader& reader, TBadTagReport report);

// Parses one value at the reader's position (after its property name).
TStreamValue ParseBinaryValue(TBinaryReader& reader, TBadTagReport report);
// Parses "name value" pairs until the end mark (marks items entries).
std::vector<TStreamProperty> ParseBinaryProperties(TBinaryReader& reader, TBadTagReport report);

// Writes "TPF0" and the component.
void WriteBinaryComponent(TBinaryWriter& writer, const TStreamNode& node);
void WriteBinaryValue(TBinaryWriter& writer, const TStreamValue& value);

}  // namespace kiv::chartfile
