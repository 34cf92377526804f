/*
 * While any update bracket is open, changes only set a pending flag; closing the outermost bracket
 * reports once, with this object as sender.
 */
#include "core/notify.h"

namespace kiv {

constinit const TClassInfo TNotifyPersistent::Info{
    .Name = "TNotifyPersistent", .Parent = &TPersistent::Info, .Props = {}};

void TNotifyPersistent::NotifyChange(TPersistent* sender) {
  if (updating_ > 0) {
    pending_ = true;
    return;
  }
  if (onChange_) onChange_(sender);
}

void TNotifyPersistent::EndUpdate() {
  if (updating_ == 0) return;
  if (--updating_ == 0 && pending_) {
    pending_ = false;
    if (onChange_) onChange_(this);
  }
}

}  // namespace kiv
