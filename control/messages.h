// Message and verb texts of the chart control. Each is a process-wide variable holding its
// English text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string MsgCannotImport;        // "Cannot import Kivplot from %s"
extern std::string MsgImportNotAvailable;  // "Loading charts is not available yet"
extern std::string MsgDefaultTitle;        // "Kivplot"
extern std::string MsgDefaultImportFile;   // "Kivplot.kiv"
extern std::string MsgHelpFile;            // "KivplotX6.hlp"
extern std::string MsgAboutCaption;        // "About Kivplot"
extern std::string MsgAboutText;           // "Kivplot chart control, version 6"

extern std::string MsgVerbPrintPreview;  // "&Print Preview..."
extern std::string MsgVerbExport;        // "E&xport..."
extern std::string MsgVerbImport;        // "&Import..."
extern std::string MsgVerbHelp;          // "&Help..."
extern std::string MsgVerbAbout;         // "&About Kivplot..."

}  // namespace kiv
