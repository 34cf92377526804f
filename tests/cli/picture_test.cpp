/*
 * Tests that picture output picks its encoder from a file name's extension and writes bytes in
 * that format. The fixture calls RegisterAll and builds a 400x300 chart holding one line series.
 * Two tests pass names to PictureFormatFor, encode with EncodePicture and read the header bytes
 * with the small readers defined first. The last test runs RunPlot on a CSV to check the same
 * choice through the command, and that a bad extension is refused.
 */
#include "cli/picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "cli/commands.h"
#include "control/register_all.h"
#include "core/exceptions.h"
#include "series/line.h"

namespace kiv::cli {
namespace {

// Reads an unsigned little-endian integer of `bytes` bytes at offset at, shifting in the highest
// byte first; bytes {0x78, 0x00} at 6 give 120. b.at throws if the buffer is too short, so a
// truncated header fails the test instead of reading past the end.
std::uint32_t Le(const std::vector<std::uint8_t>& b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = v << 8 | b.at(at + i);
  return v;
}

// Reads four bytes at at as a big-endian unsigned integer, the byte order of the PNG size fields
// checked at offsets 16 and 20.
std::uint32_t Be32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t{b.at(at)} << 24 | std::uint32_t{b.at(at + 1)} << 16 |
         std::uint32_t{b.at(at + 2)} << 8 | b.at(at + 3);
}

// True when b holds the bytes of s starting at at; a buffer too short for the whole of s gives
// false rather than an out-of-range read.
bool StartsWith(const std::vector<std::uint8_t>& b, const std::string& s, std::size_t at = 0) {
  if (b.size() < at + s.size()) return false;
  for (std::size_t i = 0; i < s.size(); ++i)
    if (b[at + i] != static_cast<unsigned char>(s[i])) return false;
  return true;
}

class PictureOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterAll();
    chart_.SetBounds(0, 0, 400, 300);
    // The series gets the ten values 0, 1, 4 up to 81, so each encoder has a plotted line to
    // write.
    auto* line = new TLineSeries;
    chart_.AddSeries(line);
    for (int i = 0; i < 10; ++i) line->Add(i * i);
  }
  TChart chart_;
};

// Each extension gives its format's file at the size asked for, whatever the case of the name;
// a device without an extension gets PNG.
TEST_F(PictureOutput, TheExtensionChoosesTheFormat) {
  // constexpr lets the capture-less lambdas in the table compare against w and h, which keeps them
  // convertible to the plain function pointer check.
  constexpr int w = 120, h = 90;
  using Bytes = std::vector<std::uint8_t>;
  const struct {
    std::string name;
    bool (*check)(const Bytes&);
  } cases[] = {
      {"out.png",
       [](const Bytes& b) { return StartsWith(b, "\x89PNG") && Be32(b, 16) == w && Be32(b, 20) == h; }},
      {"dir.d/OUT.PNG", [](const Bytes& b) { return StartsWith(b, "\x89PNG") && Be32(b, 16) == w; }},
      {"/dev/null", [](const Bytes& b) { return StartsWith(b, "\x89PNG"); }},
      {"out.jpg", [](const Bytes& b) { return StartsWith(b, "\xFF\xD8\xFF"); }},
      {"out.jpeg", [](const Bytes& b) { return StartsWith(b, "\xFF\xD8\xFF"); }},
      {"out.gif",
       [](const Bytes& b) { return StartsWith(b, "GIF8") && Le(b, 6, 2) == w && Le(b, 8, 2) == h; }},
      {"out.bmp",
       [](const Bytes& b) { return StartsWith(b, "BM") && Le(b, 18, 4) == w && Le(b, 22, 4) == h; }},
      {"out.pcx",
       [](const Bytes& b) { return b.at(0) == 0x0A && Le(b, 8, 2) == w - 1 && Le(b, 10, 2) == h - 1; }},
      {"out.emf", [](const Bytes& b) { return Le(b, 0, 4) == 1 && StartsWith(b, " EMF", 40); }},
      {"out.wmf", [](const Bytes& b) { return Le(b, 0, 4) == 0x9AC6CDD7; }},
      {"out.svg",
       [](const Bytes& b) {
         const std::string text(b.begin(), b.end());
         return text.find("<svg") != std::string::npos && text.find("width=\"120\"") != std::string::npos;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto format = PictureFormatFor(c.name);
    // Every case encodes at 120x90; the PCX check expects 119 and 89 because it compares against w
    // - 1 and h - 1.
    const Bytes bytes = EncodePicture(chart_, *format, w, h);
    EXPECT_TRUE(c.check(bytes));
  }
}

TEST_F(PictureOutput, AnotherExtensionNamesTheOnesThereAre) {
  const std::string list = "bmp, emf, wmf, jpg, jpeg, png, gif, pcx, svg";
  // Each name fails a different way: an unknown extension, none, an empty one after the dot, a dot
  // only in the directory, and a known extension followed by another, so only the file name's last
  // extension counts.
  for (const std::string name : {"out.tiff", "out", "out.", "dir.png/out", "out.png.txt"}) {
    SCOPED_TRACE(name);
    // A call that returns is a failure; the message must quote the name and list the accepted
    // extensions in exactly this order.
    try {
      PictureFormatFor(name);
      ADD_FAILURE() << "no error";
    } catch (const KivException& e) {
      EXPECT_EQ(std::string(e.what()),
                "\"" + name + "\" names no picture format: its extension must be one of " + list);
    }
  }
}

// The plot command writes the format of its output's extension, and refuses another extension
// before it reads the data.
TEST_F(PictureOutput, PlotWritesTheFormatOfItsOutput) {
  // KIV_TEST_OUT, when set, chooses where the files go; otherwise the system temp directory is
  // used.
  const char* out = std::getenv("KIV_TEST_OUT");
  const std::filesystem::path dir =
      std::filesystem::path(out != nullptr ? out : std::filesystem::temp_directory_path().string()) /
      "plot-formats";
  std::filesystem::create_directories(dir);
  const std::string data = (dir / "waves.csv").string();
  std::ofstream(data) << "x,a,b\n1,3,4\n2,5,1\n3,4,2\n";
  const struct {
    std::string name, start;
  } cases[] = {{"waves.svg", "<?xml"}, {"waves.JPG", "\xFF\xD8\xFF"}, {"waves.wmf", "\xD7\xCD\xC6\x9A"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = (dir / c.name).string();
    std::ostringstream o, e;
    ASSERT_EQ(RunPlot({data, "-o", file, "--size", "320x240"}, o, e), 0) << e.str();
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(bytes.substr(0, c.start.size()), c.start);
  }
  std::ostringstream o, e;
  const std::string tiff = (dir / "waves.tiff").string();
  // The data file does not exist, so getting the format error instead of an open error shows the
  // extension is checked before reading; the tiff file must not be created.
  EXPECT_EQ(RunPlot({(dir / "missing.csv").string(), "-o", tiff}, o, e), 1);
  EXPECT_EQ(e.str(), "kivplot plot: \"" + tiff +
                         "\" names no picture format: its extension must be one of bmp, emf, wmf, jpg, jpeg, "
                         "png, gif, pcx, svg\n");
  EXPECT_FALSE(std::filesystem::exists(tiff));
}

}  // namespace
}  // namespace kiv::cli
