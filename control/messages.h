// Message and verb texts of the chart control. Each is a process-wide variable holding its
// English text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_CannotImport;       // "Cannot import Kivplot from %s"
extern std::string KivMsg_DefaultTitle;       // "Kivplot"
extern std::string KivMsg_DefaultImportFile;  // "Kivplot.kiv"
extern std::string KivMsg_HelpFile;           // "KivplotX6.hlp"
extern std::string KivMsg_AboutCaption;       // "About Kivplot"
extern std::string KivMsg_AboutText;          // "Kivplot chart control, version 6"

extern std::string KivMsg_ErrorLoading;    // "Error loading Kivplot: "
extern std::string KivMsg_WishToContinue;  // "Do you wish to continue?"
extern std::string
    KivMsg_QueriesNotAvailable;  // "Cannot load the database query %s: database access is not available"
extern std::string KivMsg_StreamWriteError;  // "Stream write error"

extern std::string KivMsg_VerbPrintPreview;  // "&Print Preview..."
extern std::string KivMsg_VerbExport;        // "E&xport..."
extern std::string KivMsg_VerbImport;        // "&Import..."
extern std::string KivMsg_VerbHelp;          // "&Help..."
extern std::string KivMsg_VerbAbout;         // "&About Kivplot..."

}  // namespace kiv
