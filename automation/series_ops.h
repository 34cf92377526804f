// Operations on series shared by the series interfaces: index checks, arrays of numbers from
// hosts, and putting whole value lists into a series at once.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "automation/member.h"

namespace kiv {
class TChartSeries;
class TChartValueList;
}  // namespace kiv

namespace kiv::automation {

// An index into a list of count items; raises "List index out of bounds (%d)" outside it.
std::int32_t CheckIndex(std::int32_t index, std::int32_t count);

// The first count numbers of the array argument arg: the array's own storage when it holds
// doubles, else converted into copy. Raises when the argument is no array or a shorter one.
std::span<const double> ArrayNumbers(const TCall& c, std::size_t arg, std::size_t count,
                                     std::vector<double>& copy);

// The values one list of a series takes; no values (for the X list): 0, 1, 2 ...
struct TListValues {
  TChartValueList* List;
  std::span<const double> Values;
};

// The series gets exactly n points: the listed value lists take the given values; the other
// value lists, the labels and the point colours are kept for the first points and default for
// new ones. Dependents are told and the chart repaints once.
void SetPoints(TChartSeries& series, std::int32_t n, std::span<const TListValues> lists);

// The value list a published property of the series names; raises "%s is not available for
// series of class %s" when the series has none of that name.
TChartValueList& ListNamed(TChartSeries& series, std::string_view property, const char* member);

}  // namespace kiv::automation
