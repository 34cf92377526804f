// `kivplot plot` as a library: the chart it draws, for tests that look at what it draws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"

namespace kiv::cli {

// The chart `kivplot plot` draws for these arguments (the command's own, -o included), built
// and not drawn: the data read, the series added, the look applied. Throws kiv::KivException
// on bad options or data, with the command's message.
std::unique_ptr<TChart> BuildPlotChart(const std::vector<std::string>& args);

}  // namespace kiv::cli
