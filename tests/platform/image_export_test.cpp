// Picture files for export: PCX byte for byte, GIF through giflib's decoder, colour
// reduction and dithering, BMP in every depth, JPEG, and every format read back by Pillow.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/image/palette.h"
#include "support/readers.h"

namespace kiv::image {
namespace {

using gdi::Bitmap;
using Bytes = std::vector<std::uint8_t>;

// ---- PCX ----

struct PcxLineCase {
  const char* name;
  Bytes line;
  Bytes encoded;
};

TEST(Pcx, PlaneLinesAreRunLengthEncoded) {
  Bytes hundred(100, 7);
  // A count byte is 0xC0 plus the run length, at most 63, so 0xC2 0xFF is two bytes of 0xFF. A
  // single byte below 192 stands alone, while 192 and above needs 0xC1 first. That is why 191
  // stays bare and 192 does not. 100 sevens split as 63 (0xFF) and 37 (0xE5), and 64 ones give a
  // 63-run plus a bare 1.
  const PcxLineCase cases[] = {
      {"red plane of red, red, blue", {0xFF, 0xFF, 0x00}, {0xC2, 0xFF, 0x00}},
      {"green plane", {0x00, 0x00, 0x00}, {0xC3, 0x00}},
      {"blue plane", {0x00, 0x00, 0xFF}, {0xC2, 0x00, 0xC1, 0xFF}},
      {"single byte of 200", {200}, {0xC1, 0xC8}},
      {"single byte of 191", {191}, {191}},
      {"single byte of 192", {192}, {0xC1, 192}},
      {"a run of 100", hundred, {0xFF, 7, 0xE5, 7}},
      {"a run of 63 and one more", Bytes(64, 1), {0xFF, 1, 1}},
  };
  for (const auto& c : cases) {
    Bytes out;
    // Encoded bytes are appended to out.
    EncodePcxLine(c.line.data(), c.line.size(), out);
    EXPECT_EQ(out, c.encoded) << c.name;
  }
}

TEST(Pcx, HeaderPlanesAndPalette) {
  Bitmap b(3, 1);
  b.SetPixel(0, 0, clRed);
  b.SetPixel(1, 0, clRed);
  b.SetPixel(2, 0, clBlue);
  const Bytes pcx = EncodePcx(b);
  // Read as little-endian 16-bit values, bytes 8 to 15 are 2, 0, 3 and 1: the last column, the
  // last row, the width and the height.
  const Bytes header = {10, 5, 1, 8, 0, 0, 0, 0, 2, 0, 0, 0, 3, 0, 1, 0};
  EXPECT_TRUE(std::equal(header.begin(), header.end(), pcx.begin()));
  EXPECT_TRUE(std::all_of(pcx.begin() + 16, pcx.begin() + 65, [](std::uint8_t v) { return v == 0; }));
  // Three planes, red, green and blue, one after another for each line.
  EXPECT_EQ(pcx[65], 3);
  EXPECT_EQ(pcx[66], 3);  // bytes per plane line: the width
  EXPECT_EQ(pcx[68], 1);
  // The three plane lines of the first test, in order, then 12, the byte that precedes the
  // 768-byte palette.
  const Bytes data = {0xC2, 0xFF, 0x00, 0xC3, 0x00, 0xC2, 0x00, 0xC1, 0xFF, 12};
  // A 128-byte header, the pixel data and a 256 × 3 palette.
  ASSERT_EQ(pcx.size(), 128 + data.size() + 768);
  EXPECT_TRUE(std::equal(data.begin(), data.end(), pcx.begin() + 128));
  EXPECT_TRUE(std::all_of(pcx.end() - 768, pcx.end(), [](std::uint8_t v) { return v == 0; }));
  // An empty bitmap cannot be encoded.
  EXPECT_THROW(EncodePcx(Bitmap()), KivException);
}

// ---- GIF ----

struct GifRead {
  int width = 0, height = 0;
  std::vector<std::uint32_t> palette;
  Bytes pixels;
};

// Feeds the bytes to giflib through its read callback. The result stays zero-sized and empty when
// opening or reading fails, or when the file holds anything but one image.
GifRead DecodeWithGiflib(const Bytes& data) {
  struct Source {
    const Bytes* data;
    std::size_t at;
  } src{&data, 0};
  auto input = [](GifFileType* gif, GifByteType* out, int n) {
    auto* s = static_cast<Source*>(gif->UserData);
    // Copies no more than what is left; a short count tells giflib the data has ended.
    const std::size_t k = std::min<std::size_t>(static_cast<std::size_t>(n), s->data->size() - s->at);
    std::memcpy(out, s->data->data() + s->at, k);
    s->at += k;
    return static_cast<int>(k);
  };
  int error = 0;
  GifFileType* gif = DGifOpen(&src, input, &error);
  GifRead r;
  if (gif == nullptr) return r;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    r.width = gif->SWidth;
    r.height = gif->SHeight;
    const ColorMapObject* map = gif->SColorMap;
    // Global colour table entries packed as 0xRRGGBB; no global table leaves the palette empty.
    for (int i = 0; map != nullptr && i < map->ColorCount; ++i)
      r.palette.push_back((map->Colors[i].Red << 16) | (map->Colors[i].Green << 8) | map->Colors[i].Blue);
    const SavedImage& im = gif->SavedImages[0];
    // Takes the screen size as the image size, so the one image must cover the whole screen.
    r.pixels.assign(im.RasterBits, im.RasterBits + static_cast<std::size_t>(r.width) * r.height);
  }
  // Closes and frees the handle whether or not the read succeeded.
  DGifCloseFile(gif, &error);
  return r;
}

// Bands and runs of every length, enough codes to fill the LZW table several times.
Bitmap Busy(int w, int h) {
  Bitmap b(w, h);
  const TColor colors[] = {clRed, clGreen, clBlue, clYellow, clWhite, clBlack, clTeal};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, colors[((x / (1 + y % 9)) + y) % 7]);
  return b;
}

