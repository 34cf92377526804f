// Message texts of the chart tools: the captions of the tool classes. Each is a process-wide
// string holding its English text, set at start-up, so that a translation can replace it.
#pragma once

#include <string>

namespace kiv {

extern std::string KivMsg_ToolCursor;  // "Cursor"

}  // namespace kiv
