/*
 * Tests the scale arithmetic behind axes without any drawing. It covers choosing label steps from
 * a 1-2-5 series or a table of date-time steps, listing linear, calendar and logarithmic label
 * values, turning values into label text, and mapping values to pixels and back through
 * TAxisScale. Many cases feed degenerate input (zero, NaN, infinity, reversed or zero ranges,
 * denormal and near-maximum doubles) and check that results stay finite, bounded and free of
 * endless loops. YearAxis fixes a common year with room for six labels to compare automatic steps
 * with calendar months.
 */
#include "engine/axis_math.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <vector>

#include "engine/datetime.h"
#include "engine/format.h"

namespace kiv {
namespace {

using testing::ElementsAre;

// ---- Label steps --------------------------------------------------------------------------

TEST(NextStep, FollowsOneTwoFive) {
  // Each result is the next value of the form 1, 2 or 5 times a power of ten strictly above x:
  // 7.69 goes to 10, 0.2 to 0.5, and 1500 to 2000.
  const std::pair<double, double> cases[] = {{1, 2},   {2, 5},       {3, 5},     {5, 10},     {7.69, 10},
                                             {10, 20}, {1500, 2000}, {0.3, 0.5}, {0.07, 0.1}, {0.2, 0.5}};
  for (auto [x, next] : cases) EXPECT_DOUBLE_EQ(NextStep(x), next) << x;
  EXPECT_EQ(NextStep(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
  // Zero and NaN still produce a positive step.
  EXPECT_GT(NextStep(0), 0);
  EXPECT_GT(NextStep(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST(LabelsFitCount, LeavesTheSeparationBetweenLabels) {
  EXPECT_EQ(LabelsFitCount(400, 30, 10), 12);  // 400 / 33
  EXPECT_EQ(LabelsFitCount(400, 30, 0), 13);
  // A zero label size still gives one label.
  EXPECT_EQ(LabelsFitCount(400, 0, 10), 1);
}

TEST(CalcIncrement, ZeroToHundredOnFourHundredPixels) {
  const int n = LabelsFitCount(400, 30, 10);
  // 100 units over 12 label slots is about 8.3 per label, which the 1-2-5 series rounds up to 10,
  // so there are 11 labels from 100 down to 0.
  const double step = CalcAxisIncrement(100, n, 0, false, false);
  EXPECT_DOUBLE_EQ(step, 10);
  EXPECT_THAT(LinearLabelValues({0, 100, step}), ElementsAre(100, 90, 80, 70, 60, 50, 40, 30, 20, 10, 0));
}

TEST(CalcIncrement, FixedIncrementStaysWhileLabelsFit) {
  // A range of 10 with 20 slots fits 4 labels at the fixed step 3, so the step stays; with 2 slots
  // it grows to the next step, 5.
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(10, 20, 3, false), 3);
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(10, 2, 3, false), 5);  // grows when they do not fit
}

TEST(CalcIncrement, SmallAndDegenerateRanges) {
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(0, 5, 0, false), 1);
  // Range 3 over 10 slots is 0.3, rounded up to 0.5, or to 1 when only whole steps are allowed.
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(3, 10, 0, false), 0.5);
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(3, 10, 0, true), 1);  // few points: whole steps
  // Tiny ranges bottom out at 1e-12, and zero slots give that floor for numbers or one microsecond
  // for dates.
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(1e-20, 10, 0, false), 1e-12);
  EXPECT_DOUBLE_EQ(CalcAxisIncrement(100, 0, 0, false, false), 1e-12);
  EXPECT_DOUBLE_EQ(CalcAxisIncrement(100, 0, 0, true, false), DateTimeStep[dtOneMicroSecond]);
  EXPECT_EQ(CalcNumericIncrement(std::numeric_limits<double>::infinity(), 10, 0, false),
            std::numeric_limits<double>::infinity());
  // A NaN range falls back to a step of 1.
  EXPECT_DOUBLE_EQ(CalcNumericIncrement(std::numeric_limits<double>::quiet_NaN(), 10, 0, false), 1);
}

// ---- Linear labels ------------------------------------------------------------------------

TEST(LinearLabels, RoundFirstLabel) {
  // With rounding, the first label is the largest multiple of 3 not above 10, which is 9; without
  // it, labels start at the maximum and step down.
  TLinearLabels labels{0, 10, 3};
  EXPECT_DOUBLE_EQ(FirstLabelValue(labels), 9);
  EXPECT_THAT(LinearLabelValues(labels), ElementsAre(9, 6, 3, 0));
  labels.RoundFirstLabel = false;
  EXPECT_THAT(LinearLabelValues(labels), ElementsAre(10, 7, 4, 1));
}

TEST(LinearLabels, NegativeMinimumKeepsItsLabel) {
  // -10 is a multiple of 5 and is kept as the last label, and -0.3 survives floating error within
  // 1e-12.
  EXPECT_THAT(LinearLabelValues({-10, 10, 5}), ElementsAre(10, 5, 0, -5, -10));
  EXPECT_THAT(LinearLabelValues({-0.3, 0.3, 0.1}).back(), testing::DoubleNear(-0.3, 1e-12));
}

// Labels are whole multiples of the step however many steps lie between them: rounding does
// not add up from one label to the next, so zero is zero and huge steps print cleanly.
TEST(LinearLabels, NoRoundingAddsUpOverTheSteps) {
  const struct {
    double minimum, maximum, step;
  } cases[] = {{-1, 1, 0.1}, {-1.7e308, 1.7e308, 1e307}, {-7, 93, 0.1}, {-3e-5, 2e-5, 1e-6}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " .. " << c.maximum << " by " << c.step);
    const std::vector<double> values = LinearLabelValues({c.minimum, c.maximum, c.step});
    ASSERT_FALSE(values.empty());
    for (const double v : values) EXPECT_EQ(v, std::nearbyint(v / c.step) * c.step) << v;
    // Every range here crosses zero, so an exact 0.0 must appear.
    EXPECT_THAT(values, testing::Contains(0.0));
  }
}

