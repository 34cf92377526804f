// The type library's series kinds: ESeriesClass values and the class each one names. A kind
// whose class is not built into this library is not registered by name, so asking for it fails
// with "Class %s not found".
#pragma once

#include <cstdint>
#include <iterator>

#include "automation/class_tables.h"

namespace kiv {

enum ESeriesClass : std::int32_t {
  scLine = 0,
  scBar = 1,
  scHorizBar = 2,
  scArea = 3,
  scPoint = 4,
  scPie = 5,
  scFastLine = 6,
  scShape = 7,
  scGantt = 8,
  scBubble = 9,
  scArrow = 10,
  scCandle = 11,
  scPolar = 12,
  scSurface = 13,
  scVolume = 14,
  scErrorBar = 15,
  scBezier = 16,
  scContour = 17,
  scError = 18,
  scPoint3D = 19,
  scRadar = 20,
  scClock = 21,
  scWindRose = 22,
  scBar3D = 23,
  scImageBar = 24,
  scDonut = 25,
  scTriSurface = 26,
  scBox = 27,
  scHorizBox = 28,
  scHistogram = 29,
  scColorGrid = 30,
  scBarJoin = 31,
  scHighLow = 32,
  scWaterfall = 33,
  scSmith = 34,
  scPyramid = 35,
  scMap = 36,
  scHorizLine = 37,
  scFunnel = 38,
  scCalendar = 39,
  scHorizArea = 40,
  scPointFigure = 41,
  scGauge = 42,
  scVector3D = 43,
  scTower = 44,
};

// The series class of each ESeriesClass value, by name.
using automation::SeriesClassNames;
static_assert(std::size(SeriesClassNames) == scTower + 1);

// The axes a host names: custom axes have no fixed value.
enum EAxisType : std::int32_t { atLeft = 0, atTop = 1, atRight = 2, atBottom = 3, atDepth = 4, atCustom = 5 };

}  // namespace kiv
