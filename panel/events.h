// Panel events and the listeners that receive them (tools, companion controls): mouse
// presses, moves and releases, and changes of the 3D switch. Series and page events
// derive from TKivEvent as well.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/input.h"

namespace kiv {

class TCustomKivPanel;

class TKivEvent {
 public:
  explicit TKivEvent(TCustomKivPanel* sender) : Sender(sender) {}
  virtual ~TKivEvent() = default;

  TCustomKivPanel* Sender;
};

enum TKivMouseEventKind : std::uint8_t { meDown, meUp, meMove };

class TKivMouseEvent : public TKivEvent {
 public:
  TKivMouseEvent(TCustomKivPanel* sender, TKivMouseEventKind event, TMouseButton button, TShiftState shift,
                 int x, int y)
      : TKivEvent(sender), Event(event), Button(button), Shift(shift), X(x), Y(y) {}

  TKivMouseEventKind Event;
  TMouseButton Button;  // mbLeft for moves, which carry no button
  TShiftState Shift;
  int X;
  int Y;
};

// The panel's View3D setting changed.
class TKivView3DEvent : public TKivEvent {
 public:
  using TKivEvent::TKivEvent;
};

// Receives the events a panel broadcasts.
class IKivEventListener {
 public:
  virtual void KivEvent(const TKivEvent& event) = 0;

 protected:
  ~IKivEventListener() = default;
};

// The panel's listeners, each once, in the order they were added. The list does not own
// them; a listener leaves the list before it is destroyed.
class TKivEventListeners {
 public:
  // Adds the listener unless it is there; returns its index either way.
  int Add(IKivEventListener* listener);
  // Removes the listener; an absent one is ignored.
  void Remove(IKivEventListener* listener);
  int IndexOf(const IKivEventListener* listener) const;
  int Count() const { return static_cast<int>(items_.size()); }
  IKivEventListener* operator[](int index) const { return items_[index]; }
  void Clear() { items_.clear(); }

 private:
  std::vector<IKivEventListener*> items_;
};

}  // namespace kiv
