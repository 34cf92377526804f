// Replays of input: a small text file of timed mouse and key actions that drives a window
// without a display, so that tests and interactive programs feed input through one path.
//
// One action per line; '#' starts a comment. A line may begin with "@MS", the time of the
// action in milliseconds from the start of the replay (without it an action takes the time of
// the one before). Coordinates are client pixels; mouse lines may end with the modifier
// words shift, ctrl and alt.
//
//   size W H                 resize the window
//   down BUTTON X Y          press (left, right or middle)
//   up BUTTON X Y            release
//   move X Y                 move
//   dblclick BUTTON X Y      the second press of a double click, then its release
//   wheel up|down X Y [N]    turn the wheel N notches (1)
//   key NAME                 press and release a key
//   keydown NAME, keyup NAME hold and release a key (a held modifier joins the mouse input)
//   leave                    the mouse leaves the window
//   focus, unfocus           the window gains or loses the focus
//
// Key names: a letter or digit, "+", "-", or one of shift, ctrl, alt, esc, enter, space,
// tab, backspace, delete, left, right, up, down.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/window/input.h"

namespace kiv::win {

class Window;

enum class ReplayKind : std::uint8_t {
  Size,
  Down,
  Up,
  Move,
  DoubleClick,
  Wheel,
  Key,
  KeyDown,
  KeyUp,
  Leave,
  Focus,
  Unfocus
};

struct ReplayAction {
  ReplayKind Kind = ReplayKind::Move;
  int Line = 0;  // 1-based line of the script
  int Time = 0;  // milliseconds from the start
  TMouseButton Button = mbLeft;
  TShiftState Shift = 0;
  int X = 0, Y = 0;  // position, or the size for Size
  int Notches = 0;   // wheel: positive up, negative down
  TKey Key = 0;
};

// A script that cannot be read: the message names the line.
class ReplayError : public std::runtime_error {
 public:
  ReplayError(int line, const std::string& what);
  int Line() const { return line_; }

 private:
  int line_;
};

// Raises ReplayError for an unknown action, a missing or malformed number, a time that goes
// back, or an unknown button, modifier or key.
std::vector<ReplayAction> ParseReplay(std::string_view script);
// Reads and parses a file; a file that cannot be read raises ReplayError (line 0).
std::vector<ReplayAction> LoadReplay(const std::string& fileName);

// The key code of a key name, or 0.
TKey KeyFromName(std::string_view name);

struct ReplayHooks {
  // Called before each action with its time, to wait for it (a real clock or a test clock).
  std::function<void(int timeMs)> WaitUntil;
  // Called after each action; the default runs the thread's pending timers and paints.
  std::function<void()> AfterAction;
};

// Plays the actions into the window in order.
void PlayReplay(Window& window, const std::vector<ReplayAction>& actions, const ReplayHooks& hooks = {});
// One action.
void PlayAction(Window& window, const ReplayAction& action);

}  // namespace kiv::win