TEST(LinearLabels, DegenerateScales) {
  EXPECT_THAT(LinearLabelValues({5, 5, 1}), ElementsAre(5));                 // one label at the value
  EXPECT_THAT(LinearLabelValues({1e17, 1e17 + 64, 1}), testing::SizeIs(1));  // lost in precision
  EXPECT_TRUE(LinearLabelValues({0, 100000, 1}).empty());                    // 10000 steps or more
  EXPECT_TRUE(LinearLabelValues({0, 10, 0}).empty());                        // no step
  EXPECT_TRUE(LinearLabelValues({10, 0, 1}).empty());                        // maximum below minimum
  // 0..9999 by 1 is 9999 steps, which gives 10000 labels.
  EXPECT_EQ(LinearLabelValues({0, 9999, 1}).size(), 10000u);
}

// ---- Date-time steps ----------------------------------------------------------------------

TEST(DateTimeSteps, TableAndLookup) {
  // Table entries are lengths in days: a second is 1/86400 and six months are 182.
  EXPECT_DOUBLE_EQ(DateTimeStep[dtOneSecond], 1.0 / 86400);
  EXPECT_DOUBLE_EQ(DateTimeStep[dtTwelveHours], 0.5);
  EXPECT_DOUBLE_EQ(DateTimeStep[dtSixMonths], 182);
  EXPECT_DOUBLE_EQ(DateTimeStep[dtOneYear], 365);
  EXPECT_EQ(DateTimeStep[dtNone], 0);
  // FindDateTimeStep returns the entry whose length matches; lengths not in the table, such as 45,
  // and zero give dtNone.
  EXPECT_EQ(FindDateTimeStep(30), dtOneMonth);
  EXPECT_EQ(FindDateTimeStep(1.0 / 24), dtOneHour);
  EXPECT_EQ(FindDateTimeStep(365), dtOneYear);
  EXPECT_EQ(FindDateTimeStep(0.000001 / 86400), dtOneMicroSecond);
  EXPECT_EQ(FindDateTimeStep(45), dtNone);
  EXPECT_EQ(FindDateTimeStep(0), dtNone);
}

