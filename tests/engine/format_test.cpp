/*
 * Tests the number and date-time formatting routines and the calendar arithmetic under them, using
 * gtest. FormatFloat is checked through a parameterised table of mask, value and expected text,
 * then against locale separators and the process-wide settings object. FloatToStr and
 * SameFloatText cover the general text that needs no mask. FormatDateTime is run for many patterns
 * on one fixed instant and with locale overrides. The EncodeDate, DecodeDateTime and IncMonth
 * family is checked for day numbers, leap years, errors and month-end clamping. Most tests pass a
 * fresh TFormatSettings so that the process-wide object cannot leak in;
 * ProcessWideSettingsCanBeChanged edits that object and restores it.
 */
#include "engine/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/exceptions.h"
#include "engine/datetime.h"

namespace kiv {
namespace {

// One row of the mask table. The fields are string literals, so a row owns no storage.
struct NumberCase {
  const char* mask;
  double value;
  const char* expected;
};

// Parameterised fixture with no state of its own; each NumberCase listed in the instantiation
// below becomes one test.
class NumberMask : public testing::TestWithParam<NumberCase> {};

TEST_P(NumberMask, Formats) {
  const NumberCase& c = GetParam();
  // A default-constructed TFormatSettings fixes the separators, so the table does not depend on
  // FormatSettings(). The streamed message names the mask and the value of any row that fails.
  EXPECT_EQ(FormatFloat(c.mask, c.value, TFormatSettings()), c.expected)
      << "mask \"" << c.mask << "\" value " << c.value;
}

// Worked rows: 999.9996 rounds to 1000 at three decimals and then gains its group separator.
// -0.0004 rounds to zero and drops its sign. The double nearest 2.675 lies just below it, yet the
// result is 2.68, because rounding is done on the decimal text. With "0.0;(0.0)", -0.01 rounds to
// 0.0 but still takes the negative section. 1e20 has too many integer digits for "#,##0" and falls
// back to general text. 123456789012345678 stays in fixed notation, with digits past the fifteenth
// shown as zeros.
INSTANTIATE_TEST_SUITE_P(
    Masks, NumberMask,
    testing::Values(
        // The default value mask.
        NumberCase{"#,##0.###", 1234.5, "1,234.5"}, NumberCase{"#,##0.###", -1234567.891, "-1,234,567.891"},
        NumberCase{"#,##0.###", 0, "0"}, NumberCase{"#,##0.###", 999.9996, "1,000"},
        NumberCase{"#,##0.###", 1.0005, "1.001"}, NumberCase{"#,##0.###", -1.0005, "-1.001"},
        NumberCase{"#,##0.###", -0.0004, "0"}, NumberCase{"#,##0.###", 123456789, "123,456,789"},
        // Rounding half away from zero on the decimal form.
        NumberCase{"0.00", 1.005, "1.01"}, NumberCase{"0.00", 2.675, "2.68"}, NumberCase{"0", 2.5, "3"},
        NumberCase{"0", -2.5, "-3"}, NumberCase{"0", 0.5, "1"}, NumberCase{"0.0", 0.15, "0.2"},
        // Percent masks copy the sign without scaling.
        NumberCase{"##0.## %", 45.678, "45.68 %"}, NumberCase{"##0.## %", 100, "100 %"},
        NumberCase{"0.00 %", 30, "30.00 %"}, NumberCase{"##0.## %", 0.004, "0 %"},
        // Placeholders.
        NumberCase{"000", 7, "007"}, NumberCase{"#", 0, ""}, NumberCase{"#.##", 0.5, ".5"},
        NumberCase{".00", 12.5, "12.50"}, NumberCase{"0.0#", 3, "3.0"}, NumberCase{"0-000", 12345, "12-345"},
        NumberCase{"00.##", 123.456, "123.46"},
        // Scientific notation.
        NumberCase{"0.00E+00", 12345, "1.23E+04"}, NumberCase{"0.00E+00", 0.000123, "1.23E-04"},
        NumberCase{"0.00E+00", -12345, "-1.23E+04"}, NumberCase{"0.00E+00", 0, "0.00E+00"},
        NumberCase{"0.0e-0", 12345, "1.2e4"}, NumberCase{"0.0E-00", 0.00012, "1.2E-04"},
        NumberCase{"#.###E+0", 99999, "1E+5"}, NumberCase{"00.0E+0", 12345, "12.3E+3"},
        NumberCase{"0E+0 'units'", 5, "5E+0 units"}, NumberCase{"0E+", 5, "5E+"},
        // Sections.
        NumberCase{"0.0;(0.0);'zero'", 5, "5.0"}, NumberCase{"0.0;(0.0);'zero'", -5, "(5.0)"},
        NumberCase{"0.0;(0.0);'zero'", 0, "zero"}, NumberCase{"0;;'none'", -3, "-3"},
        NumberCase{"0.0;(0.0)", 0, "0.0"}, NumberCase{"0.0;(0.0)", -0.01, "(0.0)"},
        NumberCase{"0;-0;", 0, "0"}, NumberCase{";0", 12.5, "12.5"},
        // Literal text.
        NumberCase{"'Total: '#,##0", 1500, "Total: 1,500"}, NumberCase{"\"$\"0.00", -2.5, "-$2.50"},
        NumberCase{"'a;b'0", 5, "a;b5"}, NumberCase{"0 'pts", 5, "5 pts"}, NumberCase{"0 kg", 12, "12 kg"},
        // No mask, or more integer digits than fixed notation shows: the general text.
        NumberCase{"", 1234.5, "1234.5"}, NumberCase{"#,##0", 1e20, "1E20"},
        NumberCase{"#,##0", 123456789012345678.0, "123,456,789,012,346,000"}));

// NaN and the infinities skip the mask and come out as names; only negative infinity gets a minus
// sign.
TEST(FormatFloat, NonFiniteValuesHaveNames) {
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::quiet_NaN()), "NAN");
  EXPECT_EQ(FormatFloat("0.00", std::numeric_limits<double>::infinity()), "INF");
  EXPECT_EQ(FormatFloat("0.00", -std::numeric_limits<double>::infinity()), "-INF");
}

