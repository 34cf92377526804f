/*
 * Exercises the plot command end to end: each test writes data files into one directory, runs
 * RunPlot with command-line arguments, and checks the exit code, the error text and the picture,
 * read back with image::ReadPng. The fixture shares that directory and the two output streams, and
 * Run empties both streams before each call, so a check sees only that run's output. Tests that
 * inspect the chart itself call BuildPlotChart, or DrawChart, which draws on a recording canvas so
 * DrawnChart can list the texts and line spans drawn. The last tests check the clean palette's
 * colour distances and the help text.
 */
#include "cli/plot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "chart/legend.h"
#include "cli/commands.h"
#include "cli/plottheme.h"
#include "core/exceptions.h"
#include "core/types.h"
#include "engine/axis.h"
#include "engine/datetime.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "support/recording_chart.h"

namespace kiv::cli {
namespace {

namespace fs = std::filesystem;

class PlotCommandTest : public ::testing::Test {
 protected:
  // The directory is created in the constructor, so every test, including those that only build
  // charts, can write into it; KIV_TEST_OUT overrides the temp directory.
  PlotCommandTest() {
    const char* out = std::getenv("KIV_TEST_OUT");
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "plot-command";
    fs::create_directories(dir_);
  }

  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = dir_ / name;
    // Binary mode writes the text byte for byte, so the data's line endings are exactly what the
    // test wrote.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Several tests call Run more than once, so the reused streams are emptied first.
  int Run(const std::vector<std::string>& args) {
    out_.str("");
    err_.str("");
    return RunPlot(args, out_, err_);
  }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(PlotCommandTest, DrawsEachColumnIntoAPng) {
  // The empty cell after 12 leaves south without a value in row 2, and the run must still succeed.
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
    // Removing the file first keeps a picture left by an earlier case from passing this case's
    // size check.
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
  // Each bad case must exit with 1, prefix its message with "kivplot plot: ", contain the expected
  // fragment and print nothing on the output stream.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(Run(c.args), 1);
    EXPECT_NE(err_.str().find("kivplot plot: "), std::string::npos) << err_.str();
    EXPECT_NE(err_.str().find(c.message), std::string::npos) << err_.str();
    EXPECT_EQ(out_.str(), "");
  }
  // No failing case may leave x.png behind, including those whose data is fine and which fail only
  // on an option.
  EXPECT_FALSE(fs::exists(Path("x.png")));
}

// The picture replaces an earlier file only once it is whole, through a new file renamed over
// it: the earlier file's mode stays, a link keeps pointing at its file, nothing is left behind.
TEST_F(PlotCommandTest, OutputIsReplacedWhole) {
  const std::string data = Write("whole.csv", "1,2\n2,3\n");
  const std::string target = Write("target.png", "earlier");
  // Mode 0600 on the earlier file means a replacement that did not carry the mode over would show
  // a different one.
  fs::permissions(target, fs::perms::owner_read | fs::perms::owner_write);
  const std::string link = Path("link.png");
  fs::remove(link);
  fs::create_symlink(target, link);
  // Writing through the link must replace the file it points at, so the link stays a symlink and
  // the target becomes an 800-wide PNG.
  ASSERT_EQ(Run({data, "-o", link}), 0) << err_.str();
  EXPECT_TRUE(fs::is_symlink(link));
  gdi::Bitmap picture;
  image::ReadPng(target, picture);
  EXPECT_EQ(picture.Width(), 800);
  EXPECT_EQ(fs::status(target).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  fs::remove(Path("fresh.png"));
  ASSERT_EQ(Run({data, "-o", Path("fresh.png")}), 0) << err_.str();
  // umask sets a new mask and returns the old one, so setting 0 and restoring the result reads the
  // process mask without changing it; a new file must get 0666 without those bits, e.g. 0644 under
  // mask 022.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(static_cast<mode_t>(fs::status(Path("fresh.png")).permissions() & fs::perms::all), 0666 & ~mask);

  // A failure leaves the earlier picture.
  EXPECT_EQ(Run({Write("bad.csv", "1,2\n3,x\n"), "-o", target}), 1);
  // Reading the target again after the failed run checks that it still holds the earlier picture.
  image::ReadPng(target, picture);
  // No file starting with .kivplot- may remain in the directory after the successful and failed
  // runs above.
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
    // The whole argument list is traced, so a failure names the mix of options that broke.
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
    // The mixed-case p.Png still gives PNG; only the leading signature bytes of each file are
    // compared.
    ASSERT_EQ(Run({data, "-o", Path(c.name), "--size", "200x150"}), 0) << err_.str();
    std::ifstream in(Path(c.name), std::ios::binary);
    std::string head(c.magic.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    EXPECT_EQ(head, c.magic);
  }
  // - writes PNG to the command's output.
  ASSERT_EQ(Run({data, "-o", "-", "--size", "200x150"}), 0) << err_.str();
  // "-" sends the PNG bytes to the command's output stream instead of a file; the size check
  // guards the substr that follows.
  const std::string png = out_.str();
  ASSERT_GT(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 4), "\x89PNG");
}

// The clean look draws anti-aliased: many colours between the lines' and white, where the
// classic look keeps the device's hard edges.
TEST_F(PlotCommandTest, CleanLookIsSmoothAndAiry) {
  std::string text = "x,y\n";
  // i * i % 97 jumps up and down over 0..96, giving the line many steep edges where smoothing adds
  // blended colours.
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
  // The clean look must show more than 50 distinct pixel colours beyond the classic look's count.
  EXPECT_GT(clean.size(), classic.size() + 50);
}

// The chart the command builds, drawn on a recording canvas: the texts and lines it drew.
struct DrawnChart {
  std::unique_ptr<TChart> chart;
  // Set by DrawChart; every method below reads its recorded calls.
  TRecordingCanvas* canvas = nullptr;

