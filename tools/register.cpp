#include "tools/register.h"

#include "chart/registry.h"
#include "tools/cursor.h"

namespace kiv {

void RegisterToolKinds() {
  // One line per tool class, in the order editors list them.
  RegisterChartTool(TCursorTool::Info, TCursorTool::GalleryLooks);
}

}  // namespace kiv
