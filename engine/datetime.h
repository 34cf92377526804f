// Calendar arithmetic on TDateTime values: days since 30 December 1899, the fraction being the
// time of day. Dates run from 1 January 0001 to 31 December 9999 in the proleptic Gregorian
// calendar. Before 30 December 1899 the whole part counts days backwards and the fraction still
// adds the time of day: -1.25 is 29 December 1899 at 06:00.
#pragma once

#include <optional>
#include <string>

#include "core/types.h"

namespace kiv {

// Raised by EncodeDate and EncodeTime for an impossible date or time.
extern std::string KivMsg_DateEncodeError;
extern std::string KivMsg_TimeEncodeError;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = 24 * 60 * 60 * 1000;

// The first and last moments that decode to a date.
inline constexpr TDateTime MinDateTime = -693593.0;      // 1 January 0001
inline constexpr TDateTime MaxDateTime = 2958465.99999;  // 31 December 9999, 23:59:59.999

// A date and time split into its fields.
struct TDateTimeParts {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int MilliSecond = 0;
  int DayOfWeek = 7;  // 1 = Sunday ... 7 = Saturday
};

bool IsLeapYear(int year);
// 28 to 31; 0 for a month outside 1 to 12.
int DaysInAMonth(int year, int month);

// The whole-day value of a date; empty when the date does not exist.
std::optional<TDateTime> TryEncodeDate(int year, int month, int day);
// The fraction of a day of a time of day; empty when the time does not exist.
std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int milliSecond);
// As above, raising KivException with KivMsg_DateEncodeError / KivMsg_TimeEncodeError.
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int milliSecond);

// A date and a time of day combined, following the convention for dates before 1899-12-30.
TDateTime ComposeDateTime(TDateTime date, TDateTime time);

// The fields of a value, the time rounded to the nearest millisecond (23:59:59.9996 becomes the
// next day's midnight). Empty for values outside MinDateTime .. MaxDateTime and for NaN.
std::optional<TDateTimeParts> DecodeDateTime(TDateTime value);

// 1 = Sunday ... 7 = Saturday; 0 when the value has no date.
int DayOfWeek(TDateTime value);
int DaysInMonth(TDateTime value);

// The date moved by whole months (negative: backwards), the day clamped to the end of the
// target month and the time of day kept. Empty when the result leaves the year range.
std::optional<TDateTime> TryIncMonth(TDateTime value, int months);
// As TryIncMonth, returning the value unchanged when the result leaves the year range.
TDateTime IncMonth(TDateTime value, int months);

}  // namespace kiv
