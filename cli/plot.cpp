// `kivplot plot`: draws the numeric columns of a text file as line, point or area series on
// a chart with axes, a title and (for several series) a legend, and writes it as a PNG.
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/font.h"
#include "chart/chart.h"
#include "cli/commands.h"
#include "cli/plotdata.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/valuelist.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "series/line.h"

namespace kiv::cli {

const char* const PlotUsage =
    "usage: kivplot plot DATA -o OUT.png [--kind line|point|area] [--size WxH] [--title TEXT] [--3d]\n"
    "  DATA          a text file of numeric columns separated by commas, tabs, semicolons or\n"
    "                spaces; a first line that is not numeric names the columns, '#' starts a\n"
    "                comment line and an empty field is a missing value. With two or more\n"
    "                columns the first is X when it never decreases; every other column is\n"
    "                drawn as one series.\n"
    "  -o, --output  the PNG file to write\n"
    "  --kind        line (the default), point or area\n"
    "  --size        the picture's width and height in pixels (default 800x600)\n"
    "  --title       the chart's title (default: the data file's name)\n"
    "  --3d          draws the chart in 3D\n"
    "  -h, --help    shows this text\n";

void ApplyPictureLook(TCustomChart& chart) {
  chart.SetColor(clWhite);
  chart.SetBevelOuter(bvNone);
  TKivFont& font = *chart.Title()->Font();
  font.SetSize(11);
  font.SetStyle(FontStyle(fsBold));
  font.SetColor(RGB(32, 32, 32));
}

TColor PictureSeriesColor(int index) {
  static constexpr TColor kColors[] = {
      RGB(31, 119, 180), RGB(255, 127, 14),  RGB(44, 160, 44),   RGB(214, 39, 40),  RGB(148, 103, 189),
      RGB(140, 86, 75),  RGB(227, 119, 194), RGB(127, 127, 127), RGB(188, 189, 34), RGB(23, 190, 207)};
  constexpr int n = static_cast<int>(std::size(kColors));
  return kColors[((index % n) + n) % n];
}

namespace {

enum class PlotKind { Line, Point, Area };

struct PlotOptions {
  std::string data;
  std::string output;
  PlotKind kind = PlotKind::Line;
  int width = 800;
  int height = 600;
  bool titleGiven = false;
  std::string title;
  bool view3D = false;
  bool help = false;
};

constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;
// zlib level 3: a quarter faster than the default level 6 on charts, whose flat colours
// compress well at any level, for files about a quarter larger.
constexpr int kPngCompression = 3;

// Bad options: the message is the whole story, the usage follows it.
struct UsageError {
  std::string message;
};

bool ParseSide(std::string_view text, int& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value >= kMinSide && value <= kMaxSide;
}

PlotOptions ParseOptions(const std::vector<std::string>& args) {
  PlotOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    if (arg.size() > 2 && arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        inlineValue = true;
      }
    }
    const auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError{"option " + arg + " needs a value"};
      return args[++i];
    };

    if (arg == "-h" || arg == "--help") {
      o.help = true;
    } else if (arg == "-o" || arg == "--output") {
      o.output = takeValue();
      if (o.output.empty()) throw UsageError{"the output file name is empty"};
    } else if (arg == "--kind") {
      const std::string kind = takeValue();
      if (kind == "line")
        o.kind = PlotKind::Line;
      else if (kind == "point")
        o.kind = PlotKind::Point;
      else if (kind == "area")
        o.kind = PlotKind::Area;
      else
        throw UsageError{"unknown kind '" + kind + "' (expected line, point or area)"};
    } else if (arg == "--size") {
      const std::string size = takeValue();
      const std::size_t x = size.find_first_of("xX");
      if (x == std::string::npos || !ParseSide(std::string_view(size).substr(0, x), o.width) ||
          !ParseSide(std::string_view(size).substr(x + 1), o.height))
        throw UsageError{"bad size '" + size + "' (expected WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
                         " to " + std::to_string(kMaxSide) + " pixels)"};
    } else if (arg == "--title") {
      o.title = takeValue();
      o.titleGiven = true;
    } else if (arg == "--3d") {
      if (inlineValue) throw UsageError{"option --3d takes no value"};
      o.view3D = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg};
    } else if (o.data.empty()) {
      o.data = arg;
    } else {
      throw UsageError{"unexpected argument '" + arg + "' (one data file only)"};
    }
  }
  if (o.help) return o;
  if (o.data.empty()) throw UsageError{"no data file given"};
  if (o.output.empty()) throw UsageError{"no output file given (-o OUT.png)"};
  return o;
}

