// PCX files of our own: a 128-byte header, every row split into red, green and blue planes,
// each plane line run-length encoded, and a 256-colour palette at the end.
#include <algorithm>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::image {

void EncodePcxLine(const std::uint8_t* line, std::size_t size, std::vector<std::uint8_t>& out) {
  std::size_t i = 0;
  while (i < size) {
    const std::uint8_t value = line[i];
    std::size_t run = 1;
    while (i + run < size && run < 63 && line[i + run] == value) ++run;
    if (run > 1 || value >= 0xC0) out.push_back(static_cast<std::uint8_t>(0xC0 + run));
    out.push_back(value);
    i += run;
  }
}

std::vector<std::uint8_t> EncodePcx(const gdi::Bitmap& bitmap) {
  if (bitmap.Empty()) throw KivException(FormatMessage(KivMsg_CannotEncode, {"PCX", "it has no pixels"}));
  if (bitmap.Width() > 65535 || bitmap.Height() > 65535)
    throw KivException(FormatMessage(KivMsg_CannotEncode, {"PCX", "it is larger than 65535 pixels"}));
  const auto w = static_cast<std::size_t>(bitmap.Width());
  const auto h = static_cast<std::size_t>(bitmap.Height());
  std::vector<std::uint8_t> out(128, 0);
  auto put16 = [&](std::size_t at, std::size_t v) {
    out[at] = static_cast<std::uint8_t>(v);
    out[at + 1] = static_cast<std::uint8_t>(v >> 8);
  };
  out[0] = 10;  // manufacturer
  out[1] = 5;   // version
  out[2] = 1;   // run-length encoding
  out[3] = 8;   // bits per pixel in each plane
  put16(8, w - 1);
  put16(10, h - 1);
  put16(12, w);
  put16(14, h);
  // Bytes 16 to 63: the 16-colour palette, zeros as our bitmaps have none.
  out[65] = 3;  // planes
  put16(66, w);
  put16(68, 1);
  out.reserve(128 + h * w * 3 / 4 + 769);
  std::vector<std::uint8_t> plane(w);
  for (std::size_t y = 0; y < h; ++y) {
    const std::uint32_t* row = bitmap.Row(static_cast<int>(y));
    for (int shift : {16, 8, 0}) {
      for (std::size_t x = 0; x < w; ++x) plane[x] = static_cast<std::uint8_t>(row[x] >> shift);
      EncodePcxLine(plane.data(), w, out);
    }
  }
  out.push_back(12);
  out.resize(out.size() + 768, 0);  // the 256-colour palette, zeros as well
  return out;
}

}  // namespace kiv::image