// In a mask, ',' and '.' always mean grouping and decimal point. On output they are replaced by
// the strings in the settings object, and that includes the mantissa of a scientific mask.
TEST(FormatFloat, UsesTheLocaleSeparators) {
  TFormatSettings german;
  german.DecimalSeparator = ",";
  german.ThousandSeparator = ".";
  EXPECT_EQ(FormatFloat("#,##0.###", 1234567.25, german), "1.234.567,25");
  EXPECT_EQ(FormatFloat("0.00E+00", 1234, german), "1,23E+03");
  EXPECT_EQ(FloatToStr(0.5, german), "0,5");

  TFormatSettings spaced;
  spaced.ThousandSeparator = "\u202f";  // a narrow no-break space, several bytes in UTF-8
  // The separator is inserted as a whole string between groups of three digits, so a multi-byte
  // separator is never split.
  EXPECT_EQ(FormatFloat("#,##0", 1234567, spaced), "1\u202f234\u202f567");
}

// FormatFloat without a settings argument reads FormatSettings(), which is returned by reference
// and can be edited. The saved copy is assigned back so that later tests see the defaults again.
// 2.25 at one decimal rounds half away from zero to 2.3.
TEST(FormatFloat, ProcessWideSettingsCanBeChanged) {
  TFormatSettings saved = FormatSettings();
  FormatSettings().DecimalSeparator = ",";
  EXPECT_EQ(FormatFloat("0.0", 2.25), "2,3");
  FormatSettings() = saved;
  EXPECT_EQ(FormatFloat("0.0", 2.25), "2.3");
}

struct GeneralCase {
  double value;
  const char* expected;
};

