/*
 * Tests the window layer's loop-driven behaviour: timers run against a hand-advanced clock,
 * painting and erasing, errors thrown by event handlers, coordinates through parent windows, the
 * replaceable dialog handler and the single-item clipboard. ProcessEvents on the thread's
 * EventLoop runs due timers and pending paints, so each test sets up its state and pumps once
 * before checking. Tests that replace the time source or the dialog handler put the previous one
 * back at the end.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "platform/gdi/device.h"
#include "platform/window/clipboard.h"
#include "platform/window/dialogs.h"
#include "platform/window/event_loop.h"
#include "platform/window/screen.h"

namespace kiv::win {
namespace {

// Drives the thread's loop with a clock the test advances by hand.
class ManualClock {
 public:
  // The loop reads time from now_, which starts at the clock's zero and changes only through
  // Advance.
  ManualClock() {
    EventLoop::Current().SetTimeSource([this] { return now_; });
  }
  // An empty source gives the loop back its own time.
  ~ManualClock() { EventLoop::Current().SetTimeSource({}); }
  void Advance(int ms) { now_ += std::chrono::milliseconds(ms); }

 private:
  EventLoop::Clock::time_point now_{};
};

TEST(Timer, TicksEveryIntervalWhileEnabled) {
  ManualClock clock;
  Timer timer;
  int ticks = 0;
  timer.OnTimer = [&] { ++ticks; };
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Interval(), 1000u);

  // The first tick is due a full interval of 1000 ms after the timer starts, so 999 is one short.
  clock.Advance(999);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(ticks, 0);
  clock.Advance(1);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(ticks, 1);
  clock.Advance(5000);  // a late pump runs one tick, not five
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(ticks, 2);

  timer.SetEnabled(false);
  clock.Advance(2000);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(ticks, 2);

  // An interval of 0 never ticks, even while the timer is enabled.
  timer.SetInterval(0);
  timer.SetEnabled(true);
  clock.Advance(2000);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(ticks, 2);  // interval 0 never ticks
}

TEST(Timer, HandlerMayDestroyAnotherTimer) {
  ManualClock clock;
  auto first = std::make_unique<Timer>();
  auto second = std::make_unique<Timer>();
  int secondTicks = 0;
  // Both timers are due at 1000 and the first one runs first; its handler destroys the second,
  // which must then not be called in the same pump.
  first->OnTimer = [&] { second.reset(); };
  second->OnTimer = [&] { ++secondTicks; };
  clock.Advance(1000);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(secondTicks, 0);
  EXPECT_FALSE(second);
}

TEST(Window, PaintsOncePerInvalidationThroughTheLoop) {
  Window w;
  int paints = 0;
  w.OnPaint = [&](gdi::DeviceContext& dc) {
    ++paints;
    gdi::Brush red;
    red.Color = clRed;
    dc.SelectBrush(red);
    dc.FillRect({0, 0, 4, 3});
  };
  // Giving the window a size already marks it as needing paint; one pump then paints once and
  // clears the flag.
  w.SetBounds(10, 20, 4, 3);
  EXPECT_TRUE(w.NeedsPaint());
  w.Invalidate();
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(paints, 1);
  EXPECT_FALSE(w.NeedsPaint());
  // (3, 2) is the last pixel of the 4 by 3 surface, so the filled rectangle covers it.
  EXPECT_EQ(w.Surface().GetPixel(3, 2), clRed);
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(paints, 1);

  w.SetVisible(false);
  w.Invalidate();
  // Even a direct Update paints nothing while the window is hidden.
  w.Update();
  EXPECT_EQ(paints, 1);  // hidden windows do not paint
}

TEST(Window, ErasesToItsColourUnlessTheOwnerHandlesIt) {
  Window w;
  w.SetBounds(0, 0, 2, 2);
  w.OnPaint = [](gdi::DeviceContext& dc) { dc.SetPixel(0, 0, clRed); };
  w.SetColor(clBlue);
  // Update erases to the window's colour before OnPaint runs, so the untouched pixel is blue.
  w.Update();
  EXPECT_EQ(w.Surface().GetPixel(1, 1), clBlue);
  EXPECT_EQ(w.Surface().GetPixel(0, 0), clRed);

  // Returning true from OnEraseBackground skips the erase, so the red from the first paint
  // survives the change to yellow.
  w.OnEraseBackground = [] { return true; };
  w.OnPaint = [](gdi::DeviceContext& dc) { dc.SetPixel(1, 1, clLime); };
  w.SetColor(clYellow);
  w.Repaint();
  EXPECT_EQ(w.Surface().GetPixel(0, 0), clRed);  // not erased
  EXPECT_EQ(w.Surface().GetPixel(1, 1), clLime);
}

TEST(EventLoop, ErrorsOfEventsAreShownAndTheLoopGoesOn) {
  std::vector<std::string> errors;
  // The handler records error dialogs and answers OK, so errors do not block the loop.
  DialogHandler previous = SetDialogHandler([&](DialogRequest& r) {
    if (r.Kind == DialogKind::Error) errors.push_back(r.Text);
    return mrOk;
  });
  Window failing, fine;
  failing.SetBounds(0, 0, 2, 2);
  fine.SetBounds(0, 0, 2, 2);
  failing.OnPaint = [](gdi::DeviceContext&) { throw std::runtime_error("cannot draw"); };
  int paints = 0;
  fine.OnPaint = [&](gdi::DeviceContext&) { ++paints; };
  // Both windows need paint from SetBounds; the exception from the first is shown as an error
  // dialog with its text, and the second still paints.
  EventLoop::Current().ProcessEvents();
  EXPECT_EQ(errors, (std::vector<std::string>{"cannot draw"}));
  EXPECT_EQ(paints, 1);
  SetDialogHandler(previous);
}

TEST(Window, ConvertsCoordinatesThroughItsParents) {
  Window host;
  host.SetBounds(100, 50, 300, 200);
  auto child = std::make_unique<Window>();
  child->SetParent(&host);
  child->SetBounds(10, 5, 40, 30);
  // The host at (100, 50) plus the child at (10, 5) plus the point (1, 2) gives (111, 57).
  EXPECT_EQ(child->ClientToScreen({1, 2}), (TPoint{111, 57}));
  EXPECT_EQ(child->ScreenToClient({111, 57}), (TPoint{1, 2}));

  TPoint seen{-1, -1};
  child->OnMouseMove = [&](TShiftState, int x, int y) { seen = {x, y}; };
  // A mouse move also sets the global cursor position in screen coordinates: 100 + 10 + 7 and 50 +
  // 5 + 8 give (117, 63).
  child->MouseMove(0, 7, 8);
  EXPECT_EQ(seen, (TPoint{7, 8}));
  EXPECT_EQ(GetCursorPos(), (TPoint{117, 63}));

  // A disabled window ignores mouse moves, so seen keeps the earlier point.
  child->SetEnabled(false);
  child->MouseMove(0, 1, 1);
  EXPECT_EQ(seen, (TPoint{7, 8}));

  // A parent cannot become a child of its own child.
  host.SetParent(child.get());
  // The request is refused, and the host stays without a parent.
  EXPECT_EQ(host.Parent(), nullptr);
}

TEST(Window, OutlivesItsParent) {
  Window child;
  {
    Window parent;
    child.SetParent(&parent);
  }
  // Destroying the parent detaches the child, whose coordinates are then its own, from the screen
  // origin.
  EXPECT_EQ(child.Parent(), nullptr);
  EXPECT_EQ(child.ClientToScreen({0, 0}), (TPoint{0, 0}));
}

TEST(Dialogs, DefaultAnswersAndReplaceableHandler) {
  // With the default handler, Confirm answers no, and InputQuery reports a cancel and leaves the
  // value alone.
  EXPECT_FALSE(Confirm("Delete?"));
  std::string value = "Kivplot.kiv";
  EXPECT_FALSE(InputQuery("Import", "File", value));
  EXPECT_EQ(value, "Kivplot.kiv");

  std::vector<std::string> shown;
  DialogHandler previous = SetDialogHandler([&](DialogRequest& r) {
    shown.push_back(r.Text);
    if (r.Kind == DialogKind::Input) r.Value = "other.kiv";
    return r.Kind == DialogKind::Confirmation ? mrYes : mrOk;
  });
  ShowMessage("Hello");
  EXPECT_TRUE(Confirm("Delete?"));
  EXPECT_TRUE(InputQuery("Import", "File", value));
  EXPECT_EQ(value, "other.kiv");
  // InputQuery shows its prompt, not its caption, as the request text.
  EXPECT_EQ(shown, (std::vector<std::string>{"Hello", "Delete?", "File"}));
  SetDialogHandler(previous);
  // Once the previous handler is restored, Confirm answers no again.
  EXPECT_FALSE(Confirm("Delete?"));
}

TEST(Clipboard, HoldsOneThingAtATime) {
  SetClipboardText("abc");
  EXPECT_TRUE(ClipboardHasFormat(ClipboardFormat::Text));
  // Setting a bitmap replaces the text, since the clipboard holds one item at a time.
  SetClipboardBitmap(gdi::Bitmap(2, 2, clBlue));
  EXPECT_FALSE(ClipboardHasFormat(ClipboardFormat::Text));
  ASSERT_TRUE(ClipboardBitmap());
  EXPECT_EQ(ClipboardBitmap()->GetPixel(1, 1), clBlue);
  ClearClipboard();
  EXPECT_FALSE(ClipboardBitmap());
}

}  // namespace
}  // namespace kiv::win
