// JPEG through libjpeg (libjpeg-turbo): compression into memory, errors reported by a long
// jump out of the library into a frame that holds no C++ objects.
#include <algorithm>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::image {

namespace {

// pub must stay the first member, because OnError casts the library's jpeg_error_mgr pointer back
// to the whole struct.
struct ErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces the library's exit on a fatal error: formats the text into err->message and jumps back
// to the setjmp in Compress, which then returns false.
void OnError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
  (*cinfo->err->format_message)(cinfo, err->message);
  std::longjmp(err->jump, 1);
}
// Warnings and trace messages are dropped.
void OnMessage(j_common_ptr, int) {}

// Compresses the rows into *out (allocated by the library); false after an error.
bool Compress(jpeg_compress_struct* cinfo, ErrorManager* err, const gdi::Bitmap* bitmap,
              const JpegOptions* options, JSAMPLE* row, unsigned char** out, unsigned long* size) {
  // The row buffer and output pointers come from the caller, so nothing with a destructor lives in
  // this frame when the jump arrives.
  if (setjmp(err->jump)) return false;
  jpeg_create_compress(cinfo);
  jpeg_mem_dest(cinfo, out, size);
  cinfo->image_width = static_cast<JDIMENSION>(bitmap->Width());
  cinfo->image_height = static_cast<JDIMENSION>(bitmap->Height());
  cinfo->input_components = 3;
  cinfo->in_color_space = JCS_RGB;
  jpeg_set_defaults(cinfo);
  if (options->GrayScale) jpeg_set_colorspace(cinfo, JCS_GRAYSCALE);
  // TRUE limits the quantisation tables to baseline values.
  jpeg_set_quality(cinfo, std::clamp(options->Quality, 1, 100), TRUE);
  cinfo->dct_method = options->BestSpeed ? JDCT_IFAST : JDCT_ISLOW;
  jpeg_start_compress(cinfo, TRUE);
  while (cinfo->next_scanline < cinfo->image_height) {
    // Pixel words 0x00RRGGBB become R, G, B samples in row.
    const std::uint32_t* src = bitmap->Row(static_cast<int>(cinfo->next_scanline));
    for (int x = 0; x < bitmap->Width(); ++x) {
      row[3 * x] = static_cast<JSAMPLE>(src[x] >> 16);
      row[3 * x + 1] = static_cast<JSAMPLE>(src[x] >> 8);
      row[3 * x + 2] = static_cast<JSAMPLE>(src[x]);
    }
    JSAMPROW rows[1] = {row};
    jpeg_write_scanlines(cinfo, rows, 1);
  }
  jpeg_finish_compress(cinfo);
  return true;
}

}  // namespace

std::vector<std::uint8_t> EncodeJpeg(const gdi::Bitmap& bitmap, const JpegOptions& options) {
  if (bitmap.Empty()) throw KivException(FormatMessage(KivMsg_CannotEncode, {"JPEG", "it has no pixels"}));
  if (bitmap.Width() > 65500 || bitmap.Height() > 65500)
    throw KivException(FormatMessage(KivMsg_CannotEncode, {"JPEG", "it is larger than 65500 pixels"}));
  jpeg_compress_struct cinfo;
  // Zeroed so that jpeg_destroy_compress does no harm even if an error strikes before the
  // compressor is created.
  std::memset(&cinfo, 0, sizeof cinfo);
  ErrorManager err;
  cinfo.err = jpeg_std_error(&err.pub);
  err.pub.error_exit = OnError;
  err.pub.emit_message = OnMessage;
  err.message[0] = '\0';
  std::vector<JSAMPLE> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  const bool ok = Compress(&cinfo, &err, &bitmap, &options, row.data(), &out, &size);
  // Destroying the compressor leaves the memory destination's buffer alone; it is copied and then
  // released with std::free, on success and failure alike.
  jpeg_destroy_compress(&cinfo);
  std::vector<std::uint8_t> data;
  if (ok && out != nullptr) data.assign(out, out + size);
  std::free(out);
  if (!ok) throw KivException(FormatMessage(KivMsg_CannotEncode, {"JPEG", err.message}));
  return data;
}

}  // namespace kiv::image
