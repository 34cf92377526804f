// Replays of input: the script format, its errors, and playing it into a window together
// with the window's wheel, key state, focus, cursor and presentation notifications.
#include "platform/window/replay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/window.h"

namespace kiv::win {
namespace {

TEST(Replay, ParsesEveryAction) {
  const auto a = ParseReplay(
      "# a comment\n"
      "size 640 480\n"
      "@100 down left 10 20 shift ctrl\n"
      "move 30 40   # trailing comment\n"
      "\n"
      "@250 up right 5 6\n"
      "dblclick middle 7 8 alt\n"
      "wheel down 1 2\n"
      "wheel up 3 4 3\n"
      "key u\nkeydown shift\nkeyup shift\nkey +\nkey esc\n"
      "leave\nfocus\nunfocus\n");
  // Comment lines and blank lines give no actions, so the fifteen action lines give exactly
  // fifteen entries.
  ASSERT_EQ(a.size(), 15u);
  EXPECT_EQ(a[0].Kind, ReplayKind::Size);
  EXPECT_EQ((std::array{a[0].X, a[0].Y, a[0].Time}), (std::array{640, 480, 0}));
  EXPECT_EQ(a[1].Kind, ReplayKind::Down);
  EXPECT_EQ(a[1].Button, mbLeft);
  EXPECT_EQ(a[1].Shift, ssShift | ssCtrl);
  EXPECT_EQ((std::array{a[1].X, a[1].Y, a[1].Time, a[1].Line}), (std::array{10, 20, 100, 3}));
  EXPECT_EQ(a[2].Time, 100);  // takes the time before it
  EXPECT_EQ(a[3].Button, mbRight);
  EXPECT_EQ(a[3].Time, 250);
  EXPECT_EQ(a[4].Kind, ReplayKind::DoubleClick);
  EXPECT_EQ(a[4].Shift, ssAlt);
  // A wheel line without a count moves one notch, and the down direction counts as negative.
  EXPECT_EQ(a[5].Notches, -1);
  EXPECT_EQ(a[6].Notches, 3);
  // Key names are matched without regard to case: u gives the key of the capital letter.
  EXPECT_EQ(a[7].Key, TKey('U'));
  EXPECT_EQ(a[8].Kind, ReplayKind::KeyDown);
  EXPECT_EQ(a[8].Key, vkShift);
  EXPECT_EQ(a[10].Key, vkAdd);
  EXPECT_EQ(a[11].Key, vkEscape);
  EXPECT_EQ(a[14].Kind, ReplayKind::Unfocus);
}

TEST(Replay, BadScriptsNameTheirLine) {
  struct Case {
    const char* script;
    int line;
  };
  // Each case must throw a ReplayError carrying the line at fault; for @50 followed by @40 that is
  // the second line, since times may not go backwards, and a value too large for an int is refused
  // rather than wrapped.
  for (const Case& c :
       {Case{"jump 1 2", 1}, Case{"move 1", 1}, Case{"move 1 x", 1}, Case{"\ndown top 1 2", 2},
        Case{"move 1 2 meta", 1}, Case{"@50 move 1 2\n@40 move 1 2", 2}, Case{"@x move 1 2", 1},
        Case{"@5", 1}, Case{"key", 1}, Case{"key nosuchkey", 1}, Case{"leave now", 1},
        Case{"wheel sideways 1 2", 1}, Case{"wheel up 1 2 0", 1}, Case{"size -1 5", 1},
        Case{"move 99999999999 2", 1}}) {
    SCOPED_TRACE(c.script);
    try {
      ParseReplay(c.script);
      ADD_FAILURE() << "accepted";
    } catch (const ReplayError& e) {
      EXPECT_EQ(e.Line(), c.line);
    }
  }
  // A script file that cannot be opened also throws ReplayError.
  EXPECT_THROW(LoadReplay("/nonexistent/dir/script.txt"), ReplayError);
}

TEST(Replay, PlaysIntoTheWindowWithKeysHeldAndTimes) {
  Window w;
  std::vector<std::string> log;
  w.OnMouseDown = [&](TMouseButton b, TShiftState s, int x, int y) {
    log.push_back("down " + std::to_string(b) + " " + std::to_string(s) + " " + std::to_string(x) + "," +
                  std::to_string(y));
  };
  w.OnMouseUp = [&](TMouseButton, TShiftState s, int, int) { log.push_back("up " + std::to_string(s)); };
  w.OnMouseMove = [&](TShiftState s, int x, int) {
    log.push_back("move " + std::to_string(s) + " " + std::to_string(x));
  };
  w.OnMouseWheel = [&](TShiftState, int delta, int, int) { log.push_back("wheel " + std::to_string(delta)); };
  w.OnKeyDown = [&](TKey k, TShiftState) { log.push_back("key " + std::to_string(k)); };
  w.OnMouseLeave = [&] { log.push_back("leave"); };
  w.OnEnter = [&] { log.push_back("enter"); };
  w.OnExit = [&] { log.push_back("exit"); };
  std::vector<int> times;
  ReplayHooks hooks;
  // WaitUntil receives the time of each action as it is played, so the test can see playback run
  // from 0 to 20 without real waiting.
  hooks.WaitUntil = [&](int t) { times.push_back(t); };
  PlayReplay(w,
             ParseReplay("size 50 40\nfocus\n@10 keydown ctrl\ndown left 1 2\nmove 3 4 shift\nkeyup ctrl\n"
                         "@20 up left 3 4\ndblclick right 5 5\nwheel down 5 5 2\nleave\nunfocus"),
             hooks);
  EXPECT_EQ(w.Width(), 50);
  // focus and unfocus arrive as enter and exit, and a dblclick arrives as a down followed by an
  // up; keyup ctrl comes before the up, so the up carries no modifiers, while the move names shift
  // on top of the held ctrl and so logs a different state from the down; two wheel notches down
  // give a delta of -240, 120 per notch.
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "key 17", "down 0 4 1,2", "move 5 3", "up 0",
                                           "down 1 64 5,5", "up 0", "wheel -240", "leave", "exit"}));
  EXPECT_EQ(times.front(), 0);
  EXPECT_EQ(times.back(), 20);
  EXPECT_FALSE(w.Focused());
}

TEST(Window, ReportsCursorChangesAndPresentedPixels) {
  Window w;
  w.SetBounds(0, 0, 20, 10);
  std::vector<TCursor> cursors;
  std::vector<TRect> presented;
  w.OnCursorChanged = [&](TCursor c) { cursors.push_back(c); };
  w.OnPresented = [&](const TRect& r) { presented.push_back(r); };
  // Setting the cursor to the one it already has reports nothing, so the two calls give one
  // report.
  w.SetCursor(crCross);
  w.SetCursor(crCross);  // no change, no report
  // Update presents the whole client area, 20 by 10, while Present reports only the rectangle it
  // is given.
  w.Update();
  w.Present({1, 2, 3, 4});
  EXPECT_EQ(cursors, (std::vector<TCursor>{crCross}));
  ASSERT_EQ(presented.size(), 2u);
  EXPECT_EQ(presented[0], (TRect{0, 0, 20, 10}));
  EXPECT_EQ(presented[1], (TRect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace kiv::win
