// The looks of `kivplot plot`: clean (the command's own: anti-aliased, a light solid grid, no
// walls, labels spaced for reading, colours that print well) and classic (the engine's look
// with a white background).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/types.h"

namespace kiv {
class TCustomChart;
class TChartSeries;
}  // namespace kiv

namespace kiv::cli {

enum class PlotTheme : std::uint8_t { Clean, Classic };
inline constexpr std::array<const char*, 2> PlotThemeNames = {"clean", "classic"};
static_assert(PlotThemeNames.size() == static_cast<std::size_t>(PlotTheme::Classic) + 1);

std::optional<PlotTheme> PlotThemeFromName(std::string_view name);

// The smallest distance between two labels of a vertical axis in the clean look, in pixels.
inline constexpr int kCleanLabelSpacing = 40;

// The chart's look: background, titles, walls, axes, grid, legend. In the clean look the
// chart's own device draws anti-aliased.
void ApplyPlotTheme(TCustomChart& chart, PlotTheme theme);

// A series' look, once it belongs to the chart and has its colour: how many points it has
// decides how heavy its lines and markers are, and whether a pie has room for labels.
void ApplyPlotTheme(TChartSeries& series, PlotTheme theme, std::size_t points);

// Series colours by number: in the clean look a palette that stays apart in print and for
// readers with red-green colour blindness; in the classic look bright colours for white.
TColor PlotThemeSeriesColor(PlotTheme theme, int index);

}  // namespace kiv::cli
