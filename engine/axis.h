// Chart axes: TChartAxis turns values into pixels and back, takes its range from the series
// that use it, picks the step between labels so that their texts do not collide, generates
// the label values (linear, logarithmic, calendar date-time steps, from point texts or from
// the chart's callback) and formats their texts. TChartDepthAxis is the axis of the 3D depth.
//
// The chart drives every axis once per drawing: AdjustMaxMin, InternalCalcPositions (the
// axis' pixels inside the chart rectangle), ApplyMargins, then CalcLabels while drawing. The
// current scale, the label list and the tick list then describe the last drawing until the
// next one. Layout and drawing of the axis (room, line, ticks, grid, titles) live beside this,
// in the axis drawing code.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent.h"
#include "engine/axis_math.h"

namespace kiv {

class TChartHiddenPen;
class TChartSeries;
class TCustomAxisPanel;
class TKivFont;

enum TAxisLabelStyle : std::uint8_t { talAuto = 0, talNone = 1, talValue = 2, talMark = 3, talText = 4 };

extern const char* const AxisLabelStyleNames[5];

// A label the axis wants drawn: its value, its pixel along the axis and its text. `Index` is the
// point index (point texts), the series position (depth-axis series names) or -1 (values).
struct TAxisLabel {
  double Value = 0;
  std::int32_t Pixel = 0;
  std::string Text;
  std::int32_t Index = -1;
};

class TChartAxis : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // Joins the chart's list of all axes (which then owns it); past the first five axes it is
  // also an item of the chart's custom axes. Without a chart the axis belongs to its creator
  // and scales as an axis that no series uses.
  explicit TChartAxis(TCustomAxisPanel* chart = nullptr, bool horizontal = false);
  // Leaves the chart's lists; series attached to it as a custom axis return to the bottom
  // (horizontal) or left (vertical) axis.
  ~TChartAxis() override;

  TCustomAxisPanel* ParentChart() const { return chart_; }
  // One of the chart's first five axes (bottom, top, left, right, depth).
  bool IsStandardAxis() const;
  virtual bool IsDepthAxis() const { return false; }

  // ---- Scale settings
  bool Automatic() const { return automatic_; }
  void SetAutomatic(bool value);
  bool AutomaticMaximum() const { return automaticMaximum_; }
  void SetAutomaticMaximum(bool value);
  bool AutomaticMinimum() const { return automaticMinimum_; }
  void SetAutomaticMinimum(bool value);
  double Maximum() const { return maximum_; }
  void SetMaximum(double value);
  double Minimum() const { return minimum_; }
  void SetMinimum(double value);
  double Increment() const { return increment_; }
  void SetIncrement(double value);
  bool Logarithmic() const { return logarithmic_; }
  void SetLogarithmic(bool value);
  double LogarithmicBase() const { return logarithmicBase_; }
  void SetLogarithmicBase(double value);
  bool Inverted() const { return inverted_; }
  void SetInverted(bool value);
  std::int32_t MaximumOffset() const { return maximumOffset_; }
  void SetMaximumOffset(std::int32_t value);
  std::int32_t MinimumOffset() const { return minimumOffset_; }
  void SetMinimumOffset(std::int32_t value);

  // ---- Label settings
  TAxisLabelStyle LabelStyle() const { return labelStyle_; }
  void SetLabelStyle(TAxisLabelStyle value);
  const std::string& AxisValuesFormat() const { return axisValuesFormat_; }
  void SetAxisValuesFormat(const std::string& value);
  const std::string& DateTimeFormat() const { return dateTimeFormat_; }
  void SetDateTimeFormat(const std::string& value);
  bool ExactDateTime() const { return exactDateTime_; }
  void SetExactDateTime(bool value);
  bool RoundFirstLabel() const { return roundFirstLabel_; }
  void SetRoundFirstLabel(bool value);
  std::int32_t LabelsSeparation() const { return labelsSeparation_; }
  void SetLabelsSeparation(std::int32_t value);
  bool LabelsMultiLine() const { return labelsMultiLine_; }
  void SetLabelsMultiLine(bool value);
  bool LabelsExponent() const { return labelsExponent_; }
  void SetLabelsExponent(bool value);
  bool LabelsOnAxis() const { return labelsOnAxis_; }
  void SetLabelsOnAxis(bool value);
  bool TickOnLabelsOnly() const { return tickOnLabelsOnly_; }
  void SetTickOnLabelsOnly(bool value);

