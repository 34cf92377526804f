/*
 * Turns numbers and TDateTime values into text under a TFormatSettings. Every number path first
 * reduces the magnitude to TDigits, a 15-significant-digit decimal form made by std::to_chars, so
 * rounding acts on decimal digits, not on the binary value. FloatToStr lays those digits out in
 * fixed or E notation. FormatFloat picks a mask section with SplitSections; ReadLayout measures
 * its placeholders, ShownDigits rounds and splits the digits, and ApplySection walks the section
 * again, emitting digits, separators and literals. FormatDateTime decodes the value once into
 * TDateTimeParts, and TDateTimeWriter scans the pattern letter run by letter run, nesting locale
 * patterns at most one level.
 */
#include "engine/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/datetime.h"

namespace kiv {

TFormatSettings& FormatSettings() {
  static TFormatSettings settings;
  return settings;
}

namespace {

// The decimal digits of a non-negative value: value = 0.d1d2...dn x 10^Exponent, without
// trailing zeros; no digits means zero.
struct TDigits {
  // Holds the at most 15 digits ToDigits produces. Example: 123.45 is "12345" with Exponent 3.
  char Digit[24] = {};
  int Count = 0;
  int Exponent = 0;

  std::string_view View() const { return {Digit, static_cast<size_t>(Count)}; }

  void TrimZeros() {
    while (Count > 0 && Digit[Count - 1] == '0') --Count;
    // Resets the exponent so that every zero has the same digits and exponent, which SameFloatText
    // compares.
    if (Count == 0) Exponent = 0;
  }

  // Keeps `keep` significant digits, rounding half away from zero.
  void Round(int keep) {
    if (keep >= Count) return;
    // The value rounds to zero. Example: 0.0004 shown with two decimals has Exponent -3, so keep
    // is -1.
    if (keep < 0) {
      Count = 0;
      Exponent = 0;
      return;
    }
    // Only the first dropped digit is inspected; because the digits are of a magnitude, this
    // rounds half away from zero.
    const bool up = Digit[keep] >= '5';
    Count = keep;
    if (up) {
      int i = keep - 1;
      while (i >= 0 && Digit[i] == '9') --i;
      // Every kept digit was a 9. Example: 999.5 kept to 3 digits becomes "1" with Exponent 4,
      // that is 1000.
      if (i < 0) {
        Digit[0] = '1';
        Count = 1;
        ++Exponent;
      } else {
        ++Digit[i];
        // The nines after the incremented digit become zeros and are dropped.
        Count = i + 1;
      }
    }
    TrimZeros();
  }
};

constexpr int GeneralPrecision = 15;

TDigits ToDigits(double magnitude) {
  TDigits result;
  if (magnitude == 0) return result;
  char text[40];
  // "d.ddddddddddddddde+XX", whatever the C locale says.
  const auto end =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, GeneralPrecision - 1)
          .ptr;
  const char* p = text;
  // Collects the digits and skips the point.
  for (; p != end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') result.Digit[result.Count++] = *p;
  if (p != end) {
    // from_chars takes no '+'; the text is not null-terminated.
    const char* e = p + 1;
    if (e != end && *e == '+') ++e;
    int exponent = 0;
    std::from_chars(e, end, exponent);
    // d.ddd x 10^X equals 0.dddd x 10^(X+1). Example: "1.23450000000000e+02" gives Exponent 3.
    result.Exponent = exponent + 1;
  }
  result.TrimZeros();
  return result;
}

const char* NonFiniteText(double value) {
  if (std::isnan(value)) return "NAN";
  // Only non-finite values reach here, so anything not NaN is an infinity.
  return value < 0 ? "-INF" : "INF";
}

void AppendZeros(std::string& out, int count) {
  if (count > 0) out.append(static_cast<size_t>(count), '0');
}

// Copies a quoted literal starting at the opening quote `i`; returns the index after it.
size_t AppendQuoted(std::string& out, std::string_view text, size_t i) {
  const char quote = text[i];
  size_t close = text.find(quote, i + 1);
  // An unclosed quote copies the rest of the text.
  if (close == std::string_view::npos) close = text.size();
  out.append(text.substr(i + 1, close - i - 1));
  // The min keeps the returned index from passing the end when the quote is unclosed.
  return std::min(close + 1, text.size());
}

size_t SkipQuoted(std::string_view text, size_t i) {
  const size_t close = text.find(text[i], i + 1);
  return close == std::string_view::npos ? text.size() : close + 1;
}

// ---- Number masks -------------------------------------------------------------------------

// What a mask section asks for, from a first pass over it.
struct TMaskLayout {
  int IntPlaces = 0;     // digit placeholders before the decimal point
  // Example: "#,##0.00#" has IntPlaces 4, IntMinDigits 1, DecPlaces 3 and DecMinDigits 2.
  int IntMinDigits = 0;  // placeholders from the first '0' to the decimal point
  int DecPlaces = 0;     // digit placeholders after the decimal point
  int DecMinDigits = 0;  // placeholders up to the last '0' after the decimal point
  bool Thousands = false;
  bool HasDecimalPoint = false;
  size_t ExpAt = std::string_view::npos;  // position of the E of scientific notation
  int ExpDigits = 0;

