// The chart control: the object a host creates to embed a chart. It owns one chart,
// answers the window-level operations of ITChart with status codes (any engine error
// becomes a failure status with its message as error information, and the chart keeps
// its state), draws the chart when the host asks for a view, performs the verbs, and
// reports the chart's events to the host's connected event sink.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/events.h"
#include "control/chart_chart.h"
#include "control/series_kinds.h"
#include "platform/com/dispatch.h"
#include "platform/com/ole.h"
#include "platform/com/persist.h"
#include "platform/com/status.h"
#include "platform/com/unknown.h"

namespace kiv {

namespace gdi {
class Bitmap;
class DeviceContext;
}  // namespace gdi

namespace win {
class Timer;
}

using com::HRESULT;
using com::VARIANT_BOOL;

// A point of two doubles, read and written in place.
class IKivPoint2D : public com::IDispatch {
 public:
  static constexpr com::IID InterfaceId = com::MakeGuid("{470942D1-F8A0-432D-95AF-F24AFE350AE8}");
  virtual HRESULT get_X(double* value) = 0;
  virtual HRESULT put_X(double value) = 0;
  virtual HRESULT get_Y(double* value) = 0;
  virtual HRESULT put_Y(double value) = 0;

 protected:
  ~IKivPoint2D() = default;
};

// The control's own interface: its window-level operations.
class ITChart : public com::IDispatch {
 public:
  static constexpr com::IID InterfaceId = com::MakeGuid("{4309F5E1-21DD-4FC7-9AA8-9E9AE783EF12}");

