/*
 * Axis arithmetic: choosing label steps, generating label values and texts, and mapping values to
 * pixels and back. Numeric steps rise along a 1, 2, 5 series until the labels fit, while date-time
 * steps climb a table of step lengths and calendar steps move by months or years. TAxisScale keeps
 * derived fields that Recalc fills, and SetMinMax and SetPixels call it after setting the ends.
 * SelectValueToPixel picks one conversion from the scale's flags. ValuesToPixels recognises the
 * linear conversions and converts whole arrays, two values at a time with SSE2, giving the same
 * pixels as one value at a time.
 */
#include "engine/axis_math.h"

#include <algorithm>
#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "engine/datetime.h"
#include "engine/format.h"

namespace kiv {

namespace {

// The shortest table step, used as the match tolerance and as the least date-time increment.
constexpr double OneMicroSecond = DateTimeStep[dtOneMicroSecond];
constexpr double MinNumericStep = 1e-12;
// Label generation stops after this many steps.
constexpr int MaxLabelSteps = 10000;

bool IsCalendarStep(TDateTimeStep k) { return k >= dtHalfMonth && k <= dtOneYear; }

// The table step after the largest one not longer than `step` (one second <= step < one year).
double NextTableStep(double step) {
  for (int i = dtOneYear - 1; i >= 0; --i)
    if (DateTimeStep[i] <= step) return DateTimeStep[i + 1];
  return DateTimeStep[dtOneMicroSecond];
}

// Rounds a pixel position after bounding it, so that huge or NaN values cannot overflow.
std::int32_t BoundedRound(double p, double limit) {
  if (p > limit)
    p = limit;
  else if (!(p > -limit))
    p = -limit;
#ifdef __SSE2__
  // Rounds half to even in the current rounding mode, as Round does, without a library call.
  return _mm_cvtsd_si32(_mm_set_sd(p));
#else
  return Round(p);
#endif
}

constexpr double LinearLimit = MaxPixelCoordinate;
constexpr double Int32Limit = 2147483647.0;

double Offset(const TAxisScale& s, double value) {
  // Pixels from the minimum: min 0 and max 100 on 500 pixels with ValueScale 1 give 5 pixels per
  // unit, so value 20 gives 100.
  return (value * s.ValueScale - s.ScaledMinimum) * s.PixelsPerUnit;
}

template <bool Clamped>
std::int32_t LinearHorizontal(const TAxisScale& s, double value) {
  if (s.RangeZero) return s.Center;
  // A zero range puts every value at the centre; otherwise pixels grow from the start, or back
  // from the end when inverted.
  const double p = s.Inverted ? s.EndPixel - Offset(s, value) : s.StartPixel + Offset(s, value);
  return BoundedRound(p, Clamped ? LinearLimit : Int32Limit);
}

template <bool Clamped>
std::int32_t LinearVertical(const TAxisScale& s, double value) {
  if (s.RangeZero) return s.Center;
  // Vertical pixels grow upward from the end pixel: with start 0 and end 500, value 20 from above
  // gives 480.
  const double p = s.Inverted ? s.StartPixel + Offset(s, value) : s.EndPixel - Offset(s, value);
  return BoundedRound(p, Clamped ? LinearLimit : Int32Limit);
}

std::int32_t LinearDepth(const TAxisScale& s, double value) {
  if (s.RangeZero) return s.Center;
  // When not inverted, depth counts from pixel 0, not from StartPixel.
  const double p = s.Inverted ? s.EndPixel - Offset(s, value) : Offset(s, value);
  return BoundedRound(p, Int32Limit);
}

// Pixels from the logarithmic origin of the axis direction.
std::int32_t LogOffset(const TAxisScale& s, double value) {
  const double logs = s.Inverted ? s.LogMaximum - std::log(value) : std::log(value) - s.LogMinimum;
  return BoundedRound(s.PixelsPerLogUnit * logs, LinearLimit);
}

std::int32_t LogHorizontal(const TAxisScale& s, double value) {
  if (s.LogRange == 0) return s.Center;
  // Zero, negative and NaN values sit at the minimum end.
  if (!(value > 0)) return s.Inverted ? s.EndPixel : s.StartPixel;
  return s.StartPixel + LogOffset(s, value);
}

std::int32_t LogVertical(const TAxisScale& s, double value) {
  if (s.LogRange == 0) return s.Center;
  if (!(value > 0)) return s.Inverted ? s.StartPixel : s.EndPixel;
  return s.EndPixel - LogOffset(s, value);
}

}  // namespace

// ---- Date-time steps ----------------------------------------------------------------------

TDateTimeStep FindDateTimeStep(double days) {
  // Only a length within a microsecond of a table entry matches; anything else gives dtNone.
  for (int i = dtOneYear; i >= 0; --i)
    if (std::fabs(DateTimeStep[i] - days) < OneMicroSecond) return static_cast<TDateTimeStep>(i);
  return dtNone;
}

TDateTimeStep LabelsDateTimeStep(bool isDateTime, bool exactDateTime, double axisIncrement,
                                 double increment) {
  // Only date-time axes with exact steps and a fixed increment step by the table. From the entry
  // matching that increment, the step climbs until it is no shorter than the computed one, at most
  // one year.
  if (!isDateTime || !exactDateTime || axisIncrement == 0) return dtNone;
  int k = FindDateTimeStep(axisIncrement);
  while (k < dtOneYear && increment > DateTimeStep[k]) ++k;
  return static_cast<TDateTimeStep>(k);
}

TDateTime RoundDateTimeToStep(TDateTime value, TDateTimeStep k) {
  // Non-positive values and steps outside one day to one year pass through unchanged. Steps from a
  // day up to below a half month drop the time of day. Calendar steps go to the 1st of the month,
  // to the 15th for half months from mid-month, or to 1 January for years. A failed decode or
  // encode returns the value.
  if (!(value > 0) || k < dtOneDay || k > dtOneYear) return value;
  const double date = std::trunc(value);
  if (k < dtHalfMonth) return date;
  const auto parts = DecodeDateTime(date);
  if (!parts) return value;
  int month = parts->Month;
  int day = 1;
  if (k == dtHalfMonth && parts->Day >= 15)
    day = 15;
  else if (k == dtOneYear)
    month = 1;
  return TryEncodeDate(parts->Year, month, day).value_or(value);
}

TDateTime IncDecDateTime(bool up, TDateTime value, double increment, TDateTimeStep k) {
  // Fixed-length steps add or subtract the increment; calendar steps act on the date and drop the
  // time of day.
  if (!IsCalendarStep(k)) return up ? value + increment : value - increment;
  const auto parts = DecodeDateTime(std::trunc(value));
  const double fallback = up ? value + DateTimeStep[k] : value - DateTimeStep[k];
  if (!parts) return fallback;
  int year = parts->Year;
  int months = 0;  // months to move, day 1 of the target month
  int day = 1;
  switch (k) {
    case dtHalfMonth:
      // Half months move between the 1st and the 15th. Going up, the 3rd gives the 15th and the
      // 20th gives the next 1st. Going down, the 20th gives the 15th, the 1st gives the previous
      // month's 15th, and days 2 to 15 give the 1st.
      if (up) {
        if (parts->Day < 15)
          day = 15;
        else
          months = 1;
      } else if (parts->Day > 15) {
        day = 15;
      } else if (parts->Day == 1) {
        months = -1;
        day = 15;
      }
      break;
    case dtOneYear:
      year += up ? 1 : -1;
      // The day is clamped to the month, so 29 February moved one year up becomes 28 February.
      day = std::min(parts->Day, DaysInAMonth(year, parts->Month));
      break;
    default: {
      static constexpr int monthsOfStep[] = {1, 2, 3, 4, 6};
      months = monthsOfStep[k - dtOneMonth] * (up ? 1 : -1);
      break;
    }
  }
  const auto date = TryEncodeDate(year, parts->Month, day);
  if (!date) return fallback;
  return months == 0 ? *date : TryIncMonth(*date, months).value_or(fallback);
}

// ---- Label steps --------------------------------------------------------------------------

double NextStep(double x) {
  // The next value of the 1, 2, 5 series strictly above x: 3 gives 5, 0.03 gives 0.05, and 5 gives
  // 10. A non-positive or NaN x gives the numeric floor, and infinity stays infinity.
  if (!(x > 0)) return MinNumericStep;
  if (std::isinf(x)) return x;
  const double original = x;
  int up = 0;
  int down = 0;
  for (; x >= 10; ++up) x /= 10;
  for (; x < 1; ++down) x *= 10;
  // Scaling leaves noise in the last bits (2 may come back as 1.9999999999999996).
  x = std::nearbyint(x * 1e12) / 1e12;
  double result = x < 2 ? 2 : x < 5 ? 5 : 10;
  for (; up > 0; --up) result *= 10;
  for (; down > 0; --down) result /= 10;
  return result > original ? result : 2 * original;
}

int LabelsFitCount(double axisSize, double labelSize, int labelsSeparation) {
  // Room per label is its size plus the separation percent: axis 500, label 40 and separation 10
  // give room 44 and 11 labels. A separation that leaves no room is ignored.
  if (labelSize <= 0) return 1;
  double room = labelSize;
  if (labelsSeparation != 0) room += Round(labelsSeparation * 0.01 * labelSize);
  if (room <= 0) room = labelSize;
  return BoundedRound(axisSize / room, 1e9);
}

double CalcNumericIncrement(double range, int n, double axisIncrement, bool wholeStep) {
  if (std::isnan(range)) return 1;
  double step;
  // The step starts at the fixed increment, at 1 for a zero range, or at range / (n + 1), raised
  // to at least 1 for whole steps. It then rises along the 1, 2, 5 series until at most n steps
  // fit.
  if (axisIncrement > 0) {
    step = axisIncrement;
  } else if (range == 0) {
    step = 1;
  } else {
    step = std::fabs(range) / (n + 1.0);
    if (wholeStep && step < 1) step = 1;
  }
  double count = n + 1.0;
  do {
    // Range 100 with n 4: step 20 makes 5 steps, which is too many, so it becomes 50, making 2.
    const double q = range / step;
    if (std::fabs(q) >= 2147483647.0) {
      step = NextStep(step);
    } else {
      count = std::nearbyint(q);
      if (count > n) step = NextStep(step);
    }
  } while (count > n && step <= range && std::isfinite(step));
  // The loop also ends once the step passes the range; an infinite step returns the range.
  if (std::isinf(step)) return range;
  return std::max(step, MinNumericStep);
}

double CalcDateTimeIncrement(double range, int n, double axisIncrement) {
  // From the fixed increment, at least a microsecond, the step first jumps to range / 1000000 if
  // it is smaller. It then grows until round(range / step) is at most n: doubling from a year,
  // along the table from a second, and along the 1, 2, 5 series below a second.
  double step = std::max(OneMicroSecond, axisIncrement);
  if (n > 0) {
    if (range / step > 1000000) step = range / 1000000;
    while (n < std::nearbyint(range / step)) {
      if (step >= DateTimeStep[dtOneYear])
        step *= 2;
      else if (step >= DateTimeStep[dtOneSecond])
        step = NextTableStep(step);
      else
        step = NextStep(step);
    }
  }
  return std::max(step, OneMicroSecond);
}

double CalcAxisIncrement(double range, int n, double axisIncrement, bool isDateTime, bool wholeStep) {
  if (n < 1) return isDateTime ? OneMicroSecond : MinNumericStep;
  return isDateTime ? CalcDateTimeIncrement(range, n, axisIncrement)
                    : CalcNumericIncrement(range, n, axisIncrement, wholeStep);
}

// ---- Label values -------------------------------------------------------------------------

double FirstLabelValue(const TLinearLabels& labels) {
  const double d = labels.Increment;
  const double maximum = labels.Maximum;
  // Starts at the maximum. Steps longer than twelve hours round it to the calendar; otherwise
  // RoundFirstLabel truncates it to a multiple of the increment, unless the two ends print alike.
  double v = maximum;
  if (labels.Step > dtTwelveHours && labels.Step < dtNone)
    v = RoundDateTimeToStep(maximum, labels.Step);
  else if (labels.RoundFirstLabel && d > 0 && !SameFloatText(labels.Minimum, maximum))
    v = std::trunc(maximum / d) * d;
  // Truncation goes toward zero, so a negative maximum can end up above itself: -97 with step 10
  // gives -90, which this loop moves down to -100.
  for (int i = 0; v > maximum && i < MaxLabelSteps; ++i) v = IncDecDateTime(false, v, d, labels.Step);
  return v;
}

std::vector<double> LinearLabelValues(const TLinearLabels& labels) {
  std::vector<double> values;
  const double d = labels.Increment;
  const double minimum = labels.Minimum;
  const double maximum = labels.Maximum;
  const double range = maximum - minimum;
  // Labels run downward from the first one to the minimum. A non-positive non-calendar step, or
  // inverted or NaN ends, give no labels.
  if (!(d > 0 || IsCalendarStep(labels.Step)) || !(maximum >= minimum)) return values;
  // Ends too far apart for their difference count their steps one by one.
  const double steps = std::isfinite(range) ? range / d : maximum / d - minimum / d;
  if (!(std::fabs(steps) < MaxLabelSteps)) return values;

  double v = FirstLabelValue(labels);
  // A zero or tiny range, or a step too small to change v, gives the first label alone.
  if (range == 0 || std::fabs(range) < 1e-10 || SameFloatText(v, v - d)) {
    values.push_back(v);
    return values;
  }
  // A little below the minimum, so that a label on it survives rounding of the steps.
  const double lower = minimum - 1e-12 * (1 + std::fabs(minimum));
  if (!IsCalendarStep(labels.Step)) {
    // Each label is counted from the first, not stepped from the one before, so that rounding
    // does not add up over the steps: with the first on a whole multiple of the step, every
    // label is one (zero stays exactly zero, steps of 1e307 stay clean).
    const double first = v / d;
    // Whole when v / d is an integer below 9e15, where doubles still hold every integer.
    const bool whole = std::fabs(first) < 9e15 && first == std::nearbyint(first);
    for (double i = 0; values.size() <= MaxLabelSteps; ++i) {
      const double u = whole ? (first - i) * d : v - i * d;
      if (!(u >= lower) || !std::isfinite(u)) break;
      values.push_back(u);
    }
    return values;
  }
  while (v >= lower && std::isfinite(v) && values.size() <= MaxLabelSteps) {
    const double u = v;
    values.push_back(v);
    v = IncDecDateTime(false, v, d, labels.Step);
    const double g = std::fabs(u - d - v);
    if (g > 1e-10 && g < 1) break;  // the step made no progress within floating precision
  }
  return values;
}

double LogBase(double x, double base) { return std::log(x) / std::log(base); }

TLogLabels LogarithmicLabelValues(double minimum, double maximum, double base) {
  TLogLabels labels;
  if (!(maximum > minimum)) return labels;
  // Min 1, max 1000 and base 10 give labels 1, 10, 100 and 1000, a tick below at 0.1 and a tick
  // above at 10000.
  const double below = std::pow(base, LogBase(minimum, base) - 1);
  if (below < minimum) labels.TickBelow = below;
  const bool grows = base > 1 && std::isfinite(base);
  // Logs need positive values, so a zero minimum starts at 0.1 and a negative one at 1e-10.
  double v = minimum > 0 ? minimum : minimum == 0 ? 0.1 : 1e-10;
  while (v <= maximum && labels.Values.size() < MaxLabelSteps) {
    if (v >= minimum) labels.Values.push_back(v);
    if (!grows) return labels;
    v *= base;
  }
  if (v > maximum) labels.TickAbove = v;
  return labels;
}

// ---- Label texts --------------------------------------------------------------------------

std::string AxisValueText(double value, bool isDateTime, const std::string& valuesFormat,
                          const std::string& dateTimeFormat, double range) {
  if (!isDateTime) return FormatFloat(valuesFormat, value);
  if (value < 0) return {};
  const TFormatSettings& settings = FormatSettings();
  // Without a set format, a range above 1, that is more than a day, shows dates; otherwise it
  // shows times.
  const std::string& pattern = !dateTimeFormat.empty() ? dateTimeFormat
                               : range > 1             ? settings.ShortDateFormat
                                                       : settings.ShortTimeFormat;
  return FormatDateTime(pattern, value, settings);
}

// ---- Value and pixel mapping --------------------------------------------------------------

void TAxisScale::SetMinMax(double minimum, double maximum) {
  Minimum = minimum;
  Maximum = maximum;
  Recalc();
}

void TAxisScale::SetPixels(std::int32_t start, std::int32_t end) {
  StartPixel = start;
  EndPixel = end;
  Recalc();
}

void TAxisScale::Recalc() {
  Range = Maximum - Minimum;
  RangeZero = Range == 0;
  AxisSize = EndPixel - StartPixel;
  Center = static_cast<std::int32_t>((std::int64_t{StartPixel} + EndPixel) / 2);
  ValueScale = 1;
  if (!RangeZero && std::isfinite(Minimum) && std::isfinite(Maximum)) {
    if (!std::isfinite(Range))
      ValueScale = 0.5;  // both ends within +-DBL_MAX: their halves differ by a double
    else if (!std::isfinite(AxisSize / Range))
      ValueScale = std::ldexp(1.0, std::min(-std::ilogb(Range), 1000));  // a range of about 1
  }
  ScaledMinimum = Minimum * ValueScale;
  ScaledRange = Maximum * ValueScale - ScaledMinimum;
  PixelsPerUnit = RangeZero ? 0 : AxisSize / ScaledRange;
  LogMinimum = Minimum > 0 ? std::log(Minimum) : 0;
  LogMaximum = Maximum > 0 ? std::log(Maximum) : 0;
  LogRange = LogMaximum - LogMinimum;
  PixelsPerLogUnit = LogRange != 0 ? AxisSize / LogRange : 0;
}

namespace {

// A loop over one conversion, which the compiler sees through.
template <std::int32_t (*Convert)(const TAxisScale&, double)>
void Each(const TAxisScale& scale, std::span<const double> values, std::int32_t* out) {
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = Convert(scale, values[i]);
}

#ifdef __SSE2__
// A linear conversion two values at a time, with the same steps in the same order as one at a
// time, so the same pixels: the offset added to or taken from the axis end, bounded (NaN to
// the lower bound) and rounded half to even.
template <bool Subtract>
void LinearPairs(const TAxisScale& s, double end, double limit, std::span<const double> values,
                 std::int32_t* out) {
  const __m128d scale = _mm_set1_pd(s.ValueScale), minimum = _mm_set1_pd(s.ScaledMinimum);
  const __m128d perUnit = _mm_set1_pd(s.PixelsPerUnit), origin = _mm_set1_pd(end);
  const __m128d high = _mm_set1_pd(limit), low = _mm_set1_pd(-limit);
  const std::size_t n = values.size();
  std::size_t i = 0;
  for (; i + 2 <= n; i += 2) {
    const __m128d offset =
        _mm_mul_pd(_mm_sub_pd(_mm_mul_pd(_mm_loadu_pd(values.data() + i), scale), minimum), perUnit);
    const __m128d p = Subtract ? _mm_sub_pd(origin, offset) : _mm_add_pd(origin, offset);
    // max takes its second operand when the first is NaN.
    const __m128d bounded = _mm_min_pd(_mm_max_pd(p, low), high);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_cvtpd_epi32(bounded));
  }
  for (; i < n; ++i) {
    const double offset = Offset(s, values[i]);
    out[i] = BoundedRound(Subtract ? end - offset : end + offset, limit);
  }
}

// The linear conversions, whose axis end and direction are known once for all the values.
template <bool Horizontal, bool Clamped>
void Linear(const TAxisScale& s, std::span<const double> values, std::int32_t* out) {
  if (s.RangeZero) {
    std::fill(out, out + values.size(), s.Center);
    return;
  }
  const double limit = Clamped ? LinearLimit : Int32Limit;
  // Horizontal: from the start, or back from the end when inverted; vertical the other way.
  if (Horizontal != s.Inverted)
    LinearPairs<false>(s, s.StartPixel, limit, values, out);
  else
    LinearPairs<true>(s, s.EndPixel, limit, values, out);
}
#else
template <bool Horizontal, bool Clamped>
void Linear(const TAxisScale& s, std::span<const double> values, std::int32_t* out) {
  Each<(Horizontal ? LinearHorizontal<Clamped> : LinearVertical<Clamped>)>(s, values, out);
}
#endif

}  // namespace