TEST(FloatToStr, ShortestGeneralText) {
  const GeneralCase cases[] = {{0, "0"},
                               {-0.0, "0"},
                               {1234.5, "1234.5"},
                               {-0.1, "-0.1"},
                               {1.0 / 3, "0.333333333333333"},
                               {2.0 / 3, "0.666666666666667"},
                               {0.1 + 0.2, "0.3"},
                               {100, "100"},
                               {123456789012345.0, "123456789012345"},
                               {1e15, "1E15"},
                               {0.0001, "0.0001"},
                               {0.00001, "1E-5"},
                               {1.5e-7, "1.5E-7"},
                               {-2.5e100, "-2.5E100"},
                               {1e-300, "1E-300"}};
  for (const GeneralCase& c : cases) EXPECT_EQ(FloatToStr(c.value, TFormatSettings()), c.expected) << c.value;
}

TEST(FloatToStr, SameTextComparesFifteenDigits) {
  EXPECT_TRUE(SameFloatText(0.1 + 0.2, 0.3));
  EXPECT_TRUE(SameFloatText(1e16, 1e16 - 2));
  EXPECT_FALSE(SameFloatText(1, 1.00000000000001));
  EXPECT_FALSE(SameFloatText(1, -1));
  EXPECT_TRUE(SameFloatText(0.0, -0.0));
}

// ---- Date-time patterns -------------------------------------------------------------------

struct DateCase {
  // Both fields are string literals, as in NumberCase.
  const char* pattern;
  const char* expected;
};

// Letters match in either case ("MMM-YYYY"). "mm" right after an hour means minutes. Quoted text
// and unknown letters such as 'x' are copied as they are. Both 'c' and an empty pattern give the
// short date followed by the long time. An am/pm marker switches the hour to the 12-hour clock and
// prints in the marker's own case.
TEST(FormatDateTime, Patterns) {
  // Thursday 29 February 2024, 13:05:09.045.
  const TDateTime when = EncodeDate(2024, 2, 29) + EncodeTime(13, 5, 9, 45);
  const DateCase cases[] = {
      {"d/m/yy", "29/2/24"},
      {"dd/mm/yyyy", "29/02/2024"},
      {"ddd dddd", "Thu Thursday"},
      {"mmm mmmm", "Feb February"},
      {"MMM-YYYY", "Feb-2024"},
      {"hh:nn:ss.zzz", "13:05:09.045"},
      {"h:n:s z", "13:5:9 45"},
      {"hh:mm", "13:05"},
      {"hh'h'mm", "13h05"},
      {"h:mm am/pm", "1:05 pm"},
      {"h:mm AM/PM", "1:05 PM"},
      {"h A/P", "1 P"},
      {"hh ampm", "01 PM"},
      {"c", "2/29/2024 13:05:09"},
      {"", "2/29/2024 13:05:09"},
      {"ddddd", "2/29/2024"},
      {"dddddd", "Thursday, February 29, 2024"},
      {"t", "13:05"},
      {"tt", "13:05:09"},
      {"yyyy-mm-dd'T'hh:nn", "2024-02-29T13:05"},
      {"\"Day\" d", "Day 29"},
      {"mm/yy x", "02/24 x"},
  };
  for (const DateCase& c : cases)
    EXPECT_EQ(FormatDateTime(c.pattern, when, TFormatSettings()), c.expected) << c.pattern;
}

TEST(FormatDateTime, MidnightAndNoonOnTheTwelveHourClock) {
  const TDateTime day = EncodeDate(2023, 7, 4);
  // At exactly midnight, 'c' leaves out the time part.
  EXPECT_EQ(FormatDateTime("c", day, TFormatSettings()), "7/4/2023");
  // Hour 0 and hour 12 both print as 12 on the 12-hour clock; only the marker tells them apart.
  EXPECT_EQ(FormatDateTime("h:nn am/pm", day + EncodeTime(0, 30, 0, 0), TFormatSettings()), "12:30 am");
  EXPECT_EQ(FormatDateTime("h:nn am/pm", day + EncodeTime(12, 0, 0, 0), TFormatSettings()), "12:00 pm");
}

