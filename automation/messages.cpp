#include "automation/messages.h"

namespace kiv::automation {

std::string MsgInvalidClassTypecast = "Invalid class typecast";
std::string MsgObjectGone = "The object behind %s no longer exists";
std::string MsgInterfaceNotFound = "Interface %s not found";
std::string MsgNoInterfaceForClass = "No interface shows objects of class %s";
std::string MsgNotAnAdapter = "The object is not one of this chart library";

}  // namespace kiv::automation
