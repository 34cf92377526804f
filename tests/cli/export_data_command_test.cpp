// kivplot export-data: a chart file's series data in the format of the output's extension.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "cli/commands.h"
#include "control/register_all.h"

namespace kiv::cli {
namespace {

namespace fs = std::filesystem;

class ExportDataCommandTest : public ::testing::Test {
 protected:
  // Every test starts from chart.kiv with two series, a and b, at X 1, 2 and 3; the value 12.5
  // shows how non-integer values are written.
  ExportDataCommandTest() {
    RegisterAll();
    const char* out = std::getenv("KIV_TEST_OUT");
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "export-data-command";
    fs::create_directories(dir_);
    // Two series a and b at X 1, 2, 3, saved with their data.
    std::ofstream(Path("data.csv")) << "x,a,b\n1,10,7\n2,12.5,8\n3,9,11\n";
    // If this plot fails, chart.kiv is missing and every later expectation fails with it.
    EXPECT_EQ(RunPlot({Path("data.csv"), "-o", Path("plot.png"), "--save", Path("chart.kiv")}, out_, err_), 0)
        << err_.str();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Clears both streams and puts the chart path first, so a case lists only its options; args is
  // taken by value, so the caller's vector is left unchanged.
  int Run(std::vector<std::string> args) {
    err_.str("");
    out_.str("");
    args.insert(args.begin(), Path("chart.kiv"));
    return RunExportData(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

// Going by the cases, each series is written as its own X column followed by its values, rows end
// in CRLF, and text-like files end with one extra empty line. --index adds a 0-based row number
// first, txt uses tabs and csv commas, --series takes a name or a 1-based number ("1" gives a), a
// "\t" delimiter means a tab, and XML wraps several series in a chart element but not a single
// one.
TEST_F(ExportDataCommandTest, TheFormatOfTheExtension) {
  const struct {
    std::vector<std::string> options;
    const char* file;
    std::string expected;  // the whole file, or its start
  } cases[] = {
      {{"--header"}, "d.csv", "X,a,X,b\r\n1,10,1,7\r\n2,12.5,2,8\r\n3,9,3,11\r\n\r\n"},
      {{"--index"}, "d.TXT", "0\t1\t10\t1\t7\r\n1\t2\t12.5\t2\t8\r\n2\t3\t9\t3\t11\r\n\r\n"},
      {{"--series", "b", "--delimiter", ";"}, "b.txt", "1;7\r\n2;8\r\n3;11\r\n\r\n"},
      {{"--series", "1", "--delimiter", "\\t"}, "a.csv", "1\t10\r\n2\t12.5\r\n3\t9\r\n\r\n"},
      {{}, "d.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<chart>\r\n<series title=\"a\""},
      {{"--series", "a"}, "a.xml", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<series title=\"a\""},
      {{"--header"},
       "d.html",
       "<table border=\"1\">\r\n<tr><td>X</td><td>a</td><td>X</td><td>b</td></tr>\r\n"},
      {{}, "d.htm", "<table border=\"1\">\r\n<tr><td>1</td><td>10</td>"},
      {{}, "d.xls", std::string("\x09\x08\x08\x00\x00\x00\x10\x00", 8)},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.options;
    args.insert(args.end(), {"-o", Path(c.file)});
    ASSERT_EQ(Run(args), 0) << c.file << ": " << err_.str();
    EXPECT_EQ(Read(c.file).substr(0, c.expected.size()), c.expected) << c.file;
    // Only expectations ending in the empty line are whole files; the others are prefixes.
    if (c.expected.ends_with("\r\n\r\n")) {
      EXPECT_EQ(Read(c.file), c.expected) << c.file;
    }
  }
  // With "-" there is no extension to go by, so --format names the format and the data goes to
  // out_.
  ASSERT_EQ(Run({"-o", "-", "--format", "csv", "--series", "b"}), 0) << err_.str();
  EXPECT_EQ(out_.str(), "1,7\r\n2,8\r\n3,11\r\n\r\n");
}

TEST_F(ExportDataCommandTest, MistakesGiveAMessageAndStatusOne) {
  std::ofstream(Path("bad.kiv"), std::ios::binary) << "garbage";
  std::ofstream(Path("kept.csv")) << "kept";
  // An empty message means only the command prefix is checked, since the missing-folder error
  // carries system text that can vary.
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{Path("chart.kiv"), "-o", Path("d.png")},
       "\"" + Path("d.png") +
           "\" names no data format: its extension must be one of txt, csv, xml, htm, html, xls"},
      {{Path("chart.kiv"), "-o", "-", "--format", "json"},
       "\"json\" names no data format: its extension must be one of txt, csv, xml, htm, html, xls"},
      {{Path("bad.kiv"), "-o", Path("kept.csv")}, "Wrong *.kiv file format"},
      {{Path("nothing.kiv"), "-o", Path("kept.csv")}, "Cannot open file " + Path("nothing.kiv")},
      {{Path("chart.kiv"), "-o", Path("kept.csv"), "--series", "3"}, "the chart has no series '3'"},
      {{Path("chart.kiv"), "-o", Path("kept.csv"), "--series", "c"}, "the chart has no series 'c'"},
      {{Path("chart.kiv"), "-o", Path("no-such-dir/d.csv")}, ""},
  };
  for (const auto& c : cases) {
    err_.str("");
    // The expected message is streamed only to identify a failing case.
    EXPECT_EQ(RunExportData(c.args, out_, err_), 1) << c.message;
    if (!c.message.empty()) {
      EXPECT_EQ(err_.str(), "kivplot export-data: " + c.message + "\n");
    } else {
      EXPECT_TRUE(err_.str().starts_with("kivplot export-data: ")) << err_.str();
    }
  }
  EXPECT_EQ(Read("kept.csv"), "kept");  // failures leave an earlier file as it was
  // A refused output format leaves no file behind.
  EXPECT_FALSE(fs::exists(Path("d.png")));

  // A missing -o, a missing chart, "-" without --format, and an unknown option are each usage
  // errors: status 1 and the usage text on stderr.
  for (const std::vector<std::string>& usage :
       std::vector<std::vector<std::string>>{{Path("chart.kiv")},
                                             {"-o", Path("x.csv")},
                                             {Path("chart.kiv"), "-o", "-"},
                                             {Path("chart.kiv"), "--what"}}) {
    err_.str("");
    EXPECT_EQ(RunExportData(usage, out_, err_), 1);
    EXPECT_NE(err_.str().find("usage: kivplot export-data"), std::string::npos) << err_.str();
  }
  out_.str("");
  // --help is not an error: the usage goes to standard output with status 0.
  EXPECT_EQ(RunExportData({"--help"}, out_, err_), 0);
  EXPECT_TRUE(out_.str().starts_with("usage: kivplot export-data CHART -o OUT"));
}

}  // namespace
}  // namespace kiv::cli
