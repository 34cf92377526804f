// Components: named persistent objects with an owner. An owner keeps the list of the
// components it owns and destroys those still left when it is destroyed; names are unique
// among the components of one owner (compared without regard to case).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/persistent.h"

namespace kiv {

enum TComponentStateFlag : std::uint8_t {
  csLoading = 1 << 0,     // reading from a stream
  csDesigning = 1 << 1,   // in design mode
  csDestroying = 1 << 2,  // being destroyed
};

enum class TOperation : std::uint8_t { opInsert, opRemove };

class TComponent : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // A component with an owner must be allocated with new (or released from a unique_ptr):
  // the owner deletes the components it still owns when it is destroyed.
  explicit TComponent(TComponent* owner = nullptr);
  ~TComponent() override;

  const std::string& Name() const { return name_; }
  // Raises "A component named %s already exists" when the owner owns another component of
  // that name; the name is then unchanged.
  void SetName(const std::string& name);

  TComponent* Owner() const { return owner_; }
  const std::vector<TComponent*>& Components() const { return components_; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }
  TComponent* FindComponent(std::string_view name) const;

  // The position in the owner's list of components (the order in which they are stored);
  // -1 without an owner. Setting it moves the component there, clamped to the list.
  int ComponentIndex() const;
  void SetComponentIndex(int index);
  // Swaps the places of two components in their owners' lists (the same owner or not).
  static void ExchangeComponentIndexes(TComponent* a, TComponent* b);

  // Moves an owned component in or out of this owner's list.
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  std::uint8_t ComponentState() const { return state_; }
  bool IsLoading() const { return state_ & csLoading; }
  bool IsDesigning() const { return state_ & csDesigning; }
  bool IsDestroying() const { return state_ & csDestroying; }
  void SetDesigning(bool value);
  void BeginLoading() { state_ |= csLoading; }
  // Clears the loading flag and calls Loaded.
  void EndLoading();

  // The design position: low 16 bits left, high 16 bits top (the chart file's "Left" and "Top").
  std::int32_t DesignInfo() const { return designInfo_; }
  void SetDesignInfo(std::int32_t value) { designInfo_ = value; }

  // Asks to be told (through Notification with opRemove) when the other component is
  // destroyed, so that references to it can be cleared. The link is mutual.
  void FreeNotification(TComponent* other);
  void RemoveFreeNotification(TComponent* other);

  // A token that expires when the component is destroyed, so that holders of a weak reference
  // to it (the automation adapters) learn that it is gone without touching it.
  std::weak_ptr<const void> LivenessToken() const;

 protected:
  // Called after reading from a stream.
  virtual void Loaded() {}
  // Insertions into and removals from the owner's list, and the destruction of components
  // this one asked to hear about.
  virtual void Notification(TComponent* component, TOperation operation);

 private:
  std::string name_;
  TComponent* owner_ = nullptr;
  std::vector<TComponent*> components_;
  std::vector<TComponent*> freeNotifies_;
  std::int32_t designInfo_ = 0;
  std::uint8_t state_ = 0;
  mutable std::shared_ptr<const void> alive_;  // made on the first request
};

}  // namespace kiv