  // ---- Placement and appearance read by scaling
  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool value);
  bool OtherSide() const { return otherSide_; }
  void SetOtherSide(bool value);
  // The part of the chart rectangle the axis spans, in percent.
  double StartPosition() const { return startPosition_; }
  void SetStartPosition(double value);
  double EndPosition() const { return endPosition_; }
  void SetEndPosition(double value);
  // Depth of the axis line in percent of the chart depth.
  double ZPosition() const { return zPosition_; }
  void SetZPosition(double value);
  // The ZPosition that is not stored (100 for the top and right axes).
  double DefaultZPosition() const { return defaultZPosition_; }
  void SetDefaultZPosition(double value);
  bool Labels() const { return labels_; }
  void SetLabels(bool value);
  TKivFont* LabelsFont() const { return labelsFont_.get(); }
  void SetLabelsFont(TKivFont* value);
  // Stored modulo 360.
  std::int32_t LabelsAngle() const { return labelsAngle_; }
  void SetLabelsAngle(std::int32_t value);
  TChartHiddenPen* MinorGrid() const { return minorGrid_.get(); }
  void SetMinorGrid(TChartHiddenPen* value);

  // ---- Scale operations
  // Fixes both ends (ordered; a range below 1e-10 is widened to it) and clears the
  // automatic flags. NaN ends change nothing.
  void SetMinMax(double a, double b);
  // Moves both ends by offset; with checkLimits only towards data beyond the current ends.
  // A non-finite offset changes nothing.
  void Scroll(double offset, bool checkLimits);
  // The series extremes on this axis (paging included): the automatic ends.
  virtual void CalcMinMax(double& minimum, double& maximum) const;
  // Extremes of the X or Y values of the series that count for this axis.
  double MinXValue() const;
  double MaxXValue() const;
  double MinYValue() const;
  double MaxYValue() const;
  // Recomputes the automatic ends, the current ends and the derived scale values.
  virtual void AdjustMaxMin();
  // Start and end pixels from the chart rectangle (or the chart depth for the depth axis).
  virtual void InternalCalcPositions();
  // Start and end pixels given directly.
  void SetPositions(std::int32_t startPos, std::int32_t endPos);
  // Widens the current ends so that the series' margins and the offsets fit at the ends.
  void ApplyMargins();
  // True when the first active series that uses the axis has date-time values on it.
  bool IsDateTime() const;
  // The series is drawn against this axis: it uses axes and its horizontal (vertical) axis
  // setting is "both" or resolves to this axis.
  bool AssociatedToSeries(const TChartSeries* series) const;
  bool AnyActiveSeriesUses() const;

  // ---- Current scale (the last scaling pass)
  double IMinimum() const { return scale_.Minimum; }
  double IMaximum() const { return scale_.Maximum; }
  double IRange() const { return scale_.Range; }
  bool IRangeZero() const { return scale_.RangeZero; }
  std::int32_t IStartPos() const { return scale_.StartPixel; }
  std::int32_t IEndPos() const { return scale_.EndPixel; }
  std::int32_t IAxisSize() const { return scale_.AxisSize; }
  std::int32_t ICenterPos() const { return scale_.Center; }
  // Depth of the axis line in pixels.
  std::int32_t IZPos() const { return iZPos_; }
  // The date-time flag refreshed by the last scaling or layout.
  bool IAxisDateTime() const { return iAxisDateTime_; }
  void RefreshDateTime() { iAxisDateTime_ = IsDateTime(); }
  const TAxisScale& Scale() const { return scale_; }

  // ---- Values and pixels
  std::int32_t ValueToPixel(double value) const { return valueToPixel_(scale_, value); }
  std::int32_t CalcXPosValue(double value) const { return xPosValue_(scale_, value); }
  std::int32_t CalcYPosValue(double value) const { return yPosValue_(scale_, value); }
  std::int32_t CalcPosValue(double value) const { return ValueToPixel(value); }
  double CalcPosPoint(std::int32_t pixel) const { return scale_.PixelToValue(pixel); }
  std::int32_t CalcXSizeValue(double value) const { return scale_.SizeToPixels(value); }
  std::int32_t CalcYSizeValue(double value) const { return scale_.SizeToPixels(value); }
  std::int32_t CalcSizeValue(double value) const { return scale_.SizeToPixels(value); }

  // ---- Labels
  // The label style in force: talAuto resolved from the series.
  TAxisLabelStyle CalcLabelStyle() const;
  // The step between labels for the current scale and labels font.
  double CalcIncrement() const;
  // The date-time step whose calendar the labels follow (dtNone for plain steps).
  TDateTimeStep CalcDateTimeStep(double increment) const;
  // The text of a label value: the number or date-time format, the chart's OnGetAxisLabel
  // (without series, index -1), and line breaks for spaces with LabelsMultiLine.
  std::string ValueText(double value) const;
  // The same text without the chart's event (for measuring the widest label).
  std::string FormatValue(double value) const;
  // Pixels a label text takes along the axis in the labels font.
  std::int32_t LabelSizeAlongAxis(const std::string& text) const;
  // Generates the labels of the current scale and rebuilds the tick list; returns the labels
  // to draw (empty when labels are hidden).
  std::vector<TAxisLabel> CalcLabels();
  // Pixels of the ticks of the last label generation.
  const std::vector<std::int32_t>& Tick() const { return tick_; }
  std::vector<std::int32_t>& Tick() { return tick_; }

  // Asks the chart to repaint (nothing without a chart).
  void Repaint() const;
  // Re-selects the value-to-pixel functions for the axis kind.
  void UpdateValueToPixel();

  // Copies the settings of another axis; the direction and side only into a custom axis.
  void Assign(const TPersistent& source) override;

 protected:
  // The chart is reading itself from a stream: setters skip cross-checks.
  bool ChartLoading() const;

 private:
  friend class TCustomAxisPanel;

  // Whether a series counts for this axis' automatic range.
  bool SeriesCounts(const TChartSeries* series, bool anyActiveUses) const;
  void InternalMinMax(bool xValues, double& minimum, double& maximum) const;
  // Label generation by style.
  // A value label at its pixel (with its tick), when inside the axis or on its ends.
  void AddValueLabel(std::vector<TAxisLabel>& labels, double value);
  void ValueLabels(std::vector<TAxisLabel>& labels, double increment, TDateTimeStep step);
  void DefaultValueLabels(std::vector<TAxisLabel>& labels, double increment, TDateTimeStep step);
  void PointLabels(std::vector<TAxisLabel>& labels, TAxisLabelStyle style);
  void DepthSeriesLabels(std::vector<TAxisLabel>& labels);
  // Fires the chart's OnGetAxisLabel.
  void GetAxisLabel(TChartSeries* series, std::int32_t index, std::string& text) const;
  void OwnedChanged();

  TCustomAxisPanel* chart_ = nullptr;

  bool automatic_ = true;
  bool automaticMaximum_ = true;
  bool automaticMinimum_ = true;
  double maximum_ = 0;
  double minimum_ = 0;
  double increment_ = 0;
  bool logarithmic_ = false;
  double logarithmicBase_ = 10;
  bool inverted_ = false;
  std::int32_t maximumOffset_ = 0;
  std::int32_t minimumOffset_ = 0;

  TAxisLabelStyle labelStyle_ = talAuto;
  std::string axisValuesFormat_ = "#,##0.###";
  std::string dateTimeFormat_;
  bool exactDateTime_ = true;
  bool roundFirstLabel_ = true;
  std::int32_t labelsSeparation_ = 10;
  bool labelsMultiLine_ = false;
  bool labelsExponent_ = false;
  bool labelsOnAxis_ = true;
  bool tickOnLabelsOnly_ = true;

  bool visible_ = true;
  bool horizontal_ = false;
  bool otherSide_ = false;
  double startPosition_ = 0;
  double endPosition_ = 100;
  double zPosition_ = 0;
  double defaultZPosition_ = 0;
  bool labels_ = true;
  std::unique_ptr<TKivFont> labelsFont_;
  std::int32_t labelsAngle_ = 0;
  std::unique_ptr<TChartHiddenPen> minorGrid_;

  TAxisScale scale_;
  std::int32_t iZPos_ = 0;
  bool iAxisDateTime_ = false;
  std::vector<std::int32_t> tick_;
  TValueToPixel valueToPixel_ = nullptr;
  TValueToPixel xPosValue_ = nullptr;
  TValueToPixel yPosValue_ = nullptr;
};

