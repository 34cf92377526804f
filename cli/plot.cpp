// `kivplot plot`: draws the numeric columns of a text file as line, point or area series on
// a chart with axes, a title and (for several series) a legend, and writes it in the picture
// format of the output name's extension.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/font.h"
#include "chart/chart.h"
#include "cli/commands.h"
#include "cli/picture.h"
#include "cli/plotdata.h"
#include "cli/plotdates.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/valuelist.h"
#include "series/line.h"

namespace kiv::cli {

const char* const PlotUsage =
    "usage: kivplot plot DATA -o OUT.png [-x COL] [-y COL[,COL...]] [--index] [--decimal-comma]\n"
    "                    [--kind line|point|area] [--size WxH] [--title TEXT] [--3d]\n"
    "  DATA          a text file of columns separated by commas, tabs, semicolons or spaces,\n"
    "                or - for standard input. A first line that is not numbers or dates names\n"
    "                the columns; fields may be quoted (\"a, b\", \"say \"\"hi\"\"\"); '#' starts a\n"
    "                comment line. Values are numbers or ISO 8601 dates and times (2024-03-01,\n"
    "                2024-03-01T12:30:00, 2024-03-01 12:30); dates in the X column give a time\n"
    "                axis. An empty field or nan is a missing Y value; a row without its X\n"
    "                value stops the command with the line named.\n"
    "  -x COL        the X column, by number (from 1) or name; by default the first column\n"
    "                when there are two or more\n"
    "  -y COLS       the columns drawn as series, by number or name, separated by commas;\n"
    "                by default every column but X\n"
    "  --index       no X column: every column against the row number\n"
    "  --decimal-comma  numbers are written 1,5 (columns then separated by ';', tabs or spaces)\n"
    "  -o, --output  the picture to write, its format by its extension: png, jpg, gif, bmp, pcx,\n"
    "                emf, wmf or svg (PNG to a device or pipe without one); an earlier file is\n"
    "                replaced only by a complete one\n"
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
  PlotReadOptions read;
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
    } else if (arg == "--3d" || arg == "--index" || arg == "--decimal-comma") {
      if (inlineValue) throw UsageError{"option " + arg + " takes no value"};
      (arg == "--3d" ? o.view3D : arg == "--index" ? o.read.index : o.read.decimalComma) = true;
    } else if (arg == "-x") {
      o.read.xColumn = takeValue();
      if (o.read.xColumn.empty()) throw UsageError{"option -x needs a column"};
    } else if (arg == "-y") {
      const std::string list = takeValue();
      for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        const std::string column = list.substr(start, comma == std::string::npos ? comma : comma - start);
        if (column.empty()) throw UsageError{"option -y needs columns separated by commas"};
        o.read.yColumns.push_back(column);
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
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
  if (o.output == "-") throw UsageError{"the picture cannot go to standard output: name a file with -o"};
  if (o.read.index && !o.read.xColumn.empty()) throw UsageError{"--index and -x exclude each other"};
  return o;
}

// ---- Writing ----------------------------------------------------------------------------------

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  throw KivException("cannot write " + path + ": " + std::strerror(error));
}

void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) CannotWrite(path, n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

// Writes a whole file so that it appears complete or not at all: into a new file beside it,
// renamed over it once written; on any failure the new file goes and an earlier one stays.
// Devices and pipes are written in place.
void WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  struct stat info;
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) throw KivException("cannot write " + path + ": it is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) CannotWrite(path, errno);
    struct Closer {
      int fd;
      ~Closer() { ::close(fd); }
    } closer{fd};
    WriteAll(fd, bytes, path);
    return;
  }
  // A link keeps pointing at the file it names.
  std::string target = path;
  if (exists) {
    if (char* real = ::realpath(path.c_str(), nullptr)) {
      target = real;
      std::free(real);
    }
  }
  const std::filesystem::path parent = std::filesystem::path(target).parent_path();
  std::string temporary = (parent.empty() ? std::string(".") : parent.string()) + "/.kivplot-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) CannotWrite(path, errno);
  struct Temporary {
    const std::string& name;
    int fd;
    bool kept = false;
    ~Temporary() {
      if (fd >= 0) ::close(fd);
      if (!kept) ::unlink(name.c_str());
    }
  } file{temporary, fd};
  mode_t mode = info.st_mode & 07777;
  if (!exists) {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(fd, mode);
  WriteAll(fd, bytes, path);
  file.fd = -1;
  if (::close(fd) != 0) CannotWrite(path, errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) CannotWrite(path, errno);
  file.kept = true;
}

// The chart as the output file, in the format of its extension.
void WritePicture(TCustomChart& chart, int width, int height, const std::string& path) {
  WriteFileWhole(path, EncodePicture(chart, *PictureFormatFor(path), width, height));
}

