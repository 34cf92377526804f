/*
 * Gives each message and verb text its English default through a namespace-scope initialiser,
 * which runs before main. A translation replaces a text by assigning to its variable.
 */
#include "control/messages.h"

namespace kiv {

// The %s is filled with the import source by FormatMessage when an import fails.
std::string KivMsg_CannotImport = "Cannot import Kivplot from %s";
std::string KivMsg_DefaultTitle = "Kivplot";
std::string KivMsg_DefaultImportFile = "Kivplot.kiv";
std::string KivMsg_HelpFile = "KivplotX6.hlp";
std::string KivMsg_AboutCaption = "About Kivplot";
std::string KivMsg_AboutText = "Kivplot chart control, version 6";

std::string KivMsg_ErrorLoading = "Error loading Kivplot: ";
std::string KivMsg_WishToContinue = "Do you wish to continue?";
std::string KivMsg_QueriesNotAvailable =
    "Cannot load the database query %s: database access is not available";
std::string KivMsg_StreamWriteError = "Stream write error";

// An ampersand marks the following letter as the menu accelerator. TTChart::Verbs copies these
// five texts on its first call, so a translation must be assigned before then.
std::string KivMsg_VerbPrintPreview = "&Print Preview...";
std::string KivMsg_VerbExport = "E&xport...";
std::string KivMsg_VerbImport = "&Import...";
std::string KivMsg_VerbHelp = "&Help...";
std::string KivMsg_VerbAbout = "&About Kivplot...";

}  // namespace kiv