  bool Scientific() const { return ExpAt != std::string_view::npos; }
};

// Scientific notation: E or e, a sign, then at least one '0'.
bool ExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 2 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-') &&
         s[i + 2] == '0';
}

TMaskLayout ReadLayout(std::string_view s) {
  TMaskLayout layout;
  int firstIntZero = -1;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      i = SkipQuoted(s, i);
      continue;
    }
    if (c == '0' || c == '#') {
      if (!layout.HasDecimalPoint) {
        if (c == '0' && firstIntZero < 0) firstIntZero = layout.IntPlaces;
        ++layout.IntPlaces;
      } else {
        ++layout.DecPlaces;
        // Records the index of the last '0', so '#' placeholders after it stay optional.
        if (c == '0') layout.DecMinDigits = layout.DecPlaces;
      }
    } else if (c == '.') {
      layout.HasDecimalPoint = true;
    } else if (c == ',') {
      layout.Thousands = true;
    } else if (ExponentAt(s, i)) {
      layout.ExpAt = i;
      // Skips the E and the sign; the loop then counts the exponent's zeros.
      i += 2;
      while (i < s.size() && s[i] == '0') {
        ++layout.ExpDigits;
        ++i;
      }
      break;  // the rest of the section is literal text
    }
    ++i;
  }
  if (firstIntZero >= 0) layout.IntMinDigits = layout.IntPlaces - firstIntZero;
  return layout;
}

// The digits a section shows for a magnitude: integer digits (no leading zeros), decimal
// digits (no trailing zeros) and the exponent of scientific notation.
struct TShownDigits {
  std::string Int;
  std::string Dec;
  int Exponent = 0;
  bool Zero = true;
};

TShownDigits ShownDigits(const TMaskLayout& layout, TDigits x) {
  TShownDigits shown;
  if (layout.Scientific()) {
    // Rounds to the total number of placeholders. Example: 12345 through "0.00E+00" keeps "123"
    // and shows 1.23E+04, the exponent being 5 - 1.
    x.Round(std::max(layout.IntPlaces + layout.DecPlaces, 1));
    if (x.Count == 0) return shown;
    const std::string_view r = x.View();
    const auto intCount = static_cast<size_t>(layout.IntPlaces);
    shown.Int = std::string(r.substr(0, intCount));
    // Pads when fewer digits remain than integer placeholders. Example: 1 through "00E+0" shows
    // "10E-1".
    AppendZeros(shown.Int, layout.IntPlaces - x.Count);
    if (r.size() > intCount) shown.Dec = std::string(r.substr(intCount));
    shown.Exponent = x.Exponent - layout.IntPlaces;
    shown.Zero = false;
    return shown;
  }
  // Keeps the digits down to the last decimal placeholder. Example: 1.005 is "1005" with Exponent
  // 1; keeping 3 rounds it to "101", shown as "1" and "01".
  x.Round(x.Exponent + layout.DecPlaces);
  if (x.Count == 0) return shown;
  const std::string_view r = x.View();
  if (x.Exponent > 0) {
    shown.Int = std::string(r.substr(0, static_cast<size_t>(x.Exponent)));
    // Restores trailing integer zeros that TDigits drops. Example: 1500 is "15" with Exponent 4.
    AppendZeros(shown.Int, x.Exponent - x.Count);
  }
  if (x.Count > x.Exponent) {
    // Adds the leading decimal zeros. Example: 0.012 is "12" with Exponent -1, giving "012".
    AppendZeros(shown.Dec, -x.Exponent);
    shown.Dec += r.substr(static_cast<size_t>(std::max(x.Exponent, 0)));
  }
  shown.Zero = false;
  return shown;
}

