/*
 * Defines the message texts as mutable std::string globals with printf-style placeholders. A
 * replacement text must keep the same placeholders, in the same order and of the same kind, or the
 * formatting that fills them will not match.
 */
#include "exchange/messages.h"

namespace kiv {

std::string KivMsg_ExportPanelNotSet = "Panel property is not set in Export format";
std::string KivMsg_ExportStreamFailed = "Cannot write the exported picture to the stream";
// The first %s takes the quoted name and the second the list of accepted extensions.
std::string KivMsg_ExportUnknownFormat = "\"%s\" names no picture format: its extension must be one of %s";

std::string KivMsg_ExportDataStreamFailed = "Cannot write the exported data to the stream";
std::string KivMsg_ExportDataTooLarge = "Too many rows or columns for a spreadsheet file";
// The data counterpart of the picture message above, with the same two %s placeholders in the same
// order.
std::string KivMsg_ExportDataUnknownFormat = "\"%s\" names no data format: its extension must be one of %s";

std::string KivMsg_ChartFileNoChart = "Invalid Chart in *.kiv file";
std::string KivMsg_ChartFileEmpty = "Empty *.kiv file";
std::string KivMsg_ChartFileValueTooLarge = "A value of %s bytes is too large for a chart file";
std::string KivMsg_ChartFileWrongFormat = "Wrong *.kiv file format";
std::string KivMsg_InvalidStreamFormat = "Invalid stream format";
std::string KivMsg_StreamReadError = "Stream read error";
// Four %s placeholders, all strings.
std::string KivMsg_PropertyReadError = "Error reading %s%s%s: %s";
// %s takes a message text and %d an integer line number.
std::string KivMsg_ParseErrorOnLine = "%s on line %d";
std::string KivMsg_IdentifierExpected = "Identifier expected";
std::string KivMsg_StringExpected = "String expected";
std::string KivMsg_NumberExpected = "Number expected";
std::string KivMsg_CharExpected = "'%s' expected";
std::string KivMsg_InvalidBinaryValue = "Invalid binary value";
std::string KivMsg_UnterminatedString = "Unterminated string";
std::string KivMsg_NestedTooDeeply = "Objects or values nested too deeply";
std::string KivMsg_InvalidComponentName = "'%s' is not a valid component name";
std::string KivMsg_CannotOpenFile = "Cannot open file %s";
// A filter description only, without a file pattern.
std::string KivMsg_ChartFileFilter = "Kivplot Pro files";

}  // namespace kiv
