// GIF through giflib: the file structure, the colour table and LZW compression come from
// the library; the run-length compression is ours and reaches the file through the
// library's interface for precompressed image data.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::image {

namespace {

int WriteToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

// Codes packed least significant bit first, cut into sub-blocks of at most 255 bytes.
class CodeWriter {
 public:
  void Put(int code, int bits) {
    acc_ |= static_cast<std::uint32_t>(code) << count_;
    count_ += bits;
    while (count_ >= 8) {
      Byte(static_cast<std::uint8_t>(acc_));
      acc_ >>= 8;
      count_ -= 8;
    }
  }
  // The sub-blocks (each with its length byte first); the terminator is not included.
  std::vector<std::uint8_t> Finish() {
    if (count_ > 0) Byte(static_cast<std::uint8_t>(acc_));
    acc_ = 0;
    count_ = 0;
    if (!blocks_.empty()) blocks_[blockStart_] = static_cast<std::uint8_t>(blocks_.size() - blockStart_ - 1);
    return std::move(blocks_);
  }

 private:
  void Byte(std::uint8_t b) {
    if (blocks_.empty() || blocks_.size() - blockStart_ - 1 == 255) {
      if (!blocks_.empty()) blocks_[blockStart_] = 255;
      blockStart_ = blocks_.size();
      blocks_.push_back(0);
    }
    blocks_.push_back(b);
  }
  std::uint32_t acc_ = 0;
  int count_ = 0;
  std::vector<std::uint8_t> blocks_;
  std::size_t blockStart_ = 0;
};

// Run-length compression as an LZW code stream. The encoder mirrors the decoder's string
// table, which grows by one entry for every code after the first that follows a clear:
// the previous code's string plus the first pixel of the current one. Only runs of one
// colour are ever emitted, so every entry made from two runs of the same colour is a longer
// run of that colour, which later codes use; a run is sent as the longest known run codes.
class RleEncoder {
 public:
  explicit RleEncoder(int minCodeSize)
      : min_(minCodeSize),
        clear_(1 << minCodeSize),
        firstFree_(clear_ + 2),
        runs_(std::size_t{1} << minCodeSize) {
    out_.Put(clear_, min_ + 1);
    Reset();
  }

  std::vector<std::uint8_t> Encode(const std::uint8_t* pixels, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
      const std::uint8_t v = pixels[i];
      std::size_t run = 1;
      while (i + run < count && pixels[i + run] == v) ++run;
      i += run;
      while (run > 0) {
        auto& codes = runs_[v];
        std::size_t len = std::min(run, codes.size() - 1);
        int code = codes[len];
        // The entry this very code will make (the previous run one pixel longer) can be
        // sent at once.
        if (prevValue_ == v && next_ < 4096 && prevLen_ + 1 <= run && prevLen_ + 1 > len) {
          len = prevLen_ + 1;
          code = next_;
        }
        Emit(code, v, len);
        run -= len;
      }
    }
    out_.Put(clear_ + 1, bits_);  // end of information
    return out_.Finish();
  }

 private:
  void Reset() {
    for (std::size_t v = 0; v < runs_.size(); ++v) runs_[v].assign({0, static_cast<std::uint16_t>(v)});
    next_ = firstFree_;
    bits_ = min_ + 1;
    prevValue_ = -1;
    prevLen_ = 0;
  }

  void Emit(int code, int value, std::size_t len) {
    out_.Put(code, bits_);
    if (prevValue_ >= 0 && next_ < 4096) {
      // The decoder makes the entry next_: the previous string and this code's first pixel.
      if (prevValue_ == value && prevLen_ + 1 == runs_[value].size())
        runs_[value].push_back(static_cast<std::uint16_t>(next_));
      ++next_;
    }
    prevValue_ = value;
    prevLen_ = len;
    if (next_ >= (1 << bits_) && bits_ < 12) ++bits_;
    if (next_ >= 4095) {
      out_.Put(clear_, bits_);
      Reset();
    }
  }

