/*
 * Implements the chart control a host embeds. The control owns a hosted chart, a timer and the
 * host's event sink, and exposes drawing, window-level properties, verbs and import as methods
 * that return HRESULTs. Host calls go through Guard or GetValue, which run them inside GuardedCall
 * under the control's ProgId. The constructor registers every class, creates the chart through the
 * factory and bridges its events; Advise or ConnectEvents later sets the sink that those bridges
 * read on each call. Drawing is either direct, followed by an optional double-size anti-aliasing
 * pass after each draw, or replays metafile snapshots from a process-wide list for host printing.
 */
#include "control/tchart.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "canvas/canvas3d.h"
#include "control/antialias.h"
#include "control/messages.h"
#include "control/register_all.h"
#include "control/tchart_dispatch.h"
#include "core/exceptions.h"
#include "exchange/export_data.h"
#include "exchange/export_format.h"
#include "panel/chartlink.h"
#include "platform/com/guarded.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/gdi/metafile.h"
#include "platform/window/dialogs.h"
#include "platform/window/event_loop.h"
#include "platform/window/window.h"

namespace kiv {

using com::FromVariantBool;
using com::GuardedCall;
using com::ToVariantBool;

namespace {

// Snapshots of charts for host printing, shared by every control of the process and kept
// until the process ends.
std::vector<TKivMetafile>& Snapshots() {
  // Entries are only appended or overwritten, never removed, so a control's snapshotIndex_ stays
  // valid once set.
  static std::vector<TKivMetafile> snapshots;
  return snapshots;
}

TTChart::TImportLoader& ImportLoader() {
  // Empty until SetImportLoader installs a loader; while it is empty, Import falls back to the
  // IImport adapter.
  static TTChart::TImportLoader loader;
  return loader;
}

// A point adapter over the control's stored mouse position. It keeps the control alive.
class TKivPoint2DAdapter final : public com::ComObject<IKivPoint2D> {
 public:
  // keep_ holds a reference to the control as ITChart, so the control lives at least as long as
  // the point handed to the host.
  explicit TKivPoint2DAdapter(TTChart* control) : control_(control), keep_(control) {}
  // X and Y read and write the control's stored mouse fields, which MousePosition fills; the
  // adapter holds no copy of its own.
  HRESULT get_X(double* value) override { return Get(value, control_->MouseX()); }
  HRESULT put_X(double value) override {
    control_->SetMouseX(value);
    return com::S_OK;
  }
  HRESULT get_Y(double* value) override { return Get(value, control_->MouseY()); }
  HRESULT put_Y(double value) override {
    control_->SetMouseY(value);
    return com::S_OK;
  }

  const com::TypeInfo* GetTypeInfo() override { return &Point2DInterface().Type; }
  HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override {
    return automation::IdOfName(Point2DInterface(), name, id);
  }
  // Late-bound names and calls are resolved through the same Point2D interface description that
  // GetTypeInfo reports.
  HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                 com::ExcepInfo* excep, std::uint32_t* argErr) override {
    return automation::InvokeTyped(Point2DInterface(), static_cast<IKivPoint2D*>(this), control_, id, kind,
                                   args, result, excep, argErr);
  }

 private:
  static HRESULT Get(double* out, double v) {
    if (!out) return com::E_POINTER;
    *out = v;
    return com::S_OK;
  }
  TTChart* control_;
  com::ComPtr<ITChart> keep_;
};

// Stores a value through an out pointer; E_POINTER for none.
template <class T, class F>
HRESULT GetValue(T* out, F&& read) {
  // A null out pointer is rejected before read runs. Otherwise read's result is converted to T by
  // static_cast inside the guarded call.
  if (!out) return com::E_POINTER;
  return GuardedCall(TTChart::ProgId, [&] { *out = static_cast<T>(read()); });
}

template <class F>
HRESULT Guard(F&& body) {
  return GuardedCall(TTChart::ProgId, std::forward<F>(body));
}

bool IsWebAddress(const std::string& source) {
  std::string scheme = source.substr(0, 8);
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return scheme.starts_with("http://") || scheme.starts_with("https://") || scheme.starts_with("ftp://");
}

}  // namespace

