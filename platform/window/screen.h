// The screen of the headless window system: its size and colour depth, and the mouse
// cursor position, which simulated mouse input moves and a host may set.
#pragma once

#include "core/types.h"

namespace kiv::win {

struct ScreenInfo {
  int Width = 1920;
  int Height = 1080;
  int BitsPerPixel = 24;
  int Planes = 1;
  int PixelsPerInch = 96;
};

const ScreenInfo& Screen();
void SetScreen(const ScreenInfo& info);

// The mouse cursor position in screen pixels.
TPoint GetCursorPos();
void SetCursorPos(TPoint p);

}  // namespace kiv::win