  // Renders the chart into the device inside (left, top, right, bottom).
  virtual HRESULT Draw(gdi::DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right,
                       std::int32_t bottom) = 0;
  virtual HRESULT Repaint() = 0;
  virtual HRESULT get_AutoRepaint(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_AutoRepaint(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TimerEnabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_TimerEnabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_TimerInterval(std::int32_t* value) = 0;
  virtual HRESULT put_TimerInterval(std::int32_t value) = 0;
  // The mouse cursor in chart panel pixels.
  virtual HRESULT MousePosition(IKivPoint2D** point) = 0;
  virtual HRESULT ChartRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) = 0;
  virtual HRESULT StopMouse() = 0;
  virtual HRESULT AboutBox() = 0;
  // The handle by which companion controls attach to the chart.
  virtual HRESULT get_ChartLink(std::int32_t* value) = 0;
  virtual HRESULT get_ClipPoints(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_ClipPoints(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Cursor(std::int16_t* value) = 0;
  virtual HRESULT put_Cursor(std::int16_t value) = 0;
  virtual HRESULT get_DragCursor(std::int16_t* value) = 0;
  virtual HRESULT put_DragCursor(std::int16_t value) = 0;
  virtual HRESULT get_DragMode(std::int32_t* value) = 0;
  virtual HRESULT put_DragMode(std::int32_t value) = 0;
  virtual HRESULT get_Enabled(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Enabled(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Visible(VARIANT_BOOL* value) = 0;
  virtual HRESULT put_Visible(VARIANT_BOOL value) = 0;
  virtual HRESULT get_Left(std::int32_t* value) = 0;
  virtual HRESULT put_Left(std::int32_t value) = 0;
  virtual HRESULT get_Top(std::int32_t* value) = 0;
  virtual HRESULT put_Top(std::int32_t value) = 0;
  virtual HRESULT get_Width(std::int32_t* value) = 0;
  virtual HRESULT put_Width(std::int32_t value) = 0;
  virtual HRESULT get_Height(std::int32_t* value) = 0;
  virtual HRESULT put_Height(std::int32_t value) = 0;

  // ---- Chart-level operations; series are addressed by their position in the series list.
  // A new series of the kind, named Series0, Series1, ... (the first name no component of
  // its owner has); its position.
  virtual HRESULT AddSeries(ESeriesClass seriesClass, std::int32_t* index) = 0;
  // Replaces the series by one of another kind with the same data, settings, name and place.
  virtual HRESULT ChangeSeriesType(std::int32_t index, ESeriesClass seriesClass) = 0;
  // A copy of the series with its values at the end of the list; its position.
  virtual HRESULT CloneSeries(std::int32_t index, std::int32_t* copyIndex) = 0;
  virtual HRESULT ExchangeSeries(std::int32_t index1, std::int32_t index2) = 0;
  // Destroys the series (and a database query of the chart's that feeds it).
  virtual HRESULT RemoveSeries(std::int32_t index) = 0;
  virtual HRESULT RemoveAllSeries() = 0;
  // Removes every series and tool and resets every setting to the default.
  virtual HRESULT ClearChart() = 0;
  // Reads the series bound to database record sets again.
  virtual HRESULT RefreshData() = 0;
  virtual HRESULT GetFreeSeriesColor(VARIANT_BOOL checkBackground, std::int32_t* color) = 0;
  virtual HRESULT IsFreeSeriesColor(std::int32_t color, VARIANT_BOOL checkBackground,
                                    VARIANT_BOOL* isFree) = 0;
  // The entry of the date-time step table (0 to 26) at the given value, in days.
  virtual HRESULT GetDateTimeStep(std::int32_t step, double* days) = 0;
  // The series whose labels the axis (EAxisType) shows; null when none.
  virtual HRESULT GetLabelsSeries(std::int32_t axis, com::IDispatch** series) = 0;
  // The title the index-th series of the legend shows under, counting inactive series too.
  virtual HRESULT SeriesTitleLegend(std::int32_t index, std::string* title) = 0;
  // The modal chart editor; an index other than -1 preselects that series.
  virtual HRESULT ShowEditor(std::int32_t seriesIndex) = 0;
  virtual HRESULT EditOneSeries(std::int32_t index) = 0;
  virtual HRESULT get_SeriesCount(std::int32_t* count) = 0;

  // ---- Sub-objects: each read makes a new adapter around the part of the chart it names.
  virtual HRESULT get_Aspect(com::IDispatch** value) = 0;  // IAspect: the 3D view
  virtual HRESULT get_Axis(com::IDispatch** value) = 0;    // IAxes
  virtual HRESULT get_Footer(com::IDispatch** value) = 0;  // ITitles: Foot
  virtual HRESULT get_Frame(com::IDispatch** value) = 0;   // IPen
  virtual HRESULT get_Header(com::IDispatch** value) = 0;  // ITitles: Title
  virtual HRESULT get_Legend(com::IDispatch** value) = 0;  // ILegend
  virtual HRESULT get_Page(com::IDispatch** value) = 0;    // IPage
  virtual HRESULT get_Panel(com::IDispatch** value) = 0;   // IPanel
  virtual HRESULT get_Scroll(com::IDispatch** value) = 0;  // IScroll
  // ISeries: the series at a position of the series list; "List index out of bounds (%d)"
  // outside it. aSeries is the same.
  virtual HRESULT get_Series(std::int32_t index, com::IDispatch** value) = 0;
  virtual HRESULT get_aSeries(std::int32_t index, com::IDispatch** value) = 0;
  virtual HRESULT get_SubFooter(com::IDispatch** value) = 0;  // ITitles: SubFoot
  virtual HRESULT get_SubHeader(com::IDispatch** value) = 0;  // ITitles: SubTitle
  virtual HRESULT get_Walls(com::IDispatch** value) = 0;      // IWalls
  virtual HRESULT get_Zoom(com::IDispatch** value) = 0;       // IZoom

 protected:
  ~ITChart() = default;
};

// A verb the control offers to its host.
struct TKivVerb {
  std::int32_t Number;
  std::string Text;
};

class TTChart final : public com::ComObject<ITChart, automation::IAutomationHost, com::IPersistStreamInit,
                                            com::IPersistStorage, com::IPersistPropertyBag> {
 public:
  // The programmatic identifier named as the source of error information.
  static constexpr const char* ProgId = "Kivplot.TChart";

  // Loads a chart from a file or a web address for the import verb; raises on failure
  // and leaves the chart as it was.
  using TImportLoader = std::function<void(TChartChart& chart, const std::string& source, bool isUrl)>;

  // Runs the start-up steps (use com::MakeCom<TTChart>()).
  TTChart();

  TChartChart& Chart() const { return *chart_; }

  // ---- ITChart
  HRESULT Draw(gdi::DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right,
               std::int32_t bottom) override;
  HRESULT Repaint() override;
  HRESULT get_AutoRepaint(VARIANT_BOOL* value) override;
  HRESULT put_AutoRepaint(VARIANT_BOOL value) override;
  HRESULT get_TimerEnabled(VARIANT_BOOL* value) override;
  HRESULT put_TimerEnabled(VARIANT_BOOL value) override;
  HRESULT get_TimerInterval(std::int32_t* value) override;
  HRESULT put_TimerInterval(std::int32_t value) override;
  HRESULT MousePosition(IKivPoint2D** point) override;
  HRESULT ChartRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) override;
  HRESULT StopMouse() override;
  HRESULT AboutBox() override;
  HRESULT get_ChartLink(std::int32_t* value) override;
  HRESULT get_ClipPoints(VARIANT_BOOL* value) override;
  HRESULT put_ClipPoints(VARIANT_BOOL value) override;
  HRESULT get_Cursor(std::int16_t* value) override;
  HRESULT put_Cursor(std::int16_t value) override;
  HRESULT get_DragCursor(std::int16_t* value) override;
  HRESULT put_DragCursor(std::int16_t value) override;
  HRESULT get_DragMode(std::int32_t* value) override;
  HRESULT put_DragMode(std::int32_t value) override;
  HRESULT get_Enabled(VARIANT_BOOL* value) override;
  HRESULT put_Enabled(VARIANT_BOOL value) override;
  HRESULT get_Visible(VARIANT_BOOL* value) override;
  HRESULT put_Visible(VARIANT_BOOL value) override;
  HRESULT get_Left(std::int32_t* value) override;
  HRESULT put_Left(std::int32_t value) override;
  HRESULT get_Top(std::int32_t* value) override;
  HRESULT put_Top(std::int32_t value) override;
  HRESULT get_Width(std::int32_t* value) override;
  HRESULT put_Width(std::int32_t value) override;
  HRESULT get_Height(std::int32_t* value) override;
  HRESULT put_Height(std::int32_t value) override;
  HRESULT AddSeries(ESeriesClass seriesClass, std::int32_t* index) override;
  HRESULT ChangeSeriesType(std::int32_t index, ESeriesClass seriesClass) override;
  HRESULT CloneSeries(std::int32_t index, std::int32_t* copyIndex) override;
  HRESULT ExchangeSeries(std::int32_t index1, std::int32_t index2) override;
  HRESULT RemoveSeries(std::int32_t index) override;
  HRESULT RemoveAllSeries() override;
  HRESULT ClearChart() override;
  HRESULT RefreshData() override;
  HRESULT GetFreeSeriesColor(VARIANT_BOOL checkBackground, std::int32_t* color) override;
  HRESULT IsFreeSeriesColor(std::int32_t color, VARIANT_BOOL checkBackground, VARIANT_BOOL* isFree) override;
  HRESULT GetDateTimeStep(std::int32_t step, double* days) override;
  HRESULT GetLabelsSeries(std::int32_t axis, com::IDispatch** series) override;
  HRESULT SeriesTitleLegend(std::int32_t index, std::string* title) override;
  HRESULT ShowEditor(std::int32_t seriesIndex) override;
  HRESULT EditOneSeries(std::int32_t index) override;
  HRESULT get_SeriesCount(std::int32_t* count) override;
  HRESULT get_Aspect(com::IDispatch** value) override;
  HRESULT get_Axis(com::IDispatch** value) override;
  HRESULT get_Footer(com::IDispatch** value) override;
  HRESULT get_Frame(com::IDispatch** value) override;
  HRESULT get_Header(com::IDispatch** value) override;
  HRESULT get_Legend(com::IDispatch** value) override;
  HRESULT get_Page(com::IDispatch** value) override;
  HRESULT get_Panel(com::IDispatch** value) override;
  HRESULT get_Scroll(com::IDispatch** value) override;
  HRESULT get_Series(std::int32_t index, com::IDispatch** value) override;
  HRESULT get_aSeries(std::int32_t index, com::IDispatch** value) override;
  HRESULT get_SubFooter(com::IDispatch** value) override;
  HRESULT get_SubHeader(com::IDispatch** value) override;
  HRESULT get_Walls(com::IDispatch** value) override;
  HRESULT get_Zoom(com::IDispatch** value) override;

  // ---- Engine side of the chart-level operations (they raise; the ITChart members guard)
  // The series at a position of the list; raises "List index out of bounds (%d)".
  TChartSeries& SeriesAt(std::int32_t index) const;
  // The series whose labels the axis shows: the first active series that uses it; none
  // when no active series does.
  TChartSeries* LabelsSeries(std::int32_t axis) const;
  // Detaches the series from its data sources, destroying a database query owned by the
  // chart.
  void FreeSeriesSources(TChartSeries& series);

  // Connects the engine events of one series (one tool) to the host's event sink: called for
  // the series AddSeries, ChangeSeriesType and CloneSeries make, for every series and tool
  // after loading, and for a tool the host adds. The bridges of each series, function and
  // tool kind are rows of the tables in events.cpp.
  void HookSeriesEvents(TChartSeries& series);
  void HookToolEvents(TKivCustomTool& tool);
  // Only the bridges of the series' function, for a series given a new function.
  void HookFunctionEvents(TChartSeries& series);
  // Every series and tool of the chart, after a chart was loaded into it.
  void HookChartEvents();

  // ---- Late binding: ITChart as the type library describes it (tchart_dispatch.cpp)
  const com::TypeInfo* GetTypeInfo() override;
  HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override;
  HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                 com::ExcepInfo* excep, std::uint32_t* argErr) override;

  // ---- The object model's view of the control
  TCustomChart& HostChart() override { return *chart_; }
  // Functions and tools the object model creates get their events bridged (tchart_dispatch.cpp).
  void FunctionCreated(TKivFunction& function) override;
  void ToolCreated(TKivCustomTool& tool) override;
  // The export caches and loading for the export and import interfaces (tchart_export.cpp).
  TKivExportFormat& ImageExporter(std::string_view className) override;
  TSeriesData& DataExporter(std::string_view className) override;
  void LoadHostChart(const std::function<void(TCustomChart&)>& load, bool notifyOnFailure) override;

  // ---- Host protocols
  // View drawing: only the content aspect is drawn (others fail with DV_E_DVASPECT). With
  // metafile bounds and no target device the chart is drawn into the bounds; with a
  // target device and no metafile bounds (printing for the host) the control's snapshot
  // is replayed; otherwise the chart is drawn for the screen.
  HRESULT ViewDraw(std::uint32_t aspect, const com::DVTARGETDEVICE* targetDevice, gdi::DeviceContext* dc,
                   const TRect* bounds, const TRect* metafileBounds);
  // Performs a verb (see Verbs).
  HRESULT DoVerb(std::int32_t verb);
  static const std::vector<TKivVerb>& Verbs();
  // The host placed the control: position and clip rectangles.
  HRESULT SetObjectRects(const TRect& position, const TRect& clip);
  const TRect& ClipRect() const { return clipRect_; }
  // The host's ambient design mode, reported at activation.
  void SetDesignMode(bool designing);

  // Event sink and property-change sink of the host; null disconnects. Without a sink every
  // event returns at once and leaves the engine's by-reference values as they were.
  void ConnectEvents(ITChartEvents* sink);
  // Connects whatever the host offers: its ITChartEvents, or else any dispatch object, whose
  // methods named like the events are called late-bound. E_NOINTERFACE for anything else;
  // null disconnects.
  HRESULT Advise(com::IUnknown* sink);
  ITChartEvents* EventSink() const { return events_.Get(); }
  void SetPropertyNotifySink(com::IPropertyNotifySink* sink);

  // The anti-aliased display: each frame is rendered at twice the size and reduced.
  bool UseAntiAlias() const { return useAntiAlias_; }
  void SetUseAntiAlias(bool v);

  // The control's entry in the process-wide snapshot list, or -1.
  std::int32_t SnapshotIndex() const { return snapshotIndex_; }
  // Renders a new snapshot of the chart for host printing and remembers its index.
  void TakeSnapshot();
  // Renders the control's snapshot again from the chart as it is now; one that is not in
  // this process's list (read from another process's stream), or none, becomes a new one.
  void RefreshSnapshot();

  // ---- Persistence in the host's documents: the control stream (the chart's component
  // stream, then the database queries, their links to series and the print snapshot's index),
  // in a stream, in the "CONTROLSAVESTREAM" stream of a storage, or in Base64 as the property
  // bag's "Base64". Loading reads the whole control stream before the control changes: a
  // damaged chart fails at once; a fault after it asks the user whether to go on (Yes keeps
  // the chart, No fails and leaves the control as it was). The statuses: a component model
  // failure's own, else E_UNEXPECTED, with the message as error information.
  void SaveControlStream(com::IStream& stream);
  void LoadControlStream(com::IStream& stream);
  std::string SaveBase64();
  // Loads a control stream in Base64 (characters outside the alphabet are skipped) and keeps
  // the control where its host placed it; the host hears that every property changed.
  void LoadBase64(std::string_view text);

  HRESULT GetClassID(com::CLSID* id) override;
  // The control keeps no record of changes and always answers that it changed (S_OK).
  HRESULT IsDirty() override;
  HRESULT Load(com::IStream* stream) override;
  HRESULT Save(com::IStream* stream, bool clearDirty) override;
  // E_NOTIMPL: the size is known only by writing the stream.
  HRESULT GetSizeMax(std::uint64_t* size) override;
  HRESULT InitNew() override;
  HRESULT InitNew(com::IStorage* storage) override;
  HRESULT Load(com::IStorage* storage) override;
  HRESULT Save(com::IStorage* storage, bool sameAsLoad) override;
  HRESULT SaveCompleted(com::IStorage* storage) override;
  HRESULT HandsOffStorage() override;
  HRESULT Load(com::IPropertyBag* bag, com::IErrorLog* log) override;
  HRESULT Save(com::IPropertyBag* bag, bool clearDirty, bool saveAllProperties) override;

  // The last position computed by MousePosition.
  double MouseX() const { return mouseX_; }
  double MouseY() const { return mouseY_; }
  void SetMouseX(double v) { mouseX_ = v; }
  void SetMouseY(double v) { mouseY_ = v; }

  // Loads charts for the import verb in place of the import interface's file and address loads.
  static void SetImportLoader(TImportLoader loader);

 protected:
  ~TTChart() override;
  void* QueryOther(const com::IID& iid) override;

 private:
  // A new adapter of the named interface around the chart or one of its published parts.
  HRESULT SubObject(com::IDispatch** value, const char* path, const char* interfaceName);

  void ChartAfterDraw();
  // Takes every engine notification of the chart that the host hears of (events.cpp).
  void BridgeChartEvents();
  void AntiAliasPass();
  void Import();

  std::unique_ptr<TChartChart> chart_;
  // One exporter per class, made on first use for the export interfaces and kept; they are
  // freed before the chart they point at.
  std::vector<std::unique_ptr<TKivExportFormat>> imageExporters_;
  std::vector<std::unique_ptr<TSeriesData>> dataExporters_;
  bool antiAliasBusy_ = false;
  bool useAntiAlias_ = false;
  std::unique_ptr<win::Timer> timer_;
  com::ComPtr<ITChartEvents> events_;
  com::ComPtr<com::IPropertyNotifySink> propertySink_;
  TRect clipRect_;
  std::int32_t snapshotIndex_ = -1;
  double mouseX_ = 0, mouseY_ = 0;
};

// The number of snapshots in the process-wide list.
int SnapshotCount();

}  // namespace kiv
