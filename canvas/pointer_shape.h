// The marker symbols drawn at the points of a series and at the point end of a mark's
// callout: one implementation for every series kind and for the callouts. Flat shapes in 2D
// and at one depth in 3D; cubes, pyramids and spheres when solids are asked for.
#pragma once

#include <cstdint>
#include <iterator>

#include "core/types.h"

namespace kiv {

class TCanvas3D;
class TChartBrush;
class TChartPen;
class TKivGradient;

// Marker shapes of series pointers and callouts.
enum TSeriesPointerStyle : std::uint8_t {
  psRectangle = 0,
  psCircle = 1,
  psTriangle = 2,
  psDownTriangle = 3,
  psCross = 4,
  psDiagCross = 5,
  psStar = 6,
  psDiamond = 7,
  psSmallDot = 8,
  psNothing = 9,
  psLeftTriangle = 10,
  psRightTriangle = 11,
};
inline constexpr const char* SeriesPointerStyleNames[] = {
    "psRectangle", "psCircle",  "psTriangle", "psDownTriangle", "psCross",        "psDiagCross",
    "psStar",      "psDiamond", "psSmallDot", "psNothing",      "psLeftTriangle", "psRightTriangle"};
static_assert(std::size(SeriesPointerStyleNames) == psRightTriangle + 1);

// Where and how one marker is drawn.
struct TPointerShape {
  TSeriesPointerStyle Style = psRectangle;
  int X = 0, Y = 0;                 // centre
  int HorizSize = 4, VertSize = 4;  // half width and half height
  // 3D: flat shapes at StartZ; solids between StartZ and EndZ, a sphere and a small dot at
  // MiddleZ.
  bool Is3D = false;
  int StartZ = 0, MiddleZ = 0, EndZ = 0;
  bool Solids = false;  // cubes, pyramids and (with full rotation) spheres in 3D
  bool Dark3D = true;   // darker side faces of the solids
  // A gradient over the filled shapes (not the crosses), clipped to the outline; null for none.
  // GradientEnd replaces the gradient's end colour unless it is clNone.
  const TKivGradient* Gradient = nullptr;
  TColor GradientEnd = clNone;
};

// Selects the pen and brush of a marker of colour color. A pen or brush colour of clKivColor
// stands for color; a patterned brush of clKivColor draws black over color.
void PreparePointerCanvas(TCanvas3D& canvas, const TChartPen& pen, const TChartBrush& brush, TColor color);

// Draws the marker with the canvas' pen and brush (a small dot in the brush colour).
void DrawPointerShape(TCanvas3D& canvas, const TPointerShape& shape);

}  // namespace kiv
