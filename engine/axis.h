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
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent.h"
#include "engine/axis_math.h"
#include "panel/shapes.h"

namespace kiv {

class TChartAxis;
class TChartAxisPen;
class TChartHiddenPen;
class TChartSeries;
class TCustomAxisPanel;
class TDarkGrayPen;
class TKivFont;

enum TAxisLabelStyle : std::uint8_t { talAuto = 0, talNone = 1, talValue = 2, talMark = 3, talText = 4 };

inline constexpr const char* AxisLabelStyleNames[] = {"talAuto", "talNone", "talValue", "talMark", "talText"};
static_assert(std::size(AxisLabelStyleNames) == talText + 1);

// A label the axis wants drawn: its value, its pixel along the axis and its text. `Index` is the
// point index (point texts), the series position (depth-axis series names) or -1 (values).
struct TAxisLabel {
  double Value = 0;
  std::int32_t Pixel = 0;
  std::string Text;
  std::int32_t Index = -1;
};

// ==== Layout and drawing: attribute classes (axis_draw.cpp) ==================================

// Units of an axis' PositionPercent.
enum TKivUnits : std::uint8_t { puPercent = 0, puPixels = 1 };
inline constexpr const char* KivUnitsNames[] = {"puPercent", "puPixels"};
static_assert(std::size(KivUnitsNames) == puPixels + 1);

// Alignment of the labels of vertical axes at angle 0: at the axis (default) or at the far
// edge of the labels band.
enum TAxisLabelAlign : std::uint8_t { alDefault = 0, alOpposite = 1 };
inline constexpr const char* AxisLabelAlignNames[] = {"alDefault", "alOpposite"};
static_assert(std::size(AxisLabelAlignNames) == alOpposite + 1);

// Pixels around an axis line that still hit it.
extern int KivAxisClickGap;

// The grid pen: grey and dotted, with the depth of the grid line's foot in 3D, in percent of
// the chart depth.
class TAxisGridPen : public TDottedGrayPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TAxisGridPen(TNotifyEvent onChange = {}) : TDottedGrayPen(std::move(onChange)) {}

  double ZPosition() const { return zPosition_; }
  void SetZPosition(double v) { Store(zPosition_, v); }
  // The ZPosition that is not stored (100 for the top and right axes); sets the value too.
  double DefaultZPosition() const { return defaultZPosition_; }
  void SetDefaultZPosition(double v) {
    defaultZPosition_ = v;
    SetZPosition(v);
  }

 private:
  double zPosition_ = 0;
  double defaultZPosition_ = 0;
};

// The title of an axis: a caption drawn like a label, at its own angle, in a framed box that is
// transparent by default.
class TChartAxisTitle : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartAxisTitle(TChartAxis* axis = nullptr);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& v);
  // Stored modulo 360.
  std::int32_t Angle() const { return angle_; }
  void SetAngle(std::int32_t v);
  // The axis' own angle (90 for the left axis, 270 for the right one), which is not stored.
  std::int32_t DefaultAngle() const { return defaultAngle_; }
  void SetDefaultAngle(std::int32_t v);

  void Repaint() override;

 private:
  TChartAxis* axis_;
  std::string caption_;
  std::int32_t angle_ = 0;
  std::int32_t defaultAngle_ = 0;
};

// A label the user placed on an axis at a value, with its own box and font (transparent by
// default). An empty text shows the value's label text.
class TAxisItem : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TAxisItem(TChartAxis* axis = nullptr);

  const std::string& Text() const { return text_; }
  void SetText(const std::string& v);
  double Value() const { return value_; }
  void SetValue(double v);

  void Repaint() override;

 private:
  TChartAxis* axis_;
  std::string text_;
  double value_ = 0;
};

// The custom labels of an axis, and the box format of its automatic labels.
class TAxisItems {
 public:
  explicit TAxisItems(TChartAxis* axis);
  ~TAxisItems();
  TAxisItems(const TAxisItems&) = delete;
  TAxisItems& operator=(const TAxisItems&) = delete;

  // The box every automatic label is drawn in (transparent by default).
  TKivShape* Format() const { return format_.get(); }

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TAxisItem* Item(std::int32_t index) const { return items_[index].get(); }
  TAxisItem* operator[](std::int32_t index) const { return Item(index); }
  TAxisItem* Add(double value);
  TAxisItem* Add(double value, const std::string& text);
  // Removes every item and repaints.
  void Clear();
  // Copies the format, then every item's value and text.
  void CopyFrom(const TAxisItems& source);

