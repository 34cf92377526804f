// Change notification: objects whose setters compare first and tell their owner once per
// change through one callback.
#pragma once

#include <functional>

#include "core/persistent.h"

namespace kiv {

// The owner's change callback; the sender is the object whose value changed.
using TNotifyEvent = std::function<void(TPersistent* sender)>;

// A persistent object owned by an element, reporting every change of its settings to the
// owner through one callback given at construction. Updates can be batched: between
// BeginUpdate and EndUpdate changes are collected and the owner is told once at the end.
class TNotifyPersistent : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TNotifyPersistent(TNotifyEvent onChange = {}) : onChange_(std::move(onChange)) {}

  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent onChange) { onChange_ = std::move(onChange); }

  // Tells the owner that this object changed (or remembers it while updating).
  void Changed() { NotifyChange(this); }

  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  bool Updating() const { return updating_ > 0; }

 protected:
  // Stores a new value and tells the owner; an unchanged value does nothing.
  template <class T, class V>
  bool Store(T& field, const V& value) {
    if (field == value) return false;
    field = value;
    Changed();
    return true;
  }

  // Assign for attribute classes: when the source is of the given class (usually the
  // object's own), copies its published properties with one change report and returns true.
  bool AssignFrom(const TPersistent& source, const TClassInfo& kind) {
    if (!source.InheritsFrom(kind) || !InheritsFrom(kind)) return false;
    BeginUpdate();
    try {
      AssignProperties(*this, source);
    } catch (...) {
      EndUpdate();
      throw;
    }
    EndUpdate();
    return true;
  }

  // Change reports of sub-objects pass through their parent, so that they follow the
  // parent's callback and its update batching while keeping themselves as the sender.
  void NotifyChange(TPersistent* sender);

  // The callback a sub-object is created with: it reports through this object.
  TNotifyEvent ForwardTo() {
    return [this](TPersistent* sender) { NotifyChange(sender); };
  }

 private:
  TNotifyEvent onChange_;
  int updating_ = 0;
  bool pending_ = false;
};

}  // namespace kiv
