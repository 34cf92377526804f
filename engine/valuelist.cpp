#include "engine/valuelist.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "core/memory.h"
#include "core/propbuild.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

std::int32_t ValueListGrowthStep = 1000;

namespace {

constexpr const char* kOrderNames[] = {"loNone", "loAscending", "loDescending"};
static_assert(std::size(kOrderNames) == loDescending + 1);

using L = TChartValueList;

constexpr TPropInfo kValueListProps[] = {
    // The list's role in its series ("X", "Y", ...): always written, never copied.
    prop::String<L, &L::Name, &L::SetName>("Name").WithoutDefault().WithoutAssign(),
    prop::Enum<L, &L::Order, &L::SetOrder>("Order", kOrderNames)
        .WithOwnerDefault(prop::DefaultOf<L, &L::DefaultOrder>),
    prop::Bool<L, &L::DateTime, &L::SetDateTime>("DateTime")
        .WithOwnerDefault(prop::DefaultOf<L, &L::DefaultDateTime>),
    prop::String<TChartValueList, &TChartValueList::ValueSource, &TChartValueList::SetValueSource>(
        "ValueSource"),
    prop::LegacyFloat<TChartValueList, &TChartValueList::ReadMultiplier>("Multiplier"),
};

}  // namespace

constinit const TClassInfo TChartValueList::Info{
    .Name = "TChartValueList", .Parent = &TPersistent::Info, .Props = kValueListProps};

void IndexQuickSort(std::int32_t l, std::int32_t r, TIndexCompare compare, TIndexSwap swap) {
  // Hoare partition around the middle entry, whose index is followed through the swaps; the
  // left part is sorted before the right one. Pending right parts wait on a heap stack, so
  // unlucky data cannot exhaust the call stack.
  std::vector<std::pair<std::int32_t, std::int32_t>> pending;
  for (;;) {
    if (l < r) {
      std::int32_t i = l;
      std::int32_t j = r;
      std::int32_t m = l + (r - l) / 2;
      while (i < j) {
        while (compare(i, m) < 0) ++i;
        while (compare(m, j) < 0) --j;
        if (i < j) {
          swap(i, j);
          if (i == m) {
            m = j;
          } else if (j == m) {
            m = i;
          }
        }
        if (i <= j) {
          ++i;
          --j;
        }
      }
      if (i < r) pending.emplace_back(i, r);
      if (l < j) {
        r = j;
        continue;
      }
    }
    if (pending.empty()) return;
    l = pending.back().first;
    r = pending.back().second;
    pending.pop_back();
  }
}

TChartValueList::TChartValueList(TChartSeries* owner, std::string name)
    : owner_(owner), name_(std::move(name)) {
  if (owner_ != nullptr) owner_->ValuesList().Add(this);
  ClearValues();
}

TChartValueList::~TChartValueList() {
  // ClearValues is virtual; a derived list is gone by now, so release the array directly.
  std::free(values_);
}

namespace {

// The array of `values`, of which the first `used` are kept, grown to `capacity` values. A
// small array grows in place where it can; a large one moves to a block backed by huge pages,
// as on first writes faulting in 4 KiB pages one at a time costs far more than the copy.
double* Reallocate(double* values, std::size_t used, std::size_t capacity) {
  constexpr std::size_t kLarge = std::size_t{4} << 20;
  const std::size_t bytes = capacity * sizeof(double);
  if (bytes < kLarge) {
    void* p = std::realloc(values, bytes);
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<double*>(p);
  }
  auto* p = static_cast<double*>(AllocateBlock(bytes));
  if (used > 0) std::memcpy(p, values, used * sizeof(double));
  std::free(values);
  return p;
}

}  // namespace

TValueBlock::TValueBlock(std::initializer_list<double> values) {
  reserve(values.size());
  for (const double v : values) values_[size_++] = v;
}

TValueBlock::TValueBlock(const TValueBlock& other) {
  if (other.size_ == 0) return;
  reserve(other.size_);
  std::memcpy(values_, other.values_, other.size_ * sizeof(double));
  size_ = other.size_;
}

