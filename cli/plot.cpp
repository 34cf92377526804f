// `kivplot plot`: draws the numeric columns of a text file as line, point, area, bar, stairs
// or pie series on a chart with axes, a title and (for several series) a legend, and writes it
// as a picture whose format follows the output name's extension.
#include "cli/plot.h"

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
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "chart/chart.h"
#include "cli/commands.h"
#include "cli/picture.h"
#include "cli/plotdata.h"
#include "cli/plotdateforms.h"
#include "cli/plotdates.h"
#include "cli/plottheme.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/valuelist.h"
#include "exchange/chartfile.h"
#include "exchange/export_png.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/window/window.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"

namespace kiv::cli {

// Printed on standard output for -h or --help, and on the error stream after the message of any
// usage error. It describes the options that ParseOptions below accepts and checks.
const char* const PlotUsage =
    "usage: kivplot plot DATA -o OUT [-x COL] [-y COL[,COL...]] [--index] [--decimal-comma]\n"
    "                    [--date-format PATTERN] [--kind KIND] [--stack] [--theme clean|classic]\n"
    "                    [--size WxH] [--width W] [--height H] [--title TEXT] [--xlabel TEXT]\n"
    "                    [--ylabel TEXT] [--legend right|top|bottom|none] [--log-x] [--log-y]\n"
    "                    [--thousands] [--3d] [--save CHART]\n"
    "  DATA          a text file of columns separated by commas, tabs, semicolons or spaces,\n"
    "                or - for standard input. A first line that is not numbers or dates names\n"
    "                the columns; fields may be quoted (\"a, b\", \"say \"\"hi\"\"\"); '#' starts a\n"
    "                comment line. Values are numbers or dates with an optional time of day:\n"
    "                ISO 8601 (2003-09-19, 2003-09-19T12:30:00, 2003-09-19 12:30), 19-Sep-03,\n"
    "                19-Sep-2003, 19 Sep 2003, Sep 19, 2003, 9/19/2003 (month first, or day\n"
    "                first when the column shows it, as in 19/9/2003) and 19.09.2003; a\n"
    "                column's form is told from all of its dates, and two-digit years 69..99\n"
    "                are 1969..1999, 00..68 2000..2068. Dates in the X column give a time\n"
    "                axis; rows in descending order are drawn in ascending order. An empty\n"
    "                field or nan is a missing Y value, drawn as a gap; a row without its X\n"
    "                value stops the command with the line named.\n"
    "  -x COL        the X column, by number (from 1) or name; by default the first column\n"
    "                when there are two or more\n"
    "  -y COLS       the columns drawn as series, by number or name, separated by commas;\n"
    "                by default every column but X\n"
    "  --index       no X column: every column against the row number\n"
    "  --decimal-comma  numbers are written 1,5 (columns then separated by ';', tabs or spaces)\n"
    "  --date-format  the form of dates that are not ISO 8601, where the data cannot tell: d or\n"
    "                dd the day, m or mm the month, mmm its name, yy or yyyy the year, e.g.\n"
    "                dd/mm/yyyy. Without it 01/02/2003 is 2 January 2003, unless a date of\n"
    "                the column such as 13/02/2003 shows the day first; with it, it wins\n"
    "  -o, --output  the picture to write, its format by its extension: png, jpg, gif, bmp, pcx,\n"
    "                emf, wmf or svg (PNG to a device or pipe without one); - writes PNG to\n"
    "                standard output. An earlier file is replaced only by a complete one\n"
    "  --kind        line (the default), point, area, bar, hbar (horizontal bars), stairs or\n"
    "                pie (the first Y column, a slice per row)\n"
    "  --stack       stacks the series (area, bar and hbar)\n"
    "  --theme       clean (the default: anti-aliased, light grid, no walls) or classic\n"
    "  --size        the picture's width and height in pixels (default 800x600)\n"
    "  --width, --height  the picture's width or height alone\n"
    "  --title       the chart's title (default: the data file's name)\n"
    "  --xlabel, --ylabel  the titles of the X and Y axes (default: the columns' names)\n"
    "  --legend      where the legend goes: right, top, bottom or none (default: for several\n"
    "                series, right while their names fit beside the chart, else below it)\n"
    "  --log-x, --log-y  logarithmic X or Y axis (the values must be above zero)\n"
    "  --thousands   axis numbers with thousands separators (1,000; always in the classic look)\n"
    "  --3d          draws the chart in 3D\n"
    "  --save        also writes the chart with its points as a chart file (.kiv is added to\n"
    "                a name without an extension), for kivplot render or a later restyle\n"
    "  -h, --help    shows this text\n";

// Always uses the classic theme, whatever --theme would choose for plot. PictureSeriesColor takes
// its colours from the same theme, so charts built with both helpers match.
void ApplyPictureLook(TCustomChart& chart) { ApplyPlotTheme(chart, PlotTheme::Classic); }

TColor PictureSeriesColor(int index) { return PlotThemeSeriesColor(PlotTheme::Classic, index); }

namespace {

// The enumerators must stay in the same order as PlotKindNames, because ParseOptions turns a
// name's index into a PlotKind by a cast. The static_assert checks only the count, not the order.
enum class PlotKind { Line, Point, Area, Bar, HBar, Pie, Stairs };
constexpr const char* PlotKindNames[] = {"line", "point", "area", "bar", "hbar", "pie", "stairs"};
static_assert(std::size(PlotKindNames) == static_cast<std::size_t>(PlotKind::Stairs) + 1);

// Index 0, "auto", is the default only: ParseOptions starts its search after it, so `--legend
// auto` is rejected as an unknown place.
enum class LegendPlace { Auto, Right, Top, Bottom, None };
constexpr const char* LegendPlaceNames[] = {"auto", "right", "top", "bottom", "none"};
static_assert(std::size(LegendPlaceNames) == static_cast<std::size_t>(LegendPlace::None) + 1);

// Filled by ParseOptions. `read` is handed unchanged to ReadPlotData. `titleGiven` separates
// `--title ""`, which gives an empty title, from no --title at all, which falls back to the data
// file's name.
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
  std::string save;
  bool help = false;
  PlotTheme theme = PlotTheme::Clean;
  bool stack = false;
  bool logX = false;
  bool logY = false;
  // Optional so that a label given as empty blanks the axis title instead of falling back to the
  // column's name.
  std::optional<std::string> xLabel;
  std::optional<std::string> yLabel;
  LegendPlace legend = LegendPlace::Auto;
  bool thousands = false;
};

// Inclusive limits on each side of the picture, for --size, --width and --height alike.
constexpr int kMinSide = 16;
constexpr int kMaxSide = 8192;

// Bad options: the message is the whole story, the usage follows it.
struct UsageError {
  // Raised by ParseOptions only. RunPlot prints it followed by PlotUsage; BuildPlotChart turns it
  // into a KivException.
  std::string message;
};

// The whole text must be digits within the limits. "800px" fails because parsing stops at 'p', and
// "8" parses but is below kMinSide. from_chars accepts no leading '+' or spaces.
bool ParseSide(std::string_view text, int& value) {
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && ptr == text.data() + text.size() && value >= kMinSide && value <= kMaxSide;
}

// One pass over the arguments, in which a later repeat of an option overrides an earlier one (-y
// appends instead). The checks that combine several options run only after the loop.
PlotOptions ParseOptions(const std::vector<std::string>& args) {
  PlotOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string arg = args[i];
    std::string value;
    bool inlineValue = false;
    // Only long options take an inline value, split at the first '=': "--title=a=b" gives the
    // title "a=b". Short options such as -o always take the next argument.
    if (arg.size() > 2 && arg.starts_with("--")) {
      if (const std::size_t eq = arg.find('='); eq != std::string::npos) {
        value = arg.substr(eq + 1);
        arg.resize(eq);
        inlineValue = true;
      }
    }
    // Consumes the next argument even when it starts with '-', so `--title -x` sets the title
    // "-x". It advances `i` so the loop does not read that argument again.
    const auto takeValue = [&]() -> std::string {
      if (inlineValue) return value;
      if (i + 1 >= args.size()) throw UsageError{"option " + arg + " needs a value"};
      return args[++i];
    };

    // Help does not end parsing: a later bad option still throws. Only the checks after the loop
    // are skipped.
    if (arg == "-h" || arg == "--help") {
      o.help = true;
    } else if (arg == "-o" || arg == "--output") {
      o.output = takeValue();
      // Rejects both `-o ""` and `--output=`.
      if (o.output.empty()) throw UsageError{"the output file name is empty"};
    } else if (arg == "--kind") {
      const std::string kind = takeValue();
      // The match is exact and case-sensitive.
      const auto* found = std::find(std::begin(PlotKindNames), std::end(PlotKindNames), kind);
      if (found == std::end(PlotKindNames))
        throw UsageError{"unknown kind '" + kind +
                         "' (expected line, point, area, bar, hbar, pie or stairs)"};
      // The name's index becomes the enumerator: "hbar" sits at index 4, which is PlotKind::HBar.
      o.kind = static_cast<PlotKind>(found - std::begin(PlotKindNames));
    } else if (arg == "--theme") {
      const std::string theme = takeValue();
      const std::optional<PlotTheme> found = PlotThemeFromName(theme);
      if (!found) throw UsageError{"unknown theme '" + theme + "' (expected clean or classic)"};
      o.theme = *found;
    } else if (arg == "--legend") {
      const std::string place = takeValue();
      // The search starts one past "auto", yet the offset from begin() still counts it: "top" is
      // found at index 2, which gives LegendPlace::Top.
      const auto* found = std::find(std::begin(LegendPlaceNames) + 1, std::end(LegendPlaceNames), place);
      if (found == std::end(LegendPlaceNames))
        throw UsageError{"unknown legend place '" + place + "' (expected right, top, bottom or none)"};
      o.legend = static_cast<LegendPlace>(found - std::begin(LegendPlaceNames));
    } else if (arg == "--width" || arg == "--height") {
      const std::string side = takeValue();
      // The conditional picks which field ParseSide writes into.
      if (!ParseSide(side, arg == "--width" ? o.width : o.height))
        throw UsageError{"bad " + arg.substr(2) + " '" + side + "' (expected " + std::to_string(kMinSide) +
                         " to " + std::to_string(kMaxSide) + " pixels)"};
    } else if (arg == "--xlabel") {
      o.xLabel = takeValue();
    } else if (arg == "--ylabel") {
      o.yLabel = takeValue();
    } else if (arg == "--stack" || arg == "--log-x" || arg == "--log-y" || arg == "--thousands") {
      // Flags reject an inline value such as "--stack=1". The conditional below selects which bool
      // reference to set.
      if (inlineValue) throw UsageError{"option " + arg + " takes no value"};
      (arg == "--stack"   ? o.stack
       : arg == "--log-x" ? o.logX
       : arg == "--log-y" ? o.logY
                          : o.thousands) = true;
    } else if (arg == "--date-format") {
      // Stored before it is checked, so the error message can quote the pattern as given.
      o.read.dateFormat = takeValue();
      if (!DatePattern::Parse(o.read.dateFormat))
        throw UsageError{"bad date format '" + o.read.dateFormat +
                         "' (expected a pattern like dd/mm/yyyy with one day, one month and one year)"};
    } else if (arg == "--size") {
      const std::string size = takeValue();
      // Either 'x' or 'X' splits the value: "800x600" splits at index 3 into "800" and "600".
      // "800x" leaves an empty height, which ParseSide rejects.
      const std::size_t x = size.find_first_of("xX");
      if (x == std::string::npos || !ParseSide(std::string_view(size).substr(0, x), o.width) ||
          !ParseSide(std::string_view(size).substr(x + 1), o.height))
        throw UsageError{"bad size '" + size + "' (expected WIDTHxHEIGHT, each " + std::to_string(kMinSide) +
                         " to " + std::to_string(kMaxSide) + " pixels)"};
    } else if (arg == "--save") {
      o.save = takeValue();
      if (o.save.empty()) throw UsageError{"the chart file name is empty"};
    } else if (arg == "--title") {
      o.title = takeValue();
      o.titleGiven = true;
    } else if (arg == "--3d" || arg == "--index" || arg == "--decimal-comma") {
      if (inlineValue) throw UsageError{"option " + arg + " takes no value"};
      (arg == "--3d" ? o.view3D : arg == "--index" ? o.read.index : o.read.decimalComma) = true;
    } else if (arg == "-x") {
      // Only emptiness is checked here; ReadPlotData resolves the column by number or name.
      o.read.xColumn = takeValue();
      if (o.read.xColumn.empty()) throw UsageError{"option -x needs a column"};
    } else if (arg == "-y") {
      const std::string list = takeValue();
      // Splits at each comma: "2,Price" adds "2" and "Price". A doubled, leading or trailing comma
      // yields an empty column and throws. A repeated -y adds to the earlier columns.
      for (std::size_t start = 0;;) {
        const std::size_t comma = list.find(',', start);
        // At the last column the count is npos, so substr takes the rest of the list.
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
  // Returns before the required-argument checks, so `kivplot plot -h` alone succeeds.
  if (o.help) return o;
  if (o.data.empty()) throw UsageError{"no data file given"};
  if (o.output.empty()) throw UsageError{"no output file given (-o OUT.png)"};
  // Stacking is only set up for bar and area series (see Style), so other kinds refuse it.
  if (o.stack && o.kind != PlotKind::Area && o.kind != PlotKind::Bar && o.kind != PlotKind::HBar)
    throw UsageError{"--stack works with --kind area, bar or hbar"};
  if (o.kind == PlotKind::Pie && (o.logX || o.logY))
    throw UsageError{"a pie has no axes to make logarithmic"};
  // An explicit X column and row numbers as X cannot both apply.
  if (o.read.index && !o.read.xColumn.empty()) throw UsageError{"--index and -x exclude each other"};
  return o;
}

// ---- Writing ----------------------------------------------------------------------------------

[[noreturn]] void CannotWrite(const std::string& path, int error) {
  // The message uses the name the user gave, even when the file actually written is a link's
  // target.
  throw KivException("cannot write " + path + ": " + std::strerror(error));
}

// Loops because write may store fewer bytes than asked. EINTR retries the same call. A write that
// returns 0 has made no progress and is reported as ENOSPC so the loop cannot spin forever.
void WriteAll(int fd, const std::vector<std::uint8_t>& bytes, const std::string& path) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) CannotWrite(path, n < 0 ? errno : ENOSPC);
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

// Existing devices, pipes and sockets are opened and written in place, since renaming a new file
// over them would replace the special file itself. Regular and new files take the
// temporary-and-rename route.
void WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  struct stat info;
  // stat follows links, so a link to a directory is refused as a directory.
  const bool exists = ::stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) throw KivException("cannot write " + path + ": it is a directory");
  if (exists && !S_ISREG(info.st_mode)) {
    // No O_CREAT or O_TRUNC, since the file exists and is not regular. O_NOCTTY keeps a terminal
    // opened here from becoming the process's controlling terminal.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) CannotWrite(path, errno);
    // Closes the descriptor on the return below and also when WriteAll throws.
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
  // The temporary sits in the target's directory so that the rename stays on one filesystem. A
  // bare "out.png" has an empty parent, which gives "./.kivplot-XXXXXX". mkostemp fills in the X's
  // in place through data().
  std::string temporary = (parent.empty() ? std::string(".") : parent.string()) + "/.kivplot-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) CannotWrite(path, errno);
  // Holds a reference to `temporary`, which outlives it in this scope. On any exit it closes a
  // descriptor still open and removes the temporary file unless `kept` was set.
  struct Temporary {
    const std::string& name;
    int fd;
    bool kept = false;
    ~Temporary() {
      if (fd >= 0) ::close(fd);
      if (!kept) ::unlink(name.c_str());
    }
  } file{temporary, fd};
  // An existing file's permission bits carry over. For a new one, umask can only be read by
  // setting it, so it is set to 0 and put straight back. A umask of 022, for example, gives 0666 &
  // ~022 = 0644. This matters because mkostemp creates the file with mode 0600.
  mode_t mode = info.st_mode & 07777;
  if (!exists) {
    mode = ::umask(0);
    ::umask(mode);
    mode = 0666 & ~mode;
  }
  ::fchmod(fd, mode);
  WriteAll(fd, bytes, path);
  // The descriptor is given up before close, so the destructor never closes it a second time, even
  // if close fails. Close errors are reported because a failed write may surface only there.
  file.fd = -1;
  if (::close(fd) != 0) CannotWrite(path, errno);
  // If the rename fails, the destructor removes the temporary file and any earlier file at the
  // target stays as it was.
  if (::rename(temporary.c_str(), target.c_str()) != 0) CannotWrite(path, errno);
  // After a successful rename the temporary name no longer exists, so the destructor must not try
  // to remove it.
  file.kept = true;
}

namespace {

// The output's format: null for PNG, which is drawn straight from the chart's own picture
// (standard output, a name ending in .png, and a device or pipe without an extension).
std::unique_ptr<TKivExportFormat> OutputFormat(const std::string& output) {
  // Standard output always gets PNG.
  if (output == "-") return nullptr;
  // Throws on an unknown extension. Plot calls this before reading any data, so a bad output name
  // fails without consuming the input.
  std::unique_ptr<TKivExportFormat> format = PictureFormatFor(output);
  // A PNG format is dropped in favour of Draw's own route, which encodes the chart window's
  // picture directly.
  if (dynamic_cast<TPNGExportFormat*>(format.get()) != nullptr) return nullptr;
  return format;
}

// The picture's bytes to the output file, or for "-" to the command's output stream.
void WriteOutput(const std::string& path, const std::vector<std::uint8_t>& bytes, std::ostream& out) {
  // Flushes here so that a failed write to standard output is detected and reported by this
  // command.
  if (path == "-") {
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    if (!out) throw KivException("cannot write the picture to standard output");
    return;
  }
  WriteFileWhole(path, bytes);
}

// Refuses, before the data is read, outputs that cannot be right: a directory, and the data
// file itself.
void CheckOutput(const PlotOptions& o) {
  // Standard output, or a file that does not yet exist, cannot be either of these.
  if (o.output == "-") return;
  struct stat out;
  if (::stat(o.output.c_str(), &out) != 0) return;
  if (S_ISDIR(out.st_mode)) throw KivException("cannot write " + o.output + ": it is a directory");
  struct stat data;
  // Same device and inode means the same file, even under another name or through a link. The
  // rename in WriteFileWhole would replace the data file with the picture.
  if (o.data != "-" && ::stat(o.data.c_str(), &data) == 0 && data.st_dev == out.st_dev &&
      data.st_ino == out.st_ino)
    throw KivException("cannot write " + o.output + ": it is the data file");
}

// ---- Drawing ----------------------------------------------------------------------------------

TChartSeries* NewSeries(PlotKind kind) {
  // Line and any other value fall through to a plain TLineSeries after the switch. Stairs is a
  // line series drawn as steps.
  switch (kind) {
    case PlotKind::Point:
      return new TPointSeries;
    case PlotKind::Area:
      return new TAreaSeries;
    case PlotKind::Bar:
      return new TBarSeries;
    case PlotKind::HBar:
      return new THorizBarSeries;
    case PlotKind::Pie:
      return new TPieSeries;
    case PlotKind::Stairs: {
      auto* stairs = new TLineSeries;
      stairs->SetStairs(true);
      return stairs;
    }
    case PlotKind::Line:
      break;
  }
  return new TLineSeries;
}

// Adds one column as points; a missing value is a null point, which no line, area or bar
// reaches: it keeps the previous value (the first one before any), so that it does not widen
// the axis, or in stacks 0, so that it adds nothing to the series above. Points of an unsorted
// X column stay in the file's order (lines join them in that order), instead of each being
// sorted in. X is the position along the series' own axis of positions: across for
// horizontal bars. A column without missing values goes in as one block that the series takes
// over, X with it when `lastUseOfX`, so that the points are never copied or held twice.
void AddColumn(TChartSeries& series, PlotData& data, TValueBlock& column, bool sortedX, bool stacked,
               bool lastUseOfX) {
  // Each value list keeps points sorted by default. Switching the positions to loNone keeps the
  // file's order when X is unsorted. For horizontal bars VerticalValues is false, so the positions
  // go on the Y list and the values on X.
  const std::size_t rows = column.size();
  const bool vertical = series.VerticalValues();
  TChartValueList& positions = vertical ? *series.XValues() : *series.YValues();
  positions.SetDateTime(data.hasX && data.x.dateTime);
  if (!sortedX) positions.SetOrder(loNone);
  series.BeginUpdate();
  // The fast path applies only to vertical series whose column has no NaN. The column is moved
  // into the series and left empty. X is copied for every series but the last, which takes it by
  // move.
  if (vertical && std::none_of(column.begin(), column.end(), [](double v) { return std::isnan(v); })) {
    TValueBlock xs;
    if (!data.hasX) {
      xs.reserve(rows);
      // Without an X column, rows are numbered from 0.
      for (std::size_t r = 0; r < rows; ++r) xs.push_back(static_cast<double>(r));
    } else if (lastUseOfX) {
      xs = std::move(data.x.values);
    } else {
      xs = data.x.values;
    }
    series.AddXYs(std::move(xs), std::move(column));
    column.clear();
    if (lastUseOfX) data.x.values.clear();
    series.EndUpdate();
    return;
  }
  // Starts `last` at the first finite value so that leading gaps hold it. Example: for [nan, 5,
  // nan, 7] unstacked, rows 0 and 2 get null points at 5, and rows 1 and 3 get 5 and 7; stacked,
  // both nulls sit at 0. An all-missing column holds 0.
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
      // Horizontal series take the value as X and the position as Y.
      vertical ? series.AddXY(x, y, noLabel) : series.AddXY(y, x, noLabel);
      last = y;
    } else {
      const double held = stacked ? 0 : last;
      vertical ? series.AddNullXY(x, held, noLabel) : series.AddNullXY(held, x, noLabel);
    }
  }
  series.EndUpdate();
}

