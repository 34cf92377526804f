// The event loop of a thread: it owns the thread's timers and the windows waiting to be
// painted, and runs them when the host pumps it. The control is apartment-threaded, so
// every timer and window belongs to the loop of the thread that created it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace kiv::win {

class Timer;
class Window;

class EventLoop {
 public:
  using Clock = std::chrono::steady_clock;
  using TimeSource = std::function<Clock::time_point()>;

  // The calling thread's loop.
  static EventLoop& Current();

  EventLoop(const EventLoop&) = delete;
  EventLoop& operator=(const EventLoop&) = delete;

  // The loop's time: the steady clock unless a time source was installed (tests install
  // one they advance by hand). An empty source restores the steady clock.
  Clock::time_point Now() const;
  void SetTimeSource(TimeSource source);

  // Runs every timer that is due (each at most once: late ticks are not queued up) and
  // paints every window waiting for it. Returns how many events ran. An error raised by a
  // tick or a paint does not stop the loop: it is shown as an error message box and the
  // next event runs.
  int ProcessEvents();
  // Pumps until the given real time has passed, sleeping between events.
  void RunFor(std::chrono::milliseconds duration);
  // When the next timer is due, or none.
  bool NextDue(Clock::time_point* due) const;

  // Watches a file descriptor: onReady runs when it can be read. pending, when given, tells
  // whether input was already read into a buffer of the watcher's own (a display connection's
  // queue): that input makes no activity on the descriptor, so the loop asks before it sleeps.
  // One watch per descriptor; watching it again replaces the callbacks.
  void Watch(int fd, std::function<void()> onReady, std::function<bool()> pending = {});
  void Unwatch(int fd);
  // Runs timers, paints and watched input until done answers true, sleeping in between until
  // the next timer is due or a watched descriptor has input.
  void Run(const std::function<bool()>& done);

 private:
  friend class Timer;
  friend class Window;
  EventLoop() = default;

  void AddTimer(Timer* t);
  void RemoveTimer(Timer* t);
  void PostPaint(Window* w);
  void RemoveWindow(Window* w);
  bool IsTimerAlive(const Timer* t) const;
  bool IsWindowPending(const Window* w) const;

  struct Watcher {
    int Fd;
    std::function<void()> OnReady;
    std::function<bool()> Pending;
  };

  TimeSource timeSource_;
  std::vector<Watcher> watchers_;
  std::vector<Timer*> timers_;
  std::vector<Window*> pendingPaints_;
};

// A timer of the calling thread's loop. When enabled with an interval above 0 it ticks
// every Interval milliseconds; the tick calls OnTimer. Changing the interval or enabling
// restarts the period.
class Timer {
 public:
  Timer();
  ~Timer();
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value);
  std::uint32_t Interval() const { return interval_; }
  void SetInterval(std::uint32_t ms);

  std::function<void()> OnTimer;

 private:
  friend class EventLoop;
  void Restart();
  bool Active() const { return enabled_ && interval_ > 0; }

  EventLoop& loop_;
  bool enabled_ = true;
  std::uint32_t interval_ = 1000;
  EventLoop::Clock::time_point due_{};
};

}  // namespace kiv::win
