/*
 * Exercises TChartSeries both alone and inside a chart: adding points in X order, colours, nulls
 * and labels, deleting and sorting, the visible index range, legend and mark texts, sample values,
 * data sources and functions, and the binary Data block. Small subclasses override one hook each.
 * RecordingChart counts repaint requests and captures series events. RangeSeries fixes the
 * position axis ends, HorizontalSeries swaps value and position, and ExtraListSeries adds a third
 * value list fed from its staged TempValue. Values copies a list for comparison, and ErrorOf turns
 * a ChartException into its message.
 */
#include "engine/series.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/exceptions.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/marks.h"

namespace kiv {
namespace {

// A chart that records what the series ask of it.
class RecordingChart : public TCustomAxisPanel {
 public:
  // Counts repaint requests instead of painting, so a test can check when a series asks for one.
  int invalidates = 0;
  std::vector<std::pair<TKivSeriesEventStyle, TChartSeries*>> events;
  void Invalidate() override { ++invalidates; }
  // Records each event with its series, in order, instead of broadcasting it.
  void BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series) override {
    events.emplace_back(event, series);
  }
};

// A series whose position axis shows a fixed range.
class RangeSeries : public TChartSeries {
 public:
  double minEnd = 0, maxEnd = 0;

 protected:
  // Always reports its ends as usable, so CalcFirstLastVisibleIndex clips against minEnd..maxEnd.
  bool PositionAxisEnds(double& lo, double& hi) const override {
    lo = minEnd;
    hi = maxEnd;
    return true;
  }
};

// A series drawn horizontally: values on X, positions on Y.
class HorizontalSeries : public TChartSeries {
 public:
  // Positions go on Y and must stay ascending, while X holds the values in any order.
  HorizontalSeries() {
    SetHorizontal();
    XValues()->SetOrder(loNone);
    YValues()->SetOrder(loAscending);
  }
};

// A series with one extra value list.
class ExtraListSeries : public TChartSeries {
 public:
  // Built with the series passed in. The tests expect this list to grow, shrink and be read
  // together with X and Y.
  ExtraListSeries() { extra = new TChartValueList(this, "Z"); }
  TChartValueList* extra;
};

// Copies Count values starting at Data(), so an empty list gives an empty vector.
std::vector<double> Values(const TChartValueList* list) {
  return std::vector<double>(list->Data(), list->Data() + list->Count());
}

// Returns the message of a ChartException raised by f, or an empty string if f returns normally.
// Other exception types pass through.
std::string ErrorOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ChartException& e) {
    return e.what();
  }
  return "";
}

// ---------------------------------------------------------------- Adding

TEST(Series, AddPutsValuesAtTheNextPosition) {
  TChartSeries vertical;
  // Add without an X uses the point count as the position, giving 0, 1, 2.
  for (int i = 0; i < 3; ++i) vertical.Add(5);
  EXPECT_EQ(Values(vertical.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Values(vertical.YValues()), (std::vector<double>{5, 5, 5}));

  HorizontalSeries horizontal;
  for (int i = 0; i < 3; ++i) horizontal.Add(5);
  EXPECT_EQ(Values(horizontal.YValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Values(horizontal.XValues()), (std::vector<double>{5, 5, 5}));
  // For a horizontal series, PointValue reads X, the value axis.
  EXPECT_EQ(horizontal.PointValue(1), 5);
}

TEST(Series, AddXYKeepsXOrder) {
  TChartSeries s;
  std::vector<std::int32_t> indices;
  // AddXY returns the index where the point lands in the ascending X list. 3 goes to 0, 1 goes in
  // front of it at 0, and 2 lands between them at 1.
  for (auto [x, y] : {std::pair{3.0, 1.0}, {1.0, 2.0}, {2.0, 3.0}}) indices.push_back(s.AddXY(x, y));
  EXPECT_EQ(indices, (std::vector<std::int32_t>{0, 0, 1}));
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{2, 3, 1}));
}

TEST(Series, ExtraListsTakeTheirStagedValue) {
  ExtraListSeries s;
  // Each extra value is staged before its add and moves with its point. The second point sorts
  // first, so the list reads 8, 7.
  s.extra->SetTempValue(7);
  s.AddXY(2, 20);
  s.extra->SetTempValue(8);
  s.AddXY(1, 10);
  EXPECT_EQ(Values(s.extra), (std::vector<double>{8, 7}));
}

