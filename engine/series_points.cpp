// Points and values: adding, deleting, ordering and colouring the points of a series.
#include <algorithm>
#include <memory>

#include "core/exceptions.h"
#include "engine/axispanel.h"
#include "engine/marks.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

// ---------------------------------------------------------------- Adding points

std::int32_t TChartSeries::AddXY(double x, double y, const std::string& label, TColor color) {
  // x and y are staged as temp values before OnBeforeAdd runs, and the insert below reads them
  // back through TempValue() after the handler has had its turn.
  xValues_->SetTempValue(x);
  yValues_->SetTempValue(y);
  // A handler that returns false cancels the add: -1 comes back and no list is touched.
  if (OnBeforeAdd && !OnBeforeAdd(this)) return -1;
  // AddInOrder picks the slot that keeps the X order. Each later list then inserts its own staged
  // value at that same index, so a point's values stay in one column.
  std::int32_t index = xValues_->AddInOrder(xValues_->TempValue());
  for (std::int32_t i = 1; i < valuesList_.Count(); ++i) {
    TChartValueList* list = valuesList_[i];
    list->InsertAt(index, list->TempValue());
  }
  InsertColor(index, color);
  // The label list is kept only once some label exists. From then on an empty label is still
  // inserted, so labels stay aligned with the points.
  if (!label.empty() || !labels_.Empty()) labels_.Insert(index, label);
  AfterAdd(index);
  return index;
}

std::int32_t TChartSeries::Add(double value, const std::string& label, TColor color) {
  // The point's position supplies the other coordinate. With verticalValues_ set and 3 points
  // already present, Add(7) becomes AddXY(3, 7).
  return verticalValues_ ? AddXY(Count(), value, label, color) : AddXY(value, Count(), label, color);
}

std::int32_t TChartSeries::AddNull(const std::string& label) { return Add(0, label, clNone); }

std::int32_t TChartSeries::AddNullXY(double x, double y, const std::string& label) {
  return AddXY(x, y, label, clNone);
}