TCustomSeries* NewSeries(PlotKind kind) {
  switch (kind) {
    case PlotKind::Point:
      return new TPointSeries;
    case PlotKind::Area:
      return new TAreaSeries;
    case PlotKind::Line:
      break;
  }
  return new TLineSeries;
}

// Adds one column as points; a missing value is a null point that keeps the previous
// value, so that it neither shows nor widens the axis.
void AddColumn(TCustomSeries& series, const PlotData& data, const std::vector<double>& column) {
  const std::size_t rows = column.size();
  series.BeginUpdate();
  double last = 0;
  for (std::size_t r = 0; r < rows; ++r)
    if (std::isfinite(column[r])) {
      last = column[r];
      break;
    }
  const std::string noLabel;
  for (std::size_t r = 0; r < rows; ++r) {
    const double x = data.hasX ? data.x[r] : static_cast<double>(r);
    const double y = column[r];
    if (std::isfinite(y)) {
      series.AddXY(x, y, noLabel);
      last = y;
    } else {
      series.AddNullXY(x, last, noLabel);
    }
    if (r == 0) {
      // The first point made room for all of them.
      for (const TChartValueList* list : series.ValuesList())
        AdviseHugePages(list->Data(), list->CapacityBytes());
    }
  }
  series.EndUpdate();
}

void Style(TCustomSeries& series, const PlotOptions& o, std::size_t rows, std::size_t seriesCount) {
  switch (o.kind) {
    case PlotKind::Line:
      if (rows <= 40) series.Pointer()->SetVisible(true);
      break;
    case PlotKind::Point:
      if (rows > 200) {
        // Dense clouds: small markers without borders.
        series.Pointer()->SetHorizSize(2);
        series.Pointer()->SetVertSize(2);
        series.Pointer()->Pen()->SetVisible(false);
      }
      break;
    case PlotKind::Area:
      if (rows > 60) series.AreaLinesPen()->SetVisible(false);  // a line per point is noise
      // Overlapping areas show through each other; in 3D each has its own depth.
      if (seriesCount > 1 && !o.view3D) series.SetTransparency(35);
      break;
  }
  // Dense 3D ribbons read better without an outline around every piece.
  if (o.view3D && rows > 100) series.LinePen()->SetVisible(false);
}

void Plot(const PlotOptions& o) {
  const PlotData data = ReadPlotData(o.data);
  const std::size_t rows = data.Rows();
  if (data.hasX) {
    for (std::size_t r = 0; r < rows; ++r)
      if (!std::isfinite(data.x[r]))
        throw KivException(o.data + ": X value of data row " + std::to_string(r + 1) +
                           " is not a finite number");
  }

  TChart chart;
  chart.SetBounds(0, 0, o.width, o.height);
  ApplyPictureLook(chart);
  chart.SetView3D(o.view3D);
  chart.Title()->SetText({o.titleGiven ? o.title : std::filesystem::path(o.data).filename().string()});
  chart.Legend()->SetVisible(data.y.size() > 1);
  if (!data.xName.empty()) chart.BottomAxis()->Title()->SetCaption(data.xName);
  // A single column's name, unless it is only the generated "Y1".
  if (data.y.size() == 1 && data.names[0] != "Y1") chart.LeftAxis()->Title()->SetCaption(data.names[0]);

  // Room for every point at once instead of growing step by step.
  const std::int32_t savedStep = ValueListGrowthStep;
  ValueListGrowthStep =
      std::max<std::int32_t>(savedStep, static_cast<std::int32_t>(std::min<std::size_t>(rows, 1u << 30)));
  struct RestoreStep {
    std::int32_t step;
    ~RestoreStep() { ValueListGrowthStep = step; }
  } restore{savedStep};

  for (std::size_t c = 0; c < data.y.size(); ++c) {
    TCustomSeries* series = NewSeries(o.kind);
    chart.AddSeries(series);
    series->SetSeriesColor(PictureSeriesColor(static_cast<int>(c)));
    series->SetTitle(data.names[c]);
    Style(*series, o, rows, data.y.size());
    AddColumn(*series, data, data.y[c]);
  }

  // Straight into the chart window's own picture, without an off-screen copy.
  chart.SetBufferedDisplay(false);
  chart.Draw(chart.Window().Canvas(), {0, 0, o.width, o.height});
  image::WritePng(chart.Window().Surface(), o.output, kPngCompression);
}

}  // namespace

int RunPlot(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  PlotOptions options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& e) {
    err << "kivplot plot: " << e.message << "\n" << PlotUsage;
    return 1;
  }
  if (options.help) {
    out << PlotUsage;
    return 0;
  }
  try {
    Plot(options);
  } catch (const std::exception& e) {
    err << "kivplot plot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
