// Label values and texts of an axis: the step between labels, the label style in force, the
// values of each style and the texts of values.
#include <algorithm>
#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/pen.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/series.h"

namespace kiv {

namespace {

// Value labels beyond this many are not generated (depth labels too).
constexpr std::int32_t MaxLabelCount = 10000;
// Calls of the chart's next-label callback per generation.
constexpr std::int32_t MaxCallbackLabels = 2001;
// Tolerance of callback values around the axis ends.
constexpr double CallbackTolerance = 1e-7;

// Half-month to one-year steps have no fixed length, so labels are still generated for them when
// the numeric increment is not positive.
bool IsCalendarStep(TDateTimeStep k) { return k >= dtHalfMonth && k <= dtOneYear; }

}  // namespace

// ---------------------------------------------------------------- Texts

void TChartAxis::GetAxisLabel(TChartSeries* series, std::int32_t index, std::string& text) const {
  // The chart's handler may rewrite the text in place; without a chart or a handler the text stays
  // as given.
  if (chart_ != nullptr && chart_->OnGetAxisLabel)
    chart_->OnGetAxisLabel(const_cast<TChartAxis*>(this), series, index, text);
}

namespace {

// Every space becomes a line separator, giving one word per line; text without spaces is not
// copied.
void BreakLines(std::string& text) {
  if (text.find(' ') == std::string::npos) return;
  std::string result;
  result.reserve(text.size());
  for (char c : text) {
    if (c == ' ')
      result += LineSeparator;
    else
      result += c;
  }
  text = std::move(result);
}

}  // namespace

std::string TChartAxis::FormatValue(double value) const {
  std::string text = AxisValueText(value, iAxisDateTime_, axisValuesFormat_, dateTimeFormat_, scale_.Range);
  if (labelsMultiLine_) BreakLines(text);
  return text;
}

std::string TChartAxis::ValueText(double value) const {
  std::string text = AxisValueText(value, iAxisDateTime_, axisValuesFormat_, dateTimeFormat_, scale_.Range);
  // Unlike FormatValue, the text passes the chart's handler first, so line breaking applies to
  // what the handler returns.
  GetAxisLabel(nullptr, -1, text);
  if (labelsMultiLine_) BreakLines(text);
  return text;
}

// Pixels the text takes along the axis: either the widest line, or the font height times the line
// count. It sets the canvas font, and gives 0 without a chart or for empty text.
std::int32_t TChartAxis::LabelSizeAlongAxis(const std::string& text) const {
  if (chart_ == nullptr || text.empty()) return 0;
  TCanvas3D& canvas = chart_->Canvas();
  canvas.AssignFont(*labelsFont_);
  std::int32_t lines = 0;
  std::int32_t width = 0;
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(LineSeparator, start);
    if (end == std::string::npos) end = text.size();
    width = std::max(width, canvas.TextWidth(std::string_view(text).substr(start, end - start)));
    ++lines;
    if (end == text.size()) break;
    start = end + LineSeparator.size();
  }
  const bool across = labelsAngle_ == 90 || labelsAngle_ == 270;
  const std::int32_t height = canvas.FontHeight() * lines;
  // A horizontal axis with level labels, or a vertical one with labels at 90 or 270 degrees,
  // measures width; the other cases measure height. Any other angle counts as level.
  return horizontal_ != across ? width : height;
}

// ---------------------------------------------------------------- Step

double TChartAxis::CalcIncrement() const {
  const double labelSize =
      std::max(LabelSizeAlongAxis(ValueText(scale_.Maximum)), LabelSizeAlongAxis(ValueText(scale_.Minimum)));
  const int n = LabelsFitCount(scale_.AxisSize, labelSize, labelsSeparation_);
  // A series positioned on this axis with no more points than labels takes whole steps.
  bool wholeStep = false;
  if (chart_ != nullptr && n >= 1) {
    const bool anyActiveUses = AnyActiveSeriesUses();
    for (const TChartSeries* s : chart_->SeriesList()) {
      if (s->Active() && SeriesCounts(s, anyActiveUses) && horizontal_ == s->VerticalValues() &&
          s->Count() <= n) {
        wholeStep = true;
        break;
      }
    }
  }
  // With the flag set, a fractional numeric step rises to 1: range 3 with n 8 gives 1 rather than
  // about 0.33.
  return CalcScaleIncrement(scale_, n, increment_, iAxisDateTime_, wholeStep);
}

