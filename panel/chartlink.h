// Chart links: the 32-bit handles by which companion controls and data sources attach to
// a chart in the same process. A handle names a live chart or nothing; it is never the
// chart's address, which does not fit in 32 bits, and it dies with its chart.
#pragma once

#include <cstdint>

namespace kiv {

class TCustomKivPanel;

// The chart's handle (above 0), given out on the first request.
std::int32_t ChartLinkOf(TCustomKivPanel* chart);
// The chart a handle names, or null for -1, unknown handles and destroyed charts.
TCustomKivPanel* ChartFromLink(std::int32_t link);
// Forgets the chart's handle (called when the chart is destroyed).
void ReleaseChartLink(TCustomKivPanel* chart);

}  // namespace kiv
