// Message texts of the exchange formats. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string MsgExportPanelNotSet;   // "Panel property is not set in Export format"
extern std::string MsgExportStreamFailed;  // "Cannot write the exported picture to the stream"
extern std::string
    MsgExportUnknownFormat;  // "\"%s\" names no picture format: its extension must be one of %s"

// The native chart file
extern std::string MsgChartFileNoChart;      // "Invalid Chart in *.kiv file"
extern std::string MsgChartFileEmpty;        // "Empty *.kiv file"
extern std::string MsgChartFileWrongFormat;  // "Wrong *.kiv file format"
extern std::string MsgInvalidStreamFormat;   // "Invalid stream format"
extern std::string MsgStreamReadError;       // "Stream read error"
extern std::string MsgPropertyReadError;     // "Error reading %s%s%s: %s"
extern std::string MsgParseErrorOnLine;      // "%s on line %d"
extern std::string MsgIdentifierExpected;    // "Identifier expected"
extern std::string MsgStringExpected;        // "String expected"
extern std::string MsgNumberExpected;        // "Number expected"
extern std::string MsgCharExpected;          // "'%s' expected"
extern std::string MsgInvalidBinaryValue;    // "Invalid binary value"
extern std::string MsgUnterminatedString;    // "Unterminated string"
extern std::string MsgNestedTooDeeply;       // "Objects or values nested too deeply"
extern std::string MsgInvalidComponentName;  // "'%s' is not a valid component name"
extern std::string MsgCannotOpenFile;        // "Cannot open file %s"
extern std::string MsgChartFileFilter;       // "Kivplot Pro files"

}  // namespace kiv
