// kivplot view: a chart in a window of the X display. The chart is hosted by the chart control,
// exactly as a host program would embed it, and handles the mouse itself (a left drag zooms, a
// right drag scrolls, the wheel scrolls); keys undo the zoom, zoom by percent, toggle 3D and the
// legend, and save a PNG. Every event the control reports can be written to a log, one line
// each, and the session can be replayed without a display.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "automation/event_log.h"
#include "cli/commands.h"
#include "cli/plotdata.h"
#include "cli/plottheme.h"
#include "control/tchart.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "exchange/chartfile.h"
#include "platform/image/image.h"
#include "platform/window/event_loop.h"
#include "platform/window/replay.h"
#include "platform/window/x11.h"
#include "series/line.h"

namespace kiv::cli {

// The text printed for -h or --help, and after any argument error.
const char* const ViewUsage =
    "usage: kivplot view FILE [options]\n"
    "  shows a column file (as kivplot plot reads it) or a chart file (.kiv) in a window\n"
    "  mouse: left drag zooms (drag up and left to undo), right drag scrolls, the wheel scrolls\n"
    "  keys:  u undo zoom, + and - zoom in and out, 3 toggles 3D, l the legend,\n"
    "         s saves FILE.png beside the data (or --save-to), q or Esc quits\n"
    "options:\n"
    "  --size WxH         window size in pixels (default 800x600)\n"
    "  --headless         no display: play --replay and exit (the default without DISPLAY)\n"
    "  --replay SCRIPT    input to play into the window (lines such as 'down left 100 80',\n"
    "                     'move 150 90', 'up left 150 90', 'wheel down 120 100', 'key u')\n"
    "  --log-events FILE  one line per event of the control ('-': standard output)\n"
    "  --log-all          log the events of every paint too (labels, legend, marks, drawing)\n"
    "  --snapshot PNG     the window's picture at exit\n"
    "  --save-to PNG      where the s key saves\n";

namespace {

struct ViewOptions {
  std::string file;
  int width = 800, height = 600;
  bool headless = false;
  std::string replay, logEvents, snapshot, saveTo;
  bool logAll = false;
};

ViewOptions ParseViewOptions(const std::vector<std::string>& args) {
  ViewOptions o;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next argument as this option's value and moves past it; an option that comes last
    // on the line throws.
    const auto value = [&]() -> const std::string& {
      if (i + 1 >= args.size()) throw KivException(a + " needs a value");
      return args[++i];
    };
    if (a == "--size") {
      const std::string& v = value();
      int w = 0, h = 0;
      char x = 0, rest = 0;
      // The count is 3 only when nothing follows the height: "800x600px" converts a fourth
      // character and is rejected, and so is "800 x 600", whose separator is a blank.
      if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 16 ||
          h < 16 || w > 8192 || h > 8192)
        throw KivException("--size wants WxH between 16x16 and 8192x8192, not '" + v + "'");
      o.width = w;
      o.height = h;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--replay") {
      o.replay = value();
    } else if (a == "--log-events") {
      o.logEvents = value();
    } else if (a == "--log-all") {
      o.logAll = true;
    } else if (a == "--snapshot") {
      o.snapshot = value();
    } else if (a == "--save-to") {
      o.saveTo = value();
    } else if (!a.empty() && a[0] == '-' && a != "-") {
      throw KivException("unknown option '" + a + "'");
    } else if (o.file.empty()) {
      o.file = a;
    } else {
      throw KivException("unexpected argument '" + a + "'");
    }
  }
  if (o.file.empty()) throw KivException("no file to view");
  return o;
}

bool IsChartFile(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  // The extension is compared without regard to case, so upper-case names load as chart files too.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == std::string(".") + ChartFileExtension;
}

