// Reading and writing 24-bit bitmaps as PNG and BMP files. Every failure (a file that
// cannot be opened, a damaged or unsupported image) throws kiv::KivException with a
// message naming the file; the bitmap given to a reader is left as it was.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gdi {
class Bitmap;
}

namespace kiv::image {

// Message texts, process-wide so that a translation can replace them. "%s" stands for the
// file name, then the reason.
extern std::string ImgMsg_CannotOpen;     // "Cannot open the image file \"%s\"."
extern std::string ImgMsg_CannotWrite;    // "Cannot write the image file \"%s\"."
extern std::string ImgMsg_BadPng;         // "\"%s\" is not a valid PNG image: %s."
extern std::string ImgMsg_BadBmp;         // "\"%s\" is not a valid BMP image: %s."
extern std::string ImgMsg_UnknownFormat;  // "\"%s\" is neither a PNG nor a BMP image."
extern std::string ImgMsg_TooLarge;       // "The image \"%s\" is too large."

// PNG: 8-bit RGB, compression level 0 (none) to 9 (smallest), -1 for the library default.
void WritePng(const gdi::Bitmap& bitmap, const std::string& fileName, int compression = -1);
std::vector<std::uint8_t> EncodePng(const gdi::Bitmap& bitmap, int compression = -1);
// Reads any PNG (palette, grey, 16-bit and alpha images are converted to 24-bit RGB, alpha
// composed over white).
void ReadPng(const std::string& fileName, gdi::Bitmap& bitmap);
// name is used in error messages.
void DecodePng(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap,
               const std::string& name = "PNG data");

// BMP: uncompressed 24-bit, bottom-up rows padded to 4 bytes.
void WriteBmp(const gdi::Bitmap& bitmap, const std::string& fileName, int pixelsPerInch = 96);
std::vector<std::uint8_t> EncodeBmp(const gdi::Bitmap& bitmap, int pixelsPerInch = 96);
// Reads uncompressed 1, 4, 8, 24 and 32-bit BMP files, top-down or bottom-up.
void ReadBmp(const std::string& fileName, gdi::Bitmap& bitmap);
void DecodeBmp(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap,
               const std::string& name = "BMP data");

// Reads a PNG or BMP file, chosen by its first bytes.
void ReadImage(const std::string& fileName, gdi::Bitmap& bitmap);

}  // namespace kiv::image
