// Value lists: the growable arrays of doubles that hold one dimension of a series' points,
// with an optional order kept while adding and lazily cached statistics.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/persistent.h"

namespace kiv {

class TChartSeries;

enum TChartListOrder : std::uint8_t { loNone = 0, loAscending = 1, loDescending = 2 };

// Process-wide smallest capacity growth of a value list, in entries. Code that knows it will add
// many points raises it for the duration and restores it afterwards.
extern std::int32_t ValueListGrowthStep;

// An array of values filled outside a list and then handed to one whole
// (TChartValueList::TakeValues), for readers that check all their input before a list changes.
class TValueArray {
 public:
  TValueArray() = default;
  // Room for count values, not initialised; raises std::bad_alloc.
  explicit TValueArray(std::int32_t count);
  ~TValueArray();
  TValueArray(TValueArray&& other) noexcept;
  TValueArray& operator=(TValueArray&& other) noexcept;
  TValueArray(const TValueArray&) = delete;
  TValueArray& operator=(const TValueArray&) = delete;

  std::int32_t Count() const { return count_; }
  double* Data() { return values_; }
  double& operator[](std::size_t index) { return values_[index]; }
  double operator[](std::size_t index) const { return values_[index]; }

 private:
  friend class TChartValueList;
  double* values_ = nullptr;
  std::int32_t count_ = 0;
};

// A light, non-owning reference to a callable, for the index quicksort's callbacks.
template <typename Sig>
class TFunctionRef;

template <typename R, typename... A>
class TFunctionRef<R(A...)> {
 public:
  template <typename F>
  TFunctionRef(F&& f)  // NOLINT: implicit by design, like a function pointer
      : obj_(const_cast<void*>(static_cast<const void*>(&f))),
        call_([](void* o, A... a) -> R { return (*static_cast<std::remove_reference_t<F>*>(o))(a...); }) {}
  R operator()(A... a) const { return call_(obj_, a...); }

 private:
  void* obj_;
  R (*call_)(void*, A...);
};

using TIndexCompare = TFunctionRef<int(std::int32_t, std::int32_t)>;
using TIndexSwap = TFunctionRef<void(std::int32_t, std::int32_t)>;

// Sorts the index range l..r in place through compare(a, b) (-1, 0, 1) and swap(a, b).
// Not stable: entries with equal keys may change their relative order.
void IndexQuickSort(std::int32_t l, std::int32_t r, TIndexCompare compare, TIndexSwap swap);

// A growable array of values held in the storage of value lists, so that a list can take it
// over without copying (TChartSeries::AddXYs of blocks). Blocks of 4 MiB or more are backed
// by huge pages where the system has them.
class TValueBlock {
 public:
  using value_type = double;
  using iterator = double*;
  using const_iterator = const double*;

  TValueBlock() = default;
  TValueBlock(std::initializer_list<double> values);
  TValueBlock(const TValueBlock& other);
  TValueBlock(TValueBlock&& other) noexcept
      : values_(std::exchange(other.values_, nullptr)),
        size_(std::exchange(other.size_, 0)),
        capacity_(std::exchange(other.capacity_, 0)) {}
  TValueBlock& operator=(TValueBlock other) noexcept {
    swap(other);
    return *this;
  }
  ~TValueBlock();

