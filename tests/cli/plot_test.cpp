#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::cli {
namespace {

namespace fs = std::filesystem;

class PlotCommandTest : public ::testing::Test {
 protected:
  PlotCommandTest() {
    const char* out = std::getenv("KIV_TEST_OUT");
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "plot-command";
    fs::create_directories(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPlot(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(PlotCommandTest, DrawsEachColumnIntoAPng) {
  const std::string data = Write("small.csv", "day,north,south\n1,10,7\n2,12,\n3,9,11\n4,14,13\n");
  const struct {
    std::vector<std::string> extra;
    int width, height;
  } cases[] = {
      {{}, 800, 600},
      {{"--kind", "area", "--size", "320x200", "--title", "Two areas", "--3d"}, 320, 200},
      {{"--kind=point", "--size=300x240"}, 300, 240},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{data, "-o", Path("small.png")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    fs::remove(Path("small.png"));
    ASSERT_EQ(Run(args), 0) << err_.str();
    EXPECT_EQ(err_.str(), "");
    gdi::Bitmap picture;
    image::ReadPng(Path("small.png"), picture);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
  }
}

TEST_F(PlotCommandTest, BadInputIsNamedAndFails) {
  const std::string letters = Write("letters.csv", "a,b\nc,d\n");
  const std::string header = Write("header.csv", "a,b\n# no rows\n\n");
  const std::string empty = Write("empty.csv", "");
  const std::string ragged = Write("ragged.csv", "x,y\n1,2\n2,3\n3\n");
  const std::string word = Write("word.txt", "1 2\n2 oops\n");
  const std::string data = Write("ok.csv", "1,2\n2,3\n");
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{letters, "-o", Path("x.png")}, "letters.csv:2: column 1: 'c' is not a number"},
      {{header, "-o", Path("x.png")}, "header.csv: no numeric data"},
      {{empty, "-o", Path("x.png")}, "empty.csv: no numeric data"},
      {{dir_.string(), "-o", Path("x.png")}, "is a directory"},
      {{ragged, "-o", Path("x.png")}, "ragged.csv:4: expected 2 columns, found 1"},
      {{word, "-o", Path("x.png")}, "word.txt:2: column 2: 'oops' is not a number"},
      {{Path("missing.csv"), "-o", Path("x.png")}, "cannot open " + Path("missing.csv")},
      {{data}, "no output file given"},
      {{"-o", Path("x.png")}, "no data file given"},
      {{data, "-o"}, "option -o needs a value"},
      {{data, "-o", Path("x.png"), "--kind", "bar"}, "unknown kind 'bar'"},
      {{data, "-o", Path("x.png"), "--size", "800"}, "bad size '800'"},
      {{data, "-o", Path("x.png"), "--size", "0x600"}, "bad size '0x600'"},
      {{data, "-o", Path("x.png"), "--colour", "red"}, "unknown option --colour"},
      {{data, data, "-o", Path("x.png")}, "unexpected argument"},
      {{data, "-o", Path("no-such-dir/x.png")}, "no-such-dir/x.png: No such file or directory"},
      {{data, "-o", Path("x.png"), "--index", "-x", "1"}, "--index and -x exclude each other"},
      {{data, "-o", Path("x.png"), "-y", "2,"}, "option -y needs columns separated by commas"},
      {{data, "-o", Path("x.png"), "-x", ""}, "option -x needs a column"},
      {{data, "-o", Path("x.png"), "--index=yes"}, "option --index takes no value"},
      {{data, "-o", "-"}, "the picture cannot go to standard output"},
      {{data, "-o", data}, "cannot write " + data + ": it is the data file"},
      {{data, "-o", dir_.string()}, "cannot write " + dir_.string() + ": it is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_NE(err_.str().find("kivplot plot: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
  EXPECT_FALSE(fs::exists(Path("x.png")));
}

// The picture replaces an earlier file only once it is whole, through a new file renamed over
// it: the earlier file's mode stays, a link keeps pointing at its file, nothing is left behind.
TEST_F(PlotCommandTest, OutputIsReplacedWhole) {
  const std::string data = Write("whole.csv", "1,2\n2,3\n");
  const std::string target = Write("target.png", "earlier");
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const std::string link = Path("link.png");
  fs::remove(link);
  fs::create_symlink(target, link);
  ASSERT_EQ(Run({data, "-o", link}), 0) << err_.str();
  EXPECT_TRUE(fs::is_symlink(link));
  gdi::Bitmap picture;
  image::ReadPng(target, picture);
  EXPECT_EQ(picture.Width(), 800);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  fs::remove(Path("fresh.png"));
  ASSERT_EQ(Run({data, "-o", Path("fresh.png")}), 0) << err_.str();
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(Path("fresh.png")).permissions() & fs::perms::all), 0666 & ~mask);

  // A failure leaves the earlier picture.
  EXPECT_EQ(Run({Write("bad.csv", "1,2\n3,x\n"), "-o", target}), 1);
  image::ReadPng(target, picture);
  for (const auto& entry : fs::directory_iterator(dir_))
    EXPECT_FALSE(entry.path().filename().string().starts_with(".kivplot-")) << entry.path();
}

TEST_F(PlotCommandTest, HelpPrintsTheUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_.str(), PlotUsage);
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace kiv::cli
