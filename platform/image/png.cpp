// PNG through libpng: the classic write interface (for the compression level) and the
// simplified read interface, which converts every colour type and reports errors
// without long jumps through our code.
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/image/image_io.h"

namespace kiv::image {

namespace {

struct WriteState {
  std::vector<std::uint8_t>* out;
  char message[200];
};

void WriteData(png_structp png, png_bytep data, png_size_t length) {
  auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
  state->out->insert(state->out->end(), data, data + length);
}
void FlushData(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* state = static_cast<WriteState*>(png_get_error_ptr(png));
  std::strncpy(state->message, message != nullptr ? message : "error", sizeof state->message - 1);
  std::longjmp(png_jmpbuf(png), 1);
}
void OnWarning(png_structp, png_const_charp) {}

// Everything between setjmp and a long jump is plain data, so the jump skips no destructor.
bool EncodeRows(png_structp png, png_infop info, WriteState* state, const gdi::Bitmap& bitmap, png_bytep row,
                int compression, std::int64_t transparentPixel, PngEncoding encoding) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, state, WriteData, FlushData);
  if (encoding == PngEncoding::RunLength) {
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
  } else if (compression >= 0) {
    png_set_compression_level(png, compression > 9 ? 9 : compression);
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.Width()), static_cast<png_uint_32>(bitmap.Height()),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_color_16 transparent{};
  if (transparentPixel >= 0) {
    transparent.red = static_cast<png_uint_16>((transparentPixel >> 16) & 0xFF);
    transparent.green = static_cast<png_uint_16>((transparentPixel >> 8) & 0xFF);
    transparent.blue = static_cast<png_uint_16>(transparentPixel & 0xFF);
    png_set_tRNS(png, info, nullptr, 0, &transparent);
  }
  png_write_info(png, info);
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* src = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      row[3 * x] = static_cast<png_byte>(src[x] >> 16);
      row[3 * x + 1] = static_cast<png_byte>(src[x] >> 8);
      row[3 * x + 2] = static_cast<png_byte>(src[x]);
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const gdi::Bitmap& bitmap, int compression, std::int64_t transparentPixel,
                                    PngEncoding encoding) {
  if (bitmap.Empty()) throw KivException(FormatMessage(KivMsg_BadPng, {"image", "it has no pixels"}));
  std::vector<std::uint8_t> out;
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  WriteState state{&out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok = info != nullptr &&
                  EncodeRows(png, info, &state, bitmap, row.data(), compression, transparentPixel, encoding);
  png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
  if (!ok) throw KivException(FormatMessage(KivMsg_BadPng, {"image", state.message}));
  return out;
}

void WritePng(const gdi::Bitmap& bitmap, const std::string& fileName, int compression) {
  if (bitmap.Empty()) throw KivException(FormatMessage(KivMsg_CannotWrite, {fileName}));
  detail::WriteFile(fileName, EncodePng(bitmap, compression));
}

void DecodePng(const std::uint8_t* data, std::size_t size, gdi::Bitmap& bitmap, const std::string& name) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (data == nullptr || png_image_begin_read_from_memory(&image, data, size) == 0)
    throw KivException(FormatMessage(KivMsg_BadPng, {name, image.message[0] ? image.message : "no data"}));
  if (image.width == 0 || image.height == 0 ||
      static_cast<std::int64_t>(image.width) * image.height > detail::kMaxPixels) {
    png_image_free(&image);
    throw KivException(FormatMessage(KivMsg_TooLarge, {name}));
  }
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
  png_color white{255, 255, 255};
  if (png_image_finish_read(&image, &white, pixels.data(), 0, nullptr) == 0) {
    std::string reason = image.message;
    png_image_free(&image);
    throw KivException(FormatMessage(KivMsg_BadPng, {name, reason}));
  }
  const int w = static_cast<int>(image.width), h = static_cast<int>(image.height);
  gdi::Bitmap result(w, h);
  for (int y = 0; y < h; ++y) {
    const png_byte* src = pixels.data() + static_cast<std::size_t>(y) * w * 3;
    std::uint32_t* dst = result.Row(y);
    for (int x = 0; x < w; ++x)
      dst[x] = (std::uint32_t{src[3 * x]} << 16) | (std::uint32_t{src[3 * x + 1]} << 8) | src[3 * x + 2];
  }
  bitmap = std::move(result);
}

void ReadPng(const std::string& fileName, gdi::Bitmap& bitmap) {
  const auto data = detail::ReadFile(fileName);
  DecodePng(data.data(), data.size(), bitmap, fileName);
}

}  // namespace kiv::image
