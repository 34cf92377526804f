// The device's own line algorithm for cosmetic (one-pixel) pens: exact integer steps
// straight into the bitmap rows, the end pixel left out, styles and raster operations
// applied per pixel, honouring the clip rectangle and mask.
#pragma once

#include <cstdint>

#include "core/types.h"

namespace kiv::gdi::detail {

// Combines pen (or source) bits p with destination bits d by a binary raster operation.
inline std::uint32_t Rop2(int rop, std::uint32_t p, std::uint32_t d) {
  const unsigned t = static_cast<unsigned>(rop - 1);
  std::uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & 0xFFFFFFu;
}

struct LineTarget {
  std::uint32_t* pixels = nullptr;  // rows of width words
  int width = 0;
  TRect clip;                          // within [0, width) x [0, height)
  const std::uint8_t* mask = nullptr;  // non-zero where drawing is allowed, over clip
};

struct LinePaint {
  std::uint32_t color = 0;  // pixel words
  std::uint32_t bk = 0;
  int rop = 13;                           // R2_COPYPEN
  bool opaqueGaps = false;                // draw the gaps of a styled pen in the background colour
  const std::uint8_t* pattern = nullptr;  // 1 = on, per pixel step; null for a solid pen
  int patternLen = 0;
  // Above 0: a solid copy pen drawn anti-aliased, this many pixels thick across the line,
  // each pixel mixed with the colour by how much of it the line covers.
  double smoothWidth = 0;
};

class LineRasterizer {
 public:
  LineRasterizer(const LineTarget& target, const LinePaint& paint) : t_(target), p_(paint) {}
  // Restarts the style pattern (a new figure).
  void ResetPattern() { phase_ = 0; }
  // Draws from (x0, y0) up to but not including (x1, y1); the style continues.
  void Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
  // Draws one pixel with the pen as the next step of the style.
  void Pixel(std::int64_t x, std::int64_t y);

 private:
  void Plot(int x, int y, bool on);
  void SmoothSegment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1);
  LineTarget t_;
  LinePaint p_;
  int phase_ = 0;
};

}  // namespace kiv::gdi::detail
