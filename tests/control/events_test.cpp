// The control's events: their type information, the late-bound sink and its answers, the
// argument conversions, and what a connected sink changes in the chart's mouse handling.
#include "automation/events.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "automation/event_log.h"
#include "automation/typelib.h"
#include "control/events.h"
#include "control/tchart.h"
#include "engine/axis.h"
#include "platform/com/errorinfo.h"
#include "platform/window/replay.h"
#include "series/line.h"

namespace kiv {
namespace {

using automation::TEventLog;

// Matches a whole logged line exactly, arguments included, unlike CountPrefix.
bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Logged lines are the event name followed by its arguments, so a prefix such as OnZoom counts
// every OnZoom line whatever it carries.
int CountPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  return static_cast<int>(
      std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
}

// Each test gets a new 400 by 300 two-dimensional chart with its legend hidden and one point
// series, laid out by a repaint before any mouse input is replayed.
class ControlEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    TChartChart& c = Chart();
    c.SetBounds(0, 0, 400, 300);
    c.SetView3D(false);
    c.Legend()->SetVisible(false);
    std::int32_t index = -1;
    // A failing ASSERT here skips the test body, so tests never run with a null series.
    ASSERT_EQ(control->AddSeries(scPoint, &index), com::S_OK);
    series = static_cast<TCustomSeries*>(c.Series(index));
    // Eleven points on the diagonal: (0,0), (10,10) and so on up to (100,100).
    for (int i = 0; i <= 10; ++i) series->AddXY(i * 10, i * 10);
    // The repaint computes the layout that ChartRect, CalcXPos and the axis positions read.
    c.Repaint();
  }
  TChartChart& Chart() { return control->Chart(); }
  // Connects an event log; answer, when given, runs before each event is logged.
  void Connect(TEventLog::TAnswer answer = {}) {
    // Clears the record so each connection starts empty; Advise then replaces any earlier sink
    // with the new log.
    lines.clear();
    // The log hands each formatted event line to this callback, which appends it to the fixture's
    // lines.
    log = com::MakeCom<TEventLog>([this](const std::string& line) { lines.push_back(line); });
    log->SetAnswer(std::move(answer));
    ASSERT_EQ(control->Advise(log.Get()), com::S_OK);
  }
  // Parses the text script into input steps, replays them on the chart's window, then repaints so
  // a zoom or scroll shows in the axes before the checks.
  void Play(const std::string& script) {
    win::PlayReplay(Chart().Window(), win::ParseReplay(script));
    Chart().Repaint();
  }
  // Formats a point as "x y", the form the replay scripts take.
  static std::string At(TPoint p) { return std::to_string(p.x) + " " + std::to_string(p.y); }
  // A point of the chart area away from every series point.
  TPoint Empty() { return {Chart().ChartRect().left + 10, Chart().ChartRect().bottom - 40}; }
  // The pixel of value index i, valid only after a repaint.
  TPoint PointOf(std::int32_t i) { return {series->CalcXPos(i), series->CalcYPos(i)}; }
  // Press at from, move halfway, move to from+(80,30), release there; for from (50,200) this gives
  // down at 50 200, moves to 90 215 and 130 230, and up at 130 230.
  std::string Drag(const char* button, TPoint from) {
    const TPoint to{from.x + 80, from.y + 30};
    return std::string("down ") + button + " " + At(from) + "\nmove " + At({from.x + 40, from.y + 15}) +
           "\nmove " + At(to) + "\nup " + button + " " + At(to);
  }

  com::ComPtr<TTChart> control = com::MakeCom<TTChart>();
  TCustomSeries* series = nullptr;
  // Stays null until Connect is called.
  com::ComPtr<TEventLog> log;
  std::vector<std::string> lines;
};

