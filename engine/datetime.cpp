/*
 * Converts between TDateTime values and calendar fields, checks encodings and moves dates by whole
 * months. DayNumber and CivilDate are inverse conversions between a proleptic Gregorian date and
 * the day count, both working through a count from 1 March of year 0 in 400-year eras. Each
 * decoder truncates the value to its whole day, checks it with ValidDay and splits it with
 * CivilDate. The fraction is always read as an unsigned time of day, and ComposeDateTime rebuilds
 * the convention for negative values. The Try encoders return empty for bad fields, and the
 * throwing encoders wrap them.
 */
#include "engine/datetime.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/exceptions.h"

namespace kiv {

std::string KivMsg_DateEncodeError = "Invalid argument to date encode";
std::string KivMsg_TimeEncodeError = "Invalid argument to time encode";

namespace {

// Day numbers of the first and last supported dates (1 January 0001, 31 December 9999).
constexpr std::int64_t FirstDay = -693593;
constexpr std::int64_t LastDay = 2958465;
// Days from 1 January 1970 to 30 December 1899.
constexpr std::int64_t EpochShift = -25569;

struct TCivilDate {
  int year;
  int month;
  int day;
};

// Days since 30 December 1899 of a proleptic Gregorian date (the era arithmetic keeps every
// division on non-negative numbers).
std::int64_t DayNumber(std::int64_t y, int m, int d) {
  // Years are counted from 1 March, so the leap day falls at the end of the year. Example:
  // 1899-12-30 gives doy 304, era 4, yoe 299, doe 109511, and 4 * 146097 + 109511 - 719468 + 25569
  // = 0.
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  // Day of the year from 1 March: March maps to 0 and February to 11, and (153 * m + 2) / 5 yields
  // the month lengths in the 31/30 pattern.
  const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 - EpochShift;
}

TCivilDate CivilDate(std::int64_t dayNumber) {
  // Shifts day 0 to 1 March of year 0, which is the origin DayNumber uses.
  const std::int64_t z = dayNumber + EpochShift + 719468;
  // Floor division, so negative day counts land in the era before.
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  // Removes the extra day at the end of each 4-, 100- and 400-year cycle before dividing by 365.
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February belong to the next calendar year because years were counted from March.
  return {static_cast<int>(yoe + era * 400 + (month <= 2)), month, day};
}

// A NaN compares false on both sides, so it is rejected too.
bool ValidDay(double day) { return day >= FirstDay && day <= LastDay; }

int WeekDay(std::int64_t dayNumber) {
  // Day 0 was a Saturday.
  return static_cast<int>(((dayNumber + 6) % 7 + 7) % 7) + 1;
}

}  // namespace

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // TryEncodeDate depends on this 0: with it, no day passes its day > DaysInAMonth check.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

std::optional<TDateTime> TryEncodeDate(int year, int month, int day) {
  if (year < 1 || year > 9999 || day < 1 || day > DaysInAMonth(year, month)) return std::nullopt;
  return static_cast<TDateTime>(DayNumber(year, month, day));
}

std::optional<TDateTime> TryEncodeTime(int hour, int minute, int second, int milliSecond) {
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || milliSecond < 0 ||
      milliSecond > 999)
    return std::nullopt;
  // The 1000.0 keeps the arithmetic in double. Example: 12:00:00.000 gives 43200000 / 86400000 =
  // 0.5.
  return (((hour * 60 + minute) * 60 + second) * 1000.0 + milliSecond) / MSecsPerDay;
}

TDateTime EncodeDate(int year, int month, int day) {
  if (auto date = TryEncodeDate(year, month, day)) return *date;
  throw KivException(KivMsg_DateEncodeError);
}

TDateTime EncodeTime(int hour, int minute, int second, int milliSecond) {
  if (auto time = TryEncodeTime(hour, minute, second, milliSecond)) return *time;
  throw KivException(KivMsg_TimeEncodeError);
}

// For a negative date the time is subtracted so that the fraction still adds the time of day.
// Example: -1 and 0.25 give -1.25.
TDateTime ComposeDateTime(TDateTime date, TDateTime time) { return date < 0 ? date - time : date + time; }

std::optional<TDateTimeParts> DecodeDateTime(TDateTime value) {
  const double date = std::trunc(value);
  if (!ValidDay(date)) return std::nullopt;  // also rejects NaN
  auto day = static_cast<std::int64_t>(date);
  // Rounding can reach a full day. Example: 23:59:59.9996 rounds to 86400000 ms, which carries
  // into the next day below.
  auto ms = static_cast<std::int64_t>(std::nearbyint(std::fabs(value - date) * MSecsPerDay));
  if (ms >= static_cast<std::int64_t>(MSecsPerDay)) {
    ms -= static_cast<std::int64_t>(MSecsPerDay);
    ++day;
    // A carry out of 31 December 9999 has no date.
    if (day > LastDay) return std::nullopt;
  }
  const TCivilDate civil = CivilDate(day);
  TDateTimeParts parts;
  parts.Year = civil.year;
  parts.Month = civil.month;
  parts.Day = civil.day;
  parts.Hour = static_cast<int>(ms / 3600000);
  parts.Minute = static_cast<int>(ms / 60000 % 60);
  parts.Second = static_cast<int>(ms / 1000 % 60);
  parts.MilliSecond = static_cast<int>(ms % 1000);
  parts.DayOfWeek = WeekDay(day);
  return parts;
}

int DayOfWeek(TDateTime value) {
  const double date = std::trunc(value);
  return ValidDay(date) ? WeekDay(static_cast<std::int64_t>(date)) : 0;
}

int DaysInMonth(TDateTime value) {
  const double date = std::trunc(value);
  if (!ValidDay(date)) return 0;
  const TCivilDate civil = CivilDate(static_cast<std::int64_t>(date));
  return DaysInAMonth(civil.year, civil.month);
}

std::optional<TDateTime> TryIncMonth(TDateTime value, int months) {
  const double date = std::trunc(value);
  if (!ValidDay(date)) return std::nullopt;
  const TCivilDate civil = CivilDate(static_cast<std::int64_t>(date));
  // A linear month count. Example: 31 January 2024 plus 1 gives month 2 of 2024, and the day is
  // then clamped to 29.
  const std::int64_t monthIndex = std::int64_t{civil.year} * 12 + (civil.month - 1) + months;
  const std::int64_t year = monthIndex / 12;
  const int month = static_cast<int>(monthIndex % 12) + 1;
  // Division on a negative index truncates toward zero, so the year and month above are only used
  // after this check.
  if (monthIndex < 0 || year < 1 || year > 9999) return std::nullopt;
  const int day = std::min(civil.day, DaysInAMonth(static_cast<int>(year), month));
  const auto newDate = static_cast<TDateTime>(DayNumber(year, month, day));
  // The old time of day is reattached with the negative-date convention of the new date.
  return ComposeDateTime(newDate, std::fabs(value - date));
}

TDateTime IncMonth(TDateTime value, int months) { return TryIncMonth(value, months).value_or(value); }

}  // namespace kiv