TDateTimeStep TChartAxis::CalcDateTimeStep(double increment) const {
  return LabelsDateTimeStep(iAxisDateTime_, exactDateTime_, increment_, increment);
}

// ---------------------------------------------------------------- Labels

std::vector<TAxisLabel> TChartAxis::CalcLabels() {
  iAxisDateTime_ = IsDateTime();
  tick_.clear();
  std::vector<TAxisLabel> labels;
  const double increment = CalcIncrement();
  const TDateTimeStep step = CalcDateTimeStep(increment);
  // The negated comparison also gives no labels when an end is NaN.
  if (!(increment > 0 || IsCalendarStep(step)) || !(scale_.Maximum >= scale_.Minimum)) return labels;
  switch (const TAxisLabelStyle style = CalcLabelStyle()) {
    case talValue:
      ValueLabels(labels, increment, step);
      break;
    case talText:
      if (IsDepthAxis()) {
        DepthSeriesLabels(labels);
        break;
      }
      [[fallthrough]];
    case talMark:
      PointLabels(labels, style);
      break;
    default:
      break;
  }
  return labels;
}

void TChartAxis::AddValueLabel(std::vector<TAxisLabel>& labels, double value) {
  const std::int32_t p = ValueToPixel(value);
  // Unless labels may sit on the axis ends, a pixel at or beyond either end gets neither a tick
  // nor a label.
  if (!labelsOnAxis_ && !(p > scale_.StartPixel && p < scale_.EndPixel)) return;
  // Ticks go either on every position in range, even with labels hidden, or only on labels
  // actually added.
  if (!tickOnLabelsOnly_) tick_.push_back(p);
  if (!labels_) return;
  labels.push_back({value, p, ValueText(value), -1});
  if (tickOnLabelsOnly_) tick_.push_back(p);
}

void TChartAxis::ValueLabels(std::vector<TAxisLabel>& labels, double increment, TDateTimeStep step) {
  if (chart_ == nullptr || !chart_->OnGetNextAxisLabel) {
    DefaultValueLabels(labels, increment, step);
    return;
  }
  // A copy, so that a handler that replaces itself does not pull the call from under us.
  const TAxisOnGetNextLabel next = chart_->OnGetNextAxisLabel;
  // The value carries over between calls, so the handler can step from the value it gave last.
  double value = scale_.Minimum;
  bool stop = true;
  for (std::int32_t i = 0; i < MaxCallbackLabels; ++i) {
    next(this, i, value, stop);
    if (stop) {
      // Stopping on the first call asks for the default labels; stopping later keeps the labels
      // already added.
      if (i == 0) DefaultValueLabels(labels, increment, step);
      return;
    }
    // A value off the scale by more than the tolerance, or NaN, ends generation without being
    // added.
    if (!(value >= scale_.Minimum - CallbackTolerance && value <= scale_.Maximum + CallbackTolerance)) return;
    AddValueLabel(labels, value);
  }
}

void TChartAxis::DefaultValueLabels(std::vector<TAxisLabel>& labels, double increment, TDateTimeStep step) {
  // Logarithmic labels, each the previous one times the base, are used only when no fixed
  // increment is set; with one, logarithmic axes get linear steps.
  if (logarithmic_ && increment_ == 0) {
    const TLogLabels log = LogarithmicLabelValues(scale_.Minimum, scale_.Maximum, logarithmicBase_);
    const bool minorGrid = minorGrid_->Visible();
    // With a visible minor grid, the values just outside the range get ticks without labels,
    // whatever the tick setting.
    if (minorGrid && !std::isnan(log.TickBelow)) tick_.push_back(ValueToPixel(log.TickBelow));
    for (double v : log.Values) AddValueLabel(labels, v);
    if (minorGrid && !std::isnan(log.TickAbove)) tick_.push_back(ValueToPixel(log.TickAbove));
    return;
  }
  TLinearLabels linear;
  linear.Minimum = scale_.Minimum;
  linear.Maximum = scale_.Maximum;
  linear.Increment = increment;
  linear.Step = step;
  linear.RoundFirstLabel = roundFirstLabel_;
  for (double v : LinearLabelValues(linear)) AddValueLabel(labels, v);
}