 private:
  TChartAxis* axis_;
  std::unique_ptr<TKivShape> format_;
  std::vector<std::unique_ptr<TAxisItem>> items_;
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
  // A token that expires when the axis is destroyed, for holders that must not outlive it
  // (the object model's adapters of custom axes).
  std::weak_ptr<const void> LivenessToken() const;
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
  // CalcXPosValue and CalcYPosValue of many values: out[i] for values[i].
  void CalcXPosValues(std::span<const double> values, std::int32_t* out) const {
    ValuesToPixels(xPosValue_, scale_, values, out);
  }
  void CalcYPosValues(std::span<const double> values, std::int32_t* out) const {
    ValuesToPixels(yPosValue_, scale_, values, out);
  }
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
  bool assigning_ = false;  // in Assign: the settings come as a whole, unchecked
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

  // ==== Layout and drawing (axis_draw.cpp) ===================================================
  //
  // Each drawing the chart asks every visible axis to reserve its room (CalcRect) and then to
  // draw itself (Draw). The positions below describe the last drawing until the next one.
 public:
  // ---- Appearance
  // The axis line.
  TChartAxisPen* Axis() const { return axisPen_.get(); }
  void SetAxis(TChartPen* value);
  TAxisGridPen* Grid() const { return grid_.get(); }
  void SetGrid(TChartPen* value);
  // Grid lines between labels instead of at them.
  bool GridCentered() const { return gridCentered_; }
  void SetGridCentered(bool value);
  // Pens of the outer, inner and minor ticks.
  TDarkGrayPen* Ticks() const { return ticks_.get(); }
  void SetTicks(TChartPen* value);
  TDarkGrayPen* TicksInner() const { return ticksInner_.get(); }
  void SetTicksInner(TChartPen* value);
  TDarkGrayPen* MinorTicks() const { return minorTicks_.get(); }
  void SetMinorTicks(TChartPen* value);
  std::int32_t TickLength() const { return tickLength_; }
  void SetTickLength(std::int32_t value);
  std::int32_t TickInnerLength() const { return tickInnerLength_; }
  void SetTickInnerLength(std::int32_t value);
  std::int32_t MinorTickLength() const { return minorTickLength_; }
  void SetMinorTickLength(std::int32_t value);
  // Minor ticks between two labels.
  std::int32_t MinorTickCount() const { return minorTickCount_; }
  void SetMinorTickCount(std::int32_t value);
  TAxisLabelAlign LabelsAlign() const { return labelsAlign_; }
  void SetLabelsAlign(TAxisLabelAlign value);
  // Fixed sizes of the labels and title bands; 0 measures them.
  std::int32_t LabelsSize() const { return labelsSize_; }
  void SetLabelsSize(std::int32_t value);
  std::int32_t TitleSize() const { return titleSize_; }
  void SetTitleSize(std::int32_t value);
  TChartAxisTitle* Title() const { return title_.get(); }
  void SetTitle(TChartAxisTitle* value);
  // Offset of the axis line inward from its edge, in percent of the chart rectangle across
  // the axis or in pixels.
  double PositionPercent() const { return positionPercent_; }
  void SetPositionPercent(double value);
  TKivUnits PositionUnits() const { return positionUnits_; }
  void SetPositionUnits(TKivUnits value);
  // Custom labels and the box of the automatic ones.
  TAxisItems& Items() { return *items_; }
  const TAxisItems& Items() const { return *items_; }

  // Called before the grid is drawn (a grid band tool paints behind the grid here).
  std::function<void(TChartAxis* sender)> OnDrawGrids;
  // Suppresses the grid lines on the back wall in 3D (set while a side wall redraws its axis).
  bool HideBackGrid = false;

  // ---- Positions of the last layout or drawing
  // The axis line, where the labels start and where the title sits, in pixels across the axis.
  std::int32_t PosAxis() const { return posAxis_; }
  std::int32_t PosLabels() const { return posLabels_; }
  std::int32_t PosTitle() const { return posTitle_; }

  // ---- Sizes across the axis
  // Axis line and ticks.
  std::int32_t SizeTickAxis() const;
  // The labels band: LabelsSize, or the height of the most lines or the widest label text.
  std::int32_t SizeLabels() const;
  // The title band: TitleSize, or the line height or the caption's width.
  std::int32_t SizeTitle() const;
  // The widest label text the axis will show (custom items, values, marks or point texts).
  std::int32_t MaxLabelsWidth() const;
  // The most lines of a label text the axis will show (at least 1).
  std::int32_t MaxLabelsLines() const;
  // Thickness of the wall behind the axis (given by the chart; 0 without walls).
  std::int32_t WallSize() const;