TEST(DateTimeSteps, IncrementGrowsAlongTheTable) {
  EXPECT_DOUBLE_EQ(CalcDateTimeIncrement(1, 6, 0), 0.25);                 // a day: six hours
  EXPECT_DOUBLE_EQ(CalcDateTimeIncrement(1.0 / 24, 10, 0), 10.0 / 1440);  // an hour: ten minutes
  EXPECT_DOUBLE_EQ(CalcDateTimeIncrement(3650, 5, 0), 730);               // ten years: doubled years
  EXPECT_NEAR(CalcDateTimeIncrement(1e-9, 5, 0), 2e-10, 1e-22);           // below a second: 1, 2, 5
}

class YearAxis : public testing::Test {
 protected:
  // A common year, with room for six labels.
  const double minimum = EncodeDate(2023, 1, 1);
  const double maximum = EncodeDate(2023, 12, 31);
  const int n = 6;
};

TEST_F(YearAxis, AutomaticIncrementStepsBySixtyDays) {
  // 364 days over 6 labels gives 60-day steps.
  const double step = CalcDateTimeIncrement(maximum - minimum, n, 0);
  EXPECT_DOUBLE_EQ(step, 60);
  // With no fixed increment there is no calendar step, so labels are plain multiples of 60 counted
  // down from the maximum.
  const TDateTimeStep k = LabelsDateTimeStep(true, true, 0, step);
  EXPECT_EQ(k, dtNone);
  const auto values = LinearLabelValues({minimum, maximum, step, k});
  ASSERT_EQ(values.size(), 6u);
  // The first label is the largest multiple of 60 not above the maximum.
  EXPECT_DOUBLE_EQ(values.front(), std::trunc(maximum / 60) * 60);
  for (size_t i = 1; i < values.size(); ++i) EXPECT_DOUBLE_EQ(values[i - 1] - values[i], 60);
  EXPECT_GE(values.back(), minimum);
}

TEST_F(YearAxis, MonthIncrementWithExactDateTimeFallsOnCalendarMonths) {
  // A fixed one-month increment still grows to 60 days, but now LabelsDateTimeStep picks two
  // calendar months, so labels fall on the 1st of every other month counting back from December.
  const double step = CalcDateTimeIncrement(maximum - minimum, n, DateTimeStep[dtOneMonth]);
  EXPECT_DOUBLE_EQ(step, 60);
  const TDateTimeStep k = LabelsDateTimeStep(true, true, DateTimeStep[dtOneMonth], step);
  EXPECT_EQ(k, dtTwoMonths);
  EXPECT_THAT(LinearLabelValues({minimum, maximum, step, k}),
              ElementsAre(EncodeDate(2023, 12, 1), EncodeDate(2023, 10, 1), EncodeDate(2023, 8, 1),
                          EncodeDate(2023, 6, 1), EncodeDate(2023, 4, 1), EncodeDate(2023, 2, 1)));
  // The calendar step needs both flags set; clearing either one gives dtNone.
  EXPECT_EQ(LabelsDateTimeStep(true, false, DateTimeStep[dtOneMonth], step), dtNone);
  EXPECT_EQ(LabelsDateTimeStep(false, true, DateTimeStep[dtOneMonth], step), dtNone);
}

TEST(CalendarLabels, HalfMonths) {
  // Half-month labels fall on the 1st and 15th, counted down from 20 March to just after 20
  // January.
  EXPECT_THAT(LinearLabelValues({EncodeDate(2024, 1, 20), EncodeDate(2024, 3, 20), 15, dtHalfMonth}),
              ElementsAre(EncodeDate(2024, 3, 15), EncodeDate(2024, 3, 1), EncodeDate(2024, 2, 15),
                          EncodeDate(2024, 2, 1)));
}

struct CalendarCase {
  TDateTime from;
  TDateTimeStep k;
  bool up;
  TDateTime expected;
};

