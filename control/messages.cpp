#include "control/messages.h"

namespace kiv {

std::string MsgCannotImport = "Cannot import Kivplot from %s";
std::string MsgImportNotAvailable = "Loading charts is not available yet";
std::string MsgDefaultTitle = "Kivplot";
std::string MsgDefaultImportFile = "Kivplot.kiv";
std::string MsgHelpFile = "KivplotX6.hlp";
std::string MsgAboutCaption = "About Kivplot";
std::string MsgAboutText = "Kivplot chart control, version 6";

std::string MsgVerbPrintPreview = "&Print Preview...";
std::string MsgVerbExport = "E&xport...";
std::string MsgVerbImport = "&Import...";
std::string MsgVerbHelp = "&Help...";
std::string MsgVerbAbout = "&About Kivplot...";

}  // namespace kiv
