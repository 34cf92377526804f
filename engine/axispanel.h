// TCustomAxisPanel: the chart as the engine knows it. It owns the series list, the axes and the
// tools, and draws one complete chart image in a fixed order: panel background, titles and
// legend (first pass), walls, the axes behind the series, every active series with its marks
// in z order, the axes in front, titles and legend (second pass), the zoom rectangle, with
// the tools told before and after the series. The chart class derives from it and fills the
// title, legend and wall steps.
//
// The series see it as their parent: the series list, repaint requests, the broadcast of
// series events, free palette colours and the refresh of series from their sources. The axes
// see it as their frame: the chart rectangle, the 3D depth, the label events, paging and the
// canvas that measures label texts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/notify.h"
#include "core/types.h"
#include "engine/series.h"
#include "engine/tools.h"
#include "panel/events.h"
#include "panel/panel.h"

namespace kiv {

class TCanvas3D;
class TChartAxes;
class TChartAxis;
class TChartCustomAxes;
class TChartDepthAxis;
class TChartPen;
class TChartSeries;
class TCustomAxisPanel;

// The chart's axis label events: the text of a label (series null and index -1 for value
// labels), and the next label value of an axis (leave stop true to end; on the first call
// the default labels are generated instead).
using TAxisOnGetLabel = std::function<void(TChartAxis* sender, TChartSeries* series, std::int32_t valueIndex,
                                           std::string& labelText)>;
using TAxisOnGetNextLabel =
    std::function<void(TChartAxis* sender, std::int32_t labelIndex, double& labelValue, bool& stop)>;

// Changes of the series list and of a series' identity, as broadcast to the chart's listeners.
enum TKivSeriesEventStyle : std::uint8_t {
  sekAdded = 0,
  sekRemoved = 1,
  sekTitleChanged = 2,
  sekColorChanged = 3,
  sekExchanged = 4,
  sekActiveChanged = 5,
  sekDataChanged = 6,
};

// A series event sent to the chart's listeners; Series is null for sekExchanged.
class TKivSeriesEvent : public TKivEvent {
 public:
  TKivSeriesEvent(TCustomKivPanel* sender, TKivSeriesEventStyle event, TChartSeries* series)
      : TKivEvent(sender), Event(event), Series(series) {}

  TKivSeriesEventStyle Event;
  TChartSeries* Series;
};

// The chart's current page changed (or the page size did).
class TChartChangePage : public TKivEvent {
 public:
  using TKivEvent::TKivEvent;
};

// The 20 default series colours; entry index mod 20.
TColor DefaultSeriesColor(std::int32_t index);

// ---- The chart -----------------------------------------------------------------------------

class TCustomAxisPanel : public TCustomKivPanelExtended {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // Creates the standard axes: bottom, top, left, right and depth.
  explicit TCustomAxisPanel(TComponent* owner = nullptr);
  // Detaches and destroys the series still in the list, then the tools and the axes.
  ~TCustomAxisPanel() override;

  // ---- Series list (drawing order)
  const std::vector<TChartSeries*>& SeriesList() const { return seriesList_; }
  std::int32_t SeriesCount() const { return static_cast<std::int32_t>(seriesList_.size()); }
  TChartSeries* Series(std::int32_t index) const { return seriesList_[index]; }
  std::int32_t SeriesIndexOf(const TChartSeries* series) const;
  // Makes this chart the series' parent; the series leaves any other chart first.
  TChartSeries* AddSeries(TChartSeries* series);
  // Takes the series out of the list; the series object survives.
  void RemoveSeries(TChartSeries* series);
  // Swaps two series in the list and in their owners' component lists (the stored order).
  void ExchangeSeries(std::int32_t index1, std::int32_t index2);
  void ExchangeSeries(TChartSeries* series1, TChartSeries* series2);
  // Detaches and destroys every series, or only those of a class (and its descendants).
  void RemoveAllSeries();
  void RemoveAllSeries(const TClassInfo& kind);
  std::int32_t CountActiveSeries() const;
  // The most points of an active series; 0 without series.
  std::int32_t GetMaxValuesCount() const;
  // The active series with most points among those the axis counts; null when none.
  TChartSeries* GetAxisSeriesMaxPoints(const TChartAxis* axis) const;

  // Chart-side insertion and removal, called by the series when its parent chart changes.
  void InternalAddSeries(TChartSeries* series);
  void InternalRemoveSeries(TChartSeries* series);

  // ---- Series events to the listeners
  virtual void BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series);

  // ---- Colours
  virtual TColor GetDefaultColor(std::int32_t index) const { return DefaultSeriesColor(index); }
  // The first palette colour no series uses (and, when asked, not the chart's own colour);
  // palette colour 0 when all are taken.
  TColor GetFreeSeriesColor(bool checkBackgroundColor = true) const;
  virtual bool IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const;

