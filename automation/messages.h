// Message texts of the object model. Each is a process-wide variable holding its English text,
// assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv::automation {

extern std::string KivMsg_InvalidClassTypecast;  // "Invalid class typecast"
extern std::string KivMsg_ObjectGone;            // "The object behind %s no longer exists"
extern std::string KivMsg_InterfaceNotFound;     // "Interface %s not found"
extern std::string KivMsg_NoInterfaceForClass;   // "No interface shows objects of class %s"
extern std::string KivMsg_NotAnAdapter;          // "The object is not one of this chart library"
extern std::string KivMsg_DataSourceNotSeries;   // "Kivplot DataSource is not a Series or RecordSet"
extern std::string KivMsg_DatabaseNotAvailable;  // "Database queries are not available in this library"
extern std::string KivMsg_NotAvailableForClass;  // "%s is not available for series of class %s"
// Export and import.
extern std::string KivMsg_CannotEmail;            // "Can not email Kivplot. Mapi Error: %d"
extern std::string KivMsg_NoMailCommand;          // "Can not email Kivplot. No mail command is set (%s)"
extern std::string KivMsg_URLImportNotAvailable;  // "Loading charts from web addresses is not available"
extern std::string KivMsg_NotAByteArray;          // "The stream is not an array of bytes"
extern std::string KivMsg_PictureNotValid;        // "Picture not valid"

}  // namespace kiv::automation
