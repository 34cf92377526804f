/*
 * Keeps a tree of owned components and links between components that must hear of each other's
 * destruction. An owner lists its components, deletes them when it is destroyed, and passes each
 * insertion and removal through Notification to every component it owns. Free-notification links
 * are stored on both sides, so whichever side is destroyed first calls the other's Notification
 * with opRemove and drops the link. A new name is checked with FindComponent against the owner's
 * other components.
 */
#include "core/component.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/messages.h"
#include "core/propbuild.h"

namespace kiv {

namespace {

void Erase(std::vector<TComponent*>& list, TComponent* c) {
  auto it = std::find(list.begin(), list.end(), c);
  if (it != list.end()) list.erase(it);
}

constexpr TPropInfo kComponentProps[] = {
    // Names are unique among an owner's components: Assign never copies them.
    prop::String<TComponent, &TComponent::Name, &TComponent::SetName>("Name")
        .WithStored(StoredNever)
        .WithoutAssign(),
};

}  // namespace

constinit const TClassInfo TComponent::Info{
    .Name = "TComponent", .Parent = &TPersistent::Info, .Props = kComponentProps};

TComponent::TComponent(TComponent* owner) {
  if (owner) owner->InsertComponent(this);
}

TComponent::~TComponent() {
  // The liveness token expires first, and csDestroying keeps LivenessToken from making a new one,
  // so holders of the weak pointer see this component as gone during the teardown that follows.
  alive_.reset();
  state_ |= csDestroying;
  // Tell every component that asked about this one, and drop the links both ways.
  while (!freeNotifies_.empty()) {
    // The link is dropped on both sides before the notification, so the other's Notification finds
    // nothing left to remove.
    TComponent* other = freeNotifies_.back();
    freeNotifies_.pop_back();
    Erase(other->freeNotifies_, this);
    other->Notification(this, TOperation::opRemove);
  }
  while (!components_.empty()) {
    TComponent* child = components_.back();
    // Detaching first clears the child's owner, so its destructor does not call back into this
    // list.
    RemoveComponent(child);
    delete child;
  }
  if (owner_) owner_->RemoveComponent(this);
}

std::weak_ptr<const void> TComponent::LivenessToken() const {
  // Made only on demand; once destruction begins, the returned pointer is already expired.
  if (!alive_ && !(state_ & csDestroying)) alive_ = std::make_shared<const char>(0);
  return alive_;
}

void TComponent::SetName(const std::string& name) {
  if (name == name_) return;
  if (owner_ && !name.empty()) {
    TComponent* same = owner_->FindComponent(name);
    if (same && same != this) throw KivException(FormatMessage(KivMsg_DuplicateComponentName, {name}));
  }
  name_ = name;
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  if (name.empty()) return nullptr;
  for (TComponent* c : components_)
    if (SameText(c->name_, name)) return c;
  return nullptr;
}

int TComponent::ComponentIndex() const {
  if (!owner_) return -1;
  const auto& list = owner_->components_;
  return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

void TComponent::SetComponentIndex(int index) {
  if (!owner_) return;
  auto& list = owner_->components_;
  const int count = static_cast<int>(list.size());
  // Out-of-range indexes clamp: with three components, 10 becomes 2. Erasing before inserting
  // still gives the right slot: moving A to 2 in A,B,C gives B,C,A.
  index = std::clamp(index, 0, count - 1);
  const int current = ComponentIndex();
  if (current == index) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + index, this);
}

void TComponent::ExchangeComponentIndexes(TComponent* a, TComponent* b) {
  if (!a || !b || a == b) return;
  if (a->owner_ && a->owner_ == b->owner_) {
    auto& list = a->owner_->components_;
    std::iter_swap(std::find(list.begin(), list.end(), a), std::find(list.begin(), list.end(), b));
    return;
  }
  // Components with different owners each take the other's old position in their own owner's list,
  // clamped; one without an owner keeps its place.
  const int ia = a->ComponentIndex(), ib = b->ComponentIndex();
  if (ib >= 0) a->SetComponentIndex(ib);
  if (ia >= 0) b->SetComponentIndex(ia);
}

void TComponent::InsertComponent(TComponent* component) {
  if (!component || component->owner_ == this) return;
  // A component sits in one owner's list at a time.
  if (component->owner_) component->owner_->RemoveComponent(component);
  components_.push_back(component);
  component->owner_ = this;
  Notification(component, TOperation::opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
  if (!component || component->owner_ != this) return;
  Notification(component, TOperation::opRemove);
  Erase(components_, component);
  component->owner_ = nullptr;
}

void TComponent::SetDesigning(bool value) {
  if (value)
    state_ |= csDesigning;
  else
    state_ &= static_cast<std::uint8_t>(~csDesigning);
}

void TComponent::EndLoading() {
  state_ &= static_cast<std::uint8_t>(~csLoading);
  Loaded();
}

void TComponent::FreeNotification(TComponent* other) {
  if (!other || other == this) return;
  if (std::find(freeNotifies_.begin(), freeNotifies_.end(), other) == freeNotifies_.end()) {
    freeNotifies_.push_back(other);
    other->freeNotifies_.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* other) {
  if (!other) return;
  Erase(freeNotifies_, other);
  Erase(other->freeNotifies_, this);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component) RemoveFreeNotification(component);
  // Removals and insertions reach every owned component, so that siblings can drop
  // references to a component that goes away.
  const std::vector<TComponent*> owned = components_;
  for (TComponent* c : owned)
    if (c != component) c->Notification(component, operation);
}

}  // namespace kiv