// Counts the snapshots of every control in the process, not only this one's.
int SnapshotCount() { return static_cast<int>(Snapshots().size()); }

void TTChart::SetImportLoader(TImportLoader loader) { ImportLoader() = std::move(loader); }

// ---- Start-up -----------------------------------------------------------------------------

TTChart::TTChart() {
  // RegisterAll runs before the hosted chart is created; for the second and later controls it
  // returns at once.
  RegisterAll();
  timer_ = std::make_unique<win::Timer>();
  timer_->OnTimer = [this] {
    if (const com::ComPtr<ITChartEvents> sink = events_) sink->OnTimer();
  };
  // The timer starts disabled with an interval of 1000. Its callback reads events_ at each tick,
  // so it reaches a sink advised later.
  timer_->SetEnabled(false);
  timer_->SetInterval(1000);
  // -1 means there is no snapshot yet; the first host print or RefreshSnapshot takes one.
  snapshotIndex_ = -1;
  chart_ = CreateHostedChart();
  chart_->SetControl(this);
  chart_->SetIEPrintWithPage(false);
  // SetUseAntiAlias invalidates chart_, so it must come after the chart is created.
  SetUseAntiAlias(false);
  chart_->Title()->SetText({KivMsg_DefaultTitle});
  // Only chart-level events are bridged here; series and tools are hooked by HookChartEvents.
  BridgeChartEvents();
}

TTChart::~TTChart() {
  imageExporters_.clear();
  dataExporters_.clear();
  timer_.reset();
  chart_.reset();
}

void* TTChart::QueryOther(const com::IID& iid) {
  // Late-bound callers asking for the generic dispatch interface reach the chart operations.
  if (iid == com::IDispatch::InterfaceId) return static_cast<ITChart*>(this);
  // The cast goes through IPersistStreamInit, so the IPersist pointer returned is the one inside
  // that base.
  if (iid == com::IPersist::InterfaceId)
    return static_cast<com::IPersist*>(static_cast<com::IPersistStreamInit*>(this));
  return nullptr;
}

void TTChart::ConnectEvents(ITChartEvents* sink) { events_ = com::ComPtr<ITChartEvents>(sink); }

// A null sink disconnects. A sink with the typed event interface is used directly, and one
// offering only IDispatch is wrapped in TDispatchEventSink so that the bridges can keep making
// typed calls. Anything else gives E_NOINTERFACE and leaves the current sink in place.
HRESULT TTChart::Advise(com::IUnknown* sink) {
  if (!sink) {
    events_.Reset();
    return com::S_OK;
  }
  const com::ComPtr<com::IUnknown> object(sink);
  if (auto typed = object.As<ITChartEvents>()) {
    events_ = typed;
    return com::S_OK;
  }
  if (auto late = object.As<com::IDispatch>()) {
    events_ = com::MakeCom<TDispatchEventSink>(late.Get());
    return com::S_OK;
  }
  return com::E_NOINTERFACE;
}

void TTChart::SetPropertyNotifySink(com::IPropertyNotifySink* sink) {
  propertySink_ = com::ComPtr<com::IPropertyNotifySink>(sink);
}

// ---- Drawing ------------------------------------------------------------------------------

void TTChart::SetUseAntiAlias(bool v) {
  useAntiAlias_ = v;
  // The chart is invalidated, so its next draw applies the new setting in ChartAfterDraw.
  chart_->Invalidate();
}