// Adding a block of points gives what adding them one by one gives, in one step or not, from
// arrays or from blocks of values that an empty series takes over without copying.
TEST(Series, AddXYsIsAddXYPointByPoint) {
  // Each case builds the same points three ways: AddXY one by one, AddXYs from vectors, and AddXYs
  // from moved blocks. The series starts either empty or with one point at X 0, with or without a
  // label, inside BeginUpdate or not.
  const struct {
    const char* name;
    std::vector<double> x, y;
    bool updating, labelled, empty;
    bool takesTheArray;
  } cases[] = {
      {"in order, updating", {1, 2, 2, 5}, {10, 20, 30, 40}, true, false, false, false},
      {"out of order", {4, 1, 3}, {40, 10, 30}, true, false, false, false},
      {"not updating", {1, 2}, {10, 20}, false, false, false, false},
      {"with labels", {1, 2}, {10, 20}, true, true, false, false},
      {"empty, in order", {1, 2, 2, 5}, {10, 20, 30, 40}, true, false, true, true},
      {"empty, out of order", {4, 1, 3}, {40, 10, 30}, true, false, true, false},
      {"empty, not updating", {1, 2}, {10, 20}, false, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExtraListSeries one, block, taken;
    for (ExtraListSeries* s : {&one, &block, &taken}) {
      // The staged extra value 9 must reach every added point in all three ways.
      s->extra->SetTempValue(9);
      if (!c.empty) s->AddXY(0, 0);
      if (c.labelled) s->SetPointLabel(0, "first");
      if (c.updating) s->BeginUpdate();
    }
    for (std::size_t i = 0; i < c.x.size(); ++i) one.AddXY(c.x[i], c.y[i]);
    block.AddXYs(c.x, c.y);
    TValueBlock xs, ys;
    for (std::size_t i = 0; i < c.x.size(); ++i) xs.push_back(c.x[i]), ys.push_back(c.y[i]);
    // Taken before the move, so the series can be shown to adopt this buffer or to copy it.
    const double* array = ys.data();
    taken.AddXYs(std::move(xs), std::move(ys));
    for (ExtraListSeries* s : {&block, &taken}) {
      EXPECT_EQ(Values(s->XValues()), Values(one.XValues()));
      EXPECT_EQ(Values(s->YValues()), Values(one.YValues()));
      EXPECT_EQ(Values(s->extra), Values(one.extra));
      EXPECT_EQ(s->Labels().Count(), one.Labels().Count());
    }
    // Only an empty, updating series with points in order takes the array itself.
    EXPECT_EQ(taken.YValues()->Data() == array, c.takesTheArray);
  }
}

// A block of values grows, copies and compares as an array does.
TEST(Series, ValueBlockHoldsItsValues) {
  // Grows well past its initial size, then appends a vector: 3 + 1000 + 2 = 1005 values, ending in
  // 8.
  TValueBlock a{1, 2, 3};
  for (int i = 0; i < 1000; ++i) a.push_back(i);
  a.append(std::vector<double>{7, 8});
  ASSERT_EQ(a.size(), 1005u);
  EXPECT_EQ(a[1004], 8);
  const TValueBlock copy = a;
  EXPECT_TRUE(copy == a);
  // A copy gets its own buffer, a move leaves the source empty, and clear releases the storage
  // down to capacity 0.
  EXPECT_NE(copy.data(), a.data());
  TValueBlock moved = std::move(a);
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(moved.back(), 8);
  moved.clear();
  EXPECT_EQ(moved.capacity(), 0u);
}

TEST(Series, BeforeAddCanRefuseAndAfterAddSeesTheIndex) {
  TChartSeries s;
  std::vector<std::int32_t> added;
  // Refuses any point whose staged X is negative. A refused AddXY returns -1 and adds nothing.
  s.OnBeforeAdd = [](TChartSeries* sender) { return sender->XValues()->TempValue() >= 0; };
  s.OnAfterAdd = [&](TChartSeries*, std::int32_t index) { added.push_back(index); };
  EXPECT_EQ(s.AddXY(-1, 1), -1);
  EXPECT_EQ(s.AddXY(4, 1), 0);
  // X 2 sorts before 4, so it lands at index 0, and the after-add handler is told 0 for both adds.
  EXPECT_EQ(s.AddXY(2, 1), 0);
  EXPECT_EQ(s.Count(), 2);
  EXPECT_EQ(added, (std::vector<std::int32_t>{0, 0}));
  s.BeginUpdate();
  s.AddXY(9, 1);
  s.EndUpdate();
  EXPECT_EQ(added.size(), 2u);  // no after-add events while updating
}

TEST(Series, PlainPointsCarryNoColourOrLabelStorage) {
  TChartSeries s;
  // clKivColor stands for the series default, so 100 such points create no colour list, and empty
  // labels create no label entries.
  for (int i = 0; i < 100; ++i) s.AddXY(i, i, "", clKivColor);
  EXPECT_EQ(s.ColorList(), nullptr);
  EXPECT_EQ(s.Labels().Count(), 0);
  // The first explicit colour creates the list sized to every point, 101, with the earlier entries
  // read back as clKivColor.
  s.AddXY(200, 1, "", clRed);
  ASSERT_NE(s.ColorList(), nullptr);
  EXPECT_EQ(s.ColorList()->size(), 101u);
  EXPECT_EQ(s.StoredColor(0), clKivColor);
  EXPECT_EQ(s.StoredColor(100), clRed);
}

// ---------------------------------------------------------------- Colours, nulls, labels

TEST(Series, NullPoints) {
  TChartSeries s;
  s.SetSeriesColor(clBlue);
  // A point added with clNone counts as null, and so does AddNull, which can still carry a label.
  s.AddXY(0, 1, "", clNone);
  s.AddNull("gap");
  s.Add(3);
  EXPECT_TRUE(s.IsNull(0));
  EXPECT_TRUE(s.IsNull(1));
  EXPECT_FALSE(s.IsNull(2));
  EXPECT_EQ(s.PointLabel(1), "gap");
  // Storing clKivColor over clNone clears the null, and the point then shows the series colour.
  s.SetPointColor(0, clKivColor);
  EXPECT_FALSE(s.IsNull(0));
  EXPECT_EQ(s.PointColor(0), clBlue);
  s.SetNull(2);
  EXPECT_TRUE(s.IsNull(2));
}

TEST(Series, ColorEachPointTakesPaletteColoursUnlessExplicit) {
  TChartSeries s;
  s.SetSeriesColor(clBlack);
  s.Add(1);
  s.Add(2, "", clFuchsia);
  s.Add(3);
  EXPECT_EQ(s.PointColor(0), clBlack);
  // Palette colours follow the point index, so point 2 gets palette entry 2, while point 1 keeps
  // its explicit colour.
  s.SetColorEachPoint(true);
  EXPECT_EQ(s.PointColor(0), DefaultSeriesColor(0));
  EXPECT_EQ(s.PointColor(1), clFuchsia);
  EXPECT_EQ(s.PointColor(2), DefaultSeriesColor(2));
  EXPECT_EQ(DefaultSeriesColor(22), RGB(255, 255, 0));
}

TEST(Series, StoringTheDefaultColourWithoutAColourListDoesNothing) {
  // With no colour list, storing the default colour must not create one.
  TChartSeries s;
  s.Add(1);
  s.SetPointColor(0, clKivColor);
  EXPECT_EQ(s.ColorList(), nullptr);
}

TEST(LabelsList, Rules) {
  // The labels list grows only when a non-empty label needs a slot past its end. Reading past the
  // end gives an empty string.
  TLabelsList labels;
  labels.Insert(0, "");
  EXPECT_EQ(labels.Count(), 0);  // empty labels on an empty list take no room
  labels.Insert(3, "d");
  EXPECT_EQ(labels.Count(), 4);
  EXPECT_EQ(labels.Label(0), "");
  EXPECT_EQ(labels.Label(3), "d");
  EXPECT_EQ(labels.Label(10), "");
  labels.Insert(0, "");
  EXPECT_EQ(labels.Count(), 5);  // once there are entries, empty ones are kept
  // Setting index 7 extends the list to 8 entries, padded with empty labels. Delete(4, 10) is
  // clamped to the end, leaving 4.
  labels.SetLabel(7, "h");
  EXPECT_EQ(labels.Count(), 8);
  labels.Delete(4, 10);
  EXPECT_EQ(labels.Count(), 4);
  labels.Exchange(0, 12);  // beyond the end: grows instead of failing
  EXPECT_EQ(labels.Label(12), "");
}

TEST(Series, LabelsFollowPointsThroughOrderedAdds) {
  // A label travels with its point when later adds with smaller X are inserted in front of it, so
  // "three" ends at index 2.
  TChartSeries s;
  s.AddXY(1, 0);
  s.AddXY(3, 0, "three");
  s.AddXY(2, 0);
  EXPECT_EQ(s.PointLabel(0), "");
  EXPECT_EQ(s.PointLabel(1), "");
  EXPECT_EQ(s.PointLabel(2), "three");
}

// ---------------------------------------------------------------- Deleting and sorting

TEST(Series, DeleteOutOfBoundsNamesTheRange) {
  TChartSeries s;
  for (int i = 0; i < 3; ++i) s.Add(i);
  // The message names the valid range 0 to Count-1, and a failed delete leaves the points intact.
  EXPECT_EQ(ErrorOf([&] { s.Delete(3); }), "Series Delete: ValueIndex 3 out of bounds (0 to 2).");
  EXPECT_EQ(ErrorOf([&] { s.Delete(-1); }), "Series Delete: ValueIndex -1 out of bounds (0 to 2).");
  EXPECT_EQ(s.Count(), 3);
}

TEST(Series, DeleteRemovesFromEveryList) {
  ExtraListSeries s;
  // Labels p0..p4 are set, and only point 3 gets a stored colour.
  for (int i = 0; i < 5; ++i) s.AddXY(i, i * 10, "p" + std::to_string(i), i == 3 ? clRed : clKivColor);
  s.Delete(1);
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 2, 3, 4}));
  EXPECT_EQ(s.extra->Count(), 4);
  EXPECT_EQ(s.PointLabel(1), "p2");
  EXPECT_EQ(s.StoredColor(2), clRed);
  // Deleting one point shifts labels and colours with it. A range past the end is clamped, a start
  // past the end deletes nothing, and emptying the series drops its colour list.
  s.DeleteRange(1, 100);  // clamped to the points there are
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0}));
  ASSERT_NE(s.ColorList(), nullptr);
  EXPECT_EQ(s.ColorList()->size(), 1u);
  s.DeleteRange(5, 1);
  EXPECT_EQ(s.Count(), 1);
  s.DeleteRange(0, 1);
  EXPECT_EQ(s.ColorList(), nullptr);  // discarded once empty
}