TEST(Calendar, StepsUpAndDown) {
  // Half a day, used to check what happens to a time of day.
  const TDateTime noon = 0.5;
  const CalendarCase cases[] = {
      {EncodeDate(2024, 3, 20) + noon, dtHalfMonth, false, EncodeDate(2024, 3, 15)},
      {EncodeDate(2024, 3, 15), dtHalfMonth, false, EncodeDate(2024, 3, 1)},
      {EncodeDate(2024, 3, 2), dtHalfMonth, false, EncodeDate(2024, 3, 1)},
      {EncodeDate(2024, 1, 1), dtHalfMonth, false, EncodeDate(2023, 12, 15)},
      {EncodeDate(2024, 3, 1), dtHalfMonth, true, EncodeDate(2024, 3, 15)},
      {EncodeDate(2024, 3, 15), dtHalfMonth, true, EncodeDate(2024, 4, 1)},
      {EncodeDate(2024, 3, 1), dtTwoMonths, false, EncodeDate(2024, 1, 1)},
      {EncodeDate(2024, 1, 1), dtThreeMonths, false, EncodeDate(2023, 10, 1)},
      {EncodeDate(2024, 9, 1), dtSixMonths, true, EncodeDate(2025, 3, 1)},
      {EncodeDate(2024, 5, 1), dtFourMonths, true, EncodeDate(2024, 9, 1)},
      {EncodeDate(2024, 2, 29), dtOneYear, false, EncodeDate(2023, 2, 28)},
      {EncodeDate(2024, 1, 1) + noon, dtOneYear, true, EncodeDate(2025, 1, 1)},
      {EncodeDate(2024, 1, 1) + noon, dtOneWeek, false, EncodeDate(2023, 12, 25) + noon},
  };
  // Each case takes one step: half months move between the 1st and the 15th, a year down from 29
  // February lands on 28 February, and a week step keeps the time of day while the other calendar
  // steps land on midnight.
  for (const CalendarCase& c : cases)
    EXPECT_DOUBLE_EQ(IncDecDateTime(c.up, c.from, DateTimeStep[c.k], c.k), c.expected)
        << FormatDateTime("yyyy-mm-dd", c.from) << " step " << c.k << (c.up ? " up" : " down");
  // Leaving the calendar falls back to plain days rather than stalling.
  EXPECT_LT(IncDecDateTime(false, EncodeDate(1, 1, 1), 30, dtOneMonth), EncodeDate(1, 1, 1));
}

TEST(Calendar, RoundsDownToTheStepStart) {
  const TDateTime when = EncodeDate(2024, 3, 20) + 0.75;
  // Calendar steps drop the time and go back to the start of their half month, month or year;
  // six-month steps round only to the month, weeks only to the day, and steps under a day leave
  // the value alone.
  EXPECT_EQ(RoundDateTimeToStep(when, dtHalfMonth), EncodeDate(2024, 3, 15));
  EXPECT_EQ(RoundDateTimeToStep(EncodeDate(2024, 3, 14), dtHalfMonth), EncodeDate(2024, 3, 1));
  EXPECT_EQ(RoundDateTimeToStep(when, dtOneMonth), EncodeDate(2024, 3, 1));
  EXPECT_EQ(RoundDateTimeToStep(when, dtSixMonths), EncodeDate(2024, 3, 1));
  EXPECT_EQ(RoundDateTimeToStep(when, dtOneYear), EncodeDate(2024, 1, 1));
  EXPECT_EQ(RoundDateTimeToStep(when, dtOneWeek), EncodeDate(2024, 3, 20));
  EXPECT_EQ(RoundDateTimeToStep(when, dtOneHour), when);
  // A negative date is returned unchanged for a year step.
  EXPECT_EQ(RoundDateTimeToStep(-3.5, dtOneYear), -3.5);
}

// ---- Logarithmic labels -------------------------------------------------------------------

TEST(LogarithmicLabels, PowersFromTheMinimum) {
  // Labels are the minimum times successive powers of the base up to the maximum; TickBelow and
  // TickAbove are the next powers outside the range, 0.3 and 3000.
  EXPECT_THAT(LogarithmicLabelValues(1, 1000, 10).Values, ElementsAre(1, 10, 100, 1000));
  const TLogLabels fromThree = LogarithmicLabelValues(3, 1000, 10);
  EXPECT_THAT(fromThree.Values, ElementsAre(3, 30, 300));
  EXPECT_DOUBLE_EQ(fromThree.TickBelow, 0.3);
  EXPECT_DOUBLE_EQ(fromThree.TickAbove, 3000);
  EXPECT_THAT(LogarithmicLabelValues(1, 16, 2).Values, ElementsAre(1, 2, 4, 8, 16));
  EXPECT_DOUBLE_EQ(LogBase(8, 2), 3);
}

