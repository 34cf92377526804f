// The series core: the element base shared with chart tools, and TChartSeries, the base of
// every series type. A series owns its point data (value lists, labels, per-point colours),
// adds and deletes points, feeds the series that depend on it, works out its visible range
// and produces the texts of marks and legend items.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/types.h"
#include "engine/labels.h"
#include "engine/valuelist.h"
#include "platform/window/input.h"

namespace kiv {

class TCanvas3D;
class TChartAxis;
class TChartBrush;
class TChartPen;
class TChartSeries;
class TCustomAxisPanel;
class TKivFunction;
class TKivSeriesSource;
class TSeriesMarkPosition;
class TSeriesMarksPositions;
class TSeriesMarks;

// What a series tells the series that depend on it.
enum TValueEvent : std::uint8_t { veClear, veAdd, veDelete, veModify, veRefresh };

enum THorizAxis : std::uint8_t { aTopAxis = 0, aBottomAxis = 1, aBothHorizAxis = 2, aCustomHorizAxis = 3 };
enum TVertAxis : std::uint8_t { aLeftAxis = 0, aRightAxis = 1, aBothVertAxis = 2, aCustomVertAxis = 3 };

// Which changes of its sources a dependent series follows (bits of TSeriesRefreshOptions).
enum TSeriesRefresh : std::uint8_t { roOnDelete = 0, roOnModify = 1, roOnInsert = 2, roOnClear = 3 };
using TSeriesRefreshOptions = std::uint8_t;
constexpr TSeriesRefreshOptions RefreshOption(TSeriesRefresh option) {
  return static_cast<TSeriesRefreshOptions>(1u << option);
}
constexpr TSeriesRefreshOptions AllRefreshOptions = 0x0F;

// Texts of legend items.
enum TLegendTextStyle : std::uint8_t {
  ltsPlain = 0,
  ltsLeftValue = 1,
  ltsRightValue = 2,
  ltsLeftPercent = 3,
  ltsRightPercent = 4,
  ltsXValue = 5,
  ltsValue = 6,
  ltsPercent = 7,
  ltsXAndValue = 8,
  ltsXAndPercent = 9,
};

// Process-wide separators: between legend columns (character code 6) and between the lines
// of multi-line labels (character code 13).
extern std::string LegendColumnSeparator;
extern std::string LineSeparator;

// The process' uniform integer generator: 0..n-1, or 0 for n <= 0. Sample values use it.
std::int32_t Random(std::int32_t n);
void RandSeed(std::uint32_t seed);

// The base of series and chart tools: active flag, pen, brush and the chart it belongs to.
// Setters of drawing attributes store a changed value and ask the chart to repaint.
class TCustomChartElement : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomChartElement(TComponent* owner = nullptr);
  ~TCustomChartElement() override;

  bool Active() const { return active_; }
  virtual void SetActive(bool value);
  TChartBrush* Brush() const { return brush_.get(); }
  void SetBrush(TChartBrush* value);
  TChartPen* Pen() const { return pen_.get(); }
  void SetPen(TChartPen* value);
  std::int32_t Tag() const { return tag_; }
  void SetTag(std::int32_t value) { tag_ = value; }

  TCustomAxisPanel* ParentChart() const { return parentChart_; }
  virtual void SetParentChart(TCustomAxisPanel* chart);

  // Asks the parent chart to repaint (nothing without one).
  void Repaint() const;

  void Assign(const TPersistent& source) override;

 protected:
  // The chart-side insertion and removal store the parent without calling back.
  friend class TCustomAxisPanel;
  TCustomAxisPanel* parentChart_ = nullptr;

 private:
  bool active_ = true;
  std::unique_ptr<TChartBrush> brush_;
  std::unique_ptr<TChartPen> pen_;
  std::int32_t tag_ = 0;
};

// Adds the legend switch, the title and the identifier and style flags kept for editors.
class TCustomChartSeries : public TCustomChartElement {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomChartSeries(TComponent* owner = nullptr);

  void SetActive(bool value) override;