void TTChart::ChartAfterDraw() {
  // antiAliasBusy_ stops re-entry: if drawing inside the pass raises OnAfterDraw again, the inner
  // call skips the pass instead of recursing. The flag is cleared on both normal and exceptional
  // exit.
  if (useAntiAlias_ && !antiAliasBusy_) {
    antiAliasBusy_ = true;
    try {
      AntiAliasPass();
    } catch (...) {
      antiAliasBusy_ = false;
      throw;
    }
    antiAliasBusy_ = false;
  }
  // The host hears OnAfterDraw only after the pass, once the smoothed image is on the canvas.
  if (const com::ComPtr<ITChartEvents> sink = events_) sink->OnAfterDraw();
}

void TTChart::AntiAliasPass() {
  TChartChart& c = *chart_;
  TCanvas3D& canvas = c.Canvas();
  const int w = c.Width(), h = c.Height();
  // A zero or negative size leaves the canvas as drawn.
  if (w <= 0 || h <= 0) return;

  // The chart is rendered at double size on white, with doubled font zoom and auto-repaint and
  // buffering off, and then halved. For example, a 300 x 200 chart is drawn at 600 x 400 and
  // averaged back to 300 x 200.
  const bool autoRepaint = c.AutoRepaint();
  const bool buffered = canvas.UseBuffer();
  const double fontZoom = canvas.FontZoom();
  c.SetAutoRepaint(false);
  canvas.SetUseBuffer(false);
  canvas.SetFontZoom(fontZoom * 2);
  std::unique_ptr<gdi::Bitmap> large;
  try {
    large = c.CreateBitmap(clWhite, {0, 0, 2 * w, 2 * h});
  } catch (...) {
    canvas.SetFontZoom(fontZoom);
    canvas.SetUseBuffer(buffered);
    c.SetAutoRepaint(autoRepaint);
    throw;
  }
  canvas.SetFontZoom(fontZoom);
  canvas.SetUseBuffer(buffered);
  c.SetAutoRepaint(autoRepaint);

  const gdi::Bitmap small = HalveBitmap(*large);
  // The double-size bitmap, four times the visible area, is released before the small one is
  // drawn.
  large.reset();
  canvas.Draw(0, 0, &small);
}

HRESULT TTChart::Draw(gdi::DeviceContext* dc, std::int32_t left, std::int32_t top, std::int32_t right,
                      std::int32_t bottom) {
  // A null device context gives E_POINTER; the rectangle is passed to the chart as given.
  if (!dc) return com::E_POINTER;
  return Guard([&] { chart_->Draw(*dc, {left, top, right, bottom}); });
}

HRESULT TTChart::Repaint() {
  return Guard([&] { chart_->Repaint(); });
}

void TTChart::TakeSnapshot() {
  auto& list = Snapshots();
  // The snapshot is recorded at the chart's current size, and the control keeps only its position
  // in the shared list.
  list.push_back(chart_->CreateMetafile(true, {0, 0, chart_->Width(), chart_->Height()}));
  snapshotIndex_ = static_cast<std::int32_t>(list.size()) - 1;
}

void TTChart::RefreshSnapshot() {
  // With no valid slot (-1, or past the end) a new snapshot is taken; otherwise the control's own
  // slot is overwritten, so repeated refreshes do not grow the list.
  if (snapshotIndex_ < 0 || snapshotIndex_ >= SnapshotCount()) {
    TakeSnapshot();
    return;
  }
  Snapshots()[static_cast<std::size_t>(snapshotIndex_)] =
      chart_->CreateMetafile(true, {0, 0, chart_->Width(), chart_->Height()});
}

