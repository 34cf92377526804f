/*
 * Picks a step between date-axis labels from a ladder of steps, finest first, and places the
 * labels on it. ChooseCalendarStep takes the first step whose labels fit the axis;
 * FirstCalendarLabel then gives the first label at or after the axis start, and NextCalendarLabel
 * gives each one after it, with infinity ending the run. Values are days since day 0. Fixed steps
 * fall on whole multiples counted from day 0, or from a Monday for weeks, and month steps fall on
 * the first of a month at midnight.
 */
#include "cli/plotdates.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

#include "engine/datetime.h"

namespace kiv::cli {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kSecond = 1 / SecsPerDay;
constexpr double kMinute = 1 / MinsPerDay;
constexpr double kHour = 1 / HoursPerDay;
constexpr double kMonday = 2;        // 1 January 1900, the first Monday after day 0
constexpr double kTolerance = 1e-8;  // days: below a millisecond

// The steps, finest first; the format is that of steps within one day, or of longer ones.
constexpr CalendarStep kSteps[] = {
    {0, kSecond, "hh:nn:ss"},
    {0, 2 * kSecond, "hh:nn:ss"},
    {0, 5 * kSecond, "hh:nn:ss"},
    {0, 10 * kSecond, "hh:nn:ss"},
    {0, 15 * kSecond, "hh:nn:ss"},
    {0, 30 * kSecond, "hh:nn:ss"},
    {0, kMinute, "hh:nn"},
    {0, 2 * kMinute, "hh:nn"},
    {0, 5 * kMinute, "hh:nn"},
    {0, 10 * kMinute, "hh:nn"},
    {0, 15 * kMinute, "hh:nn"},
    {0, 30 * kMinute, "hh:nn"},
    {0, kHour, "hh:nn"},
    {0, 2 * kHour, "hh:nn"},
    {0, 3 * kHour, "hh:nn"},
    {0, 6 * kHour, "hh:nn"},
    {0, 12 * kHour, "hh:nn"},
    {0, 1, "yyyy-mm-dd"},
    {0, 2, "yyyy-mm-dd"},
    {0, 7, "yyyy-mm-dd"},
    {1, 0, "yyyy-mm"},
    {2, 0, "yyyy-mm"},
    {3, 0, "yyyy-mm"},
    {6, 0, "yyyy-mm"},
    {12, 0, "yyyy"},
    {24, 0, "yyyy"},
    {60, 0, "yyyy"},
    {120, 0, "yyyy"},
    {240, 0, "yyyy"},
    {600, 0, "yyyy"},
    {1200, 0, "yyyy"},
    {2400, 0, "yyyy"},
    {6000, 0, "yyyy"},
    {12000, 0, "yyyy"},
};

// A month step in days, by the mean Gregorian month of about 30.44 days: 3 months are about 91.3.
double Length(const CalendarStep& step) {
  return step.months > 0 ? step.months * (365.2425 / 12) : step.days;
}

// About the room a label of the pattern takes along a horizontal axis, with the gap to the next.
int LabelWidth(const char* format) { return static_cast<int>(std::strlen(format)) * 7 + 24; }

}  // namespace

CalendarStep ChooseCalendarStep(double lo, double hi, int pixels, bool wholeDays, bool vertical) {
  const double span = hi - lo;
  // NaN fails this test just as a span under a second does, and both get the empty step.
  if (!(span >= kSecond)) return {};
  for (CalendarStep step : kSteps) {
    if (wholeDays && step.months == 0 && step.days < 1) continue;
    // Times over several days also name the day.
    if (step.months == 0 && step.days < 1 && span > 1)
      step.format = step.days < kMinute ? "mm-dd hh:nn:ss" : "mm-dd hh:nn";
    // How many labels fit, at least one: 800 pixels with daily "yyyy-mm-dd" labels (94 pixels
    // each) fit 8, so a 10-day span skips the 1-day step and takes the 2-day step (5 labels).
    const double fit = std::max(1, pixels / (vertical ? 30 : LabelWidth(step.format)));
    if (span / Length(step) <= fit) return step;
  }
  return kSteps[std::size(kSteps) - 1];
}

double FirstCalendarLabel(double from, const CalendarStep& step) {
  if (!std::isfinite(from)) return kInfinity;
  if (step.months == 0) {
    const double base = step.days == 7 ? kMonday : 0;
    double k = std::ceil((from - base) / step.days);
    // Take 2.0000000001 with a daily step: ceil gives 3, but day 2 lies within 1e-8 of from, so
    // the label is day 2.
    if (base + (k - 1) * step.days >= from - kTolerance) --k;  // a label on `from`, within rounding
    return base + k * step.days;
  }
  const auto parts = DecodeDateTime(std::max(from, MinDateTime));
  if (!parts) return kInfinity;
  int year = parts->Year;
  int month = parts->Month;
  if (parts->Day != 1 || parts->Hour != 0 || parts->Minute != 0 || parts->Second != 0 ||
      parts->MilliSecond != 0) {
    // Any moment after midnight of the first moves on to the next month's first.
    if (++month > 12) month = 1, ++year;
  }
  if (step.months < 12) {
    // Steps of 1, 2, 3 and 6 months divide 12, so this loop stops, on months 1, 4, 7 or 10 for
    // quarters.
    while ((month - 1) % step.months != 0)
      if (++month > 12) month = 1, ++year;
  } else {
    if (month != 1) month = 1, ++year;
    const int years = step.months / 12;
    // Rounds the year up to a multiple of the step's years: 5-year steps move 2003 to 2005.
    year = (year + years - 1) / years * years;
  }
  return TryEncodeDate(year, month, 1).value_or(kInfinity);
}

double NextCalendarLabel(double value, const CalendarStep& step) {
  if (step.months == 0) {
    const double base = step.days == 7 ? kMonday : 0;
    // Derives the label from its index instead of adding the step to value, so rounding errors do
    // not pile up over many labels.
    return base + (std::nearbyint((value - base) / step.days) + 1) * step.days;  // no drift
  }
  return TryIncMonth(value, step.months).value_or(kInfinity);
}

}  // namespace kiv::cli
