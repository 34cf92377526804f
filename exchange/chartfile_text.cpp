/*
 * Converts a parsed component tree to the chart file's text form and parses that text back into a
 * tree. TTextPrinter walks the tree depth-first and writes each component as a header line, its
 * properties, its children and "end", indenting two spaces per level and ending lines with CR LF.
 * It throws instead of writing a name the parser could not read back. TTextParser reads one token
 * ahead: the constructor reads the first token, each grammar method consumes tokens with Next(),
 * and each token's text lives in shared members that the following Next() overwrites. Strings pass
 * through TBinaryWriter and ParseBinaryValue so they get the tag the binary form would use; number
 * suffixes keep single, date and currency apart.
 */
#include "exchange/chartfile_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "core/exceptions.h"
#include "core/messages.h"
#include "core/persistent.h"
#include "exchange/messages.h"

namespace kiv::chartfile {

namespace {

constexpr std::size_t kLineLength = 64;  // characters of a string per line
// Bytes per line of a binary value, which is 64 hex digits.
constexpr std::size_t kBinaryChunk = 32;
// The parser treats CR as whitespace, so these line ends read back cleanly.
constexpr char kEol[] = "\r\n";

}  // namespace

// ---------------------------------------------------------------- Numbers

std::string FormatExtended(const TExtended& value) {
  // Going through long double lets every extended value, subnormals included, print from its exact
  // value.
  const long double v = ExtendedToLongDouble(value);
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  std::string out = std::signbit(v) ? "-" : "";
  // Zero of either sign prints with the same 18 fractional digits as fixed notation.
  if (v == 0) return out + "0.000000000000000000";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 15);
  // "d.ddddddddddddddde+XX": 16 significant digits and the decimal exponent.
  const std::string_view s(buf, static_cast<std::size_t>(r.ptr - buf));
  // digits collects the 16 significant digits without the point. Example: "1.500000000000000e+00"
  // gives "1500000000000000" and exponent 0.
  const std::size_t ePos = s.find('e');
  std::string digits;
  digits += s[0];
  digits += s.substr(2, ePos - 2);
  int exp = 0;
  const std::string_view expText = s.substr(ePos + 1);
  std::from_chars(expText.data() + (expText[0] == '+' ? 1 : 0), expText.data() + expText.size(), exp);
  // Exponents from -3 to 15 print in fixed notation with 18 fractional digits. All others print in
  // scientific form, with trailing zeros trimmed to leave at least one digit after the point; 1e16
  // prints as "1.0E+16".
  if (exp >= 16 || exp < -3) {
    std::string rest = digits.substr(1);
    while (rest.size() > 1 && rest.back() == '0') rest.pop_back();
    out += digits[0];
    out += '.';
    out += rest;
    out += exp < 0 ? "E-" : "E+";
    out += std::to_string(std::abs(exp));
  } else if (exp >= 0) {
    // Example 1.5: exponent 0 takes the integer digit "1", and the 15 remaining digits are padded
    // to 18, giving "1.500000000000000000".
    out += digits.substr(0, static_cast<std::size_t>(exp) + 1);
    out += '.';
    std::string fraction = digits.substr(static_cast<std::size_t>(exp) + 1);
    fraction.resize(18, '0');
    out += fraction;
  } else {
    // Example 0.00123: exponent -3 puts two zeros in front of the 16 digits, giving
    // "0.001230000000000000".
    std::string fraction(static_cast<std::size_t>(-exp - 1), '0');
    fraction += digits;
    fraction.resize(18, '0');
    out += "0.";
    out += fraction;
  }
  return out;
}