// A pie of one column: a slice per row with a value, labelled by its X; missing and negative
// values have no slice.
void AddSlices(TPieSeries& pie, const PlotData& data, const PlotColumn& column, PlotTheme theme) {
  // Gives each slice its own colour, in order. The counter advances only for rows that get a
  // slice, so skipped rows leave no hole in the colour sequence.
  pie.BeginUpdate();
  int slice = 0;
  for (std::size_t r = 0; r < column.values.size(); ++r) {
    const double value = column.values[r];
    if (!std::isfinite(value) || value < 0) continue;
    std::string label;
    // A numeric X labels the slice in shortest form (2.5 becomes "2.5"). A date X gives no label,
    // and no X gives the row number from 1. If to_chars fails, the label is empty.
    if (data.hasX && !data.x.dateTime) {
      char text[32];
      const auto [end, ec] = std::to_chars(text, text + sizeof text, data.x.values[r]);
      label.assign(text, ec == std::errc() ? end : text);
    } else if (!data.hasX) {
      label = std::to_string(r + 1);
    }
    pie.Add(value, label, PlotThemeSeriesColor(theme, slice++));
  }
  pie.EndUpdate();
}

// Bar series only get side-by-side or stacked placement and return early. Line, point and area
// series get density-dependent styling. Pie, which is neither kind, is left alone.
void Style(TChartSeries& series, const PlotOptions& o, std::size_t rows, std::size_t seriesCount) {
  if (auto* bars = dynamic_cast<TCustomBarSeries*>(&series)) {
    bars->SetMultiBar(o.stack ? mbStacked : mbSide);
    return;
  }
  auto* lines = dynamic_cast<TCustomSeries*>(&series);
  if (lines == nullptr) return;
  switch (o.kind) {
    case PlotKind::Line:
      // Markers show only on short lines, up to 40 points.
      if (rows <= 40) lines->Pointer()->SetVisible(true);
      break;
    case PlotKind::Point:
      if (rows > 200 && o.theme == PlotTheme::Classic) {
        // Dense clouds: small markers without borders.
        lines->Pointer()->SetHorizSize(2);
        lines->Pointer()->SetVertSize(2);
        lines->Pointer()->Pen()->SetVisible(false);
      }
      break;
    case PlotKind::Area:
      if (rows > 60) lines->AreaLinesPen()->SetVisible(false);  // a line per point is noise
      if (o.stack) {
        // NewSeries always creates a TAreaSeries for PlotKind::Area, which this cast relies on.
        static_cast<TAreaSeries*>(lines)->SetMultiArea(maStacked);
      } else if (seriesCount > 1 && !o.view3D) {
        // Overlapping areas show through each other; in 3D each has its own depth.
        lines->SetTransparency(35);
      }
      break;
    default:
      break;
  }
  // Dense 3D ribbons read better without an outline around every piece.
  if (o.view3D && rows > 100) lines->LinePen()->SetVisible(false);
}

