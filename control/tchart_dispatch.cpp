/*
 * Describes ITChart and IKivPoint2D to the late-binding layer as tables of named rows, registers
 * them with the object model's and the events' interfaces, and implements TTChart's dispatch
 * members and sub-object getters. A late-bound call goes through GetIDsOfNames and Invoke, which
 * look the name and id up in the registered ITChart description. InvokeTyped then either calls the
 * row's ITChart member through the vtable, or runs a row function that gets the control as its
 * host. RegisterControlInterfaces has to run before the first call of TChartInterface or
 * Point2DInterface, because both cache the looked-up description. Every sub-object read builds a
 * new adapter, so two reads of the same property give two distinct objects over the same part of
 * the chart.
 */
#include "control/tchart_dispatch.h"

#include <string>

#include "automation/adapter.h"
#include "automation/typed.h"
#include "control/tchart.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/function.h"
#include "platform/com/guarded.h"
#include "platform/gdi/device.h"

namespace kiv {

using automation::TCall;
using automation::TMember;
using automation::TParam;
using automation::VtMethod;
using automation::VtProperty;

namespace {

// Draw takes the handle of a device context (gdi::DeviceContextHandle): late-bound callers
// cannot pass the device itself.
void DrawByHandle(TCall& c) {
  // Argument 0 is a handle, so it is turned back into a device here. An unknown handle yields null
  // and fails with E_INVALIDARG before anything is drawn.
  gdi::DeviceContext* dc = gdi::DeviceContextFromHandle(c.Int(0));
  if (!dc) throw com::ComError(com::E_INVALIDARG, "Invalid device context handle");
  // The call goes through the ITChart member, so its guarded handling applies. A failure status is
  // raised again, so that a late-bound caller gets it as an exception rather than a silently
  // ignored return.
  const HRESULT hr = static_cast<ITChart*>(c.Self)->Draw(dc, c.Int(1), c.Int(2), c.Int(3), c.Int(4));
  if (com::Failed(hr)) automation::typed::RaiseStatus(hr);
}

// The tool list is an adapter over the whole chart, made anew on each read. It carries the control
// as host, so tools added through it can reach ToolCreated and get their events bridged.
void GetTools(TCall& c) {
  c.Return(com::Variant(automation::NewAdapter(automation::GetInterface("IToolList"),
                                               automation::TAdapterPlace::Of(c.Host->HostChart()), c.Host)
                            .Get()));
}

// Export and Import: adapters over the chart, with the control for its exporter caches and
// for the steps around loading.
void GetExport(TCall& c) {
  c.Return(com::Variant(automation::NewAdapter(automation::GetInterface("IExport"),
                                               automation::TAdapterPlace::Of(c.Host->HostChart()), c.Host)
                            .Get()));
}
void GetImport(TCall& c) {
  c.Return(com::Variant(automation::NewAdapter(automation::GetInterface("IImport"),
                                               automation::TAdapterPlace::Of(c.Host->HostChart()), c.Host)
                            .Get()));
}
// The chart's canvas, environment and printer: adapters over the chart that reach the control.
template <const char* Interface>
void GetChartObject(TCall& c) {
  c.Return(com::Variant(automation::NewAdapter(automation::GetInterface(Interface),
                                               automation::TAdapterPlace::Of(c.Host->HostChart()), c.Host)
                            .Get()));
}
// These are arrays with static storage because GetChartObject takes the interface name as a
// template argument, and a string literal cannot be one. Each array gives one instantiation.
constexpr char kICanvasName[] = "ICanvas";
constexpr char kIEnvironmentName[] = "IEnvironment";
constexpr char kIPrinterName[] = "IPrinter";

// The order fixes the argument positions DrawByHandle reads: c.Int(0) is the handle, and c.Int(1)
// to c.Int(4) are left, top, right and bottom.
constexpr TParam kDraw[] = {{"DC", com::VT_I4},
                            {"Left", com::VT_I4},
                            {"Top", com::VT_I4},
                            {"Right", com::VT_I4},
                            {"Bottom", com::VT_I4}};
constexpr TParam kRect[] = {
    {"Left", com::VT_I4}, {"Top", com::VT_I4}, {"Right", com::VT_I4}, {"Bottom", com::VT_I4}};
constexpr TParam kIndex[] = {{"Index", com::VT_I4}};
// The third field names the enumeration the parameter is described with. The value itself still
// travels as VT_I4.
constexpr TParam kSeriesClass[] = {{"SeriesClass", com::VT_I4, "ESeriesClass"}};
constexpr TParam kIndexClass[] = {{"Index", com::VT_I4}, {"SeriesClass", com::VT_I4, "ESeriesClass"}};
constexpr TParam kTwoIndexes[] = {{"Index1", com::VT_I4}, {"Index2", com::VT_I4}};
constexpr TParam kCheckBack[] = {{"CheckBackground", com::VT_BOOL}};
constexpr TParam kColorCheckBack[] = {{"Color", com::VT_I4}, {"CheckBackground", com::VT_BOOL}};
constexpr TParam kStep[] = {{"Step", com::VT_I4, "EDateTimeStep"}};
constexpr TParam kAxis[] = {{"Axis", com::VT_I4, "EAxisType"}};
// The fourth field is a default of "-1", so a late-bound ShowEditor with no argument preselects no
// series.
constexpr TParam kEditorIndex[] = {{"SeriesIndex", com::VT_I4, nullptr, "-1"}};

// A VtMethod or VtProperty row binds a name to ITChart members. A VtProperty with only a getter,
// such as ChartLink and SeriesCount, and a Computed row with a null setter are read-only. Tools,
// Export, Import, Canvas, Environment and Printer have no ITChart member, so they are reachable
// only through late binding.
constexpr TMember kITChartRows[] = {
    automation::Method("Draw", DrawByHandle, kDraw),
    VtMethod<&ITChart::Repaint>("Repaint"),
    VtProperty<&ITChart::get_AutoRepaint, &ITChart::put_AutoRepaint>("AutoRepaint", com::VT_BOOL),
    VtProperty<&ITChart::get_TimerEnabled, &ITChart::put_TimerEnabled>("TimerEnabled", com::VT_BOOL),
    VtProperty<&ITChart::get_TimerInterval, &ITChart::put_TimerInterval>("TimerInterval", com::VT_I4),
    VtMethod<&ITChart::MousePosition>("MousePosition", {}, com::VT_DISPATCH, "IKivPoint2D"),
    VtMethod<&ITChart::ChartRect>("ChartRect", kRect),
    VtMethod<&ITChart::StopMouse>("StopMouse"),
    VtMethod<&ITChart::AboutBox>("AboutBox"),
    VtProperty<&ITChart::get_ChartLink>("ChartLink", com::VT_I4),
    VtProperty<&ITChart::get_ClipPoints, &ITChart::put_ClipPoints>("ClipPoints", com::VT_BOOL),
    VtProperty<&ITChart::get_Cursor, &ITChart::put_Cursor>("Cursor", com::VT_I2),
    VtProperty<&ITChart::get_DragCursor, &ITChart::put_DragCursor>("DragCursor", com::VT_I2),
    VtProperty<&ITChart::get_DragMode, &ITChart::put_DragMode>("DragMode", com::VT_I4, "EDragMode"),
    VtProperty<&ITChart::get_Enabled, &ITChart::put_Enabled>("Enabled", com::VT_BOOL),
    VtProperty<&ITChart::get_Visible, &ITChart::put_Visible>("Visible", com::VT_BOOL),
    VtProperty<&ITChart::get_Left, &ITChart::put_Left>("Left", com::VT_I4),
    VtProperty<&ITChart::get_Top, &ITChart::put_Top>("Top", com::VT_I4),
    VtProperty<&ITChart::get_Width, &ITChart::put_Width>("Width", com::VT_I4),
    VtProperty<&ITChart::get_Height, &ITChart::put_Height>("Height", com::VT_I4),
    VtMethod<&ITChart::AddSeries>("AddSeries", kSeriesClass, com::VT_I4),
    VtMethod<&ITChart::ChangeSeriesType>("ChangeSeriesType", kIndexClass),
    VtMethod<&ITChart::CloneSeries>("CloneSeries", kIndex, com::VT_I4),
    VtMethod<&ITChart::ExchangeSeries>("ExchangeSeries", kTwoIndexes),
    VtMethod<&ITChart::RemoveSeries>("RemoveSeries", kIndex),
    VtMethod<&ITChart::RemoveAllSeries>("RemoveAllSeries"),
    VtMethod<&ITChart::ClearChart>("ClearChart"),
    VtMethod<&ITChart::RefreshData>("RefreshData"),
    VtMethod<&ITChart::GetFreeSeriesColor>("GetFreeSeriesColor", kCheckBack, com::VT_I4),
    VtMethod<&ITChart::IsFreeSeriesColor>("IsFreeSeriesColor", kColorCheckBack, com::VT_BOOL),
    VtMethod<&ITChart::GetDateTimeStep>("GetDateTimeStep", kStep, com::VT_R8),
    VtMethod<&ITChart::GetLabelsSeries>("GetLabelsSeries", kAxis, com::VT_DISPATCH, "ISeries"),
    VtMethod<&ITChart::SeriesTitleLegend>("SeriesTitleLegend", kIndex, com::VT_BSTR),
    VtMethod<&ITChart::ShowEditor>("ShowEditor", kEditorIndex),
    VtMethod<&ITChart::EditOneSeries>("EditOneSeries", kIndex),
    VtProperty<&ITChart::get_SeriesCount>("SeriesCount", com::VT_I4),
    VtProperty<&ITChart::get_Aspect>("Aspect", com::VT_DISPATCH, "IAspect"),
    VtProperty<&ITChart::get_Axis>("Axis", com::VT_DISPATCH, "IAxes"),
    VtProperty<&ITChart::get_Footer>("Footer", com::VT_DISPATCH, "ITitles"),
    VtProperty<&ITChart::get_Frame>("Frame", com::VT_DISPATCH, "IPen"),
    VtProperty<&ITChart::get_Header>("Header", com::VT_DISPATCH, "ITitles"),
    VtProperty<&ITChart::get_Legend>("Legend", com::VT_DISPATCH, "ILegend"),
    VtProperty<&ITChart::get_Page>("Page", com::VT_DISPATCH, "IPage"),
    VtProperty<&ITChart::get_Panel>("Panel", com::VT_DISPATCH, "IPanel"),
    VtProperty<&ITChart::get_Scroll>("Scroll", com::VT_DISPATCH, "IScroll"),
    VtProperty<&ITChart::get_Series>("Series", com::VT_DISPATCH, "ISeries", kIndex),
    VtProperty<&ITChart::get_aSeries>("aSeries", com::VT_DISPATCH, "ISeries", kIndex),
    VtProperty<&ITChart::get_SubFooter>("SubFooter", com::VT_DISPATCH, "ITitles"),
    VtProperty<&ITChart::get_SubHeader>("SubHeader", com::VT_DISPATCH, "ITitles"),
    VtProperty<&ITChart::get_Walls>("Walls", com::VT_DISPATCH, "IWalls"),
    VtProperty<&ITChart::get_Zoom>("Zoom", com::VT_DISPATCH, "IZoom"),
    automation::Computed("Tools", GetTools, nullptr, com::VT_DISPATCH, "IToolList"),
    automation::Computed("Export", GetExport, nullptr, com::VT_DISPATCH, "IExport"),
    automation::Computed("Import", GetImport, nullptr, com::VT_DISPATCH, "IImport"),
    automation::Computed("Canvas", GetChartObject<kICanvasName>, nullptr, com::VT_DISPATCH, "ICanvas"),
    automation::Computed("Environment", GetChartObject<kIEnvironmentName>, nullptr, com::VT_DISPATCH,
                         "IEnvironment"),
    automation::Computed("Printer", GetChartObject<kIPrinterName>, nullptr, com::VT_DISPATCH, "IPrinter"),
};
// The Iid string must stay equal to ITChart::InterfaceId in tchart.h, so that early and late
// binding name the same interface.
constexpr automation::TInterfaceDef kITChart{.Name = "ITChart",
                                             .Members = kITChartRows,
                                             .Doc = "the chart control",
                                             .Iid = "{4309F5E1-21DD-4FC7-9AA8-9E9AE783EF12}"};

constexpr TMember kIKivPoint2DRows[] = {
    VtProperty<&IKivPoint2D::get_X, &IKivPoint2D::put_X>("X", com::VT_R8),
    VtProperty<&IKivPoint2D::get_Y, &IKivPoint2D::put_Y>("Y", com::VT_R8),
};
// Must stay equal to IKivPoint2D::InterfaceId, as for ITChart above.
constexpr automation::TInterfaceDef kIKivPoint2D{.Name = "IKivPoint2D",
                                                 .Members = kIKivPoint2DRows,
                                                 .Doc = "a point of two doubles",
                                                 .Iid = "{470942D1-F8A0-432D-95AF-F24AFE350AE8}"};

constexpr const automation::TInterfaceDef* kControlInterfaces[] = {&kITChart, &kIKivPoint2D};

}  // namespace

void RegisterControlInterfaces() {
  // The control's own interfaces come first, then the object model's interfaces and the events
  // interface. Lookups by name, such as "IToolList", "ISeries" and "ITitles", only work once all
  // of them are in.
  automation::RegisterInterfaces(kControlInterfaces);
  automation::RegisterInterfaces(ControlObjectInterfaces());
  static const automation::TInterfaceDef* const events[] = {&automation::EventsInterfaceDef()};
  automation::RegisterInterfaces(events);
}

const automation::TInterfaceInfo& TChartInterface() {
  // The name lookup runs once, at the first call, and the reference is kept from then on. The
  // interfaces must already be registered at that point.
  static const automation::TInterfaceInfo& info = automation::GetInterface("ITChart");
  return info;
}

const automation::TInterfaceInfo& Point2DInterface() {
  static const automation::TInterfaceInfo& info = automation::GetInterface("IKivPoint2D");
  return info;
}

// ---- ITChart's late binding and sub-objects ---------------------------------------------------

void TTChart::FunctionCreated(TKivFunction& function) {
  // A function that is not attached to a series has nothing to bridge. Otherwise only the bridges
  // of the parent series' function are hooked, not the series' own events again.
  if (function.ParentSeries()) HookFunctionEvents(*function.ParentSeries());
}

void TTChart::ToolCreated(TKivCustomTool& tool) { HookToolEvents(tool); }

const com::TypeInfo* TTChart::GetTypeInfo() { return &TChartInterface().Type; }

HRESULT TTChart::GetIDsOfNames(std::string_view name, com::DISPID* id) {
  return automation::IdOfName(TChartInterface(), name, id);
}

HRESULT TTChart::Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args,
                        com::Variant* result, com::ExcepInfo* excep, std::uint32_t* argErr) {
  // The ITChart pointer is what vtable rows call, as does the cast of c.Self in DrawByHandle. The
  // control itself goes in as host for Computed and Method rows, which reach HostChart through it.
  return automation::InvokeTyped(TChartInterface(), static_cast<ITChart*>(this), this, id, kind, args, result,
                                 excep, argErr);
}