void ValuesToPixels(TValueToPixel convert, const TAxisScale& scale, std::span<const double> values,
                    std::int32_t* out) {
  // The four linear conversions are recognised by address and done as arrays; depth and
  // logarithmic ones go value by value.
  if (convert == LinearHorizontal<true>) return Linear<true, true>(scale, values, out);
  if (convert == LinearVertical<true>) return Linear<false, true>(scale, values, out);
  if (convert == LinearHorizontal<false>) return Linear<true, false>(scale, values, out);
  if (convert == LinearVertical<false>) return Linear<false, false>(scale, values, out);
  for (std::size_t i = 0; i < values.size(); ++i) out[i] = convert(scale, values[i]);
}

TValueToPixel SelectValueToPixel(bool horizontal, bool logarithmic, bool depth, bool unclamped) {
  // Depth wins over the other flags and is never logarithmic or clamped.
  if (depth) return LinearDepth;
  if (logarithmic) return horizontal ? LogHorizontal : LogVertical;
  if (horizontal) return unclamped ? LinearHorizontal<false> : LinearHorizontal<true>;
  return unclamped ? LinearVertical<false> : LinearVertical<true>;
}

std::int32_t TAxisScale::ValueToPixel(double value) const {
  return SelectValueToPixel(Horizontal, Logarithmic, Depth, Unclamped)(*this, value);
}

