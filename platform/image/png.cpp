// PNG through libpng: the classic write interface (for the compression level) and the
// simplified read interface, which converts every colour type and reports errors
// without long jumps through our code.
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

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
                int compression, std::int64_t transparentPixel) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, state, WriteData, FlushData);
  if (compression >= 0) {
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

// Appends a 32-bit number, most significant byte first.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The run-length writer: a zlib stream made straight from the pixel words, in blocks of Huffman
// codes made for each block. Each row (filter "none") is coded as runs of the pixel before, copies of
// the row above and literal pixels; the checksum is summed from the pixel words too, so no
// byte copy of the picture is ever made.
namespace runs {

constexpr std::uint32_t kAdlerBase = 65521;

std::uint32_t Reverse(std::uint32_t code, int bits) {
  std::uint32_t r = 0;
  for (int i = 0; i < bits; ++i) r |= ((code >> i) & 1u) << (bits - 1 - i);
  return r;
}

// The length symbols (257 to 285) and extra bits of the match lengths 3 to 258, and the
// same for distances.
struct LengthCode {
  std::uint16_t symbol = 0;
  std::uint8_t extraBits = 0;
  std::uint16_t extra = 0;
};

LengthCode CodeOfLength(int len) {
  static constexpr std::uint16_t base[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                             31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
  static constexpr std::uint8_t extra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                             2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
  int s = 28;
  while (base[s] > len) --s;
  return {static_cast<std::uint16_t>(257 + s), extra[s], static_cast<std::uint16_t>(len - base[s])};
}

LengthCode CodeOfDistance(int d) {
  static constexpr std::uint16_t base[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                             33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                             1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
  int s = 29;
  while (base[s] > d) --s;
  return {static_cast<std::uint16_t>(s), static_cast<std::uint8_t>(s < 4 ? 0 : s / 2 - 1),
          static_cast<std::uint16_t>(d - base[s])};
}

// Gives unused symbols, from the first on, a count of one until two symbols are used: each
// alphabet of a block needs two codes at least.
void UseTwoSymbolsAtLeast(std::vector<std::uint32_t>& freq) {
  for (std::size_t s = 0; std::count_if(freq.begin(), freq.end(), [](auto f) { return f > 0; }) < 2; ++s)
    freq[s] += freq[s] == 0;
}

// Huffman code lengths of at most maxBits for the frequencies (0 for unused symbols); at least
// two symbols must be used. Frequencies are flattened until the longest code fits.
std::vector<std::uint8_t> CodeLengths(std::vector<std::uint32_t> freq, int maxBits) {
  std::vector<std::uint8_t> lengths(freq.size(), 0);
  for (;;) {
    std::vector<int> symbol;
    std::vector<std::uint64_t> weight;
    for (std::size_t i = 0; i < freq.size(); ++i)
      if (freq[i] > 0) {
        symbol.push_back(static_cast<int>(i));
        weight.push_back(freq[i]);
      }
    const std::size_t leaves = symbol.size();
    std::vector<int> parent(2 * leaves, -1);
    using Item = std::pair<std::uint64_t, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (std::size_t k = 0; k < leaves; ++k) heap.push({weight[k], static_cast<int>(k)});
    int next = static_cast<int>(leaves);
    while (heap.size() > 1) {
      const Item a = heap.top();
      heap.pop();
      const Item b = heap.top();
      heap.pop();
      parent[a.second] = parent[b.second] = next;
      heap.push({a.first + b.first, next++});
    }
    // Parents come after their children: depths follow from the root down.
    std::vector<int> depth(next, 0);
    int longest = 0;
    for (int k = next - 2; k >= 0; --k) {
      depth[k] = depth[parent[k]] + 1;
      if (k < static_cast<int>(leaves)) longest = std::max(longest, depth[k]);
    }
    if (longest <= maxBits) {
      for (std::size_t k = 0; k < leaves; ++k) lengths[symbol[k]] = static_cast<std::uint8_t>(depth[k]);
      return lengths;
    }
    for (auto& f : freq) f = f > 0 ? (f + 1) / 2 : 0;
  }
}

// The canonical codes of the lengths, bit-reversed for the stream's least-significant-bit-first
// order.
std::vector<std::uint16_t> CanonicalCodes(const std::vector<std::uint8_t>& lengths) {
  int count[16] = {}, next[16] = {};
  for (auto l : lengths) ++count[l];
  count[0] = 0;
  for (int bits = 1, code = 0; bits < 16; ++bits) next[bits] = code = (code + count[bits - 1]) << 1;
  std::vector<std::uint16_t> codes(lengths.size(), 0);
  for (std::size_t i = 0; i < lengths.size(); ++i)
    if (lengths[i] > 0) codes[i] = static_cast<std::uint16_t>(Reverse(next[lengths[i]]++, lengths[i]));
  return codes;
}

class BitSink {
 public:
  // Room for at least n more bytes.
  void Reserve(std::size_t n) {
    if (at_ + n + 8 > buffer_.size()) buffer_.resize(std::max(2 * buffer_.size(), at_ + n + 8));
  }
  // Up to 32 bits, the first in the lowest bit.
  void Bits(std::uint64_t bits, int count) {
    acc_ |= bits << fill_;
    fill_ += count;
    if (fill_ >= 32) {
      for (int i = 0; i < 4; ++i) buffer_[at_ + i] = static_cast<std::uint8_t>(acc_ >> (8 * i));
      at_ += 4;
      acc_ >>= 32;
      fill_ -= 32;
    }
  }
  // Ends the bits on a byte boundary and appends them to out.
  void Finish(std::vector<std::uint8_t>& out) {
    Reserve(8);
    for (; fill_ > 0; fill_ = fill_ > 8 ? fill_ - 8 : 0, acc_ >>= 8)
      buffer_[at_++] = static_cast<std::uint8_t>(acc_);
    out.insert(out.end(), buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(at_));
  }

 private:
  std::vector<std::uint8_t> buffer_;
  std::size_t at_ = 0;
  std::uint64_t acc_ = 0;
  int fill_ = 0;
};

// Collects a block's literals and copies, then writes the block with Huffman codes made for it.
class Blocks {
 public:
  // The copy distances the picture uses: 0 is the pixel before, 1 the row above.
  explicit Blocks(int rowDistance) {
    distance_[0] = CodeOfDistance(3);
    distance_[1] = CodeOfDistance(rowDistance);
    for (int len = 3; len <= 258; ++len) length_[len] = CodeOfLength(len);
  }

  void Literal(std::uint8_t v) {
    tokens_.push_back(v);
    ++litFreq_[v];
  }
  void Pixel(std::uint32_t p) {
    Literal(static_cast<std::uint8_t>(p >> 16));
    Literal(static_cast<std::uint8_t>(p >> 8));
    Literal(static_cast<std::uint8_t>(p));
  }
  // A copy of len >= 3 bytes from distance 0 or 1, in pieces of at most 258 bytes.
  void Match(std::size_t len, int distance) {
    while (len > 0) {
      const std::size_t piece = len <= 258 ? len : len - 258 >= 3 ? 258 : len - 3;
      tokens_.push_back(kCopy | static_cast<std::uint32_t>(distance) << 16 |
                        static_cast<std::uint32_t>(piece));
      ++litFreq_[length_[piece].symbol];
      ++distFreq_[distance_[distance].symbol];
      len -= piece;
    }
  }
  std::size_t Pending() const { return tokens_.size(); }

  // Writes the collected tokens as one block.
  void Flush(BitSink& out, bool last) {
    litFreq_[256] = 1;  // the end of the block
    UseTwoSymbolsAtLeast(litFreq_);
    UseTwoSymbolsAtLeast(distFreq_);
    const auto litLen = CodeLengths(litFreq_, 15), distLen = CodeLengths(distFreq_, 15);
    const auto litCode = CanonicalCodes(litLen), distCode = CanonicalCodes(distLen);
    int hlit = 286, hdist = 30;
    while (litLen[hlit - 1] == 0) --hlit;
    while (distLen[hdist - 1] == 0) --hdist;

    // The code lengths, run-length coded with symbols 16 (repeat the last), 17 and 18 (zeros).
    std::vector<std::uint8_t> all(litLen.begin(), litLen.begin() + hlit);
    all.insert(all.end(), distLen.begin(), distLen.begin() + hdist);
    std::vector<std::pair<std::uint8_t, std::uint8_t>> lens;  // symbol, extra
    for (std::size_t i = 0; i < all.size();) {
      std::size_t j = i;
      while (j < all.size() && all[j] == all[i]) ++j;
      std::size_t run = j - i;
      if (all[i] == 0) {
        for (; run >= 11; run -= std::min<std::size_t>(run, 138))
          lens.emplace_back(18, static_cast<std::uint8_t>(std::min<std::size_t>(run, 138) - 11));
        if (run >= 3) lens.emplace_back(17, static_cast<std::uint8_t>(run - 3)), run = 0;
      } else {
        lens.emplace_back(all[i], 0);
        for (--run; run >= 3; run -= std::min<std::size_t>(run, 6))
          lens.emplace_back(16, static_cast<std::uint8_t>(std::min<std::size_t>(run, 6) - 3));
      }
      for (; run > 0; --run) lens.emplace_back(all[i], 0);
      i = j;
    }
    std::vector<std::uint32_t> clFreq(19, 0);
    for (const auto& [symbol, extra] : lens) ++clFreq[symbol];
    UseTwoSymbolsAtLeast(clFreq);
    const auto clLen = CodeLengths(clFreq, 7);
    const auto clCode = CanonicalCodes(clLen);
    static constexpr std::uint8_t order[19] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                               11, 4,  12, 3, 13, 2, 14, 1, 15};
    int hclen = 19;
    while (hclen > 4 && clLen[order[hclen - 1]] == 0) --hclen;

    out.Reserve(64 + 19 + lens.size() * 3 + tokens_.size() * 6);
    out.Bits((last ? 1u : 0u) | 2u << 1, 3);  // dynamic codes
    out.Bits(static_cast<std::uint32_t>(hlit - 257), 5);
    out.Bits(static_cast<std::uint32_t>(hdist - 1), 5);
    out.Bits(static_cast<std::uint32_t>(hclen - 4), 4);
    for (int k = 0; k < hclen; ++k) out.Bits(clLen[order[k]], 3);
    static constexpr int clExtra[3] = {2, 3, 7};
    for (const auto& [symbol, extra] : lens) {
      out.Bits(clCode[symbol], clLen[symbol]);
      if (symbol >= 16) out.Bits(extra, clExtra[symbol - 16]);
    }
    for (const std::uint32_t t : tokens_) {
      if ((t & kCopy) == 0) {
        out.Bits(litCode[t], litLen[t]);
        continue;
      }
      const LengthCode& l = length_[t & 0xFFFF];
      out.Bits(litCode[l.symbol] | static_cast<std::uint64_t>(l.extra) << litLen[l.symbol],
               litLen[l.symbol] + l.extraBits);
      const LengthCode& d = distance_[(t >> 16) & 1];
      out.Bits(distCode[d.symbol] | static_cast<std::uint64_t>(d.extra) << distLen[d.symbol],
               distLen[d.symbol] + d.extraBits);
    }
    out.Bits(litCode[256], litLen[256]);
    tokens_.clear();
    std::fill(litFreq_.begin(), litFreq_.end(), 0);
    std::fill(distFreq_.begin(), distFreq_.end(), 0);
  }

 private:
  static constexpr std::uint32_t kCopy = 0x80000000u;
  LengthCode distance_[2];
  LengthCode length_[259];
  std::vector<std::uint32_t> tokens_;
  std::vector<std::uint32_t> litFreq_ = std::vector<std::uint32_t>(286, 0);
  std::vector<std::uint32_t> distFreq_ = std::vector<std::uint32_t>(30, 0);
};

constexpr std::uint32_t kRgb = 0xFFFFFF;

// The first x from `from` on where p[x] differs in colour from what `other(x)` gives (width
// when none does); eight pixels at a time while they agree.
template <class Other>
int SameUntil(const std::uint32_t* p, Other other, int from, int width) {
  int x = from;
  for (; x + 8 <= width; x += 8) {
    std::uint32_t diff = 0;
    for (int k = 0; k < 8; ++k) diff |= p[x + k] ^ other(x + k);
    if ((diff & kRgb) != 0) break;
  }
  while (x < width && ((p[x] ^ other(x)) & kRgb) == 0) ++x;
  return x;
}

// Against the row above, and against one colour.
int SameAsUntil(const std::uint32_t* p, const std::uint32_t* q, int from, int width) {
  return SameUntil(
      p, [q](int x) { return q[x]; }, from, width);
}
int SameColourUntil(const std::uint32_t* p, std::uint32_t colour, int from, int width) {
  return SameUntil(
      p, [colour](int) { return colour; }, from, width);
}

// The checksum's two sums over one row's bytes (the filter byte, then red, green and blue of
// each pixel), starting from zero: a row then adds sum to a and length * a + weighted to b.
struct RowSums {
  std::uint32_t sum = 0, weighted = 0;
};

RowSums SumRow(const std::uint32_t* p, int width) {
  std::uint64_t a = 0, b = 0;   // the filter byte is 0: it adds nothing to either sum
  constexpr int kBlock = 1024;  // keeps the 32-bit block sums from overflowing
  for (int k0 = 0; k0 < width; k0 += kBlock) {
    const int m = std::min(kBlock, width - k0);
    const std::uint32_t len = 3u * static_cast<std::uint32_t>(m);
    std::uint32_t s = 0, w = 0;
    for (int k = 0; k < m; ++k) {
      const std::uint32_t px = p[k0 + k];
      const std::uint32_t r = (px >> 16) & 0xFF, g = (px >> 8) & 0xFF, bl = px & 0xFF;
      s += r + g + bl;
      w += (len - 3u * static_cast<std::uint32_t>(k)) * (r + g + bl) - g - 2 * bl;
    }
    b = (b + len * a + w) % kAdlerBase;
    a = (a + s) % kAdlerBase;
  }
  return {static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b)};
}

// Appends the zlib stream of the picture's rows.
void Compress(const gdi::Bitmap& bitmap, std::vector<std::uint8_t>& out) {
  const int width = bitmap.Width(), height = bitmap.Height();
  const std::size_t stride = 1 + 3 * static_cast<std::size_t>(width);
  // Copies of the row above need it within the 32 KiB window.
  const bool above = stride <= 32768;
  out.push_back(0x78);  // deflate, 32 KiB window
  out.push_back(0x01);
  BitSink sink;
  Blocks blocks(above ? static_cast<int>(stride) : 3);
  constexpr int kRun = 0, kUp = 1;
  constexpr std::size_t kBlockTokens = std::size_t{1} << 16;
  std::uint64_t a = 1, b = 0;
  RowSums sums;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* p = bitmap.Row(y);
    const std::uint32_t* q = above && y > 0 ? bitmap.Row(y - 1) : nullptr;
    int x = q != nullptr ? SameAsUntil(p, q, 0, width) : 0;
    if (x > 0)
      blocks.Match(1 + 3 * static_cast<std::size_t>(x), kUp);  // the filter byte and the pixels as above
    else
      blocks.Literal(0);
    if (x < width || q == nullptr) sums = SumRow(p, width);  // a row as the one above has its sums
    while (x < width) {
      const int n = q != nullptr ? SameAsUntil(p, q, x, width) - x : 0;
      const int r = x > 0 && x + n < width ? SameColourUntil(p, p[x - 1], x, width) - x : 0;
      if (n == 0 && r == 0) {
        blocks.Pixel(p[x++]);
      } else if (n >= r) {
        blocks.Match(3 * static_cast<std::size_t>(n), kUp);
        x += n;
      } else {
        blocks.Match(3 * static_cast<std::size_t>(r), kRun);
        x += r;
      }
    }
    b = (b + (stride % kAdlerBase) * a + sums.weighted) % kAdlerBase;
    a = (a + sums.sum) % kAdlerBase;
    if (blocks.Pending() >= kBlockTokens || y == height - 1) blocks.Flush(sink, y == height - 1);
  }
  sink.Finish(out);
  PutU32(out, static_cast<std::uint32_t>(b << 16 | a));  // the checksum
}

}  // namespace runs