namespace {

// Prints the shortest text that reads back to the same float or double; infinities and NaN get the
// same words as extended values.
template <class F>
std::string Shortest(F v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// scaled is the amount times 10000. It is negated in unsigned arithmetic so the most negative
// int64 does not overflow. Examples: 15000 gives "1.5", -12345 gives "-1.2345", and 50 gives
// "0.005" after "50" is padded to "0050" and its trailing zeros trimmed.
std::string FormatCurrency(std::int64_t scaled) {
  const bool negative = scaled < 0;
  const std::uint64_t magnitude =
      negative ? 0 - static_cast<std::uint64_t>(scaled) : static_cast<std::uint64_t>(scaled);
  std::string out = negative ? "-" : "";
  out += std::to_string(magnitude / 10000);
  std::uint64_t fraction = magnitude % 10000;
  if (fraction != 0) {
    std::string digits = std::to_string(fraction);
    digits.insert(0, 4 - digits.size(), '0');
    while (digits.back() == '0') digits.pop_back();
    out += '.';
    out += digits;
  }
  return out;
}

// ---------------------------------------------------------------- Printer

class TTextPrinter {
 public:
  // Moves the text out, which leaves the printer empty.
  std::string Take() { return std::move(out_); }

  // Properties come before children because the parser switches to children at the first object,
  // inherited or inline keyword.
  void Component(const TStreamNode& n, int level) {
    Indent(level);
    // A text stream must open with "object" to be read as a chart stream, so the root keeps
    // its inherited or inline flag only in the binary form (the loader ignores both).
    if (level > 0 && (n.Flags & ffInherited))
      out_ += "inherited ";
    else if (level > 0 && (n.Flags & ffInline))
      out_ += "inline ";
    else
      out_ += "object ";
    if (!n.Name.empty()) {
      Name(n.Name, false);
      out_ += ": ";
    }
    Name(n.ClassName, false);
    // " [n]" is read back by the parser into ChildPos, and the flag is set again.
    if (n.Flags & ffChildPos) {
      out_ += " [";
      out_ += std::to_string(n.ChildPos);
      out_ += ']';
    }
    out_ += kEol;
    for (const TStreamProperty& p : n.Props) Property(p, level + 1);
    for (const TStreamNode& c : n.Children) Component(c, level + 1);
    Indent(level);
    out_ += "end";
    out_ += kEol;
  }

 private:
  // Two spaces per level; the parser ignores indentation.
  void Indent(int level) { out_.append(static_cast<std::size_t>(level) * 2, ' '); }
  void NewLine(int level) {
    out_ += kEol;
    Indent(level);
  }

  // A name as the text form can read it back: identifiers (dotted where allowed), no keyword
  // first. Names a binary stream may hold beyond that have no text form.
  void Name(const std::string& name, bool dotted) {
    // The parser would take these words as the start or end of a component rather than a name, so
    // a name whose first segment matches one is refused.
    static constexpr const char* kKeywords[] = {"object", "inherited", "inline", "end"};
    bool valid = !name.empty();
    bool start = true;
    // start marks the beginning of a segment. A dot is accepted only when dotted and only after at
    // least one character, so "a.b" passes while ".a", "a..b" and "a." fail.
    for (char c : name) {
      const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
      if (dotted && c == '.' && !start) {
        start = true;
        continue;
      }
      if (!(letter || (!start && c >= '0' && c <= '9'))) valid = false;
      start = false;
    }
    if (start) valid = false;
    const std::string first = name.substr(0, name.find('.'));
    for (const char* k : kKeywords)
      if (SameText(first, k)) valid = false;
    // Printing stops with an exception rather than produce text that would not read back.
    if (!valid) throw KivException(KivMsg_InvalidStreamFormat);
    out_ += name;
  }

  void Property(const TStreamProperty& p, int level) {
    Indent(level);
    Name(p.Name, true);
    out_ += " = ";
    Value(p.Value, level);
    out_ += kEol;
  }

  // A value of a property (or list entry) written at `level`; its own lines go one deeper.
  void Value(const TStreamValue& v, int level) {
    switch (v.Type) {
      // Each list item goes on its own line one level deeper, and ')' follows the last item
      // directly; an empty list prints as "()".
      case vaList:
        out_ += '(';
        for (const TStreamValue& item : v.List) {
          NewLine(level + 1);
          Value(item, level + 1);
        }
        out_ += ')';
        break;
      // Every integer tag prints as plain decimal, and the parser picks the smallest tag from the
      // value again.
      case vaInt8:
      case vaInt16:
      case vaInt32:
      case vaInt64:
        out_ += std::to_string(v.Int);
        break;
      case vaExtended:
        out_ += FormatExtended(v.Extended());
        break;
      // The suffixes s and d keep single and date apart from extended values; non-finite values
      // are printed without a suffix.
      case vaSingle: {
        float f;
        std::memcpy(&f, v.Bytes.data(), 4);
        out_ += Shortest(f);
        if (std::isfinite(f)) out_ += 's';
        break;
      }
      // The parser's CurrencyValue scales the printed decimal back by 10000 without using a float.
      case vaCurrency:
        out_ += FormatCurrency(v.Int);
        out_ += 'c';
        break;
      case vaDate: {
        double d;
        std::memcpy(&d, v.Bytes.data(), 8);
        out_ += Shortest(d);
        if (std::isfinite(d)) out_ += 'd';
        break;
      }
      case vaString:
      case vaLString: {
        // Each stored byte becomes one code unit. With codesAbove127 false, String writes such a
        // unit back as that same byte, so a single-byte string's bytes reappear unchanged inside
        // quotes, ASCII or not.
        const std::u16string units(v.Bytes.begin(), v.Bytes.end());
        String(units, false, level);
        break;
      }
      case vaUTF8String:
        // UTF-8 text prints from its UTF-16 units with every code above 127 written as #code, so
        // the parser reads it back as a wide string.
        String(Utf8ToUtf16(v.Bytes), true, level);
        break;
      case vaWString: {
        // Bytes hold UTF-16LE, which is copied straight into units on this little-endian machine.
        std::u16string units(v.Bytes.size() / 2, u'\0');
        std::memcpy(units.data(), v.Bytes.data(), units.size() * 2);
        String(units, true, level);
        break;
      }
      // An identifier value may be a dotted path and is checked by the same rule as property
      // names.
      case vaIdent:
        Name(v.Bytes, true);
        break;
      case vaNull:
        out_ += "Null";
        break;
      case vaFalse:
        out_ += "False";
        break;
      case vaTrue:
        out_ += "True";
        break;
      case vaNil:
        out_ += "nil";
        break;
      // Names go comma-separated inside brackets; an empty set prints as "[]".
      case vaSet:
        out_ += '[';
        for (std::size_t i = 0; i < v.Names.size(); ++i) {
          if (i > 0) out_ += ", ";
          Name(v.Names[i], false);
        }
        out_ += ']';
        break;
      case vaBinary:
        Binary(v.Binary(), level);
        break;
      // Each item prints with an optional [index], its properties two levels deeper, and "end";
      // '>' follows the last "end" on the same line.
      case vaCollection:
        out_ += '<';
        for (const TStreamItem& item : v.Items) {
          NewLine(level + 1);
          out_ += "item";
          if (item.HasIndex) {
            out_ += " [";
            out_ += std::to_string(item.Index);
            out_ += ']';
          }
          out_ += kEol;
          for (const TStreamProperty& p : item.Props) Property(p, level + 2);
          Indent(level + 1);
          out_ += "end";
        }
        out_ += '>';
        break;
    }
  }

  // Two hex digits per byte. A line break comes only before a full 32-byte chunk, so short data
  // stays inline and a tail under 32 bytes continues the previous line: 40 bytes give one line of
  // 80 digits. ReadHex skips all whitespace, so the layout does not matter when reading.
  void Binary(std::span<const std::uint8_t> bytes, int level) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_ += '{';
    std::size_t left = bytes.size();
    const std::uint8_t* p = bytes.data();
    while (left > 0) {
      if (left >= kBinaryChunk) NewLine(level + 1);
      const std::size_t n = std::min(left, kBinaryChunk);
      for (std::size_t i = 0; i < n; ++i) {
        out_ += kHex[p[i] >> 4];
        out_ += kHex[p[i] & 15];
      }
      p += n;
      left -= n;
    }
    out_ += '}';
  }

  // Runs of printable characters in quotes, other characters as #code; at most 64
  // characters of the string on a line, a cut ending the line with " +".
  void String(const std::u16string& s, bool codesAbove127, int level) {
    if (s.empty()) {
      out_ += "''";
      return;
    }
    // A unit goes inside quotes when it is not a control code or a quote and, with codesAbove127,
    // not above 127; every other unit becomes #code, the quote included as #39.
    auto plain = [&](char16_t c) { return c >= u' ' && c != u'\'' && (!codesAbove127 || c <= 127); };
    const std::size_t n = s.size();
    // A string longer than one line starts on a fresh line one level deeper.
    if (n > kLineLength) NewLine(level + 1);
    std::size_t i = 0;
    std::size_t lineStart = 0;
    // lineStart is the index where the current output line's characters begin; quoted characters
    // and #codes each count as one. Example: 70 plain characters print as a 64-character run, "
    // +", a line break, then a 6-character run.
    while (i < n) {
      bool lineBreak = false;
      if (plain(s[i])) {
        const std::size_t j = i;
        do {
          ++i;
        } while (i < n && plain(s[i]) && i - lineStart < kLineLength);
        lineBreak = i - lineStart >= kLineLength;
        out_ += '\'';
        for (std::size_t k = j; k < i; ++k) {
          if (codesAbove127)
            out_ += static_cast<char>(s[k]);
          else
            out_ += static_cast<char>(static_cast<std::uint8_t>(s[k]));
        }
        out_ += '\'';
      } else {
        out_ += '#';
        out_ += std::to_string(static_cast<unsigned>(s[i]));
        ++i;
        lineBreak = i - lineStart >= kLineLength;
      }
      // No " +" is written after the last character, so a string never ends with a dangling
      // continuation.
      if (lineBreak && i < n) {
        out_ += " +";
        NewLine(level + 1);
        lineStart = i;
      }
    }
  }

  std::string out_;
};

// ---------------------------------------------------------------- Parser

enum class TToken : std::uint8_t { End, Symbol, Integer, Float, String, Char };

class TTextParser {
 public:
  // Reading the first token here means every method finds its current token in token_ when it
  // starts.
  explicit TTextParser(std::string_view text) : s_(text) { Next(); }

