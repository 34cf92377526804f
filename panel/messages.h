// Message texts of the chart panel. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_Chart3DPercent;    // "3D effect percent must be between %d and %d"
extern std::string KivMsg_CannotCreateFile;  // "Cannot create file %s"

}  // namespace kiv
