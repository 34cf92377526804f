// The check box of legend items and list rows.
#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "panel/shapes.h"
#include "platform/gdi/device.h"

namespace kiv {

void DrawCheckBox(TCanvas3D& canvas, int x, int y, bool checked, TColor backColor) {
  constexpr int kSize = 11;
  gdi::Pen frame;
  frame.Color = gdi::ColorToRGB(clBtnShadow);
  canvas.SetPen(frame);
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(gdi::ColorToRGB(backColor));
  canvas.Rectangle(x, y, x + kSize, y + kSize);
  if (!checked) return;
  // A tick three pixels thick: down from the left, then up to the right.
  gdi::Pen tick;
  tick.Color = gdi::ColorToRGB(clWindowText);
  canvas.SetPen(tick);
  for (int i = 0; i < 3; ++i) {
    const TPoint p[3] = {{x + 2, y + 4 + i}, {x + 4, y + 6 + i}, {x + 9, y + 1 + i}};
    canvas.Polyline(std::span<const TPoint>(p));
  }
}

}  // namespace kiv