  // Grammar: a keyword, then [name ':'] class, an optional [position], properties, child
  // components and "end". On return, the token after "end" is current.
  TStreamNode Component(int depth) {
    if (depth > kMaxComponentDepth) Fail(KivMsg_NestedTooDeeply);
    TStreamNode node;
    if (SymbolIs("inherited")) {
      node.Flags = ffInherited;
    } else if (SymbolIs("inline")) {
      node.Flags = ffInline;
    } else if (!SymbolIs("object")) {
      Fail(FormatMessage(KivMsg_CharExpected, {"object"}));
    }
    Next();
    // A lone symbol is the class name; if ':' follows, the first symbol was the component's name.
    std::string first = ExpectSymbol();
    Next();
    if (CharIs(':')) {
      Next();
      node.Name = std::move(first);
      node.ClassName = ExpectSymbol();
      Next();
    } else {
      node.ClassName = std::move(first);
    }
    if (CharIs('[')) {
      Next();
      if (token_ != TToken::Integer) Fail(KivMsg_NumberExpected);
      node.ChildPos = IntegerValue();
      node.Flags |= ffChildPos;
      Next();
      ExpectChar(']');
      Next();
    }
    // Properties run until a keyword that opens a child or ends this component, which is why the
    // printer refuses names that start with such a word.
    while (!SymbolIs("end") && !SymbolIs("object") && !SymbolIs("inherited") && !SymbolIs("inline"))
      node.Props.push_back(Property(0));
    while (!SymbolIs("end")) node.Children.push_back(Component(depth + 1));
    Next();
    return node;
  }

