// The picture formats of this library, registered in the order dialogs offer them: one line
// per format in exchange/register.cpp. A new format adds its line there and touches nothing
// else outside its own files.
#pragma once

namespace kiv {

// Registers every export format; calling it again does no harm.
void RegisterExportFormats();

}  // namespace kiv
