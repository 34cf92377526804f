/*
 * Defines the English texts of the core message variables; FormatMessage fills their %s and %d
 * markers in order, so a translation must keep their number and order.
 */
#include "core/messages.h"

namespace kiv {

std::string KivMsg_CannotAssign = "Cannot assign a %s to a %s";
std::string KivMsg_ClassNotFound = "Class %s not found";
std::string KivMsg_CannotCreateClass = "Cannot create %s";
std::string KivMsg_PropertyDoesNotExist = "Property %s does not exist";
std::string KivMsg_PropertyIsReadOnly = "Property %s is read-only";
std::string KivMsg_InvalidPropertyValue = "Invalid property value";
std::string KivMsg_DuplicateComponentName = "A component named %s already exists";
std::string KivMsg_ListIndexOutOfBounds = "List index out of bounds (%d)";

}  // namespace kiv
