#include "platform/gdi/line_raster.h"

#include <algorithm>
#include <cstdlib>

namespace kiv::gdi::detail {

inline void LineRasterizer::Plot(int x, int y, bool on) {
  if (y < t_.clip.top || y >= t_.clip.bottom || x < t_.clip.left || x >= t_.clip.right) return;
  if (t_.mask != nullptr &&
      t_.mask[static_cast<std::size_t>(y - t_.clip.top) * (t_.clip.right - t_.clip.left) +
              (x - t_.clip.left)] == 0)
    return;
  if (!on && !p_.opaqueGaps) return;
  std::uint32_t& d = t_.pixels[static_cast<std::size_t>(y) * t_.width + x];
  const std::uint32_t c = on ? p_.color : p_.bk;
  d = p_.rop == 13 ? c : Rop2(p_.rop, c, d);
}

void LineRasterizer::Pixel(std::int64_t x, std::int64_t y) {
  const bool on = p_.pattern == nullptr || p_.pattern[phase_] != 0;
  if (p_.pattern != nullptr) phase_ = (phase_ + 1) % p_.patternLen;
  if (x >= t_.clip.left && x < t_.clip.right && y >= t_.clip.top && y < t_.clip.bottom)
    Plot(static_cast<int>(x), static_cast<int>(y), on);
}

void LineRasterizer::Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  const std::int64_t n = std::max(adx, ady);  // pixels drawn: the end pixel is left out
  if (n == 0) return;
  const bool xMajor = adx >= ady;
  const std::int64_t sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const std::int64_t sMin = (xMajor ? dy : dx) < 0 ? -1 : 1;
  const std::int64_t aMaj = xMajor ? adx : ady, aMin = xMajor ? ady : adx;
  const std::int64_t maj0 = xMajor ? x0 : y0, min0 = xMajor ? y0 : x0;

  // The steps i in [first, last) whose major coordinate lies inside the clip.
  const std::int64_t lo = xMajor ? t_.clip.left : t_.clip.top;
  const std::int64_t hi = (xMajor ? t_.clip.right : t_.clip.bottom) - 1;
  std::int64_t first, last;
  if (sMaj > 0) {
    first = std::max<std::int64_t>(0, lo - maj0);
    last = std::min<std::int64_t>(n, hi - maj0 + 1);
  } else {
    first = std::max<std::int64_t>(0, maj0 - hi);
    last = std::min<std::int64_t>(n, maj0 - lo + 1);
  }
  if (p_.pattern != nullptr) {
    if (first >= last) {
      phase_ = static_cast<int>((phase_ + n) % p_.patternLen);
      return;
    }
    phase_ = static_cast<int>((phase_ + first) % p_.patternLen);
  } else if (first >= last) {
    return;
  }

  // Minor offset of step i: round(i * aMin / aMaj), halves rounding up; kept as a
  // quotient q and remainder r of (2 i aMin + aMaj) / (2 aMaj).
  const std::int64_t den = 2 * aMaj;
  const std::int64_t num = 2 * first * aMin + aMaj;
  std::int64_t q = num / den, r = num % den;
  std::int64_t maj = maj0 + sMaj * first;
  const std::int64_t minLo = xMajor ? t_.clip.top : t_.clip.left;
  const std::int64_t minHi = xMajor ? t_.clip.bottom : t_.clip.right;

  const bool fast = p_.pattern == nullptr && p_.rop == 13 && t_.mask == nullptr;
  if (fast) {
    const std::uint32_t c = p_.color;
    std::uint32_t* px = t_.pixels;
    const std::int64_t w = t_.width;
    for (std::int64_t i = first; i < last; ++i) {
      const std::int64_t mn = min0 + sMin * q;
      if (mn >= minLo && mn < minHi) {
        if (xMajor)
          px[mn * w + maj] = c;
        else
          px[maj * w + mn] = c;
      }
      maj += sMaj;
      r += 2 * aMin;
      if (r >= den) r -= den, ++q;
    }
    return;
  }
  for (std::int64_t i = first; i < last; ++i) {
    const bool on = p_.pattern == nullptr || p_.pattern[phase_] != 0;
    if (p_.pattern != nullptr && ++phase_ == p_.patternLen) phase_ = 0;
    const std::int64_t mn = min0 + sMin * q;
    if (mn >= minLo && mn < minHi) {
      if (xMajor)
        Plot(static_cast<int>(maj), static_cast<int>(mn), on);
      else
        Plot(static_cast<int>(mn), static_cast<int>(maj), on);
    }
    maj += sMaj;
    r += 2 * aMin;
    if (r >= den) r -= den, ++q;
  }
  if (p_.pattern != nullptr) phase_ = static_cast<int>((phase_ + (n - last)) % p_.patternLen);
}

}  // namespace kiv::gdi::detail
