// Colour reduction of 24-bit bitmaps to palettes of at most 256 colours, for GIF and the
// palette depths of BMP: fixed palettes, grey scales, the image's own colours or an optimal
// (median-cut) palette, mapped by nearest colour or by one of six error-diffusion kernels.
#pragma once

#include <cstdint>
#include <vector>

namespace kiv::gdi {
class Bitmap;
}

namespace kiv::image {

// Which palette the colours are reduced to.
enum class ColorReduction : std::uint8_t {
  None,         // the image's own colours when there are at most 256, else as Quantize
  Windows20,    // the 20 static colours of the classic desktop palette
  Windows256,   // those 20, the 216 colours of the 6 x 6 x 6 cube and 20 more greys
  WindowsGray,  // black, dark grey, light grey, white
  Monochrome,   // black and white
  GrayScale,    // 256 greys
  Netscape,     // the 216 colours of the 6 x 6 x 6 cube (the browser-safe palette)
  Quantize,     // the image's own colours when there are at most 256, else median cut to 256
  Quantize256,  // median cut, the palette filled up to 256 entries
};

// How pixels take palette colours: the nearest colour, or the nearest colour with the
// error spread over the neighbours by a kernel.
enum class DitherMode : std::uint8_t {
  Nearest,
  FloydSteinberg,
  Stucki,
  Sierra,
  JarvisJudiceNinke,
  StevensonArce,
  Burkes,
};

// Pixel words are 0x00RRGGBB, as in gdi::Bitmap.
struct IndexedImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Palette;  // 2 to 256 entries
  std::vector<std::uint8_t> Pixels;    // Width * Height palette indices, rows top-down
};

// The fixed palette of a reduction; empty for None, Quantize and Quantize256.
std::vector<std::uint32_t> FixedPalette(ColorReduction reduction);

// Reduces the bitmap's colours. Never throws for any bitmap (an empty one gives an empty
// image with a two-colour palette).
IndexedImage ReduceColors(const gdi::Bitmap& bitmap, ColorReduction reduction, DitherMode dither);

// Maps the bitmap onto a given palette (at most 256 entries).
IndexedImage MapToPalette(const gdi::Bitmap& bitmap, std::vector<std::uint32_t> palette, DitherMode dither);

}  // namespace kiv::image
