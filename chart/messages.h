// Message texts of the chart composition (legend, titles, walls, chart object, the registry of
// kinds). Each is a process-wide string holding its English text, set at start-up, so that a
// translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_LegendFirstValue;

// Gallery pages of the registry.
extern std::string KivMsg_GalleryPageStandard;
extern std::string KivMsg_GalleryPageExtended;
extern std::string KivMsg_GalleryPageOther;
extern std::string KivMsg_GalleryPageStats;
extern std::string KivMsg_GalleryPageFinancial;
extern std::string KivMsg_GalleryPage3D;

}  // namespace kiv
