#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "core/types.h"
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
      {{data, "-o", Path("x.png"), "--kind", "bubble"}, "unknown kind 'bubble'"},
      {{data, "-o", Path("x.png"), "--theme", "dark"}, "unknown theme 'dark'"},
      {{data, "-o", Path("x.png"), "--legend", "left"}, "unknown legend place 'left'"},
      {{data, "-o", Path("x.png"), "--legend", "auto"}, "unknown legend place 'auto'"},
      {{data, "-o", Path("x.png"), "--width", "9000"}, "bad width '9000'"},
      {{data, "-o", Path("x.png"), "--height", "tall"}, "bad height 'tall'"},
      {{data, "-o", Path("x.png"), "--stack"}, "--stack works with --kind area, bar or hbar"},
      {{data, "-o", Path("x.png"), "--kind", "pie", "--log-y"}, "a pie has no axes"},
      {{Write("zero.csv", "1,0\n2,3\n"), "-o", Path("x.png"), "--log-y"},
       "--log-y needs values above zero, and column Y1 has 0"},
      {{Write("negx.csv", "t,v\n-1,2\n2,3\n"), "-o", Path("x.png"), "--log-x"},
       "--log-x needs values above zero, and X column t has -1"},
      {{data, "-o", Path("x.png"), "--index", "--log-x"}, "--log-x needs an X column"},
      {{Write("negative.csv", "1,-2\n2,-3\n"), "-o", Path("x.png"), "--kind", "pie"}, "a pie needs values"},
      {{data, "-o", Path("x.tiff")}, "x.tiff"},
      {{data, "-o", Path("x.png"), "--size", "800"}, "bad size '800'"},
      {{data, "-o", Path("x.png"), "--size", "0x600"}, "bad size '0x600'"},
      {{data, "-o", Path("x.png"), "--colour", "red"}, "unknown option --colour"},
      {{data, data, "-o", Path("x.png")}, "unexpected argument"},
      {{data, "-o", Path("no-such-dir/x.png")}, "no-such-dir/x.png: No such file or directory"},
      {{data, "-o", Path("x.png"), "--index", "-x", "1"}, "--index and -x exclude each other"},
      {{data, "-o", Path("x.png"), "-y", "2,"}, "option -y needs columns separated by commas"},
      {{data, "-o", Path("x.png"), "-x", ""}, "option -x needs a column"},
      {{data, "-o", Path("x.png"), "--index=yes"}, "option --index takes no value"},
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

// Every kind in both themes with the options that shape the chart; the picture has the size
// asked for and the format its name says.
TEST_F(PlotCommandTest, EveryKindAndOption) {
  const std::string data = Write("kinds.csv", "day,north,south\n1,10,7\n2,12,\n3,9,11\n4,14,13\n");
  const struct {
    std::vector<std::string> extra;
    int width, height;
  } cases[] = {
      {{"--kind", "bar"}, 800, 600},
      {{"--kind", "bar", "--stack", "--theme", "classic"}, 800, 600},
      {{"--kind", "hbar", "--stack", "--xlabel", "Day", "--ylabel", "Rain"}, 800, 600},
      {{"--kind", "pie", "--legend", "bottom"}, 800, 600},
      {{"--kind", "stairs", "--legend", "top", "--width", "640"}, 640, 600},
      {{"--kind", "area", "--stack", "--height=300"}, 800, 300},
      {{"--kind", "point", "--log-x", "--log-y", "--legend", "none"}, 800, 600},
      {{"--theme=classic", "--legend", "right", "-y", "north"}, 800, 600},
      {{"--theme", "clean", "--3d", "--size", "400x300", "--width", "500"}, 500, 300},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args{data, "-o", Path("kind.png")};
    args.insert(args.end(), c.extra.begin(), c.extra.end());
    SCOPED_TRACE(::testing::PrintToString(args));
    fs::remove(Path("kind.png"));
    ASSERT_EQ(Run(args), 0) << err_.str();
    gdi::Bitmap picture;
    image::ReadPng(Path("kind.png"), picture);
    EXPECT_EQ(picture.Width(), c.width);
    EXPECT_EQ(picture.Height(), c.height);
  }
}

TEST_F(PlotCommandTest, FormatFollowsTheOutputName) {
  const std::string data = Write("formats.csv", "1,2\n2,3\n3,1\n");
  const struct {
    std::string name;
    std::string magic;
  } cases[] = {
      {"p.gif", "GIF8"},
      {"p.bmp", "BM"},
      {"p.Png", "\x89PNG"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(Run({data, "-o", Path(c.name), "--size", "200x150"}), 0) << err_.str();
    std::ifstream in(Path(c.name), std::ios::binary);
    std::string head(c.magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.magic);
  }
  // - writes PNG to the command's output.
  ASSERT_EQ(Run({data, "-o", "-", "--size", "200x150"}), 0) << err_.str();
  const std::string png = out_.str();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
}

// The clean look draws anti-aliased: many colours between the lines' and white, where the
// classic look keeps the device's hard edges.
TEST_F(PlotCommandTest, CleanLookIsSmoothAndAiry) {
  std::string text = "x,y\n";
  for (int i = 0; i <= 100; ++i) text += std::to_string(i) + "," + std::to_string(i * i % 97) + "\n";
  const std::string data = Write("look.csv", text);
  const auto colours = [&](const std::string& theme) {
    EXPECT_EQ(Run({data, "-o", Path("look.png"), "--theme", theme}), 0) << err_.str();
    gdi::Bitmap picture;
    image::ReadPng(Path("look.png"), picture);
    std::set<TColor> seen;
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) seen.insert(picture.GetPixel(x, y));
    return seen;
  };
  const std::set<TColor> clean = colours("clean");
  const std::set<TColor> classic = colours("classic");
  EXPECT_GT(clean.size(), classic.size() + 50);
}

TEST_F(PlotCommandTest, HelpPrintsTheUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_.str(), PlotUsage);
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace kiv::cli