  // ---- Legend
  // The text the chart's legend shows for point index of a series (the text of smsLegend
  // marks); empty for a chart without a legend.
  virtual std::string FormattedValueLegend(const TChartSeries& series, std::int32_t index) const;

  // ---- Axes
  TChartAxis* BottomAxis() const { return bottomAxis_; }
  TChartAxis* TopAxis() const { return topAxis_; }
  TChartAxis* LeftAxis() const { return leftAxis_; }
  TChartAxis* RightAxis() const { return rightAxis_; }
  TChartDepthAxis* DepthAxis() const { return depthAxis_; }
  // Setting a standard axis copies the given axis' settings into it.
  void SetBottomAxis(TChartAxis* value);
  void SetTopAxis(TChartAxis* value);
  void SetLeftAxis(TChartAxis* value);
  void SetRightAxis(TChartAxis* value);
  void SetDepthAxis(TChartAxis* value);
  // Every axis, standard ones first.
  TChartAxes& Axes() const { return *axes_; }
  // The axes after the standard five; setting copies the given collection's axes.
  TChartCustomAxes* CustomAxes() const { return customAxes_.get(); }
  void SetCustomAxes(TChartCustomAxes* value);
  bool IsCustomAxesStored() const;

  // Axes are drawn before the series (else after them).
  bool AxisBehind() const { return axisBehind_; }
  void SetAxisBehind(bool value);
  // Master switch of all axes.
  bool AxisVisible() const { return axisVisible_; }
  void SetAxisVisible(bool value);
  // Series drawing is clipped to the chart rectangle (and the 3D box).
  bool ClipPoints() const { return clipPoints_; }
  void SetClipPoints(bool value);
  // Walls in 3D.
  bool View3DWalls() const { return view3DWalls_; }
  void SetView3DWalls(bool value);
  // Whether the axis is drawn: the axes are shown, the axis is visible and (the depth axis)
  // the chart is in 3D or (other axes) the first active series that decides uses it.
  bool IsAxisVisible(const TChartAxis* axis) const;
  // The wall thickness an axis must leave room for (given by the chart's walls; 0 here).
  virtual std::int32_t CalcWallSize(const TChartAxis*) const { return 0; }

  // Axis label events.
  TAxisOnGetLabel OnGetAxisLabel;
  TAxisOnGetNextLabel OnGetNextAxisLabel;

  // ---- Paging (the position axes show one page of points)
  // Points per page; 0 = no paging. Negative values raise ChartException.
  std::int32_t MaxPointsPerPage() const { return maxPointsPerPage_; }
  void SetMaxPointsPerPage(std::int32_t value);
  // Clamped to 1..PageCount (while loading, only to at least 1: the points come later).
  std::int32_t Page() const { return page_; }
  void SetPage(std::int32_t value);
  // A short last page is scaled like the others.
  bool ScaleLastPage() const { return scaleLastPage_; }
  void SetScaleLastPage(bool value);
  std::int32_t PageCount() const;
  void NextPage();
  void PreviousPage();
  // Prints pages from..to (0: the first, the last) on the current printer, one per sheet;
  // the current page is restored afterwards.
  void PrintPages(std::int32_t fromPage = 0, std::int32_t toPage = 0);

  // ---- Series names and texts
  // Title, else component name, else "Series" and the 1-based position in the list.
  std::string SeriesTitleOrName(const TChartSeries* series) const;
  // The index-th series shown in the legend (and active, when asked); null when none.
  TChartSeries* SeriesLegend(std::int32_t index, bool onlyActive) const;
  // The widest visible mark text of the active series and the widest point label of all
  // series, in the canvas' current font (multi-line texts by their widest line).
  std::int32_t MaxMarkWidth() const;
  std::int32_t MaxTextWidth() const;

  // ---- 3D and z order (valid after a drawing)
  std::int32_t MaxZOrder() const { return maxZOrder_; }
  void SetMaxZOrder(std::int32_t value) { maxZOrder_ = value; }
  // The 3D depth of one z slot, horizontally and vertically.
  std::int32_t SeriesWidth3D() const { return seriesWidth3D_; }
  std::int32_t SeriesHeight3D() const { return seriesHeight3D_; }
  // The z slot of a series (0 at the front).
  std::int32_t SeriesZSlot(const TChartSeries* series) const;
  // The 3D view makes the series run from the other side.
  bool SeriesOrderReversed() const { return seriesOrderReversed_; }

  // ---- Legend symbols (set by the legend while it draws)
  TColor LegendColor = clWhite;
  TChartPen* LegendPen = nullptr;
  // Draws the whole-series symbol of a series into rect as this chart shows it. A series of
  // no chart only reads this chart as its parent while it draws: it is not added, so neither
  // the series (its colour, its data, its sources) nor the chart changes.
  void DrawSeriesSymbol(TChartSeries& series, TCanvas3D& canvas, const TRect& rect, TColor backColor);

