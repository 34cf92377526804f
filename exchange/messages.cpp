#include "exchange/messages.h"

namespace kiv {

std::string MsgExportPanelNotSet = "Panel property is not set in Export format";
std::string MsgExportStreamFailed = "Cannot write the exported picture to the stream";
std::string MsgExportUnknownFormat = "\"%s\" names no picture format: its extension must be one of %s";

std::string MsgChartFileNoChart = "Invalid Chart in *.kiv file";
std::string MsgChartFileEmpty = "Empty *.kiv file";
std::string MsgChartFileWrongFormat = "Wrong *.kiv file format";
std::string MsgInvalidStreamFormat = "Invalid stream format";
std::string MsgStreamReadError = "Stream read error";
std::string MsgPropertyReadError = "Error reading %s%s%s: %s";
std::string MsgParseErrorOnLine = "%s on line %d";
std::string MsgIdentifierExpected = "Identifier expected";
std::string MsgStringExpected = "String expected";
std::string MsgNumberExpected = "Number expected";
std::string MsgCharExpected = "'%s' expected";
std::string MsgInvalidBinaryValue = "Invalid binary value";
std::string MsgUnterminatedString = "Unterminated string";
std::string MsgNestedTooDeeply = "Objects or values nested too deeply";
std::string MsgInvalidComponentName = "'%s' is not a valid component name";
std::string MsgCannotOpenFile = "Cannot open file %s";
std::string MsgChartFileFilter = "Kivplot Pro files";

}  // namespace kiv
