/*
 * Stores per-point labels sparsely: entries exist only as far as a label has been set or inserted,
 * and reads past the end give an empty string.
 */
#include "engine/labels.h"

#include <algorithm>

namespace kiv {

namespace {
// Lets Label return a reference for indices the list does not reach.
const std::string kEmpty;
}

const std::string& TLabelsList::Label(std::int32_t index) const {
  return index >= 0 && index < Count() ? items_[index] : kEmpty;
}

void TLabelsList::SetLabel(std::int32_t index, std::string text) {
  if (index < 0) return;
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
  items_[index] = std::move(text);
}

void TLabelsList::Insert(std::int32_t index, std::string text) {
  if (index < 0) return;
  // An empty label in an empty list reads the same as no entry, so the list stays empty.
  if (text.empty() && items_.empty()) return;
  if (index >= Count()) {
    items_.resize(static_cast<std::size_t>(index));
    items_.push_back(std::move(text));
  } else {
    items_.insert(items_.begin() + index, std::move(text));
  }
}

void TLabelsList::Delete(std::int32_t index, std::int32_t quantity) {
  if (index < 0 || index >= Count() || quantity <= 0) return;
  std::int32_t last = std::min(Count(), index + quantity);
  items_.erase(items_.begin() + index, items_.begin() + last);
}

void TLabelsList::Exchange(std::int32_t a, std::int32_t b) {
  if (a == b || a < 0 || b < 0) return;
  std::int32_t far = std::max(a, b);
  if (far >= Count()) {
    if (Label(std::min(a, b)).empty()) return;  // both empty
    items_.resize(static_cast<std::size_t>(far) + 1);
  }
  std::swap(items_[a], items_[b]);
}

void TLabelsList::Clear() {
  items_.clear();
  // Releases the capacity too.
  items_.shrink_to_fit();
}

}  // namespace kiv
