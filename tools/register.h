// The chart tools of this library: one line per tool class in tools/register.cpp, in the order
// editors list them (chart/registry.h), for example
//   RegisterChartTool(TCursorTool::Info, TCursorTool::GalleryLooks);
// Each line registers the class by name as well, so that chart files can create it.
#pragma once

namespace kiv {

// Registers every tool class. RegisterAll (control/register_all.h) calls it; calling it again
// does no harm.
void RegisterToolKinds();

}  // namespace kiv