  bool ShowInLegend() const { return showInLegend_; }
  void SetShowInLegend(bool value);
  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& value);

  // Stored under "Identifier" when not empty.
  const std::string& Identifier() const { return identifier_; }
  void SetIdentifier(const std::string& value) { identifier_ = value; }
  // Six style bits stored under "Style" as an integer; bits above 5 are dropped.
  std::uint8_t Style() const { return style_; }
  void SetStyle(std::int64_t value) { style_ = static_cast<std::uint8_t>(value & 0x3F); }

  void Assign(const TPersistent& source) override;

 private:
  bool showInLegend_ = true;
  std::string title_;
  std::string identifier_;
  std::uint8_t style_ = 0;
};

// What the legend gives a series that draws its symbol: the item's colour, the legend's
// background colour and the legend's symbol pen (null: the series uses its own pen).
struct TLegendSymbolInfo {
  TColor Color = clBlack;
  TColor BackColor = clWhite;
  const TChartPen* Pen = nullptr;
};

// Event handlers of a series.
using TSeriesNotifyEvent = std::function<void(TChartSeries* sender)>;
using TSeriesOnBeforeAdd = std::function<bool(TChartSeries* sender)>;
using TSeriesOnAfterAdd = std::function<void(TChartSeries* sender, std::int32_t valueIndex)>;
using TSeriesOnGetMarkText =
    std::function<void(TChartSeries* sender, std::int32_t valueIndex, std::string& markText)>;
using TSeriesClick = std::function<void(TChartSeries* sender, std::int32_t valueIndex, TMouseButton button,
                                        TShiftState shift, std::int32_t x, std::int32_t y)>;

// The points of a series as it stores them (every value list's array, the colours, the
// labels, the marks' positions), moved out whole and back without copying.
struct TSeriesPoints {
  TSeriesPoints();
  ~TSeriesPoints();
  TSeriesPoints(TSeriesPoints&&) noexcept;
  TSeriesPoints& operator=(TSeriesPoints&&) noexcept;

  std::vector<TValueArray> Lists;
  std::unique_ptr<std::vector<TColor>> Colors;
  TLabelsList Labels;
  std::unique_ptr<TSeriesMarksPositions> MarkPositions;
};