// The columns of a text file as line series, the first column (when there are two or more)
// along the bottom.
void FillFromColumns(TTChart& control, const std::string& file) {
  const PlotData data = ReadPlotData(file);
  TChartChart& chart = control.Chart();
  ApplyPlotTheme(chart, PlotTheme::Clean);
  chart.SetView3D(false);
  chart.Title()->SetText(
      {file == "-" ? std::string("standard input") : std::filesystem::path(file).filename().string()});
  if (data.hasX) chart.BottomAxis()->Title()->SetCaption(data.x.name);
  // The left axis gets a title only for a single column; with several columns, the legend names
  // them instead.
  if (data.y.size() == 1) chart.LeftAxis()->Title()->SetCaption(data.y[0].name);
  chart.Legend()->SetVisible(data.y.size() > 1);
  for (std::size_t c = 0; c < data.y.size(); ++c) {
    std::int32_t index = -1;
    // AddSeries reports failure through its result and writes the new series' number to index.
    if (com::Failed(control.AddSeries(scLine, &index))) throw KivException("cannot add a series");
    TChartSeries& s = *chart.Series(index);
    // Colours follow the column's number and repeat once the theme's colours run out.
    s.SetSeriesColor(PlotThemeSeriesColor(PlotTheme::Clean, static_cast<int>(c)));
    s.SetTitle(data.y[c].name.empty() ? "Y" + std::to_string(c + 1) : data.y[c].name);
    // Without an x column the x values are row numbers, never dates.
    s.XValues()->SetDateTime(data.hasX && data.x.dateTime);
    s.YValues()->SetDateTime(data.y[c].dateTime);
    // The theme goes on after the colour is set, and with the count of all rows, including those
    // left out below.
    ApplyPlotTheme(s, PlotTheme::Clean, data.Rows());
    s.BeginUpdate();
    for (std::size_t r = 0; r < data.Rows(); ++r) {
      const double x = data.hasX ? data.x.values[r] : static_cast<double>(r);
      const double y = data.y[c].values[r];
      // Rows whose x or y is not finite are left out, so a series may have fewer points than the
      // file has rows.
      if (std::isfinite(x) && std::isfinite(y)) s.AddXY(x, y);
    }
    s.EndUpdate();
  }
}

// One viewing session: it owns the chart control, the event sink, the log stream and the window,
// if there is one. Run is called once and always ends in Finish when it returns normally.
class Viewer {
 public:
  Viewer(const ViewOptions& o, std::ostream& out, std::ostream& err) : o_(o), out_(out), err_(err) {}

  int Run() {
    TChartChart& chart = control_->Chart();
    chart.SetBounds(0, 0, o_.width, o_.height);
    if (IsChartFile(o_.file)) {
      LoadChartFile(&chart, o_.file);
      control_->HookChartEvents();
      // The bounds are set again after the load, so that the chart ends with the --size bounds
      // whatever the load left.
      chart.SetBounds(0, 0, o_.width, o_.height);
    } else {
      FillFromColumns(*control_, o_.file);
    }
    // The rubber band comes out in its pen's colour over the background: the default white
    // pen would not show on a white chart.
    chart.Zoom()->Pen()->SetColor(clBlack);
    // The log is opened before events flow. The sink reads logStream_ for each line, so without a
    // log the lines are dropped.
    OpenLog();
    // A sink is always connected: without one the control leaves presses to nobody and the
    // chart would neither zoom nor scroll.
    log_ = com::MakeCom<automation::TEventLog>([this](const std::string& line) {
      // Line by line, so that a reader of the file sees each event as it happens.
      if (logStream_) *logStream_ << line << std::endl;
    });
    log_->SetAllEvents(o_.logAll);
    control_->Advise(log_.Get());
    chart.OnKeyDown = [this](TPersistent*, TKey& key, TShiftState) { Key(key); };

    // An empty DISPLAY counts as none.
    const bool headless = o_.headless || std::getenv("DISPLAY") == nullptr || !*std::getenv("DISPLAY");
    if (headless) {
      // Only an implied headless run needs something to do; an explicit --headless with no script
      // or snapshot paints once and exits with 0.
      if (o_.replay.empty() && o_.snapshot.empty() && !o_.headless) {
        err_ << "kivplot view: no X display (DISPLAY is not set); use --headless with --replay or --snapshot "
                "to run without one\n";
        return 1;
      }
      // Without a display nothing else paints the window, so it is painted here before the script
      // plays.
      chart.Window().Repaint();
      PlayScript();
    } else {
      try {
        presenter_ = std::make_unique<win::X11Presenter>(chart.Window(), "kivplot view - " + o_.file);
      } catch (const win::DisplayError& e) {
        err_ << "kivplot view: " << e.what() << "; use --headless to run without a display\n";
        return 1;
      }
      if (!o_.replay.empty()) {
        // The window is synced and its pending events are handled before the script's input is
        // played into it.
        presenter_->Sync();
        presenter_->Pump();
        win::EventLoop::Current().ProcessEvents();
        PlayScript();
      }
      // A q or Esc in the script sets quit_, and the event loop is then never entered.
      if (!quit_) presenter_->Run();
    }
    Finish();
    return 0;
  }

