/*
 * Shared helpers of the function classes: range clamping, summation through TCompensatedSum, span
 * views and name lookup of value lists, and the test for candle-like sources.
 */
#include "functions/numeric.h"

#include <algorithm>

#include "core/persistent.h"
#include "engine/series.h"
#include "engine/valuelist.h"

namespace kiv::fn {

// Only first and last both at -1 mean the whole list; a lone last of -1 leaves the range empty.
// Example: count 5, first 3 and last 10 give 3..4.
bool ResolveRange(std::int32_t count, std::int32_t& first, std::int32_t& last) {
  if (first == -1 && last == -1) {
    first = 0;
    last = count - 1;
  }
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  return first <= last;
}

double Sum(std::span<const double> values) {
  TCompensatedSum s;
  for (double v : values) s.Add(v);
  return s.Value();
}

std::span<const double> Values(const TChartValueList* list) {
  if (list == nullptr || list->Count() == 0) return {};
  return {list->Data(), static_cast<std::size_t>(list->Count())};
}

TChartValueList* FindValueList(const TChartSeries* series, const char* name) {
  // The first list whose name matches wins, and null is returned when none does.
  for (TChartValueList* list : series->ValuesList()) {
    if (SameText(list->Name(), name)) return list;
  }
  return nullptr;
}

bool IsOHLCSource(const TChartSeries* series) {
  return series != nullptr && FindValueList(series, "OPEN") != nullptr &&
         FindValueList(series, "HIGH") != nullptr && FindValueList(series, "LOW") != nullptr &&
         FindValueList(series, "CLOSE") != nullptr;
}

}  // namespace kiv::fn