void TChartSeries::AddArray(std::span<const double> values) {
  // The update count makes AfterAdd skip its per-point events. EndUpdate in the catch keeps the
  // count balanced when an Add throws.
  BeginUpdate();
  try {
    for (double v : values) Add(v);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

// True means the block can be appended to the lists directly. That needs an open update, no
// OnBeforeAdd handler, no colour list and no labels.
bool TChartSeries::AddsInOneBlock(std::span<const double> x) const {
  // No single add is watched and no point goes anywhere but the end.
  if (updateCount_ == 0 || OnBeforeAdd || colors_ || !labels_.Empty()) return false;
  const TChartListOrder order = xValues_->Order();
  if (order == loNone || x.empty()) return true;
  // An empty series compares the first value with itself. For an ascending series whose last x is
  // 5, the block {6, 6, 8} passes and {6, 4} fails.
  double previous = xValues_->Count() > 0 ? xValues_->Last() : x[0];
  // Branch-free over the whole block: a block is either all in order or added point by point.
  bool inOrder = true;
  if (order == loAscending) {
    for (const double v : x) {
      inOrder &= v >= previous;
      previous = v;
    }
  } else {
    for (const double v : x) {
      inOrder &= v <= previous;
      previous = v;
    }
  }
  return inOrder;
}

// The last point becomes the staged value, and lists from index 2 on are padded with n copies of
// their staged value, so every list keeps the same length.
void TChartSeries::AfterBlock(double x, double y, std::int32_t n) {
  xValues_->SetTempValue(x);
  yValues_->SetTempValue(y);
  for (std::int32_t k = 2; k < valuesList_.Count(); ++k)
    valuesList_[k]->AppendRepeated(valuesList_[k]->TempValue(), n);
}

void TChartSeries::AddXYs(std::span<const double> x, std::span<const double> y) {
  // With unequal spans the extra tail is ignored: 5 x values and 3 y values add 3 points.
  const std::size_t n = std::min(x.size(), y.size());
  if (n == 0) return;
  // Otherwise each point goes through AddXY, which inserts in order and fires the per-point
  // events.
  if (!AddsInOneBlock(x.first(n))) {
    for (std::size_t i = 0; i < n; ++i) AddXY(x[i], y[i]);
    return;
  }
  xValues_->Append(x.first(n));
  yValues_->Append(y.first(n));
  AfterBlock(x[n - 1], y[n - 1], static_cast<std::int32_t>(n));
}

void TChartSeries::AddXYs(TValueBlock&& x, TValueBlock&& y) {
  // Unequal, empty or out-of-order blocks go through the span overload, which copies and
  // truncates.
  if (x.size() != y.size() || x.empty() || !AddsInOneBlock(x)) {
    AddXYs(std::span<const double>(x.data(), x.size()), std::span<const double>(y.data(), y.size()));
    return;
  }
  // The last values are read before the blocks are moved away.
  const double lastX = x[x.size() - 1], lastY = y[y.size() - 1];
  const auto n = static_cast<std::int32_t>(x.size());
  xValues_->Append(std::move(x));
  yValues_->Append(std::move(y));
  AfterBlock(lastX, lastY, n);
}

// The colour list is created only by the first colour other than clKivColor. At that moment
// Count() already includes the new point, so Count() - 1 defaults fill the other points before the
// insert. For example, with 4 points the list starts with 3 defaults.
void TChartSeries::InsertColor(std::int32_t index, TColor color) {
  if (!colors_) {
    if (color == clKivColor) return;
    // The list appears with the first explicit colour: one default entry per other point.
    colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(Count() - 1), clKivColor);
  }
  colors_->insert(colors_->begin() + index, color);
}

void TChartSeries::AfterAdd(std::int32_t index) {
  // While an update is open, the handler, the dependents and the repaint are all skipped.
  if (updateCount_ > 0) return;
  if (OnAfterAdd) OnAfterAdd(this, index);
  NotifyValue(veAdd, index);
  if (Active()) Repaint();
}

// ---------------------------------------------------------------- Points

void TChartSeries::Delete(std::int32_t index) {
  // The message carries the bad index and the last valid index.
  if (index < 0 || index >= Count())
    throw ChartException(
        FormatMessage(KivMsg_SeriesDelete, {std::to_string(index), std::to_string(Count() - 1)}));
  for (TChartValueList* list : valuesList_) list->Delete(index);
  if (colors_ && index < static_cast<std::int32_t>(colors_->size())) colors_->erase(colors_->begin() + index);
  labels_.Delete(index);
  DeleteMarkPositions(index, 1);
  NotifyValue(veDelete, index);
  if (Active()) Repaint();
}

void TChartSeries::DeleteRange(std::int32_t start, std::int32_t quantity) {
  // A bad start or a non-positive quantity is ignored rather than thrown. The quantity is clipped,
  // so with 10 points, start 8 and quantity 5 delete 2 points.
  if (start < 0 || start >= Count() || quantity <= 0) return;
  quantity = std::min(quantity, Count() - start);
  for (TChartValueList* list : valuesList_) list->Delete(start, quantity);
  if (colors_) {
    auto first = colors_->begin() + std::min<std::size_t>(start, colors_->size());
    auto last = colors_->begin() + std::min<std::size_t>(std::size_t(start) + quantity, colors_->size());
    colors_->erase(first, last);
    // An emptied colour list is dropped, so StoredColor answers clKivColor again.
    if (colors_->empty()) colors_.reset();
  }
  labels_.Delete(start, quantity);
  DeleteMarkPositions(start, quantity);
  // Index -1 tells dependents that a range was deleted, not a single point.
  NotifyValue(veDelete, -1);
  if (Active()) Repaint();
}

void TChartSeries::Clear() {
  for (TChartValueList* list : valuesList_) list->ClearValues();
  colors_.reset();
  labels_.Clear();
  ClearMarks();
  PointsCleared();
  if (OnClearValues) OnClearValues(this);
  NotifyValue(veClear, 0);
  // No repaint while the parent chart is being destroyed.
  if (Active() && ParentChart() != nullptr && !ParentChart()->IsDestroying()) Repaint();
}

// Swaps every value list, the colour entry and the label, but sends no notification; callers send
// it.
void TChartSeries::ExchangePoints(std::int32_t a, std::int32_t b) {
  for (TChartValueList* list : valuesList_) list->SwapEntries(a, b);
  if (colors_) std::swap((*colors_)[a], (*colors_)[b]);
  if (!labels_.Empty()) labels_.Exchange(a, b);
}

void TChartSeries::SwapValues(std::int32_t a, std::int32_t b) {
  ExchangePoints(a, b);
  NotifyValue(veModify, a);
}

// The quicksort moves whole points through ExchangePoints and sends one veModify at the end
// instead of one per swap.
void TChartSeries::SortPoints(TIndexCompare compare) {
  if (Count() < 2) return;
  auto swap = [this](std::int32_t a, std::int32_t b) { ExchangePoints(a, b); };
  IndexQuickSort(0, Count() - 1, compare, swap);
  NotifyValue(veModify, 0);
}

void TChartSeries::SortByLabels(TChartListOrder order) {
  if (order == loNone) return;
  // Labels compare byte-wise through std::string::compare; the result is cut to -1, 0 or 1 and
  // negated for descending order.
  auto compare = [this, order](std::int32_t a, std::int32_t b) {
    int c = labels_.Label(a).compare(labels_.Label(b));
    std::int32_t r = c < 0 ? -1 : (c > 0 ? 1 : 0);
    return order == loDescending ? -r : r;
  };
  SortPoints(compare);
  positionList_->FillSequence();
  Repaint();
}

void TChartSeries::SetPointValue(std::int32_t index, double value) {
  // Only mainList_ changes, and no dependents are notified.
  mainList_->SetValue(index, value);
  Repaint();
}

void TChartSeries::SetPointLabel(std::int32_t index, const std::string& text) {
  labels_.SetLabel(index, text);
  Repaint();
}

// Any index without an entry, including an index past a shorter list, reads as clKivColor.
TColor TChartSeries::StoredColor(std::int32_t index) const {
  if (colors_ && index >= 0 && index < static_cast<std::int32_t>(colors_->size())) return (*colors_)[index];
  return clKivColor;
}

// A stored colour wins. Next comes the per-point default, taken from the chart or from
// DefaultSeriesColor when there is no chart. Last comes the series colour.
TColor TChartSeries::PointColor(std::int32_t index) const {
  TColor color = StoredColor(index);
  if (color != clKivColor) return color;
  if (colorEachPoint_) {
    return ParentChart() != nullptr ? ParentChart()->GetDefaultColor(index) : DefaultSeriesColor(index);
  }
  return seriesColor_;
}

void TChartSeries::SetPointColor(std::int32_t index, TColor color) {
  if (index < 0 || index >= Count()) return;
  if (!colors_) {
    if (color == clKivColor) return;
    // Unlike InsertColor, no point is being added here, so all Count() entries start as the
    // default.
    colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(Count()), clKivColor);
  }
  (*colors_)[index] = color;
  Repaint();
}

// ---------------------------------------------------------------- Memory

std::size_t TChartSeries::DataBytes() const {
  std::size_t bytes = 0;
  // Counts reserved capacity rather than used size; labels are not included.
  for (const TChartValueList* list : valuesList_) bytes += list->CapacityBytes();
  if (colors_) bytes += colors_->capacity() * sizeof(TColor);
  return bytes;
}

}  // namespace kiv