TEST(LogarithmicLabels, ZeroNegativeAndDegenerateInputs) {
  const TLogLabels fromZero = LogarithmicLabelValues(0, 100, 10);
  // A zero minimum starts the labels at 0.1 here and leaves no tick below (NaN).
  EXPECT_THAT(fromZero.Values, ElementsAre(0.1, 1, 10, 100));
  EXPECT_TRUE(std::isnan(fromZero.TickBelow));
  EXPECT_THAT(LogarithmicLabelValues(-5, 0.001, 10).Values.front(), 1e-10);
  // Equal ends give no labels.
  EXPECT_TRUE(LogarithmicLabelValues(10, 10, 10).Values.empty());
  // A base that cannot grow gives one label instead of looping.
  EXPECT_THAT(LogarithmicLabelValues(1, 100, 1).Values, ElementsAre(1));
  EXPECT_THAT(LogarithmicLabelValues(1, 100, 0.5).Values, ElementsAre(1));
  // With base 1.0001 and an infinite maximum, the list stops at 10000 values.
  EXPECT_EQ(LogarithmicLabelValues(1, std::numeric_limits<double>::infinity(), 1.0001).Values.size(), 10000u);
}

// ---- Label texts --------------------------------------------------------------------------

TEST(AxisValueText, NumbersAndDates) {
  const TDateTime when = EncodeDate(2024, 5, 6) + EncodeTime(7, 8, 0, 0);
  // Numbers use the value format; dates use the date format when one is given, otherwise a 30-day
  // step gives a date and a 0.5-day step a time, and a negative date gives empty text.
  EXPECT_EQ(AxisValueText(1234.5, false, "#,##0.###", "", 10), "1,234.5");
  EXPECT_EQ(AxisValueText(when, true, "#,##0.###", "", 30), "5/6/2024");
  EXPECT_EQ(AxisValueText(when, true, "#,##0.###", "", 0.5), "07:08");
  EXPECT_EQ(AxisValueText(when, true, "#,##0.###", "mmm yyyy", 0.5), "May 2024");
  EXPECT_EQ(AxisValueText(-1, true, "#,##0.###", "", 30), "");
}

// ---- Value and pixel mapping --------------------------------------------------------------

TAxisScale MakeScale(double minimum, double maximum, int start, int end, bool horizontal = true) {
  // Horizontal scales grow to the right; vertical ones are flipped so the minimum sits at the end
  // pixel.
  TAxisScale scale;
  scale.Horizontal = horizontal;
  scale.SetPixels(start, end);
  scale.SetMinMax(minimum, maximum);
  return scale;
}

TEST(AxisScale, LinearMappingBothWays) {
  TAxisScale h = MakeScale(0, 100, 100, 500);
  // The centre is the middle pixel, (100 + 500) / 2.
  EXPECT_EQ(h.Center, 300);
  EXPECT_EQ(h.ValueToPixel(0), 100);
  EXPECT_EQ(h.ValueToPixel(100), 500);
  // At 4 pixels per unit, 12.5 maps to 100 + 50 = 150.
  EXPECT_EQ(h.ValueToPixel(12.5), 150);
  EXPECT_DOUBLE_EQ(h.PixelToValue(150), 12.5);
  // SizeToPixels turns a length into pixels, 25 units into 100, and negative lengths give 0.
  EXPECT_EQ(h.SizeToPixels(25), 100);
  EXPECT_EQ(h.SizeToPixels(-1), 0);
  h.Inverted = true;
  EXPECT_EQ(h.ValueToPixel(0), 500);
  EXPECT_DOUBLE_EQ(h.PixelToValue(150), 87.5);

  TAxisScale v = MakeScale(0, 100, 100, 500, false);
  EXPECT_EQ(v.ValueToPixel(0), 500);
  EXPECT_EQ(v.ValueToPixel(100), 100);
  EXPECT_DOUBLE_EQ(v.PixelToValue(150), 87.5);
  EXPECT_EQ(CalcXPosValue(v, 0), 100);
  EXPECT_EQ(CalcYPosValue(h, 0), 100);  // the vertical formula, inverted
}