std::int32_t CalcXPosValue(const TAxisScale& scale, double value) {
  return SelectValueToPixel(true, scale.Logarithmic, false, scale.Unclamped)(scale, value);
}

std::int32_t CalcYPosValue(const TAxisScale& scale, double value) {
  return SelectValueToPixel(false, scale.Logarithmic, false, scale.Unclamped)(scale, value);
}

double CalcScaleIncrement(const TAxisScale& scale, int n, double axisIncrement, bool isDateTime,
                          bool wholeStep) {
  // When both ends are finite but their difference overflows, the step is chosen for half the
  // range with half the labels, at least 1.
  if (std::isinf(scale.Range) && std::isfinite(scale.Minimum) && std::isfinite(scale.Maximum))
    return CalcAxisIncrement(scale.Maximum / 2 - scale.Minimum / 2, std::max(1, n / 2), axisIncrement,
                             isDateTime, wholeStep);
  return CalcAxisIncrement(scale.Range, n, axisIncrement, isDateTime, wholeStep);
}

// Pixels from the start pixel, or from the end pixel when inverted.
double TAxisScale::Along(std::int32_t pixel) const {
  return Inverted ? static_cast<double>(EndPixel) - pixel : static_cast<double>(pixel) - StartPixel;
}

double TAxisScale::PixelToValue(std::int32_t pixel) const {
  const bool vertical = !Horizontal && !Depth;
  if (Logarithmic && !Depth) {
    // The ends map exactly to the minimum and maximum.
    const bool startIsMinimum = vertical == Inverted;
    if (pixel == StartPixel) return startIsMinimum ? Minimum : Maximum;
    if (pixel == EndPixel) return startIsMinimum ? Maximum : Minimum;
    if (LogRange == 0 || AxisSize == 0) return Minimum;
    const double d = Along(pixel) * LogRange / AxisSize;
    return vertical ? std::exp(LogMaximum - d) : std::exp(LogMinimum + d);
  }
  if (AxisSize < 1) return 0;
  const double d = Along(pixel) * ScaledRange / AxisSize;
  // Inverts the linear mapping in scaled units: vertical axes count down from the maximum, others
  // count up from the minimum.
  const double value = (vertical ? Maximum * ValueScale - d : ScaledMinimum + d) / ValueScale;
  if (std::isfinite(value) || !std::isfinite(Minimum) || !std::isfinite(Maximum)) return value;
  // A step overflowed on a wide scale: again on quarter values, and pixels beyond the largest
  // doubles stop there.
  const double quarter = ValueScale / 4;
  const double q = Along(pixel) / AxisSize * (ScaledRange / 4);
  const double again = (vertical ? Maximum * quarter - q : Minimum * quarter + q) / quarter;
  return std::isfinite(again) ? again : std::copysign(std::numeric_limits<double>::max(), again);
}

