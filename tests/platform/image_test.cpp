// PNG and BMP files: round trips and damaged input.
#include "platform/image/image.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"

namespace kiv::image {
namespace {

using gdi::Bitmap;

// The folder is KIV_TEST_OUT when that variable is set, otherwise kiv-test-out under the system
// temp directory. create_directories runs on every call and is a no-op when the folder already
// exists, so tests can run in any order.
std::string OutDir() {
  const char* env = std::getenv("KIV_TEST_OUT");
  std::filesystem::path dir = env != nullptr ? env : std::filesystem::temp_directory_path() / "kiv-test-out";
  std::filesystem::create_directories(dir);
  return dir.string();
}

// Every file name goes through OutDir, so its folder exists before anything is written there.
std::string OutFile(const std::string& name) { return OutDir() + "/" + name; }

// Binary mode keeps newline translation from changing bytes. The temporary stream is closed at the
// end of the statement, so the file is complete before the test reads it.
void WriteBytes(const std::string& file, const std::vector<std::uint8_t>& data) {
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

// An odd width, so that BMP rows need padding.
Bitmap Sample() {
  // Red is x * 36 (up to 216) and green is y * 60 (up to 240), so each pixel differs from every
  // other. Blue falls from 255 to 255 - 6 * 4 * 7 = 87, so every channel stays within 0..255.
  Bitmap b(7, 5);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) b.SetPixel(x, y, RGB(x * 36, y * 60, 255 - x * y * 7));
  return b;
}

// The file is read back twice: through ReadPng, and through the generic ReadImage, which must
// recognise it as PNG on its own.
TEST(ImageFiles, PngRoundTrip) {
  const Bitmap original = Sample();
  const std::string file = OutFile("roundtrip.png");
  WritePng(original, file, 9);
  Bitmap back;
  ReadPng(file, back);
  EXPECT_TRUE(back == original);
  Bitmap any;
  ReadImage(file, any);
  EXPECT_TRUE(any == original);
}

TEST(ImageFiles, RunLengthPngRoundTrip) {
  // Flat runs, as charts have, with a sample of every colour.
  Bitmap chart(64, 48, clWhite);
  for (int x = 0; x < 64; ++x) chart.SetPixel(x, 20, clNavy);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) chart.SetPixel(x + 30, y + 30, Sample().GetPixel(x, y));
  // Noise, which is all literals, over enough rows for several blocks.
  Bitmap noise(300, 400);
  // The multiply-add wraps modulo 2^32. The shift by 8 keeps the upper 24 bits as the colour and
  // drops the weak low bits of the generator.
  std::uint32_t seed = 1;
  for (int y = 0; y < noise.Height(); ++y)
    for (int x = 0; x < noise.Width(); ++x) noise.Row(y)[x] = (seed = seed * 1664525u + 1013904223u) >> 8;
  // Rows too long for copies of the row above, runs longer than one copy, one pixel.
  Bitmap wide(11000, 4, clWhite), stripes(700, 9, clWhite), dot(1, 1, clRed);
  // One pixel near the start and one in the last column check both ends of an 11000-pixel row.
  wide.SetPixel(5, 1, clRed);
  wide.SetPixel(10999, 3, clBlue);
  // Row y switches colour every y + 1 pixels: row 0 flips at each pixel, while row 8 has runs of
  // 9, so the run lengths vary by row.
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 700; ++x) stripes.Row(y)[x] = (x / (y + 1)) % 2 ? 0x204060 : 0xFFFFFF;
  // The widths 64, 300, 11000, 700 and 1 all differ, so the traced width names the picture that
  // failed.
  for (const Bitmap* original : {&chart, &noise, &wide, &stripes, &dot}) {
    SCOPED_TRACE(original->Width());
    const auto data = EncodePng(*original, -1, -1, PngEncoding::RunLength);
    Bitmap back;
    DecodePng(data.data(), data.size(), back);
    EXPECT_TRUE(back == *original);
  }
  // With white as the third argument, the output must contain a tRNS chunk, the PNG chunk that
  // marks a transparent colour.
  const auto keyed = EncodePng(chart, -1, 0xFFFFFF, PngEncoding::RunLength);
  EXPECT_NE(std::string(keyed.begin(), keyed.end()).find("tRNS"), std::string::npos);
  // Flat pictures stay small: deflate's own level 6 is the yardstick.
  EXPECT_LT(EncodePng(chart, -1, -1, PngEncoding::RunLength).size(), 2 * EncodePng(chart).size());
}

TEST(ImageFiles, BmpRoundTripWithBottomUpPaddedRows) {
  const Bitmap original = Sample();
  const std::string file = OutFile("roundtrip.bmp");
  WriteBmp(original, file);
  // 54 is the 14-byte file header plus the 40-byte info header.
  EXPECT_EQ(std::filesystem::file_size(file), 54u + 24u * 5u);  // 7 * 3 = 21 bytes padded to 24
  const auto bytes = EncodeBmp(original);
  // The first row in the file is the bottom row of the image, blue first.
  const TColor bottomLeft = original.GetPixel(0, 4);
  // Offsets 54 to 56 are the first pixel after the headers.
  EXPECT_EQ(bytes[54], GetBValue(bottomLeft));
  EXPECT_EQ(bytes[55], GetGValue(bottomLeft));
  EXPECT_EQ(bytes[56], GetRValue(bottomLeft));
  Bitmap back;
  ReadBmp(file, back);
  EXPECT_TRUE(back == original);
}

