// The control's interfaces in the type library: ITChart (the control's own members, bound to
// its typed methods) and IKivPoint2D (the mouse position object). RegisterAll registers them.
#pragma once

#include <span>

#include "automation/typelib.h"

namespace kiv {

void RegisterControlInterfaces();
const automation::TInterfaceInfo& TChartInterface();
const automation::TInterfaceInfo& Point2DInterface();
// The canvas, the environment and the printer (tchart_objects.cpp).
std::span<const automation::TInterfaceDef* const> ControlObjectInterfaces();

}  // namespace kiv
