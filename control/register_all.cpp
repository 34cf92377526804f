/*
 * Runs every folder's registration function inside std::call_once, so concurrent first calls wait
 * for a single run and later calls return at once.
 */
#include "control/register_all.h"

#include <chrono>
#include <cstdint>
#include <mutex>

#include "canvas/attributes.h"
#include "chart/chart.h"
#include "control/chart_chart.h"
#include "control/tchart_dispatch.h"
#include "engine/series.h"
#include "exchange/register.h"
#include "functions/register.h"
#include "panel/shapes.h"
#include "series/register.h"
#include "tools/register.h"

namespace kiv {

void RegisterAll() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterAttributeClasses();
    RegisterShapeClasses();
    RegisterChartClasses();
    RegisterSeriesKinds();
    RegisterFunctionKinds();
    RegisterToolKinds();
    RegisterExportFormats();
    RegisterClass(TChartChart::Info);
    RegisterControlInterfaces();
    // The seed is the clock's tick count since the epoch, cut to 32 bits; the tick unit is
    // whatever the standard library's system_clock uses.
    RandSeed(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
  });
}

}  // namespace kiv