  void swap(TValueBlock& other) noexcept {
    std::swap(values_, other.values_);
    std::swap(size_, other.size_);
    std::swap(capacity_, other.capacity_);
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::size_t capacity() const { return capacity_; }
  double* data() { return values_; }
  const double* data() const { return values_; }
  double& operator[](std::size_t index) { return values_[index]; }
  double operator[](std::size_t index) const { return values_[index]; }
  double front() const { return values_[0]; }
  double back() const { return values_[size_ - 1]; }
  double* begin() { return values_; }
  double* end() { return values_ + size_; }
  const double* begin() const { return values_; }
  const double* end() const { return values_ + size_; }

  // Makes room for `capacity` values; throws std::bad_alloc when there is none.
  void reserve(std::size_t capacity);
  void push_back(double value) {
    if (size_ == capacity_) reserve(capacity_ < 16 ? 16 : 2 * capacity_);
    values_[size_++] = value;
  }
  void append(std::span<const double> values);
  // Makes the first `size` values (at most the capacity) the block's, as the memory holds
  // them: for values written through data() past the end.
  void resize_for_overwrite(std::size_t size) { size_ = size < capacity_ ? size : capacity_; }
  // Frees the values.
  void clear() { TValueBlock().swap(*this); }

  // Gives up the array (freed with std::free); the block is empty afterwards.
  double* Release();

  friend bool operator==(const TValueBlock& a, std::span<const double> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
  }

 private:
  double* values_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

class TChartValueList : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // Appends itself to the owner's value lists, which then own it. A list without an owner
  // belongs to its creator.
  TChartValueList(TChartSeries* owner, std::string name);
  ~TChartValueList() override;

  TChartSeries* Owner() const { return owner_; }

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  std::int32_t Count() const { return count_; }

  // Plain reads: no bounds check (callers validate indices).
  double Value(std::int32_t index) const { return values_[index]; }
  double operator[](std::int32_t index) const { return values_[index]; }
  const double* Data() const { return values_; }
  // Stores, marks the statistics stale and tells the owner that the point was modified.
  void SetValue(std::int32_t index, double value);

  double First() const { return values_[0]; }
  double Last() const { return values_[count_ - 1]; }

  TChartListOrder Order() const { return order_; }
  void SetOrder(TChartListOrder order) { order_ = order; }
  // The Order that is not stored (ascending X values for most series); sets the order too.
  TChartListOrder DefaultOrder() const { return defaultOrder_; }
  void SetDefaultOrder(TChartListOrder order) {
    defaultOrder_ = order;
    order_ = order;
  }

  bool DateTime() const { return dateTime_; }
  void SetDateTime(bool value);
  // The DateTime value that is not stored; a series type that wants dates by default sets
  // both at once.
  bool DefaultDateTime() const { return defaultDateTime_; }
  void SetDefaultDateTime(bool value);

  const std::string& ValueSource() const { return valueSource_; }
  void SetValueSource(const std::string& value);

  // Staging slot for the value of a point being added, readable by the before-add event.
  double TempValue() const { return tempValue_; }
  void SetTempValue(double value) { tempValue_ = value; }

  bool Modified() const { return modified_; }
  void SetModified(bool value) { modified_ = value; }

  virtual std::int32_t AddInOrder(double value);
  virtual void ClearValues();
  virtual void InsertAt(std::int32_t index, double value);
  virtual void Delete(std::int32_t index);
  void Delete(std::int32_t index, std::int32_t quantity);

  std::int32_t Locate(double value) const;

  double MaxValue() const;
  double MinValue() const;
  double Total() const;
  double TotalABS() const;
  double Range() const;

  void FillSequence();
  void Scroll();
  void Exchange(std::int32_t i, std::int32_t j);
  std::int32_t Compare(std::int32_t i, std::int32_t j) const;
  void Sort();

  // From another value list: copies the published settings but the name (the list's role in
  // its series); the values are copied by the series.
  void Assign(const TPersistent& source) override;

  // Swaps two entries without notifying the owner: for reordering done by the series itself.
  void SwapEntries(std::int32_t i, std::int32_t j);

  // Stream: the legacy "Multiplier" property is accepted on reading and never written.
  void ReadMultiplier(double value);

  // Bytes reserved by the array.
  std::size_t CapacityBytes() const { return capacity_ * sizeof(double); }
  // Makes room for capacity values in one step, for code that knows how many it will add.
  void Reserve(std::int32_t capacity);
  // Appends values at the end, ignoring Order (the series checks it), as many InsertAt calls
  // at Count would; or one value n times.
  void Append(std::span<const double> values);
  void AppendRepeated(double value, std::int32_t n);
  // Takes the values of a block as Append would, without copying them when the list is empty.
  void Append(TValueBlock&& values);
  // Replaces the values by the array's, which the list takes over without copying (the array
  // is left empty); Order is not applied (the series checks it).
  void TakeValues(TValueArray& values) noexcept;
  // Hands the values over as an array, leaving the list empty.
  TValueArray ReleaseValues() noexcept;

 private:
  void Grow();  // Count += 1, enlarging the array when needed
  // The smallest and largest value; the totals follow only when they are asked for.
  void Recalc() const;
  void RecalcTotals() const;
  void NotifyModify(std::int32_t index);

  TChartSeries* owner_;
  std::string name_;
  double* values_ = nullptr;
  std::int32_t count_ = 0;
  std::int32_t capacity_ = 0;
  TChartListOrder order_ = loNone;
  TChartListOrder defaultOrder_ = loNone;
  bool dateTime_ = false;
  bool defaultDateTime_ = false;
  mutable bool modified_ = true;
  mutable bool totalsStale_ = true;  // the totals are older than the last Recalc
  std::string valueSource_;
  double tempValue_ = 0;
  mutable double maxValue_ = 0;
  mutable double minValue_ = 0;
  mutable double total_ = 0;
  mutable double totalAbs_ = 0;
};

// A series' value lists in creation order: X, Y, then the extra lists. Owns them.
class TChartValueLists {
 public:
  TChartValueLists() = default;
  ~TChartValueLists() { Clear(); }
  TChartValueLists(const TChartValueLists&) = delete;
  TChartValueLists& operator=(const TChartValueLists&) = delete;

  std::int32_t Count() const { return static_cast<std::int32_t>(lists_.size()); }
  TChartValueList* operator[](std::int32_t index) const { return lists_[index]; }
  TChartValueList* ValueList(std::int32_t index) const { return lists_[index]; }
  void Add(TChartValueList* list) { lists_.push_back(list); }
  // Frees every list.
  void Clear();

  auto begin() const { return lists_.begin(); }
  auto end() const { return lists_.end(); }

 private:
  std::vector<TChartValueList*> lists_;
};

}  // namespace kiv
