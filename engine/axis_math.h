// The arithmetic of axis scales that needs neither series nor canvas: value/pixel mapping,
// the label step search, the date-time step table with its calendar rules, the label values
// of linear, date-time and logarithmic axes, and the label text of a value.
#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "core/types.h"

namespace kiv {

// ---- Date-time steps ----------------------------------------------------------------------

enum TDateTimeStep : int {
  dtOneMicroSecond,
  dtOneMillisecond,
  dtOneSecond,
  dtFiveSeconds,
  dtTenSeconds,
  dtFifteenSeconds,
  dtThirtySeconds,
  dtOneMinute,
  dtFiveMinutes,
  dtTenMinutes,
  dtFifteenMinutes,
  dtThirtyMinutes,
  dtOneHour,
  dtTwoHours,
  dtSixHours,
  dtTwelveHours,
  dtOneDay,
  dtTwoDays,
  dtThreeDays,
  dtOneWeek,
  dtHalfMonth,
  dtOneMonth,
  dtTwoMonths,
  dtThreeMonths,
  dtFourMonths,
  dtSixMonths,
  dtOneYear,
  dtNone
};

// The length of each step in days; dtNone has none (0).
inline constexpr double DateTimeStep[dtNone + 1] = {0.000001 / 86400,
                                                    1.0 / 86400000,
                                                    1.0 / 86400,
                                                    5.0 / 86400,
                                                    10.0 / 86400,
                                                    15.0 / 86400,
                                                    30.0 / 86400,
                                                    1.0 / 1440,
                                                    5.0 / 1440,
                                                    10.0 / 1440,
                                                    15.0 / 1440,
                                                    30.0 / 1440,
                                                    1.0 / 24,
                                                    2.0 / 24,
                                                    6.0 / 24,
                                                    12.0 / 24,
                                                    1,
                                                    2,
                                                    3,
                                                    7,
                                                    15,
                                                    30,
                                                    60,
                                                    90,
                                                    120,
                                                    182,
                                                    365,
                                                    0};

// The step whose length equals `days` within one microsecond, searched from the year down;
// dtNone when there is none.
TDateTimeStep FindDateTimeStep(double days);

// The step that drives calendar labels: on a date-time axis with ExactDateTime and a non-zero
// Increment, the step of Increment, moved up while the computed `increment` is longer than it
// (at most to one year); dtNone otherwise, and always when Increment matches no step.
TDateTimeStep LabelsDateTimeStep(bool isDateTime, bool exactDateTime, double axisIncrement, double increment);

// `value` rounded down to the calendar start of step k: the half month (day 1 or 15), the
// month (day 1) or the year (1 January) for k from dtHalfMonth up; the date itself for whole-day
// steps; the time of day is dropped. Values <= 0 and other steps leave the value unchanged.
TDateTime RoundDateTimeToStep(TDateTime value, TDateTimeStep k);

// One step up or down from `value`. Steps from dtHalfMonth to dtOneYear follow the calendar
// (half months between the 1st and the 15th, whole months on day 1, years keeping the day with
// February 29 clamped) and drop the time of day; other steps add or subtract `increment`.
TDateTime IncDecDateTime(bool up, TDateTime value, double increment, TDateTimeStep k);

// ---- Label steps --------------------------------------------------------------------------

// The step after x in the sequence 1, 2, 5, 10, 20 ... scaled by powers of ten
// (3 -> 5, 0.3 -> 0.5, 10 -> 20). Infinite x gives x; x <= 0 or NaN gives 1e-12.
double NextStep(double x);

// How many labels of `labelSize` pixels fit along `axisSize` pixels, with `labelsSeparation`
// percent of the label size between them.
int LabelsFitCount(double axisSize, double labelSize, int labelsSeparation);

// The numeric label step for n labels over `range`: `axisIncrement` when positive, else grown
// along NextStep until no more than n labels fit. `wholeStep`: a series positioned on the axis
// has no more than n points, so steps below 1 are not used.
double CalcNumericIncrement(double range, int n, double axisIncrement, bool wholeStep);

// The date-time label step for n labels over `range` days, grown along the step table.
double CalcDateTimeIncrement(double range, int n, double axisIncrement);

// The label step of an axis: one microsecond (date-time) or 1e-12 when no label fits (n < 1),
// else CalcDateTimeIncrement or CalcNumericIncrement.
double CalcAxisIncrement(double range, int n, double axisIncrement, bool isDateTime, bool wholeStep);

// ---- Label values -------------------------------------------------------------------------

// Inputs of linear (and date-time) label generation.
struct TLinearLabels {
  double Minimum = 0;
  double Maximum = 0;
  double Increment = 0;         // the computed step
  TDateTimeStep Step = dtNone;  // from LabelsDateTimeStep: calendar steps when not dtNone
  bool RoundFirstLabel = true;
};

// The first (highest) label value: the maximum rounded down to a calendar start or to a whole
// multiple of the step (truncated toward zero, with RoundFirstLabel), stepped down below the
// maximum when needed.
double FirstLabelValue(const TLinearLabels& labels);

// The label values from the highest down: none when the step is not positive (and no calendar
// step applies), when the maximum is below the minimum or when the range holds 10000 steps or
// more; one value when the range is (about) zero or the step is lost in the precision of the
// values; otherwise every step down to the minimum.
std::vector<double> LinearLabelValues(const TLinearLabels& labels);

// ln x / ln base.
double LogBase(double x, double base);

// Labels of a logarithmic axis, lowest first, and the two extra minor-grid ticks (NaN when
// there is none).
struct TLogLabels {
  std::vector<double> Values;
  // base^(log_base(minimum) - 1), when below the minimum.
  double TickBelow = std::numeric_limits<double>::quiet_NaN();
  // The first value past the maximum.
  double TickAbove = std::numeric_limits<double>::quiet_NaN();
};

// Values minimum, minimum x base, minimum x base^2 ... up to the maximum. A minimum of 0
// starts at 0.1, a negative one at 1e-10. None when the range is 0 or the maximum is below
// the minimum; a base that is not above 1 gives the first value only. At most 10000 values.
TLogLabels LogarithmicLabelValues(double minimum, double maximum, double base);

// ---- Label texts --------------------------------------------------------------------------

// The text of an axis label value before the OnGetAxisLabel event: `valuesFormat` for numbers;
// for date-times `dateTimeFormat`, or when empty the locale's short date (range above one day)
// or short time; an empty text for negative date-times.
std::string AxisValueText(double value, bool isDateTime, const std::string& valuesFormat,
                          const std::string& dateTimeFormat, double range);

// ---- Value and pixel mapping --------------------------------------------------------------

// Linear pixel results are clamped to +-MaxPixelCoordinate unless unclamped.
inline constexpr std::int32_t MaxPixelCoordinate = 0x3FFFFFF;

// The scale of one axis for one drawing: its current ends, pixel span and the derived factors.
struct TAxisScale {
  double Minimum = 0;
  double Maximum = 0;
  double Range = 0;
  bool RangeZero = true;
  double LogMinimum = 0;  // ln(minimum), 0 when minimum <= 0
  double LogMaximum = 0;
  double LogRange = 0;
  std::int32_t StartPixel = 0;
  std::int32_t EndPixel = 0;
  std::int32_t AxisSize = 0;
  std::int32_t Center = 0;
  double PixelsPerUnit = 0;  // pixels per unit of the scaled values (below)
  double PixelsPerLogUnit = 0;
  // Ends whose difference overflows, or so close that the pixels per unit overflow, are mapped
  // through values multiplied by this power of two (1 for every other range), which keeps
  // each step finite: offset = (value x ValueScale - ScaledMinimum) x PixelsPerUnit.
  double ValueScale = 1;
  double ScaledMinimum = 0;
  double ScaledRange = 0;

