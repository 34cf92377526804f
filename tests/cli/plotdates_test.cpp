/*
 * Tests that the axis step for dates lands its labels on calendar boundaries. Labels starts at
 * FirstCalendarLabel, walks with NextCalendarLabel and formats each value with the step's own
 * format, so each case checks the chosen step, the first label and the stepping together. Cases
 * run from seconds to millennia, including a leap day and week steps.
 */
#include "cli/plotdates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/format.h"

using namespace kiv;
using namespace kiv::cli;

namespace {

// The label texts from `lo` to `hi` along `pixels`, as the axis shows them.
std::vector<std::string> Labels(double lo, double hi, int pixels, bool wholeDays = false) {
  const CalendarStep step = ChooseCalendarStep(lo, hi, pixels, wholeDays);
  std::vector<std::string> texts;
  // The cap of 100 labels ends the loop even if a step never passes hi.
  for (double v = FirstCalendarLabel(lo, step); v <= hi && texts.size() < 100; v = NextCalendarLabel(v, step))
    texts.push_back(FormatDateTime(step.format, v, FormatSettings()));
  return texts;
}

double At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // Adds a time of day from EncodeTime, with zero milliseconds, to the day from EncodeDate.
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, minute, second, 0));
}

}  // namespace

TEST(CalendarLabels, StepsFallOnTheCalendar) {
  struct Case {
    double lo, hi;
    int pixels;
    bool wholeDays;
    std::vector<std::string> labels;
  };
  // In the hourly case lo is 00:03, so with three-hour steps the first label is 03:00, the first
  // boundary at or after lo, not 00:00.
  const Case cases[] = {
      {At(2024, 3, 1),
       At(2024, 3, 5),
       640,
       true,
       {"2024-03-01", "2024-03-02", "2024-03-03", "2024-03-04", "2024-03-05"}},
      {At(2024, 1, 10),
       At(2024, 7, 20),
       640,
       true,
       {"2024-02", "2024-03", "2024-04", "2024-05", "2024-06", "2024-07"}},
      {At(2024, 3, 1, 0, 3),
       At(2024, 3, 1, 23),
       640,
       false,
       {"03:00", "06:00", "09:00", "12:00", "15:00", "18:00", "21:00"}},
      {At(1990, 1, 1), At(2023, 7, 1), 640, false, {"1990", "1995", "2000", "2005", "2010", "2015", "2020"}},
      {At(2024, 3, 1, 12, 0, 1),
       At(2024, 3, 1, 12, 0, 4),
       640,
       false,
       {"12:00:01", "12:00:02", "12:00:03", "12:00:04"}},
      {At(2024, 2, 27, 18),
       At(2024, 3, 2, 6),
       640,
       false,
       {"2024-02-28", "2024-02-29", "2024-03-01", "2024-03-02"}},
      {At(2024, 2, 28, 18),
       At(2024, 2, 29, 22),
       640,
       false,
       {"02-28 18:00", "02-29 00:00", "02-29 06:00", "02-29 12:00", "02-29 18:00"}},
      {At(2023, 12, 30), At(2024, 1, 20), 320, true, {"2024-01-01", "2024-01-08", "2024-01-15"}},  // Mondays
      {At(1, 1, 1),
       At(9999, 12, 31),
       640,
       true,
       {"1000", "2000", "3000", "4000", "5000", "6000", "7000", "8000", "9000"}},
  };
  for (const auto& c : cases) {
    // The first expected label names the failing case in the trace.
    SCOPED_TRACE(c.labels.front());
    EXPECT_EQ(Labels(c.lo, c.hi, c.pixels, c.wholeDays), c.labels);
  }
  // Below a second: no calendar step, the axis' own labels with milliseconds.
  const CalendarStep fine = ChooseCalendarStep(At(2024, 3, 1), At(2024, 3, 1) + 0.5 / 86400, 640, false);
  EXPECT_FALSE(fine.Calendar());
  // A year step taken from December 9999 yields INFINITY, which ends any loop of the form v <= hi.
  EXPECT_EQ(NextCalendarLabel(At(9999, 12, 1), ChooseCalendarStep(At(9000, 1, 1), At(9999, 1, 1), 640, true)),
            INFINITY);
}
