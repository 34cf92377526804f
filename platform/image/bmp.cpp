// BMP files of our own: uncompressed, rows bottom-up and padded to 4 bytes, in every depth
// from 1 to 32 bits. The reader checks every size in the headers against the data before
// touching pixels.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/image/image_io.h"

namespace kiv::image {

namespace {

// Little-endian writers into a buffer already sized by the caller, so every index must lie inside
// it.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<std::uint8_t>(v);
  out[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
// Little-endian readers; the caller checks that the bytes exist.
std::uint32_t Get16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t Get32(const std::uint8_t* p) {
  return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}

// Sizes of the BMP file header and of the 40-byte information header that EncodeBmp writes.
constexpr std::size_t kFileHeader = 14;
constexpr std::size_t kInfoHeader = 40;

// The 16 colours of the VGA: the first 8 and the last 8 of the 20 static desktop colours.
std::vector<std::uint32_t> VgaPalette() {
  std::vector<std::uint32_t> p = FixedPalette(ColorReduction::Windows20);
  p.erase(p.begin() + 8, p.begin() + 12);
  return p;
}

}  // namespace

std::vector<std::uint8_t> EncodeBmp(const gdi::Bitmap& bitmap, int pixelsPerInch, int bitsPerPixel) {
  // Any unsupported depth is written as 24 bits.
  const int bpp = bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8 || bitsPerPixel == 15 ||
                          bitsPerPixel == 16 || bitsPerPixel == 32
                      ? bitsPerPixel
                      : 24;
  const std::size_t w = static_cast<std::size_t>(std::max(bitmap.Width(), 0)),
                    h = static_cast<std::size_t>(std::max(bitmap.Height(), 0));
  const int stored = bpp == 15 ? 16 : bpp;  // 5-5-5 pixels take 16 bits
  // Each row is padded to 4 bytes; for example, 5 pixels at 24 bits give (120 + 31) / 32 × 4 = 16
  // bytes, and 10 pixels at 1 bit give 4 bytes.
  const std::size_t rowSize = ((w * stored + 31) / 32) * 4;
  const std::size_t imageSize = rowSize * h;

  // Palette depths: the indices and their colours.
  IndexedImage indexed;
  // Only palette depths build indices: a monochrome reduction for 1 bit, the fixed 16-colour
  // palette for 4 bits and a quantized palette for 8 bits, all without dithering. Other depths
  // leave the palette empty.
  if (bpp <= 8) {
    if (bpp == 1)
      indexed = ReduceColors(bitmap, ColorReduction::Monochrome, DitherMode::Nearest);
    else if (bpp == 4)
      indexed = MapToPalette(bitmap, VgaPalette(), DitherMode::Nearest);
    else
      indexed = ReduceColors(bitmap, ColorReduction::Quantize, DitherMode::Nearest);
  }
  const std::size_t paletteBytes = indexed.Palette.size() * 4;
  const std::size_t masksBytes = bpp == 16 ? 12 : 0;
  // The pixels follow the headers, masks and palette; for example, 8 bits with 256 colours gives
  // 14 + 40 + 1024 = 1078.
  const std::size_t offset = kFileHeader + kInfoHeader + masksBytes + paletteBytes;

  // The buffer starts zeroed, which supplies row padding and the unused fourth byte of 32-bit
  // pixels, and lets 1- and 4-bit pixels be ORed into place.
  std::vector<std::uint8_t> out(offset + imageSize, 0);
  // Pixels per metre for both axes, with at least 1 pixel per inch; for example, 96 ppi gives
  // lround(3779.5) = 3780.
  const auto ppm = static_cast<std::uint32_t>(std::lround(std::max(pixelsPerInch, 1) / 0.0254));
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, static_cast<std::uint32_t>(out.size()));
  Put32(out, 10, static_cast<std::uint32_t>(offset));
  Put32(out, 14, kInfoHeader);
  Put32(out, 18, static_cast<std::uint32_t>(w));
  Put32(out, 22, static_cast<std::uint32_t>(h));  // positive: bottom-up rows
  Put16(out, 26, 1);
  Put16(out, 28, static_cast<std::uint32_t>(stored));
  Put32(out, 30, bpp == 16 ? 3 : 0);  // BI_BITFIELDS for 5-6-5, else BI_RGB
  Put32(out, 34, static_cast<std::uint32_t>(imageSize));
  Put32(out, 38, ppm);
  Put32(out, 42, ppm);
  Put32(out, 46, static_cast<std::uint32_t>(indexed.Palette.size()));
  if (bpp == 16) {
    Put32(out, kFileHeader + kInfoHeader, 0xF800);
    Put32(out, kFileHeader + kInfoHeader + 4, 0x07E0);
    Put32(out, kFileHeader + kInfoHeader + 8, 0x001F);
  }
  // The masks (16 bits only) and the palette (8 bits or fewer only) never occur together, so both
  // start right after the information header.
  for (std::size_t i = 0; i < indexed.Palette.size(); ++i)
    Put32(out, kFileHeader + kInfoHeader + 4 * i, indexed.Palette[i]);  // blue, green, red, 0

