// kivplot view without a display: a replayed session and its event log, the keys, and the errors.
// The same viewer on a real X server is tested by tests/x11/view_test.py.
#include <gtest/gtest.h>

#include <algorithm>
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

// Uses a directory under KIV_TEST_OUT, or under the system temp directory, and writes a 20-row CSV
// whose y is (i * 7) % 13, so row 2 holds 2,1 and row 13 holds 13,0.
class ViewCommandTest : public ::testing::Test {
 protected:
  ViewCommandTest() {
    const char* out = std::getenv("KIV_TEST_OUT");
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "view-command";
    fs::create_directories(dir_);
    std::string data = "x,y\n";
    for (int i = 0; i < 20; ++i) data += std::to_string(i) + "," + std::to_string((i * 7) % 13) + "\n";
    data_ = Write("data.csv", data);
  }
  // Binary mode writes the text byte for byte; the returned path is what the command is given.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // Both streams are emptied first so each check sees only this run's output and errors.
  int Run(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunView(args, out_, err_);
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(out_.str());
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  // Matches whole lines only, so a line that merely starts with the text does not count.
  bool Has(const std::string& line) const {
    const auto lines = Lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  fs::path dir_;
  std::string data_;
  std::ostringstream out_, err_;
};

TEST_F(ViewCommandTest, ReplayedSessionLogsTheControlsEventsAndKeysAct) {
  const std::string script = Write("session.txt",
                                   "down left 150 120\nmove 250 200\nup left 400 300\n"
                                   "key u\nkey 3\nkey s\nkey q\n");
  const std::string snapshot = (dir_ / "after.png").string(), saved = (dir_ / "saved.png").string();
  // The saved file is deleted first, so its existence afterwards shows that this run wrote it.
  fs::remove(saved);
  // Logging to - sends the events to out_, which Lines and Has read; if the run fails, its error
  // text is printed.
  ASSERT_EQ(Run({data_, "--headless", "--size", "500x400", "--replay", script, "--log-events", "-",
                 "--snapshot", snapshot, "--save-to", saved}),
            0)
      << err_.str();
  EXPECT_TRUE(Has("OnMouseDown Button=1 Shift=0 X=150 Y=120"));
  EXPECT_TRUE(Has("OnZoom"));
  EXPECT_TRUE(Has("OnUndoZoom"));
  // Paint events are left out unless asked for.
  for (const std::string& l : Lines()) EXPECT_FALSE(l.starts_with("OnGetAxisLabel")) << l;
  gdi::Bitmap picture;
  image::ReadPng(snapshot, picture);
  EXPECT_EQ(picture.Width(), 500);
  EXPECT_EQ(picture.Height(), 400);
  EXPECT_TRUE(fs::exists(saved));

  // Same script again with --log-all, which lets the axis-label paint events into the log.
  ASSERT_EQ(Run({data_, "--headless", "--replay", script, "--log-events", "-", "--log-all"}), 0);
  const auto all = Lines();
  EXPECT_GT(std::count_if(all.begin(), all.end(),
                          [](const std::string& l) { return l.starts_with("OnGetAxisLabel"); }),
            0);
}

TEST_F(ViewCommandTest, BadInputGetsAClearError) {
  // This down line has one coordinate where the session script gives two, so the replay stops at
  // its first line.
  const std::string badScript = Write("bad.txt", "down left 1\n");
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 marks bad arguments and status 1 a failure while reading the data file or the script;
  // each message must appear in err_.
  for (const Case& c :
       {Case{{}, 2, "no file to view"}, Case{{data_, "--size", "10x10"}, 2, "--size wants WxH"},
        Case{{data_, "--frobnicate"}, 2, "unknown option '--frobnicate'"},
        Case{{data_, "--replay"}, 2, "--replay needs a value"},
        Case{{(dir_ / "missing.csv").string(), "--headless"}, 1, "missing.csv"},
        Case{{data_, "--headless", "--replay", badScript}, 1, "replay line 1"}}) {
    EXPECT_EQ(Run(c.args), c.status) << c.message;
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
  }
}

}  // namespace
}  // namespace kiv::cli
