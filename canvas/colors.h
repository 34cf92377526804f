// Colour helpers of the drawing attributes: darker, brighter and grey shades, and the
// per-channel mix used by transparency.
#pragma once

#include "core/types.h"

namespace kiv {

// Lowers red, green and blue by the amount each, not below 0.
TColor ApplyDark(TColor color, int amount);
// Raises red, green and blue by the amount each, not above 255.
TColor ApplyBright(TColor color, int amount);
// The grey of a colour (monochrome drawing): the integer mean of its channels in all three.
TColor GrayColor(TColor color);
// Per channel: after + transparency * (before - after) / 100, truncated toward zero;
// transparency 0 gives after, 100 gives before (it is clamped to 0..100).
TColor BlendColor(TColor before, TColor after, int transparency);
// A plain colour (not a system colour, clNone or clKivColor).
constexpr bool IsPlainColor(TColor color) { return color >= 0 && color <= 0xFFFFFF; }

}  // namespace kiv