// Only content drawing is served. Metafile bounds without a target device draw the chart straight
// into dc. A target device without metafile bounds replays the print snapshot. Both or neither
// print the chart through a one-to-one mapping.
HRESULT TTChart::ViewDraw(std::uint32_t aspect, const com::DVTARGETDEVICE* targetDevice,
                          gdi::DeviceContext* dc, const TRect* bounds, const TRect* metafileBounds) {
  if (aspect != com::DVASPECT_CONTENT) return com::DV_E_DVASPECT;
  if (!dc || !bounds) return com::E_INVALIDARG;
  return Guard([&] {
    // The bounds are converted to device units once, and r is used in every case below.
    const TPoint topLeft = dc->LPtoDP({bounds->left, bounds->top});
    const TPoint bottomRight = dc->LPtoDP({bounds->right, bounds->bottom});
    const TRect r{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};

    if (metafileBounds && !targetDevice) {
      chart_->Draw(*dc, r);
      return;
    }
    if (targetDevice && !metafileBounds) {
      // Printing for the host replays the same snapshot until the control is saved again.
      if (snapshotIndex_ == -1) TakeSnapshot();
      if (snapshotIndex_ >= 0 && snapshotIndex_ < SnapshotCount())
        Snapshots()[snapshotIndex_].Records->Play(*dc, r);
      return;
    }
    // The device state is saved and the mapping set so that one logical unit is one device pixel,
    // matching r. The chart's buffer is switched off so it paints straight into dc, and both are
    // restored afterwards, on failure too.
    const int saved = dc->SaveDC();
    dc->SetViewportOrg(0, 0);
    dc->SetWindowOrg(0, 0);
    dc->SetWindowExt(1, 1);
    dc->SetViewportExt(1, 1);
    const bool buffered = chart_->BufferedDisplay();
    chart_->Canvas().SetUseBuffer(false);
    try {
      chart_->PrintPartialCanvas(*dc, r);
    } catch (...) {
      chart_->Canvas().SetUseBuffer(buffered);
      dc->RestoreDC(saved);
      throw;
    }
    chart_->Canvas().SetUseBuffer(buffered);
    dc->RestoreDC(saved);
  });
}

// ---- Window-level properties --------------------------------------------------------------

HRESULT TTChart::get_AutoRepaint(VARIANT_BOOL* value) {
  return GetValue(value, [&] { return ToVariantBool(chart_->AutoRepaint()); });
}
HRESULT TTChart::put_AutoRepaint(VARIANT_BOOL value) {
  return Guard([&] { chart_->SetAutoRepaint(FromVariantBool(value)); });
}

HRESULT TTChart::get_TimerEnabled(VARIANT_BOOL* value) {
  return GetValue(value, [&] { return ToVariantBool(timer_->Enabled()); });
}
HRESULT TTChart::put_TimerEnabled(VARIANT_BOOL value) {
  return Guard([&] { timer_->SetEnabled(FromVariantBool(value)); });
}

HRESULT TTChart::get_TimerInterval(std::int32_t* value) {
  return GetValue(value, [&] { return timer_->Interval(); });
}
HRESULT TTChart::put_TimerInterval(std::int32_t value) {
  // Negative values are refused before the unsigned conversion, where -1 would become 4294967295.
  if (value < 0) return com::E_INVALIDARG;
  return Guard([&] { timer_->SetInterval(static_cast<std::uint32_t>(value)); });
}

HRESULT TTChart::MousePosition(IKivPoint2D** point) {
  // *point is cleared first, so a failed call hands back no stale pointer.
  if (!point) return com::E_POINTER;
  *point = nullptr;
  return Guard([&] {
    // The cursor position is stored in the control, and the returned point reads and writes those
    // stored fields.
    const TPoint p = chart_->GetCursorPos();
    mouseX_ = p.x;
    mouseY_ = p.y;
    *point = com::MakeCom<TKivPoint2DAdapter>(this).Detach();
  });
}

HRESULT TTChart::ChartRect(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  return Guard([&] { chart_->SetChartRect({left, top, right, bottom}); });
}

HRESULT TTChart::StopMouse() {
  return Guard([&] { chart_->SetMouseStopped(true); });
}

HRESULT TTChart::AboutBox() {
  return Guard([&] { win::ShowMessage(KivMsg_AboutText, KivMsg_AboutCaption); });
}