  for (std::size_t y = 0; y < h; ++y) {
    // File row y comes from bitmap row h - 1 - y; for example, with h = 3, the file's first row is
    // bitmap row 2.
    const int srcY = static_cast<int>(h - 1 - y);
    const std::uint32_t* src = bitmap.Row(srcY);
    // idx is null for direct-colour depths and is read only in the palette cases.
    const std::uint8_t* idx = indexed.Pixels.empty() ? nullptr : indexed.Pixels.data() + srcY * w;
    std::uint8_t* dst = out.data() + offset + y * rowSize;
    for (std::size_t x = 0; x < w; ++x) {
      const std::uint32_t p = src[x];
      const std::uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      switch (bpp) {
        case 1:
          // Bits are packed most significant first; for example, x = 10 sets bit 5 of byte 1.
          dst[x / 8] |= static_cast<std::uint8_t>((idx[x] & 1) << (7 - (x & 7)));
          break;
        case 4:
          // Even pixels take the high nibble and odd pixels the low nibble.
          dst[x / 2] |= static_cast<std::uint8_t>((idx[x] & 0x0F) << ((x & 1) ? 0 : 4));
          break;
        case 8:
          dst[x] = idx[x];
          break;
        case 15: {
          // 5-5-5 with the top bit zero, stored in the 16-bit BI_RGB layout.
          const std::uint32_t v = ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
          dst[2 * x] = static_cast<std::uint8_t>(v);
          dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case 16: {
          // 5-6-5, matching the masks written in the header.
          const std::uint32_t v = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
          dst[2 * x] = static_cast<std::uint8_t>(v);
          dst[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
          break;
        }
        case 32:
          dst[4 * x] = static_cast<std::uint8_t>(b);
          dst[4 * x + 1] = static_cast<std::uint8_t>(g);
          dst[4 * x + 2] = static_cast<std::uint8_t>(r);
          break;
        default:
          dst[3 * x] = static_cast<std::uint8_t>(b);
          dst[3 * x + 1] = static_cast<std::uint8_t>(g);
          dst[3 * x + 2] = static_cast<std::uint8_t>(r);
          break;
      }
    }
  }
  return out;
}

void WriteBmp(const gdi::Bitmap& bitmap, const std::string& fileName, int pixelsPerInch) {
  detail::WriteFile(fileName, EncodeBmp(bitmap, pixelsPerInch));
}

void DecodeBmp(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap, const std::string& name) {
  // fail throws, so no step after a failed check runs.
  auto fail = [&](const char* reason) { throw KivException(FormatMessage(KivMsg_BadBmp, {name, reason})); };
  // At least the file header and the smallest (12-byte core) information header must be present.
  if (data == nullptr || size < kFileHeader + 12 || data[0] != 'B' || data[1] != 'M')
    fail("the file header is missing");
  const std::uint32_t offset = Get32(data + 10);
  const std::uint32_t headerSize = Get32(data + 14);
  // The sum is taken in 64 bits so that a huge header size cannot wrap around and pass the check.
  if (headerSize < 12 || kFileHeader + std::uint64_t{headerSize} > size)
    fail("the information header is damaged");

  std::int64_t width, height;
  std::uint32_t bpp, compression = 0, colours = 0;
  // The core header has a 16-bit unsigned width and a 16-bit height read as signed, so it too can
  // mark top-down rows.
  if (headerSize == 12) {  // the old core header
    width = Get16(data + 18);
    height = static_cast<std::int16_t>(Get16(data + 20));
    bpp = Get16(data + 24);
  } else {
    if (headerSize < kInfoHeader) fail("the information header is damaged");
    width = static_cast<std::int32_t>(Get32(data + 18));
    height = static_cast<std::int32_t>(Get32(data + 22));
    bpp = Get16(data + 28);
    compression = Get32(data + 30);
    colours = Get32(data + 46);
  }
  if (width <= 0 || height == 0) fail("the image size is invalid");
  // A negative height means the rows are stored top-down.
  const bool topDown = height < 0;
  height = std::abs(height);
  // Both sides fit in 32 bits, so their product cannot overflow the 64-bit check.
  if (width * height > detail::kMaxPixels) throw KivException(FormatMessage(KivMsg_TooLarge, {name}));
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 24 && bpp != 32)
    fail("the number of bits per pixel is unsupported");
  // Bit-field compression is accepted only at 32 bits, where the pixels are still read as blue,
  // green, red.
  if (!(compression == 0 || (compression == 3 && bpp == 32))) fail("compressed images are unsupported");

  // The palette, for 1, 4 and 8 bits per pixel.
  std::vector<std::uint32_t> palette;
  if (bpp <= 8) {
    const std::uint32_t maxColours = 1u << bpp;
    // A colour count of 0 or above 2^bpp means the full table; core-header entries take 3 bytes,
    // all others 4.
    if (colours == 0 || colours > maxColours) colours = maxColours;
    const std::size_t entry = headerSize == 12 ? 3 : 4;
    std::uint64_t at = kFileHeader + std::uint64_t{headerSize};
    if (headerSize > kInfoHeader && compression == 3) at += 12;
    if (at + std::uint64_t{colours} * entry > size) fail("the palette is cut short");
    // The table always has 2^bpp entries, so any index in the data is valid, and unlisted entries
    // are black.
    palette.resize(maxColours, 0);
    for (std::uint32_t i = 0; i < colours; ++i) {
      const std::uint8_t* p = data + at + i * entry;
      palette[i] = (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[1]} << 8) | p[0];
    }
  }

