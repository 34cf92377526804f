/*
 * Tests the TTChart control the way a host uses it: its start-up defaults, drawing through Draw
 * and ViewDraw, engine exceptions turned into COM failures, anti-aliased repaints, the timer,
 * window geometry and verbs. Several tests swap process-wide state (the dialog handler, the chart
 * factory, the event-loop clock, the import loader), and each test puts the previous value back so
 * later tests see the usual behaviour. Sink and PropertySink count what the control sends to a
 * connected host. Finds and WriteTestPicture inspect and save the rendered bitmaps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "canvas/canvas3d.h"
#include "control/antialias.h"
#include "control/tchart.h"
#include "core/exceptions.h"
#include "panel/chartlink.h"
#include "platform/com/errorinfo.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"
#include "platform/window/dialogs.h"
#include "platform/window/event_loop.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"
#include "series/line.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::MakeCom;

// clBtnFace is resolved to RGB once, so pixels read back from bitmaps can be compared with it.
const TColor kFace = gdi::ColorToRGB(clBtnFace);

// Writes a picture for people to look at.
void WriteTestPicture(const gdi::Bitmap& bitmap, const std::string& name) {
  // Pictures go under KIV_TEST_OUT when it is set, and otherwise into a kiv-test-out folder in the
  // temp directory.
  const char* env = std::getenv("KIV_TEST_OUT");
  const std::filesystem::path dir =
      env != nullptr ? env : std::filesystem::temp_directory_path() / "kiv-test-out";
  std::filesystem::create_directories(dir);
  image::WritePng(bitmap, (dir / name).string());
}

// Counts the two control events these tests check.
struct Sink final : com::ComObject<ITChartEvents> {
  int afterDraw = 0;
  int timer = 0;
  void OnAfterDraw() override { ++afterDraw; }
  void OnTimer() override { ++timer; }
};

struct PropertySink final : com::ComObject<com::IPropertyNotifySink> {
  std::vector<std::int32_t> changed;
  // Records each notified dispid in order; every edit request is allowed.
  HRESULT OnChanged(std::int32_t dispid) override {
    changed.push_back(dispid);
    return com::S_OK;
  }
  HRESULT OnRequestEdit(std::int32_t) override { return com::S_OK; }
};

// Records the dialogs shown while it lives and answers them.
class Dialogs {
 public:
  // Installs a recording handler for as long as the object lives and keeps the previous handler.
  // Without an answer function every dialog is cancelled. Nested instances restore in reverse
  // order of creation, because locals are destroyed in that order.
  explicit Dialogs(std::function<win::TModalResult(win::DialogRequest&)> answer = {}) {
    previous_ = win::SetDialogHandler([this, answer](win::DialogRequest& r) {
      shown.push_back(r);
      return answer ? answer(r) : win::mrCancel;
    });
  }
  // Restoring in the destructor also happens when an assertion ends the test early.
  ~Dialogs() { win::SetDialogHandler(previous_); }
  std::vector<win::DialogRequest> shown;

 private:
  win::DialogHandler previous_;
};

// A new control starts with the Kivplot title, a back link to the control, the timer off at 1000,
// anti-aliasing off and no snapshot.
TEST(Control, StartUp) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  TChartChart& chart = control->Chart();
  EXPECT_EQ(chart.Title()->Text(), std::vector<std::string>{"Kivplot"});
  EXPECT_EQ(chart.Control(), control.Get());
  EXPECT_FALSE(chart.IEPrintWithPage());
  EXPECT_FALSE(control->UseAntiAlias());
  EXPECT_EQ(control->SnapshotIndex(), -1);

  VARIANT_BOOL enabled = com::VARIANT_TRUE;
  std::int32_t interval = 0;
  EXPECT_EQ(control->get_TimerEnabled(&enabled), com::S_OK);
  EXPECT_EQ(control->get_TimerInterval(&interval), com::S_OK);
  EXPECT_EQ(enabled, com::VARIANT_FALSE);
  EXPECT_EQ(interval, 1000);

  VARIANT_BOOL autoRepaint = 0;
  control->get_AutoRepaint(&autoRepaint);
  EXPECT_EQ(autoRepaint, com::VARIANT_TRUE);  // automation true is -1
  EXPECT_EQ(control->get_AutoRepaint(nullptr), com::E_POINTER);
}

// Whether a pixel inside the rectangle passes the test.
template <class Test>
bool Finds(const gdi::Bitmap& bitmap, const TRect& r, Test test) {
  // Scans the rectangle clipped to the bitmap, with right and bottom exclusive, and stops at the
  // first pixel that passes.
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, bitmap.Height()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, bitmap.Width()); ++x)
      if (test(bitmap.GetPixel(x, y))) return true;
  return false;
}

TEST(Control, DrawsTheHostedChartWithTitleAxesAndSeries) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  TChartChart& chart = control->Chart();
  chart.SetView3D(false);
  // A flat view and a 3-pixel pen, so the pixel sampled at point 5 lies on the stroke.
  auto* line = static_cast<TLineSeries*>(chart.AddSeries(TLineSeries::Info));
  line->LinePen()->SetWidth(3);
  // Y is (i * 7) % 10, so point 5 has y 5.
  for (int i = 0; i < 10; ++i) line->AddXY(i, (i * 7) % 10);
  gdi::Bitmap target(400, 250, clWhite);
  gdi::BitmapDevice dc(target);
  ASSERT_EQ(control->Draw(&dc, 0, 0, 400, 250), com::S_OK);
  WriteTestPicture(target, "control-line.png");

  // The later checks are placed relative to the chart rectangle computed by this draw.
  const TRect r = chart.ChartRect();
  ASSERT_GT(r.top, 10);
  // The title "Kivplot" in blue (smoothed text) above the chart rectangle.
  EXPECT_TRUE(Finds(target, {r.left, 0, r.right, r.top},
                    [](TColor c) { return GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60; }));
  // The left and bottom axis lines.
  const TColor axis = target.GetPixel(r.left - 1, (r.top + r.bottom) / 2);
  EXPECT_EQ(axis, clBlack);
  EXPECT_EQ(target.GetPixel((r.left + r.right) / 2, r.bottom), clBlack);
  // The line in its palette colour (red) through the middle point.
  EXPECT_EQ(line->SeriesColor(), clRed);
  EXPECT_EQ(target.GetPixel(line->CalcXPos(5), line->CalcYPos(5)), clRed);
  // And its legend item to the right of the chart rectangle.
  EXPECT_TRUE(Finds(target, {r.right + 1, r.top, 400, r.bottom}, [](TColor c) { return c == clRed; }));
}

// In design state the title shows the class name, and each class reports its own name.
TEST(Control, DesignStateTitleNamesTheHostedClass) {
  TComponent designer;
  designer.SetDesigning(true);
  TChartChart hosted(&designer);
  TChart plain(&designer);
  EXPECT_EQ(hosted.Title()->Caption(), "TChartChart");
  EXPECT_EQ(plain.Title()->Caption(), "TChart");
}

TEST(Control, DispatchRequestsReachTheChartInterface) {
  // Querying for IDispatch returns the same pointer, so dispatch calls reach the ITChart
  // implementation.
  ComPtr<ITChart> control = MakeCom<TTChart>();
  ComPtr<com::IDispatch> dispatch = control.As<com::IDispatch>();
  ASSERT_TRUE(dispatch);
  EXPECT_EQ(static_cast<void*>(dispatch.Get()), static_cast<void*>(control.Get()));
}

// A chart whose drawing fails after it changed a setting.
class FailingChart : public TChartChart {
 protected:
  // Draws completely, changes a margin, then throws, so the test can see what survives a failed
  // draw.
  void InternalDraw(const TRect& bounds) override {
    TChartChart::InternalDraw(bounds);
    SetMarginLeft(9);
    throw ChartException("Series.ParentChart is not myself!");
  }
};

TEST(Control, EngineExceptionBecomesUnexpectedFailureAndKeepsTheState) {
  // The factory is replaced only while this control is made.
  const TChartFactory previous =
      SetChartFactory([]() -> std::unique_ptr<TChartChart> { return std::make_unique<FailingChart>(); });
  ComPtr<TTChart> control = MakeCom<TTChart>();
  SetChartFactory(previous);

  control->Chart().SetMarginTop(7);
  gdi::Bitmap target(400, 250, clWhite);
  gdi::BitmapDevice dc(target);
  // Cleared first, so the error info read afterwards can only come from this draw.
  com::ClearErrorInfo();
  EXPECT_EQ(control->Draw(&dc, 0, 0, 400, 250), com::E_UNEXPECTED);
  const auto info = com::GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->Description, "Series.ParentChart is not myself!");
  EXPECT_EQ(info->Source, "Kivplot.TChart");
  EXPECT_EQ(control->Chart().MarginTop(), 7);   // untouched
  EXPECT_EQ(control->Chart().MarginLeft(), 9);  // what the engine reached stays
  // The canvas works on the window again and holds no half-drawn frame to repaint from.
  auto& canvas = static_cast<TKivCanvas3D&>(control->Chart().Canvas());
  EXPECT_EQ(&canvas.WorkingCanvas(), &control->Chart().Window().Canvas());
  EXPECT_FALSE(canvas.BufferValid());
  // A null device is rejected with E_POINTER.
  EXPECT_EQ(control->Draw(nullptr, 0, 0, 1, 1), com::E_POINTER);
}

TEST(Control, DrawRendersIntoTheRectangle) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  gdi::Bitmap target(500, 300, clWhite);
  gdi::BitmapDevice dc(target);
  // Outside the rectangle the pixels stay white; the middle shows the panel face and the top-left
  // corner shows the bevel highlight.
  EXPECT_EQ(control->Draw(&dc, 50, 20, 450, 270), com::S_OK);
  EXPECT_EQ(target.GetPixel(10, 10), clWhite);
  EXPECT_EQ(target.GetPixel(250, 150), kFace);
  EXPECT_EQ(target.GetPixel(50, 20), gdi::ColorToRGB(clBtnHighlight));
}

TEST(ControlView, NonContentAspectFailsAndDrawsNothing) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  gdi::Bitmap target(400, 250, clWhite);
  const gdi::Bitmap before = target;
  gdi::BitmapDevice dc(target);
  const TRect bounds{0, 0, 400, 250};
  // Only DVASPECT_CONTENT draws. Every other aspect, 0 included, fails without touching the
  // bitmap.
  for (std::uint32_t aspect : {com::DVASPECT_THUMBNAIL, com::DVASPECT_ICON, com::DVASPECT_DOCPRINT, 0u})
    EXPECT_EQ(control->ViewDraw(aspect, nullptr, &dc, &bounds, &bounds), com::DV_E_DVASPECT);
  EXPECT_EQ(target, before);
  // The content aspect with no bounds at all is an argument error.
  EXPECT_EQ(control->ViewDraw(com::DVASPECT_CONTENT, nullptr, &dc, nullptr, nullptr), com::E_INVALIDARG);
}

TEST(ControlView, MetafileBoundsDrawTheChart) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  gdi::Bitmap target(400, 250, clWhite);
  gdi::BitmapDevice dc(target);
  const TRect bounds{0, 0, 400, 250};
  EXPECT_EQ(control->ViewDraw(com::DVASPECT_CONTENT, nullptr, &dc, &bounds, &bounds), com::S_OK);
  EXPECT_EQ(target.GetPixel(200, 125), kFace);
}

TEST(ControlView, HostPrintingReplaysOneSnapshot) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  control->Chart().SetColor(clRed);
  const com::DVTARGETDEVICE printer{"PNG", "file"};
  const TRect bounds{0, 0, 200, 125};
  const int before = SnapshotCount();

  gdi::Bitmap first(200, 125, clWhite);
  gdi::BitmapDevice dc1(first);
  EXPECT_EQ(control->ViewDraw(com::DVASPECT_CONTENT, &printer, &dc1, &bounds, nullptr), com::S_OK);
  // A draw with a target device records one snapshot, and the control keeps its index.
  EXPECT_EQ(SnapshotCount(), before + 1);
  EXPECT_EQ(control->SnapshotIndex(), before);
  EXPECT_EQ(first.GetPixel(100, 60), clRed);

  control->Chart().SetColor(clBlue);  // the snapshot stays until the control is saved
  gdi::Bitmap second(200, 125, clWhite);
  gdi::BitmapDevice dc2(second);
  // The second draw reuses that snapshot: no new one is made, and the red from before the colour
  // change is what gets drawn.
  EXPECT_EQ(control->ViewDraw(com::DVASPECT_CONTENT, &printer, &dc2, &bounds, nullptr), com::S_OK);
  EXPECT_EQ(SnapshotCount(), before + 1);
  EXPECT_EQ(second.GetPixel(100, 60), clRed);
}

TEST(ControlView, ScreenCaseDrawsThroughThePrintMapping) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  // A solid blue gradient, so any pixel the chart covers reads blue.
  control->Chart().Gradient()->SetVisible(true);
  control->Chart().Gradient()->SetStartColor(clBlue);
  control->Chart().Gradient()->SetEndColor(clBlue);
  gdi::Bitmap target(800, 500, clWhite);
  gdi::BitmapDevice dc(target);
  const TRect bounds{0, 0, 800, 500};
  EXPECT_EQ(control->ViewDraw(com::DVASPECT_CONTENT, nullptr, &dc, &bounds, nullptr), com::S_OK);
  EXPECT_EQ(target.GetPixel(790, 490), clBlue);  // the 400 x 250 chart fills the bounds
  EXPECT_TRUE(control->Chart().BufferedDisplay());
  EXPECT_EQ(dc.WindowExt(), (gdi::Size{1, 1}));
}

TEST(ControlAntiAlias, AfterDrawReachesTheHostTwicePerRepaint) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  auto sink = MakeCom<Sink>();
  // With a sink connected, a plain repaint raises OnAfterDraw once.
  control->ConnectEvents(sink.Get());
  control->Repaint();
  EXPECT_EQ(sink->afterDraw, 1);

  control->SetUseAntiAlias(true);
  sink->afterDraw = 0;
  control->Repaint();
  EXPECT_EQ(sink->afterDraw, 2);
  // The window shows the reduced picture: the double-size bevel's 1-pixel highlight column
  // shares each reduced pixel with a column of the panel colour.
  const TColor corner = control->Chart().Window().Surface().GetPixel(0, 5);
  // The expected red averages two white highlight samples and two face samples; for a face red of
  // 240 it would be (255 + 255 + 240 + 240) / 4 = 247.
  const int expected = (255 + 255 + GetRValue(kFace) + GetRValue(kFace)) / 4;
  EXPECT_EQ(GetRValue(corner), expected);
  // After the sink is disconnected, no more events arrive, so the count stays at 2.
  control->ConnectEvents(nullptr);
  control->Repaint();
  EXPECT_EQ(sink->afterDraw, 2);
}

TEST(ControlAntiAlias, HalvingAveragesEachBlock) {
  gdi::Bitmap big(4, 2, clBlack);
  big.SetPixel(0, 0, RGB(255, 0, 3));
  big.SetPixel(1, 1, RGB(1, 10, 0));
  big.SetPixel(2, 0, clWhite);
  // Each output pixel averages a 2 by 2 block using integer division; the right block holds one
  // white pixel, so each channel is 255 / 4 = 63.
  const gdi::Bitmap small = HalveBitmap(big);
  ASSERT_EQ(small.Width(), 2);
  ASSERT_EQ(small.Height(), 1);
  EXPECT_EQ(small.GetPixel(0, 0), RGB(64, 2, 0));  // (255 + 1) / 4, 10 / 4, 3 / 4
  EXPECT_EQ(small.GetPixel(1, 0), RGB(63, 63, 63));
}

TEST(ControlTimer, TicksReachTheHost) {
  win::EventLoop::Clock::time_point now{};
  // A fixed clock that the test advances by hand, so the 250 ms tick fires on the next
  // ProcessEvents without any real wait.
  win::EventLoop::Current().SetTimeSource([&] { return now; });
  // Puts the real time source back when the test ends, even after a failed assertion.
  struct RestoreClock {
    ~RestoreClock() { win::EventLoop::Current().SetTimeSource({}); }
  } restore;
  ComPtr<TTChart> control = MakeCom<TTChart>();
  auto sink = MakeCom<Sink>();
  control->ConnectEvents(sink.Get());
  EXPECT_EQ(control->put_TimerInterval(250), com::S_OK);
  EXPECT_EQ(control->put_TimerEnabled(com::VARIANT_TRUE), com::S_OK);
  now += std::chrono::milliseconds(250);
  win::EventLoop::Current().ProcessEvents();
  EXPECT_EQ(sink->timer, 1);
  EXPECT_EQ(control->put_TimerInterval(-1), com::E_INVALIDARG);
}

TEST(ControlWindow, MousePositionBoundsCursorAndLink) {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  // The first rectangle places the control in the host and the second clips it; Width follows the
  // first, 500 - 100 = 400.
  EXPECT_EQ(control->SetObjectRects({100, 50, 500, 350}, {0, 0, 300, 200}), com::S_OK);
  EXPECT_EQ(control->ClipRect(), (TRect{0, 0, 300, 200}));
  std::int32_t width = 0;
  control->get_Width(&width);
  EXPECT_EQ(width, 400);

  // The cursor at 130,95 in host coordinates maps to 30,45 relative to the control's top-left
  // corner at 100,50.
  win::SetCursorPos({130, 95});
  IKivPoint2D* raw = nullptr;
  ASSERT_EQ(control->MousePosition(&raw), com::S_OK);
  ComPtr<IKivPoint2D> point = ComPtr<IKivPoint2D>::Attach(raw);
  double x = 0, y = 0;
  point->get_X(&x);
  point->get_Y(&y);
  EXPECT_EQ(x, 30);
  EXPECT_EQ(y, 45);

  // The cursor set on the control is stored as the chart's saved cursor; drag mode 7 is rejected.
  control->put_Cursor(crCross);
  EXPECT_EQ(control->Chart().SavedCursor(), crCross);
  EXPECT_EQ(control->put_DragMode(7), com::E_INVALIDARG);
  control->StopMouse();
  EXPECT_TRUE(control->Chart().MouseStopped());

  std::int32_t link = 0;
  // The link is a positive number that resolves back to this chart; -1 resolves to nothing, and so
  // does this link once the control and its chart are released.
  ASSERT_EQ(control->get_ChartLink(&link), com::S_OK);
  EXPECT_GT(link, 0);
  EXPECT_EQ(ChartFromLink(link), &control->Chart());
  EXPECT_EQ(ChartFromLink(-1), nullptr);
  point.Reset();
  control.Reset();  // the link dies with its chart
  EXPECT_EQ(ChartFromLink(link), nullptr);
}

TEST(ControlVerbs, TextsAndActions) {
  ASSERT_EQ(TTChart::Verbs().size(), 5u);
  EXPECT_EQ(TTChart::Verbs()[0].Text, "&Print Preview...");
  EXPECT_EQ(TTChart::Verbs()[4].Text, "&About Kivplot...");

  ComPtr<TTChart> control = MakeCom<TTChart>();
  auto sink = MakeCom<PropertySink>();
  control->SetPropertyNotifySink(sink.Get());
  // Answers the Import dialog with a file that does not exist and cancels every other dialog.
  Dialogs dialogs([](win::DialogRequest& r) {
    if (r.Name == "Import") {
      r.Value = "missing.kiv";
      return win::mrOk;
    }
    return win::mrCancel;
  });
  // The properties verb and verbs 3, 4 and 5 show five dialogs in all: the chart editor, the
  // import prompt and its failure message, the help request and the about box. Verb 99 does not
  // exist.
  EXPECT_EQ(control->DoVerb(com::OLEIVERB_PROPERTIES), com::S_OK);
  EXPECT_EQ(control->DoVerb(3), com::S_OK);
  EXPECT_EQ(control->DoVerb(4), com::S_OK);
  EXPECT_EQ(control->DoVerb(5), com::S_OK);
  EXPECT_EQ(control->DoVerb(99), com::E_NOTIMPL);

  ASSERT_EQ(dialogs.shown.size(), 5u);
  EXPECT_EQ(dialogs.shown[0].Name, "ChartEditor");
  // The property sink got exactly one change notice, DISPID_UNKNOWN, during these verbs.
  EXPECT_EQ(sink->changed, (std::vector<std::int32_t>{com::DISPID_UNKNOWN}));
  EXPECT_EQ(dialogs.shown[2].Text, "Cannot import Kivplot from missing.kiv");
  EXPECT_EQ(dialogs.shown[3].Value, "KivplotX6.hlp");
  EXPECT_EQ(dialogs.shown[4].Caption, "About Kivplot");
  EXPECT_EQ(control->Chart().Title()->Caption(), "Kivplot");  // a failed import leaves the chart

  // The loader writes the source and the URL flag into the title, so the test can read what the
  // control passed.
  TTChart::SetImportLoader([](TChartChart& chart, const std::string& source, bool isUrl) {
    chart.Title()->SetCaption(source + (isUrl ? " (web)" : ""));
  });
  // Created after dialogs, this handler is the active one and answers every dialog with an
  // upper-case HTTP address. It is removed before dialogs when the test ends.
  Dialogs web([](win::DialogRequest& r) {
    r.Value = "HTTP://example.org/chart.kiv";
    return win::mrOk;
  });
  control->DoVerb(3);
  // The upper-case scheme still counts as a URL, so the loader was called with isUrl true.
  EXPECT_EQ(control->Chart().Title()->Caption(), "HTTP://example.org/chart.kiv (web)");
  // Resets the process-wide loader so that it does not reach later tests.
  TTChart::SetImportLoader({});
}

}  // namespace
}  // namespace kiv