TValueBlock::~TValueBlock() { std::free(values_); }

void TValueBlock::reserve(std::size_t capacity) {
  if (capacity <= capacity_) return;
  if (capacity > std::numeric_limits<std::size_t>::max() / sizeof(double)) throw std::bad_alloc();
  values_ = Reallocate(values_, size_, capacity);
  capacity_ = capacity;
}

void TValueBlock::append(std::span<const double> values) {
  if (values.empty()) return;
  if (capacity_ - size_ < values.size()) reserve(std::max(size_ + values.size(), 2 * capacity_));
  std::memcpy(values_ + size_, values.data(), values.size() * sizeof(double));
  size_ += values.size();
}

double* TValueBlock::Release() {
  size_ = capacity_ = 0;
  return std::exchange(values_, nullptr);
}

TValueArray::TValueArray(std::int32_t count) {
  if (count <= 0) return;
  const std::size_t bytes = static_cast<std::size_t>(count) * sizeof(double);
  values_ = static_cast<double*>(AllocateBlock(bytes));  // huge pages for a large array
  count_ = count;
}

TValueArray::~TValueArray() { std::free(values_); }

TValueArray::TValueArray(TValueArray&& other) noexcept
    : values_(std::exchange(other.values_, nullptr)), count_(std::exchange(other.count_, 0)) {}

TValueArray& TValueArray::operator=(TValueArray&& other) noexcept {
  if (this != &other) {
    std::free(values_);
    values_ = std::exchange(other.values_, nullptr);
    count_ = std::exchange(other.count_, 0);
  }
  return *this;
}

void TChartValueList::TakeValues(TValueArray& values) noexcept {
  std::free(values_);
  values_ = std::exchange(values.values_, nullptr);
  count_ = std::exchange(values.count_, 0);
  capacity_ = count_;
  modified_ = true;
}

TValueArray TChartValueList::ReleaseValues() noexcept {
  TValueArray result;
  result.values_ = std::exchange(values_, nullptr);
  result.count_ = std::exchange(count_, 0);
  capacity_ = 0;
  modified_ = true;
  return result;
}

void TChartValueList::Reserve(std::int32_t capacity) {
  if (capacity <= capacity_) return;
  values_ = Reallocate(values_, static_cast<std::size_t>(count_), static_cast<std::size_t>(capacity));
  capacity_ = capacity;
}