// Many values at once map as each one alone, on every kind of scale, odd values included.
TEST(AxisScale, ManyValuesMapAsOne) {
  // Halves, huge values, NaN and infinities exercise the rounding and clamping of the batch
  // converter.
  const std::vector<double> values{0,
                                   0.5,
                                   1.5,
                                   2.5,
                                   -2.5,
                                   12.5,
                                   99.99,
                                   100,
                                   1e300,
                                   -1e300,
                                   1e-9,
                                   0.125,
                                   1e15,
                                   -1e15,
                                   77.7,
                                   50,
                                   49.5,
                                   std::nan(""),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity()};
  for (const bool horizontal : {true, false})
    for (const bool logarithmic : {false, true})
      for (const bool unclamped : {false, true})
        for (const bool inverted : {false, true})
          for (const double maximum : {100.0, 0.01}) {  // the second: a range of zero
            TAxisScale scale = MakeScale(0.01, maximum, 100, 501, horizontal);
            scale.Inverted = inverted;
            scale.Logarithmic = logarithmic;
            scale.Unclamped = unclamped;
            // SelectValueToPixel returns the single-value converter for these flags, and
            // ValuesToPixels must match it element by element.
            const TValueToPixel convert = SelectValueToPixel(horizontal, logarithmic, false, unclamped);
            for (std::size_t skip : {0, 1}) {  // an even and an odd count
              const std::span<const double> some = std::span<const double>(values).subspan(skip);
              std::vector<std::int32_t> out(some.size());
              ValuesToPixels(convert, scale, some, out.data());
              for (std::size_t i = 0; i < some.size(); ++i) EXPECT_EQ(out[i], convert(scale, some[i])) << i;
            }
          }
}

TEST(AxisScale, HalfPixelsRoundToEven) {
  const TAxisScale h = MakeScale(0, 100, 100, 500);  // 4 pixels a unit
  EXPECT_EQ(h.ValueToPixel(0.125), 100);             // 100.5
  EXPECT_EQ(h.ValueToPixel(0.375), 102);             // 101.5
  EXPECT_EQ(h.ValueToPixel(-0.125), 100);            // 99.5
  EXPECT_EQ(h.ValueToPixel(-0.375), 98);             // 98.5
}

TEST(AxisScale, RangeZeroMapsToTheCentre) {
  // Equal ends set RangeZero, and any value then maps to the centre pixel, 100.
  const TAxisScale s = MakeScale(5, 5, 0, 200);
  EXPECT_TRUE(s.RangeZero);
  EXPECT_EQ(s.ValueToPixel(5), 100);
  EXPECT_EQ(s.ValueToPixel(-1e9), 100);
}

TEST(AxisScale, LinearResultsAreClamped) {
  TAxisScale s = MakeScale(0, 1, 0, 100);
  // Clamped results stop at plus or minus MaxPixelCoordinate.
  EXPECT_EQ(s.ValueToPixel(1e300), MaxPixelCoordinate);
  EXPECT_EQ(s.ValueToPixel(-1e300), -MaxPixelCoordinate);
  s.Unclamped = true;
  // Unclamped, 1e6 units at 100 pixels each gives exactly 1e8.
  EXPECT_EQ(s.ValueToPixel(1e6), 100000000);
  EXPECT_EQ(s.ValueToPixel(1e300), 2147483647);  // still bounded by the pixel type
}

TEST(AxisScale, DepthAxisHasNoStartOffset) {
  TAxisScale d = MakeScale(0, 10, 20, 120);
  d.Depth = true;
  // A depth scale ignores the start pixel 20: 5 of 10 units over 100 pixels gives 50, not 70.
  EXPECT_EQ(d.ValueToPixel(5), 50);
}

TEST(AxisScale, LogarithmicMapping) {
  TAxisScale h = MakeScale(1, 1000, 0, 300);
  h.Logarithmic = true;
  // Over 1..1000 on 300 pixels each decade takes 100 pixels, so 10 maps to 100; zero and negative
  // values go to the minimum's pixel.
  EXPECT_EQ(h.ValueToPixel(10), 100);
  EXPECT_EQ(h.ValueToPixel(1000), 300);
  EXPECT_EQ(h.ValueToPixel(0), 0);
  EXPECT_EQ(h.ValueToPixel(-5), 0);
  EXPECT_NEAR(h.PixelToValue(100), 10, 1e-9);
  EXPECT_EQ(h.PixelToValue(300), 1000);
  // A length of 100 spans two decades, 200 pixels.
  EXPECT_EQ(h.SizeToPixels(100), 200);

  TAxisScale v = MakeScale(1, 1000, 0, 300, false);
  v.Logarithmic = true;
  EXPECT_EQ(v.ValueToPixel(10), 200);
  EXPECT_EQ(v.ValueToPixel(0), 300);
  EXPECT_EQ(v.PixelToValue(0), 1000);
  EXPECT_NEAR(v.PixelToValue(200), 10, 1e-9);
}