// Appends a chunk of the type with the data.
void PutChunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
  PutU32(out, static_cast<std::uint32_t>(size));
  const std::size_t at = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data, data + size);
  PutU32(out, static_cast<std::uint32_t>(crc32(0, out.data() + at, static_cast<uInt>(out.size() - at))));
}

std::vector<std::uint8_t> EncodeRuns(const gdi::Bitmap& bitmap, std::int64_t transparentPixel) {
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutU32(header, static_cast<std::uint32_t>(bitmap.Width()));
  PutU32(header, static_cast<std::uint32_t>(bitmap.Height()));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, deflate, adaptive filters, no interlace
  PutChunk(out, "IHDR", header.data(), header.size());
  if (transparentPixel >= 0) {
    const std::uint8_t key[6] = {0, static_cast<std::uint8_t>(transparentPixel >> 16),
                                 0, static_cast<std::uint8_t>(transparentPixel >> 8),
                                 0, static_cast<std::uint8_t>(transparentPixel)};
    PutChunk(out, "tRNS", key, sizeof key);
  }
  std::vector<std::uint8_t> stream;
  runs::Compress(bitmap, stream);
  constexpr std::size_t kChunk = std::size_t{1} << 30;  // chunks hold less than 2 GiB
  for (std::size_t at = 0; at < stream.size(); at += kChunk)
    PutChunk(out, "IDAT", stream.data() + at, std::min(kChunk, stream.size() - at));
  PutChunk(out, "IEND", nullptr, 0);
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const gdi::Bitmap& bitmap, int compression, std::int64_t transparentPixel,
                                    PngEncoding encoding) {
  if (bitmap.Empty()) throw KivException(FormatMessage(KivMsg_BadPng, {"image", "it has no pixels"}));
  if (encoding == PngEncoding::RunLength) return EncodeRuns(bitmap, transparentPixel);
  std::vector<std::uint8_t> out;
  std::vector<png_byte> row(static_cast<std::size_t>(bitmap.Width()) * 3);
  WriteState state{&out, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, OnError, OnWarning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool ok =
      info != nullptr && EncodeRows(png, info, &state, bitmap, row.data(), compression, transparentPixel);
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