// name serves both as the file name and, after the cleanup below, as the test-name suffix. make
// builds the damaged bytes.
struct DamagedCase {
  const char* name;
  std::vector<std::uint8_t> (*make)();
};

std::vector<std::uint8_t> TruncatedPng() {
  auto data = EncodePng(Sample());
  // Keeping only the first half ends the file in the middle of its data.
  data.resize(data.size() / 2);
  return data;
}
std::vector<std::uint8_t> CorruptPng() {
  auto data = EncodePng(Sample());
  // The 8-byte signature and the 25-byte IHDR chunk, which PNG puts first, come before offset 40,
  // and the last 12 bytes are the IEND chunk. Only the chunks between are flipped, and xor with
  // 0x5A changes every one of those bytes.
  for (std::size_t i = 40; i < data.size() - 12; ++i) data[i] ^= 0x5A;
  return data;
}
std::vector<std::uint8_t> LyingBmpHeight() {
  auto data = EncodeBmp(Sample());
  // Offsets 22 to 25 are the little-endian height in the info header; 0x00001000 claims 4096 rows
  // where the file holds 5.
  data[22] = 0x00, data[23] = 0x10, data[24] = 0x00, data[25] = 0x00;  // height 4096
  return data;
}
std::vector<std::uint8_t> HugeBmp() {
  auto data = EncodeBmp(Sample());
  // Offsets 18 to 21 are the width. At 3 bytes per pixel, one row of this width would need over 6
  // GB.
  data[18] = 0xFF, data[19] = 0xFF, data[20] = 0xFF, data[21] = 0x7F;  // width 2^31 - 1
  return data;
}
std::vector<std::uint8_t> BmpOffsetPastTheEnd() {
  auto data = EncodeBmp(Sample());
  // Offsets 10 to 13 give where the pixels start: 0xFFFF is 65535, while the file is 54 + 120 =
  // 174 bytes long.
  data[10] = 0xFF, data[11] = 0xFF, data[12] = 0x00, data[13] = 0x00;
  return data;
}
std::vector<std::uint8_t> BmpHeaderOnly() {
  auto data = EncodeBmp(Sample());
  // 20 bytes leave the 14-byte file header and only 6 bytes of the info header.
  data.resize(20);
  return data;
}
std::vector<std::uint8_t> NotAnImage() { return {'h', 'e', 'l', 'l', 'o'}; }

class DamagedFile : public ::testing::TestWithParam<DamagedCase> {};

// The target starts as a 3 x 2 red bitmap, and its width and first pixel must be unchanged after
// the failed read. Readers therefore may not write into it until decoding succeeds. The message
// must also contain the full path.
TEST_P(DamagedFile, GivesAClearErrorNamingTheFileAndKeepsTheBitmap) {
  const std::string file = OutFile(std::string("damaged-") + GetParam().name);
  WriteBytes(file, GetParam().make());
  Bitmap target(3, 2, clRed);
  try {
    ReadImage(file, target);
    // Reached only when ReadImage returns normally.
    FAIL() << "no error";
  } catch (const KivException& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.GetPixel(0, 0), clRed);
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFile,
    ::testing::Values(DamagedCase{"truncated.png", TruncatedPng}, DamagedCase{"corrupt.png", CorruptPng},
                      DamagedCase{"lying-height.bmp", LyingBmpHeight}, DamagedCase{"huge.bmp", HugeBmp},
                      DamagedCase{"offset.bmp", BmpOffsetPastTheEnd},
                      DamagedCase{"header-only.bmp", BmpHeaderOnly}, DamagedCase{"text.bin", NotAnImage}),
    [](const auto& info) {
      // gtest parameter names allow only letters, digits and underscores, so "truncated.png"
      // becomes "truncated_png".
      std::string n = info.param.name;
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST(ImageFiles, MissingAndUnwritableFilesAreNamed) {
  Bitmap b;
  const std::string missing = OutFile("no-such-file.png");
  EXPECT_THROW(
      {
        try {
          // The message is checked here, then rethrown so that EXPECT_THROW still sees a
          // KivException.
          ReadPng(missing, b);
        } catch (const KivException& e) {
          EXPECT_NE(std::string(e.what()).find(missing), std::string::npos);
          throw;
        }
      },
      KivException);
  // no-such-dir is never created, so the write fails.
  EXPECT_THROW(WriteBmp(Sample(), OutFile("no-such-dir/x.bmp")), KivException);
  // Writing a default-constructed bitmap must throw as well.
  EXPECT_THROW(WritePng(Bitmap(), OutFile("empty.png")), KivException);
}

}  // namespace
}  // namespace kiv::image
