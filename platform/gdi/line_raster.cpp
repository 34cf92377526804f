#include "platform/gdi/line_raster.h"

#include <algorithm>
#include <cmath>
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

namespace {

// Mixes colour c into pixel d by a coverage of 0 to 256.
inline std::uint32_t Mix(std::uint32_t d, std::uint32_t c, std::uint32_t a) {
  const std::uint32_t rb = ((c & 0xFF00FFu) * a + (d & 0xFF00FFu) * (256 - a)) >> 8;
  const std::uint32_t g = ((c & 0x00FF00u) * a + (d & 0x00FF00u) * (256 - a)) >> 8;
  return (rb & 0xFF00FFu) | (g & 0x00FF00u);
}

}  // namespace

// The line as a band of the pen's width across it: at each step of the major coordinate
// the band spans an interval of the minor one, and each pixel takes the share of it that
// the interval covers. Lines along an axis stay crisp; the end pixel is left out as for
// plain lines, so joined segments never mix a pixel twice.
void LineRasterizer::SmoothSegment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  const std::int64_t dx = x1 - x0, dy = y1 - y0;
  const std::int64_t n = std::max(std::llabs(dx), std::llabs(dy));
  if (n == 0) return;
  const bool xMajor = std::llabs(dx) >= std::llabs(dy);
  const double sMaj = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const double slope = static_cast<double>(xMajor ? dy : dx) / static_cast<double>(n);
  const double half = 0.5 * p_.smoothWidth * std::sqrt(1 + slope * slope);
  const std::int64_t lo = xMajor ? t_.clip.left : t_.clip.top;
  const std::int64_t hi = xMajor ? t_.clip.right : t_.clip.bottom;
  const std::int64_t minLo = xMajor ? t_.clip.top : t_.clip.left;
  const std::int64_t minHi = xMajor ? t_.clip.bottom : t_.clip.right;
  const std::int64_t maj0 = xMajor ? x0 : y0;
  const double min0 = static_cast<double>(xMajor ? y0 : x0);
  const std::uint32_t color = p_.color;
  // The steps whose major coordinate lies inside the clip.
  const std::int64_t from = std::max<std::int64_t>(0, sMaj > 0 ? lo - maj0 : maj0 - (hi - 1));
  const std::int64_t to = std::min<std::int64_t>(n, sMaj > 0 ? hi - maj0 : maj0 - lo + 1);
  for (std::int64_t i = from; i < to; ++i) {
    const std::int64_t maj = maj0 + static_cast<std::int64_t>(sMaj) * i;
    const double centre = min0 + slope * static_cast<double>(i);
    const double a = centre - half, b = centre + half;  // the band, in pixel centres
    const std::int64_t first = std::max<std::int64_t>(minLo, std::llround(std::floor(a + 0.5)));
    const std::int64_t last = std::min<std::int64_t>(minHi - 1, std::llround(std::floor(b + 0.5)));
    for (std::int64_t k = first; k <= last; ++k) {
      const double cover = std::min(b, k + 0.5) - std::max(a, k - 0.5);
      const std::uint32_t alpha =
          cover >= 1 ? 256u : static_cast<std::uint32_t>(std::max(0.0, cover) * 256 + 0.5);
      if (alpha == 0) continue;
      std::uint32_t& d = xMajor ? t_.pixels[k * t_.width + maj] : t_.pixels[maj * t_.width + k];
      d = alpha >= 256 ? color : Mix(d, color, alpha);
    }
  }
}

void LineRasterizer::Segment(std::int64_t x0, std::int64_t y0, std::int64_t x1, std::int64_t y1) {
  if (p_.smoothWidth > 0 && p_.pattern == nullptr && p_.rop == 13 && t_.mask == nullptr) {
    SmoothSegment(x0, y0, x1, y1);
    return;
  }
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
