// The control's interfaces in the type library: ITChart (the control's own members, bound to
// its typed methods) and IKivPoint2D (the mouse position object). RegisterAll registers them.
#pragma once

#include "automation/typelib.h"

namespace kiv {

void RegisterControlInterfaces();
const automation::TInterfaceInfo& TChartInterface();
const automation::TInterfaceInfo& Point2DInterface();

}  // namespace kiv