 private:
  // ---- Properties and values

  TStreamProperty Property(int depth) {
    TStreamProperty p;
    // Dotted names arrive as symbol, '.', symbol tokens and are joined; the result is cut to 255
    // bytes, the most a short string holds.
    p.Name = ExpectSymbol();
    Next();
    while (CharIs('.')) {
      Next();
      p.Name += '.';
      p.Name += ExpectSymbol();
      Next();
    }
    if (p.Name.size() > kMaxShortString) p.Name.resize(kMaxShortString);
    ExpectChar('=');
    Next();
    p.Value = Value(depth);
    return p;
  }

  // Every branch except strings leaves the value's last token current, and the Next() at the
  // bottom consumes it.
  TStreamValue Value(int depth) {
    TStreamValue v;
    switch (token_) {
      case TToken::String: {
        // The token text is moved out before Next() overwrites the shared members. Parts joined by
        // '+' form one value, which is wide if any part had a code above 127.
        std::u16string text = std::move(string_);
        std::string bytes = std::move(bytes_);
        bool wide = wide_;
        Next();
        while (CharIs('+')) {
          Next();
          if (token_ != TToken::String) Fail(KivMsg_StringExpected);
          text += string_;
          bytes += bytes_;
          wide = wide || wide_;
          Next();
        }
        return wide ? StringValue(text) : ByteStringValue(bytes, text);
      }
      case TToken::Symbol:
        SymbolValue(v);
        break;
      case TToken::Integer: {
        // Picks the smallest tag for n by the same ranges as TBinaryWriter::Integer.
        const std::int64_t n = IntegerValue();
        if (n >= -128 && n <= 127)
          v.Type = vaInt8;
        else if (n >= -32768 && n <= 32767)
          v.Type = vaInt16;
        else if (n >= std::numeric_limits<std::int32_t>::min() &&
                 n <= std::numeric_limits<std::int32_t>::max())
          v.Type = vaInt32;
        else
          v.Type = vaInt64;
        v.Int = n;
        break;
      }
      case TToken::Float:
        FloatValue(v);
        break;
      case TToken::Char:
        switch (char_) {
          case '[':
            v.Type = vaSet;
            Next();
            if (!CharIs(']')) {
              for (;;) {
                v.Names.push_back(ExpectSymbol());
                if (v.Names.back().size() > kMaxShortString) v.Names.back().resize(kMaxShortString);
                Next();
                if (CharIs(']')) break;
                ExpectChar(',');
                Next();
              }
            }
            break;
          case '(':
            // Lists and collections each add one depth to the property's depth, and the parser
            // refuses to go deeper than 32.
            if (depth >= kMaxValueDepth) Fail(KivMsg_NestedTooDeeply);
            v.Type = vaList;
            Next();
            while (!CharIs(')')) {
              // At the end of input this reports the missing ')' instead of the invalid-value
              // message that Value would give.
              if (token_ == TToken::End) Fail(FormatMessage(KivMsg_CharExpected, {")"}));
              v.List.push_back(Value(depth + 1));
            }
            break;
          case '<':
            if (depth >= kMaxValueDepth) Fail(KivMsg_NestedTooDeeply);
            v.Type = vaCollection;
            Next();
            while (!CharIs('>')) {
              // Each entry must start with "item"; its properties run until "end", whose token the
              // following Next() consumes.
              if (!SymbolIs("item")) Fail(FormatMessage(KivMsg_CharExpected, {"item"}));
              Next();
              TStreamItem item;
              if (CharIs('[')) {
                Next();
                if (token_ != TToken::Integer) Fail(KivMsg_NumberExpected);
                item.HasIndex = true;
                item.Index = IntegerValue();
                Next();
                ExpectChar(']');
                Next();
              }
              while (!SymbolIs("end")) item.Props.push_back(Property(depth + 1));
              Next();
              v.Items.push_back(std::move(item));
            }
            break;
          case '{':
            v.Type = vaBinary;
            // ReadHex reads straight from the text after '{' up to '}', so the '{' token stays
            // current until the Next() below.
            v.Bytes = ReadHex();
            break;
          default:
            Fail(KivMsg_InvalidPropertyValue);
        }
        break;
      case TToken::End:
        Fail(KivMsg_InvalidPropertyValue);
    }
    Next();
    return v;
  }

