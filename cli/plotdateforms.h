// The ways tables write dates in the columns `kivplot plot` reads: ISO 8601 (2003-09-19), and
// the common written forms 19-Sep-03, 19-Sep-2003, 19 Sep 2003, Sep 19, 2003, 9/19/2003 (month
// first), 19/9/2003 (day first) and 19.09.2003, each with an optional time of day. A column's
// form is told from all of its values: 01/02/2003 reads month first unless another value of
// the column has a first number above 12.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kiv::cli {

// An ISO 8601 date with an optional time of day: 2024-03-01, 2024-03-01T12:30,
// 2024-03-01 12:30:00.250 (blanks or 'T' between date and time, seconds and their fraction
// optional, a final 'Z' allowed), as days since 30 December 1899. Returns the end of what was
// read, or null.
const char* ScanIsoDateTime(const char* p, const char* end, double& value);

// A date form written as a pattern: d or dd the day, m or mm the month's number, mmm or mmmm
// its English name (abbreviated or whole), yy or yyyy the year (two digits or four; 69..99
// are 1969..1999, 00..68 are 2000..2068), a blank any number of blanks, any other character
// itself. Letters are case-blind.
class DatePattern {
 public:
  // Null when the text is not a pattern with one day, one month and one year.
  static std::optional<DatePattern> Parse(std::string_view pattern);

  // Reads the whole text as a valid date of this pattern, with an optional time of day after
  // blanks (hh:mm, hh:mm:ss, hh:mm:ss.fff; 12-hour times with AM or PM): the year, the day and
  // month in the order written (`first`, `second`) and the seconds of the day; or false.
  bool Read(std::string_view text, int& year, int& first, int& second, double& seconds) const;

  // The day is written before the month.
  bool DayFirst() const { return dayFirst_; }
  const std::string& Text() const { return text_; }

 private:
  enum class Part : std::uint8_t { Day, Month, MonthName, Year, Blank, Literal };
  struct Token {
    Part part;
    char literal;
  };
  std::string text_;
  std::vector<Token> tokens_;
  bool dayFirst_ = false;
};

// The forms a column may be written in, as a set of bits, the preferred form lowest. Form 0
// is ISO 8601, whose values are final as read; the other forms keep a value packed (its
// numbers as written) until the column's form is known, because the same text may be a
// different date in two forms that are both still possible.
class DateForms {
 public:
  // The built-in forms; with a pattern, ISO 8601 and that pattern alone.
  DateForms();
  explicit DateForms(const DatePattern& pattern);

  static constexpr std::uint32_t kIso = 1;
  std::uint32_t All() const { return (std::uint32_t{1} << forms_.size()) - 1; }

  // The forms among `among` that read the whole text, and its value: for ISO 8601 the date
  // and time (days since 30 December 1899), for the others packed.
  std::uint32_t Match(std::string_view text, std::uint32_t among, double& value) const;

  // The date and time of a value packed by the preferred form of `forms`.
  double Unpack(double packed, std::uint32_t forms) const;

  // An example of the preferred form of `forms`, for messages: "19-Sep-03".
  std::string Example(std::uint32_t forms) const;

 private:
  struct Form {
    DatePattern pattern;
    std::string example;
  };
  std::vector<Form> forms_;  // forms_[0] stands for ISO 8601
};

}  // namespace kiv::cli
