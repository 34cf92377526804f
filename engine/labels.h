// Optional text labels of a series' points.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv {

// One optional string per point. The list may be shorter than the number of points: a
// missing or empty entry reads as the empty string, so a series whose points carry no labels
// keeps an empty list and pays nothing per point.
class TLabelsList {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  bool Empty() const { return items_.empty(); }

  // The label of point index, or "" when the list does not reach it.
  const std::string& Label(std::int32_t index) const;
  // Stores a label, first appending empty entries when index lies beyond the end.
  void SetLabel(std::int32_t index, std::string text);
  // Inserts a label for a new point at index. Beyond the end, empty entries are appended up to
  // index; an empty label is stored only when the list already has entries.
  void Insert(std::int32_t index, std::string text);
  // Removes the entries of points index..index+quantity-1 that the list reaches.
  void Delete(std::int32_t index, std::int32_t quantity = 1);
  // Swaps the labels of two points (missing entries count as empty).
  void Exchange(std::int32_t a, std::int32_t b);
  void Clear();

 private:
  std::vector<std::string> items_;
};

}  // namespace kiv