  void SymbolValue(TStreamValue& v) {
    // symbol_ holds the first identifier and pos_ sits just after it, so further dotted segments
    // are scanned directly from the text. A dot that is not followed by an identifier start is
    // left for the next token.
    std::string name = std::move(symbol_);
    // Component references may be dotted paths ("Series1.Owner").
    while (pos_ < s_.size() && s_[pos_] == '.' && pos_ + 1 < s_.size() && IsIdentStart(s_[pos_ + 1])) {
      ++pos_;
      name += '.';
      name += ScanIdent();
    }
    // True, False and nil are compared through SameText, but INF and NAN must match exactly, as
    // FormatExtended writes them.
    if (SameText(name, "True")) {
      v.Type = vaTrue;
    } else if (SameText(name, "False")) {
      v.Type = vaFalse;
    } else if (SameText(name, "nil")) {
      v.Type = vaNil;
    } else if (name == "INF" || name == "NAN") {
      v.Type = vaExtended;
      const long double x = name == "INF" ? std::numeric_limits<long double>::infinity()
                                          : std::numeric_limits<long double>::quiet_NaN();
      const TExtended e = LongDoubleToExtended(x);
      v.Bytes.assign(reinterpret_cast<const char*>(e.data()), e.size());
    } else {
      v.Type = vaIdent;
      // Longer identifiers are cut to 255 bytes so they fit a short string.
      if (name.size() > kMaxShortString) name.resize(kMaxShortString);
      v.Bytes = std::move(name);
    }
  }

  // from_chars refuses every result below the smallest normal extended value. A subnormal is
  // read scaled up into the normal range and then scaled down, so that it keeps its bits;
  // anything smaller is zero and anything larger infinite.
  static long double OutOfRangeExtended(std::string_view text) {
    const long double sign = text[0] == '-' ? -1 : 1;
    const std::size_t e = text.find_first_of("eE");
    if (e == std::string_view::npos) return sign * std::numeric_limits<long double>::infinity();
    const char* p = text.data() + e + 1;
    const char* end = text.data() + text.size();
    if (p == end || *p != '-') return sign * std::numeric_limits<long double>::infinity();
    int exp = 0;
    if (std::from_chars(p, end, exp).ec != std::errc()) return sign * 0.0L;
    // Adding 4000 to the exponent brings the digits into range. Example: "2E-4940" is read as
    // 2E-940 and multiplied by 1e-4000L, which gives the subnormal nearest 2 times 10^-4940.
    const std::string scaled = std::string(text.substr(0, e)) + "E" + std::to_string(exp + 4000);
    long double m = 0;
    // If the text is still out of range after the shift, the value lies below even the subnormals
    // and becomes zero with its sign.
    if (std::from_chars(scaled.data(), scaled.data() + scaled.size(), m).ec != std::errc())
      return sign * 0.0L;
    return m * 1e-4000L;
  }

