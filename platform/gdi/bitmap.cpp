#include "platform/gdi/bitmap.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/device.h"

namespace kiv::gdi {

Bitmap::Bitmap(int width, int height, TColor fill) { Resize(width, height, fill); }

TColor Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  return PixelToColor(Row(y)[x] & 0xFFFFFFu);
}

void Bitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = ColorToPixel(ColorToRGB(color));
}

void Bitmap::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, ColorToPixel(ColorToRGB(fill)));
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  for (int y = 0; y < keepH; ++y)
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * width, Row(y), keepW * sizeof(std::uint32_t));
  pixels_.swap(pixels);
  width_ = width;
  height_ = height;
  ++generation_;
}

void Bitmap::Fill(TColor color) {
  std::fill(pixels_.begin(), pixels_.end(), ColorToPixel(ColorToRGB(color)));
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  for (std::size_t i = 0; i < a.pixels_.size(); ++i)
    if (((a.pixels_[i] ^ b.pixels_[i]) & 0xFFFFFFu) != 0) return false;
  return true;
}

}  // namespace kiv::gdi
