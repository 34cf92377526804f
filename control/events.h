// The conversions of engine values to the values the host's events carry.
#pragma once

#include <cstdint>

#include "platform/window/input.h"

namespace kiv {

class TChartAxis;
class TChartSeries;
class TCustomAxisPanel;

// EMouseButton: 1 shifted left by the button's ordinal (left 1, right 2, middle 4).
constexpr std::int32_t EventButton(TMouseButton button) { return std::int32_t{1} << button; }

// One EShiftState value: Shift wins over Ctrl, Ctrl over Alt; mouse-button flags are ignored.
constexpr std::int32_t EventShift(TShiftState shift) {
  if (shift & ssShift) return 1;  // ssShift
  if (shift & ssCtrl) return 4;   // ssCtrl
  if (shift & ssAlt) return 2;    // ssAlt
  return 0;                       // ssNone
}

// The axis number: a custom axis gives its position in the chart's list of axes (5 and
// up); otherwise depth 4, top 1 / bottom 3, right 2 / left 0 (EAxisType).
std::int32_t EventAxis(const TCustomAxisPanel& chart, const TChartAxis* axis);

// The series' position in the chart's series list; -1 for none.
std::int32_t EventSeries(const TCustomAxisPanel& chart, const TChartSeries* series);

}  // namespace kiv