  const int min_, clear_, firstFree_;
  std::vector<std::vector<std::uint16_t>> runs_;  // runs_[value][length] = code
  int next_ = 0, bits_ = 0, prevValue_ = -1;
  std::size_t prevLen_ = 0;
  CodeWriter out_;
};

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    EGifCloseFile(gif, &error);
  }
};

[[noreturn]] void Fail(const char* reason) {
  throw KivException(FormatMessage(KivMsg_CannotEncode, {"GIF", reason}));
}

}  // namespace

std::vector<std::uint8_t> EncodeGif(const IndexedImage& image, GifCompression compression) {
  if (image.Width <= 0 || image.Height <= 0) Fail("it has no pixels");
  if (image.Width > 65535 || image.Height > 65535) Fail("it is larger than 65535 pixels");
  if (image.Pixels.size() != static_cast<std::size_t>(image.Width) * image.Height || image.Palette.empty() ||
      image.Palette.size() > 256)
    Fail("the indexed image is inconsistent");
  int bits = 1;
  while ((std::size_t{1} << bits) < image.Palette.size()) ++bits;
  const std::uint8_t limit = static_cast<std::uint8_t>(image.Palette.size() - 1);
  if (std::any_of(image.Pixels.begin(), image.Pixels.end(), [&](std::uint8_t p) { return p > limit; }))
    Fail("a pixel lies outside the palette");

  std::array<GifColorType, 256> colors{};
  for (std::size_t i = 0; i < image.Palette.size(); ++i)
    colors[i] = {static_cast<GifByteType>(image.Palette[i] >> 16),
                 static_cast<GifByteType>(image.Palette[i] >> 8), static_cast<GifByteType>(image.Palette[i])};
  ColorMapObject* map = GifMakeMapObject(1 << bits, colors.data());
  if (map == nullptr) Fail("out of memory");

  std::vector<std::uint8_t> out;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, WriteToVector, &error));
  const bool opened = gif != nullptr &&
                      EGifPutScreenDesc(gif.get(), image.Width, image.Height, bits, 0, map) == GIF_OK &&
                      EGifPutImageDesc(gif.get(), 0, 0, image.Width, image.Height, false, nullptr) == GIF_OK;
  GifFreeMapObject(map);
  if (!opened) Fail(GifErrorString(gif ? gif->Error : error));

  bool ok = true;
  if (compression == GifCompression::Lzw) {
    auto* pixels = const_cast<GifPixelType*>(image.Pixels.data());
    for (int y = 0; ok && y < image.Height; ++y)
      ok = EGifPutLine(gif.get(), pixels + static_cast<std::size_t>(y) * image.Width, image.Width) == GIF_OK;
  } else {
    // The library has written the minimum code size (the colour bits, at least 2); the
    // code stream follows, block by block.
    const std::vector<std::uint8_t> blocks =
        RleEncoder(std::max(bits, 2)).Encode(image.Pixels.data(), image.Pixels.size());
    for (std::size_t at = 0; ok && at < blocks.size(); at += blocks[at] + 1u)
      ok = (at == 0 ? EGifPutCode(gif.get(), std::max(bits, 2), &blocks[at])
                    : EGifPutCodeNext(gif.get(), &blocks[at])) == GIF_OK;
    ok = ok && EGifPutCodeNext(gif.get(), nullptr) == GIF_OK;
  }
  if (!ok) Fail(GifErrorString(gif->Error));
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &error) != GIF_OK) Fail(GifErrorString(error));
  return out;
}

std::vector<std::uint8_t> EncodeGif(const gdi::Bitmap& bitmap, const GifOptions& options) {
  if (bitmap.Empty()) Fail("it has no pixels");
  return EncodeGif(ReduceColors(bitmap, options.Reduction, options.Dither), options.Compression);
}

}  // namespace kiv::image