HRESULT TTChart::SubObject(com::IDispatch** value, const char* path, const char* interfaceName) {
  // The output is cleared before any work, so a failure inside the guarded call leaves the caller
  // holding null.
  if (!value) return com::E_POINTER;
  *value = nullptr;
  // Exceptions thrown inside become a failure status, with ProgId as the source of the error
  // information.
  return com::GuardedCall(ProgId, [&] {
    // With no path, the adapter sits over the chart itself, and the interface alone selects the
    // members it shows: IAspect, IAxes, IPage, IPanel, IScroll and IWalls.
    automation::TAdapterPlace place = automation::TAdapterPlace::Of(*chart_);
    if (path) {
      // A path names a published property of the chart's class, and the adapter is placed at it.
      // For example, get_Footer looks up "Foot" and returns an ITitles adapter over the chart's
      // Foot. A name the class lacks raises the does-not-exist message.
      const TPropInfo* p = chart_->ClassInfo().FindProperty(path);
      if (!p) throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {path}));
      place = place.Child({.Prop = p, .Name = p->Name});
    }
    *value = automation::NewAdapter(automation::GetInterface(interfaceName), std::move(place), this).Detach();
  });
}

HRESULT TTChart::get_Aspect(com::IDispatch** value) { return SubObject(value, nullptr, "IAspect"); }
HRESULT TTChart::get_Axis(com::IDispatch** value) { return SubObject(value, nullptr, "IAxes"); }
HRESULT TTChart::get_Footer(com::IDispatch** value) { return SubObject(value, "Foot", "ITitles"); }
HRESULT TTChart::get_Frame(com::IDispatch** value) { return SubObject(value, "Frame", "IPen"); }
HRESULT TTChart::get_Header(com::IDispatch** value) { return SubObject(value, "Title", "ITitles"); }
HRESULT TTChart::get_Legend(com::IDispatch** value) { return SubObject(value, "Legend", "ILegend"); }
HRESULT TTChart::get_Page(com::IDispatch** value) { return SubObject(value, nullptr, "IPage"); }
HRESULT TTChart::get_Panel(com::IDispatch** value) { return SubObject(value, nullptr, "IPanel"); }
HRESULT TTChart::get_Scroll(com::IDispatch** value) { return SubObject(value, nullptr, "IScroll"); }
HRESULT TTChart::get_SubFooter(com::IDispatch** value) { return SubObject(value, "SubFoot", "ITitles"); }
HRESULT TTChart::get_SubHeader(com::IDispatch** value) { return SubObject(value, "SubTitle", "ITitles"); }
HRESULT TTChart::get_Walls(com::IDispatch** value) { return SubObject(value, nullptr, "IWalls"); }
HRESULT TTChart::get_Zoom(com::IDispatch** value) { return SubObject(value, "Zoom", "IZoom"); }

HRESULT TTChart::get_Series(std::int32_t index, com::IDispatch** value) {
  if (!value) return com::E_POINTER;
  *value = nullptr;
  return com::GuardedCall(ProgId, [&] {
    // Only 0 to SeriesCount()-1 is valid. With 3 series, index 3 raises "List index out of bounds
    // (3)", and so does -1. The adapter is built around the series object itself, not through a
    // property path.
    if (index < 0 || index >= chart_->SeriesCount())
      throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(index)}));
    *value = automation::NewAdapter(*chart_->Series(index), this).Detach();
  });
}

// aSeries shares every check and result with Series.
HRESULT TTChart::get_aSeries(std::int32_t index, com::IDispatch** value) { return get_Series(index, value); }

}  // namespace kiv