TEST(Gif, BothCompressionsDecodeToTheIndexedImage) {
  const struct {
    const char* name;
    Bitmap bitmap;
  } cases[] = {
      {"one pixel", Bitmap(1, 1, clRed)}, {"uniform", Bitmap(300, 200, clSilver)}, {"busy", Busy(257, 131)}};
  for (const auto& c : cases)
    for (GifCompression compression : {GifCompression::Lzw, GifCompression::Rle}) {
      // No reduction keeps each colour exactly while there are at most 256 of them.
      const IndexedImage indexed = ReduceColors(c.bitmap, ColorReduction::None, DitherMode::Nearest);
      const GifRead back = DecodeWithGiflib(EncodeGif(indexed, compression));
      const char* how = compression == GifCompression::Lzw ? "LZW" : "RLE";
      ASSERT_EQ(back.width, c.bitmap.Width()) << c.name << " " << how;
      ASSERT_EQ(back.height, c.bitmap.Height()) << c.name << " " << how;
      EXPECT_TRUE(back.pixels == indexed.Pixels) << c.name << " " << how;
      // Only the encoder's entries are compared, since a GIF colour table may hold more entries
      // than the palette.
      for (std::size_t i = 0; i < indexed.Palette.size(); ++i) EXPECT_EQ(back.palette[i], indexed.Palette[i]);
    }
}

TEST(Gif, RunLengthsKeepUniformPicturesSmall) {
  const Bytes gif = EncodeGif(Bitmap(800, 600, clWhite), {GifCompression::Rle});
  // White 800 × 600 at RLE must come out well under 8000 bytes.
  EXPECT_LT(gif.size(), 8000u);  // 480,000 pixels
  // An empty bitmap cannot be encoded.
  EXPECT_THROW(EncodeGif(Bitmap(), {}), KivException);
  IndexedImage bad;
  bad.Width = bad.Height = 2;
  bad.Palette = {0, 0xFFFFFF};
  bad.Pixels = {0, 1, 2, 0};  // 2 lies outside the palette
  EXPECT_THROW(EncodeGif(bad, GifCompression::Lzw), KivException);
}

