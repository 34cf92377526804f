#include "cli/plotdata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/exceptions.h"

using namespace kiv;
using namespace kiv::cli;

TEST(PlotData, SeparatorsAndHeader) {
  struct Case {
    const char* text;
    std::size_t yColumns;
    bool hasX;
    const char* firstName;
  };
  const Case cases[] = {
      {"x,a,b\n1,2,3\n2,4,6\n", 2, true, "a"},
      {"1\t2\n2\t3\n", 1, true, "Y1"},
      {"t;v\n1;5\n2;6\n", 1, true, "v"},
      {"  1  5\n 2 6 \n", 1, true, "Y1"},
      {"5\n3\n7\n", 1, false, "Y1"},
      {"3,1\n2,5\n", 2, false, "Y1"},  // first column decreases: both are Y
      {"# comment\n\n1,2\r\n2,3\r\n", 1, true, "Y1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlotData d = ParsePlotData(c.text, "t");
    EXPECT_EQ(d.y.size(), c.yColumns);
    EXPECT_EQ(d.hasX, c.hasX);
    EXPECT_EQ(d.names[0], c.firstName);
  }
}

TEST(PlotData, ValuesAndMissing) {
  PlotData d = ParsePlotData("x,y\n1,2.5\n2,\n3,-1e3\n", "t");
  ASSERT_EQ(d.Rows(), 3u);
  EXPECT_EQ(d.x[2], 3);
  EXPECT_EQ(d.y[0][0], 2.5);
  EXPECT_TRUE(std::isnan(d.y[0][1]));
  EXPECT_EQ(d.y[0][2], -1000);
  EXPECT_EQ(d.xName, "x");
}

TEST(PlotData, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"1,2\n3\n", "t:2: expected 2 columns, found 1"},
      {"1,2\n3,abc\n", "t:2: column 2: 'abc' is not a number"},
      {"a,b\n", "t: no numeric data"},
      {"", "t: no numeric data"},
  };
  for (const auto& c : cases) {
    try {
      ParsePlotData(c.text, "t");
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const KivException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
  EXPECT_THROW(ReadPlotData("/nonexistent/file.csv"), KivException);
}

// The last line may end without a newline, in text, in a file and through a pipe.
TEST(PlotData, LastLineWithoutNewline) {
  const struct {
    const char* text;
    std::size_t rows;
  } cases[] = {{"1,2", 1}, {"x,y\n1,2", 1}, {"1,2\n3,4", 2}, {"5", 1}, {"# only a comment", 0}};
  const auto dir = std::filesystem::temp_directory_path() / ("plotdata-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    if (c.rows == 0) {
      EXPECT_THROW(ParsePlotData(c.text, "t"), KivException);
      continue;
    }
    EXPECT_EQ(ParsePlotData(c.text, "t").Rows(), c.rows);

    const auto file = dir / "last.csv";
    std::ofstream(file, std::ios::binary) << c.text;
    EXPECT_EQ(ReadPlotData(file.string()).Rows(), c.rows);

    const auto fifo = dir / "last.pipe";
    std::filesystem::remove(fifo);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(fifo, std::ios::binary) << c.text; });
    EXPECT_EQ(ReadPlotData(fifo.string()).Rows(), c.rows);
    writer.join();
  }
  std::filesystem::remove_all(dir);
}