// Refuses a logarithmic axis over values that are not above zero, naming the column.
void CheckLogValues(std::span<const double> values, const std::string& column, const char* option) {
  // Missing values (non-finite) are skipped. std::to_string prints six decimals, so a value of -1
  // reads, for example, "--log-y needs values above zero, and column Price has -1.000000".
  for (const double v : values)
    if (std::isfinite(v) && v <= 0)
      throw KivException(std::string(option) + " needs values above zero, and " + column + " has " +
                         std::to_string(v));
}

// The axes of dates and their label steps: label values come from the calendar (the chart asks
// for them one by one), while other axes keep their own labels.
class DateAxes {
 public:
  // Finds the finite range and whether every value is integral, passed on as the whole-days flag.
  // The label format is always set, but the step is kept only when it is a calendar one. With no
  // finite values, lo stays infinite and hi negative infinite.
  void Add(TChartAxis& axis, std::span<const double> values, int pixels) {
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

  // The chart keeps the steps as long as it asks for labels.
  void Install(TCustomChart& chart) const {
    // Without calendar steps the chart's handler stays untouched. The lambda copies the steps, so
    // this DateAxes object may go out of scope before drawing.
    if (steps_.empty()) return;
    chart.OnGetNextAxisLabel = [steps = steps_](TChartAxis* axis, std::int32_t index, double& value,
                                                bool& stop) {
      for (const auto& [dateAxis, step] : steps) {
        if (dateAxis != axis) continue;
        // Label 0 starts from the axis minimum; each later label follows from the value the chart
        // passes back, which is the previous label. Axes not in the list keep their value and stop
        // flag, so they label as usual.
        value = index == 0 ? FirstCalendarLabel(axis->IMinimum(), step) : NextCalendarLabel(value, step);
        stop = false;
      }
    };
  }

 private:
  // The axes belong to the chart, and the pointers are only compared and read.
  std::vector<std::pair<const TChartAxis*, CalendarStep>> steps_;
};

// A column's name, or else the name given.
std::string ColumnName(const PlotColumn& column, const std::string& otherwise) {
  return column.name.empty() ? otherwise : column.name;
}

// Whether a legend of these names fits beside the chart: one under another within the plot's
// height, and no wider than a quarter of the picture.
bool LegendFitsBeside(TCustomChart& chart, const std::vector<std::string>& names, const PlotOptions& o) {
  // Measures with the legend's own font. At 800x600 with 20-pixel rows, for example, the legend
  // fits when the names take at most 500 pixels of height and the widest name is at most 200 - 36
  // = 164 pixels.
  TCanvas3D& canvas = chart.Canvas();
  canvas.AssignFont(*chart.Legend()->Font());
  const int row = std::max(1, canvas.FontHeight());
  int widest = 0;
  for (const std::string& name : names) widest = std::max(widest, canvas.TextWidth(name));
  constexpr int kSymbolAndGaps = 36;  // the line or box before the name, and the gaps around it
  constexpr int kTitleAndAxis = 100;  // the chart's title and the bottom axis' labels
  return static_cast<int>(names.size()) * row <= o.height - kTitleAndAxis &&
         widest + kSymbolAndGaps <= o.width / 4;
}

void PlaceLegend(TCustomChart& chart, const PlotOptions& o, const std::vector<std::string>& names) {
  TChartLegend& legend = *chart.Legend();
  // A clean pie's legend names each slice with its share.
  if (o.kind == PlotKind::Pie && o.theme == PlotTheme::Clean) legend.SetTextStyle(ltsRightPercent);
  LegendPlace place = o.legend;
  if (place == LegendPlace::Auto) {
    // For Auto: a single series (not a pie) needs no legend. A pie's legend, and a classic legend,
    // always go on the right. A clean one goes below when it does not fit beside the chart.
    if (names.size() <= 1 && o.kind != PlotKind::Pie) place = LegendPlace::None;
    // Many series, or long names: below the chart, in as many columns as fit.
    else if (o.kind != PlotKind::Pie && o.theme == PlotTheme::Clean && !LegendFitsBeside(chart, names, o))
      place = LegendPlace::Bottom;
    else
      place = LegendPlace::Right;
  }
  switch (place) {
    case LegendPlace::Auto:
    case LegendPlace::None:
      legend.SetVisible(false);
      return;
    case LegendPlace::Right:
      legend.SetAlignment(laRight);
      break;
    case LegendPlace::Top:
      legend.SetAlignment(laTop);
      break;
    case LegendPlace::Bottom:
      legend.SetAlignment(laBottom);
      break;
  }
  // Applies to top and bottom legends in the clean theme only. Raising the row limit to at least
  // the number of names keeps every name visible.
  if (o.theme == PlotTheme::Clean && !legend.Vertical()) {
    // Centred, every name shown however many rows they take.
    legend.SetTopPos(0);
    legend.SetMaxNumRows(std::max<int>(legend.MaxNumRows(), static_cast<int>(names.size())));
  }
  legend.SetVisible(true);
}

// Rows listed newest first, or in any descending order of X, turn around so that they are drawn
// in ascending order, as the axis runs.
void AscendingRows(PlotData& data) {
  // Reverses only when the whole X column is non-increasing and its first value is above its last.
  // [3,2,2,1] becomes [1,2,2,3], each Y column reversed with it, while [1,3,2] and [2,2] stay as
  // they are.
  TValueBlock& x = data.x.values;
  if (!data.hasX || x.size() < 2 || !(x.front() > x.back()) ||
      !std::is_sorted(x.begin(), x.end(), std::greater<>()))
    return;
  std::reverse(x.begin(), x.end());
  for (PlotColumn& column : data.y) std::reverse(column.values.begin(), column.values.end());
}

// Checks the data against the options and builds the whole chart in `chart`.
void BuildChart(const PlotOptions& o, PlotData& data, TChart& chart) {
  // Pies keep the file's order. The log checks run before any chart set-up, so bad values fail
  // early.
  const bool pie = o.kind == PlotKind::Pie;
  if (!pie) AscendingRows(data);
  const std::size_t rows = data.Rows();
  if (o.logX && !pie) {
    // Row numbers start at 0, which a logarithmic axis cannot show.
    if (!data.hasX) throw KivException("--log-x needs an X column (the row numbers start at 0)");
    CheckLogValues(data.x.values, "X column " + ColumnName(data.x, "X"), "--log-x");
  }
  if (o.logY && !pie)
    for (std::size_t c = 0; c < data.y.size(); ++c)
      CheckLogValues(data.y[c].values, "column " + ColumnName(data.y[c], "Y" + std::to_string(c + 1)),
                     "--log-y");

  chart.SetBounds(0, 0, o.width, o.height);
  ApplyPlotTheme(chart, o.theme);
  // Sets the format on all four axes, so it holds for horizontal bars, whose X and Y axes are
  // swapped.
  if (o.thousands)
    for (TChartAxis* axis : {chart.LeftAxis(), chart.BottomAxis(), chart.RightAxis(), chart.TopAxis()})
      axis->SetAxisValuesFormat(kThousandsFormat);
  chart.SetView3D(o.view3D);
  // The default title is the data file's name without its directories.
  const std::string file =
      o.data == "-" ? "standard input" : std::filesystem::path(o.data).filename().string();
  chart.Title()->SetText({o.titleGiven ? o.title : file});
  // A pie draws only the first Y column.
  const std::size_t seriesCount = pie ? 1 : data.y.size();
  std::vector<std::string> names;
  for (std::size_t c = 0; c < seriesCount; ++c)
    names.push_back(ColumnName(data.y[c], "Y" + std::to_string(c + 1)));
  PlaceLegend(chart, o, names);
  // Horizontal bars put X on the left axis and the values along the bottom.
  TChartAxis& xAxis = o.kind == PlotKind::HBar ? *chart.LeftAxis() : *chart.BottomAxis();
  TChartAxis& yAxis = o.kind == PlotKind::HBar ? *chart.BottomAxis() : *chart.LeftAxis();
  // A given label wins, even an empty one. With --index there is no X caption. The Y axis gets a
  // column name only when exactly one column is drawn.
  if (o.xLabel)
    xAxis.Title()->SetCaption(*o.xLabel);
  else if (data.hasX)
    xAxis.Title()->SetCaption(data.x.name);
  if (o.yLabel)
    yAxis.Title()->SetCaption(*o.yLabel);
  else if (data.y.size() == 1)
    yAxis.Title()->SetCaption(data.y[0].name);
  // Room along the axes, about: the chart less its title, axis labels and legend.
  DateAxes dates;
  // Rough room in pixels: the width less 160, the height less 100. A horizontal bar's X axis runs
  // down the chart, so it gets the vertical room. Only the first date column among the Y columns
  // sets the Y axis' steps.
  const int across = o.width - 160, along = o.height - 100;
  const bool hbar = o.kind == PlotKind::HBar;
  if (!pie) {
    if (data.hasX && data.x.dateTime) dates.Add(xAxis, data.x.values, hbar ? along : across);
    for (const PlotColumn& column : data.y) {
      if (!column.dateTime) continue;
      dates.Add(yAxis, column.values, hbar ? across : along);
      break;
    }
  }
  dates.Install(chart);

  // Ties count as sorted. Descending data has already been reversed by AscendingRows.
  const bool sortedX = !data.hasX || std::is_sorted(data.x.values.begin(), data.x.values.end());
  // Room for every point at once instead of growing step by step.
  const std::int32_t savedStep = ValueListGrowthStep;
  // Raises the global growth step to the row count, capped at 2^30, so each value list allocates
  // once. 10,000 rows, for example, give a step of 10,000 when the saved one is smaller.
  // RestoreStep puts the old value back on every exit, exceptions included.
  ValueListGrowthStep =
      std::max<std::int32_t>(savedStep, static_cast<std::int32_t>(std::min<std::size_t>(rows, 1u << 30)));
  struct RestoreStep {
    std::int32_t step;
    ~RestoreStep() { ValueListGrowthStep = step; }
  } restore{savedStep};

  for (std::size_t c = 0; c < seriesCount; ++c) {
    // The chart takes the series before it is styled and filled.
    TChartSeries* series = NewSeries(o.kind);
    chart.AddSeries(series);
    series->SetSeriesColor(PlotThemeSeriesColor(o.theme, static_cast<int>(c)));
    series->SetTitle(names[c]);
    Style(*series, o, rows, seriesCount);
    ApplyPlotTheme(*series, o.theme, rows);
    if (pie) {
      AddSlices(static_cast<TPieSeries&>(*series), data, data.y[c], o.theme);
      continue;
    }
    (series->VerticalValues() ? series->YValues() : series->XValues())->SetDateTime(data.y[c].dateTime);
    // The last series is the final user of X, so it may move the X values instead of copying them.
    AddColumn(*series, data, data.y[c].values, sortedX, o.stack, c + 1 == seriesCount);
  }
  // A pie whose rows are all missing or negative ends up with no slices at all.
  if (pie && chart.SeriesList().front()->Count() == 0)
    throw KivException("a pie needs values of zero or more, and " + ColumnName(data.y[0], "Y1") +
                       " has none");
  // Made logarithmic after the points are in; the values were checked above zero earlier.
  if (o.logX && !pie) xAxis.SetLogarithmic(true);
  if (o.logY && !pie) yAxis.SetLogarithmic(true);
}

// Builds, optionally saves, then encodes. The chart file is written before the picture, so it
// exists even if writing the picture fails.
void Draw(const PlotOptions& o, PlotData& data, TKivExportFormat* format, std::ostream& out) {
  auto owned = std::make_unique<TChart>();
  TChart& chart = *owned;
  BuildChart(o, data, chart);
  if (!o.save.empty()) SaveChartFile(chart, o.save, true);
  if (format != nullptr) {
    // Any non-PNG format draws the chart through EncodePicture at the requested size.
    WriteOutput(o.output, EncodePicture(chart, *format, o.width, o.height), out);
  } else {
    // Straight into the chart window's own picture, without an off-screen copy.
    chart.SetBufferedDisplay(false);
    // Draws into the window's own canvas, then encodes that surface as run-length PNG.
    chart.Draw(chart.Window().Canvas(), {0, 0, o.width, o.height});
    WriteOutput(o.output, image::EncodePng(chart.Window().Surface(), -1, -1, image::PngEncoding::RunLength),
                out);
  }
  // When the flag is set, the chart is released rather than destroyed at the end of Draw, so its
  // teardown never runs and its memory goes back only when the process ends.
  if (PlotLeavesChartToExit) static_cast<void>(owned.release());
}

// Not enough memory to draw: a message that says how much was asked.
template <class Work>
void Drawing(const PlotData& data, Work work) {
  // Counted before the work starts, because AddColumn empties the columns it hands over to the
  // series.
  const std::size_t points = data.Rows() * data.y.size();
  try {
    work();
  } catch (const std::bad_alloc&) {
    // Any allocation failure during building or drawing becomes this message with the point count.
    throw KivException("not enough memory to draw " + std::to_string(points) + " points");
  }
}

// The output is checked, and its format chosen, before the data is read, so a wrong output fails
// without reading a large file or standard input.
void Plot(const PlotOptions& o, std::ostream& out) {
  CheckOutput(o);
  const std::unique_ptr<TKivExportFormat> format = OutputFormat(o.output);
  PlotData data = ReadPlotData(o.data, o.read);
  Drawing(data, [&] { Draw(o, data, format.get(), out); });
}

}  // namespace

// Off by default, so Draw destroys its chart as usual.
bool PlotLeavesChartToExit = false;

// Parses, reads and builds the chart, and writes nothing: the output name is still required by
// ParseOptions but is unused, and --help is ignored. Usage errors come back as KivException
// without the usage text.
std::unique_ptr<TChart> BuildPlotChart(const std::vector<std::string>& args) {
  PlotOptions options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& e) {
    throw KivException(e.message);
  }
  PlotData data = ReadPlotData(options.data, options.read);
  auto chart = std::make_unique<TChart>();
  Drawing(data, [&] { BuildChart(options, data, *chart); });
  return chart;
}

// Returns 0 on success or help and 1 on any error. Usage errors print the usage after the message
// on the error stream; every other std::exception prints only its message there.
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
    Plot(options, out);
  } catch (const std::exception& e) {
    err << "kivplot plot: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