// ---- Colour reduction ----

TEST(Palette, ReductionsGiveTheirPalettes) {
  Bitmap b(4, 1);
  b.SetPixel(0, 0, RGB(250, 10, 10));
  b.SetPixel(1, 0, RGB(10, 10, 10));
  b.SetPixel(2, 0, RGB(200, 200, 200));
  b.SetPixel(3, 0, RGB(20, 200, 20));
  const struct {
    ColorReduction reduction;
    std::size_t size;
    std::uint32_t first;  // what the reddish pixel becomes
  } cases[] = {
      {ColorReduction::None, 4, 0xFA0A0A},          {ColorReduction::Windows20, 20, 0xFF0000},
      {ColorReduction::Windows256, 256, 0xFF0000},  {ColorReduction::WindowsGray, 4, 0x808080},
      {ColorReduction::Monochrome, 2, 0x000000},    {ColorReduction::GrayScale, 256, 0x525252},
      {ColorReduction::Netscape, 216, 0xFF0000},    {ColorReduction::Quantize, 4, 0xFA0A0A},
      {ColorReduction::Quantize256, 256, 0xFA0A0A},
  };
  for (const auto& c : cases) {
    const IndexedImage im = ReduceColors(b, c.reduction, DitherMode::Nearest);
    EXPECT_EQ(im.Palette.size(), c.size) << static_cast<int>(c.reduction);
    EXPECT_EQ(im.Palette[im.Pixels[0]], c.first) << static_cast<int>(c.reduction);
  }
}

TEST(Palette, MoreThan256ColoursAreQuantized) {
  Bitmap b(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) b.SetPixel(x, y, RGB(x * 4, y * 4, 128));
  const IndexedImage im = ReduceColors(b, ColorReduction::None, DitherMode::Nearest);
  EXPECT_EQ(im.Palette.size(), 256u);
  // Every pixel keeps a colour close to its own.
  for (int y = 0; y < 64; y += 9)
    for (int x = 0; x < 64; x += 9) {
      const std::uint32_t p = im.Palette[im.Pixels[y * 64 + x]];
      // Red and green must stay within 32 of the pixel's own.
      EXPECT_NEAR(static_cast<int>(p >> 16), x * 4, 32);
      EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), y * 4, 32);
    }
}

// A grey ramp in black and white: nearest colour makes two flat halves; every kernel
// keeps the average brightness of each stretch of the ramp.
TEST(Palette, DitheringKeepsTheBrightness) {
  Bitmap ramp(256, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 256; ++x) ramp.SetPixel(x, y, RGB(x, x, x));
  const DitherMode kernels[] = {DitherMode::FloydSteinberg,    DitherMode::Stucki,        DitherMode::Sierra,
                                DitherMode::JarvisJudiceNinke, DitherMode::StevensonArce, DitherMode::Burkes};
  auto stretchMean = [&](const IndexedImage& im, int x0) {
    double sum = 0;
    for (int y = 0; y < 32; ++y)
      for (int x = x0; x < x0 + 32; ++x) sum += im.Palette[im.Pixels[y * 256 + x]] & 0xFF;
    return sum / (32 * 32);
  };
  const IndexedImage nearest = ReduceColors(ramp, ColorReduction::Monochrome, DitherMode::Nearest);
  // Pixels 32 to 63 lie below the midpoint and all turn black; pixels 192 to 255 all turn white.
  EXPECT_EQ(stretchMean(nearest, 32), 0);
  EXPECT_EQ(stretchMean(nearest, 192), 255);
  for (DitherMode k : kernels) {
    const IndexedImage im = ReduceColors(ramp, ColorReduction::Monochrome, k);
    for (int x0 = 0; x0 < 256; x0 += 32)
      EXPECT_NEAR(stretchMean(im, x0), x0 + 15.5, 12) << static_cast<int>(k);
  }
}

