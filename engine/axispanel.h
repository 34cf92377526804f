// The chart as its series see it: the series list, repaint requests, the broadcast of series
// events, free palette colours and the refresh of series from their sources. The axes, the
// tools and the drawing pipeline extend this class.
#pragma once

#include <cstdint>
#include <vector>

#include "core/component.h"
#include "core/types.h"

namespace kiv {

class TChartAxis;
class TChartSeries;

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

  explicit TCustomAxisPanel(TComponent* owner = nullptr);
  // Detaches and destroys the series still in the list.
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

  // ---- Axes (null until the chart has them)
  TChartAxis* BottomAxis() const { return bottomAxis_; }
  TChartAxis* TopAxis() const { return topAxis_; }
  TChartAxis* LeftAxis() const { return leftAxis_; }
  TChartAxis* RightAxis() const { return rightAxis_; }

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
  bool seriesOrderReversed_ = false;

 private:
  std::vector<TChartSeries*> seriesList_;
  bool autoRepaint_ = true;
  TColor color_ = clBtnFace;
  bool view3D_ = true;
  bool applyZOrder_ = true;
  std::int32_t maxZOrder_ = 0;
  std::int16_t cursor_ = 0;
  std::int16_t savedCursor_ = 0;
};

}  // namespace kiv