TEST(EventTypes, OneListGivesTheLibraryEntryWithFixedNumbersAndByReferenceTypes) {
  const com::TypeInfo& info = automation::EventsInterface();
  // The interface must be flagged as an event interface, carry the events IID and list 56 members.
  EXPECT_TRUE(info.IsEvents);
  EXPECT_EQ(info.Iid, ITChartEvents::InterfaceId);
  EXPECT_EQ(info.Members.size(), 56u);
  // The library must return the very same object by name, compared by pointer.
  EXPECT_EQ(automation::Library().FindInterface("ITChartEvents"), &info);
  struct Case {
    const char* name;
    com::DISPID id;
    std::size_t args;
  };
  // Each event is looked up by name and its dispatch id and parameter count checked; ids are
  // compared numerically, so hex 0x0A equals 10.
  for (const Case& c : {Case{"OnAfterDraw", 1, 0}, Case{"OnClickSeries", 7, 6}, Case{"OnDragOver", 0x0A, 4},
                        Case{"OnDatabaseRecord", 0x1C, 0}, Case{"OnCursorToolChange", 0x28, 7},
                        Case{"OnMouseEnterSeries", 0xC9, 1}, Case{"OnBeforePrint", 0xD3, 0}}) {
    const com::FuncDesc* f = info.Find(c.name);
    // An ASSERT inside the loop ends the whole test, so f is never dereferenced when a name is
    // missing.
    ASSERT_NE(f, nullptr) << c.name;
    EXPECT_EQ(f->Id, c.id) << c.name;
    EXPECT_EQ(f->Params.size(), c.args) << c.name;
  }
  const com::FuncDesc& scroll = *info.Find("OnAllowScroll");
  // The axis is passed by value as VT_I4; the limits and the allow flag are by reference, which
  // sets VT_BYREF on top of the base type.
  EXPECT_EQ(scroll.Params[0].Type, com::VT_I4);
  EXPECT_EQ(scroll.Params[1].Name, "AMin");
  EXPECT_EQ(scroll.Params[1].Type, com::VT_R8 | com::VT_BYREF);
  EXPECT_EQ(scroll.Params[3].Type, com::VT_BOOL | com::VT_BYREF);
  // Out-parameters of string and date type carry VT_BYREF the same way.
  EXPECT_EQ(info.Find("OnGetAxisLabel")->Params[3].Type, com::VT_BSTR | com::VT_BYREF);
  EXPECT_EQ(info.Find("OnCompressFunctionGetDate")->Params[3].Type, com::VT_DATE | com::VT_BYREF);
}

TEST(EventTypes, ConversionsOfButtonsAndShiftStates) {
  // Mouse buttons map to 1, 2 and 4.
  EXPECT_EQ(EventButton(mbLeft), 1);
  EXPECT_EQ(EventButton(mbRight), 2);
  EXPECT_EQ(EventButton(mbMiddle), 4);
  struct Case {
    TShiftState shift;
    std::int32_t expected;
  };
  // EventShift yields one key: with Shift present the result is 1 whatever else is held, Ctrl with
  // Alt gives 4, and Alt alone gives 2. Mouse-button and double-click flags add nothing, so
  // ssLeft|ssDouble gives 0.
  for (const Case& c : {Case{ssShift | ssCtrl, 1}, Case{ssCtrl | ssAlt, 4}, Case{ssAlt, 2}, Case{0, 0},
                        Case{ssLeft | ssDouble, 0}, Case{ssShift | ssAlt | ssCtrl | ssMiddle, 1}})
    EXPECT_EQ(EventShift(c.shift), c.expected) << int{c.shift};
}