HRESULT TTChart::get_ChartLink(std::int32_t* value) {
  return GetValue(value, [&] { return ChartLinkOf(chart_.get()); });
}

HRESULT TTChart::get_ClipPoints(VARIANT_BOOL* value) {
  return GetValue(value, [&] { return ToVariantBool(chart_->ClipPoints()); });
}
HRESULT TTChart::put_ClipPoints(VARIANT_BOOL value) {
  return Guard([&] { chart_->SetClipPoints(FromVariantBool(value)); });
}

HRESULT TTChart::get_Cursor(std::int16_t* value) {
  return GetValue(value, [&] { return chart_->Cursor(); });
}
HRESULT TTChart::put_Cursor(std::int16_t value) {
  return Guard([&] {
    chart_->SetCursor(value);
    chart_->SetSavedCursor(value);
  });
}

HRESULT TTChart::get_DragCursor(std::int16_t* value) {
  return GetValue(value, [&] { return chart_->Window().DragCursor(); });
}
HRESULT TTChart::put_DragCursor(std::int16_t value) {
  return Guard([&] { chart_->Window().SetDragCursor(value); });
}

HRESULT TTChart::get_DragMode(std::int32_t* value) {
  return GetValue(value, [&] { return chart_->Window().DragMode(); });
}
HRESULT TTChart::put_DragMode(std::int32_t value) {
  // Only the two drag modes are accepted; any other number gives E_INVALIDARG before the cast.
  if (value != dmManual && value != dmAutomatic) return com::E_INVALIDARG;
  return Guard([&] { chart_->Window().SetDragMode(static_cast<TDragMode>(value)); });
}

HRESULT TTChart::get_Enabled(VARIANT_BOOL* value) {
  return GetValue(value, [&] { return ToVariantBool(chart_->Enabled()); });
}
HRESULT TTChart::put_Enabled(VARIANT_BOOL value) {
  return Guard([&] { chart_->SetEnabled(FromVariantBool(value)); });
}

HRESULT TTChart::get_Visible(VARIANT_BOOL* value) {
  return GetValue(value, [&] { return ToVariantBool(chart_->Visible()); });
}
HRESULT TTChart::put_Visible(VARIANT_BOOL value) {
  return Guard([&] { chart_->SetVisible(FromVariantBool(value)); });
}

HRESULT TTChart::get_Left(std::int32_t* value) {
  return GetValue(value, [&] { return chart_->Left(); });
}
HRESULT TTChart::put_Left(std::int32_t value) {
  return Guard([&] { chart_->SetLeft(value); });
}
HRESULT TTChart::get_Top(std::int32_t* value) {
  return GetValue(value, [&] { return chart_->Top(); });
}
HRESULT TTChart::put_Top(std::int32_t value) {
  return Guard([&] { chart_->SetTop(value); });
}
HRESULT TTChart::get_Width(std::int32_t* value) {
  return GetValue(value, [&] { return chart_->Width(); });
}
HRESULT TTChart::put_Width(std::int32_t value) {
  return Guard([&] { chart_->SetWidth(value); });
}
HRESULT TTChart::get_Height(std::int32_t* value) {
  return GetValue(value, [&] { return chart_->Height(); });
}
HRESULT TTChart::put_Height(std::int32_t value) {
  return Guard([&] { chart_->SetHeight(value); });
}

// ---- Host protocols -----------------------------------------------------------------------

HRESULT TTChart::SetObjectRects(const TRect& position, const TRect& clip) {
  return Guard([&] {
    // The position becomes the chart's left, top, width and height; the clip rectangle is only
    // stored.
    chart_->SetBounds(position.left, position.top, position.Width(), position.Height());
    clipRect_ = clip;
  });
}

void TTChart::SetDesignMode(bool designing) { chart_->SetDesigning(designing); }