// 'c' expands through ShortDateFormat and LongTimeFormat. The '/' and ':' characters in them
// become DateSeparator and TimeSeparator. ShortMonthNames is zero-based, so index 0 is January.
TEST(FormatDateTime, UsesTheLocale) {
  TFormatSettings local;
  local.DateSeparator = ".";
  local.TimeSeparator = "h";
  local.ShortDateFormat = "dd/mm/yyyy";
  local.LongTimeFormat = "hh:nn";
  local.ShortMonthNames[0] = "janv.";
  const TDateTime when = EncodeDate(2021, 1, 5) + EncodeTime(8, 30, 0, 0);
  EXPECT_EQ(FormatDateTime("c", when, local), "05.01.2021 08h30");
  EXPECT_EQ(FormatDateTime("d mmm", when, local), "5 janv.");
}

// The whole part counts days back from day 0 (30 Dec 1899), and the fraction is time forward from
// that day's midnight. So -1.25 is 29 Dec at 06:00, not 18:00.
TEST(FormatDateTime, NegativeValuesCountBackFrom1899) {
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25, TFormatSettings()), "1899-12-29 06:00");
}

// NaN, values beyond MaxDateTime and values below MinDateTime all give an empty string instead of
// throwing.
TEST(FormatDateTime, ValuesWithoutADateGiveNoText) {
  EXPECT_EQ(FormatDateTime("c", std::numeric_limits<double>::quiet_NaN()), "");
  EXPECT_EQ(FormatDateTime("c", 1e10), "");
  EXPECT_EQ(FormatDateTime("c", MinDateTime - 1), "");
}

// ShortDateFormat uses 'c', which expands back into ShortDateFormat. The nested expansion is cut
// off, and only the literal spaces survive.
TEST(FormatDateTime, SelfReferringLocalePatternsStop) {
  TFormatSettings local;
  local.ShortDateFormat = "ddddd c";
  local.LongTimeFormat = "tt";
  EXPECT_EQ(FormatDateTime("c", EncodeDate(2020, 1, 1) + 0.5, local), "   ");
}

TEST(FormatDateTime, Shortcuts) {
  // 23:59:58 checks that the seconds survive encoding right up to the end of the day.
  const TDateTime when = EncodeDate(1999, 12, 31) + EncodeTime(23, 59, 58, 0);
  EXPECT_EQ(DateToStr(when, TFormatSettings()), "12/31/1999");
  EXPECT_EQ(TimeToStr(when, TFormatSettings()), "23:59:58");
  EXPECT_EQ(DateTimeToStr(when, TFormatSettings()), "12/31/1999 23:59:58");
}

// ---- Calendar arithmetic ------------------------------------------------------------------

TEST(DateTime, KnownDayNumbers) {
  // Day 0 is 30 Dec 1899, so 1 Jan 1900 is day 2. MinDateTime is the day number of 1 Jan 0001, and
  // the whole part of MaxDateTime is 31 Dec 9999.
  EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
  EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
  EXPECT_EQ(EncodeDate(2000, 1, 1), 36526);
  EXPECT_EQ(EncodeDate(1, 1, 1), MinDateTime);
  EXPECT_EQ(EncodeDate(9999, 12, 31), std::trunc(MaxDateTime));
  // Sunday counts as 1, so a Saturday gives 7 and Thursday 29 Feb 2024 gives 5.
  EXPECT_EQ(DayOfWeek(0), 7);  // a Saturday
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 2, 29)), 5);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
}