// A typed sink answers late-bound calls through its virtuals, by-reference arguments included.
TEST(EventTypes, TypedSinkAnswersLateBoundCalls) {
  // Overrides only two handlers; the dispatch side of ComObject must route Invoke by id to these
  // virtuals.
  struct Typed final : com::ComObject<ITChartEvents> {
    void OnGetLegendText(std::int32_t style, std::int32_t index, std::string& text) override {
      // Appends both by-value arguments so their order is visible: "a" with 2 and 7 becomes
      // "a/2/7".
      text = text + "/" + std::to_string(style) + "/" + std::to_string(index);
    }
    void OnAllowScroll(std::int32_t, double& min, double&, com::VARIANT_BOOL& allow) override {
      min = 5;
      allow = com::VARIANT_FALSE;
    }
  };
  const auto sink = com::MakeCom<Typed>();
  com::Variant text("a");
  std::vector<com::Variant> args = {com::Variant(2), com::Variant(7), com::Variant::Ref(&text)};
  com::DISPID id = 0;
  // A lowercase name is found, so name lookup ignores case.
  ASSERT_EQ(sink->GetIDsOfNames("ongetlegendtext", &id), com::S_OK);
  // The third argument is a reference to text, so the handler's write lands in the test's variant.
  ASSERT_EQ(sink->Invoke(id, com::DISPATCH_METHOD, args, nullptr, nullptr, nullptr), com::S_OK);
  EXPECT_EQ(text.ToString(), "a/2/7");

  com::Variant min(1.0), max(2.0), allow(true);
  args = {com::Variant(3), com::Variant::Ref(&min), com::Variant::Ref(&max), com::Variant::Ref(&allow)};
  // Dispatch id 2 reaches OnAllowScroll: min becomes 5, max stays 2 because the handler leaves it,
  // and allow becomes false.
  ASSERT_EQ(sink->Invoke(2, com::DISPATCH_METHOD, args, nullptr, nullptr, nullptr), com::S_OK);
  EXPECT_EQ(min.ToR8(), 5);
  EXPECT_EQ(max.ToR8(), 2);
  EXPECT_FALSE(allow.ToBool());

  args = {com::Variant(1)};
  // One argument where three are declared is refused before any handler runs.
  EXPECT_EQ(sink->Invoke(id, com::DISPATCH_METHOD, args, nullptr, nullptr, nullptr),
            com::DISP_E_BADPARAMCOUNT);
  args = {com::Variant("x"), com::Variant(7), com::Variant::Ref(&text)};
  std::uint32_t argErr = 99;
  // A string where an integer is expected fails conversion; argErr starts at 99 so the test can
  // see it was set to index 0.
  EXPECT_EQ(sink->Invoke(id, com::DISPATCH_METHOD, args, nullptr, nullptr, &argErr),
            com::DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);
  // An id with no member is refused even with no arguments.
  EXPECT_EQ(sink->Invoke(0x999, com::DISPATCH_METHOD, {}, nullptr, nullptr, nullptr),
            com::DISP_E_MEMBERNOTFOUND);
}