 private:
  // "-" sends the log to standard output. Any other name is truncated and written, and failing to
  // open it ends the run with an error.
  void OpenLog() {
    if (o_.logEvents.empty()) return;
    if (o_.logEvents == "-") {
      logStream_ = &out_;
      return;
    }
    file_.open(o_.logEvents, std::ios::out | std::ios::trunc);
    if (!file_) throw KivException("cannot write the event log " + o_.logEvents);
    logStream_ = &file_;
  }

  void PlayScript() {
    if (o_.replay.empty()) return;
    const auto actions = win::LoadReplay(o_.replay);
    win::ReplayHooks hooks;
    win::PlayReplay(control_->Chart().Window(), actions, hooks);
    if (logStream_) logStream_->flush();
  }

  // Letters are matched by their upper-case codes, so the u, l, s and q of the usage are 'U', 'L',
  // 'S' and 'Q' here.
  void Key(TKey key) {
    TChartChart& chart = control_->Chart();
    switch (key) {
      case 'U':
        chart.UndoZoom();
        break;
      case vkAdd:
        // 110 percent zooms in and 90 zooms out.
        chart.ZoomPercent(110);
        break;
      case vkSubtract:
        chart.ZoomPercent(90);
        break;
      case '3':
        chart.SetView3D(!chart.View3D());
        break;
      case 'L':
        chart.Legend()->SetVisible(!chart.Legend()->Visible());
        break;
      case 'S':
        Save();
        break;
      case 'Q':
      case vkEscape:
        quit_ = true;
        if (presenter_) presenter_->Close();
        break;
      default:
        // Other keys return before the flush.
        return;
    }
    // After a handled key the log is flushed, so the events that key caused are written out at
    // once.
    if (logStream_) logStream_->flush();
  }

  void Save() {
    const std::string target =
        !o_.saveTo.empty() ? o_.saveTo : std::filesystem::path(o_.file).replace_extension(".png").string();
    TChartChart& chart = control_->Chart();
    try {
      const auto bitmap = chart.CreateBitmap(chart.Color(), {0, 0, chart.Width(), chart.Height()});
      image::WritePng(*bitmap, target);
      err_ << "kivplot view: saved " << target << "\n";
    } catch (const std::exception& e) {
      err_ << "kivplot view: cannot save " << target << ": " << e.what() << "\n";
    }
  }

  void Finish() {
    if (!o_.snapshot.empty()) {
      win::Window& w = control_->Chart().Window();
      // Update draws any pending paint before the window's surface is written.
      w.Update();
      image::WritePng(w.Surface(), o_.snapshot);
    }
    if (logStream_) logStream_->flush();
    // The window closes last, after the snapshot and the flush.
    presenter_.reset();
  }

  // A reference: the options must outlive the viewer, as they do in RunView.
  const ViewOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  com::ComPtr<TTChart> control_ = com::MakeCom<TTChart>();
  com::ComPtr<automation::TEventLog> log_;
  std::unique_ptr<win::X11Presenter> presenter_;
  std::ofstream file_;
  // Null while no log is open; otherwise it points at out_ or file_.
  std::ostream* logStream_ = nullptr;
  bool quit_ = false;
};

}  // namespace

int RunView(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Help is looked for before parsing, so -h wins over any other faulty argument.
  for (const std::string& a : args)
    if (a == "-h" || a == "--help") {
      out << ViewUsage;
      return 0;
    }
  ViewOptions o;
  try {
    o = ParseViewOptions(args);
  } catch (const KivException& e) {
    err << "kivplot view: " << e.what() << "\n" << ViewUsage;
    // Exit codes: 2 for bad arguments, followed by the usage; 1 for failures while running; 0
    // otherwise.
    return 2;
  }
  try {
    Viewer viewer(o, out, err);
    return viewer.Run();
  } catch (const std::exception& e) {
    err << "kivplot view: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace kiv::cli
