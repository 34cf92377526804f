/*
 * Helpers that the series interfaces share. CheckIndex and ArrayNumbers validate what a host
 * passes in. SetPoints resizes a series to n points and rewrites whole value lists inside one
 * BeginUpdate/EndUpdate bracket. ListNamed reaches a value list through a published property of
 * the series.
 */
#include "automation/series_ops.h"

#include <algorithm>
#include <string>

#include "automation/messages.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/series.h"
#include "engine/valuelist.h"
#include "platform/com/guarded.h"

namespace kiv::automation {

// With count 5, index 4 passes and index 5 or -1 raises.
std::int32_t CheckIndex(std::int32_t index, std::int32_t count) {
  if (index < 0 || index >= count)
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(index)}));
  return index;
}

std::span<const double> ArrayNumbers(const TCall& c, std::size_t arg, std::size_t count,
                                     std::vector<double>& copy) {
  const com::SafeArray* a = c.Array(arg);
  if (!a) throw com::ComError(com::DISP_E_TYPEMISMATCH, "An array is expected");
  if (a->Count() < count)
    throw com::ComError(com::E_INVALIDARG, "The array has fewer elements than asked for");
  // The array's own storage is returned only when its elements are doubles and there are at least
  // count of them. In that case the span points into the argument. Otherwise the values are
  // converted into copy, and the returned span views copy, so copy must outlive that span.
  if (const std::span<const double> reals = a->Reals();
      reals.size() >= count && a->ElementType() == com::VT_R8)
    return reals.first(count);
  copy.resize(count);
  a->CopyReals(copy);
  return copy;
}

void SetPoints(TChartSeries& s, std::int32_t n, std::span<const TListValues> lists) {
  // Pointer comparison: true when the list is one of those that receive new values.
  const auto given = [&](const TChartValueList* list) {
    return std::any_of(lists.begin(), lists.end(), [&](const TListValues& l) { return l.List == list; });
  };
  const std::int32_t old = s.Count();
  TChartValueList& xs = *s.XValues();
  s.BeginUpdate();
  try {
    // Shrinking deletes the trailing points; for example, going from 10 to 4 points deletes 6
    // points starting at index 4.
    if (n < old) s.DeleteRange(n, old - n);
    if (n > old) {
      if (s.ColorList()) {
        // Stored colours follow the points one by one: new points come at the end.
        // Nothing may refuse them either.
        const TChartListOrder order = xs.Order();
        // The handler is taken out and the X order is cleared so that AddXY appends at the end and
        // nothing rejects a point. Both are restored whether the adds succeed or throw.
        auto beforeAdd = std::move(s.OnBeforeAdd);
        s.OnBeforeAdd = nullptr;
        xs.SetOrder(loNone);
        const auto restore = [&] {
          xs.SetOrder(order);
          s.OnBeforeAdd = std::move(beforeAdd);
        };
        try {
          // Each new point gets X equal to its index and 0 for the other value; the lists passed
          // in are overwritten below.
          for (std::int32_t i = old; i < n; ++i) s.AddXY(i, 0);
        } catch (...) {
          restore();
          throw;
        }
        restore();
      } else {
        // Without colours, each list not being replaced grows by n - old zeros. The replaced lists
        // are rebuilt from scratch below.
        for (TChartValueList* list : s.ValuesList())
          if (!given(list)) list->AppendRepeated(0, n - old);
      }
    }
    for (const TListValues& l : lists) {
      l.List->ClearValues();
      if (l.Values.empty()) {
        l.List->AppendRepeated(0, n);
        l.List->FillSequence();
      } else {
        l.List->Append(l.Values);
      }
    }
  } catch (...) {
    // EndUpdate runs on the failure path as well, so every BeginUpdate is balanced.
    s.EndUpdate();
    throw;
  }
  s.EndUpdate();
}

TChartValueList& ListNamed(TChartSeries& s, std::string_view property, const char* member) {
  const TPropInfo* p = s.ClassInfo().FindProperty(property);
  // Only an object-kind property with a getter is followed. The dynamic_cast then rejects an
  // object that is not a value list, and that also raises.
  TPersistent* object = p && p->Kind == TPropKind::Object && p->GetObject ? p->GetObject(s) : nullptr;
  auto* list = dynamic_cast<TChartValueList*>(object);
  if (!list) throw KivException(FormatMessage(KivMsg_NotAvailableForClass, {member, s.ClassName()}));
  return *list;
}

}  // namespace kiv::automation