namespace {

// Room for at least total values, doubling the old capacity at least (appending stays
// amortised linear).
std::int32_t GrownCapacity(std::int64_t total, std::int32_t capacity) {
  return static_cast<std::int32_t>(std::min<std::int64_t>(
      std::max<std::int64_t>(total, 2 * std::int64_t{capacity}), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void TChartValueList::Append(std::span<const double> values) {
  if (values.empty()) return;
  const std::int64_t total = std::int64_t{count_} + static_cast<std::int64_t>(values.size());
  if (total > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  if (total > capacity_) Reserve(GrownCapacity(total, capacity_));
  std::memcpy(values_ + count_, values.data(), values.size() * sizeof(double));
  count_ = static_cast<std::int32_t>(total);
  modified_ = true;
}

void TChartValueList::Append(TValueBlock&& values) {
  if (values.empty()) return;
  if (count_ > 0 || values.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    Append(std::span<const double>(values.data(), values.size()));
    return;
  }
  const auto count = static_cast<std::int32_t>(values.size());
  // The block may hold more room than a list counts: the list just uses less of it.
  const auto capacity = static_cast<std::int32_t>(
      std::min<std::size_t>(values.capacity(), std::numeric_limits<std::int32_t>::max()));
  std::free(values_);
  values_ = values.Release();
  count_ = count;
  capacity_ = capacity;
  modified_ = true;
}

void TChartValueList::AppendRepeated(double value, std::int32_t n) {
  if (n <= 0) return;
  const std::int64_t total = std::int64_t{count_} + n;
  if (total > std::numeric_limits<std::int32_t>::max()) throw std::bad_alloc();
  if (total > capacity_) Reserve(GrownCapacity(total, capacity_));
  std::fill(values_ + count_, values_ + total, value);
  count_ = static_cast<std::int32_t>(total);
  modified_ = true;
}

void TChartValueList::Grow() {
  if (count_ == capacity_) {
    // Geometric growth (never by less than the growth step) keeps appending amortised O(1).
    std::int64_t step = std::max<std::int64_t>({ValueListGrowthStep, capacity_, 1});
    std::int64_t wanted =
        std::min<std::int64_t>(std::int64_t{capacity_} + step, std::numeric_limits<std::int32_t>::max());
    if (wanted <= capacity_) throw std::bad_alloc();
    values_ = Reallocate(values_, static_cast<std::size_t>(count_), static_cast<std::size_t>(wanted));
    capacity_ = static_cast<std::int32_t>(wanted);
  }
  ++count_;
  modified_ = true;
}

void TChartValueList::ClearValues() {
  std::free(values_);
  values_ = nullptr;
  count_ = 0;
  capacity_ = 0;
  modified_ = true;
}

void TChartValueList::InsertAt(std::int32_t index, double value) {
  Grow();
  std::memmove(values_ + index + 1, values_ + index,
               static_cast<std::size_t>(count_ - 1 - index) * sizeof(double));
  values_[index] = value;
}

std::int32_t TChartValueList::AddInOrder(double value) {
  std::int32_t index = count_;
  if (order_ != loNone && count_ > 0) {
    double last = values_[count_ - 1];
    bool append = order_ == loAscending ? value >= last : value <= last;
    if (!append) {
      std::int32_t i = count_ - 1;
      if (order_ == loAscending) {
        while (i >= 0 && values_[i] > value) --i;
      } else {
        while (i >= 0 && values_[i] < value) --i;
      }
      index = i + 1;
    }
  }
  InsertAt(index, value);
  return index;
}

void TChartValueList::Delete(std::int32_t index) { Delete(index, 1); }

void TChartValueList::Delete(std::int32_t index, std::int32_t quantity) {
  std::memmove(values_ + index, values_ + index + quantity,
               static_cast<std::size_t>(count_ - index - quantity) * sizeof(double));
  count_ -= quantity;
  modified_ = true;
}

void TChartValueList::NotifyModify(std::int32_t index) {
  if (owner_ != nullptr) owner_->NotifyValue(veModify, index);
}

void TChartValueList::SetValue(std::int32_t index, double value) {
  values_[index] = value;
  modified_ = true;
  NotifyModify(index);
}

std::int32_t TChartValueList::Locate(double value) const {
  for (std::int32_t i = 0; i < count_; ++i) {
    if (values_[i] == value) return i;
  }
  return -1;
}

void TChartValueList::Recalc() const {
  if (count_ <= 0) {
    minValue_ = maxValue_ = 0;
  } else {
    // Four running extremes side by side, which the processor keeps apart; each starts at the
    // first value, as a single running pair would, so that NaN values never count unless the
    // first is one.
    const double first = values_[0];
    double lo[4] = {first, first, first, first}, hi[4] = {first, first, first, first};
    std::int32_t i = 1;
    for (; i + 4 <= count_; i += 4)
      for (int k = 0; k < 4; ++k) {
        const double v = values_[i + k];
        lo[k] = v < lo[k] ? v : lo[k];
        hi[k] = v > hi[k] ? v : hi[k];
      }
    for (; i < count_; ++i) {
      const double v = values_[i];
      lo[0] = v < lo[0] ? v : lo[0];
      hi[0] = v > hi[0] ? v : hi[0];
    }
    double a = lo[0], b = hi[0];
    for (int k = 1; k < 4; ++k) {
      a = lo[k] < a ? lo[k] : a;
      b = hi[k] > b ? hi[k] : b;
    }
    minValue_ = a;
    maxValue_ = b;
    // Each extreme is the first of its equals in its lane; equals apart only by the sign of
    // zero in different lanes leave the order to tell which came first.
    bool mixedZeros = false;
    for (int k = 0; k < 4; ++k)
      mixedZeros |= (lo[k] == a && std::signbit(lo[k]) != std::signbit(a)) ||
                    (hi[k] == b && std::signbit(hi[k]) != std::signbit(b));
    if (mixedZeros) {
      a = b = first;
      for (std::int32_t j = 1; j < count_; ++j) {
        const double v = values_[j];
        if (v < a)
          a = v;
        else if (v > b)
          b = v;
      }
      minValue_ = a;
      maxValue_ = b;
    }
  }
  modified_ = false;
  totalsStale_ = true;
}

void TChartValueList::RecalcTotals() const {
  if (count_ <= 0) {
    total_ = totalAbs_ = 0;
    totalsStale_ = false;
    return;
  }
  double sum = values_[0], sumAbs = std::fabs(values_[0]);
  for (std::int32_t i = 1; i < count_; ++i) {
    sum += values_[i];
    sumAbs += std::fabs(values_[i]);
  }
  total_ = sum;
  totalAbs_ = sumAbs;
  totalsStale_ = false;
}

double TChartValueList::MaxValue() const {
  if (modified_) Recalc();
  return maxValue_;
}

double TChartValueList::MinValue() const {
  if (modified_) Recalc();
  return minValue_;
}

double TChartValueList::Total() const {
  if (modified_) Recalc();
  if (totalsStale_) RecalcTotals();
  return total_;
}

double TChartValueList::TotalABS() const {
  if (modified_) Recalc();
  if (totalsStale_) RecalcTotals();
  return totalAbs_;
}

double TChartValueList::Range() const { return MaxValue() - MinValue(); }

void TChartValueList::FillSequence() {
  for (std::int32_t i = 0; i < count_; ++i) values_[i] = i;
  modified_ = true;
  NotifyModify(0);
}

void TChartValueList::Scroll() {
  // The multiset of values is unchanged, so the statistics stay valid.
  if (count_ > 0) std::rotate(values_, values_ + 1, values_ + count_);
}

void TChartValueList::SwapEntries(std::int32_t i, std::int32_t j) {
  std::swap(values_[i], values_[j]);
  modified_ = true;
}

void TChartValueList::Exchange(std::int32_t i, std::int32_t j) {
  SwapEntries(i, j);
  NotifyModify(i);
}

std::int32_t TChartValueList::Compare(std::int32_t i, std::int32_t j) const {
  double a = values_[i];
  double b = values_[j];
  std::int32_t result = a < b ? -1 : (a > b ? 1 : 0);
  return order_ == loDescending ? -result : result;
}

void TChartValueList::Sort() {
  if (order_ == loNone) return;
  auto compare = [this](std::int32_t a, std::int32_t b) { return Compare(a, b); };
  if (owner_ == nullptr) {
    auto swap = [this](std::int32_t a, std::int32_t b) { SwapEntries(a, b); };
    IndexQuickSort(0, count_ - 1, compare, swap);
  } else {
    owner_->SortPoints(compare);
  }
}

void TChartValueList::Assign(const TPersistent& source) {
  if (dynamic_cast<const TChartValueList*>(&source) == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  // The series copies its lists as part of its own Assign and refreshes once at the end:
  // the list's changes are not reported to it one by one.
  TChartSeries* owner = owner_;
  owner_ = nullptr;
  try {
    AssignProperties(*this, source);
  } catch (...) {
    owner_ = owner;
    throw;
  }
  owner_ = owner;
}

void TChartValueList::SetDateTime(bool value) {
  if (dateTime_ == value) return;
  dateTime_ = value;
  if (owner_ != nullptr) owner_->Repaint();
}

void TChartValueList::SetDefaultDateTime(bool value) {
  defaultDateTime_ = value;
  SetDateTime(value);
}

void TChartValueList::SetValueSource(const std::string& value) {
  if (valueSource_ == value) return;
  valueSource_ = value;
  if (owner_ != nullptr) owner_->CheckDataSource();
}

void TChartValueList::ReadMultiplier(double value) {
  if (value != 1) ShowErrorMessage("", KivMsg_ObsoleteMultiplier);
}

void TChartValueLists::Clear() {
  for (TChartValueList* list : lists_) delete list;
  lists_.clear();
}

}  // namespace kiv