TEST(Series, SortByLabels) {
  TChartSeries s;
  // Sorting by label moves Y values and colours with their labels, but X comes back as 0, 1, 2, so
  // positions are renumbered.
  s.AddXY(0, 3, "c");
  s.AddXY(1, 1, "a", clRed);
  s.AddXY(2, 2, "b");
  s.SortByLabels(loAscending);
  EXPECT_EQ(Values(s.YValues()), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(Values(s.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(s.StoredColor(0), clRed);
  s.SortByLabels(loDescending);
  EXPECT_EQ(s.PointLabel(0), "c");
  // loNone leaves the current order as it is.
  s.SortByLabels(loNone);
  EXPECT_EQ(s.PointLabel(0), "c");
}

// ---------------------------------------------------------------- Visible range

TEST(Series, VisibleRange) {
  RangeSeries s;
  // X positions 5, 10, 15, 25 against axis ends 10..20 leave indices 1 and 2 visible.
  for (double x : {5, 10, 15, 25}) s.AddXY(x, 1);
  s.minEnd = 10;
  s.maxEnd = 20;
  s.CalcFirstLastVisibleIndex();
  EXPECT_EQ(s.FirstValueIndex(), 1);
  EXPECT_EQ(s.LastValueIndex(), 2);
  EXPECT_EQ(s.VisibleCount(), 2);
  // Keeping a point beyond the end extends the last index to 3, the first point past 20.
  s.SetKeepPointBeyondEnd(true);
  s.CalcFirstLastVisibleIndex();
  EXPECT_EQ(s.LastValueIndex(), 3);

  // When no point falls within 30..40, both indices are -1.
  s.minEnd = 30;
  s.maxEnd = 40;
  s.CalcFirstLastVisibleIndex();
  EXPECT_EQ(s.FirstValueIndex(), -1);
  EXPECT_EQ(s.LastValueIndex(), -1);

  // Without clipping to the axis range, every point counts: 0 to 3.
  s.SetClipToAxisRange(false);
  s.CalcFirstLastVisibleIndex();
  EXPECT_EQ(s.FirstValueIndex(), 0);
  EXPECT_EQ(s.LastValueIndex(), 3);

  // An empty series has no visible range.
  RangeSeries empty;
  empty.CalcFirstLastVisibleIndex();
  EXPECT_EQ(empty.FirstValueIndex(), -1);
}

TEST(Series, DrawPointsVisitsTheVisibleRange) {
  struct Drawn : RangeSeries {
    std::vector<std::int32_t> points;
    // Records indices instead of drawing, which shows that DrawPoints visits only First..Last.
    void DrawPoint(std::int32_t index) override { points.push_back(index); }
  } s;
  for (double x : {5, 10, 15, 25}) s.AddXY(x, 1);
  s.minEnd = 10;
  s.maxEnd = 20;
  s.CalcFirstLastVisibleIndex();
  s.DrawPoints();
  EXPECT_EQ(s.points, (std::vector<std::int32_t>{1, 2}));
}

// ---------------------------------------------------------------- Texts

TEST(Series, PercentOfAllZeroValuesIsHundred) {
  TChartSeries s;
  // With a total of zero, each point's percent text reads 100 %.
  s.Add(0);
  s.Add(0);
  EXPECT_EQ(s.PercentText(1, false), "100 %");
}

TEST(Series, LegendStrings) {
  TChartSeries s;
  s.Add(25, "Cars");
  s.Add(75);
  // The separator byte that LegendString places between the two parts of a legend string.
  const std::string sep(1, '\x06');
  struct Case {
    std::int32_t index;
    TLegendTextStyle style;
    std::string text;
  };
  // Point 0 has label Cars and value 25; point 1 has no label and value 75. The total is 100, so
  // values and percents read alike. Without a label, only the number is left.
  const Case cases[] = {
      {0, ltsPlain, "Cars"},
      {0, ltsLeftValue, "25" + sep + "Cars"},
      {0, ltsRightValue, "Cars" + sep + "25"},
      {0, ltsLeftPercent, "25 %" + sep + "Cars"},
      {0, ltsRightPercent, "Cars" + sep + "25 %"},
      {0, ltsXValue, "0"},
      {0, ltsValue, "25"},
      {0, ltsPercent, "25 %"},
      {1, ltsXAndValue, "1" + sep + "75"},
      {1, ltsXAndPercent, "1" + sep + "75 %"},
      {1, ltsLeftValue, "75"},  // no separator without a label
      {1, ltsRightPercent, "75 %"},
  };
  for (const Case& c : cases) EXPECT_EQ(s.LegendString(c.index, c.style), c.text) << int(c.style);
  // The optional flags append the total, with a carriage return before "of" when the second flag
  // is set.
  EXPECT_EQ(s.PercentText(0, true), "25 % of 100");
  EXPECT_EQ(s.PercentText(0, true, true), "25 %\rof 100");
}

TEST(Series, MarkTextIsTheLabelOrTheValueAndTheEventMayChangeIt) {
  TChartSeries s;
  s.Add(1234.5, "Cars");
  s.Add(1234.5);
  EXPECT_EQ(s.ValueMarkText(0), "Cars");
  // Without a label, the mark shows the value with a thousands separator. The handler may then
  // rewrite the text in place.
  EXPECT_EQ(s.ValueMarkText(1), "1,234.5");
  s.OnGetMarkText = [](TChartSeries*, std::int32_t index, std::string& text) {
    text += "#" + std::to_string(index);
  };
  EXPECT_EQ(s.ValueMarkText(1), "1,234.5#1");
}

// ---------------------------------------------------------------- Sample values

TEST(Series, SampleValues) {
  RecordingChart chart;
  auto* s = new TChartSeries;
  chart.AddSeries(s);
  // FillSampleValues(0) makes 25 points with X from 0 and Y in 0..10000, and clears HasOwnData.
  s->SetHasOwnData(true);
  s->FillSampleValues(0);
  ASSERT_EQ(s->Count(), 25);
  EXPECT_FALSE(s->HasOwnData());
  for (std::int32_t i = 0; i < 25; ++i) {
    EXPECT_EQ(s->XValues()->Value(i), i);
    EXPECT_GE(s->YValues()->Value(i), 0);
    EXPECT_LT(s->YValues()->Value(i), 10000);
  }
  // A negative count raises and leaves the existing 25 points.
  EXPECT_EQ(ErrorOf([&] { s->FillSampleValues(-1); }), "FillSampleValues NumValues must be > 0");
  EXPECT_EQ(s->Count(), 25);

  TChartSeries alone;
  // Outside a chart, the positions still start at 0.
  alone.FillSampleValues(7);
  EXPECT_EQ(Values(alone.XValues()), (std::vector<double>{0, 1, 2, 3, 4, 5, 6}));
}

// ---------------------------------------------------------------- Chart membership

TEST(Series, JoiningAChartTakesAFreeColourAndIsBroadcast) {
  RecordingChart chart;
  auto* a = new TChartSeries;
  auto* b = new TChartSeries;
  chart.AddSeries(a);
  chart.AddSeries(b);
  // Joining a chart gives each series the next free colour: clRed, then clGreen.
  EXPECT_EQ(a->SeriesColor(), clRed);
  EXPECT_EQ(b->SeriesColor(), clGreen);
  a->SetTitle("A");
  a->SetActive(false);
  chart.RemoveSeries(b);
  using Event = std::pair<TKivSeriesEventStyle, TChartSeries*>;
  // Title and Active changes are broadcast too. After removal, b has no parent chart, and the test
  // deletes it itself.
  EXPECT_EQ(chart.events,
            (std::vector<Event>{
                {sekAdded, a}, {sekAdded, b}, {sekTitleChanged, a}, {sekActiveChanged, a}, {sekRemoved, b}}));
  EXPECT_EQ(chart.SeriesCount(), 1);
  EXPECT_EQ(b->ParentChart(), nullptr);
  delete b;
}

TEST(Series, EndUpdateRefreshesDependentsOnceAndRepaints) {
  RecordingChart chart;
  // The counters are reset after AddSeries, so only the update block is measured.
  auto* s = chart.AddSeries(new TChartSeries);
  chart.invalidates = 0;
  chart.events.clear();
  s->BeginUpdate();
  for (int i = 0; i < 10; ++i) s->Add(i);
  // No repaint is requested while updating. EndUpdate asks for at least one and broadcasts a
  // single data-changed event for all ten adds.
  EXPECT_EQ(chart.invalidates, 0);
  s->EndUpdate();
  EXPECT_GE(chart.invalidates, 1);
  ASSERT_EQ(chart.events.size(), 1u);
  EXPECT_EQ(chart.events[0].first, sekDataChanged);
}

// ---------------------------------------------------------------- Sources and dependents

class Dependents : public ::testing::Test {
 protected:
  // Both series belong to one chart, because data sources are validated against the parent chart.
  RecordingChart chart;
  TChartSeries* a = chart.AddSeries(new TChartSeries);
  TChartSeries* b = chart.AddSeries(new TChartSeries);
};

TEST_F(Dependents, FollowAddsAndDeletes) {
  a->AddXY(1, 10, "one");
  // Linking copies a's current points. Later adds, deletes, value changes and Clear are repeated
  // in b, keeping X order, labels and colours.
  b->SetDataSource(a);
  EXPECT_EQ(b->Count(), 1);
  a->AddXY(0, 5, "", clRed);
  EXPECT_EQ(Values(b->YValues()), (std::vector<double>{5, 10}));
  EXPECT_EQ(b->StoredColor(0), clRed);
  EXPECT_EQ(b->PointLabel(1), "one");
  a->Delete(0);
  EXPECT_EQ(Values(b->YValues()), (std::vector<double>{10}));
  a->YValues()->SetValue(0, 99);
  EXPECT_EQ(Values(b->YValues()), (std::vector<double>{99}));
  a->Clear();
  EXPECT_EQ(b->Count(), 0);
}

TEST_F(Dependents, WithoutInsertOptionOnlyTheRefreshArrives) {
  b->SetDataSource(a);
  // Without the insert option, single adds are not forwarded. EndUpdate's refresh copies the whole
  // source, giving both points.
  b->SetRefreshOptions(AllRefreshOptions & ~RefreshOption(roOnInsert));
  a->Add(1);
  EXPECT_EQ(b->Count(), 0);
  a->BeginUpdate();
  a->Add(2);
  a->EndUpdate();
  EXPECT_EQ(b->Count(), 2);
}

TEST_F(Dependents, DeletedRangeRefreshesTheDependent) {
  for (int i = 0; i < 5; ++i) a->Add(i);
  b->SetDataSource(a);
  // DeleteRange(1, 2) removes the values 1 and 2, and the dependent is refreshed to 0, 3, 4.
  a->DeleteRange(1, 2);
  EXPECT_EQ(Values(b->YValues()), (std::vector<double>{0, 3, 4}));
}

TEST_F(Dependents, CircularDependenceIsRefused) {
  b->SetDataSource(a);
  // A cycle is refused and leaves a with no source. A series naming itself as source is refused
  // too, and a's unset name leaves the message ending after the colon.
  EXPECT_EQ(ErrorOf([&] { a->SetDataSource(b); }), "Circular Series dependences are not allowed");
  EXPECT_EQ(a->DataSource(), nullptr);
  EXPECT_EQ(ErrorOf([&] { a->SetDataSource(a); }), "No valid DataSource: ");
}

TEST_F(Dependents, CircleThroughASecondSourceIsRefused) {
  auto* c = chart.AddSeries(new TChartSeries);
  b->SetDataSource(c);
  // The cycle check follows every source of b, not only the first.
  b->AddDataSource(a);  // b depends on c and a
  EXPECT_EQ(ErrorOf([&] { a->SetDataSource(b); }), "Circular Series dependences are not allowed");
}

TEST_F(Dependents, SourcesNeedAChart) {
  TChartSeries loose;
  loose.SetName("Loose");
  // A series without a chart cannot take a source. A component that is not a series is refused,
  // and its name appears in the message.
  EXPECT_EQ(ErrorOf([&] { loose.SetDataSource(a); }), "No ParentChart to validate DataSource");
  TComponent other;
  other.SetName("Other");
  EXPECT_EQ(ErrorOf([&] { b->SetDataSource(&other); }), "No valid DataSource: Other");
}

TEST_F(Dependents, DestroyingTheSourceUnlinksTheDependent) {
  a->Add(1);
  b->SetDataSource(a);
  // Deleting the source clears the dependent's link, and the chart's list drops a, so b keeps
  // working on its own points.
  delete a;
  EXPECT_EQ(b->DataSource(), nullptr);
  EXPECT_EQ(chart.SeriesCount(), 1);
  b->Add(2);  // nothing dangling
  EXPECT_EQ(b->Count(), 2);
}

TEST_F(Dependents, RemovingTheSourceClearsCopiedPoints) {
  a->Add(1);
  b->SetDataSource(a);
  // Unlinking clears the points copied from the source and removes b from a's list of linked
  // series.
  b->SetDataSource(nullptr);
  EXPECT_EQ(b->Count(), 0);
  EXPECT_TRUE(a->LinkedSeries().empty());
}

// A function that adds the sum of its source's values at X 0.
class SumFunction : public TKivFunction {
 public:
  int calls = 0;
  // Counts recalculations and adds one point at X 0 holding the source's Y total. A null source
  // adds nothing.
  void AddPoints(TChartSeries* source) override {
    ++calls;
    if (source != nullptr) ParentSeries()->AddXY(0, source->YValues()->Total());
  }
};

TEST_F(Dependents, FunctionSeriesRecalculatesOnRefreshOnly) {
  auto* f = new SumFunction;
  b->SetFunction(f);
  b->SetDataSource(a);
  // At link time a is empty, so the function adds one point of 0, and single adds to a leave it
  // there.
  a->Add(2);
  a->Add(3);
  EXPECT_EQ(b->Count(), 1);
  EXPECT_EQ(b->YValues()->Value(0), 0);  // single adds do not reach a function series
  // A value change refreshes the function, giving 4 + 3 = 7. The update block that adds 10 then
  // gives 17.
  a->YValues()->SetValue(0, 4);
  EXPECT_EQ(b->YValues()->Value(0), 7);
  a->BeginUpdate();
  a->Add(10);
  a->EndUpdate();
  EXPECT_EQ(b->YValues()->Value(0), 17);
  // FunctionType reports none afterwards, and f is not touched again.
  b->SetFunction(nullptr);  // frees it
  EXPECT_EQ(b->FunctionType(), nullptr);
}

// ---------------------------------------------------------------- The "Data" block

TEST(SeriesData, RoundTrip) {
  ExtraListSeries s;
  s.SetSeriesColor(clBlue);
  // Three points: labels on the first and third, colours on the second and third, and X values
  // 1.5, 4 and 9 that are not sequential. The first byte then has flags 1, 2 and 4 all set.
  s.extra->SetTempValue(0.5);
  s.AddXY(1.5, 10, "one");
  s.extra->SetTempValue(-2);
  s.AddXY(4, -3, "", clRed);
  s.AddXY(9, 7, "nine", clBlue);
  const std::vector<std::uint8_t> data = s.WriteData();
  EXPECT_EQ(data[0], 1 | 2 | 4);

  ExtraListSeries t;
  // The point already in t is replaced by the read data, and HasOwnData is set.
  t.Add(100);
  t.ReadData(data);
  EXPECT_TRUE(t.HasOwnData());
  EXPECT_EQ(Values(t.XValues()), Values(s.XValues()));
  EXPECT_EQ(Values(t.YValues()), Values(s.YValues()));
  EXPECT_EQ(Values(t.extra), Values(s.extra));
  EXPECT_EQ(t.PointLabel(0), "one");
  EXPECT_EQ(t.PointLabel(2), "nine");
  EXPECT_EQ(t.StoredColor(1), clRed);
  EXPECT_EQ(t.StoredColor(2), clBlue);
}

TEST(SeriesData, SequentialPositionsAreNotStored) {
  TChartSeries s;
  // Positions 0, 1, 2 with no labels or colours set no flags. The block is 5 header bytes plus one
  // 8-byte value per point: 29 bytes.
  for (int i = 0; i < 3; ++i) s.Add(i * 2);
  const std::vector<std::uint8_t> data = s.WriteData();
  EXPECT_EQ(data[0], 0);
  EXPECT_EQ(data.size(), 5u + 3 * 8);
  TChartSeries t;
  t.ReadData(data);
  EXPECT_EQ(Values(t.XValues()), (std::vector<double>{0, 1, 2}));
  EXPECT_EQ(Values(t.YValues()), (std::vector<double>{0, 2, 4}));
}

TEST(SeriesData, HorizontalSeriesStorePositionThenValue) {
  HorizontalSeries s;
  s.Add(5);
  s.Add(6);
  // Changing the second position to 3 breaks the sequence, so positions are written. Reading must
  // put them back on Y and the values on X.
  s.YValues()->SetValue(1, 3);  // positions 0, 3: stored
  HorizontalSeries t;
  t.ReadData(s.WriteData());
  EXPECT_EQ(Values(t.XValues()), (std::vector<double>{5, 6}));
  EXPECT_EQ(Values(t.YValues()), (std::vector<double>{0, 3}));
}

TEST(SeriesData, ColoursAndLabelsFarIntoTheSeriesAreKept) {
  TChartSeries s;
  // Colours and labels set on points far from the start, 15000 and 19999, must survive the round
  // trip.
  for (int i = 0; i < 20000; ++i) s.Add(i);
  s.SetPointColor(15000, clRed);
  s.SetPointLabel(19999, "last");
  TChartSeries t;
  t.ReadData(s.WriteData());
  EXPECT_EQ(t.StoredColor(15000), clRed);
  EXPECT_EQ(t.PointLabel(19999), "last");
}

TEST(SeriesData, LongLabelsKeepTheirFirst255BytesWithoutCuttingACharacter) {
  TChartSeries s;
  // A 300-byte label keeps 255 bytes. The 400-byte label keeps 127 whole characters, 254 bytes,
  // because 255 would split the 128th.
  s.Add(1, std::string(300, 'a'));
  std::string accents;
  for (int i = 0; i < 200; ++i) accents += "\xC3\xA9";  // 400 bytes of two-byte characters
  s.Add(2, accents);
  TChartSeries t;
  t.ReadData(s.WriteData());
  EXPECT_EQ(t.PointLabel(0), std::string(255, 'a'));
  EXPECT_EQ(t.PointLabel(1), accents.substr(0, 254));
}

TEST(SeriesData, DamagedBlocksRaiseAndLeaveTheSeriesAsItWas) {
  TChartSeries source;
  source.AddXY(1, 2, "a");
  source.AddXY(3, 4, "b");
  const std::vector<std::uint8_t> good = source.WriteData();

  // Each damaged copy changes one thing. It drops the last byte, adds a trailing byte, or sets
  // bytes 1 to 4 so the count reads negative (or byte 4 alone so it reads huge). It may instead
  // set an extra flag bit, or make the first label's length byte, after the header and the first
  // point's two 8-byte values, claim more bytes than follow.
  auto truncated = good;
  truncated.pop_back();
  auto trailing = good;
  trailing.push_back(0);
  auto negative = good;
  negative[1] = negative[2] = negative[3] = negative[4] = 0xFF;
  auto huge = good;
  huge[4] = 0x7F;
  auto flags = good;
  flags[0] |= 0x40;
  auto longLabel = good;
  longLabel[5 + 16] = 200;  // the first label claims 200 bytes

  const std::pair<const char*, std::vector<std::uint8_t>> cases[] = {
      {"empty", {}},          {"header only", {0, 1, 0}}, {"truncated", truncated}, {"trailing", trailing},
      {"negative", negative}, {"huge count", huge},       {"flags", flags},         {"label", longLabel},
  };
  // Every failure raises ChartException and leaves the existing point, its label and HasOwnData as
  // they were.
  for (const auto& [name, data] : cases) {
    TChartSeries t;
    t.AddXY(7, 8, "kept");
    EXPECT_THROW(t.ReadData(data), ChartException) << name;
    EXPECT_EQ(t.Count(), 1) << name;
    EXPECT_EQ(t.XValues()->Value(0), 7) << name;
    EXPECT_EQ(t.PointLabel(0), "kept") << name;
    EXPECT_FALSE(t.HasOwnData()) << name;
  }
  // The message must start with a fixed prefix; rfind from position 0 checks only the prefix.
  const std::string message = ErrorOf([&] {
    TChartSeries t;
    t.ReadData(truncated);
  });
  EXPECT_EQ(message.rfind("Damaged series data: ", 0), 0u) << message;
}

// A block read into a series places its points as adding them one by one would: by X in
// the X list's order, equal X in the block's order, a NaN X closing a sorted run.
TEST(SeriesData, ReadingPlacesPointsAsAddingThemWould) {
  // Each case writes a block from an unsorted source. ReadData into a series with the given X
  // order must then give the same lists, labels, colours and bytes as calling AddXY for each
  // source point in turn.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const char* name;
    TChartListOrder order;
    std::vector<double> x;
    bool watched;  // a before-add handler that refuses negative X
  } cases[] = {
      {"in order", loAscending, {1, 2, 2, 5}, false},
      {"out of order, ties", loAscending, {4, 1, 3, 1, 4, 0}, false},
      {"descending", loDescending, {1, 5, 3, 5, 2}, false},
      {"no order", loNone, {3, 1, 2}, false},
      {"NaN runs", loAscending, {5, 3, nan, 2, 9, 1, nan, 0}, false},
      {"signed zeros", loAscending, {0.0, -0.0, -1}, false},
      {"watched", loAscending, {3, -1, 2}, true},
  };
  // Compares X as raw bits, because NaN never equals itself and 0.0 equals -0.0 under ==, which
  // would hide a difference in placement.
  const auto bits = [](const TChartValueList* list) {
    std::vector<std::uint64_t> out(static_cast<std::size_t>(list->Count()));
    std::memcpy(out.data(), list->Data(), out.size() * sizeof(double));
    return out;
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExtraListSeries source;
    // loNone keeps the source in the written order, so the block holds the points exactly as
    // listed.
    source.XValues()->SetOrder(loNone);
    for (std::size_t i = 0; i < c.x.size(); ++i) {
      source.extra->SetTempValue(100.0 + static_cast<double>(i));
      // Odd indices get a label and indices divisible by 3 get the explicit colour i + 1, so both
      // lists are sparse and both are written.
      source.AddXY(c.x[i], static_cast<double>(i), i % 2 ? "odd " + std::to_string(i) : "",
                   i % 3 ? clKivColor : static_cast<TColor>(i + 1));
    }
    const std::vector<std::uint8_t> block = source.WriteData();

    ExtraListSeries read, added;
    for (ExtraListSeries* s : {&read, &added}) {
      s->XValues()->SetOrder(c.order);
      if (c.watched)
        s->OnBeforeAdd = [](TChartSeries* sender) { return sender->XValues()->TempValue() >= 0; };
    }
    read.ReadData(block);
    for (std::int32_t i = 0; i < source.Count(); ++i) {
      // The reference series adds the source points in order, each with its staged extra value; in
      // the watched case both series refuse the negative X.
      added.extra->SetTempValue(source.extra->Value(i));
      added.AddXY(source.XValues()->Value(i), source.YValues()->Value(i), source.PointLabel(i),
                  source.StoredColor(i));
    }
    ASSERT_EQ(read.Count(), added.Count());
    EXPECT_EQ(bits(read.XValues()), bits(added.XValues()));
    EXPECT_EQ(Values(read.YValues()), Values(added.YValues()));
    EXPECT_EQ(Values(read.extra), Values(added.extra));
    for (std::int32_t i = 0; i < read.Count(); ++i) {
      EXPECT_EQ(read.PointLabel(i), added.PointLabel(i)) << i;
      EXPECT_EQ(read.StoredColor(i), added.StoredColor(i)) << i;
    }
    // Writing both back must give identical blocks, which catches any state the lists above do not
    // cover.
    EXPECT_EQ(read.WriteData(), added.WriteData());
  }
}

// Points moved out of a series and back come back whole, and the series is empty between.
TEST(SeriesData, PointsMoveOutAndBackWhole) {
  ExtraListSeries s;
  s.extra->SetTempValue(3);
  s.AddXY(1, 10, "a", clRed);
  s.AddXY(2, 20);
  // A custom mark position on point 1 must also leave with the points.
  s.Marks()->Positions().Ensure(1).Custom = true;
  const std::vector<std::uint8_t> before = s.WriteData();

  // TakePoints empties every value list, the colour list, the labels and the custom mark
  // positions.
  TSeriesPoints points = s.TakePoints();
  EXPECT_EQ(s.Count(), 0);
  EXPECT_EQ(s.extra->Count(), 0);
  EXPECT_EQ(s.ColorList(), nullptr);
  EXPECT_TRUE(s.Labels().Empty());
  EXPECT_FALSE(s.Marks()->Positions().ExistCustom());

  ExtraListSeries other;
  other.AddXY(5, 5);
  // PutPoints replaces the point already in other, so its block then matches the one written
  // before the move.
  other.PutPoints(std::move(points));
  EXPECT_EQ(other.WriteData(), before);
  EXPECT_EQ(other.YValues()->MaxValue(), 20);  // the statistics follow the new values
}

TEST(SeriesData, StorageFlags) {
  // Storage follows the flags in order: own data turns it on, NeverStoreData overrides that, and
  // AlwaysStoreData overrides both.
  TChartSeries s;
  EXPECT_FALSE(s.IsDataStored());
  s.SetHasOwnData(true);
  EXPECT_TRUE(s.IsDataStored());
  s.SetNeverStoreData(true);
  EXPECT_FALSE(s.IsDataStored());
  s.SetAlwaysStoreData(true);
  EXPECT_TRUE(s.IsDataStored());
}

// ---------------------------------------------------------------- Published properties

TEST(Series, DescriptionListsThePublishedProperties) {
  // Each listed name must be found among the published properties of TChartSeries.
  const TClassInfo& info = TChartSeries::Info;
  for (const char* name : {"Active", "Brush", "Pen", "ShowInLegend", "Title", "ColorEachPoint", "DataSource",
                           "Depth", "HorizAxis", "PercentFormat", "SeriesColor", "ValueFormat", "VertAxis",
                           "XLabelsSource", "XValues", "YValues"})
    EXPECT_NE(info.FindProperty(name), nullptr) << name;
  TChartSeries s;
  // ValueFormat is stored only once it differs from its default, and Depth is not stored on a
  // fresh series.
  EXPECT_FALSE(IsPropertyStored(*info.FindProperty("ValueFormat"), s));
  s.SetValueFormat("0.0");
  EXPECT_TRUE(IsPropertyStored(*info.FindProperty("ValueFormat"), s));
  EXPECT_FALSE(IsPropertyStored(*info.FindProperty("Depth"), s));
}

}  // namespace
}  // namespace kiv