// ---- BMP depths ----

TEST(BmpDepths, HeadersAndPixels) {
  // A width of 5 makes every depth pad its rows.
  Bitmap b(5, 3, clWhite);
  b.SetPixel(0, 0, clRed);
  b.SetPixel(4, 2, clBlue);
  b.SetPixel(2, 1, clBlack);
  const struct {
    int depth;
    int stored;
    std::uint32_t compression;
    std::uint32_t colors;
    TColor red;  // what the red pixel reads back as
  } cases[] = {
      {1, 1, 0, 2, clBlack}, {4, 4, 0, 16, clRed},  {8, 8, 0, 4, clRed},   {15, 16, 3, 0, clRed},
      {16, 16, 3, 0, clRed}, {24, 24, 0, 0, clRed}, {32, 32, 0, 0, clRed},
  };
  for (const auto& c : cases) {
    const Bytes bmp = EncodeBmp(b, 96, c.depth);
    auto u32 = [&](std::size_t at) {
      return bmp[at] | (bmp[at + 1] << 8) | (bmp[at + 2] << 16) | (bmp[at + 3] << 24);
    };
    // Offset 2 holds the file size.
    EXPECT_EQ(u32(2), bmp.size()) << c.depth;
    // Offset 28 holds the stored bit depth, so 15 is stored as 16.
    EXPECT_EQ(bmp[28], c.stored) << c.depth;
    // Offset 30 must be 3 for the 16-bit case and 0 for every other depth.
    EXPECT_EQ(u32(30), c.depth == 16 ? 3u : 0u) << c.depth;
    // Offset 46 counts the palette colours in use: 2, 16 and 4 for the palette depths, and 0 for
    // the rest.
    EXPECT_EQ(u32(46), c.colors) << c.depth;
    // Rows are padded to 4 bytes: 24-bit gives 120 bits, (120 + 31) / 32 = 4 words, 16 bytes, and
    // 1-bit gives 4 bytes.
    const std::size_t row = ((5 * static_cast<std::size_t>(c.stored) + 31) / 32) * 4;
    // Offset 10 is where the pixels start; after it come exactly three padded rows.
    EXPECT_EQ(bmp.size() - u32(10), row * 3) << c.depth;
    if (c.depth == 15 || c.depth == 16) continue;  // our reader takes the palette and 24/32-bit depths
    Bitmap back;
    DecodeBmp(bmp.data(), bmp.size(), back);
    // At 1 bit red is reduced to black; every other depth keeps red.
    EXPECT_EQ(back.GetPixel(0, 0), c.red) << c.depth;
    EXPECT_EQ(back.GetPixel(2, 1), clBlack) << c.depth;
    EXPECT_EQ(back.GetPixel(1, 1), clWhite) << c.depth;
  }
}

// ---- JPEG ----

TEST(Jpeg, QualityGreyAndErrors) {
  const Bitmap b = Busy(64, 48);
  const Bytes best = EncodeJpeg(b, {100, false, false});
  const Bytes small = EncodeJpeg(b, {10, false, true});
  ASSERT_GT(best.size(), 4u);
  // 0xFF 0xD8 is the JPEG start-of-image marker.
  EXPECT_EQ(best[0], 0xFF);
  EXPECT_EQ(best[1], 0xD8);
  EXPECT_LT(small.size(), best.size());
  // The frame header names one component for grey, three for colour.
  auto components = [](const Bytes& j) {
    // Finds the baseline frame marker 0xFF 0xC0. The component count comes 9 bytes later, after
    // the length, precision, height and width.
    for (std::size_t i = 2; i + 9 < j.size(); ++i)
      if (j[i] == 0xFF && j[i + 1] == 0xC0) return static_cast<int>(j[i + 9]);
    return -1;
  };
  EXPECT_EQ(components(best), 3);
  EXPECT_EQ(components(EncodeJpeg(b, {90, true, false})), 1);
  EXPECT_NO_THROW(EncodeJpeg(b, {-5, false, false}));  // quality is clamped
  EXPECT_THROW(EncodeJpeg(Bitmap()), KivException);
}

