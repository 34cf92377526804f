/*
 * Gives each message variable its English text with % placeholders.
 */
#include "panel/messages.h"

namespace kiv {

std::string KivMsg_Chart3DPercent = "3D effect percent must be between %d and %d";
std::string KivMsg_CannotCreateFile = "Cannot create file %s";

}  // namespace kiv