  // ---- Tools
  TChartTools& Tools() const { return *tools_; }
  // Tells every active tool, in list order, that a drawing stage was reached.
  void BroadcastToolEvent(TToolDrawStage stage);
  // Offers a mouse press, move or release to every active tool, in list order, until one
  // sets MouseStopped; returns whether one did.
  bool BroadcastMouseEvent(TToolMouseKind kind, TMouseButton button, TShiftState shift, std::int32_t x,
                           std::int32_t y);

  // ---- Mouse
  // The mouse enter/leave check of every active series, last first, until one is hit.
  bool CheckMouseSeries(std::int32_t x, std::int32_t y);

  // ---- Data sources
  // Whether a component may feed the series: a series other than itself that the series'
  // function accepts, or a series source that accepts this chart.
  virtual bool IsValidDataSource(const TChartSeries* series, const TComponent* source) const;
  // Refreshes a series from its sources, its function, or with sample values while designing.
  virtual void CheckDatasource(TChartSeries* series);
  // Told when a series loses its data source.
  virtual void RemovedDataSource(TChartSeries* series, TComponent* source);

  // ---- Drawing events
  TNotifyEvent OnBeforeDrawChart;
  TNotifyEvent OnBeforeDrawAxes;
  TNotifyEvent OnBeforeDrawSeries;
  TNotifyEvent OnPageChange;

  // ---- Drawing steps (each runs inside a drawing; public for tools and the chart class)
  // Draws every visible axis (after OnBeforeDrawAxes); nothing when AxisVisible is off.
  void DrawAxes();
  // The series' z orders and slots.
  void CalcZOrders();
  // Width3D, Height3D and the slot sizes from the chart rectangle.
  void CalcSize3D();
  // Scales the axes and lets them reserve their room from the chart rectangle.
  void CalcAxisRect();
  // The depth positions of every active series and its marks.
  void CalcSeriesRect();
  // Draws one series (with the series that share its z order, point by point).
  void DrawSeries(TChartSeries* series);
  // Clips to the chart rectangle and the 3D box when the output allows clipping; returns
  // whether it clipped.
  bool ClipSeriesRect();

 protected:
  // The whole chart inside the frame: the drawing pipeline.
  void InternalDraw(const TRect& bounds) override;

  // Steps the chart class fills.
  // Titles and legend: before the series (first pass, taking their room) and after them
  // (second pass, with the walls that face the viewer).
  virtual void DrawTitlesAndLegend(bool beforeSeries);
  // Shrinks the chart rectangle for the 3D box (and the walls); the base leaves room for
  // the depth of an orthogonal view.
  virtual void CalcWallsRect();
  // The walls behind the series.
  virtual void DrawWalls() {}

  void Notification(TComponent* component, TOperation operation) override;

  TChartAxis* bottomAxis_ = nullptr;
  TChartAxis* topAxis_ = nullptr;
  TChartAxis* leftAxis_ = nullptr;
  TChartAxis* rightAxis_ = nullptr;
  TChartDepthAxis* depthAxis_ = nullptr;
  bool seriesOrderReversed_ = false;

 private:
  friend class TChartAxis;

  // The series that draw together with s, in list order from s on (s first).
  std::vector<TChartSeries*> ZOrderGroup(TChartSeries* series) const;
  void DrawSeriesMarks(TChartSeries* series);
  void ForgetSeries(const TChartSeries* series);
  void PageChanged();

  std::vector<TChartSeries*> seriesList_;
  std::unique_ptr<TChartCustomAxes> customAxes_;
  std::unique_ptr<TChartAxes> axes_;
  std::unique_ptr<TChartTools> tools_;
  bool axisBehind_ = true;
  bool axisVisible_ = true;
  bool clipPoints_ = true;
  bool view3DWalls_ = true;
  std::int32_t maxPointsPerPage_ = 0;
  std::int32_t page_ = 1;
  bool scaleLastPage_ = true;
  std::int32_t maxZOrder_ = 0;
  std::int32_t seriesWidth3D_ = 0;
  std::int32_t seriesHeight3D_ = 0;
  std::unordered_map<const TChartSeries*, std::int32_t> zSlots_;
  // The colour each series of the list was counted with, and how many series use each colour:
  // finding a free colour then takes the same time however many series there are.
  std::unordered_map<const TChartSeries*, TColor> countedColors_;
  std::unordered_map<TColor, std::int32_t> colorUse_;
  void CountSeriesColor(const TChartSeries* series);
  void UncountSeriesColor(const TChartSeries* series);
};

}  // namespace kiv
