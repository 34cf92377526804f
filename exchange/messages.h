// Message texts of the exchange formats. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string MsgExportPanelNotSet;    // "Panel property is not set in Export format"
extern std::string MsgExportStreamFailed;   // "Cannot write the exported picture to the stream"
extern std::string MsgExportUnknownFormat;  // "\"%s\" names no picture format; the formats are %s"

}  // namespace kiv