std::string ApplySection(std::string_view s, double magnitude, bool negative,
                         const TFormatSettings& settings) {
  const TMaskLayout layout = ReadLayout(s);
  const TDigits digits = ToDigits(magnitude);
  // Too many integer digits for fixed notation: the general text says it better.
  if (!layout.Scientific() && digits.Count > 0 && digits.Exponent > 18)
    return FloatToStr(negative ? -magnitude : magnitude, settings);

  const TShownDigits shown = ShownDigits(layout, digits);
  const int intLength = std::max(static_cast<int>(shown.Int.size()), layout.IntMinDigits);
  std::string intDigits(static_cast<size_t>(intLength) - shown.Int.size(), '0');
  intDigits += shown.Int;
  const int decLength = std::max(static_cast<int>(shown.Dec.size()), layout.DecMinDigits);
  std::string decDigits = shown.Dec;
  AppendZeros(decDigits, decLength - static_cast<int>(decDigits.size()));

  std::string out;
  // The sign is shown only when the first section serves a negative value, and not once it has
  // rounded to zero.
  if (negative && !shown.Zero) out += '-';

  // Integer digits up to and including position `last`, with thousands separators.
  int nextInt = 0;
  const auto emitInt = [&](int last) {
    for (; nextInt <= last; ++nextInt) {
      // A separator goes before each digit that has a multiple of three digits after it. Example:
      // "1234567" becomes "1,234,567".
      if (layout.Thousands && nextInt > 0 && (intLength - nextInt) % 3 == 0)
        out += settings.ThousandSeparator;
      out += intDigits[static_cast<size_t>(nextInt)];
    }
  };
  // Placeholders line up with the integer digits from the right; the first one also takes
  // every digit that has no placeholder of its own.
  const int shift = intLength - layout.IntPlaces;
  int intPlace = 0;
  int decPlace = 0;
  bool afterPoint = false;
  for (size_t i = 0; i < s.size();) {
    const char c = s[i];
    if (c == '"' || c == '\'') {
      i = AppendQuoted(out, s, i);
      continue;
    }
    if (i == layout.ExpAt) {
      // The E is copied as written, so its case is kept.
      out += c;
      const int e = shown.Exponent;
      // A minus sign is written for a negative exponent whatever the mask says; a plus sign only
      // when the mask has one.
      if (e < 0)
        out += '-';
      else if (s[i + 1] == '+')
        out += '+';
      const std::string expText = std::to_string(std::abs(e));
      AppendZeros(out, layout.ExpDigits - static_cast<int>(expText.size()));
      out += expText;
      // Skips the E, the sign and the exponent's zeros.
      i += 2 + static_cast<size_t>(layout.ExpDigits);
      // What follows the exponent is literal text.
      for (; i < s.size();) {
        if (s[i] == '"' || s[i] == '\'')
          i = AppendQuoted(out, s, i);
        else
          out += s[i++];
      }
      break;
    }
    if (c == '0' || c == '#') {
      if (!afterPoint)
        emitInt(intPlace++ + shift);
      else if (decPlace < decLength)
        out += decDigits[static_cast<size_t>(decPlace++)];
    } else if (c == '.') {
      if (!afterPoint) {
        afterPoint = true;
        // Without a decimal point, the last integer placeholder writes up to intLength - 1 itself,
        // so no digit is lost.
        emitInt(intLength - 1);  // the integer digits, when no placeholder took them
        // Example: 3 through "0.##" gives "3", without a separator.
        if (decLength > 0) out += settings.DecimalSeparator;
      }
    } else if (c != ',') {
      out += c;
    }
    ++i;
  }
  return out;
}

// Splits a mask into at most three sections at semicolons outside quotes.
int SplitSections(std::string_view mask, std::string_view (&sections)[3]) {
  int count = 0;
  size_t start = 0;
  // Running to mask.size() closes the last section; text after a third semicolon is ignored. An
  // empty mask yields one empty section.
  for (size_t i = 0; i <= mask.size() && count < 3;) {
    if (i == mask.size() || mask[i] == ';') {
      sections[count++] = mask.substr(start, i - start);
      start = ++i;
    } else if (mask[i] == '"' || mask[i] == '\'') {
      i = SkipQuoted(mask, i);
    } else {
      ++i;
    }
  }
  return count;
}

// ---- Date-time patterns -------------------------------------------------------------------

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  // Compares against the upper-case word, so the word must be given in capitals.
  if (text.size() - at < word.size()) return false;
  for (size_t k = 0; k < word.size(); ++k)
    if (Upper(text[at + k]) != word[k]) return false;
  return true;
}

