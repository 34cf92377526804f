// The 3D solids of the device canvas. Placeholders until the solids are written: each
// draws nothing yet.
#include "canvas/canvas3d.h"

namespace kiv {

void TKivCanvas3D::Cube(int, int, int, int, int, int, bool) {}

void TKivCanvas3D::Cylinder(bool, int, int, int, int, int, int, bool) {}

void TKivCanvas3D::Cone(bool, int, int, int, int, int, int, bool, int) {}

void TKivCanvas3D::Pyramid(bool, int, int, int, int, int, int, bool) {}

void TKivCanvas3D::PyramidTrunc(const TRect&, int, int, int, int) {}

void TKivCanvas3D::Pie3D(int, int, int, int, int, int, double, double, bool, bool, int) {}

void TKivCanvas3D::Donut(int, int, int, int, double, double, double) {}

void TKivCanvas3D::Arrow(bool, const TPoint&, const TPoint&, int, int, int) {}

}  // namespace kiv
