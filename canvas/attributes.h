// Registration of the drawing attribute classes by name.
#pragma once

namespace kiv {

// Registers every attribute class (pens and presets, brush, font, gradients, shadow, 3D
// options). RegisterAll (control/register_all.h) calls it; calling it again does no harm.
void RegisterAttributeClasses();

}  // namespace kiv