void AppendNumber(std::string& out, int value, int width) {
  const std::string text = std::to_string(value);
  // Pads to the width but never truncates a longer number.
  AppendZeros(out, width - static_cast<int>(text.size()));
  out += text;
}

class TDateTimeWriter {
 public:
  TDateTimeWriter(const TDateTimeParts& parts, const TFormatSettings& settings)
      : parts_(parts), settings_(settings) {}

  // Nested patterns (c, ddddd, t ...) go one level deep, so that a locale pattern naming
  // itself cannot recurse.
  void Append(std::string_view pattern, int level) {
    // The top-level call uses level 0, so only one level of nested locale patterns is expanded.
    if (level >= 2) return;
    char lastToken = ' ';
    for (size_t i = 0; i < pattern.size();) {
      const char c = pattern[i];
      char token = Upper(c);
      if (token >= 'A' && token <= 'Z') {
        // lastToken only tracks letters, so in "hh:mm" the separator keeps the m as minutes.
        if (token == 'M' && lastToken == 'H') token = 'N';
        lastToken = token;
      }
      size_t count = 1;
      // A run of one letter in either case counts as a single token; runs of 'A' are not counted
      // because AppendAmPm decides how much the marker takes.
      if (token >= 'A' && token <= 'Z' && token != 'A')
        while (i + count < pattern.size() && Upper(pattern[i + count]) == Upper(c)) ++count;
      switch (token) {
        case 'Y':
          // Two or fewer y's give the year modulo 100; three or more give four digits.
          if (count <= 2)
            AppendNumber(out_, parts_.Year % 100, 2);
          else
            AppendNumber(out_, parts_.Year, 4);
          break;
        case 'M':
          if (count <= 2)
            AppendNumber(out_, parts_.Month, static_cast<int>(count));
          else
            out_ += (count == 3 ? settings_.ShortMonthNames : settings_.LongMonthNames)[parts_.Month - 1];
          break;
        case 'D':
          if (count <= 2)
            AppendNumber(out_, parts_.Day, static_cast<int>(count));
          else if (count <= 4)
            out_ += (count == 3 ? settings_.ShortDayNames : settings_.LongDayNames)[parts_.DayOfWeek - 1];
          else
            Append(count == 5 ? settings_.ShortDateFormat : settings_.LongDateFormat, level + 1);
          break;
        case 'H': {
          int hour = parts_.Hour;
          // The search starts after the whole run of h's.
          if (TwelveHourClock(pattern, i + count)) {
            hour %= 12;
            if (hour == 0) hour = 12;
          }
          AppendNumber(out_, hour, count == 1 ? 1 : 2);
          break;
        }
        case 'N':
          AppendNumber(out_, parts_.Minute, count == 1 ? 1 : 2);
          break;
        case 'S':
          AppendNumber(out_, parts_.Second, count == 1 ? 1 : 2);
          break;
        case 'Z':
          AppendNumber(out_, parts_.MilliSecond, count == 1 ? 1 : 3);
          break;
        case 'T':
          Append(count == 1 ? settings_.ShortTimeFormat : settings_.LongTimeFormat, level + 1);
          break;
        case 'C':
          Append(settings_.ShortDateFormat, level + 1);
          // Exactly midnight omits the time.
          if (parts_.Hour || parts_.Minute || parts_.Second || parts_.MilliSecond) {
            out_ += ' ';
            Append(settings_.LongTimeFormat, level + 1);
          }
          break;
        case 'A':
          count = AppendAmPm(pattern, i);
          break;
        case '/':
          out_ += settings_.DateSeparator;
          break;
        case ':':
          out_ += settings_.TimeSeparator;
          break;
        case '"':
        case '\'':
          // Turns the consumed length of the quote into the step for i.
          count = AppendQuoted(out_, pattern, i) - i;
          break;
        default:
          // Copies the whole run of a letter that is not a token, or a single other character.
          out_.append(pattern.substr(i, count));
          break;
      }
      i += count;
    }
  }

  std::string Take() { return std::move(out_); }

 private:
  bool PM() const { return parts_.Hour >= 12; }

  // An hour uses the 12-hour clock when an am/pm marker follows it before the next hour.
  static bool TwelveHourClock(std::string_view pattern, size_t from) {
    bool quoted = false;
    for (size_t i = from; i < pattern.size(); ++i) {
      const char c = Upper(pattern[i]);
      if (c == '"' || c == '\'') {
        // Quoted text is skipped, so an "am" inside quotes does not switch the clock.
        quoted = !quoted;
      } else if (!quoted && c == 'A') {
        return StartsWithNoCase(pattern, i, "AM/PM") || StartsWithNoCase(pattern, i, "A/P") ||
               StartsWithNoCase(pattern, i, "AMPM");
      } else if (!quoted && c == 'H') {
        // A following hour ends the search, so a marker belongs only to the nearest hour before
        // it.
        return false;
      }
    }
    return false;
  }

