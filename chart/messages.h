// Message texts of the chart composition (legend, titles, walls, chart object).
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_LegendFirstValue;

}  // namespace kiv
