// The chart as its series see it: the series list, repaint requests, the broadcast of series
// events, free palette colours and the refresh of series from their sources; and as its axes
// see it: the axes lists, the label events, paging, the chart rectangle, the 3D depth and the
// canvas that measures label texts. The tools and the drawing pipeline extend this class.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"
#include "core/types.h"

namespace kiv {

class TCanvas3D;
class TChartAxes;
class TChartAxis;
class TChartCustomAxes;
class TChartDepthAxis;
class TChartSeries;

// The chart's axis label events: the text of a label (series null and index -1 for value
// labels), and the next label value of an axis (leave stop true to end; on the first call
// the default labels are generated instead).
using TAxisOnGetLabel =
    std::function<void(TChartAxis* sender, TChartSeries* series, std::int32_t valueIndex, std::string& labelText)>;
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

// The 20 default series colours; entry index mod 20.
TColor DefaultSeriesColor(std::int32_t index);

class TCustomAxisPanel : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // Creates the standard axes: bottom, top, left, right and depth.
  explicit TCustomAxisPanel(TComponent* owner = nullptr);
  // Detaches and destroys the series still in the list, then the axes.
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
  void ExchangeSeries(std::int32_t index1, std::int32_t index2);
  void ExchangeSeries(TChartSeries* series1, TChartSeries* series2);
  // Detaches and destroys every series.
  void RemoveAllSeries();
  std::int32_t CountActiveSeries() const;

  // Chart-side insertion and removal, called by the series when its parent chart changes.
  void InternalAddSeries(TChartSeries* series);
  void InternalRemoveSeries(TChartSeries* series);

  // ---- Repaint
  bool AutoRepaint() const { return autoRepaint_; }
  void SetAutoRepaint(bool value) { autoRepaint_ = value; }
  // Asks for a new drawing (while AutoRepaint and outside drawing).
  virtual void Invalidate();

  // ---- Series events to the listeners
  virtual void BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series);

  // ---- Colours
  TColor Color() const { return color_; }
  void SetColor(TColor value);
  virtual TColor GetDefaultColor(std::int32_t index) const { return DefaultSeriesColor(index); }
  // The first palette colour no series uses (and, when asked, not the chart's own colour);
  // palette colour 0 when all are taken.
  TColor GetFreeSeriesColor(bool checkBackgroundColor = true) const;
  virtual bool IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const;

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

  // Axis label events.
  TAxisOnGetLabel OnGetAxisLabel;
  TAxisOnGetNextLabel OnGetNextAxisLabel;

  // ---- Paging (the position axes show one page of points)
  // Points per page; 0 = no paging. Negative values raise ChartException.
  std::int32_t MaxPointsPerPage() const { return maxPointsPerPage_; }
  void SetMaxPointsPerPage(std::int32_t value);
  std::int32_t Page() const { return page_; }
  void SetPage(std::int32_t value);
  // A short last page is scaled like the others.
  bool ScaleLastPage() const { return scaleLastPage_; }
  void SetScaleLastPage(bool value);

  // ---- Frame state read by the axes (set by the drawing pipeline)
  const TRect& ChartRect() const { return chartRect_; }
  void SetChartRect(const TRect& r) { chartRect_ = r; }
  // Total 3D depth in pixels.
  int Width3D() const { return width3D_; }
  void SetWidth3D(int v) { width3D_ = v; }
  // The canvas texts are measured (and drawn) with.
  TCanvas3D& Canvas() const;
  void SetCanvas(std::unique_ptr<TCanvas3D> canvas);

  // ---- Series names
  // Title, else component name, else "Series" and the 1-based position in the list.
  std::string SeriesTitleOrName(const TChartSeries* series) const;
  // The index-th series shown in the legend (and active, when asked); null when none.
  TChartSeries* SeriesLegend(std::int32_t index, bool onlyActive) const;

  // ---- 3D and z order
  bool View3D() const { return view3D_; }
  void SetView3D(bool value);
  bool ApplyZOrder() const { return applyZOrder_; }
  void SetApplyZOrder(bool value);
  std::int32_t MaxZOrder() const { return maxZOrder_; }
  void SetMaxZOrder(std::int32_t value) { maxZOrder_ = value; }
  // The 3D view makes the depth run right to left.
  bool SeriesOrderReversed() const { return seriesOrderReversed_; }

  // ---- Mouse cursor
  std::int16_t Cursor() const { return cursor_; }
  void SetCursor(std::int16_t value) { cursor_ = value; }
  std::int16_t SavedCursor() const { return savedCursor_; }

  // ---- Data sources
  // Whether a component may feed the series: a series other than itself that the series'
  // function accepts, or a series source that accepts this chart.
  virtual bool IsValidDataSource(const TChartSeries* series, const TComponent* source) const;
  // Refreshes a series from its sources, its function, or with sample values while designing.
  virtual void CheckDatasource(TChartSeries* series);
  // Told when a series loses its data source.
  virtual void RemovedDataSource(TChartSeries* series, TComponent* source);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

  TChartAxis* bottomAxis_ = nullptr;
  TChartAxis* topAxis_ = nullptr;
  TChartAxis* leftAxis_ = nullptr;
  TChartAxis* rightAxis_ = nullptr;
  TChartDepthAxis* depthAxis_ = nullptr;
  bool seriesOrderReversed_ = false;

 private:
  friend class TChartAxis;
  std::vector<TChartSeries*> seriesList_;
  bool autoRepaint_ = true;
  TColor color_ = clBtnFace;
  bool view3D_ = true;
  bool applyZOrder_ = true;
  std::int32_t maxZOrder_ = 0;
  std::int16_t cursor_ = 0;
  std::int16_t savedCursor_ = 0;

  std::unique_ptr<TChartCustomAxes> customAxes_;
  std::unique_ptr<TChartAxes> axes_;
  std::int32_t maxPointsPerPage_ = 0;
  std::int32_t page_ = 1;
  bool scaleLastPage_ = true;
  TRect chartRect_;
  int width3D_ = 0;
  mutable std::unique_ptr<TCanvas3D> canvas_;
};

}  // namespace kiv
