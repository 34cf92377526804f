// Message texts of the exchange formats. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_ExportPanelNotSet;   // "Panel property is not set in Export format"
extern std::string KivMsg_ExportStreamFailed;  // "Cannot write the exported picture to the stream"
extern std::string
    KivMsg_ExportUnknownFormat;  // "\"%s\" names no picture format: its extension must be one of %s"

// Series data export
extern std::string KivMsg_ExportDataStreamFailed;  // "Cannot write the exported data to the stream"
extern std::string KivMsg_ExportDataTooLarge;      // "Too many rows or columns for a spreadsheet file"
extern std::string
    KivMsg_ExportDataUnknownFormat;  // "\"%s\" names no data format: its extension must be one of %s"

// The native chart file
extern std::string KivMsg_ChartFileNoChart;        // "Invalid Chart in *.kiv file"
extern std::string KivMsg_ChartFileEmpty;          // "Empty *.kiv file"
extern std::string KivMsg_ChartFileValueTooLarge;  // "A value of %s bytes is too large for a chart file"
extern std::string KivMsg_ChartFileWrongFormat;    // "Wrong *.kiv file format"
extern std::string KivMsg_InvalidStreamFormat;     // "Invalid stream format"
extern std::string KivMsg_StreamReadError;         // "Stream read error"
extern std::string KivMsg_PropertyReadError;       // "Error reading %s%s%s: %s"
extern std::string KivMsg_ParseErrorOnLine;        // "%s on line %d"
extern std::string KivMsg_IdentifierExpected;      // "Identifier expected"
extern std::string KivMsg_StringExpected;          // "String expected"
extern std::string KivMsg_NumberExpected;          // "Number expected"
extern std::string KivMsg_CharExpected;            // "'%s' expected"
extern std::string KivMsg_InvalidBinaryValue;      // "Invalid binary value"
extern std::string KivMsg_UnterminatedString;      // "Unterminated string"
extern std::string KivMsg_NestedTooDeeply;         // "Objects or values nested too deeply"
extern std::string KivMsg_InvalidComponentName;    // "'%s' is not a valid component name"
extern std::string KivMsg_CannotOpenFile;          // "Cannot open file %s"
extern std::string KivMsg_ChartFileFilter;         // "Kivplot Pro files"

}  // namespace kiv
