// Calendar labels for the date and time axes of `kivplot plot`: label values on whole seconds,
// minutes, hours, days, Mondays, months or years, as many as fit, written year first.
#pragma once

namespace kiv::cli {

// A step between labels: whole months (months > 0), else a fixed number of days (a week steps
// from Monday to Monday). No step (both 0): the span is below a second.
struct CalendarStep {
  int months = 0;
  double days = 0;
  const char* format = "yyyy-mm-dd hh:nn:ss.zzz";  // the date-time pattern of the labels
  bool Calendar() const { return months > 0 || days > 0; }
};

// The finest step whose labels fit along `pixels` of a horizontal (or vertical) axis for dates
// from `lo` to `hi`; `wholeDays`: the values are dates without a time, so no step is shorter
// than a day.
CalendarStep ChooseCalendarStep(double lo, double hi, int pixels, bool wholeDays, bool vertical = false);

// The first label at or after `from`, and the label after `value`; infinity past the last date.
double FirstCalendarLabel(double from, const CalendarStep& step);
double NextCalendarLabel(double value, const CalendarStep& step);

}  // namespace kiv::cli
