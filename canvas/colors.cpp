/*
 * Implements the colour helpers: each one works per channel on the red, green and blue parts and
 * rebuilds the colour with RGB.
 */
#include "canvas/colors.h"

#include <algorithm>

namespace kiv {

namespace {

int Clamp255(int v) { return std::clamp(v, 0, 255); }

}  // namespace

TColor ApplyDark(TColor color, int amount) {
  return RGB(Clamp255(GetRValue(color) - amount), Clamp255(GetGValue(color) - amount),
             Clamp255(GetBValue(color) - amount));
}

TColor ApplyBright(TColor color, int amount) {
  return RGB(Clamp255(GetRValue(color) + amount), Clamp255(GetGValue(color) + amount),
             Clamp255(GetBValue(color) + amount));
}

TColor GrayColor(TColor color) {
  const int g = (GetRValue(color) + GetGValue(color) + GetBValue(color)) / 3;
  return RGB(g, g, g);
}

TColor BlendColor(TColor before, TColor after, int transparency) {
  const int t = std::clamp(transparency, 0, 100);
  // Example: before 200, after 100, transparency 30 gives 100 + 30*100/100 = 130; t in 0..100
  // keeps each result between the two channels.
  auto mix = [t](int b, int a) { return a + t * (b - a) / 100; };
  return RGB(mix(GetRValue(before), GetRValue(after)), mix(GetGValue(before), GetGValue(after)),
             mix(GetBValue(before), GetBValue(after)));
}

}  // namespace kiv
