/*
 * Defines the chart composition's message texts in English, as writable process-wide strings that
 * a translation can overwrite at start-up.
 */
#include "chart/messages.h"

namespace kiv {

std::string KivMsg_LegendFirstValue = "First Legend Value must be > 0";

std::string KivMsg_GalleryPageStandard = "Standard";
std::string KivMsg_GalleryPageExtended = "Extended";
std::string KivMsg_GalleryPageOther = "Other";
std::string KivMsg_GalleryPageStats = "Stats";
std::string KivMsg_GalleryPageFinancial = "Financial";
std::string KivMsg_GalleryPage3D = "3D";

}  // namespace kiv
