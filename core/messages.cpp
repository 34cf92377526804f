#include "core/messages.h"

namespace kiv {

std::string MsgCannotAssign = "Cannot assign a %s to a %s";
std::string MsgClassNotFound = "Class %s not found";
std::string MsgCannotCreateClass = "Cannot create %s";
std::string MsgPropertyDoesNotExist = "Property %s does not exist";
std::string MsgPropertyIsReadOnly = "Property %s is read-only";
std::string MsgInvalidPropertyValue = "Invalid property value";
std::string MsgDuplicateComponentName = "A component named %s already exists";
std::string MsgListIndexOutOfBounds = "List index out of bounds (%d)";

}  // namespace kiv
