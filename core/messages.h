// Message texts of the core mechanisms. Each is a process-wide variable holding its English
// text, assigned at load time, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string MsgCannotAssign;            // "Cannot assign a %s to a %s"
extern std::string MsgClassNotFound;           // "Class %s not found"
extern std::string MsgCannotCreateClass;       // "Cannot create %s"
extern std::string MsgPropertyDoesNotExist;    // "Property %s does not exist"
extern std::string MsgPropertyIsReadOnly;      // "Property %s is read-only"
extern std::string MsgInvalidPropertyValue;    // "Invalid property value"
extern std::string MsgDuplicateComponentName;  // "A component named %s already exists"
extern std::string MsgListIndexOutOfBounds;    // "List index out of bounds (%d)"

}  // namespace kiv