class TChartSeries : public TCustomChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartSeries(TComponent* owner = nullptr);
  ~TChartSeries() override;

  // ---- Value lists
  TChartValueLists& ValuesList() { return valuesList_; }
  const TChartValueLists& ValuesList() const { return valuesList_; }
  TChartValueList* XValues() const { return xValues_; }
  TChartValueList* YValues() const { return yValues_; }
  void SetXValues(TChartValueList* value) {
    if (value) xValues_->Assign(*value);
  }
  void SetYValues(TChartValueList* value) {
    if (value) yValues_->Assign(*value);
  }
  // The list that carries the value of a point and the one that carries its position.
  TChartValueList* MainValueList() const { return mainList_; }
  TChartValueList* PositionValueList() const { return positionList_; }
  // A value list by name (ignoring case); YValues when none has it.
  TChartValueList* GetValueList(const std::string& name) const;

  // ---- Adding points
  std::int32_t AddXY(double x, double y, const std::string& label = "", TColor color = clKivColor);
  std::int32_t Add(double value, const std::string& label = "", TColor color = clKivColor);
  std::int32_t AddNull(const std::string& label = "");
  std::int32_t AddNullXY(double x, double y, const std::string& label = "");
  // Adds the values of an array, each as Add would.
  void AddArray(std::span<const double> values);
  // Adds the points (x[i], y[i]) as AddXY would one after the other, without labels and
  // colours; in one block while the series is updating and the points append in X order.
  void AddXYs(std::span<const double> x, std::span<const double> y);
  // The same; an empty series in one block takes the arrays over instead of copying them.
  void AddXYs(TValueBlock&& x, TValueBlock&& y);

  // ---- Points
  std::int32_t Count() const { return xValues_->Count(); }
  std::int32_t VisibleCount() const { return lastValueIndex_ - firstValueIndex_ + 1; }
  void Delete(std::int32_t index);
  void DeleteRange(std::int32_t start, std::int32_t quantity);
  void Clear();
  void SwapValues(std::int32_t a, std::int32_t b);
  void SortByLabels(TChartListOrder order = loAscending);

  bool IsNull(std::int32_t index) const { return PointColor(index) == clNone; }
  void SetNull(std::int32_t index) { SetPointColor(index, clNone); }

  double PointValue(std::int32_t index) const { return mainList_->Value(index); }
  void SetPointValue(std::int32_t index, double value);
  const std::string& PointLabel(std::int32_t index) const { return labels_.Label(index); }
  void SetPointLabel(std::int32_t index, const std::string& text);
  // The effective colour: the stored one, else palette colour number index with
  // ColorEachPoint, else SeriesColor.
  virtual TColor PointColor(std::int32_t index) const;
  void SetPointColor(std::int32_t index, TColor color);
  // The stored colour of a point; clKivColor when it has none.
  TColor StoredColor(std::int32_t index) const;
  // The explicit colours, or null while no point has one.
  const std::vector<TColor>* ColorList() const { return colors_.get(); }
  TLabelsList& Labels() { return labels_; }
  const TLabelsList& Labels() const { return labels_; }

  // ---- Series settings
  TColor SeriesColor() const { return seriesColor_; }
  virtual void SetSeriesColor(TColor value);
  bool ColorEachPoint() const { return colorEachPoint_; }
  virtual void SetColorEachPoint(bool value);
  const std::string& ColorSource() const { return colorSource_; }
  void SetColorSource(const std::string& value);
  const std::string& XLabelsSource() const { return xLabelsSource_; }
  void SetXLabelsSource(const std::string& value);
  std::int16_t Cursor() const { return cursor_; }
  void SetCursor(std::int16_t value) { cursor_ = value; }
  std::int32_t Depth() const { return depth_; }
  void SetDepth(std::int32_t value);
  const std::string& ValueFormat() const { return valueFormat_; }
  void SetValueFormat(const std::string& value);
  const std::string& PercentFormat() const { return percentFormat_; }
  void SetPercentFormat(const std::string& value);
  TSeriesRefreshOptions RefreshOptions() const { return refreshOptions_; }
  void SetRefreshOptions(TSeriesRefreshOptions value) { refreshOptions_ = value & AllRefreshOptions; }
  bool ClipToAxisRange() const { return clipToAxisRange_; }
  void SetClipToAxisRange(bool value);
  bool KeepPointBeyondEnd() const { return keepPointBeyondEnd_; }
  void SetKeepPointBeyondEnd(bool value);
  bool VerticalValues() const { return verticalValues_; }
  // Whether a function computed over a whole range gives this series one point (at the
  // middle of the range) rather than two points spanning it; off for line-like types.
  bool OnePointPerRange() const { return onePointPerRange_; }
  TSeriesMarks* Marks() const { return marks_; }
  // Copies the settings of the given marks.
  void SetMarks(TSeriesMarks* value);

  // ---- Storage of the point data
  bool NeverStoreData() const { return neverStoreData_; }
  void SetNeverStoreData(bool value) { neverStoreData_ = value; }
  bool AlwaysStoreData() const { return alwaysStoreData_; }
  void SetAlwaysStoreData(bool value) { alwaysStoreData_ = value; }
  bool HasOwnData() const { return hasOwnData_; }
  void SetHasOwnData(bool value) { hasOwnData_ = value; }
  // Whether the "Data" block stores the position values when they are not 0, 1, 2, ...
  bool StoreXValues() const { return storeXValues_; }
  void SetStoreXValues(bool value) { storeXValues_ = value; }
  // True when the "Data" property is to be written.
  bool IsDataStored() const { return alwaysStoreData_ || (hasOwnData_ && !neverStoreData_); }
  // The "Data" block: all points with their colours, labels, extra values and custom mark
  // positions. Reading validates the whole block first: a damaged block raises ChartException
  // and leaves the series as it was.
  std::vector<std::uint8_t> WriteData() const;
  // Appends the block to a buffer.
  void WriteData(std::vector<std::uint8_t>& out) const;
  // A point the series adds itself while drawing (a pie's slice of grouped points), which the
  // "Data" block leaves out; -1 when there is none.
  virtual std::int32_t DrawingOnlyPoint() const { return -1; }
  // The block's format byte, over the points it stores (without DrawingOnlyPoint): bit 0 when
  // the position values are stored (not 0, 1, 2, ...),
  // bit 1 when a point has a colour of its own, bit 2 when a point has a label, bit 3 when a
  // mark has a custom position. The data exporters choose their columns by it too.
  std::uint8_t DataFormat() const;
  void ReadData(std::span<const std::uint8_t> data);
  // Moves the points out, leaving the series without any, and puts them back (in place of
  // the points the series has then, lists matched by position): no copy, no notification.
  // For code that must be able to give a series back exactly what it had, such as a load
  // that can fail. Putting back never throws.
  TSeriesPoints TakePoints();
  void PutPoints(TSeriesPoints points) noexcept;

  // ---- Statistics
  virtual double MaxXValue() const { return xValues_->MaxValue(); }
  virtual double MinXValue() const { return xValues_->MinValue(); }
  virtual double MaxYValue() const { return yValues_->MaxValue(); }
  virtual double MinYValue() const { return yValues_->MinValue(); }
  virtual double MaxZValue() const { return ZOrder(); }
  virtual double MinZValue() const { return ZOrder(); }

  // ---- Update batching
  void BeginUpdate() { ++updateCount_; }
  void EndUpdate();
  bool Updating() const { return updateCount_ > 0; }

  // ---- Sample values
  void FillSampleValues(std::int32_t numValues = 0);
  std::int32_t DefaultSampleCount() const { return defaultSampleCount_; }
  void SetDefaultSampleCount(std::int32_t value) { defaultSampleCount_ = value; }

  // ---- Texts
  std::string ValueMarkText(std::int32_t index) const;
  std::string LegendString(std::int32_t index, TLegendTextStyle style) const;
  TColor LegendItemColor(std::int32_t index) const { return PointColor(index); }
  std::string FormattedValue(double value) const;
  std::string ValueText(std::int32_t index) const;
  std::string XText(std::int32_t index) const;
  std::string PercentText(std::int32_t index, bool withTotal, bool multiLine = false) const;
  // The total that percentages refer to: the sum of the absolute values (series types that
  // keep helper points leave them out).
  virtual double PercentTotal() const { return mainList_->TotalABS(); }
  // The value a point shows in marks and legend texts (series types may use another).
  virtual double GetMarkValue(std::int32_t index) const { return mainList_->Value(index); }

  // ---- Axes
  THorizAxis HorizAxis() const { return horizAxis_; }
  void SetHorizAxis(THorizAxis value);
  TVertAxis VertAxis() const { return vertAxis_; }
  void SetVertAxis(TVertAxis value);
  TChartAxis* CustomHorizAxis() const { return customHorizAxis_; }
  void SetCustomHorizAxis(TChartAxis* axis);
  TChartAxis* CustomVertAxis() const { return customVertAxis_; }
  void SetCustomVertAxis(TChartAxis* axis);
  // The axes actually used, resolved from the settings above and the chart's axes.
  TChartAxis* GetHorizAxis() const { return resolvedHorizAxis_; }
  TChartAxis* GetVertAxis() const { return resolvedVertAxis_; }
  virtual bool UsesAxis(const TChartAxis* axis) const;
  // Whether the series type draws with axes at all (pie-like types do not).
  virtual bool UseAxis() const { return true; }

  // Pixels and values through the series' axes (0 and plain text while the series has none).
  std::int32_t CalcXPos(std::int32_t index) const { return CalcXPosValue(xValues_->Value(index)); }
  std::int32_t CalcYPos(std::int32_t index) const { return CalcYPosValue(yValues_->Value(index)); }
  virtual std::int32_t CalcXPosValue(double value) const;
  virtual std::int32_t CalcYPosValue(double value) const;
  std::int32_t CalcValuePos(double value) const;
  virtual std::int32_t CalcXSizeValue(double value) const;
  virtual std::int32_t CalcYSizeValue(double value) const;
  virtual double XScreenToValue(std::int32_t pixel) const;
  virtual double YScreenToValue(std::int32_t pixel) const;
  virtual std::string XValueToText(double value) const;
  virtual std::string YValueToText(double value) const;

  // The point under a pixel, or -1 (series types that draw override it).
  virtual std::int32_t Clicked(std::int32_t x, std::int32_t y) const;
  // Pixels the series type needs beyond its first and last point on each axis.
  virtual void CalcHorizMargins(std::int32_t& left, std::int32_t& right) const;
  virtual void CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const;

  // ---- Visible range and drawing
  std::int32_t FirstValueIndex() const { return firstValueIndex_; }
  std::int32_t LastValueIndex() const { return lastValueIndex_; }
  void CalcFirstLastVisibleIndex();
  // Whether the points are drawn first to last (series types may decide otherwise).
  virtual bool DrawValuesForward() const;
  // Whether the series that share this series' depth slot draw point valueIndex in list
  // order (asked of the first of them, per point); the base follows the 3D view.
  virtual bool DrawSeriesForward(std::int32_t valueIndex) const;
  // Draws the visible points in the drawing direction (series types may draw them together).
  virtual void DrawPoints();
  virtual void DrawPoint(std::int32_t index);
  // Draws the mark of every visible point (after the points).
  void PaintMarks();
  // The series type's step for the mark of one point: it may move the proposed position,
  // then the base draws the mark with the point's colour.
  virtual void DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position);
  // Drawing hooks called by the chart.
  virtual void DoBeforeDrawChart() {}
  virtual void DoBeforeDrawValues();
  virtual void DoAfterDrawValues();

  // ---- Z order and depth
  std::int32_t ZOrder() const { return zOrder_ == -1 ? autoZOrder_ : zOrder_; }
  void SetZOrder(std::int32_t value);
  bool IsAutoZOrder() const { return zOrder_ == -1; }
  // Takes the next z slot (automatic z order) or raises the chart's highest slot.
  virtual void CalcZOrder();
  bool MoreSameZOrder() const;
  bool FirstInZOrder() const;
  std::int32_t StartZ() const { return startZ_; }
  std::int32_t MiddleZ() const { return middleZ_; }
  std::int32_t EndZ() const { return endZ_; }
  void SetDepthPositions(std::int32_t startZ, std::int32_t middleZ, std::int32_t endZ);

  // ---- Legend symbol
  // Draws the symbol of point valueIndex (-1: the whole series) into rect, as the legend
  // does: nothing for the whole series with ColorEachPoint, nor for a clNone colour. The
  // canvas gets the series' Pen (legendPen when given) and a brush of the item's colour in
  // the series' Brush style over backColor (the legend's colour; clKivColor: the chart's).
  void DrawLegend(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect, TColor backColor = clWhite,
                  const TChartPen* legendPen = nullptr);
  // The items a value legend lists for this series, and the point of legend item i (series
  // types that hide some points from the legend map them).
  virtual std::int32_t CountLegendItems() const { return Count(); }
  virtual std::int32_t LegendToValueIndex(std::int32_t legendIndex) const { return legendIndex; }

  // ---- Data sources and dependents
  TComponent* DataSource() const { return dataSources_.empty() ? nullptr : dataSources_.front(); }
  void SetDataSource(TComponent* source);
  // Appends one more source (functions computed across several series).
  void AddDataSource(TComponent* source);
  const std::vector<TComponent*>& DataSources() const { return dataSources_; }
  const std::vector<TChartSeries*>& LinkedSeries() const { return linkedSeries_; }
  // The stream's "DataSources": written when there is more than one source; names read are
  // resolved through the owner's components once loading ends.
  std::vector<std::string> DataSourceNames() const;
  void SetDataSourceNames(std::vector<std::string> names);
  // Asks the chart to refresh the series from its sources (unless loading or updating).
  void CheckDataSource();
  void RefreshSeries() { CheckDataSource(); }
  // Copies every point of another series (a full refresh from it).
  void AssignValues(TChartSeries* source);
  // Tells the linked series about a change of this series' points.
  void NotifyValue(TValueEvent event, std::int32_t index);
  // Whether a series may feed this one; the base accepts any series other than itself.
  virtual bool IsValidSourceOf(const TChartSeries* source) const { return source != this; }

  TKivFunction* FunctionType() const { return function_; }
  // Attaches a function (taking ownership); a different one replaces and frees the old.
  void SetFunction(TKivFunction* function);

  // ---- Mouse
  // The chart's mouse-move check, last series first: true when the mouse is over a point.
  bool CheckMouse(std::int32_t x, std::int32_t y);
  bool MouseInside() const { return mouseInside_; }

  // ---- Events
  TSeriesNotifyEvent AfterDrawValues;
  TSeriesNotifyEvent BeforeDrawValues;
  TSeriesOnAfterAdd OnAfterAdd;
  TSeriesOnBeforeAdd OnBeforeAdd;
  TSeriesNotifyEvent OnClearValues;
  TSeriesClick OnClick;
  TSeriesClick OnDblClick;
  TSeriesOnGetMarkText OnGetMarkText;
  TSeriesNotifyEvent OnMouseEnter;
  TSeriesNotifyEvent OnMouseLeave;

  void Assign(const TPersistent& source) override;
  void SetParentChart(TCustomAxisPanel* chart) override;

  // Steps run by the chart when the series joins or leaves it.
  virtual void AddedToChart();
  virtual void RemovedFromChart();
  // Re-resolves the horizontal and vertical axes.
  void ResolveAxes();

  // Reorders the points through compare(a, b) with the index quicksort, notifying
  // dependents once.
  void SortPoints(TIndexCompare compare);

  // Direct memory use of the point data, for measurements.
  std::size_t DataBytes() const;

 protected:
  // Series types with horizontal drawing swap the main and position lists.
  void SetHorizontal();
  void SetOnePointPerRange(bool value) { onePointPerRange_ = value; }
  // Adds n sample points (base: a random walk between the axis bounds).
  virtual void AddSampleValues(std::int32_t numValues);
  // After sample values: sorts by the main list when it is ordered.
  virtual void PostSampleValues();
  // The series type's own number of sample points.
  virtual std::int32_t NumSampleValues() const { return 25; }
  // The axis values at the two ends of the chart rectangle on the position axis; false when
  // the series has no position axis.
  virtual bool PositionAxisEnds(double& minEnd, double& maxEnd) const;
  // Whether the horizontal (vertical) axis is inverted.
  virtual bool AxisInverted(bool horizontal) const;
  // The series type's legend symbol on the prepared canvas; the base fills the rectangle,
  // and outlines it once more when the fill has the legend's colour.
  virtual void DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                               const TLegendSymbolInfo& info);
  // Copies point index of a source series into this one.
  void AddValueFromSource(const TChartSeries* source, std::int32_t index);
  // Swaps two points in every list without notifying (series types with per-point state
  // of their own swap it too).
  virtual void ExchangePoints(std::int32_t a, std::int32_t b);
  // Told when every point was cleared, for per-point state of the series type.
  virtual void PointsCleared() {}
  // The automatic z order of a series that shares the depth slot of another.
  void SetAutoZOrder(std::int32_t value) { autoZOrder_ = value; }

  void Notification(TComponent* component, TOperation operation) override;
  void Loaded() override;

 private:
  friend class TCustomAxisPanel;
  friend class TKivFunction;
  friend class TKivSeriesSource;

  void AfterAdd(std::int32_t index);
  // True when points with these X values can go in as one block at the end.
  bool AddsInOneBlock(std::span<const double> x) const;
  // After a block of n points ending at (x, y): the other value lists repeat their staged values.
  void AfterBlock(double x, double y, std::int32_t n);
  // Modify and refresh events reach the dependents as one wave: every series downstream
  // refreshes once, after all of its own sources.
  void RefreshDependents(TValueEvent event);
  void MarkDependents(TValueEvent event);
  static std::vector<TChartSeries*> DownstreamOrder(const std::vector<TChartSeries*>& starts);
  // A series destroyed during a wave drops out of it.
  void LeaveRefreshWave();
  void InsertColor(std::int32_t index, TColor color);
  void UnlinkFromSources();
  void RemoveSource(TComponent* source);
  void CheckCircular(const TChartSeries* source) const;
  void DataRangeOnAxis(bool horizontal, double& lo, double& hi) const;
  void DeleteMarkPositions(std::int32_t index, std::int32_t quantity);
  void ClearMarks();

  TChartValueLists valuesList_;
  TChartValueList* xValues_ = nullptr;
  TChartValueList* yValues_ = nullptr;
  TChartValueList* mainList_ = nullptr;
  TChartValueList* positionList_ = nullptr;
  TLabelsList labels_;
  std::unique_ptr<std::vector<TColor>> colors_;

  TColor seriesColor_ = clKivColor;
  bool colorEachPoint_ = false;
  std::string colorSource_;
  std::string xLabelsSource_;
  std::int16_t cursor_ = 0;
  std::int32_t depth_ = -1;
  std::string valueFormat_ = "#,##0.###";
  std::string percentFormat_ = "##0.## %";
  TSeriesRefreshOptions refreshOptions_ = AllRefreshOptions;
  bool clipToAxisRange_ = true;
  bool keepPointBeyondEnd_ = false;
  bool verticalValues_ = true;
  bool onePointPerRange_ = true;
  bool neverStoreData_ = false;
  bool alwaysStoreData_ = false;
  bool hasOwnData_ = false;
  bool storeXValues_ = true;
  bool mouseInside_ = false;
  std::int32_t defaultSampleCount_ = 0;
  std::int32_t updateCount_ = 0;

  std::int32_t firstValueIndex_ = -1;
  std::int32_t lastValueIndex_ = -1;
  std::int32_t zOrder_ = -1;
  std::int32_t autoZOrder_ = 0;
  std::int32_t startZ_ = 0;
  std::int32_t middleZ_ = 0;
  std::int32_t endZ_ = 0;

  THorizAxis horizAxis_ = aBottomAxis;
  TVertAxis vertAxis_ = aLeftAxis;
  TChartAxis* customHorizAxis_ = nullptr;
  TChartAxis* customVertAxis_ = nullptr;
  TChartAxis* resolvedHorizAxis_ = nullptr;
  TChartAxis* resolvedVertAxis_ = nullptr;

  std::vector<TComponent*> dataSources_;
  std::vector<std::string> dataSourceNames_;
  std::vector<TChartSeries*> linkedSeries_;
  TKivFunction* function_ = nullptr;
  TSeriesMarks* marks_ = nullptr;  // owned
};

// A component that loads points into a series from outside data (text, XML, databases).
class TKivSeriesSource : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivSeriesSource(TComponent* owner = nullptr);
  ~TKivSeriesSource() override;

  bool Active() const { return active_; }
  void SetActive(bool value);
  void Open() { SetActive(true); }
  void Close() { SetActive(false); }
  TChartSeries* Series() const { return series_; }
  // Makes the source the series' data source and closes it; none unlinks it.
  void SetSeries(TChartSeries* series);

  // Whether the source class can feed series of this chart.
  virtual bool Available(const TCustomAxisPanel* chart) const;
  // Reloads the series' points.
  virtual void Refresh();

 protected:
  // Loads the points; the base loads nothing.
  virtual void Load() {}
  void Loaded() override;
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TChartSeries;
  bool active_ = false;
  TChartSeries* series_ = nullptr;
};

}  // namespace kiv