std::int32_t TAxisScale::SizeToPixels(double span) const {
  // Non-positive or NaN spans give 0. On a logarithmic axis the span is a ratio, so 10 gives the
  // pixels between a value and ten times that value.
  if (!(span > 0)) return 0;
  if (Logarithmic) return LogRange != 0 ? BoundedRound(std::log(span) * PixelsPerLogUnit, LinearLimit) : 0;
  return Range != 0 ? BoundedRound(span * ValueScale * PixelsPerUnit, LinearLimit) : 0;
}

void TAxisScale::ApplyMargins(std::int32_t startMargin, std::int32_t endMargin) {
  // Widens the values so that the old limits sit the margins inside the pixel ends: it shrinks the
  // pixels, reads the values at the original ends, restores the pixels and sets the new limits.
  // Pixels 0 to 100, values 0 to 100 and margins 10 and 10 give -12.5 to 112.5.
  if (startMargin == 0 && endMargin == 0) return;
  const std::int32_t start = StartPixel;
  const std::int32_t end = EndPixel;
  if (std::int64_t{end} - endMargin - (std::int64_t{start} + startMargin) < 1) return;
  SetPixels(start + startMargin, end - endMargin);
  const double a = PixelToValue(start);
  const double b = PixelToValue(end);
  StartPixel = start;
  EndPixel = end;
  // Ordered with min and max, since on some axes the start pixel maps to the maximum.
  SetMinMax(std::min(a, b), std::max(a, b));
}

}  // namespace kiv
