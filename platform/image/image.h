// Reading and writing 24-bit bitmaps as PNG and BMP files, and writing them as JPEG, GIF and
// PCX files. Every failure (a file that cannot be opened, a damaged or unsupported image)
// throws kiv::KivException with a message naming the file; the bitmap given to a reader is
// left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image/palette.h"

namespace kiv::gdi {
class Bitmap;
}

namespace kiv::image {

// Message texts, process-wide so that a translation can replace them. "%s" stands for the
// file name, then the reason.
extern std::string KivMsg_CannotOpen;     // "Cannot open the image file \"%s\"."
extern std::string KivMsg_CannotWrite;    // "Cannot write the image file \"%s\"."
extern std::string KivMsg_BadPng;         // "\"%s\" is not a valid PNG image: %s."
extern std::string KivMsg_BadBmp;         // "\"%s\" is not a valid BMP image: %s."
extern std::string KivMsg_UnknownFormat;  // "\"%s\" is neither a PNG nor a BMP image."
extern std::string KivMsg_TooLarge;       // "The image \"%s\" is too large."
extern std::string KivMsg_CannotEncode;   // "Cannot encode the image as %s: %s."

// PNG: 8-bit RGB, compression level 0 (none) to 9 (smallest), -1 for the library default.
// A transparent pixel word (0x00RRGGBB) marks that colour as fully transparent.
// RunLength codes each row as runs of one colour, copies of the row above and literal pixels,
// straight from the pixels and without the compression library: it suits the flat colours of
// charts, about as small as the library's own run-length strategy in a fifth of its time or
// less (the level is then not used).
enum class PngEncoding : std::uint8_t { Deflate, RunLength };
void WritePng(const gdi::Bitmap& bitmap, const std::string& fileName, int compression = -1);
std::vector<std::uint8_t> EncodePng(const gdi::Bitmap& bitmap, int compression = -1,
                                    std::int64_t transparentPixel = -1,
                                    PngEncoding encoding = PngEncoding::Deflate);
// Reads any PNG (palette, grey, 16-bit and alpha images are converted to 24-bit RGB, alpha
// composed over white).
void ReadPng(const std::string& fileName, gdi::Bitmap& bitmap);
// name is used in error messages.
void DecodePng(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap,
               const std::string& name = "PNG data");

// BMP: uncompressed, bottom-up rows padded to 4 bytes, 24 bits per pixel unless told
// otherwise: 1 (black and white), 4 (the 16 VGA colours), 8 (the image's own colours, or a
// median-cut palette when it has more than 256), 15 (5-5-5), 16 (5-6-5 with bit fields) or
// 32 (blue, green, red, unused). Other depths count as 24.
void WriteBmp(const gdi::Bitmap& bitmap, const std::string& fileName, int pixelsPerInch = 96);
std::vector<std::uint8_t> EncodeBmp(const gdi::Bitmap& bitmap, int pixelsPerInch = 96, int bitsPerPixel = 24);
// Reads uncompressed 1, 4, 8, 24 and 32-bit BMP files, top-down or bottom-up.
void ReadBmp(const std::string& fileName, gdi::Bitmap& bitmap);
void DecodeBmp(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap,
               const std::string& name = "BMP data");

// JPEG through libjpeg: quality 1 to 100 (clamped), colour or grey, and the accurate
// (best quality) or fast (best speed) transform.
struct JpegOptions {
  int Quality = 90;
  bool GrayScale = false;
  bool BestSpeed = false;
};
std::vector<std::uint8_t> EncodeJpeg(const gdi::Bitmap& bitmap, const JpegOptions& options = {});

// GIF: the colours reduced to a palette (palette.h), compressed by LZW or by run lengths.
// The run-length form is a valid LZW stream too (every reader decodes it) that spends its
// codes on runs of one colour only: quick to write, large for busy pictures.
enum class GifCompression : std::uint8_t { Lzw, Rle };
struct GifOptions {
  GifCompression Compression = GifCompression::Rle;
  DitherMode Dither = DitherMode::Nearest;
  ColorReduction Reduction = ColorReduction::None;
};
std::vector<std::uint8_t> EncodeGif(const gdi::Bitmap& bitmap, const GifOptions& options = {});
std::vector<std::uint8_t> EncodeGif(const IndexedImage& image, GifCompression compression);

// PCX: version 5, three 8-bit planes, run-length encoded; our bitmaps have no palette, so
// the 16-entry header palette and the 256-entry trailer palette are zeros.
std::vector<std::uint8_t> EncodePcx(const gdi::Bitmap& bitmap);
// The run-length encoding of one plane line, appended to out: runs of up to 63 equal bytes
// as 0xC0 + count and the byte; a single byte below 0xC0 as itself.
void EncodePcxLine(const std::uint8_t* line, std::size_t size, std::vector<std::uint8_t>& out);

// Reads a PNG or BMP file, chosen by its first bytes.
void ReadImage(const std::string& fileName, gdi::Bitmap& bitmap);

}  // namespace kiv::image