const std::vector<TKivVerb>& TTChart::Verbs() {
  // Built on the first call, copying the verb texts at that moment. The numbers 1 to 5 are the
  // cases DoVerb handles.
  static const std::vector<TKivVerb> verbs = {
      {1, KivMsg_VerbPrintPreview}, {2, KivMsg_VerbExport}, {3, KivMsg_VerbImport},
      {4, KivMsg_VerbHelp},         {5, KivMsg_VerbAbout},
  };
  return verbs;
}

namespace {
// Opens the named dialog for subject, with value as its starting text, and returns how the dialog
// was closed.
win::TModalResult ShowNamed(const char* name, TPersistent* subject, std::string value = {}) {
  win::DialogRequest r;
  r.Kind = win::DialogKind::Named;
  r.Name = name;
  r.Subject = subject;
  r.Value = std::move(value);
  return win::ShowDialog(r);
}
}  // namespace

// The dialog starts with the default file name and leaves the chosen source in r.Value; anything
// other than OK returns with nothing loaded.
void TTChart::Import() {
  win::DialogRequest r;
  r.Kind = win::DialogKind::Named;
  r.Name = "Import";
  r.Subject = chart_.get();
  r.Value = KivMsg_DefaultImportFile;
  if (win::ShowDialog(r) != win::mrOk) return;
  const std::string& source = r.Value;
  try {
    // An installed loader gets the chart, the source and whether the source is a web address, and
    // the series and tools it leaves are then hooked with HookChartEvents. Without a loader, the
    // IImport adapter's LoadFromURL or LoadFromFile is called.
    if (ImportLoader()) {
      ImportLoader()(*chart_, source, IsWebAddress(source));
      HookChartEvents();
    } else {
      // The import interface's loads, with their steps around loading.
      const com::Disp import(automation::NewAdapter(automation::GetInterface("IImport"),
                                                    automation::TAdapterPlace::Of(*chart_), this)
                                 .Get());
      import.Call(IsWebAddress(source) ? "LoadFromURL" : "LoadFromFile", source);
    }
  } catch (const std::exception&) {
    // Only std::exception is caught here and shown as an error naming the source; other exceptions
    // go on to the caller, such as DoVerb's Guard.
    win::DialogRequest failed;
    failed.Kind = win::DialogKind::Error;
    failed.Text = FormatMessage(KivMsg_CannotImport, {source});
    win::ShowDialog(failed);
  }
}

// The OLE verbs share this switch with the control's own verbs 1 to 5 from Verbs. The editor verbs
// tell the property sink DISPID_UNKNOWN after the editor closes, meaning any property may have
// changed.
HRESULT TTChart::DoVerb(std::int32_t verb) {
  switch (verb) {
    case com::OLEIVERB_PRIMARY:
    case com::OLEIVERB_PROPERTIES:
      return Guard([&] {
        ShowNamed("ChartEditor", chart_.get());
        if (propertySink_) propertySink_->OnChanged(com::DISPID_UNKNOWN);
      });
    case 1:
      return Guard([&] {
        ShowNamed("PrintPreview", chart_.get());
        chart_->Repaint();
      });
    case 2:
      return Guard([&] { ShowNamed("Export", chart_.get()); });
    case 3:
      return Guard([&] { Import(); });
    case 4:
      return Guard([&] { ShowNamed("Help", chart_.get(), KivMsg_HelpFile); });
    case 5:
      return AboutBox();
    case com::OLEIVERB_SHOW:
    case com::OLEIVERB_OPEN:
    case com::OLEIVERB_UIACTIVATE:
    case com::OLEIVERB_INPLACEACTIVATE:
      return Guard([&] { chart_->SetVisible(true); });
    case com::OLEIVERB_HIDE:
      return Guard([&] { chart_->SetVisible(false); });
    // Discarding undo state needs no work and reports success; any verb not listed gives
    // E_NOTIMPL.
    case com::OLEIVERB_DISCARDUNDOSTATE:
      return com::S_OK;
    default:
      return com::E_NOTIMPL;
  }
}

}  // namespace kiv
