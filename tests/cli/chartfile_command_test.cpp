/*
 * Exercises the chart-file commands end to end through RunPlot, RunRender and RunConvert. Each
 * test first makes a chart file with plot --save, then renders it, converts it between binary and
 * text form, or feeds bad files and checks the exact stderr text and status 1. The fixture
 * registers every kind before each test and gives all commands the same two string streams, so a
 * test clears err_ before any check that compares it whole or searches it from the start.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "control/register_all.h"

namespace kiv::cli {
namespace {

namespace fs = std::filesystem;

class ChartFileCommandTest : public ::testing::Test {
 protected:
  ChartFileCommandTest() {
    // The commands need the kinds registered before they build or read a chart.
    RegisterAll();
    const char* out = std::getenv("KIV_TEST_OUT");
    // The folder is shared by every test of this suite and never emptied, so each test writes its
    // own inputs before using them.
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "chartfile-command";
    fs::create_directories(dir_);
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // Reads in binary mode so the byte-for-byte comparisons see exactly what was written; a missing
  // file gives an empty string.
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  // Both streams keep growing across calls within a test and are reset only where str("") is
  // called.
  std::ostringstream out_, err_;
};

TEST_F(ChartFileCommandTest, PlotSavesRenderDrawsConvertTurns) {
  std::ofstream(Path("data.csv")) << "x,a,b\n1,10,7\n2,12,8\n3,9,11\n";
  // The save name has no extension, and the next check expects the chart file to appear as
  // plot.kiv.
  ASSERT_EQ(RunPlot({Path("data.csv"), "-o", Path("plot.png"), "--save", Path("plot")}, out_, err_), 0)
      << err_.str();
  ASSERT_TRUE(fs::exists(Path("plot.kiv")));

  ASSERT_EQ(RunRender({Path("plot.kiv"), "-o", Path("render.png"), "--size", "320x240"}, out_, err_), 0)
      << err_.str();
  // Only a non-empty picture is required here; the formats are checked in the next test.
  EXPECT_GT(fs::file_size(Path("render.png")), 0u);

  // By the output name, by a flag, and back: the binary comes back byte for byte.
  ASSERT_EQ(RunConvert({Path("plot.kiv"), Path("plot.txt")}, out_, err_), 0) << err_.str();
  EXPECT_TRUE(Read("plot.txt").starts_with("object "));
  // "back" has no extension, so --binary alone chooses the binary form, and the bytes must match
  // the file plot saved.
  ASSERT_EQ(RunConvert({Path("plot.txt"), Path("back"), "--binary"}, out_, err_), 0) << err_.str();
  EXPECT_EQ(Read("back"), Read("plot.kiv"));
  // With neither an extension nor a flag, converting the binary file is expected to give the text
  // form, identical to plot.txt.
  ASSERT_EQ(RunConvert({Path("back"), Path("again")}, out_, err_), 0) << err_.str();
  EXPECT_EQ(Read("again"), Read("plot.txt"));
}

// render writes the format of its output's extension, like plot, and refuses another before
// it reads the chart.
TEST_F(ChartFileCommandTest, RenderWritesTheFormatOfItsOutput) {
  std::ofstream(Path("fmt.csv")) << "x,a\n1,3\n2,5\n3,4\n";
  ASSERT_EQ(RunPlot({Path("fmt.csv"), "-o", Path("fmt.png"), "--save", Path("fmt.kiv")}, out_, err_), 0)
      << err_.str();
  // Each output name is paired with the leading bytes of the file render should write; the
  // upper-case JPG shows that extensions match regardless of case.
  const struct {
    std::string name, start;
  } cases[] = {
      {"r.png", "\x89PNG"},
      {"r.JPG", "\xFF\xD8\xFF"},
      {"r.gif", "GIF8"},
      {"r.bmp", "BM"},
      {"r.pcx", "\x0A"},
      {"r.emf", "\x01"},
      {"r.wmf", "\xD7\xCD\xC6\x9A"},
      {"r.svg", "<?xml"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(RunRender({Path("fmt.kiv"), "-o", Path(c.name), "--size", "200x150"}, out_, err_), 0)
        << err_.str();
    // Only a prefix as long as the expected start is compared.
    EXPECT_EQ(Read(c.name).substr(0, c.start.size()), c.start);
  }
  // Cleared so the only colon-bearing message in err_ is the one from the failing run below.
  err_.str("");
  // "-" writes to standard output, and with no extension to go by the picture is PNG.
  ASSERT_EQ(RunRender({Path("fmt.kiv"), "-o", "-", "--size", "200x150"}, out_, err_), 0) << err_.str();
  EXPECT_EQ(out_.str().substr(0, 4), "\x89PNG");

  // Separate streams keep plot's message apart so the two can be compared.
  std::ostringstream plotOut, plotErr;
  const std::string tiff = Path("r.tiff");
  // The chart file does not exist, yet the expected failure is about the format: the output name
  // is refused before the chart is read.
  EXPECT_EQ(RunRender({Path("missing.kiv"), "-o", tiff}, out_, err_), 1);
  EXPECT_EQ(RunPlot({Path("missing.csv"), "-o", tiff}, plotOut, plotErr), 1);
  // The command prefixes differ, but from the first colon on the two messages must be identical.
  EXPECT_EQ(err_.str().substr(err_.str().find(':')), plotErr.str().substr(plotErr.str().find(':')));
  EXPECT_NE(err_.str().find("names no picture format"), std::string::npos);
  // A refused format creates no output file.
  EXPECT_FALSE(fs::exists(tiff));
}

TEST_F(ChartFileCommandTest, BadFilesGiveTheMessageAndStatusOne) {
  std::ofstream(Path("bad.kiv"), std::ios::binary) << "garbage";
  std::ofstream(Path("empty.kiv"), std::ios::binary) << "";
  // Each bad file is paired with the exact message that render and convert must both give.
  const std::pair<std::string, std::string> cases[] = {
      {"bad.kiv", "Wrong *.kiv file format"},
      {"empty.kiv", "Empty *.kiv file"},
  };
  for (const auto& [file, message] : cases) {
    err_.str("");
    EXPECT_EQ(RunRender({Path(file), "-o", Path("x.png")}, out_, err_), 1);
    // The whole of stderr is the command prefix, the message and a newline, with nothing else.
    EXPECT_EQ(err_.str(), "kivplot render: " + message + "\n");
    err_.str("");
    EXPECT_EQ(RunConvert({Path(file), Path("x.txt")}, out_, err_), 1);
    EXPECT_EQ(err_.str(), "kivplot convert: " + message + "\n");
  }
  err_.str("");
  EXPECT_EQ(RunRender({Path("nothing.kiv"), "-o", Path("x.png")}, out_, err_), 1);
  // For a file that cannot be opened, the message names the full path.
  EXPECT_EQ(err_.str(), "kivplot render: Cannot open file " + Path("nothing.kiv") + "\n");
}

}  // namespace
}  // namespace kiv::cli