// The dispatch sink reads the answers back; an answer it cannot read, or a failing sink,
// leaves the engine's values and records the failure.
TEST(EventTypes, DispatchSinkReadsAnswersBackAndSurvivesBadSinks) {
  // Lines are discarded; only the answer callback matters in this test.
  auto log = com::MakeCom<TEventLog>([](const std::string&) {});
  std::string answer = "new";
  // Each answer writes through RawRef into the variant the sink passed by reference: new mark
  // text, a non-numeric legend X, and the integer 7 as MoreValues.
  log->SetAnswer([&](const com::FuncDesc& f, std::span<com::Variant> args) {
    if (f.Name == "OnGetSeriesMark") *args[2].RawRef() = com::Variant(answer);
    if (f.Name == "OnGetLegendPos") *args[1].RawRef() = com::Variant("not a number");
    if (f.Name == "OnSeriesBeforeAdd") *args[1].RawRef() = com::Variant(std::int32_t{7});
  });
  // Wraps the log's IDispatch behind typed calls, turning C++ references into by-reference
  // variants and reading them back after Invoke.
  const auto sink = com::MakeCom<TDispatchEventSink>(log.Get());
  std::string text = "old";
  sink->OnGetSeriesMark(0, 1, text);
  EXPECT_EQ(text, "new");
  int x = 10, y = 20, color = 30;
  // "not a number" cannot be read as an int, so x keeps its 10.
  sink->OnGetLegendPos(0, x, y, color);
  EXPECT_EQ(x, 10);
  com::VARIANT_BOOL more = com::VARIANT_FALSE;
  sink->OnSeriesBeforeAdd(0, more);
  // Reading 7 back as a bool gives VARIANT_TRUE.
  EXPECT_EQ(more, com::VARIANT_TRUE);  // any value other than 0 is true

  struct Failing final : com::ComObject<com::IDispatch> {
    const com::TypeInfo* GetTypeInfo() override { return nullptr; }
    HRESULT GetIDsOfNames(std::string_view, com::DISPID*) override { return com::DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(com::DISPID, std::uint16_t, std::span<com::Variant> args, com::Variant*, com::ExcepInfo* e,
                   std::uint32_t*) override {
      // Writes into the last by-reference argument before failing, to show that the sink discards
      // answers from a failed call.
      if (!args.empty() && (args.back().Type() & com::VT_BYREF)) *args.back().RawRef() = com::Variant("lost");
      e->Description = "handler broke";
      return com::DISP_E_EXCEPTION;
    }
  };
  const auto failing = com::MakeCom<TDispatchEventSink>(com::MakeCom<Failing>().Get());
  // Cleared first so the error info read below can only come from this call.
  com::ClearErrorInfo();
  text = "kept";
  failing->OnGetSeriesMark(0, 1, text);
  EXPECT_EQ(text, "kept");
  const auto error = com::GetErrorInfo();
  ASSERT_TRUE(error);
  // The recorded description is the event name, a colon and the handler's own text.
  EXPECT_EQ(error->Description, "OnGetSeriesMark: handler broke");
}

// For each button and place, the drag is replayed twice: with no sink it neither zooms nor scrolls
// and the left axis stays automatic, while with a log connected the same drag fires OnZoom or
// OnScroll and the left axis leaves automatic.
TEST_F(ControlEvents, WithoutASinkAPressStartsNoDragAndWithOneTheSamePressDoes) {
  struct Case {
    const char* button;
    TPoint at;
    const char* event;
  };
  for (const Case& c : {Case{"left", Empty(), "OnZoom"}, Case{"right", Empty(), "OnScroll"},
                        Case{"left", PointOf(3), "OnZoom"}, Case{"right", PointOf(3), "OnScroll"}}) {
    SCOPED_TRACE(std::string(c.button) + " " + At(c.at));
    // Advise with null disconnects the previous iteration's log, so the first half runs with no
    // sink.
    control->Advise(nullptr);
    lines.clear();
    const double min = Chart().LeftAxis()->Minimum();
    Play(Drag(c.button, c.at));
    EXPECT_FALSE(Chart().Zoomed());
    EXPECT_EQ(Chart().LeftAxis()->Minimum(), min);
    EXPECT_TRUE(Chart().LeftAxis()->Automatic());

    Connect();
    Play(Drag(c.button, c.at));
    EXPECT_GE(CountPrefix(lines, c.event), 1);
    EXPECT_FALSE(Chart().LeftAxis()->Automatic());
    // Undoing the zoom and restoring automatic axes lets the next case's first half expect an
    // automatic axis again.
    Chart().UndoZoom();
    Chart().LeftAxis()->SetAutomatic(true);
    Chart().BottomAxis()->SetAutomatic(true);
    Chart().Repaint();
  }
}

TEST_F(ControlEvents, MouseEventsCarryHostButtonsAndOneShiftKey) {
  Connect();
  struct Case {
    const char* input;
    const char* down;
  };
  for (const Case& c : {Case{"left 5 6 shift ctrl", "OnMouseDown Button=1 Shift=1 X=5 Y=6"},
                        Case{"left 5 6 ctrl alt", "OnMouseDown Button=1 Shift=4 X=5 Y=6"},
                        Case{"right 5 6 alt", "OnMouseDown Button=2 Shift=2 X=5 Y=6"},
                        Case{"middle 5 6", "OnMouseDown Button=4 Shift=0 X=5 Y=6"}}) {
    lines.clear();
    // The first word of the input is the button, reused for the matching release.
    const std::string button = std::string(c.input).substr(0, std::string(c.input).find(' '));
    Play(std::string("down ") + c.input + "\nup " + button + " 5 6");
    EXPECT_TRUE(Has(lines, c.down)) << c.input;
  }
  lines.clear();
  // Outside the chart area nothing handles a press: the background hears of it.
  Play("move 7 8 shift\ndown left 7 8\nup left 7 8\ndblclick left 7 8");
  // The whole sequence must match: the move carries Shift 1; a press outside the chart area gives
  // MouseDown, ClickBackground, OnClick and MouseUp in that order; the double click gives
  // OnDblClick followed by its own press and release.
  const std::vector<std::string> expected = {"OnMouseMove Shift=1 X=7 Y=8",
                                             "OnMouseDown Button=1 Shift=0 X=7 Y=8",
                                             "OnClickBackground Button=1 Shift=0 X=7 Y=8",
                                             "OnClick",
                                             "OnMouseUp Button=1 Shift=0 X=7 Y=8",
                                             "OnDblClick",
                                             "OnMouseDown Button=1 Shift=0 X=7 Y=8",
                                             "OnClickBackground Button=1 Shift=0 X=7 Y=8",
                                             "OnMouseUp Button=1 Shift=0 X=7 Y=8"};
  EXPECT_EQ(lines, expected);
}

TEST_F(ControlEvents, AxisNumbersFollowTheSideAndCustomAxesTheirPlaceInTheList) {
  TChartChart& c = Chart();
  // Two custom axes are added and the second is used, so its number shows that the place in the
  // list counts.
  c.CustomAxes()->Add();
  TChartAxis* second = c.CustomAxes()->Add();
  second->SetPositionPercent(50);
  // The series is plotted against the second custom axis, and the repaint lays it out at half
  // width so PosAxis and IStartPos are valid.
  series->SetCustomVertAxis(second);
  c.Repaint();
  struct Case {
    TChartAxis* axis;
    std::int32_t expected;
  };
  // Standard axes are numbered 0 to 4 by side; custom axes follow from 5 in list order, so the
  // second is 6.
  for (const Case& k : {Case{c.LeftAxis(), 0}, Case{c.TopAxis(), 1}, Case{c.RightAxis(), 2},
                        Case{c.BottomAxis(), 3}, Case{c.DepthAxis(), 4}, Case{second, 6}})
    EXPECT_EQ(EventAxis(c, k.axis), k.expected);

  Connect();
  // One pixel left of the axis line and 4 below its start, where a press should count as an axis
  // click.
  const TPoint at{second->PosAxis() - 1, second->IStartPos() + 4};
  Play(Drag("left", at));
  EXPECT_TRUE(Has(
      lines, "OnClickAxis Axis=6 Button=1 Shift=0 X=" + std::to_string(at.x) + " Y=" + std::to_string(at.y)));
  // An axis click stays handled: no zoom, no background click.
  EXPECT_EQ(CountPrefix(lines, "OnZoom"), 0);
  EXPECT_EQ(CountPrefix(lines, "OnClickBackground"), 0);
}

TEST_F(ControlEvents, StopMouseInASeriesClickPreventsTheZoomAndTheBackgroundClick) {
  Connect([this](const com::FuncDesc& f, std::span<com::Variant>) {
    // The answer runs during the click, so StopMouse takes effect before the control goes on to
    // zoom or report a background click.
    if (f.Name == "OnClickSeries") control->StopMouse();
  });
  Play(Drag("left", PointOf(4)));
  // Point 4 of series 0 is reported once with button 1.
  EXPECT_EQ(CountPrefix(lines, "OnClickSeries SeriesIndex=0 ValueIndex=4 Button=1"), 1);
  EXPECT_EQ(CountPrefix(lines, "OnClickBackground"), 0);
  EXPECT_EQ(CountPrefix(lines, "OnZoom"), 0);
  EXPECT_FALSE(Chart().Zoomed());

  // Without StopMouse, a middle press (no zoom, no scroll) on a point reaches the background.
  Connect();
  // A middle press neither zooms nor scrolls, so after the series click it goes on to the
  // background.
  Play("down middle " + At(PointOf(4)) + "\nup middle " + At(PointOf(4)));
  std::vector<std::string> clicks;
  // Keeps only the event names of click lines so their order can be compared.
  for (const std::string& l : lines)
    if (l.starts_with("OnClickSeries") || l.starts_with("OnClickBackground"))
      clicks.push_back(l.substr(0, l.find(' ')));
  EXPECT_EQ(clicks, (std::vector<std::string>{"OnClickSeries", "OnClickBackground"}));
  // A left press on a point zooms without a background click.
  lines.clear();
  // A left drag from a point zooms once and is not reported as a background click.
  Play(Drag("left", PointOf(4)));
  EXPECT_EQ(CountPrefix(lines, "OnZoom"), 1);
  EXPECT_EQ(CountPrefix(lines, "OnClickBackground"), 0);
}

TEST_F(ControlEvents, WithoutASinkByReferenceValuesKeepTheEnginesAnswer) {
  TChartChart& c = Chart();
  series->Pointer()->SetStyle(psDiamond);
  // With no sink the pointer style is the series' own.
  EXPECT_EQ(series->PointerStyle(2), psDiamond);
  const std::int32_t count = series->Count();
  series->AddXY(200, 5);
  EXPECT_EQ(series->Count(), count + 1);  // "go on"
  double value = 3;
  // The stop flag comes back exactly as passed, for both true and false.
  for (bool stop : {true, false}) {
    bool flag = stop;
    c.OnGetNextAxisLabel(c.LeftAxis(), 0, value, flag);
    EXPECT_EQ(flag, stop);
  }
}

TEST_F(ControlEvents, ConnectedSinksAnswerByReference) {
  TChartChart& c = Chart();
  // Answers refuse the added point, force a circle pointer and, for the left axis (0) only, return
  // label value 25 with MoreLabels true while the label index is below 2.
  Connect([](const com::FuncDesc& f, std::span<com::Variant> args) {
    if (f.Name == "OnSeriesBeforeAdd") *args[1].RawRef() = com::Variant(false);
    if (f.Name == "OnGetSeriesPointerStyle") *args[2].RawRef() = com::Variant(std::int32_t{psCircle});
    if (f.Name == "OnGetNextAxisLabel" && args[0].ToI4() == 0) {
      *args[2].RawRef() = com::Variant(25.0);
      *args[3].RawRef() = com::Variant(args[1].ToI4() < 2);
    }
  });
  log->SetAllEvents(true);
  const std::int32_t count = series->Count();
  series->AddXY(200, 5);
  // The false answer refused the point, so the count is unchanged.
  EXPECT_EQ(series->Count(), count);
  EXPECT_TRUE(Has(lines, "OnSeriesBeforeAdd SeriesIndex=0 MoreValues=true"));
  EXPECT_EQ(series->PointerStyle(2), psCircle);

  double value = 3;
  bool stop = true;
  // Index 1 is below 2, so MoreLabels is true and stop comes back false, with the value set to 25.
  c.OnGetNextAxisLabel(c.LeftAxis(), 1, value, stop);
  EXPECT_FALSE(stop);
  EXPECT_EQ(value, 25);
  // A handler that leaves MoreLabels alone stops after the first request.
  stop = false;
  c.OnGetNextAxisLabel(c.BottomAxis(), 0, value, stop);
  EXPECT_TRUE(stop);

  lines.clear();
  c.Repaint();
  // On a repaint the bottom axis is asked for a next label once, at index 0, since it stops there;
  // axis labels, the series' draw-values event and the after-draw event are logged too.
  EXPECT_EQ(CountPrefix(lines, "OnGetNextAxisLabel Axis=3 LabelIndex=0"), 1);
  EXPECT_GT(CountPrefix(lines, "OnGetAxisLabel Axis=3 SeriesIndex=-1"), 0);
  EXPECT_EQ(CountPrefix(lines, "OnSeriesBeforeDrawValues SeriesIndex=0"), 1);
  EXPECT_EQ(CountPrefix(lines, "OnAfterDraw"), 1);
}

TEST_F(ControlEvents, AdviseTakesTypedSinksAndRefusesOtherObjects) {
  struct Typed final : com::ComObject<ITChartEvents> {
    int zooms = 0;
    void OnZoom() override { ++zooms; }
  };
  const auto typed = com::MakeCom<Typed>();
  // A typed sink is taken directly and returned by EventSink as the same pointer.
  ASSERT_EQ(control->Advise(typed.Get()), com::S_OK);
  EXPECT_EQ(control->EventSink(), typed.Get());
  Play(Drag("left", Empty()));
  // Dragging over empty space with a sink zooms, which the typed sink counts once.
  EXPECT_EQ(typed->zooms, 1);

  struct Plain final : com::ComObject<com::IPropertyNotifySink> {
    HRESULT OnChanged(std::int32_t) override { return com::S_OK; }
    HRESULT OnRequestEdit(std::int32_t) override { return com::S_OK; }
  };
  // An object without the events interface is refused and the current sink stays.
  EXPECT_EQ(control->Advise(com::MakeCom<Plain>().Get()), com::E_NOINTERFACE);
  EXPECT_EQ(control->EventSink(), typed.Get());
  // Advise with null succeeds and clears the sink.
  EXPECT_EQ(control->Advise(nullptr), com::S_OK);
  EXPECT_EQ(control->EventSink(), nullptr);
}

}  // namespace
}  // namespace kiv
