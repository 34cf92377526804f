#include <array>

#include "platform/gdi/device.h"

namespace kiv::gdi {

namespace {
// The classic light-grey desktop scheme ("Windows Standard"), as 0x00BBGGRR, indexed by
// the system colour number (the low byte of a negative colour).
constexpr std::array<TColor, 31> kSystemColors = {
    0xC0C0C0,  //  0 scroll bar
    0x808000,  //  1 desktop background (teal)
    0x800000,  //  2 active caption (navy)
    0x808080,  //  3 inactive caption
    0xC0C0C0,  //  4 menu
    0xFFFFFF,  //  5 window
    0x000000,  //  6 window frame
    0x000000,  //  7 menu text
    0x000000,  //  8 window text
    0xFFFFFF,  //  9 caption text
    0xC0C0C0,  // 10 active border
    0xC0C0C0,  // 11 inactive border
    0x808080,  // 12 application workspace
    0x800000,  // 13 highlight (navy)
    0xFFFFFF,  // 14 highlight text
    0xC0C0C0,  // 15 button face
    0x808080,  // 16 button shadow
    0x808080,  // 17 grey text
    0x000000,  // 18 button text
    0xC0C0C0,  // 19 inactive caption text
    0xFFFFFF,  // 20 button highlight
    0x000000,  // 21 3D dark shadow
    0xC0C0C0,  // 22 3D light
    0x000000,  // 23 info text
    0xE1FFFF,  // 24 info background (pale yellow)
    0x000000,  // 25 (unused)
    0x800000,  // 26 hot light
    0xD08410,  // 27 gradient active caption
    0xB5B5B5,  // 28 gradient inactive caption
    0x800000,  // 29 menu highlight
    0xC0C0C0,  // 30 menu bar
};
}  // namespace

TColor ColorToRGB(TColor color) {
  if (color < 0) {
    const unsigned index = static_cast<unsigned>(color) & 0xFFu;
    return index < kSystemColors.size() ? kSystemColors[index] : clBlack;
  }
  if (color == clNone || color == clKivColor) return color;
  return color & 0xFFFFFF;
}

}  // namespace kiv::gdi
