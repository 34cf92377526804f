#include "exchange/messages.h"

namespace kiv {

std::string MsgExportPanelNotSet = "Panel property is not set in Export format";
std::string MsgExportStreamFailed = "Cannot write the exported picture to the stream";
std::string MsgExportUnknownFormat = "\"%s\" names no picture format; the formats are %s";

}  // namespace kiv
