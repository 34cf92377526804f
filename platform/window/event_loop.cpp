/*
 * Gives each thread its own loop (thread_local). Timers register themselves on construction and
 * leave on destruction; windows queue for painting through PostPaint. ProcessEvents runs due
 * timers and then queued paints. Run adds waiting on watched descriptors with poll, and RunFor
 * pumps for a span of real time. An std::exception raised by an event becomes an Error dialog
 * through ShowDialog. Timer due times use Now, which may be an installed source.
 */
#include "platform/window/event_loop.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <thread>

#include "platform/window/dialogs.h"
#include "platform/window/window.h"

namespace kiv::win {

EventLoop& EventLoop::Current() {
  thread_local EventLoop loop;
  return loop;
}

EventLoop::Clock::time_point EventLoop::Now() const { return timeSource_ ? timeSource_() : Clock::now(); }

void EventLoop::SetTimeSource(TimeSource source) {
  timeSource_ = std::move(source);
  // Periods restart on the new clock.
  for (Timer* t : timers_) t->Restart();
}

void EventLoop::AddTimer(Timer* t) {
  // Adding a timer twice keeps one entry, so it never ticks twice in one pass.
  if (!IsTimerAlive(t)) timers_.push_back(t);
}
void EventLoop::RemoveTimer(Timer* t) { std::erase(timers_, t); }
bool EventLoop::IsTimerAlive(const Timer* t) const {
  return std::find(timers_.begin(), timers_.end(), t) != timers_.end();
}

void EventLoop::PostPaint(Window* w) {
  if (!IsWindowPending(w)) pendingPaints_.push_back(w);
}
void EventLoop::RemoveWindow(Window* w) { std::erase(pendingPaints_, w); }
bool EventLoop::IsWindowPending(const Window* w) const {
  return std::find(pendingPaints_.begin(), pendingPaints_.end(), w) != pendingPaints_.end();
}

// Inactive timers are skipped; *due receives the earliest due time of the others.
bool EventLoop::NextDue(Clock::time_point* due) const {
  bool any = false;
  for (const Timer* t : timers_) {
    if (!t->Active()) continue;
    if (!any || t->due_ < *due) *due = t->due_;
    any = true;
  }
  return any;
}

namespace {

// Runs one event; its error becomes an error message box.
template <class F>
void RunGuarded(F&& event) {
  // Only std::exception is caught; anything else leaves the loop.
  try {
    event();
  } catch (const std::exception& e) {
    DialogRequest r;
    r.Kind = DialogKind::Error;
    r.Text = e.what();
    ShowDialog(r);
  }
}

}  // namespace

int EventLoop::ProcessEvents() {
  int events = 0;
  // A handler may create, stop or destroy timers and windows: work on copies and check
  // that each one is still alive before running it.
  const auto now = Now();
  const std::vector<Timer*> timers = timers_;
  for (Timer* t : timers) {
    // A timer destroyed by an earlier handler of this pass is skipped; one created during the pass
    // is not in the copy and waits for the next pass.
    if (!IsTimerAlive(t) || !t->Active() || t->due_ > now) continue;
    // The next due time counts from now, not from the missed one: with interval 100, due 1000 and
    // now 1350, the timer ticks once and is next due at 1450.
    t->due_ = now + std::chrono::milliseconds(t->interval_);
    ++events;
    if (t->OnTimer) RunGuarded(t->OnTimer);
  }
  // Paint the windows that waited when the pass began; a window destroyed meanwhile has
  // left the list, and one that asks again while painting waits for the next pass.
  for (std::size_t n = pendingPaints_.size(); n > 0 && !pendingPaints_.empty(); --n) {
    Window* w = pendingPaints_.front();
    pendingPaints_.erase(pendingPaints_.begin());
    RunGuarded([w] { w->Update(); });
    ++events;
  }
  return events;
}

void EventLoop::RunFor(std::chrono::milliseconds duration) {
  // The real clock is used even with a time source, so RunFor always ends after the real duration.
  const auto end = Clock::now() + duration;
  for (;;) {
    ProcessEvents();
    const auto now = Clock::now();
    if (now >= end) return;
    auto wake = end;
    Clock::time_point due;
    // An installed source's due times are not on the real clock, so they are not used to time the
    // sleep.
    if (!timeSource_ && NextDue(&due) && due < wake) wake = due;
    // Sleeps never exceed 10 ms, so a timer added or retimed meanwhile waits at most that long.
    std::this_thread::sleep_until(std::min(wake, now + std::chrono::milliseconds(10)));
  }
}

void EventLoop::Watch(int fd, std::function<void()> onReady, std::function<bool()> pending) {
  // Replacing through Unwatch keeps a single watcher per descriptor.
  Unwatch(fd);
  watchers_.push_back({fd, std::move(onReady), std::move(pending)});
}

void EventLoop::Unwatch(int fd) {
  std::erase_if(watchers_, [fd](const Watcher& w) { return w.Fd == fd; });
}

void EventLoop::Run(const std::function<bool()>& done) {
  while (!done()) {
    ProcessEvents();
    if (done()) return;
    // Input already queued by a watcher runs without sleeping.
    bool queued = false;
    // A copy is iterated because a callback may Watch or Unwatch.
    for (const Watcher& w : std::vector<Watcher>(watchers_)) {
      if (w.Pending && w.Pending()) {
        queued = true;
        RunGuarded(w.OnReady);
      }
    }
    // Queued input may have made work or finished the run, so the pass starts over without
    // sleeping.
    if (queued) continue;

    int timeout = -1;
    Clock::time_point due;
    if (!pendingPaints_.empty()) {
      timeout = 0;
    } else if (NextDue(&due)) {
      const auto wait = std::chrono::ceil<std::chrono::milliseconds>(due - Now()).count();
      // Example: a timer due in 2.3 ms gives 3, an overdue one gives 0, and anything beyond 60 s
      // is capped at 60 000.
      timeout = static_cast<int>(std::clamp<long long>(wait, 0, 60'000));
    }
    if (watchers_.empty()) {
      // No watchers, no queued paint and no active timer means nothing could ever happen.
      if (timeout < 0) return;  // nothing could ever happen
      std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
      continue;
    }
    std::vector<pollfd> fds;
    for (const Watcher& w : watchers_) fds.push_back({w.Fd, POLLIN, 0});
    // A copy keeps each pollfd's index matched to its callback even when a callback changes
    // watchers_.
    const std::vector<Watcher> watching = watchers_;
    if (::poll(fds.data(), fds.size(), timeout) < 0) {
      // A signal interrupted the wait; the pass is simply repeated.
      if (errno == EINTR) continue;
      throw std::runtime_error("The event loop cannot wait for input");
    }
    for (std::size_t i = 0; i < fds.size(); ++i)
      if (fds[i].revents != 0) RunGuarded(watching[i].OnReady);
  }
}

// The timer belongs to the loop of the constructing thread; its first tick is due one interval
// after construction.
Timer::Timer() : loop_(EventLoop::Current()) {
  Restart();
  loop_.AddTimer(this);
}

Timer::~Timer() { loop_.RemoveTimer(this); }

void Timer::SetEnabled(bool value) {
  if (enabled_ == value) return;
  enabled_ = value;
  // Enabling sets the next tick one full interval from now.
  Restart();
}

void Timer::SetInterval(std::uint32_t ms) {
  if (interval_ == ms) return;
  interval_ = ms;
  Restart();
}

void Timer::Restart() { due_ = loop_.Now() + std::chrono::milliseconds(interval_); }

}  // namespace kiv::win
