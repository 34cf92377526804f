/*
 * Defines the message texts the header declares, each set to its English text during static
 * initialisation. Texts containing %s or %d are templates that callers fill in, as FormatMessage
 * does with KivMsg_InterfaceNotFound and KivMsg_NotAvailableForClass.
 */
#include "automation/messages.h"

namespace kiv::automation {

std::string KivMsg_InvalidClassTypecast = "Invalid class typecast";
std::string KivMsg_ObjectGone = "The object behind %s no longer exists";
// Filled with the interface name that Ensure or GetInterface failed to find.
std::string KivMsg_InterfaceNotFound = "Interface %s not found";
std::string KivMsg_NoInterfaceForClass = "No interface shows objects of class %s";
std::string KivMsg_NotAnAdapter = "The object is not one of this chart library";
std::string KivMsg_DataSourceNotSeries = "Kivplot DataSource is not a Series or RecordSet";
std::string KivMsg_DatabaseNotAvailable = "Database queries are not available in this library";
// ListNamed fills the first %s with the member name and the second with the series' class name.
std::string KivMsg_NotAvailableForClass = "%s is not available for series of class %s";
std::string KivMsg_CannotEmail = "Can not email Kivplot. Mapi Error: %d";
std::string KivMsg_NoMailCommand = "Can not email Kivplot. No mail command is set (%s)";
std::string KivMsg_URLImportNotAvailable = "Loading charts from web addresses is not available";
std::string KivMsg_NotAByteArray = "The stream is not an array of bytes";
// Raised by PictureImage for every kind of rejected picture.
std::string KivMsg_PictureNotValid = "Picture not valid";

}  // namespace kiv::automation
