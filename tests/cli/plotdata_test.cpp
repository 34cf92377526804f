#include "cli/plotdata.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "core/exceptions.h"
#include "engine/datetime.h"

using namespace kiv;
using namespace kiv::cli;

namespace {

// The message of the error a text raises, or "" when it reads.
std::string ErrorOf(std::string_view text, const PlotReadOptions& options = {}) {
  try {
    ParsePlotData(text, "t", options);
  } catch (const KivException& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(PlotData, SeparatorsHeaderAndColumns) {
  struct Case {
    const char* text;
    std::size_t yColumns;
    bool hasX;
    const char* firstName;
  };
  const Case cases[] = {
      {"x,a,b\n1,2,3\n2,4,6\n", 2, true, "a"},
      {"1\t2\n2\t3\n", 1, true, ""},
      {"t;v\n1;5\n2;6\n", 1, true, "v"},
      {"  1  5\n 2 6 \n", 1, true, ""},
      {"5\n3\n7\n", 1, false, ""},
      {"3,1\n2,5\n1,4\n", 1, true, ""},  // scatter data: an unsorted first column is still X
      {"# comment\n\n1,2\r\n2,3\r\n", 1, true, ""},
      {"\xEF\xBB\xBF"
       "1,2\n2,3\n",
       1, true, ""},  // a byte-order mark is not a header
      {"\"a, b\",\"say \"\"hi\"\"\"\n1,2\n", 1, true, "say \"hi\""},
      {"\"time\ns\",v\n1,2\n", 1, true, "v"},  // a line break inside quotes
      {"x;y\n1,5;2,25\n", 1, true, "y"},       // ';' before ',' (with --decimal-comma below)
      {"a\tb c\n1\t2\n", 1, true, "b c"},
      {"1,2\n,,\n3,4\n", 1, true, ""},    // a line of empty fields is blank
      {"x,y\r1,2\r2,3\r", 1, true, "y"},  // lines ended by a lone carriage return
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    PlotReadOptions options;
    options.decimalComma = std::string_view(c.text).find("1,5") != std::string_view::npos;
    const PlotData d = ParsePlotData(c.text, "t", options);
    EXPECT_EQ(d.y.size(), c.yColumns);
    EXPECT_EQ(d.hasX, c.hasX);
    EXPECT_EQ(d.y[0].name, c.firstName);
  }
  const PlotData comma = ParsePlotData("x;y\n1,5;2,25\n3;-0,5\n", "t", {.decimalComma = true});
  EXPECT_EQ(comma.x.values, (std::vector<double>{1.5, 3}));
  EXPECT_EQ(comma.y[0].values, (std::vector<double>{2.25, -0.5}));
  const PlotData quoted = ParsePlotData("x,y\n\"1\",\" 2.5 \"\n", "t");
  EXPECT_EQ(quoted.y[0].values[0], 2.5);
}

TEST(PlotData, ValuesAndMissing) {
  PlotData d = ParsePlotData("x,y\n1,2.5\n2,\n3,-1e3\n4,nan\n5,+7\n", "t");
  ASSERT_EQ(d.Rows(), 5u);
  EXPECT_EQ(d.x.values[2], 3);
  EXPECT_EQ(d.y[0].values[0], 2.5);
  EXPECT_TRUE(std::isnan(d.y[0].values[1]));
  EXPECT_EQ(d.y[0].values[2], -1000);
  EXPECT_TRUE(std::isnan(d.y[0].values[3]));
  EXPECT_EQ(d.y[0].values[4], 7);
  EXPECT_EQ(d.x.name, "x");
  EXPECT_EQ(d.y[0].number, 2);

  const PlotData extreme = ParsePlotData("1,-1.7976931348623157e308\n2,4.9e-324\n", "t");
  EXPECT_EQ(extreme.y[0].values[0], -1.7976931348623157e308);
  EXPECT_EQ(extreme.y[0].values[1], 4.9e-324);
}

TEST(PlotData, ChoosingColumns) {
  const char* text = "time,a,b,c\n1,10,20,30\n2,11,21,31\n";
  struct Case {
    PlotReadOptions options;
    int x;  // 0: none
    std::vector<int> y;
  };
  const Case cases[] = {
      {{}, 1, {2, 3, 4}},
      {{.index = true}, 0, {1, 2, 3, 4}},
      {{.xColumn = "b"}, 3, {1, 2, 4}},
      {{.xColumn = "2", .yColumns = {"c", "1"}}, 2, {4, 1}},
      {{.yColumns = {"c"}}, 1, {4}},
      {{.yColumns = {"1", "a"}}, 0, {1, 2}},  // column 1 drawn: no X
      {{.yColumns = {"b"}, .index = true}, 0, {3}},
  };
  for (const auto& c : cases) {
    const PlotData d = ParsePlotData(text, "t", c.options);
    EXPECT_EQ(d.hasX ? d.x.number : 0, c.x);
    std::vector<int> y;
    for (const auto& column : d.y) y.push_back(column.number);
    EXPECT_EQ(y, c.y);
  }
  const PlotData picked = ParsePlotData(text, "t", {.xColumn = "c", .yColumns = {"a"}});
  EXPECT_EQ(picked.x.values, (std::vector<double>{30, 31}));
  EXPECT_EQ(picked.y[0].values, (std::vector<double>{10, 11}));
  // Columns that are not drawn are not read.
  EXPECT_EQ(ErrorOf("x,y,z\n1,2,oops\n", {.yColumns = {"y"}}), "");
}

TEST(PlotData, DatesAndTimes) {
  const PlotData d = ParsePlotData(
      "when,v\n2024-03-01,1\n2024-03-01T12:30,2\n2024-03-01 12:30:15,3\n2024-03-02T00:00:00.5Z,4\n", "t");
  ASSERT_TRUE(d.hasX);
  EXPECT_TRUE(d.x.dateTime);
  EXPECT_FALSE(d.y[0].dateTime);
  const double day = EncodeDate(2024, 3, 1);
  EXPECT_EQ(d.x.values[0], day);
  EXPECT_DOUBLE_EQ(d.x.values[1], day + 12.5 / 24);
  EXPECT_DOUBLE_EQ(d.x.values[2], day + (12 * 3600 + 30 * 60 + 15) / 86400.0);
  EXPECT_DOUBLE_EQ(d.x.values[3], day + 1 + 0.5 / 86400);
  // Blank-separated: the date and its time are one field.
  const PlotData blanks = ParsePlotData("when v\n2024-03-01 06:00 1\n2024-03-01 18:00 2\n", "t");
  EXPECT_EQ(blanks.y[0].values, (std::vector<double>{1, 2}));
  EXPECT_DOUBLE_EQ(blanks.x.values[1], day + 0.75);
  // The kind follows the first value: a date after numbers is an error, and so is the reverse.
  EXPECT_EQ(ErrorOf("1,2\n2024-03-01,3\n"), "t:2: column 1: '2024-03-01' is not a number");
  EXPECT_EQ(ErrorOf("2024-03-01,2\n5,3\n"),
            "t:2: column 1: '5' is not a date and time like 2024-03-01T12:30:00");
  for (const char* bad : {"2024-02-30", "2024-13-01", "2024-03-01T25:00", "2024-03-01T12", "2024-3-1"})
    EXPECT_NE(ErrorOf(std::string("2024-03-01,1\n") + bad + ",2\n"), "") << bad;
}

// Dates in the written forms of published tables; a column's form is told from all of its
// values.
TEST(PlotData, WrittenDateForms) {
  const struct {
    std::string text;
    std::vector<double> dates;
    PlotReadOptions options = {};
  } cases[] = {
      {"Date,Close\n19-Sep-03,1\n18-Sep-03,2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 18)}},
      {"19-SEP-2003;1\n1-jan-1970;2\n", {EncodeDate(2003, 9, 19), EncodeDate(1970, 1, 1)}},
      {"d\tv\n19 Sep 2003\t1\n5 September 2003\t2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 5)}},
      {"d,v\n\"Sep 19, 2003\",1\n\"Sept 2, 2003\",2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 2)}},
      {"d v\nSep 19, 2003 1\nOct 1, 2003 2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 10, 1)}},
      {"9/19/2003,1\n10/1/2003,2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 10, 1)}},
      // Month first while nothing tells otherwise, as the C locale writes dates.
      {"01/02/2003,1\n03/04/2003,2\n", {EncodeDate(2003, 1, 2), EncodeDate(2003, 3, 4)}},
      // A first number above 12 anywhere in the column puts the day first, earlier rows too.
      {"01/02/2003,1\n13/02/2003,2\n", {EncodeDate(2003, 2, 1), EncodeDate(2003, 2, 13)}},
      {"01/02/2003,1\n03/04/2003,2\n",
       {EncodeDate(2003, 2, 1), EncodeDate(2003, 4, 3)},
       {.dateFormat = "dd/mm/yyyy"}},
      {"19.09.2003;1\n1.10.2003;2\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 10, 1)}},
      // Two-digit years: 69..99 in the 1900s, 00..68 in the 2000s.
      {"1-Jan-69,1\n1-Jan-68,2\n", {EncodeDate(1969, 1, 1), EncodeDate(2068, 1, 1)}},
      // Times of day, 12-hour ones too.
      {"9/19/2003 2:30 PM,1\n9/19/2003 12:15 am,2\n9/20/2003 23:00:30,3\n",
       {EncodeDate(2003, 9, 19) + 14.5 / 24, EncodeDate(2003, 9, 19) + 0.25 / 24,
        EncodeDate(2003, 9, 20) + (23 * 3600 + 30) / 86400.0}},
      {"2003-09-19,1\n2003-09-20,2\n",
       {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 20)},
       {.dateFormat = "dd/mm/yyyy"}},
      {"2003.19.09,1\n2003.20.09,2\n",
       {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 20)},
       {.dateFormat = "yyyy.dd.mm"}},
      // Empty trailing fields of tab-separated text are missing values, not fewer columns.
      {"d\ta\tb\n19-Sep-03\t\t\n20-Sep-03\t1\t\n", {EncodeDate(2003, 9, 19), EncodeDate(2003, 9, 20)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const PlotData d = ParsePlotData(c.text, "t", c.options);
    ASSERT_TRUE(d.hasX);
    EXPECT_TRUE(d.x.dateTime);
    ASSERT_EQ(d.x.values.size(), c.dates.size());
    for (std::size_t i = 0; i < c.dates.size(); ++i) EXPECT_NEAR(d.x.values[i], c.dates[i], 1e-7) << i;
  }
  // Read in pieces, through the fast path of well-formed rows.
  std::string many = "date,v\n";
  for (int day = 1; day <= 12; ++day)
    many += "2/" + std::to_string(day) + "/2003," + std::to_string(day) + "\n";
  many += "13/2/2003,0\n";  // not month first after all: 2 January, 2 February, ...
  const PlotData d = ParsePlotData(many, "t", {}, 7);
  EXPECT_EQ(d.x.values[0], EncodeDate(2003, 1, 2));
  EXPECT_EQ(d.x.values[11], EncodeDate(2003, 12, 2));
  EXPECT_EQ(d.x.values[12], EncodeDate(2003, 2, 13));

  const PlotData trailing = ParsePlotData("d\ta\tb\n1\t\t\n2\t5\t\n", "t");
  EXPECT_TRUE(std::isnan(trailing.y[1].values[1]));
  EXPECT_EQ(trailing.y[0].values[1], 5);

  const struct {
    const char* text;
    std::string message;
    PlotReadOptions options = {};
  } errors[] = {
      {"19-Sep-03,1\n2003-09-20,2\n",
       "t:2: column 1: '2003-09-20' is not a date like 19-Sep-03, the form of the column's earlier dates"},
      {"1/2/2003,1\n13/13/2003,2\n",
       "t:2: column 1: '13/13/2003' is not a date like 9/19/2003, the form of the column's earlier dates"},
      {"12/2/2003,1\n2/13/2003,2\n13/2/2003,3\n",
       "t:3: column 1: '13/2/2003' is not a date like 9/19/2003, the form of the column's earlier dates"},
      {"1-Mar-03,1\n31-Feb-03,2\n",
       "t:2: column 1: '31-Feb-03' is not a date like 19-Sep-03, the form of the column's earlier dates"},
      {"19/9/2003,1\n9/19/2003,2\n",
       "t:2: column 1: '9/19/2003' is not a date like dd/mm/yyyy, the form of the column's earlier dates",
       {.dateFormat = "dd/mm/yyyy"}},
      {"1,2\n", "'dd/yyyy' is not a date pattern like dd/mm/yyyy", {.dateFormat = "dd/yyyy"}},
  };
  for (const auto& e : errors) EXPECT_EQ(ErrorOf(e.text, e.options), e.message) << e.text;
}

TEST(PlotData, ErrorsNameTheLine) {
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"1,2\n3\n", "t:2: expected 2 columns, found 1"},
      {"1,\n2,nan\n", "t: no values to draw: every Y value is missing"},
      {"1,2\r3\r", "t:2: expected 2 columns, found 1"},
      {"1,2\n3,abc\n", "t:2: column 2: 'abc' is not a number"},
      {"a,b\n", "t: no numeric data"},
      {"", "t: no numeric data"},
      {"1,2\n3,+-2\n", "t:2: column 2: '+-2' is not a number"},
      {"1,2\n3,++2\n", "t:2: column 2: '++2' is not a number"},
      {"1,2\n3,1e999\n", "t:2: column 2: '1e999' is out of range"},
      {"1,2\n3,inf\n", "t:2: column 2: 'inf' is not a finite number"},
      {"x,y\n1,2\n,3\n",
       "t:3: column 1: the X value is missing (every row needs one; --index draws against the "
       "row number)"},
      {"1,2\nnan,3\n",
       "t:2: column 1: the X value is missing (every row needs one; --index draws against the "
       "row number)"},
      {"1;2\n1,5;3\n", "t:2: column 1: '1,5' is not a number (decimal commas need --decimal-comma)"},
      {"1,2\n3,\"4\"x\n", "t:2: column 2: text after the closing quote"},
      {"1,2\n3,\"4\n", "t:2: a quoted field is not closed"},
      {"1,2\n3,\x1b[2J\x07\n", "t:2: column 2: '\\x1b[2J\\x07' is not a number"},
      {"1,2\n3," + std::string(1000, 'z') + "\n",
       "t:2: column 2: '" + std::string(59, 'z') + "...' is not a number"},
      {std::string("1,2\n3,4\0\n", 9), "t:2: a NUL byte: this is not a text file"},
      {"\xFF\xFE" + std::string("1\0,\0"
                                "2\0",
                                6),
       "t: UTF-16 text is not supported: save it as UTF-8"},
      {std::string("1\0,\0"
                   "2\0\n\0",
                   8),
       "t: UTF-16 text is not supported: save it as UTF-8"},
      {std::string(kMaxPlotLineBytes + 10, '1'), "t:1: a line longer than 1048576 bytes"},
      {"1" + std::string(kMaxPlotColumns, ',') + "\n", "t:1: more than 10000 columns"},
      {std::string(2002, ',').replace(0, 1, "1") + "\n",
       "t:1: 2001 columns to draw, at most 1000 (choose some with -y)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    EXPECT_EQ(ErrorOf(c.text), c.message);
  }
  const struct {
    PlotReadOptions options;
    const char* message;
  } choices[] = {
      {{.xColumn = "5"}, "t: column 5 does not exist: the file has 3 columns"},
      {{.yColumns = {"nope"}}, "t: no column named 'nope'"},
      {{.yColumns = {"b", "2"}}, "t: column 'b' is chosen twice"},
      {{.xColumn = "a", .yColumns = {"a"}}, "t: column 'a' is the X column and cannot be a Y column too"},
      {{.yColumns = {"0"}}, "t: column 0 does not exist: the file has 3 columns"},
  };
  for (const auto& c : choices) EXPECT_EQ(ErrorOf("a,b,c\n1,2,3\n", c.options), c.message);
  EXPECT_EQ(ErrorOf("1,2\n", {.xColumn = "a"}), "t: no column named 'a': the file has no header line");
  EXPECT_EQ(ErrorOf("5\n", {.xColumn = "1"}), "t: no column is left to draw as Y");
  EXPECT_THROW(ReadPlotData("/nonexistent/file.csv"), KivException);
}

// Read in pieces of any size, the text gives the same table as read in one.
TEST(PlotData, PiecesGiveTheSameTable) {
  const std::string text =
      "\xEF\xBB\xBF\"x\",\"long\nname\"\r\n# note\n1,2\r\n\n2,\"3\"\n3,\n2024,5e-1\n4,\"1\"\n";
  const PlotData whole = ParsePlotData(text, "t");
  for (std::size_t piece : {1, 2, 3, 7, 64}) {
    const PlotData d = ParsePlotData(text, "t", {}, piece);
    EXPECT_EQ(d.x.values, whole.x.values);
    EXPECT_EQ(d.y[0].name, "long name");
    ASSERT_EQ(d.Rows(), 5u);
    EXPECT_EQ(d.y[0].values[3], 0.5);
  }
}

// Rows of plain numbers are read without looking for their line ends first; the rows around
// them that are not plain (other blanks, signs, missing values, long numbers, a quoted field
// running over lines) read as before, whole or in pieces.
TEST(PlotData, PlainRowsAndTheRowsAroundThem) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A quote opened on the line just before plain rows are tried again.
  std::string quoteLate = "1,2\n";
  for (int i = 2; i <= 32; ++i) quoteLate += std::to_string(i) + ",1\n";
  quoteLate += "33,\"a\n7,8\nb\"\n";
  // A number in a column of dates, where plain rows are tried.
  std::string dateLate;
  for (int i = 1; i <= 33; ++i) dateLate += std::to_string(1 + i % 28) + ".09.2003,1\n";
  dateLate += "20240301,5\n";
  const struct {
    std::string text;
    std::vector<double> y;  // empty: an error naming the line
    const char* error;
  } cases[] = {
      {"1 2\n3\t4\n5  6\n+7 8\n9 -1e3\n10 2.5\n", {2, 4, 6, 8, -1000, 2.5}, ""},
      {"1,2\n3, 4\n5,\n6,7 \n8,9\r\n10,0.125\n", {2, 4, nan, 7, 9, 0.125}, ""},
      {"x,y\n1,2\n2,12345678.87654321\n3,-0.0000001\n4,5\n", {2, 12345678.87654321, -0.0000001, 5}, ""},
      {"1,2\n2,\"3\n4,5\n6\"\n7,8\n", {}, "t:2: column 2"},
      {quoteLate, {}, "t:33: column 2"},
      {dateLate, {}, "t:34: column 1: '20240301' is not a date"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    for (std::size_t piece : {0, 1, 3}) {
      if (c.y.empty()) {
        try {
          ParsePlotData(c.text, "t", {}, piece);
          ADD_FAILURE() << "no error";
        } catch (const KivException& e) {
          EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        continue;
      }
      const PlotData d = ParsePlotData(c.text, "t", {}, piece);
      ASSERT_EQ(d.Rows(), c.y.size());
      for (std::size_t r = 0; r < c.y.size(); ++r)
        EXPECT_TRUE(d.y[0].values[r] == c.y[r] || (std::isnan(c.y[r]) && std::isnan(d.y[0].values[r])))
            << r << ": " << d.y[0].values[r];
    }
  }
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

// A file that shrinks while it is read gives what was read, or a clear error; it never
// crashes (a mapped file would fault on the vanished pages).
TEST(PlotData, FileTruncatedWhileRead) {
  const auto path = std::filesystem::temp_directory_path() / ("plotdata-cut-" + std::to_string(::getpid()));
  std::string text;
  for (int i = 0; i < 400000; ++i) text += std::to_string(i) + "," + std::to_string(i % 97) + "\n";
  for (int round = 0; round < 5; ++round) {
    std::ofstream(path, std::ios::binary) << text;
    std::thread cutter([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(200 * round));
      std::filesystem::resize_file(path, round * 100);
    });
    try {
      const PlotData d = ReadPlotData(path.string());
      EXPECT_GT(d.Rows(), 0u);
    } catch (const KivException& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
    cutter.join();
  }
  std::filesystem::remove(path);
}

namespace {

// Every column of two tables alike, values to the bit (missing ones too).
void ExpectSameTable(const PlotData& a, const PlotData& b) {
  ASSERT_EQ(a.hasX, b.hasX);
  ASSERT_EQ(a.y.size(), b.y.size());
  std::vector<std::pair<const PlotColumn*, const PlotColumn*>> pairs;
  if (a.hasX) pairs.emplace_back(&a.x, &b.x);
  for (std::size_t c = 0; c < a.y.size(); ++c) pairs.emplace_back(&a.y[c], &b.y[c]);
  for (const auto& [p, q] : pairs) {
    EXPECT_EQ(p->name, q->name);
    EXPECT_EQ(p->number, q->number);
    EXPECT_EQ(p->dateTime, q->dateTime);
    ASSERT_EQ(p->values.size(), q->values.size());
    EXPECT_EQ(std::memcmp(p->values.data(), q->values.data(), p->values.size() * sizeof(double)), 0);
  }
}

}  // namespace

// A file read from its start and its middle at once gives the table, or the error, that one
// reader gives: whatever the second half holds, and wherever the middle falls.
TEST(PlotData, TwoReadersGiveTheSameTable) {
  std::string many = "x,y\n", quotedMiddle = "x,y,note\n";
  for (int i = 0; i < 60000; ++i) {
    many += std::to_string(i) + "," + std::to_string(i * 0.25) + "\n";
    // Rows of numbers inside a quoted note that spans the middle of the file.
    quotedMiddle += std::to_string(i) + ",1," + (i == 29000 ? "\"a" : i == 31000 ? "b\"" : "") + "\n";
  }
  // Rows far shorter than the first ones: after the middle (the reader ahead runs out of the
  // room it writes into), or before it (the first reader needs that room).
  const std::string longRow = "123456.123456789,654321.987654321\n";
  std::string shortAfter, shortBefore;
  for (int i = 0; i < 30000; ++i) shortAfter += longRow;
  for (int i = 0; i < 60000; ++i) shortAfter += "1,2\n";
  for (int i = 0; i < 8000; ++i) shortBefore += longRow;
  for (int i = 0; i < 100000; ++i) shortBefore += std::to_string(i % 10) + ",2\n";
  const struct {
    std::string text;
    PlotReadOptions options;
  } cases[] = {
      {"1 2\n2 3\n3 4\n4 5\n5 6\n6 7\n", {}},
      {"x,y\n1,2\n2,3\n# note\n\n3,4\n4,5\n", {}},
      {"1,2\n2,3\n3,4\n4,\n5,nan\n6,7\n", {}},    // missing values in the second half
      {"1,2\n2,3\n3,\"4\"\n4,5\n", {}},           // quotes in the second half
      {"1,2\n2,3\n3,4\n4,5\nfive,6\n6,7\n", {}},  // an error in the second half
      {"1,2\n2,3\n3,4\n4,5\n5,6,7\n", {}},        // a wrong count
      {"1,2\r\n2,3\r\n3,4\r\n4,5\r\n", {}},
      {"1,2\r2,3\r3,4\r4,5\r5,6\r", {}},
      {"1\t2\t\n2\t3\t\n3\t4\n4\t5\t\n", {}},  // tabs at line ends
      {"1 2\n2 3\n3 4\n4 5", {}},              // no line end at the end
      {"2024-01-01,1\n2024-01-02,2\n2024-01-03,3\n2024-01-04,4\n", {}},
      {"1,2\n2,3\n3,4\n4,5\n\x01,6\n", {}},
      {std::string("1,2\n2,3\n3,4\n4,5\n5,\0\n", 21), {}},  // a NUL byte
      {many, {}},
      {quotedMiddle, {.yColumns = {"y"}}},
      {shortAfter, {}},
      {shortBefore, {}},
  };
  const auto path = std::filesystem::temp_directory_path() / ("plotdata-two-" + std::to_string(::getpid()));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    std::ofstream(path, std::ios::binary) << c.text;
    std::string oneError, twoError;
    PlotData one, two;
    try {
      one = ParsePlotData(c.text, path.string(), c.options);
    } catch (const KivException& e) {
      oneError = e.what();
    }
    try {
      two = ReadPlotData(path.string(), c.options, 1);
    } catch (const KivException& e) {
      twoError = e.what();
    }
    EXPECT_EQ(twoError, oneError);
    if (oneError.empty()) ExpectSameTable(two, one);
  }
  std::filesystem::remove(path);
}