TEST(AxisScale, MarginsWidenTheRange) {
  TAxisScale s = MakeScale(0, 100, 0, 100);
  // Margins of 10 pixels on each side of 100 leave 80 pixels for 100 units, so the range widens by
  // 10 / 0.8 = 12.5 units each way.
  s.ApplyMargins(10, 10);
  EXPECT_DOUBLE_EQ(s.Minimum, -12.5);
  EXPECT_DOUBLE_EQ(s.Maximum, 112.5);
  EXPECT_EQ(s.ValueToPixel(0), 10);
  EXPECT_EQ(s.ValueToPixel(100), 90);

  TAxisScale narrow = MakeScale(0, 100, 0, 10);
  // 12 pixels of margin exceed the 10-pixel axis.
  narrow.ApplyMargins(6, 6);  // no room left: unchanged
  EXPECT_EQ(narrow.Minimum, 0);
  EXPECT_EQ(narrow.Maximum, 100);
}

// Any finite ends map onto the axis: differences beyond the largest double, and ranges so
// small (denormal values) that the pixels per unit would overflow.
TEST(AxisScale, ExtremeFiniteRanges) {
  constexpr double big = std::numeric_limits<double>::max();
  constexpr double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    double minimum, maximum, middle;
  } cases[] = {
      {-big, big, 0},
      {-1e308, 1e308, 0},
      {-big, 0, -big / 2},
      {0, 2 * tiny, tiny},
      {-tiny, tiny, 0},
      {tiny, 3 * tiny, 2 * tiny},
      {-1e-310, 1e-310, 0},
      {1e-300, 1e-300 + 1e-315, 1e-300 + 5e-316},
      {1e308, big, 1e308 + (big - 1e308) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minimum << " .. " << c.maximum);
    for (const bool horizontal : {true, false}) {
      TAxisScale s = MakeScale(c.minimum, c.maximum, 0, 400, horizontal);
      EXPECT_EQ(s.ValueToPixel(c.minimum), horizontal ? 0 : 400);
      EXPECT_EQ(s.ValueToPixel(c.maximum), horizontal ? 400 : 0);
      // The midpoint must land within one pixel of the centre.
      EXPECT_NEAR(s.ValueToPixel(c.middle), 200, 1);
      EXPECT_EQ(s.PixelToValue(horizontal ? 0 : 400), c.minimum);
      const double span = c.maximum - c.minimum;  // the half when the whole overflows
      EXPECT_GE(s.SizeToPixels(std::isinf(span) ? c.maximum / 2 - c.minimum / 2 : span), 200);

      s.ApplyMargins(10, 10);  // may widen past the largest doubles: the ends stay finite
      EXPECT_TRUE(std::isfinite(s.Minimum) && std::isfinite(s.Maximum));
      const int low = s.ValueToPixel(horizontal ? c.minimum : c.maximum);
      const int high = s.ValueToPixel(horizontal ? c.maximum : c.minimum);
      EXPECT_TRUE(low >= 0 && low <= 10 && high >= 390 && high <= 400) << low << " " << high;
    }
    // Labels: a finite step and finite values inside the range.
    const TAxisScale s = MakeScale(c.minimum, c.maximum, 0, 400);
    // 12 label slots over 400 pixels; the step must be finite and positive even when the range
    // itself overflows.
    const double step = CalcScaleIncrement(s, 12, 0, false, false);
    ASSERT_TRUE(std::isfinite(step) && step > 0) << step;
    const auto values = LinearLabelValues({c.minimum, c.maximum, step, dtNone, true});
    ASSERT_FALSE(values.empty());
    // 12 slots allow at most 13 labels.
    EXPECT_LE(values.size(), 13u);
    // A value may fall up to one step below the minimum but not above the maximum.
    for (double v : values) EXPECT_TRUE(v >= c.minimum - step && v <= c.maximum) << v;
  }
}

}  // namespace
}  // namespace kiv