  // The texts drawn, with the point each was drawn at.
  std::vector<std::pair<std::string, TPoint>> Texts() const {
    std::vector<std::pair<std::string, TPoint>> texts;
    // Only calls at depth 0 that carry text and arguments are kept, with their first two arguments
    // taken as the point where the text was drawn.
    for (const TCanvasCall& call : canvas->Calls())
      if (call.Depth == 0 && !call.Text.empty() && !call.Args.empty())
        texts.emplace_back(call.Text, TPoint{static_cast<int>(call.Args[0]), static_cast<int>(call.Args[1])});
    return texts;
  }
  // The match is on the whole text, not a substring.
  bool Drew(const std::string& text) const {
    const auto texts = Texts();
    return std::any_of(texts.begin(), texts.end(), [&](const auto& t) { return t.first == text; });
  }
  // The bottom axis' labels from left to right.
  std::vector<std::string> BottomLabels() const {
    // Bottom-axis labels are taken to be the texts whose y lies strictly between the chart
    // rectangle's bottom and 14 pixels below it.
    const int below = chart->ChartRect().bottom;
    std::vector<std::pair<std::string, TPoint>> labels;
    for (const auto& t : Texts())
      if (t.second.y > below && t.second.y < below + 14) labels.push_back(t);
    // Sorting by x gives the labels in axis order, whatever order they were drawn in.
    std::sort(labels.begin(), labels.end(),
              [](const auto& a, const auto& b) { return a.second.x < b.second.x; });
    std::vector<std::string> texts;
    for (const auto& label : labels) texts.push_back(label.first);
    return texts;
  }
  // The line pieces drawn in a colour, as (x0, x1) spans from left to right.
  std::vector<std::pair<int, int>> LineSpans(TColor color) const {
    std::vector<std::pair<int, int>> spans;
    for (const TCanvasCall& call : canvas->Calls()) {
      if (call.Pen.Color != color) continue;
      // A four-argument Line call has its x coordinates in arguments 0 and 2; each span is ordered
      // so that x0 <= x1.
      if (call.Name == "Line" && call.Args.size() == 4)
        spans.emplace_back(static_cast<int>(std::min(call.Args[0], call.Args[2])),
                           static_cast<int>(std::max(call.Args[0], call.Args[2])));
      if (call.Name != "Polyline") continue;
      // A polyline of n points adds n - 1 spans, one for each segment between neighbouring points.
      for (std::size_t i = 1; i < call.Points.size(); ++i)
        spans.emplace_back(std::min(call.Points[i - 1].x, call.Points[i].x),
                           std::max(call.Points[i - 1].x, call.Points[i].x));
    }
    return spans;
  }
};

DrawnChart DrawChart(const std::vector<std::string>& args) {
  DrawnChart drawn;
  drawn.chart = BuildPlotChart(args);
  // The recording canvas is installed before Draw so every drawing call is captured; the drawing
  // covers the chart's full width and height from the origin.
  drawn.canvas = &testing_support::UseRecordingCanvas(*drawn.chart);
  drawn.chart->Draw(drawn.canvas->Device(), {0, 0, drawn.chart->Width(), drawn.chart->Height()});
  return drawn;
}

// A table of percentages by year: plain years on the axis (grouping only when asked for, and
// in the classic look as the engine writes numbers).
TEST_F(PlotCommandTest, YearColumnReadsAsYears) {
  std::string text = "Year,Arts,Sciences\n";
  // 42 years, 1970 to 2011, each row with values on 7- and 5-year cycles.
  for (int year = 1970; year <= 2011; ++year)
    text += std::to_string(year) + "," + std::to_string(30 + year % 7) + "," + std::to_string(20 + year % 5) +
            "\n";
  const std::string data = Write("years.csv", text);
  const DrawnChart clean = DrawChart({data, "-o", Path("y.png")});
  const std::vector<std::string> labels = clean.BottomLabels();
  EXPECT_NE(std::find(labels.begin(), labels.end(), "1970"), labels.end())
      << ::testing::PrintToString(labels);
  EXPECT_NE(std::find(labels.begin(), labels.end(), "2000"), labels.end());
  // By default the labels group no thousands, so the year shows as "2000", not "2,000".
  for (const std::string& label : labels) EXPECT_EQ(label.find(','), std::string::npos) << label;
  // Either --thousands or the classic theme must put "2,000" among the labels.
  for (const auto& args : {std::vector<std::string>{"--thousands"}, {"--theme", "classic"}}) {
    std::vector<std::string> all{data, "-o", Path("y.png")};
    all.insert(all.end(), args.begin(), args.end());
    const std::vector<std::string> grouped = DrawChart(all).BottomLabels();
    EXPECT_NE(std::find(grouped.begin(), grouped.end(), "2,000"), grouped.end())
        << ::testing::PrintToString(grouped);
  }
}

// Daily prices written 19-Sep-03, newest first: a date axis in time order, the series from
// the oldest day to the newest.
TEST_F(PlotCommandTest, DayMonthYearNewestFirst) {
  std::string text = "Date,Open,Close\n";
  // Rows run from day 30 down to day 1, newest first.
  for (int day = 30; day >= 1; --day)
    text +=
        std::to_string(day) + "-Sep-03," + std::to_string(10 + day) + "," + std::to_string(11 + day) + "\n";
  const DrawnChart drawn = DrawChart({Write("prices.csv", text), "-o", Path("p.png")});
  // Series 1 is the Close column; its first point is 1 Sep 2003 with close 11 + 1 = 12, and point
  // 29 is 30 Sep, so the rows were put in time order.
  TChartSeries& close = *drawn.chart->SeriesList()[1];
  ASSERT_EQ(close.Count(), 30);
  EXPECT_EQ(close.XValues()->Value(0), EncodeDate(2003, 9, 1));
  EXPECT_EQ(close.YValues()->Value(0), 12);
  EXPECT_EQ(close.XValues()->Value(29), EncodeDate(2003, 9, 30));
  const std::vector<std::string> labels = drawn.BottomLabels();
  ASSERT_GE(labels.size(), 3u);
  // Labels starting with 2003-09- are year-month-day text, so string order equals time order and
  // is_sorted shows the axis runs forward.
  EXPECT_TRUE(std::is_sorted(labels.begin(), labels.end())) << ::testing::PrintToString(labels);
  EXPECT_TRUE(labels.front().starts_with("2003-09-")) << labels.front();
}

// ISO dates where some columns start later and one has a hole: each series drawn from its own
// first value, with no line across the hole; the same for every kind.
TEST_F(PlotCommandTest, EmptyCellsAreGaps) {
  const std::string data = Write("stocks.csv",
                                 "Date,Old,New\n"
                                 "2001-01-01,5,\n2001-01-02,6,\n2001-01-03,7,\n2001-01-04,6,3\n"
                                 "2001-01-05,,4\n2001-01-06,8,5\n2001-01-07,9,4\n");
  // New has its first value on 2001-01-04, and Old is empty on 2001-01-05.
  const DrawnChart drawn = DrawChart({data, "-o", Path("s.png")});
  const TChartAxis& x = *drawn.chart->BottomAxis();
  // The pixel x of New's first date; no span in New's colour may start left of it.
  const int newStart = x.CalcXPosValue(EncodeDate(2001, 1, 4));
  // Colours come from the clean theme by series index, 0 for Old and 1 for New.
  const auto newSpans = drawn.LineSpans(PlotThemeSeriesColor(PlotTheme::Clean, 1));
  ASSERT_FALSE(newSpans.empty());
  for (const auto& [x0, x1] : newSpans) EXPECT_GE(x0, newStart);
  // No Old span may cross the pixel of the empty day, so the line breaks on both sides of it.
  const int hole = x.CalcXPosValue(EncodeDate(2001, 1, 5));
  const auto oldSpans = drawn.LineSpans(PlotThemeSeriesColor(PlotTheme::Clean, 0));
  ASSERT_FALSE(oldSpans.empty());
  for (const auto& [x0, x1] : oldSpans) EXPECT_FALSE(x0 < hole && x1 > hole) << x0 << ".." << x1;
  for (const char* kind : {"point", "area", "bar", "hbar", "stairs", "pie"}) {
    for (const bool stack : {false, true}) {
      std::vector<std::string> args{data, "-o", Path("s.png"), "--kind", kind};
      if (stack) {
        // --stack is tried only with area and bar; every other kind runs once without it.
        if (std::string(kind) != "area" && std::string(kind) != "bar") continue;
        args.push_back("--stack");
      }
      SCOPED_TRACE(::testing::PrintToString(args));
      const std::unique_ptr<TChart> chart = BuildPlotChart(args);
      // The last series is New, whose first three rows are empty.
      const TChartSeries& series = *chart->SeriesList().back();
      if (std::string(kind) == "pie") {
        EXPECT_EQ(series.Count(), 6);  // a slice per value
        continue;
      }
      // Every kind but pie keeps all 7 rows, with rows 0 to 2 null and row 3 holding the first
      // value.
      ASSERT_EQ(series.Count(), 7);
      for (int i = 0; i < 3; ++i) EXPECT_TRUE(series.IsNull(i)) << i;
      EXPECT_FALSE(series.IsNull(3));
      // Stacked, a missing value adds nothing to the series above it.
      const TChartSeries& first = *chart->SeriesList().front();
      // Old's empty row 4 is null in every kind; when stacked, its stored Y must also be 0.
      EXPECT_TRUE(first.IsNull(4));
      if (stack) {
        EXPECT_EQ(first.YValues()->Value(4), 0);
      }
    }
  }
}

// 17 series: 17 colours, and the legend below the chart in columns; --legend still decides.
TEST_F(PlotCommandTest, ManySeriesLegendBelow) {
  const std::vector<std::string> subjects = {"Agriculture",
                                             "Architecture",
                                             "Art and Performance",
                                             "Biology",
                                             "Business",
                                             "Communications and Journalism",
                                             "Computer Science",
                                             "Education",
                                             "Engineering",
                                             "English",
                                             "Foreign Languages",
                                             "Health Professions",
                                             "Math and Statistics",
                                             "Physical Sciences",
                                             "Psychology",
                                             "Public Administration",
                                             "Social Sciences and History"};
  std::string text = "Year";
  for (const std::string& subject : subjects) text += "," + subject;
  text += "\n";
  for (int year = 2000; year <= 2010; ++year) {
    text += std::to_string(year);
    // Column s gets s + year % 3, so the 17 series differ and no row has an empty cell.
    for (int s = 1; s <= 17; ++s) text += "," + std::to_string(s + year % 3);
    text += "\n";
  }
  const std::string data = Write("subjects.csv", text);
  const DrawnChart drawn = DrawChart({data, "-o", Path("m.png")});
  const TChartLegend& legend = *drawn.chart->Legend();
  EXPECT_TRUE(legend.Visible());
  // With 17 long names the default legend goes below the chart and spreads over more than one
  // column.
  EXPECT_EQ(legend.Alignment(), laBottom);
  EXPECT_GT(legend.NumColumns(), 1);
  // 16 is expected with 17 series, the last one counted from 0.
  EXPECT_EQ(legend.LastValue(), 16);  // every series listed
  std::set<TColor> colours;
  for (const TChartSeries* series : drawn.chart->SeriesList()) colours.insert(series->SeriesColor());
  // Each series needs its own colour, so the theme must give 17 distinct ones.
  EXPECT_EQ(colours.size(), 17u);
  for (const std::string& subject : subjects) EXPECT_TRUE(drawn.Drew(subject)) << subject;
  // An explicit --legend right overrides the automatic placement below the chart.
  EXPECT_EQ(BuildPlotChart({data, "-o", Path("m.png"), "--legend", "right"})->Legend()->Alignment(), laRight);
  // Three short names stay beside the chart.
  EXPECT_EQ(BuildPlotChart({Write("three.csv", "x,a,b,c\n1,2,3,4\n2,3,4,5\n"), "-o", Path("m.png")})
                ->Legend()
                ->Alignment(),
            laRight);
}

// The clean palette: 20 colours, any two far apart, none close to the white page.
TEST(PlotTheme, CleanPaletteHasTwentyDistinctColours) {
  // Converts an sRGB TColor to CIE L*a*b*: each channel is linearised with the sRGB curve, mixed
  // into XYZ, scaled by the D65 white point and passed through the Lab cube-root function.
  const auto lab = [](TColor c) {
    const auto linear = [](int v) {
      const double u = v / 255.0;
      return u > 0.04045 ? std::pow((u + 0.055) / 1.055, 2.4) : u / 12.92;
    };
    const double r = linear(GetRValue(c)), g = linear(GetGValue(c)), b = linear(GetBValue(c));
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047,
                 y = 0.2126 * r + 0.7152 * g + 0.0722 * b,
                 z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
    return std::array<double, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  const auto distance = [&](TColor a, TColor b) {
    const auto p = lab(a), q = lab(b);
    // Euclidean distance in Lab, so the limits 24 and 30 below are Lab units.
    return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
  };
  // At least 20 colours must exist, and only the first 20 are compared.
  ASSERT_GE(PlotThemeColorCount(PlotTheme::Clean), 20);
  for (int i = 0; i < 20; ++i) {
    const TColor a = PlotThemeSeriesColor(PlotTheme::Clean, i);
    EXPECT_GT(distance(a, clWhite), 30) << i;
    // Each pair is compared once, k below i, which gives 190 checks for 20 colours, each above 24;
    // each colour must also be more than 30 away from white.
    for (int k = 0; k < i; ++k)
      EXPECT_GT(distance(a, PlotThemeSeriesColor(PlotTheme::Clean, k)), 24) << i << " " << k;
  }
}

TEST_F(PlotCommandTest, HelpPrintsTheUsage) {
  // --help succeeds, prints exactly PlotUsage on the output stream and nothing on the error
  // stream.
  EXPECT_EQ(Run({"--help"}), 0);
  EXPECT_EQ(out_.str(), PlotUsage);
  EXPECT_EQ(err_.str(), "");
}

}  // namespace
}  // namespace kiv::cli