// ---- Every format through Pillow ----

TEST(ImageExportReaders, PillowReadsEveryFormat) {
  // A missing Pillow fails the test instead of skipping it.
  if (!test::HavePillow()) FAIL() << "python3-pil is missing: scripts/setup installs it";
  // Four quadrants of plain colours.
  Bitmap b(61, 40, clWhite);
  const TColor quad[] = {clRed, RGB(0, 128, 255), clYellow, clBlack};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 61; ++x) b.SetPixel(x, y, quad[(x >= 30) + 2 * (y >= 20)]);
  // One probe near the middle of each quadrant, in the order of quad.
  const std::vector<TPoint> probes = {{10, 10}, {50, 10}, {10, 30}, {50, 30}};
  const struct {
    const char* file;
    Bytes data;
    const char* format;
    int tolerance;
    bool exact;  // colours come back unchanged
  } cases[] = {
      {"probe.png", EncodePng(b, 9), "PNG", 0, true},
      {"probe-runs.png", EncodePng(b, -1, -1, PngEncoding::RunLength), "PNG", 0, true},
      {"probe.jpg", EncodeJpeg(b, {95, false, false}), "JPEG", 12, true},
      {"probe-grey.jpg", EncodeJpeg(b, {90, true, false}), "JPEG", 0, false},
      {"probe-lzw.gif", EncodeGif(b, {GifCompression::Lzw}), "GIF", 0, true},
      {"probe-rle.gif", EncodeGif(b, {GifCompression::Rle}), "GIF", 0, true},
      {"probe-netscape.gif",
       EncodeGif(b, {GifCompression::Rle, DitherMode::FloydSteinberg, ColorReduction::Netscape}), "GIF", 0,
       false},
      {"probe.pcx", EncodePcx(b), "PCX", 0, true},
      {"probe1.bmp", EncodeBmp(b, 96, 1), "BMP", 0, false},
      {"probe4.bmp", EncodeBmp(b, 96, 4), "BMP", 0, false},
      {"probe8.bmp", EncodeBmp(b, 96, 8), "BMP", 0, true},
      {"probe15.bmp", EncodeBmp(b, 96, 15), "BMP", 8, true},
      {"probe16.bmp", EncodeBmp(b, 96, 16), "BMP", 8, true},
      {"probe24.bmp", EncodeBmp(b, 96, 24), "BMP", 0, true},
      {"probe32.bmp", EncodeBmp(b, 96, 32), "BMP", 0, true},
  };
  for (const auto& c : cases) {
    const std::string file = test::OutFile(c.file);
    test::WriteBytes(file, c.data);
    // Pillow reads the file back and reports the colour at each probe.
    const test::PilImage im = test::ReadWithPillow(file, probes);
    ASSERT_TRUE(im.Ok) << c.file;
    EXPECT_EQ(im.Width, 61) << c.file;
    EXPECT_EQ(im.Height, 40) << c.file;
    EXPECT_EQ(im.Format, c.format) << c.file;
    if (!c.exact) continue;
    for (std::size_t i = 0; i < probes.size(); ++i)
      for (int shift : {0, 8, 16})
        EXPECT_NEAR((im.Colors[i] >> shift) & 0xFF, (quad[i] >> shift) & 0xFF, c.tolerance)
            << c.file << " " << i;
  }
}

}  // namespace
}  // namespace kiv::image
