// The event bridges: each engine notification the host hears of is taken by the control and
// turned into one call of the host's event sink, with engine objects replaced by their
// positions and values converted to the host's types. Without a sink a bridge returns at once
// and leaves the engine's by-reference values as they were.
#include "control/events.h"

#include "control/tchart.h"
#include "engine/axis.h"
#include "engine/series.h"
#include "engine/tools.h"
#include "functions/custom.h"
#include "series/line.h"
#include "tools/cursor.h"

namespace kiv {

// Standard axes are found by kind, not by position, so any index below 5 falls through to the kind
// checks. For example, a custom axis at list position 7 gives 7, a horizontal axis on the other
// side gives 1, and a vertical axis not on the other side gives 0.
std::int32_t EventAxis(const TCustomAxisPanel& chart, const TChartAxis* axis) {
  if (!axis) return -1;
  const std::int32_t index = chart.Axes().IndexOf(axis);
  if (index >= 5) return index;
  if (axis->IsDepthAxis()) return 4;
  if (axis->Horizontal()) return axis->OtherSide() ? 1 : 3;
  return axis->OtherSide() ? 2 : 0;
}

std::int32_t EventSeries(const TCustomAxisPanel& chart, const TChartSeries* series) {
  return series ? chart.SeriesIndexOf(series) : -1;
}

namespace {

using Sink = com::ComPtr<ITChartEvents>;

// ---- Hook points of the series, function and tool kinds: one row each. A row tells whether
// an object is of its kind and connects that kind's own notifications.

struct TSeriesBridge {
  // Applies is a type test on the object. Install is called only when it returned true, so Install
  // may cast without checking.
  bool (*Applies)(TChartSeries& series);
  void (*Install)(TTChart& control, TChartSeries& series);
};

struct TToolBridge {
  bool (*Applies)(TKivCustomTool& tool);
  void (*Install)(TTChart& control, TKivCustomTool& tool);
};

// A null result means the object is not a T; the Applies tests rely on this.
template <class T, class U>
T* As(U& object) {
  return dynamic_cast<T*>(&object);
}

// The point-style request of series with a pointer (the line and point family).
void InstallPointerStyle(TTChart& control, TChartSeries& series) {
  // The cast holds because this bridge's Applies test passed. The reply starts from the series'
  // own style, so a sink that leaves style alone, or answers outside SeriesPointerStyleNames (for
  // example -1), changes nothing.
  auto& s = static_cast<TCustomSeries&>(series);
  // control is captured by reference and its sink is read at each call, so a sink connected after
  // hooking is still reached.
  s.OnGetPointerStyle = [&control](TChartSeries* sender, std::int32_t valueIndex) {
    auto& self = static_cast<TCustomSeries&>(*sender);
    const TSeriesPointerStyle current = self.Pointer()->Style();
    const Sink sink(control.EventSink());
    if (!sink) return current;
    std::int32_t style = current;
    sink->OnGetSeriesPointerStyle(EventSeries(control.Chart(), sender), valueIndex, style);
    if (style < 0 || static_cast<std::size_t>(style) >= std::size(SeriesPointerStyleNames)) return current;
    return static_cast<TSeriesPointerStyle>(style);
  };
}

// The calculation request of the custom (formula) function; its series is the function's parent.
void InstallCustomFunction(TTChart& control, TChartSeries& series) {
  // f is not null here, because HookFunctionEvents returns when there is no function and this runs
  // only after the kFunctionBridges test. y goes by reference, so without a sink y is left as the
  // function computed it.
  auto* f = dynamic_cast<TCustomKivFunction*>(series.FunctionType());
  f->SetOnCalculate([&control](TCustomKivFunction* sender, double x, double& y) {
    if (const Sink sink(control.EventSink()); sink)
      sink->OnFunctionCalculate(EventSeries(control.Chart(), sender->ParentSeries()), x, y);
  });
}

// A kind is added by adding a row; captureless lambdas convert to the function pointers this
// constexpr table holds. Every matching row is installed, not only the first.
constexpr TSeriesBridge kSeriesBridges[] = {
    {[](TChartSeries& s) { return As<TCustomSeries>(s) != nullptr; }, InstallPointerStyle},
};

// The test is made on the series' function, not on the series itself.
constexpr TSeriesBridge kFunctionBridges[] = {
    {[](TChartSeries& s) { return dynamic_cast<TCustomKivFunction*>(s.FunctionType()) != nullptr; },
     InstallCustomFunction},
};

void InstallCursorTool(TTChart& control, TKivCustomTool& tool) {
  // The tool's index is looked up in the chart's tool list at each change, and the series is given
  // by position, or -1 when there is none.
  static_cast<TCursorTool&>(tool).OnChange = [&control](TCursorTool* sender, std::int32_t x, std::int32_t y,
                                                        double xValue, double yValue, TChartSeries* series,
                                                        std::int32_t valueIndex) {
    const Sink sink(control.EventSink());
    if (!sink) return;
    TChartChart& chart = control.Chart();
    sink->OnCursorToolChange(chart.Tools().IndexOf(sender), x, y, xValue, yValue, EventSeries(chart, series),
                             valueIndex);
  };
}

constexpr TToolBridge kToolBridges[] = {
    {[](TKivCustomTool& t) { return As<TCursorTool>(t) != nullptr; }, InstallCursorTool},
};

}  // namespace

// ---- Chart events ---------------------------------------------------------------------------

void TTChart::BridgeChartEvents() {
  // sink copies events_ at each call, so every handler below reaches the sink connected at that
  // moment and does nothing when there is none.
  TChartChart& c = *chart_;
  const auto sink = [this] { return events_; };
  const auto axisOf = [this](const TChartAxis* axis) { return EventAxis(*chart_, axis); };

  // After-draw goes to ChartAfterDraw, which runs the anti-aliasing pass before telling the host.
  c.OnAfterDraw = [this](TPersistent*) { ChartAfterDraw(); };
  // allow goes to the host as a VARIANT_BOOL and is converted back afterwards, so the host's
  // answer replaces the engine's.
  c.OnAllowScroll = [=](TChartAxis* axis, double& min, double& max, bool& allow) {
    if (const Sink s = sink()) {
      com::VARIANT_BOOL answer = com::ToVariantBool(allow);
      s->OnAllowScroll(axisOf(axis), min, max, answer);
      allow = com::FromVariantBool(answer);
    }
  };
  c.OnClick = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnClick();
  };
  c.OnDblClick = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnDblClick();
  };
  // The chart sets MouseStopped before it calls these: axis and legend clicks stay handled
  // (no zoom or scroll follows), while series and background clicks hand the press back unless
  // the host calls StopMouse. Without a sink every click stays handled.
  c.OnClickAxis = [=](TCustomChart*, TChartAxis* axis, TMouseButton b, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) s->OnClickAxis(axisOf(axis), EventButton(b), EventShift(shift), x, y);
  };
  c.OnClickLegend = [=](TCustomChart*, TMouseButton b, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) s->OnClickLegend(EventButton(b), EventShift(shift), x, y);
  };
  c.OnClickBackground = [=, this](TCustomChart*, TMouseButton b, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) {
      chart_->SetMouseStopped(false);
      s->OnClickBackground(EventButton(b), EventShift(shift), x, y);
    }
  };
  c.OnClickSeries = [=, this](TCustomChart*, TChartSeries* series, std::int32_t valueIndex, TMouseButton b,
                              TShiftState shift, int x, int y) {
    if (const Sink s = sink()) {
      chart_->SetMouseStopped(false);
      s->OnClickSeries(EventSeries(*chart_, series), valueIndex, EventButton(b), EventShift(shift), x, y);
    }
  };
  c.OnStartDrag = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnStartDrag();
  };
  c.OnDragOver = [=](TPersistent*, TPersistent*, int x, int y, TDragState state, bool& accept) {
    if (const Sink s = sink()) {
      com::VARIANT_BOOL answer = com::ToVariantBool(accept);
      s->OnDragOver(x, y, state, answer);
      accept = com::FromVariantBool(answer);
    }
  };
  c.OnDragDrop = [=](TPersistent*, TPersistent*, int x, int y) {
    if (const Sink s = sink()) s->OnDragDrop(x, y);
  };
  c.OnEndDrag = [=](TPersistent*, TPersistent*, int x, int y) {
    if (const Sink s = sink()) s->OnEndDrag(x, y);
  };
  c.OnEnter = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnEnter();
  };
  c.OnExit = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnExit();
  };
  // Both the axis and the series are replaced by their numbers, and text goes by reference to the
  // host.
  c.OnGetAxisLabel = [=, this](TChartAxis* axis, TChartSeries* series, std::int32_t valueIndex,
                               std::string& text) {
    if (const Sink s = sink())
      s->OnGetAxisLabel(axisOf(axis), EventSeries(*chart_, series), valueIndex, text);
  };
  c.OnGetLegendPos = [=](TCustomChart*, std::int32_t index, int& x, int& y, int& xColor) {
    if (const Sink s = sink()) s->OnGetLegendPos(index, x, y, xColor);
  };
  // The rectangle goes to the host as its four separate sides.
  c.OnGetLegendRect = [=](TCustomChart*, TRect& r) {
    if (const Sink s = sink()) s->OnGetLegendRect(r.left, r.top, r.right, r.bottom);
  };
  c.OnGetLegendText = [=](TCustomChart*, TLegendStyle style, std::int32_t index, std::string& text) {
    if (const Sink s = sink()) s->OnGetLegendText(style, index, text);
  };
  // MoreLabels goes in as false: a handler that does not answer stops the labels.
  c.OnGetNextAxisLabel = [=](TChartAxis* axis, std::int32_t labelIndex, double& value, bool& stop) {
    if (const Sink s = sink()) {
      com::VARIANT_BOOL more = com::VARIANT_FALSE;
      s->OnGetNextAxisLabel(axisOf(axis), labelIndex, value, more);
      // stop is written only when there is a sink. For example, a host that sets MoreLabels true
      // gives stop false, and the axis asks for another label.
      stop = !com::FromVariantBool(more);
    }
  };
  c.OnMouseDown = [=](TPersistent*, TMouseButton b, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) s->OnMouseDown(EventButton(b), EventShift(shift), x, y);
  };
  c.OnMouseMove = [=](TPersistent*, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) s->OnMouseMove(EventShift(shift), x, y);
  };
  c.OnMouseUp = [=](TPersistent*, TMouseButton b, TShiftState shift, int x, int y) {
    if (const Sink s = sink()) s->OnMouseUp(EventButton(b), EventShift(shift), x, y);
  };
  c.OnPageChange = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnPageChange();
  };
  c.OnResize = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnResize();
  };
  c.OnScroll = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnScroll();
  };
  c.OnUndoZoom = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnUndoZoom();
  };
  c.OnZoom = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnZoom();
  };
  c.OnBeforeDrawSeries = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnBeforeDrawSeries();
  };
  c.OnBeforeDrawAxes = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnBeforeDrawAxes();
  };
  c.OnBeforeDrawChart = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnBeforeDrawChart();
  };
  c.OnBeforePrint = [=](TPersistent*) {
    if (const Sink s = sink()) s->OnBeforePrint();
  };
}