// The axis of the 3D depth: invisible by default, scaled by the series' z orders (or their z
// values), mapped from depth 0 without clamping, labelled with series names.
class TChartDepthAxis : public TChartAxis {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartDepthAxis(TCustomAxisPanel* chart = nullptr);

  bool IsDepthAxis() const override { return true; }
  void CalcMinMax(double& minimum, double& maximum) const override;
  void InternalCalcPositions() override;
};

// The custom axes of a chart: the axes after the standard five, as a collection.
class TChartCustomAxes : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartCustomAxes(TCustomAxisPanel* chart) : chart_(chart) {}
  // The axes themselves belong to the chart's list of all axes.
  ~TChartCustomAxes() override = default;

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TChartAxis* Items(std::int32_t index) const { return items_[index]; }
  TChartAxis* operator[](std::int32_t index) const { return items_[index]; }
  std::int32_t IndexOf(const TChartAxis* axis) const;
  // A new vertical custom axis.
  TChartAxis* Add();
  // Destroys one custom axis; an index outside the list does nothing.
  void Delete(std::int32_t index);
  void Clear();
  // Replaces the items by copies of another collection's axes.
  void Assign(const TPersistent& source) override;

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class TChartAxis;
  TCustomAxisPanel* chart_;
  std::vector<TChartAxis*> items_;
};

// Every axis of a chart in creation order (bottom, top, left, right, depth, then the custom
// axes); owns them.
class TChartAxes {
 public:
  explicit TChartAxes(TCustomAxisPanel* chart) : chart_(chart) {}
  ~TChartAxes();
  TChartAxes(const TChartAxes&) = delete;
  TChartAxes& operator=(const TChartAxes&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TChartAxis* operator[](std::int32_t index) const { return items_[index]; }
  TChartAxis* Items(std::int32_t index) const { return items_[index]; }
  std::int32_t IndexOf(const TChartAxis* axis) const;
  // Destroys every axis.
  void Clear();

  // Linear positions are not bounded to the coordinate limit.
  bool UnclampedPositions() const { return unclampedPositions_; }
  void SetUnclampedPositions(bool value);

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class TChartAxis;
  TCustomAxisPanel* chart_;
  std::vector<TChartAxis*> items_;
  bool unclampedPositions_ = false;
};

}  // namespace kiv
