#include "panel/messages.h"

namespace kiv {

std::string MsgChart3DPercent = "3D effect percent must be between %d and %d";
std::string MsgCannotCreateFile = "Cannot create file %s";

}  // namespace kiv
