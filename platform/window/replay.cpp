/*
 * Reads a text script of input actions, one per line, into ReplayAction values and plays them
 * against a Window. A line holds an optional "@ms" time, then a verb, its arguments and optional
 * modifiers; '#' starts a comment. Times must not decrease and carry over to later lines. Bad
 * input raises ReplayError with its line number. PlayReplay calls WaitUntil with each action's
 * time, plays the action, then calls AfterAction or processes the loop's pending events.
 */
#include "platform/window/replay.h"

#include <cctype>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/window/event_loop.h"
#include "platform/window/window.h"

namespace kiv::win {

namespace {

// The items are views into the script text and hold only while that text lives; next is the cursor
// of the word parsers.
struct Words {
  std::vector<std::string_view> items;
  std::size_t next = 0;
  bool Done() const { return next >= items.size(); }
};

// Example: "  down left 10 20 " gives four words; a line of only white space gives none.
Words Split(std::string_view line) {
  Words w;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const std::size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i > start) w.items.push_back(line.substr(start, i - start));
  }
  return w;
}

// The whole word must parse: "10px" and "+5" are refused, while "-3" parses as -3.
int Number(Words& w, int line, const char* what) {
  if (w.Done()) throw ReplayError(line, std::string("missing ") + what);
  const std::string_view s = w.items[w.next++];
  int value = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (ec != std::errc() || end != s.data() + s.size())
    throw ReplayError(line, std::string("bad ") + what + " \"" + std::string(s) + "\"");
  return value;
}

TMouseButton Button(Words& w, int line) {
  if (w.Done()) throw ReplayError(line, "missing button");
  const std::string_view s = w.items[w.next++];
  if (s == "left") return mbLeft;
  if (s == "right") return mbRight;
  if (s == "middle") return mbMiddle;
  throw ReplayError(line, "unknown button \"" + std::string(s) + "\"");
}

void Point(ReplayAction& a, Words& w, int line) {
  a.X = Number(w, line, "x");
  a.Y = Number(w, line, "y");
}

// Takes every remaining word, so modifiers must end the line; a repeated modifier is harmless.
void Modifiers(ReplayAction& a, Words& w, int line) {
  for (; !w.Done(); ++w.next) {
    const std::string_view s = w.items[w.next];
    if (s == "shift")
      a.Shift |= ssShift;
    else if (s == "ctrl")
      a.Shift |= ssCtrl;
    else if (s == "alt")
      a.Shift |= ssAlt;
    else
      throw ReplayError(line, "unknown modifier \"" + std::string(s) + "\"");
  }
}

TKey Key(Words& w, int line) {
  if (w.Done()) throw ReplayError(line, "missing key");
  const std::string_view s = w.items[w.next++];
  const TKey key = KeyFromName(s);
  if (key == 0) throw ReplayError(line, "unknown key \"" + std::string(s) + "\"");
  return key;
}

// Processes the calling thread's loop once, so timers and paints that actions cause take effect.
void RunPending() { EventLoop::Current().ProcessEvents(); }

}  // namespace

ReplayError::ReplayError(int line, const std::string& what)
    : std::runtime_error("replay line " + std::to_string(line) + ": " + what), line_(line) {}

// A single letter or digit gives its upper-case code ("a" gives 65), '+' and '-' give the keypad
// keys, and names must match exactly in lower case; 0 means unknown.
TKey KeyFromName(std::string_view name) {
  if (name.size() == 1) {
    const unsigned char c = static_cast<unsigned char>(name[0]);
    if (std::isalnum(c)) return static_cast<TKey>(std::toupper(c));
    if (c == '+') return vkAdd;
    if (c == '-') return vkSubtract;
    return 0;
  }
  struct Named {
    std::string_view name;
    TKey key;
  };
  static constexpr Named kNames[] = {
      {"shift", vkShift},   {"ctrl", vkControl}, {"alt", vkMenu},    {"esc", vkEscape},
      {"enter", vkReturn},  {"space", vkSpace},  {"tab", vkTab},     {"backspace", vkBack},
      {"delete", vkDelete}, {"left", vkLeft},    {"right", vkRight}, {"up", vkUp},
      {"down", vkDown},
  };
  for (const Named& n : kNames)
    if (n.name == name) return n.key;
  return 0;
}

