// Number and date-time texts: the number masks of value, percent and axis labels, the
// date-time patterns of date-time labels, and the plain float-to-text conversion, all driven by
// the process-wide locale settings below.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "core/types.h"

namespace kiv {

// The locale conventions used by every conversion. The defaults are those of the C/POSIX locale
// with four-digit years: "." and "," separators, "/" and ":" between date and time fields,
// month/day/year dates and 24-hour times. The host may change them before it draws.
struct TFormatSettings {
  std::string DecimalSeparator = ".";
  std::string ThousandSeparator = ",";
  std::string DateSeparator = "/";
  std::string TimeSeparator = ":";
  std::string ShortDateFormat = "m/d/yyyy";
  std::string LongDateFormat = "dddd, mmmm d, yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<std::string, 12> LongMonthNames = {"January",   "February", "March",    "April",
                                                "May",       "June",     "July",     "August",
                                                "September", "October",  "November", "December"};
  // Sunday first.
  std::array<std::string, 7> ShortDayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<std::string, 7> LongDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                             "Thursday", "Friday", "Saturday"};
};

// The process-wide settings (not synchronised: set them before drawing starts).
TFormatSettings& FormatSettings();

// The shortest general text of a value: up to 15 significant digits without trailing zeros,
// fixed notation for magnitudes from 0.0001 to below 1E15, else "1.5E-7" / "1E15" notation.
// Non-finite values give "NAN", "INF" and "-INF".
std::string FloatToStr(double value, const TFormatSettings& settings = FormatSettings());

// True when two values have the same general text (15 significant digits); cheaper than
// comparing the texts.
bool SameFloatText(double a, double b);

// A value through a number mask:
//   0  digit always shown          #  digit shown when significant
//   .  decimal separator           ,  (anywhere) thousands separators on
//   E+ E- e+ e- followed by 0s: scientific notation with at least that many exponent digits
//   "text" or 'text' copied; any other character copied as it is (% does not scale)
//   up to three sections "positive;negative;zero"; an empty negative or zero section falls
//   back to the first, which then shows the minus sign; an empty mask gives FloatToStr.
// Values are rounded half away from zero on their 15-significant-digit decimal form, so
// 1.005 through "0.00" gives "1.01". A negative value that rounds to zero loses its sign.
std::string FormatFloat(std::string_view mask, double value,
                        const TFormatSettings& settings = FormatSettings());

// A date-time value through a pattern (letters are not case sensitive):
//   d dd ddd dddd ddddd dddddd   day, 2-digit day, short and long day name, short and long date
//   m mm mmm mmmm                month, 2-digit month, short and long month name
//                                (right after an h or hh: minutes)
//   yy yyyy                      2- and 4-digit year
//   h hh n nn s ss z zzz         hour, minute, second, millisecond (hh, nn, ss, zzz padded)
//   am/pm a/p ampm               12-hour clock with am/pm, a/p (case as written) or the
//                                locale's AM and PM strings
//   c                            short date, then long time unless the time is midnight
//   t tt                         short and long time
//   / :                          the locale's date and time separators
//   "text" 'text'                copied; other characters are copied as they are.
// An empty pattern means "c". Values without a date (see DecodeDateTime) give an empty text.
std::string FormatDateTime(std::string_view pattern, TDateTime value,
                           const TFormatSettings& settings = FormatSettings());

// The locale's short date; long time; short date and long time (the "c" pattern).
std::string DateToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
std::string TimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());
std::string DateTimeToStr(TDateTime value, const TFormatSettings& settings = FormatSettings());

}  // namespace kiv