  void FloatValue(TStreamValue& v) {
    const std::string_view text = number_;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // The suffix picks the kind: s gives a 32-bit float, d a double tagged as a date, c currency,
    // and no suffix an extended value built through long double.
    switch (suffix_) {
      case 's':
      case 'S': {
        float f = 0;
        if (std::from_chars(first, last, f).ptr != last) Fail(KivMsg_NumberExpected);
        v.Type = vaSingle;
        v.Bytes.assign(reinterpret_cast<const char*>(&f), 4);
        return;
      }
      case 'd':
      case 'D': {
        double d = 0;
        if (std::from_chars(first, last, d).ptr != last) Fail(KivMsg_NumberExpected);
        v.Type = vaDate;
        v.Bytes.assign(reinterpret_cast<const char*>(&d), 8);
        return;
      }
      case 'c':
      case 'C':
        v.Type = vaCurrency;
        v.Int = CurrencyValue(text);
        return;
      default: {
        long double x = 0;
        // ScanNumber delivers -INF as the whole token text.
        if (text == "-INF") {
          x = -std::numeric_limits<long double>::infinity();
        } else {
          const auto r = std::from_chars(first, last, x);
          if (r.ptr != last) Fail(KivMsg_NumberExpected);
          // from_chars leaves x untouched on out_of_range, so the value is rebuilt from the text.
          if (r.ec == std::errc::result_out_of_range) x = OutOfRangeExtended(text);
        }
        v.Type = vaExtended;
        const TExtended e = LongDoubleToExtended(x);
        v.Bytes.assign(reinterpret_cast<const char*>(e.data()), e.size());
      }
    }
  }

  // Currency is exact to four decimals: the digits are scaled by 10000 without a float.
  std::int64_t CurrencyValue(std::string_view text) {
    // Example "12.34567": the digits build 123456 once four decimals are read, the trailing 7 is
    // dropped without rounding, and no scaling is left, giving 12.3456. "5" has no point, so it is
    // multiplied by 10 four times to 50000.
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (negative) ++i;
    __int128 units = 0;
    int decimals = -1;
    bool any = false;
    for (; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '.' && decimals < 0) {
        decimals = 0;
        continue;
      }
      // A second '.', an exponent letter or any other character fails here.
      if (c < '0' || c > '9') Fail(KivMsg_NumberExpected);
      any = true;
      if (decimals >= 4) continue;  // beyond the currency's precision
      units = units * 10 + (c - '0');
      if (decimals >= 0) ++decimals;
      // The 2^70 cap keeps __int128 far from overflow while digits are added. The int64 range is
      // checked only after the sign is applied, so the most negative value is accepted.
      if (units > (static_cast<__int128>(1) << 70)) Fail(KivMsg_NumberExpected);
    }
    if (!any) Fail(KivMsg_NumberExpected);
    for (int d = decimals < 0 ? 0 : decimals; d < 4; ++d) units *= 10;
    if (negative) units = -units;
    if (units < std::numeric_limits<std::int64_t>::min() || units > std::numeric_limits<std::int64_t>::max())
      Fail(KivMsg_NumberExpected);
    return static_cast<std::int64_t>(units);
  }