TEST(DateTime, RoundTripsAtMonthEndsAndLeapDays) {
  for (int year : {1, 4, 100, 400, 1899, 1900, 2000, 2023, 2024, 2100, 9999}) {
    for (int month = 1; month <= 12; ++month) {
      for (int day : {1, DaysInAMonth(year, month)}) {
        // A fraction of 0.75 is 18:00. Each year's first and last day of every month must decode
        // back to the same fields, across century, leap and boundary years.
        const auto parts = DecodeDateTime(ComposeDateTime(EncodeDate(year, month, day), 0.75));
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->Year, year);
        EXPECT_EQ(parts->Month, month);
        EXPECT_EQ(parts->Day, day);
        EXPECT_EQ(parts->Hour, 18);
      }
    }
  }
}

// Gregorian rule: years divisible by 4 are leap years, except centuries not divisible by 400.
// DaysInAMonth returns 0 for an invalid month instead of throwing.
TEST(DateTime, LeapYears) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInAMonth(2024, 2), 29);
  EXPECT_EQ(DaysInAMonth(1900, 2), 28);
  EXPECT_EQ(DaysInAMonth(2023, 13), 0);
  EXPECT_EQ(DaysInMonth(EncodeDate(2023, 4, 10)), 30);
  EXPECT_FALSE(TryEncodeDate(1900, 2, 29));
  EXPECT_FALSE(TryEncodeDate(2023, 2, 29));
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29));
}

TEST(DateTime, InvalidFieldsRaiseClearErrors) {
  EXPECT_FALSE(TryEncodeDate(0, 1, 1));
  EXPECT_FALSE(TryEncodeDate(10000, 1, 1));
  EXPECT_FALSE(TryEncodeDate(2020, 4, 31));
  EXPECT_FALSE(TryEncodeTime(24, 0, 0, 0));
  EXPECT_FALSE(TryEncodeTime(0, 0, 0, 1000));
  // FAIL() is reached only if EncodeDate returns normally. Otherwise the exception message is
  // checked word for word.
  try {
    EncodeDate(2023, 2, 29);
    FAIL();
  } catch (const KivException& e) {
    EXPECT_STREQ(e.what(), "Invalid argument to date encode");
  }
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), KivException);
}

TEST(DateTime, TimesAndTheNegativeConvention) {
  // 6 hours is a quarter of a day.
  EXPECT_DOUBLE_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  // For a negative day the time is subtracted, so the whole part and the fraction share a sign: -1
  // with 0.25 gives -1.25.
  EXPECT_DOUBLE_EQ(ComposeDateTime(-1, 0.25), -1.25);
  EXPECT_DOUBLE_EQ(ComposeDateTime(10, 0.25), 10.25);
  const auto parts = DecodeDateTime(-1.25);
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->Day, 29);
  EXPECT_EQ(parts->Hour, 6);
  // Within half a millisecond of midnight rounds to the next day.
  const auto carried = DecodeDateTime(EncodeDate(2023, 12, 31) + 0.999999999999);
  ASSERT_TRUE(carried);
  EXPECT_EQ(carried->Year, 2024);
  EXPECT_EQ(carried->Month, 1);
  EXPECT_EQ(carried->Day, 1);
  EXPECT_EQ(carried->Hour, 0);
}

// The time of day is kept, and the day is clamped to the target month's length: 31 Jan plus one
// month gives 29 Feb in 2024 and 28 Feb in 2023. Minus 13 months from January 2024 crosses back
// into December 2022. Past December 9999, TryIncMonth reports failure and IncMonth returns its
// argument unchanged.
TEST(DateTime, IncMonthClampsToTheMonthEnd) {
  const TDateTime noon = 0.5;
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 31) + noon, 1), EncodeDate(2024, 2, 29) + noon);
  EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 31), 1), EncodeDate(2023, 2, 28));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 2, 29), 12), EncodeDate(2025, 2, 28));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 1, 15), -13), EncodeDate(2022, 12, 15));
  EXPECT_FALSE(TryIncMonth(EncodeDate(9999, 12, 1), 1));
  EXPECT_EQ(IncMonth(EncodeDate(9999, 12, 1), 1), EncodeDate(9999, 12, 1));
}

}  // namespace
}  // namespace kiv