  // Returns the length of the marker consumed (1 for a plain letter "a").
  size_t AppendAmPm(std::string_view pattern, size_t i) {
    if (StartsWithNoCase(pattern, i, "AM/PM")) {
      // Copies "am" or "pm" from the pattern itself, so the case written there is kept.
      out_.append(pattern.substr(PM() ? i + 3 : i, 2));
      return 5;
    }
    if (StartsWithNoCase(pattern, i, "A/P")) {
      // Likewise copies the a or p as written.
      out_ += pattern[PM() ? i + 2 : i];
      return 3;
    }
    if (StartsWithNoCase(pattern, i, "AMPM")) {
      out_ += PM() ? settings_.TimePMString : settings_.TimeAMString;
      return 4;
    }
    out_ += pattern[i];
    return 1;
  }

  const TDateTimeParts& parts_;
  const TFormatSettings& settings_;
  std::string out_;
};

}  // namespace

std::string FloatToStr(double value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  const TDigits x = ToDigits(std::fabs(value));
  if (x.Count == 0) return "0";
  std::string out;
  if (value < 0) out += '-';
  const std::string_view d = x.View();
  // E notation above 15 integer digits or below 0.0001. Example: 1.5e-7 is "15" with Exponent -6
  // and gives "1.5E-7"; 0.0001 has Exponent -3 and stays fixed.
  if (x.Exponent > GeneralPrecision || x.Exponent < -3) {
    out += d[0];
    if (d.size() > 1) {
      out += settings.DecimalSeparator;
      out += d.substr(1);
    }
    out += 'E';
    // The TDigits exponent is one above the scientific one.
    out += std::to_string(x.Exponent - 1);
  } else if (x.Exponent <= 0) {
    out += '0';
    out += settings.DecimalSeparator;
    AppendZeros(out, -x.Exponent);
    // Example: 0.0123 has Exponent -1, giving "0.0" and then "123".
    out += d;
  } else {
    const auto intCount = static_cast<size_t>(x.Exponent);
    out += d.substr(0, intCount);
    // Example: 1500 is "15" with Exponent 4, giving "1500".
    AppendZeros(out, x.Exponent - x.Count);
    if (d.size() > intCount) {
      out += settings.DecimalSeparator;
      out += d.substr(intCount);
    }
  }
  return out;
}

bool SameFloatText(double a, double b) {
  // Catches 0 and -0, which the sign test below would split.
  if (a == b) return true;
  if (!std::isfinite(a) || !std::isfinite(b)) return std::isnan(a) && std::isnan(b);
  // Values of opposite sign never share a text, since the negative one is written with a minus.
  if ((a < 0) != (b < 0)) return false;
  const TDigits x = ToDigits(std::fabs(a));
  const TDigits y = ToDigits(std::fabs(b));
  return x.Exponent == y.Exponent && x.View() == y.View();
}

std::string FormatFloat(std::string_view mask, double value, const TFormatSettings& settings) {
  if (!std::isfinite(value)) return NonFiniteText(value);
  std::string_view sections[3];
  const int count = SplitSections(mask, sections);
  int index = 0;
  // An empty negative or zero section leaves index 0; -0 compares equal to 0, so it takes the zero
  // section.
  if (value < 0 && count > 1 && !sections[1].empty())
    index = 1;
  else if (value == 0 && count > 2 && !sections[2].empty())
    index = 2;
  // Only an empty first section reaches here. Example: ";0" for a positive value gives FloatToStr.
  if (sections[index].empty()) return FloatToStr(value, settings);
  // The negative section writes its own signs, so the minus is added only when the first section
  // serves a negative value.
  return ApplySection(sections[index], std::fabs(value), value < 0 && index == 0, settings);
}

std::string FormatDateTime(std::string_view pattern, TDateTime value, const TFormatSettings& settings) {
  const auto parts = DecodeDateTime(value);
  // Values outside the date range and NaN give an empty text.
  if (!parts) return {};
  TDateTimeWriter writer(*parts, settings);
  writer.Append(pattern.empty() ? std::string_view("c") : pattern, 0);
  return writer.Take();
}

std::string DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("ddddd", value, settings);
}

std::string TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("tt", value, settings);
}

std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime("c", value, settings);
}

}  // namespace kiv