  const std::uint64_t rowSize = ((static_cast<std::uint64_t>(width) * bpp + 31) / 32) * 4;
  // offset ≤ size is checked first, so size - offset cannot wrap; all rows, padding included, must
  // fit after the offset.
  if (offset < kFileHeader + 12 || offset > size ||
      rowSize * static_cast<std::uint64_t>(height) > size - offset)
    fail("the pixel data is cut short");

  gdi::Bitmap result(static_cast<int>(width), static_cast<int>(height));
  for (std::int64_t y = 0; y < height; ++y) {
    const std::uint8_t* src = data + offset + rowSize * static_cast<std::uint64_t>(y);
    // Bottom-up files fill the bitmap from its last row upward.
    std::uint32_t* dst = result.Row(static_cast<int>(topDown ? y : height - 1 - y));
    for (std::int64_t x = 0; x < width; ++x) {
      switch (bpp) {
        case 24:
          dst[x] = (std::uint32_t{src[3 * x + 2]} << 16) | (std::uint32_t{src[3 * x + 1]} << 8) | src[3 * x];
          break;
        case 32:
          dst[x] = (std::uint32_t{src[4 * x + 2]} << 16) | (std::uint32_t{src[4 * x + 1]} << 8) | src[4 * x];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 4:
          // The high nibble holds the even pixel, mirroring the encoder.
          dst[x] = palette[(src[x / 2] >> ((x & 1) ? 0 : 4)) & 0x0F];
          break;
        case 1:
          dst[x] = palette[(src[x / 8] >> (7 - (x & 7))) & 1];
          break;
      }
    }
  }
  // The caller's bitmap is replaced only after the whole file has decoded.
  bitmap = std::move(result);
}

void ReadBmp(const std::string& fileName, gdi::Bitmap& bitmap) {
  const auto data = detail::ReadFile(fileName);
  DecodeBmp(data.data(), data.size(), bitmap, fileName);
}

}  // namespace kiv::image