// Refuses, before the data is read, outputs that cannot be right: a directory, and the data
// file itself.
void CheckOutput(const PlotOptions& o) {
  struct stat out;
  if (::stat(o.output.c_str(), &out) != 0) return;
  if (S_ISDIR(out.st_mode)) throw KivException("cannot write " + o.output + ": it is a directory");
  struct stat data;
  if (o.data != "-" && ::stat(o.data.c_str(), &data) == 0 && data.st_dev == out.st_dev &&
      data.st_ino == out.st_ino)
    throw KivException("cannot write " + o.output + ": it is the data file");
}

// ---- Drawing ----------------------------------------------------------------------------------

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
// value, so that it neither shows nor widens the axis. Points of an unsorted X column stay in
// the file's order (lines join them in that order), instead of each being sorted in.
void AddColumn(TCustomSeries& series, const PlotData& data, const std::vector<double>& column, bool sortedX) {
  const std::size_t rows = column.size();
  series.XValues()->SetDateTime(data.hasX && data.x.dateTime);
  if (!sortedX) series.XValues()->SetOrder(loNone);
  series.BeginUpdate();
  double last = 0;
  for (std::size_t r = 0; r < rows; ++r)
    if (std::isfinite(column[r])) {
      last = column[r];
      break;
    }
  const std::string noLabel;
  for (std::size_t r = 0; r < rows; ++r) {
    const double x = data.hasX ? data.x.values[r] : static_cast<double>(r);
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

// The axes of dates and their label steps: label values come from the calendar (the chart asks
// for them one by one), while other axes keep their own labels.
class DateAxes {
 public:
  void Add(TChartAxis& axis, const std::vector<double>& values, int pixels) {
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    bool wholeDays = true;
    for (const double v : values) {
      if (!std::isfinite(v)) continue;
      lo = std::min(lo, v);
      hi = std::max(hi, v);
      wholeDays = wholeDays && v == std::trunc(v);
    }
    const CalendarStep step = ChooseCalendarStep(lo, hi, pixels, wholeDays, !axis.Horizontal());
    axis.SetDateTimeFormat(step.format);
    if (step.Calendar()) steps_.emplace_back(&axis, step);
  }

  void Install(TCustomChart& chart) {
    if (steps_.empty()) return;
    chart.OnGetNextAxisLabel = [this](TChartAxis* axis, std::int32_t index, double& value, bool& stop) {
      for (const auto& [dateAxis, step] : steps_) {
        if (dateAxis != axis) continue;
        value = index == 0 ? FirstCalendarLabel(axis->IMinimum(), step) : NextCalendarLabel(value, step);
        stop = false;
      }
    };
  }

 private:
  std::vector<std::pair<const TChartAxis*, CalendarStep>> steps_;
};

void Draw(const PlotOptions& o, const PlotData& data) {
  const std::size_t rows = data.Rows();
  TChart chart;
  chart.SetBounds(0, 0, o.width, o.height);
  ApplyPictureLook(chart);
  chart.SetView3D(o.view3D);
  const std::string file =
      o.data == "-" ? "standard input" : std::filesystem::path(o.data).filename().string();
  chart.Title()->SetText({o.titleGiven ? o.title : file});
  chart.Legend()->SetVisible(data.y.size() > 1);
  if (data.hasX) chart.BottomAxis()->Title()->SetCaption(data.x.name);
  if (data.y.size() == 1) chart.LeftAxis()->Title()->SetCaption(data.y[0].name);
  // Room along the axes, about: the chart less its title, axis labels and legend.
  DateAxes dates;
  if (data.hasX && data.x.dateTime) dates.Add(*chart.BottomAxis(), data.x.values, o.width - 160);
  for (const PlotColumn& column : data.y) {
    if (!column.dateTime) continue;
    dates.Add(*chart.LeftAxis(), column.values, o.height - 100);
    break;
  }
  dates.Install(chart);

  const bool sortedX = !data.hasX || std::is_sorted(data.x.values.begin(), data.x.values.end());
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
    std::string title = data.y[c].name;
    if (title.empty()) title = std::string("Y").append(std::to_string(c + 1));
    series->SetTitle(title);
    series->YValues()->SetDateTime(data.y[c].dateTime);
    Style(*series, o, rows, data.y.size());
    AddColumn(*series, data, data.y[c].values, sortedX);
  }

  WritePicture(chart, o.width, o.height, o.output);
}

void Plot(const PlotOptions& o) {
  CheckOutput(o);
  PictureFormatFor(o.output);  // the format is known before the data is read
  const PlotData data = ReadPlotData(o.data, o.read);
  try {
    Draw(o, data);
  } catch (const std::bad_alloc&) {
    throw KivException("not enough memory to draw " + std::to_string(data.Rows() * data.y.size()) +
                       " points");
  }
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