void TChartAxis::PointLabels(std::vector<TAxisLabel>& labels, TAxisLabelStyle style) {
  if (chart_ == nullptr) return;
  std::vector<TChartSeries*> series;
  std::int32_t first = -1;
  std::int32_t last = -1;
  for (TChartSeries* s : chart_->SeriesList()) {
    if (!s->Active() || !AssociatedToSeries(s)) continue;
    s->CalcFirstLastVisibleIndex();
    if (s->FirstValueIndex() < 0) continue;  // nothing of it is visible
    series.push_back(s);
    first = first == -1 ? s->FirstValueIndex() : std::min(first, s->FirstValueIndex());
    last = std::max(last, s->LastValueIndex());
  }
  if (series.empty()) return;

  // The last drawn label, for the overlap test.
  bool havePrevious = false;
  std::int32_t previousPixel = 0;
  std::int32_t previousHalf = 0;
  // Each index gets at most one label: the first series in list order that covers it with
  // non-empty text decides, and the break stops later series even when that value is off the
  // scale.
  for (std::int32_t i = first; i <= last; ++i) {
    for (TChartSeries* s : series) {
      if (i < s->FirstValueIndex() || i > s->LastValueIndex()) continue;
      std::string text = style == talMark ? s->ValueMarkText(i) : s->PointLabel(i);
      GetAxisLabel(s, i, text);
      if (text.empty()) continue;
      const double value = horizontal_ ? s->XValues()->Value(i) : s->YValues()->Value(i);
      if (value >= scale_.Minimum && value <= scale_.Maximum) {
        const std::int32_t p = ValueToPixel(value);
        if (!tickOnLabelsOnly_) tick_.push_back(p);
        if (labels_) {
          const std::int32_t size = LabelSizeAlongAxis(text);
          std::int32_t half = size / 2;
          bool draw = true;
          // Only the last drawn label is compared, and only with a separation set; the half size
          // then widens by that percent: size 40 with separation 10 gives (40 + 8) / 2 = 24.
          if (labelsSeparation_ > 0 && havePrevious) {
            half = (size + static_cast<std::int32_t>(size * 0.02 * labelsSeparation_)) / 2;
            // The label is drawn only if the two half sizes do not overlap on the side where the
            // new label falls.
            draw = p < previousPixel ? previousPixel - previousHalf >= p + half
                                     : p - half >= previousPixel + previousHalf;
          }
          if (draw) {
            labels.push_back({value, p, std::move(text), i});
            if (tickOnLabelsOnly_) tick_.push_back(p);
            havePrevious = true;
            previousPixel = p;
            previousHalf = half;
          }
        }
      }
      break;
    }
  }
}

void TChartAxis::DepthSeriesLabels(std::vector<TAxisLabel>& labels) {
  if (chart_ == nullptr || chart_->CountActiveSeries() == 0) return;
  // One label per whole unit from the truncated minimum to the truncated maximum, placed half a
  // unit into its slot and counting back from the maximum: min 0 and max 2 give 1.5, 0.5 and -0.5.
  const double from = std::trunc(scale_.Minimum);
  const double to = std::trunc(scale_.Maximum);
  // Ends MaxLabelCount or more apart, or a NaN end, give no labels.
  if (!(to - from < MaxLabelCount)) return;
  for (double a = from; a <= to; ++a) {
    const double value = scale_.Maximum - a - 0.5;
    const std::int32_t p = ValueToPixel(value);
    if (!tickOnLabelsOnly_) tick_.push_back(p);
    if (!labels_) continue;
    const auto index = static_cast<std::int32_t>(a);
    // Negative indices have no series and start as empty text; unlike point labels, empty texts
    // are kept.
    const TChartSeries* s = index >= 0 ? chart_->SeriesLegend(index, true) : nullptr;
    std::string text = s != nullptr ? chart_->SeriesTitleOrName(s) : std::string();
    GetAxisLabel(nullptr, index, text);
    labels.push_back({value, p, std::move(text), index});
    if (tickOnLabelsOnly_) tick_.push_back(p);
  }
}

}  // namespace kiv
