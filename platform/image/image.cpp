/*
 * Stores the message texts, reads and writes whole files through stdio, and opens an image by its
 * first bytes, passing the data to the PNG or BMP decoder.
 */
#include "platform/image/image.h"

#include <cstdio>
#include <memory>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image_io.h"

namespace kiv::image {

std::string KivMsg_CannotOpen = "Cannot open the image file \"%s\".";
std::string KivMsg_CannotWrite = "Cannot write the image file \"%s\".";
std::string KivMsg_BadPng = "\"%s\" is not a valid PNG image: %s.";
std::string KivMsg_BadBmp = "\"%s\" is not a valid BMP image: %s.";
std::string KivMsg_UnknownFormat = "\"%s\" is neither a PNG nor a BMP image.";
std::string KivMsg_TooLarge = "The image \"%s\" is too large.";
std::string KivMsg_CannotEncode = "Cannot encode the image as %s: %s.";

namespace detail {

namespace {
// Lets ReadFile close its file on every path, the throws included.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

std::vector<std::uint8_t> ReadFile(const std::string& fileName) {
  std::unique_ptr<std::FILE, FileCloser> f(std::fopen(fileName.c_str(), "rb"));
  if (!f) throw KivException(FormatMessage(KivMsg_CannotOpen, {fileName}));
  std::vector<std::uint8_t> data;
  // Reads in 64 KiB pieces through a stack buffer until fread returns nothing.
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) data.insert(data.end(), buf, buf + n);
  // fread also returns 0 at end of file; ferror tells a read error apart and reports it with the
  // same message as a failed open.
  if (std::ferror(f.get())) throw KivException(FormatMessage(KivMsg_CannotOpen, {fileName}));
  return data;
}

void WriteFile(const std::string& fileName, const std::vector<std::uint8_t>& data) {
  std::FILE* f = std::fopen(fileName.c_str(), "wb");
  if (f == nullptr) throw KivException(FormatMessage(KivMsg_CannotWrite, {fileName}));
  const bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // fclose is checked too, since buffered data can still fail to reach the file at close; the file
  // is closed before either failure throws.
  if (std::fclose(f) != 0 || !ok) throw KivException(FormatMessage(KivMsg_CannotWrite, {fileName}));
}

}  // namespace detail

void ReadImage(const std::string& fileName, gdi::Bitmap& bitmap) {
  const auto data = detail::ReadFile(fileName);
  // Only the first four signature bytes are compared, but eight must be present; a BMP needs just
  // the two letters.
  if (data.size() >= 8 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G')
    DecodePng(data.data(), data.size(), bitmap, fileName);
  else if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
    DecodeBmp(data.data(), data.size(), bitmap, fileName);
  else
    throw KivException(FormatMessage(KivMsg_UnknownFormat, {fileName}));
}

}  // namespace kiv::image