  bool Horizontal = true;
  bool Inverted = false;
  bool Logarithmic = false;
  bool Depth = false;  // the depth axis: no start offset, no clamp, always linear
  bool Unclamped = false;

  // New current ends (not ordered); recomputes the derived values.
  void SetMinMax(double minimum, double maximum);
  // New pixel span; recomputes the derived values.
  void SetPixels(std::int32_t start, std::int32_t end);

  std::int32_t ValueToPixel(double value) const;
  double PixelToValue(std::int32_t pixel) const;
  // Pixels of a value span (CalcXSizeValue / CalcYSizeValue): 0 for spans <= 0.
  std::int32_t SizeToPixels(double span) const;

  // Widens the current ends so that the data range fits inside `startMargin` and `endMargin`
  // pixels at the start and end pixels.
  void ApplyMargins(std::int32_t startMargin, std::int32_t endMargin);

 private:
  void Recalc();
  double Along(std::int32_t pixel) const;
};

// A value-to-pixel mapping chosen once for the kind of an axis, so that mapping a point does not
// branch on the kind.
using TValueToPixel = std::int32_t (*)(const TAxisScale& scale, double value);
TValueToPixel SelectValueToPixel(bool horizontal, bool logarithmic, bool depth, bool unclamped);

// The pixels of many values, out[i] = convert(scale, values[i]), in one loop.
void ValuesToPixels(TValueToPixel convert, const TAxisScale& scale, std::span<const double> values,
                    std::int32_t* out);

// Forced directions (CalcXPosValue / CalcYPosValue).
std::int32_t CalcXPosValue(const TAxisScale& scale, double value);
std::int32_t CalcYPosValue(const TAxisScale& scale, double value);

// The label step of a scale (CalcAxisIncrement over its range). Ends too far apart for their
// difference to be a double take the step of half the range for half as many labels.
double CalcScaleIncrement(const TAxisScale& scale, int n, double axisIncrement, bool isDateTime,
                          bool wholeStep);

}  // namespace kiv
