// Gallery looks: the pictures a series kind shows of itself, drawn from sample data the kind
// provides. A kind lists its looks in its own source file and names the list in its
// registration line (series/register.cpp); a tool class does the same in tools/register.cpp.
// `kivplot gallery` draws one picture per look of every registered kind and tool, so a new
// kind or tool needs no edit anywhere else.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/persistent.h"

namespace kiv {

class TChartSeries;
class TCustomChart;
struct TKivSeriesType;

struct TGalleryLook {
  // The picture's file name without extension, unique among all looks ("line-stairs").
  std::string Name;
  std::string Title;
  bool View3D = false;
  // Adds the look's series with their sample data to an empty chart, which gives them their
  // colours.
  std::function<void(TCustomChart& chart)> Fill;
};

// Repeatable sample data for looks: a few waves over the point index, lifted by base, rounded
// to tenths.
double GalleryWave(std::int32_t index, double phase, double base = 50);

// Appends a series of the class with the title and count wave values along its value axis
// (vertical or horizontal), at positions 0, 1, 2, ...
TChartSeries* AddGallerySeries(TCustomChart& chart, const TClassInfo& kind, const std::string& title,
                               std::int32_t count, double phase, double base = 50);
template <class S>
S* AddGallerySeries(TCustomChart& chart, const std::string& title, std::int32_t count, double phase,
                    double base = 50) {
  return static_cast<S*>(AddGallerySeries(chart, S::Info, title, count, phase, base));
}

// The looks of a series kind: its own, or else one picture of its sample series count of
// series filled with the kind's own sample values (named after the class: "TBarSeries" gives
// "bar"). A function-only entry shows the looks it names, if any.
std::vector<TGalleryLook> GalleryLooksOf(const TKivSeriesType& kind);

// Every look of every registry entry (series kinds and functions) in the registry's order,
// then the looks of the registered tool classes (a tool shows itself on series it adds).
std::vector<TGalleryLook> GalleryLooks();

}  // namespace kiv
