#include "tools/messages.h"

namespace kiv {

std::string KivMsg_ToolCursor = "Cursor";

}  // namespace kiv
