/*
 * Keeps one screen description and cursor position as file state, which the setters replace.
 */
#include "platform/window/screen.h"

namespace kiv::win {

namespace {
ScreenInfo screen;
TPoint cursor{0, 0};
}  // namespace

const ScreenInfo& Screen() { return screen; }
void SetScreen(const ScreenInfo& info) { screen = info; }

TPoint GetCursorPos() { return cursor; }
void SetCursorPos(TPoint p) { cursor = p; }

}  // namespace kiv::win
