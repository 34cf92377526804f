/*
 * Drives a test chart through whole renders and checks the order of drawing steps, depth slots,
 * clipping, axis visibility, paging, printing, and the chart's lists of tools, series, listeners
 * and colours. LoggingChart, MarkedSeries and LoggingTool each push a string into one shared Log
 * at every hook, so a single vector records how chart, series and tool callbacks interleave.
 * BoxSeries entries such as "A:0" land in the same vector. Canvas calls are read back from
 * chart.recording to see what reached the canvas. AddSeries creates, titles, attaches and fills a
 * series in one call.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "canvas/view3d.h"
#include "core/exceptions.h"
#include "engine/axis.h"
#include "engine/marks.h"
#include "platform/gdi/device.h"
#include "platform/print/file_printer.h"
#include "tests/engine/test_chart.h"

namespace kiv {
namespace {

using testing_chart::BoxSeries;
using testing_chart::TestChart;
using Log = std::vector<std::string>;

// A chart that logs the steps the pipeline reaches.
class LoggingChart : public TestChart {
 public:
  // Each chart event handler appends a fixed word, so the log shows where the chart raises that
  // event relative to the overridden drawing steps.
  LoggingChart() {
    OnBeforeDrawChart = [this](TPersistent*) { log.push_back("before chart"); };
    OnBeforeDrawAxes = [this](TPersistent*) { log.push_back("axes"); };
    OnBeforeDrawSeries = [this](TPersistent*) { log.push_back("before series"); };
    OnAfterDraw = [this](TPersistent*) { log.push_back("after draw"); };
  }
  // Series and tools built in a test get a pointer to this vector, so all their entries interleave
  // with the chart's in one sequence.
  Log log;

 protected:
  // Logs before delegating, so the entry marks the start of the background step, which the
  // expected order puts first.
  void PanelPaint(const TRect& rect) override {
    log.push_back("background");
    TestChart::PanelPaint(rect);
  }
  // Replaces the drawing entirely. The flag tells the call before the series from the one after
  // them, and the expected log lists these at different places.
  void DrawTitlesAndLegend(bool beforeSeries) override {
    log.push_back(beforeSeries ? "titles before" : "titles after");
  }
  // Delegates after logging so the base computation still runs; only DrawWalls below skips its
  // base drawing.
  void CalcWallsRect() override {
    log.push_back("walls rect");
    TestChart::CalcWallsRect();
  }
  void DrawWalls() override { log.push_back("walls"); }
};

// Logs its marks and its before-layout hook too.
class MarkedSeries : public BoxSeries {
 public:
  // Passes the log on to BoxSeries too, so its point entries ("A:0") land in the same vector as
  // the mark and layout entries.
  explicit MarkedSeries(Log* log) : BoxSeries(log), log_(log) {}
  void DoBeforeDrawChart() override { log_->push_back(Title() + " layout"); }
  // Marks are logged per point index, and the expected order puts them after the points
  // themselves.
  void DrawMark(std::int32_t index, const std::string& text, TSeriesMarkPosition& position) override {
    log_->push_back(Title() + " mark " + std::to_string(index));
    BoxSeries::DrawMark(index, text, position);
  }

 private:
  Log* log_;
};

// Logs each drawing stage by its numeric value, so "tool 1" is whatever value the chart passes for
// that stage. The optional flag lets a test see that the destructor ran without keeping a pointer
// to the tool.
class LoggingTool : public TKivCustomTool {
 public:
  explicit LoggingTool(Log* log, bool* destroyed = nullptr) : log_(log), destroyed_(destroyed) {}
  ~LoggingTool() override {
    if (destroyed_ != nullptr) *destroyed_ = true;
  }
  void NotifyDrawing(TToolDrawStage stage) override { log_->push_back("tool " + std::to_string(stage)); }

 private:
  Log* log_;
  bool* destroyed_;
};

// A series that draws without axes (as circular series do).
class NoAxisSeries : public BoxSeries {
 public:
  // Has its own class info, parented to TChartSeries, so RemoveAllSeries can single out these
  // series by class.
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  bool UseAxis() const override { return false; }
};
constinit const TClassInfo NoAxisSeries::Info{
    .Name = "NoAxisSeries", .Parent = &TChartSeries::Info, .Props = {}};

// Forwards extra arguments to the series constructor. Point i gets X = i and Y = 10 + i, so a
// series of n points has indices 0..n-1.
template <class S = BoxSeries, class... Args>
S* AddSeries(TCustomAxisPanel& chart, const std::string& title, int points, Args... args) {
  auto* s = new S(args...);
  s->SetTitle(title);
  chart.AddSeries(s);
  for (int i = 0; i < points; ++i) s->AddXY(i, 10 + i);
  return s;
}

// ---- Order ----------------------------------------------------------------------------------

TEST(Pipeline, DrawsInItsFixedOrder) {
  // Steps expected before the axes whatever the axis placement; the inactive second tool must add
  // no entry.
  const Log common = {"background",    "tool 2",     "before chart", "A layout",
                      "titles before", "walls rect", "walls"};
  const Log series = {"A:0", "A:1", "A mark 0", "A mark 1"};
  // Both axis placements draw the same scene. Only the place of "axes" in the log moves: before
  // the series when behind is true, after them otherwise.
  for (bool behind : {true, false}) {
    LoggingChart chart;
    MarkedSeries* a = AddSeries<MarkedSeries>(chart, "A", 2, &chart.log);
    a->Marks()->SetVisible(true);
    chart.Tools().Add(new LoggingTool(&chart.log));
    // An inactive tool that is expected to log nothing, so every "tool N" entry comes from the
    // first tool.
    chart.Tools().Add(new LoggingTool(&chart.log))->SetActive(false);
    chart.SetAxisBehind(behind);
    chart.Render();

    Log expected = common;
    if (behind) expected.push_back("axes");
    expected.insert(expected.end(), {"tool 1", "before series"});
    expected.insert(expected.end(), series.begin(), series.end());
    if (!behind) expected.push_back("axes");
    expected.insert(expected.end(), {"titles after", "tool 0", "after draw"});
    EXPECT_EQ(chart.log, expected) << behind;

    // On the canvas: the grid is under the series' boxes, or over them.
    const auto& calls = chart.recording->Calls();
    // The grid is found as a dotted horizontal line and a series box as the first Rectangle call.
    // Comparing the two iterators compares their positions in the recorded call list.
    const auto grid = std::find_if(calls.begin(), calls.end(), [](const TCanvasCall& c) {
      return c.Name == "HorizLine" && c.Pen.Style == gdi::PenStyle::Dot;
    });
    const auto box =
        std::find_if(calls.begin(), calls.end(), [](const TCanvasCall& c) { return c.Name == "Rectangle"; });
    ASSERT_NE(grid, calls.end());
    ASSERT_NE(box, calls.end());
    EXPECT_EQ(grid < box, behind);
  }
}

// A throwing OnBeforeDrawSeries handler propagates out of Render. AutoRepaint is still expected to
// be on afterwards, so the pipeline must restore it on the exception path too.
TEST(Pipeline, AnEventThatRaisesLeavesRepaintingOn) {
  TestChart chart;
  AddSeries(chart, "A", 2);
  chart.OnBeforeDrawSeries = [](TPersistent*) { throw std::runtime_error("handler"); };
  EXPECT_THROW(chart.Render(), std::runtime_error);
  EXPECT_TRUE(chart.AutoRepaint());
}

// ---- Z order --------------------------------------------------------------------------------

TEST(Pipeline, SeriesTakeDepthSlotsFromTheBack) {
  // For each case: the Z slot expected for A, B and C, and the order in which their first points
  // are drawn.
  struct Case {
    bool inverted;
    std::vector<int> slots;
    Log order;
  } cases[] = {
      {false, {2, 1, 0}, {"A:0", "B:0", "C:0"}},
      {true, {0, 1, 2}, {"C:0", "B:0", "A:0"}},
  };
  for (const Case& c : cases) {
    Log log;
    TestChart chart;
    chart.SetView3D(true);
    // Inverting the depth axis reverses the slot assignment: A, added first, gets slot 2 normally
    // and slot 0 when inverted. Drawing starts at slot 2 in both cases, so the draw order flips
    // too.
    chart.DepthAxis()->SetInverted(c.inverted);
    std::vector<BoxSeries*> series;
    for (const char* title : {"A", "B", "C"}) series.push_back(AddSeries(chart, title, 1, &log));
    chart.Render();

    // Three series give Z orders 0..2, and the depth is three slot widths. For example, with
    // SeriesWidth3D 10 the non-inverted series span Z 20..30, 10..20 and 0..10.
    EXPECT_EQ(chart.MaxZOrder(), 2);
    EXPECT_GT(chart.SeriesWidth3D(), 0);
    EXPECT_EQ(chart.Width3D(), 3 * chart.SeriesWidth3D());
    EXPECT_EQ(chart.Height3D(), 3 * chart.SeriesHeight3D());
    for (std::size_t i = 0; i < series.size(); ++i) {
      const BoxSeries& s = *series[i];
      EXPECT_EQ(chart.SeriesZSlot(&s), c.slots[i]) << c.inverted << i;
      EXPECT_EQ(s.StartZ(), c.slots[i] * chart.SeriesWidth3D());
      EXPECT_EQ(s.EndZ(), s.StartZ() + chart.SeriesWidth3D());
      EXPECT_EQ(s.Marks()->ZPosition(), s.MiddleZ());
    }
    EXPECT_EQ(log, c.order) << c.inverted;
  }
}

// Two series given the same Z order share one slot. In 3D their points are interleaved by index,
// and the shorter series drops out after its last point.
TEST(Pipeline, SeriesSharingAZOrderDrawPointByPoint) {
  Log log;
  TestChart chart;
  chart.SetView3D(true);
  BoxSeries* a = AddSeries(chart, "A", 3, &log);
  BoxSeries* b = AddSeries(chart, "B", 2, &log);
  a->SetZOrder(1);
  b->SetZOrder(1);
  chart.Render();
  EXPECT_EQ(log, (Log{"A:0", "B:0", "A:1", "B:1", "A:2"}));
  EXPECT_EQ(chart.SeriesZSlot(a), chart.SeriesZSlot(b));

  // In 2D every series draws on its own.
  log.clear();
  // In 2D the shared Z order is ignored, and each series draws all its points before the next one
  // starts.
  chart.SetView3D(false);
  chart.Render();
  EXPECT_EQ(log, (Log{"A:0", "A:1", "A:2", "B:0", "B:1"}));
}

// ---- Clipping and axes ----------------------------------------------------------------------

TEST(Pipeline, ClipsSeriesToTheChartRectangle) {
  // The clip is expected to be the chart rectangle with its bottom one unit lower. In 3D a cube
  // adds the depth range 0 to Width3D.
  for (bool view3D : {false, true}) {
    TestChart chart;
    chart.SetView3D(view3D);
    AddSeries(chart, "A", 2);
    chart.Render();
    const TCanvasCall* clip = chart.recording->First(view3D ? "ClipCube" : "ClipRectangle");
    ASSERT_NE(clip, nullptr) << view3D;
    TRect r = chart.ChartRect();
    ++r.bottom;
    EXPECT_EQ(clip->Args[0], r.left);
    EXPECT_EQ(clip->Args[1], r.top);
    EXPECT_EQ(clip->Args[2], r.right);
    EXPECT_EQ(clip->Args[3], r.bottom);
    if (view3D) {
      EXPECT_EQ(clip->Args[4], 0);
      EXPECT_EQ(clip->Args[5], chart.Width3D());
    }

    // With ClipPoints off, neither clipping call may appear in the render.
    chart.SetClipPoints(false);
    chart.Render();
    EXPECT_EQ(chart.recording->Count("ClipRectangle") + chart.recording->Count("ClipCube"), 0);
  }
}

// With no series, the side axes show and the depth axis stays hidden. Once series are added, the
// first active series that decides an axis fixes whether it shows.
TEST(Pipeline, TheFirstDecidingSeriesShowsOrHidesEachAxis) {
  TestChart chart;
  EXPECT_TRUE(chart.IsAxisVisible(chart.TopAxis()));  // no active series: shown
  EXPECT_FALSE(chart.IsAxisVisible(chart.DepthAxis()));

  NoAxisSeries* pie = AddSeries<NoAxisSeries>(chart, "Pie", 3);
  BoxSeries* line = AddSeries(chart, "Line", 3);
  EXPECT_FALSE(chart.IsAxisVisible(chart.BottomAxis()));
  EXPECT_FALSE(chart.IsAxisVisible(chart.LeftAxis()));

  // After the swap, the axis-using series comes first and shows the bottom and left axes. The top
  // axis stays hidden, so the pie's decision on it still stands.
  chart.ExchangeSeries(pie, line);
  EXPECT_TRUE(chart.IsAxisVisible(chart.BottomAxis()));
  EXPECT_TRUE(chart.IsAxisVisible(chart.LeftAxis()));
  EXPECT_FALSE(chart.IsAxisVisible(chart.TopAxis()));  // the pie decides it

  // The chart-wide switch overrides the series. The depth axis also needs View3D, even when it is
  // marked visible.
  chart.SetAxisVisible(false);
  EXPECT_FALSE(chart.IsAxisVisible(chart.BottomAxis()));
  chart.SetAxisVisible(true);
  chart.DepthAxis()->SetVisible(true);
  EXPECT_FALSE(chart.IsAxisVisible(chart.DepthAxis()));
  chart.SetView3D(true);
  EXPECT_TRUE(chart.IsAxisVisible(chart.DepthAxis()));
}

// ---- Paging ---------------------------------------------------------------------------------

class PageListener : public IKivEventListener {
 public:
  // Counts only page-change events among all the chart's events.
  void KivEvent(const TKivEvent& event) override {
    if (dynamic_cast<const TChartChangePage*>(&event) != nullptr) ++pages;
  }
  int pages = 0;
};

// 25 points at 10 per page make 3 pages holding 10, 10 and 5 points.
TEST(Pipeline, PagesOfTenPoints) {
  TestChart chart;
  AddSeries(chart, "A", 25);
  PageListener listener;
  chart.AddListener(&listener);
  int changes = 0;
  chart.OnPageChange = [&changes](TPersistent*) { ++changes; };

  chart.SetMaxPointsPerPage(10);
  EXPECT_EQ(chart.PageCount(), 3);
  chart.SetPage(3);
  chart.Render();
  // The last page holds indices 20..24, and by default the bottom axis scales to just those five
  // points.
  EXPECT_EQ(chart.BottomAxis()->Minimum(), 20);
  EXPECT_EQ(chart.BottomAxis()->Maximum(), 24);
  chart.SetScaleLastPage(false);
  chart.Render();
  EXPECT_EQ(chart.BottomAxis()->Maximum(), 28);  // as if the page held ten points

  // A larger page moves back to the last page there is.
  changes = 0;
  // At 20 per page only 2 pages remain, so the current page 3 is clamped to 2 and OnPageChange
  // fires once. The listener has seen this change and the earlier SetPage(3).
  chart.SetMaxPointsPerPage(20);
  EXPECT_EQ(chart.Page(), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_GE(listener.pages, 2);

  chart.SetMaxPointsPerPage(10);
  // SetPage clamps to 1..PageCount: 0 becomes 1 and 99 becomes 3.
  chart.SetPage(0);
  EXPECT_EQ(chart.Page(), 1);
  chart.SetPage(99);
  EXPECT_EQ(chart.Page(), 3);
  chart.PreviousPage();
  EXPECT_EQ(chart.Page(), 2);

  // A negative page size raises with this message and leaves the previous value 10 in place.
  try {
    chart.SetMaxPointsPerPage(-1);
    ADD_FAILURE();
  } catch (const ChartException& e) {
    EXPECT_STREQ(e.what(), "MaxPointsPerPage must be >= 0");
  }
  EXPECT_EQ(chart.MaxPointsPerPage(), 10);
  chart.RemoveListener(&listener);
}

TEST(Pipeline, PrintsEveryPageAndReturnsToTheCurrentOne) {
  namespace fs = std::filesystem;
  // The process id keeps concurrent runs from sharing one directory.
  const fs::path dir = fs::temp_directory_path() / ("kiv_pages_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The file printer is installed process-wide, so it is uninstalled again once the chart's scope
  // ends.
  print::InstallPrinter(
      std::make_unique<print::FilePrinter>((dir / "page.png").string(), print::PaperA4, 20));
  {
    TestChart chart;
    AddSeries(chart, "A", 25);
    chart.SetMaxPointsPerPage(10);
    chart.SetPage(2);
    // With no range, every page is printed, one file each, and the current page is restored
    // afterwards. The range 3..3 prints one page, and the file count is expected to reflect only
    // that call.
    chart.PrintPages();
    EXPECT_EQ(static_cast<print::FilePrinter&>(print::GetPrinter()).Files().size(), 3u);
    EXPECT_EQ(chart.Page(), 2);
    chart.PrintPages(3, 3);
    EXPECT_EQ(static_cast<print::FilePrinter&>(print::GetPrinter()).Files().size(), 1u);
  }
  print::InstallPrinter(nullptr);
  fs::remove_all(dir);
}

// ---- Lists ----------------------------------------------------------------------------------

TEST(Pipeline, ToolsBelongToTheChart) {
  // The flag lets the second tool's destruction be seen after the chart is gone.
  Log log;
  bool destroyed = false;
  {
    TestChart chart;
    auto* first = new LoggingTool(&log);
    chart.Tools().Add(first);
    chart.Tools().Add(new LoggingTool(&log, &destroyed));
    EXPECT_EQ(chart.Tools().Count(), 2);
    EXPECT_EQ(first->ParentChart(), &chart);
    // Deleting a tool directly takes it out of the chart's list, so the broadcast reaches only the
    // remaining tool. The chart's destruction at the end of the scope then destroys that one.
    delete first;  // leaves the list
    EXPECT_EQ(chart.Tools().Count(), 1);
    chart.BroadcastToolEvent(tdBeforeSeries);
    EXPECT_EQ(log, Log{"tool 1"});
  }
  EXPECT_TRUE(destroyed);
}

TEST(Pipeline, RemovingTheSeriesOfAClass) {
  TestChart chart;
  AddSeries<NoAxisSeries>(chart, "Pie", 1);
  BoxSeries* line = AddSeries(chart, "Line", 1);
  AddSeries<NoAxisSeries>(chart, "Pie 2", 1);
  // Removing by a subclass's info takes only series of that class. The base class info then takes
  // every series, subclasses included.
  chart.RemoveAllSeries(NoAxisSeries::Info);
  EXPECT_EQ(chart.SeriesList(), std::vector<TChartSeries*>{line});
  chart.RemoveAllSeries(TChartSeries::Info);
  EXPECT_EQ(chart.SeriesCount(), 0);
}

// While loading, the page is stored unclamped even though the chart has no points, and EndLoading
// keeps it at 3.
TEST(Pipeline, APageReadFromAStreamWaitsForItsPoints) {
  TestChart chart;
  chart.BeginLoading();
  chart.SetMaxPointsPerPage(10);
  chart.SetPage(3);
  chart.EndLoading();
  EXPECT_EQ(chart.Page(), 3);
}

TEST(Pipeline, SeriesEventsReachTheListeners) {
  struct Listener : IKivEventListener {
    std::vector<int> kinds;
    void KivEvent(const TKivEvent& event) override {
      if (const auto* e = dynamic_cast<const TKivSeriesEvent*>(&event)) kinds.push_back(e->Event);
    }
  } listener;
  TestChart chart;
  chart.AddListener(&listener);
  BoxSeries* a = AddSeries(chart, "A", 1);
  AddSeries(chart, "B", 1);
  // Listeners see add, add, exchange and remove. The listener is removed before a is deleted, so
  // deleting the already removed series adds nothing.
  chart.ExchangeSeries(0, 1);
  chart.RemoveSeries(a);
  chart.RemoveListener(&listener);
  delete a;
  EXPECT_EQ(listener.kinds, (std::vector<int>{sekAdded, sekAdded, sekExchanged, sekRemoved}));
}

// The chart counts the colours of its series as they come, change and go.
TEST(Pipeline, FreeColoursFollowTheSeries) {
  TestChart chart;
  // The local names stand for palette entries DefaultSeriesColor(0..2), the first three colours
  // handed out.
  const TColor red = DefaultSeriesColor(0), green = DefaultSeriesColor(1), yellow = DefaultSeriesColor(2);
  BoxSeries* a = AddSeries(chart, "A", 1);
  BoxSeries* b = AddSeries(chart, "B", 1);
  EXPECT_EQ(a->SeriesColor(), red);
  EXPECT_EQ(b->SeriesColor(), green);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), yellow);

  // Recolouring a frees red. Assign from a series coloured red takes red back, leaving yellow as
  // the next free colour.
  a->SetSeriesColor(clBlack);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), red);
  BoxSeries other;
  other.SetSeriesColor(red);
  a->Assign(other);  // takes red again
  EXPECT_EQ(chart.GetFreeSeriesColor(false), yellow);

  // A removed series frees its colour, and a change made outside the chart is not counted. After b
  // is added twice and made green, green counts once and yellow is free.
  chart.RemoveSeries(b);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), green);
  b->SetSeriesColor(clBlack);  // outside the chart: not counted
  chart.AddSeries(b);
  chart.AddSeries(b);  // already there: counted once
  b->SetSeriesColor(green);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), yellow);
  // Deleting a directly frees red. Removing b, the last series, leaves the chart empty and red the
  // first free colour.
  delete a;  // leaves the list without calling back
  EXPECT_EQ(chart.GetFreeSeriesColor(false), red);
  chart.RemoveSeries(b);
  EXPECT_EQ(chart.GetFreeSeriesColor(false), red);
  EXPECT_EQ(chart.SeriesCount(), 0);
  delete b;
}

}  // namespace
}  // namespace kiv
