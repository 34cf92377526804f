// Mouse buttons, shift states and cursors of the window system, shared by every
// component that handles the mouse.
#pragma once

#include <cstdint>

namespace kiv {

enum TMouseButton : std::uint8_t { mbLeft, mbRight, mbMiddle };

// A set of keys and buttons held during a mouse or key event; the bit order is the
// element order of the set.
using TShiftState = std::uint8_t;
enum TShiftStateElement : std::uint8_t {
  ssShift = 1 << 0,
  ssAlt = 1 << 1,
  ssCtrl = 1 << 2,
  ssLeft = 1 << 3,
  ssRight = 1 << 4,
  ssMiddle = 1 << 5,
  ssDouble = 1 << 6,
};

// Cursor numbers: the window system's standard cursors are negative, 0 is the default
// of the window, positive numbers are cursors registered by the application.
using TCursor = std::int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

// Key codes of the keys a chart reacts to: the modifier keys, a few named keys, and the
// letters and digits by their upper-case character code.
using TKey = std::uint16_t;
constexpr TKey vkBack = 8;
constexpr TKey vkTab = 9;
constexpr TKey vkReturn = 13;
constexpr TKey vkShift = 16;
constexpr TKey vkControl = 17;
constexpr TKey vkMenu = 18;  // the Alt key
constexpr TKey vkEscape = 27;
constexpr TKey vkSpace = 32;
constexpr TKey vkLeft = 37;
constexpr TKey vkUp = 38;
constexpr TKey vkRight = 39;
constexpr TKey vkDown = 40;
constexpr TKey vkDelete = 46;
constexpr TKey vkAdd = 107;
constexpr TKey vkSubtract = 109;

// The shift-state element a modifier key holds, or 0 for other keys.
constexpr TShiftState ShiftOfKey(TKey key) {
  return key == vkShift ? ssShift : key == vkControl ? ssCtrl : key == vkMenu ? ssAlt : 0;
}

// One notch of a mouse wheel.
constexpr int WheelDelta = 120;

// The stage of a drag over a window: entering it, leaving it, moving over it.
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };

// How a window starts dragging: only when asked, or at every press of the left button.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };

}  // namespace kiv