// ---- Series and tool events -----------------------------------------------------------------

void TTChart::HookSeriesEvents(TChartSeries& series) {
  // The same pattern as the chart events: the sink is read at each call, and each sender is turned
  // into its series position.
  const auto sink = [this] { return events_; };
  const auto indexOf = [this](const TChartSeries* s) { return EventSeries(*chart_, s); };
  series.OnGetMarkText = [=](TChartSeries* sender, std::int32_t valueIndex, std::string& text) {
    if (const Sink s = sink()) s->OnGetSeriesMark(indexOf(sender), valueIndex, text);
  };
  series.BeforeDrawValues = [=](TChartSeries* sender) {
    if (const Sink s = sink()) s->OnSeriesBeforeDrawValues(indexOf(sender));
  };
  series.AfterDrawValues = [=](TChartSeries* sender) {
    if (const Sink s = sink()) s->OnSeriesAfterDrawValues(indexOf(sender));
  };
  // MoreValues goes in as true; without a sink the point is added.
  series.OnBeforeAdd = [=](TChartSeries* sender) {
    com::VARIANT_BOOL more = com::VARIANT_TRUE;
    if (const Sink s = sink()) s->OnSeriesBeforeAdd(indexOf(sender), more);
    // The returned value decides whether the point is added, so a host that sets MoreValues false
    // refuses it.
    return com::FromVariantBool(more);
  };
  series.OnMouseEnter = [=](TChartSeries* sender) {
    if (const Sink s = sink()) s->OnMouseEnterSeries(indexOf(sender));
  };
  series.OnMouseLeave = [=](TChartSeries* sender) {
    if (const Sink s = sink()) s->OnMouseLeaveSeries(indexOf(sender));
  };
  // The kind-specific hooks and then the function hooks follow the common ones, so a series with
  // both a pointer and a function gets both sets of handlers.
  for (const TSeriesBridge& b : kSeriesBridges)
    if (b.Applies(series)) b.Install(*this, series);
  HookFunctionEvents(series);
}

// A series without a function is skipped before any bridge test, and InstallCustomFunction relies
// on that.
void TTChart::HookFunctionEvents(TChartSeries& series) {
  if (!series.FunctionType()) return;
  for (const TSeriesBridge& b : kFunctionBridges)
    if (b.Applies(series)) b.Install(*this, series);
}

// A tool of no listed kind gets no handlers.
void TTChart::HookToolEvents(TKivCustomTool& tool) {
  for (const TToolBridge& b : kToolBridges)
    if (b.Applies(tool)) b.Install(*this, tool);
}

// Hooks every series and tool the chart holds now, for example after an import has replaced them;
// handlers set earlier are assigned again.
void TTChart::HookChartEvents() {
  for (std::int32_t i = 0; i < chart_->SeriesCount(); ++i) HookSeriesEvents(*chart_->Series(i));
  for (TKivCustomTool* tool : chart_->Tools()) HookToolEvents(*tool);
}

}  // namespace kiv