  std::int64_t IntegerValue() {
    std::int64_t n = 0;
    std::string_view text = number_;
    // '$' marks hexadecimal, optionally preceded by '-'. The digits are read as unsigned 64-bit
    // and reinterpreted, so "$FFFFFFFFFFFFFFFF" is -1, and so is "-$1".
    if (!text.empty() && (text[0] == '$' || (text.size() > 1 && text[0] == '-' && text[1] == '$'))) {
      const bool negative = text[0] == '-';
      text.remove_prefix(negative ? 2 : 1);
      std::uint64_t u = 0;
      const auto r = std::from_chars(text.data(), text.data() + text.size(), u, 16);
      if (r.ec != std::errc() || r.ptr != text.data() + text.size()) Fail(KivMsg_NumberExpected);
      n = static_cast<std::int64_t>(negative ? 0 - u : u);
      return n;
    }
    // Decimal text outside the int64 range fails rather than wraps.
    const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) Fail(KivMsg_NumberExpected);
    return n;
  }

  // A string written without codes above 127 keeps its bytes as they stand, as a single-byte
  // string does in the binary form, so that converting it back gives the same stream.
  static TStreamValue ByteStringValue(const std::string& bytes, const std::u16string& text) {
    // Example: a raw byte E9 in quotes is invalid UTF-8, so string_ holds U+FFFD while bytes_
    // holds E9. Keeping the bytes makes it a tag 6 string with byte E9 again. ASCII or empty text
    // goes through StringValue instead.
    if (bytes.empty() || IsAscii(bytes)) return StringValue(text);
    TStreamValue v;
    v.Type = bytes.size() <= kMaxShortString ? vaString : vaLString;
    v.Bytes = bytes;
    return v;
  }

  // Encodes the text with the binary writer's string rule and parses those bytes back, so the
  // value carries the same tag and bytes TBinaryWriter would write.
  static TStreamValue StringValue(const std::u16string& text) {
    std::vector<std::uint8_t> bytes;
    TBinaryWriter w(bytes);
    w.String16(text);
    TBinaryReader r(bytes);
    return ParseBinaryValue(r, TBadTagReport::Converter);
  }

  std::string ReadHex() {
    // The token is '{': the hexadecimal digits follow up to '}', across lines.
    std::string bytes;
    int high = -1;
    for (;;) {
      if (pos_ >= s_.size()) Fail(KivMsg_InvalidBinaryValue);
      const char c = s_[pos_++];
      if (c == '}') break;
      if (c == '\n') ++line_;
      // Whitespace, line breaks included, may appear anywhere between digits; line_ still counts
      // lines so later errors name the right one.
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else
        Fail(KivMsg_InvalidBinaryValue);
      if (high < 0) {
        high = d;
      } else {
        bytes += static_cast<char>((high << 4) | d);
        high = -1;
      }
    }
    // An odd number of digits leaves half a byte, which is refused.
    if (high >= 0) Fail(KivMsg_InvalidBinaryValue);
    return bytes;
  }

  // ---- Tokens

  static bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
  static bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

  // Callers have already checked the first character, so this only extends the identifier from
  // pos_.
  std::string ScanIdent() {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && IsIdentChar(s_[pos_])) ++pos_;
    return std::string(s_.substr(start, pos_ - start));
  }

  // Skips blanks while counting lines, records the line where the token starts for error messages,
  // then classifies the token by its first character.
  void Next() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') ++line_;
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      ++pos_;
    }
    tokenLine_ = line_;
    if (pos_ >= s_.size()) {
      token_ = TToken::End;
      return;
    }
    const char c = s_[pos_];
    if (IsIdentStart(c)) {
      token_ = TToken::Symbol;
      symbol_ = ScanIdent();
    } else if (c == '\'' || c == '#') {
      token_ = TToken::String;
      ScanString();
    } else if ((c >= '0' && c <= '9') || c == '$' ||
               (c == '-' && pos_ + 1 < s_.size() &&
                ((s_[pos_ + 1] >= '0' && s_[pos_ + 1] <= '9') || s_[pos_ + 1] == '$' ||
                 s_[pos_ + 1] == 'I'))) {
      // '-' starts a number only before a digit, '$' or 'I' (the last for -INF); otherwise it
      // becomes a Char token.
      ScanNumber();
    } else {
      token_ = TToken::Char;
      char_ = c;
      ++pos_;
    }
  }

  void ScanNumber() {
    const std::size_t start = pos_;
    suffix_ = 0;
    // -INF counts only as a whole word, so "-INFO" is not taken for it.
    if (s_.substr(pos_, 4) == "-INF" && (pos_ + 4 >= s_.size() || !IsIdentChar(s_[pos_ + 4]))) {
      pos_ += 4;
      token_ = TToken::Float;
      number_ = "-INF";
      return;
    }
    if (s_[pos_] == '-') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '$') {
      ++pos_;
      while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
      token_ = TToken::Integer;
      number_ = s_.substr(start, pos_ - start);
      return;
    }
    token_ = TToken::Integer;
    // Digits alone make an Integer token; a '.', an 'e' or 'E', or a sign right after one of those
    // makes it Float. The text is checked later, by from_chars in FloatValue.
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c >= '0' && c <= '9') {
        ++pos_;
      } else if (c == '.' || c == 'e' || c == 'E' ||
                 ((c == '+' || c == '-') && (s_[pos_ - 1] == 'e' || s_[pos_ - 1] == 'E'))) {
        token_ = TToken::Float;
        ++pos_;
      } else {
        break;
      }
    }
    number_ = s_.substr(start, pos_ - start);
    if (pos_ < s_.size()) {
      const char c = s_[pos_];
      // A suffix letter right after the digits makes the token Float and stays out of number_.
      // Example: "12c" gives number_ "12" and suffix 'c'.
      if (c == 's' || c == 'S' || c == 'c' || c == 'C' || c == 'd' || c == 'D') {
        token_ = TToken::Float;
        suffix_ = c;
        ++pos_;
      }
    }
  }

  // Quoted runs ('' is a quote inside them) and #codes, adjacent to each other.
  void ScanString() {
    // The pieces must touch, since any other character, a blank included, ends the token. string_
    // collects UTF-16 units, and bytes_ collects the bytes as written until a #code above 127 sets
    // wide_.
    string_.clear();
    bytes_.clear();
    wide_ = false;
    for (;;) {
      if (pos_ >= s_.size()) break;
      const char c = s_[pos_];
      if (c == '#') {
        ++pos_;
        const std::size_t start = pos_;
        unsigned code = 0;
        std::from_chars_result r{};
        if (pos_ < s_.size() && s_[pos_] == '$') {
          ++pos_;
          const std::size_t hexStart = pos_;
          while (pos_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[pos_]))) ++pos_;
          r = std::from_chars(s_.data() + hexStart, s_.data() + pos_, code, 16);
        } else {
          while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
          r = std::from_chars(s_.data() + start, s_.data() + pos_, code);
        }
        // A bare "#", a "#$" without digits, or a code above 0xFFFF is refused; "#$41" and "#65"
        // both give 'A'.
        if (r.ec != std::errc() || pos_ == start || code > 0xFFFF) Fail(KivMsg_InvalidPropertyValue);
        string_ += static_cast<char16_t>(code);
        if (code > 127)
          wide_ = true;
        else
          bytes_ += static_cast<char>(code);
      } else if (c == '\'') {
        ++pos_;
        std::string run;
        for (;;) {
          // A quoted run cannot cross a line end.
          if (pos_ >= s_.size() || s_[pos_] == '\r' || s_[pos_] == '\n') Fail(KivMsg_UnterminatedString);
          if (s_[pos_] == '\'') {
            if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
              run += '\'';
              pos_ += 2;
              continue;
            }
            ++pos_;
            break;
          }
          run += s_[pos_++];
        }
        // Quoted text is read as UTF-8 for string_, with invalid bytes becoming U+FFFD, and kept
        // raw in bytes_.
        string_ += Utf8ToUtf16(run);
        bytes_ += run;
      } else {
        break;
      }
    }
  }

  bool SymbolIs(const char* word) const { return token_ == TToken::Symbol && SameText(symbol_, word); }
  bool CharIs(char c) const { return token_ == TToken::Char && char_ == c; }

  std::string ExpectSymbol() {
    if (token_ != TToken::Symbol) Fail(KivMsg_IdentifierExpected);
    return symbol_;
  }
  void ExpectChar(char c) {
    if (!CharIs(c)) Fail(FormatMessage(KivMsg_CharExpected, {std::string(1, c)}));
  }

  // Every error names the line on which the current token began.
  [[noreturn]] void Fail(const std::string& message) const {
    throw KivException(FormatMessage(KivMsg_ParseErrorOnLine, {message, std::to_string(tokenLine_)}));
  }

  // A view of the caller's text, which must stay alive while parsing; number_ points into it too.
  std::string_view s_;
  std::size_t pos_ = 0;
  int line_ = 1;
  int tokenLine_ = 1;
  TToken token_ = TToken::End;
  std::string symbol_;
  std::u16string string_;
  std::string bytes_;  // the same string as written, while no code above 127 makes it wide
  bool wide_ = false;
  std::string_view number_;
  char suffix_ = 0;
  char char_ = 0;
};

}  // namespace

std::string ComponentToText(const TStreamNode& node) {
  TTextPrinter printer;
  printer.Component(node, 0);
  return printer.Take();
}

// Parsing returns after the root's "end"; the token after it is never examined.
TStreamNode ParseTextComponent(std::string_view text) {
  TTextParser parser(text);
  return parser.Component(0);
}

}  // namespace kiv::chartfile
