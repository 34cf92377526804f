// Message texts of the core mechanisms. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_CannotAssign;            // "Cannot assign a %s to a %s"
extern std::string KivMsg_ClassNotFound;           // "Class %s not found"
extern std::string KivMsg_CannotCreateClass;       // "Cannot create %s"
extern std::string KivMsg_PropertyDoesNotExist;    // "Property %s does not exist"
extern std::string KivMsg_PropertyIsReadOnly;      // "Property %s is read-only"
extern std::string KivMsg_InvalidPropertyValue;    // "Invalid property value"
extern std::string KivMsg_DuplicateComponentName;  // "A component named %s already exists"
extern std::string KivMsg_ListIndexOutOfBounds;    // "List index out of bounds (%d)"

}  // namespace kiv