std::vector<ReplayAction> ParseReplay(std::string_view script) {
  std::vector<ReplayAction> actions;
  int lineNo = 0;
  int time = 0;
  std::size_t pos = 0;
  // Using <= handles a last line without a newline; a trailing newline only adds an empty line,
  // which is skipped.
  while (pos <= script.size()) {
    std::size_t end = script.find('\n', pos);
    if (end == std::string_view::npos) end = script.size();
    std::string_view line = script.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    // A '#' anywhere ends the line's content, even inside a word.
    if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    Words w = Split(line);
    if (w.Done()) continue;

    // Example: "@250 down left 5 5" sets time 250 for this line and the following ones until the
    // next "@".
    if (w.items[0].starts_with('@')) {
      const std::string_view t = w.items[0].substr(1);
      int value = 0;
      const auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
      if (ec != std::errc() || p != t.data() + t.size() || value < 0)
        throw ReplayError(lineNo, "bad time \"" + std::string(w.items[0]) + "\"");
      if (value < time) throw ReplayError(lineNo, "time goes back");
      time = value;
      ++w.next;
      if (w.Done()) throw ReplayError(lineNo, "missing action");
    }

    ReplayAction a;
    a.Line = lineNo;
    a.Time = time;
    const std::string_view verb = w.items[w.next++];
    if (verb == "size") {
      a.Kind = ReplayKind::Size;
      a.X = Number(w, lineNo, "width");
      a.Y = Number(w, lineNo, "height");
      // Zero is allowed; only negative sizes are refused.
      if (a.X < 0 || a.Y < 0) throw ReplayError(lineNo, "negative size");
    } else if (verb == "down" || verb == "up" || verb == "dblclick") {
      a.Kind = verb == "down" ? ReplayKind::Down : verb == "up" ? ReplayKind::Up : ReplayKind::DoubleClick;
      a.Button = Button(w, lineNo);
      Point(a, w, lineNo);
      Modifiers(a, w, lineNo);
    } else if (verb == "move") {
      a.Kind = ReplayKind::Move;
      Point(a, w, lineNo);
      Modifiers(a, w, lineNo);
    } else if (verb == "wheel") {
      a.Kind = ReplayKind::Wheel;
      if (w.Done()) throw ReplayError(lineNo, "missing wheel direction");
      const std::string_view dir = w.items[w.next++];
      if (dir != "up" && dir != "down")
        throw ReplayError(lineNo, "unknown wheel direction \"" + std::string(dir) + "\"");
      Point(a, w, lineNo);
      int notches = 1;
      // The count is optional and taken only when the next word starts with a digit. "wheel up 5 5
      // shift" has 1 notch, "wheel up 5 5 3 ctrl" has 3; "-2" is read as a modifier and refused.
      if (!w.Done() && std::isdigit(static_cast<unsigned char>(w.items[w.next][0])))
        notches = Number(w, lineNo, "notches");
      if (notches < 1) throw ReplayError(lineNo, "bad notches");
      // The sign carries the direction: "wheel down 0 0 2" stores -2, which plays as -240.
      a.Notches = dir == "up" ? notches : -notches;
      Modifiers(a, w, lineNo);
    } else if (verb == "key" || verb == "keydown" || verb == "keyup") {
      a.Kind = verb == "key" ? ReplayKind::Key : verb == "keydown" ? ReplayKind::KeyDown : ReplayKind::KeyUp;
      a.Key = Key(w, lineNo);
    } else if (verb == "leave") {
      a.Kind = ReplayKind::Leave;
    } else if (verb == "focus") {
      a.Kind = ReplayKind::Focus;
    } else if (verb == "unfocus") {
      a.Kind = ReplayKind::Unfocus;
    } else {
      throw ReplayError(lineNo, "unknown action \"" + std::string(verb) + "\"");
    }
    // Verbs without modifiers must end here; extra words are refused.
    if (!w.Done()) throw ReplayError(lineNo, "unexpected \"" + std::string(w.items[w.next]) + "\"");
    actions.push_back(a);
  }
  return actions;
}

std::vector<ReplayAction> LoadReplay(const std::string& fileName) {
  // In binary mode a "\r" stays in the text; Split treats it as white space, so CRLF scripts still
  // parse.
  std::ifstream in(fileName, std::ios::binary);
  if (!in) throw ReplayError(0, "cannot read \"" + fileName + "\"");
  std::ostringstream text;
  text << in.rdbuf();
  return ParseReplay(text.str());
}

void PlayAction(Window& window, const ReplayAction& a) {
  switch (a.Kind) {
    case ReplayKind::Size:
      window.SetBounds(window.Left(), window.Top(), a.X, a.Y);
      break;
    case ReplayKind::Down:
      window.MouseDown(a.Button, a.Shift, a.X, a.Y);
      break;
    case ReplayKind::Up:
      window.MouseUp(a.Button, a.Shift, a.X, a.Y);
      break;
    case ReplayKind::Move:
      window.MouseMove(a.Shift, a.X, a.Y);
      break;
    case ReplayKind::DoubleClick:
      window.DoubleClick(a.Button, a.Shift, a.X, a.Y);
      // A double click sends no MouseDown: the window gets DoubleClick and then MouseUp.
      window.MouseUp(a.Button, a.Shift, a.X, a.Y);
      break;
    case ReplayKind::Wheel:
      // WheelDelta is one notch, so 3 notches send 360.
      window.MouseWheel(a.Shift, a.Notches * WheelDelta, a.X, a.Y);
      break;
    case ReplayKind::Key:
      // "key" is a full press, down then up with no events processed between.
      window.KeyDown(a.Key);
      window.KeyUp(a.Key);
      break;
    case ReplayKind::KeyDown:
      window.KeyDown(a.Key);
      break;
    case ReplayKind::KeyUp:
      window.KeyUp(a.Key);
      break;
    case ReplayKind::Leave:
      window.MouseLeave();
      break;
    case ReplayKind::Focus:
      window.SetFocus();
      break;
    case ReplayKind::Unfocus:
      window.KillFocus();
      break;
  }
}

void PlayReplay(Window& window, const std::vector<ReplayAction>& actions, const ReplayHooks& hooks) {
  for (const ReplayAction& a : actions) {
    // Without a WaitUntil hook, the actions play at once, one after another.
    if (hooks.WaitUntil) hooks.WaitUntil(a.Time);
    PlayAction(window, a);
    // A given AfterAction replaces the pending-event processing, so a hook that wants timers and
    // paints must pump the loop itself.
    if (hooks.AfterAction)
      hooks.AfterAction();
    else
      RunPending();
  }
}

}  // namespace kiv::win
