/*
 * Halves a bitmap's width and height, each output pixel averaging a 2 x 2 block of the source, for
 * the anti-aliasing pass that renders the chart at double size.
 */
#include "control/antialias.h"

#include <cstdint>

namespace kiv {

gdi::Bitmap HalveBitmap(const gdi::Bitmap& source) {
  const int w = source.Width() / 2, h = source.Height() / 2;
  gdi::Bitmap out(w, h);
  for (int y = 0; y < h; ++y) {
    const std::uint32_t* a = source.Row(2 * y);
    const std::uint32_t* b = source.Row(2 * y + 1);
    std::uint32_t* o = out.Row(y);
    for (int x = 0; x < w; ++x) {
      // Output pixel (x, y) reads columns 2x and 2x+1 of source rows 2y and 2y+1; for example,
      // output (1, 0) reads columns 2 and 3 of rows 0 and 1.
      const std::uint32_t p[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
      std::uint32_t r = 0, g = 0, bl = 0;
      for (const std::uint32_t v : p) {
        r += (v >> 16) & 0xFF;
        g += (v >> 8) & 0xFF;
        bl += v & 0xFF;
      }
      // The alpha byte is left at zero. Each channel sum is at most 4 × 255 = 1020, so each
      // quotient fits back into its 8 bits.
      o[x] = ((r / 4) << 16) | ((g / 4) << 8) | (bl / 4);
    }
  }
  return out;
}

}  // namespace kiv
