// A 24-bit colour image with direct row access. Pixels are 32-bit xRGB words
// (0x00RRGGBB, the top byte unused) so that the graphics library draws into the
// rows without conversion; colours at the interface are kiv::TColor (0x00BBGGRR).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/types.h"

namespace kiv::gdi {

// Conversions between a plain TColor (0x00BBGGRR) and a pixel word (0x00RRGGBB).
constexpr std::uint32_t ColorToPixel(TColor c) {
  const auto u = static_cast<std::uint32_t>(c);
  return ((u & 0xFFu) << 16) | (u & 0xFF00u) | ((u >> 16) & 0xFFu);
}
constexpr TColor PixelToColor(std::uint32_t p) {
  return static_cast<TColor>(((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu));
}

// Pixel storage. Large images take whole pages of their own, in huge pages where the system
// offers them: a fresh 800 x 600 picture then costs one page fault instead of hundreds.
class PixelStore {
 public:
  PixelStore() = default;
  explicit PixelStore(std::size_t count);
  PixelStore(const PixelStore& other);
  PixelStore(PixelStore&& other) noexcept { Swap(other); }
  PixelStore& operator=(PixelStore other) noexcept {
    Swap(other);
    return *this;
  }
  ~PixelStore();

  std::uint32_t* Data() const { return data_; }
  std::size_t Size() const { return count_; }
  void Swap(PixelStore& other) noexcept;

 private:
  std::uint32_t* data_ = nullptr;
  std::size_t count_ = 0;
  std::size_t mapped_ = 0;  // bytes of the page mapping holding data_, 0 for heap memory
  void* mapping_ = nullptr;
};

class Bitmap {
 public:
  Bitmap() = default;
  // A width x height image filled with the colour (system colours are resolved).
  Bitmap(int width, int height, TColor fill = clWhite);

  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Empty() const { return width_ <= 0 || height_ <= 0; }
  // Bytes from one row to the next (always Width() * 4).
  int Stride() const { return width_ * 4; }

  // Row y, top row 0; y must lie in [0, Height()).
  std::uint32_t* Row(int y) { return Pixels() + static_cast<std::size_t>(y) * width_; }
  const std::uint32_t* Row(int y) const { return Pixels() + static_cast<std::size_t>(y) * width_; }
  std::uint32_t* Data() { return Pixels(); }
  const std::uint32_t* Data() const { return Pixels(); }

  // The pixel's colour, or clNone outside the image.
  TColor GetPixel(int x, int y) const;
  // Sets one pixel; outside the image nothing happens.
  void SetPixel(int x, int y, TColor color);

  // Changes the size. The overlapping top-left part keeps its pixels, new pixels get the
  // fill colour. Negative sizes count as 0. Row pointers taken before are invalid after.
  void Resize(int width, int height, TColor fill = clWhite);
  // Fills every pixel with the colour (system colours are resolved).
  void Fill(TColor color);
  // Fills with white.
  void Clear() { Fill(clWhite); }

  // Incremented whenever the pixel storage may move (Resize), so that a device drawing into
  // this image knows to rebind.
  std::uint64_t Generation() const { return generation_; }

  friend bool operator==(const Bitmap& a, const Bitmap& b);

 private:
  // The pixels, allocated and filled on first use: a window resized several times before it
  // is drawn allocates once.
  std::uint32_t* Pixels() const {
    if (pixels_.Size() == 0 && width_ > 0 && height_ > 0) Allocate();
    return pixels_.Data();
  }
  void Allocate() const;

  int width_ = 0;
  int height_ = 0;
  std::uint64_t generation_ = 0;
  std::uint32_t fill_ = 0x00FFFFFFu;  // the pixel the storage starts with when allocated
  mutable PixelStore pixels_;
};

}  // namespace kiv::gdi