  // ---- Layout
  // The edge of rect the axis sits on: top or bottom for horizontal axes, right or left for
  // vertical ones (OtherSide picks the first).
  std::int32_t EdgePosition(const TRect& r) const;
  // A position moved inward by PositionPercent.
  std::int32_t ApplyPosition(std::int32_t position, const TRect& r) const;
  // Reserves the axis' room: a standard axis shrinks r from its side by the title, labels,
  // wall and ticks bands (inflateChartRectangle); a custom axis only places itself.
  void CalcRect(TRect& r, bool inflateChartRectangle);

  // ---- Drawing
  // Draws title, labels, axis line, ticks, grid, minor ticks and minor grid; calcPosAxis
  // first places the axis line on the chart rectangle.
  void Draw(bool calcPosAxis);
  // Draws the axis at the given positions, spanning its normal pixels, with the grid shown
  // or hidden for this drawing only.
  void CustomDraw(std::int32_t posLabels, std::int32_t posTitle, std::int32_t posAxis, bool gridVisible);
  // The same with a fixed scale and step for this drawing only.
  void CustomDrawMinMax(std::int32_t posLabels, std::int32_t posTitle, std::int32_t posAxis, bool gridVisible,
                        double minimum, double maximum, double increment);
  // Draws a (multi-line) label text at a pixel, laid out for the axis' side and the angle,
  // in the format's box and font (the labels format and font when null).
  void DrawAxisLabel(std::int32_t x, std::int32_t y, std::int32_t angle, const std::string& text,
                     TKivCustomShape* format = nullptr);
  // The minor tick pixels for the current tick list.
  std::vector<std::int32_t> MinorTickPositions() const;

  // True when (x, y) lies on the drawn axis: along it between its ends and across it from
  // the labels to KivAxisClickGap pixels past the axis line.
  bool Clicked(std::int32_t x, std::int32_t y) const;

 private:
  void InitDrawing();
  TCanvas3D& Canvas() const;
  // The position r moved outward (away from the chart) by size.
  std::int32_t Outward(std::int32_t position, std::int32_t size) const;
  // Shrinks r from the axis' side by size; returns the new edge.
  std::int32_t Shrink(TRect& r, std::int32_t size) const;
  // Whether text at the angle runs along the axis (one line high across it).
  bool RunsAlong(std::int32_t angle) const;
  void DrawAxis(bool calcPosAxis, bool gridVisible);
  void DrawTitle();
  void DrawLabels();
  void DrawCustomItems();
  void DrawLabelText(std::int32_t x, std::int32_t y, std::int32_t angle, const std::string& text,
                     const TKivCustomShape& box, TKivFont& font, bool exponent, bool opposite);
  void DrawExponentLabel(std::int32_t x, std::int32_t y, std::int32_t z, const std::string& text,
                         TKivFont& font);
  void DrawLineTicksAndGrid(bool gridVisible);
  void DrawTicks(const std::vector<std::int32_t>& positions, std::int32_t offset, std::int64_t length);
  void DrawGridLine(std::int32_t g);

  std::unique_ptr<TChartAxisPen> axisPen_;
  std::unique_ptr<TAxisGridPen> grid_;
  bool gridCentered_ = false;
  std::unique_ptr<TDarkGrayPen> ticks_;
  std::unique_ptr<TDarkGrayPen> ticksInner_;
  std::unique_ptr<TDarkGrayPen> minorTicks_;
  std::int32_t tickLength_ = 4;
  std::int32_t tickInnerLength_ = 0;
  std::int32_t minorTickLength_ = 2;
  std::int32_t minorTickCount_ = 3;
  TAxisLabelAlign labelsAlign_ = alDefault;
  std::int32_t labelsSize_ = 0;
  std::int32_t titleSize_ = 0;
  std::unique_ptr<TChartAxisTitle> title_;
  double positionPercent_ = 0;
  TKivUnits positionUnits_ = puPercent;
  std::unique_ptr<TAxisItems> items_;
  std::int32_t posAxis_ = 0;
  std::int32_t posLabels_ = 0;
  std::int32_t posTitle_ = 0;
  // The labels and title positions of the layout before PositionPercent, which the drawing
  // applies on the final chart rectangle.
  std::int32_t labelsEdge_ = 0;
  std::int32_t titleEdge_ = 0;
  mutable std::shared_ptr<const void> alive_;  // made on the first request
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
