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

// Axis numbers with and without thousands separators: the engine's format, which the classic
// look keeps, and the clean look's, as spreadsheets write years and counts.
inline constexpr const char* kThousandsFormat = "#,##0.###";
inline constexpr const char* kPlainNumberFormat = "0.###";

// The smallest distance between two labels of a vertical axis in the clean look, in pixels.
inline constexpr int kCleanLabelSpacing = 40;

// The chart's look: background, titles, walls, axes, grid, legend. In the clean look the
// chart's own device draws anti-aliased.
void ApplyPlotTheme(TCustomChart& chart, PlotTheme theme);

// A series' look, once it belongs to the chart and has its colour: how many points it has
// decides how heavy its lines and markers are, and whether a pie has room for labels.
void ApplyPlotTheme(TChartSeries& series, PlotTheme theme, std::size_t points);

// Series colours by number: in the clean look 20 colours, of which the first eight stay apart
// in print and for readers with red-green colour blindness, and all of them from each other on
// white; in the classic look ten bright colours for white.
TColor PlotThemeSeriesColor(PlotTheme theme, int index);
// How many colours the look has before they repeat.
int PlotThemeColorCount(PlotTheme theme);

}  // namespace kiv::cli
