#include "automation/messages.h"

namespace kiv::automation {

std::string KivMsg_InvalidClassTypecast = "Invalid class typecast";
std::string KivMsg_ObjectGone = "The object behind %s no longer exists";
std::string KivMsg_InterfaceNotFound = "Interface %s not found";
std::string KivMsg_NoInterfaceForClass = "No interface shows objects of class %s";
std::string KivMsg_NotAnAdapter = "The object is not one of this chart library";
std::string KivMsg_DataSourceNotSeries = "Kivplot DataSource is not a Series or RecordSet";
std::string KivMsg_DatabaseNotAvailable = "Database queries are not available in this library";
std::string KivMsg_NotAvailableForClass = "%s is not available for series of class %s";

}  // namespace kiv::automation
