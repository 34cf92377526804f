/*
 * Recognizes dates and times in plot columns. ISO 8601 text becomes a TDateTime at once, while
 * written forms such as 19/9/2003 are read through DatePattern, which compiles a pattern like
 * dd/mm/yyyy into day, month, month-name, year, blank and literal tokens. DateForms keeps ISO at
 * index 0 and the other forms in order of preference. Match tests one field against the forms
 * still possible, given as a bit mask, and returns the forms that read it; a non-ISO read is
 * stored as a packed number. Once a column's mask is settled, Unpack turns each packed number into
 * a TDateTime by the first form left, and Example shows that form in messages.
 */
#include "cli/plotdateforms.h"

#include <cmath>
#include <limits>

#include "engine/datetime.h"

namespace kiv::cli {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Reads exactly `count` digits and moves p past them. It returns -1 when a digit is missing. For
// example, "2003-" with count 4 gives 2003 and leaves p at '-'.
int Digits(const char*& p, const char* end, int count) {
  int value = 0;
  for (int i = 0; i < count; ++i, ++p) {
    if (p >= end || !IsDigit(*p)) return -1;
    value = value * 10 + (*p - '0');
  }
  return value;
}

// One or two digits.
int ShortNumber(const char*& p, const char* end) {
  // Returns -1 without moving p when no digit starts the text. A third digit is left for the
  // caller, so "123" reads as 12.
  if (p >= end || !IsDigit(*p)) return -1;
  int value = *p++ - '0';
  if (p < end && IsDigit(*p)) value = value * 10 + (*p++ - '0');
  return value;
}

// Minutes, seconds and their fraction after the hour: ":mm", ":mm:ss", ":mm:ss.fff".
bool ScanMinutes(const char*& p, const char* end, int hour, double& seconds) {
  // A fraction needs at least one digit after '.' or ','. For example, "12:30:05.25" gives 12*3600
  // + 30*60 + 5 + 0.25 = 45005.25 seconds.
  if (p >= end || *p++ != ':') return false;
  const int minute = Digits(p, end, 2);
  if (minute < 0) return false;
  int second = 0;
  double fraction = 0;
  if (p < end && *p == ':') {
    ++p;
    second = Digits(p, end, 2);
    if (second < 0) return false;
    if (p < end && (*p == '.' || *p == ',')) {
      ++p;
      const char* digits = p;
      double scale = 0.1;
      for (; p < end && IsDigit(*p); ++p, scale /= 10) fraction += (*p - '0') * scale;
      if (p == digits) return false;
    }
  }
  // 24:00 ends the day; a leap second 60 runs into the next minute.
  if (hour > 24 || minute > 59 || second > 60 ||
      (hour == 24 && (minute != 0 || second != 0 || fraction != 0)))
    return false;
  // The sum can reach 86400 (24:00 or 23:59:60) and goes slightly past it with a leap second and a
  // fraction.
  seconds = hour * 3600.0 + minute * 60.0 + second + fraction;
  return true;
}

// English month names, abbreviated or whole (and "Sept"), case-blind: 1..12, or 0.
int MonthName(const char*& p, const char* end) {
  static constexpr const char* kNames[] = {"january",   "february", "march",    "april",
                                           "may",       "june",     "july",     "august",
                                           "september", "october",  "november", "december"};
  const char* start = p;
  while (p < end && ((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z'))) ++p;
  const auto length = static_cast<std::size_t>(p - start);
  if (length < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    const std::string_view name = kNames[m];
    const bool whole = length == name.size();
    const bool shortened = length == 3 || (m == 8 && length == 4);  // "Sep", "Sept"
    if (!whole && !shortened) continue;
    if (length > name.size()) continue;
    bool same = true;
    for (std::size_t i = 0; i < length && same; ++i) same = Lower(start[i]) == name[i];
    if (same) return m + 1;
  }
  return 0;
}

// Two-digit years as POSIX reads them: 69..99 are 1969..1999, 00..68 are 2000..2068.
int FullYear(int year, int digits) {
  // For example, "03" gives 2003 and "75" gives 1975.
  if (digits == 4) return year;
  return year >= 69 ? 1900 + year : 2000 + year;
}

// Packing: the year and the two other numbers in the order written as a whole number, with the
// time as a fraction below 1 (up to 24:00 or a leap second, halved); below 10^8 a double
// keeps the time to a few milliseconds.
constexpr double kYearScale = 10000;
// The largest time, a leap second after 23:59:59, is about 86401 seconds. Halved against
// 2*SecsPerDay it stays below 1, so it never reaches the day in the integer part. For example,
// d/m/yyyy reading "19/9/2003 12:00" packs to 20031909 + 43200/172800 = 20031909.25.
constexpr double kTimeScale = 2 * SecsPerDay;

}  // namespace

// Returns the position after what was read, or nullptr. It does not require the text to end there.
// The date is checked by TryEncodeDate before any time is read, so 2003-02-30 fails.
const char* ScanIsoDateTime(const char* p, const char* end, double& value) {
  const int year = Digits(p, end, 4);
  if (year < 0 || p >= end || *p++ != '-') return nullptr;
  const int month = Digits(p, end, 2);
  if (month < 0 || p >= end || *p++ != '-') return nullptr;
  const int day = Digits(p, end, 2);
  if (day < 0) return nullptr;
  const auto date = TryEncodeDate(year, month, day);
  if (!date) return nullptr;
  double seconds = 0;
  // The time: after 'T', or after blanks when two digits and ':' follow.
  const char* t = p;
  if (t < end && *t == 'T') {
    ++t;
  } else {
    while (t < end && IsBlank(*t)) ++t;
    // When blanks after the date are not followed by "hh:", p stays at the date's end. Match then
    // sees unread text and rejects the field as ISO.
    if (t == p || end - t < 3 || !IsDigit(t[0]) || !IsDigit(t[1]) || t[2] != ':') t = nullptr;
  }
  if (t != nullptr) {
    p = t;
    const int hour = Digits(p, end, 2);
    if (hour < 0 || !ScanMinutes(p, end, hour, seconds)) return nullptr;
    // A trailing 'Z' is skipped; any other zone offset is left unread.
    if (p < end && *p == 'Z') ++p;
  }
  value = ComposeDateTime(*date, seconds / SecsPerDay);
  return p;
}

// Letters are grouped into runs, ignoring case. A run of d or dd is a day, m or mm a numeric
// month, mmm or mmmm a month name, and yy or yyyy a year; any other run of d, m or y rejects the
// pattern. Each other character becomes one literal token per repeat. Digits and control
// characters reject the pattern.
std::optional<DatePattern> DatePattern::Parse(std::string_view text) {
  DatePattern pattern;
  pattern.text_ = std::string(text);
  int days = 0, months = 0, years = 0;
  for (std::size_t i = 0; i < text.size();) {
    const char c = Lower(text[i]);
    std::size_t run = 1;
    while (i + run < text.size() && Lower(text[i + run]) == c) ++run;
    if (c == 'd' && run <= 2) {
      pattern.tokens_.push_back({Part::Day, 0});
      // True when the day comes before any month token. For example, "d mmm yyyy" is day-first and
      // "mmm d, yyyy" is not.
      pattern.dayFirst_ = months == 0;
      ++days;
    } else if (c == 'm' && run <= 4) {
      pattern.tokens_.push_back({run >= 3 ? Part::MonthName : Part::Month, 0});
      ++months;
    } else if (c == 'y' && (run == 2 || run == 4)) {
      pattern.tokens_.push_back({Part::Year, 0});
      ++years;
    } else if (c == 'd' || c == 'm' || c == 'y') {
      return std::nullopt;
    } else if (IsBlank(c)) {
      pattern.tokens_.push_back({Part::Blank, 0});
      while (i + run < text.size() && IsBlank(text[i + run])) ++run;
    } else if (IsDigit(c) || static_cast<unsigned char>(c) < 0x20) {
      return std::nullopt;
    } else {
      // The literal is stored lower-cased, and Read lower-cases the text before comparing.
      for (std::size_t k = 0; k < run; ++k) pattern.tokens_.push_back({Part::Literal, c});
    }
    i += run;
  }
  if (days != 1 || months != 1 || years != 1) return std::nullopt;
  return pattern;
}

// Day and month read one or two digits whatever the pattern's width, so d/m/yyyy also reads
// 19/09/2003.
bool DatePattern::Read(std::string_view text, int& year, int& first, int& second, double& seconds) const {
  const char* p = text.data();
  const char* const end = p + text.size();
  int day = -1, month = -1;
  year = -1;
  for (const Token& token : tokens_) {
    switch (token.part) {
      case Part::Day:
        day = ShortNumber(p, end);
        if (day < 0) return false;
        break;
      case Part::Month:
        month = ShortNumber(p, end);
        if (month < 0) return false;
        break;
      case Part::MonthName:
        month = MonthName(p, end);
        if (month == 0) return false;
        break;
      case Part::Year: {
        const char* start = p;
        while (p < end && IsDigit(*p) && p - start < 4) ++p;
        const auto digits = static_cast<int>(p - start);
        // For example, "20031" fails because a digit follows the fourth.
        if ((digits != 2 && digits != 4) || (p < end && IsDigit(*p))) return false;
        const char* q = start;
        year = FullYear(Digits(q, end, digits), digits);
        break;
      }
      case Part::Blank:
        while (p < end && IsBlank(*p)) ++p;
        break;
      case Part::Literal:
        if (p >= end || Lower(*p) != token.literal) return false;
        ++p;
        break;
    }
  }
  // Parse demands exactly one day, month and year token, so all three are set here. TryEncodeDate
  // still rejects dates such as 31/2.
  if (!TryEncodeDate(year, month, day)) return false;
  seconds = 0;
  const char* t = p;
  while (t < end && IsBlank(*t)) ++t;
  // A time needs at least one blank after the date; without one, leftover text fails the read.
  if (t != p && t < end) {
    // A time of day: h:mm or hh:mm and what may follow, in 12-hour form with AM or PM.
    p = t;
    int hour = ShortNumber(p, end);
    if (hour < 0 || !ScanMinutes(p, end, hour, seconds)) return false;
    const char* q = p;
    while (q < end && IsBlank(*q)) ++q;
    // AM or PM must end the text. For 12:30 AM the shift is (0 + 0 - 12)*3600, giving 00:30; for
    // 1:05 PM it is +12 hours.
    if (end - q == 2 && (Lower(q[1]) == 'm') && (Lower(q[0]) == 'a' || Lower(q[0]) == 'p')) {
      if (hour < 1 || hour > 12) return false;
      const double shift = ((hour % 12) + (Lower(q[0]) == 'p' ? 12 : 0) - hour) * 3600.0;
      seconds += shift;
      p = end;
    }
  }
  while (p < end && IsBlank(*p)) ++p;
  if (p != end) return false;
  // Gives the numbers in written order, not as day and month. Forms that differ only in order
  // therefore read the same numbers.
  first = dayFirst_ ? day : month;
  second = dayFirst_ ? month : day;
  return true;
}

// Each form's index is its bit in the masks that Match, Unpack and Example take.
DateForms::DateForms() {
  forms_.push_back({*DatePattern::Parse("yyyy-mm-dd"), "2003-09-19"});
  // Most preferred first: month before day where both read a text (the C locale's order).
  static constexpr const char* kForms[][2] = {
      {"d-mmm-yy", "19-Sep-03"}, {"d mmm yyyy", "19 Sep 2003"}, {"mmm d, yyyy", "Sep 19, 2003"},
      {"m/d/yyyy", "9/19/2003"}, {"d/m/yyyy", "19/9/2003"},     {"d.m.yyyy", "19.09.2003"},
  };
  for (const auto& form : kForms) forms_.push_back({*DatePattern::Parse(form[0]), form[1]});
}

// Only ISO and the given pattern are ever tried.
DateForms::DateForms(const DatePattern& pattern) {
  forms_.push_back({*DatePattern::Parse("yyyy-mm-dd"), "2003-09-19"});
  forms_.push_back({pattern, pattern.Text()});
}

std::uint32_t DateForms::Match(std::string_view text, std::uint32_t among, double& value) const {
  if ((among & kIso) != 0) {
    const char* end = text.data() + text.size();
    // ISO must read the whole field, and when it does, no other form is tried.
    if (ScanIsoDateTime(text.data(), end, value) == end) return kIso;
  }
  std::uint32_t matched = 0;
  for (std::size_t f = 1; f < forms_.size(); ++f) {
    if ((among & (std::uint32_t{1} << f)) == 0) continue;
    int year, first, second;
    double seconds;
    if (!forms_[f].pattern.Read(text, year, first, second, seconds)) continue;
    // Forms that both read a text read the same numbers; only their meaning differs.
    if (matched == 0) value = (year * kYearScale + first * 100.0 + second) + seconds / kTimeScale;
    matched |= std::uint32_t{1} << f;
  }
  return matched;
}

double DateForms::Unpack(double packed, std::uint32_t forms) const {
  // ISO values and NaNs are already TDateTime values; an empty mask leaves nothing to decode.
  if (std::isnan(packed) || (forms & kIso) != 0 || forms == 0) return packed;
  std::size_t f = 1;
  while ((forms & (std::uint32_t{1} << f)) == 0) ++f;
  const double whole = std::floor(packed);
  const auto numbers = static_cast<long long>(whole);
  const auto year = static_cast<int>(numbers / 10000);
  const auto first = static_cast<int>(numbers / 100 % 100);
  const auto second = static_cast<int>(numbers % 100);
  const bool dayFirst = forms_[f].pattern.DayFirst();
  const auto date = TryEncodeDate(year, dayFirst ? second : first, dayFirst ? first : second);
  // Every value was read as a valid date of every form still possible.
  if (!date) return std::numeric_limits<double>::quiet_NaN();
  // Turns the fraction back into seconds and then into a fraction of a day.
  return ComposeDateTime(*date, (packed - whole) * kTimeScale / SecsPerDay);
}

// Picks the lowest-index form in the mask; an empty mask gives the ISO example.
std::string DateForms::Example(std::uint32_t forms) const {
  for (std::size_t f = 0; f < forms_.size(); ++f)
    if ((forms & (std::uint32_t{1} << f)) != 0) return forms_[f].example;
  return forms_[0].example;
}

}  // namespace kiv::cli
