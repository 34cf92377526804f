// The control's chart-level operations on its hosted chart: series made, replaced, copied,
// exchanged and removed by position, the chart cleared, colours, date-time steps, the labels
// series of an axis and the editor dialogs.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "chart/factory.h"
#include "control/tchart.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "functions/summary.h"
#include "platform/com/errorinfo.h"
#include "platform/window/dialogs.h"
#include "series/line.h"
#include "tools/cursor.h"

namespace kiv {

// A stand-in for the database layer's query component: the control knows queries by this
// class name.
class TKivADOQuery : public TComponent {
 public:
  // Class metadata that the chart's source check compares against through InheritsFrom.
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TComponent::TComponent;
};
// Registers the name TKivADOQuery with TComponent as parent and no published properties.
constinit const TClassInfo TKivADOQuery::Info{
    .Name = "TKivADOQuery", .Parent = &TComponent::Info, .Props = {}};

namespace {

using com::ComPtr;
using com::MakeCom;

// A hosted chart that takes queries as data sources, as the database chart does.
class QueryChart : public TChartChart {
 public:
  // A non-null source that inherits the query class is accepted outright; anything else, null
  // included, goes to the base chart's rule.
  bool IsValidDataSource(const TChartSeries* series, const TComponent* source) const override {
    return (source != nullptr && source->InheritsFrom(TKivADOQuery::Info)) ||
           TChartChart::IsValidDataSource(series, source);
  }
};

class ChartOps : public ::testing::Test {
 protected:
  // The factory is swapped only while the control is made, so this control hosts a QueryChart and
  // the previous factory is back before any test body runs.
  ChartOps() {
    const TChartFactory previous =
        SetChartFactory([]() -> std::unique_ptr<TChartChart> { return std::make_unique<QueryChart>(); });
    control = MakeCom<TTChart>();
    SetChartFactory(previous);
  }

  TChartChart& Chart() { return control->Chart(); }
  // Returns the index that AddSeries wrote; -1 remains if the call fails without writing.
  std::int32_t Add(ESeriesClass kind) {
    std::int32_t index = -1;
    EXPECT_EQ(control->AddSeries(kind, &index), com::S_OK);
    return index;
  }
  // The failure's description.
  std::string Failure(HRESULT status) {
    EXPECT_EQ(status, com::E_UNEXPECTED);
    const auto info = com::GetErrorInfo();
    return info ? info->Description : std::string();
  }

  ComPtr<TTChart> control;
};

TEST_F(ChartOps, NewSeriesTakeTheFirstFreeName) {
  EXPECT_EQ(Add(scLine), 0);
  EXPECT_EQ(Add(scArea), 1);
  EXPECT_EQ(Chart().Series(0)->Name(), "Series0");
  EXPECT_EQ(Chart().Series(1)->Name(), "Series1");
  EXPECT_STREQ(Chart().Series(1)->ClassName(), "TAreaSeries");
  EXPECT_EQ(Chart().Series(0)->Owner(), &Chart());
  EXPECT_EQ(Chart().Series(1)->SeriesColor(), clGreen);  // the next free palette colour
  (new TComponent(&Chart()))->SetName("Series2");
  EXPECT_EQ(Add(scPoint), 2);
  EXPECT_EQ(Chart().Series(2)->Name(), "Series3");
  std::int32_t count = 0;
  EXPECT_EQ(control->get_SeriesCount(&count), com::S_OK);
  EXPECT_EQ(count, 3);
}

TEST_F(ChartOps, KindsNotBuiltAndBadValuesChangeNothing) {
  Add(scLine);
  // Component count before the failures, used to show that a failed call leaves no half-made
  // series behind.
  const int components = Chart().ComponentCount();
  struct Case {
    ESeriesClass kind;
    std::string message;
  };
  // Kinds outside the range fail with the value echoed in the message, at both ends.
  std::vector<Case> cases{{static_cast<ESeriesClass>(45), "List index out of bounds (45)"},
                          {static_cast<ESeriesClass>(-1), "List index out of bounds (-1)"}};
  // The kinds this library does not build yet (the list shrinks as kinds are added).
  for (std::int32_t k = scLine; k <= scTower; ++k)
    if (FindClass(SeriesClassNames[k]) == nullptr)
      cases.push_back(
          {static_cast<ESeriesClass>(k), std::string("Class ") + SeriesClassNames[k] + " not found"});
  // Each bad kind must fail the same way in AddSeries and in ChangeSeriesType, and series 0 must
  // be the same object afterwards.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::int32_t index = 7;
    EXPECT_EQ(Failure(control->AddSeries(c.kind, &index)), c.message);
    TChartSeries* before = Chart().Series(0);
    EXPECT_EQ(Failure(control->ChangeSeriesType(0, c.kind)), c.message);
    EXPECT_EQ(Chart().Series(0), before);
    EXPECT_EQ(Chart().SeriesCount(), 1);
    EXPECT_EQ(Chart().ComponentCount(), components);
  }
  // Positions outside the list.
  std::int32_t copy = 0;
  // Every method that takes a position reports the bad index in the same message, and none of them
  // adds or removes a series.
  EXPECT_EQ(Failure(control->ChangeSeriesType(1, scArea)), "List index out of bounds (1)");
  EXPECT_EQ(Failure(control->CloneSeries(-1, &copy)), "List index out of bounds (-1)");
  EXPECT_EQ(Failure(control->ExchangeSeries(0, 3)), "List index out of bounds (3)");
  EXPECT_EQ(Failure(control->RemoveSeries(1)), "List index out of bounds (1)");
  EXPECT_EQ(Failure(control->EditOneSeries(2)), "List index out of bounds (2)");
  EXPECT_EQ(Chart().SeriesCount(), 1);
  // A null out pointer is rejected with E_POINTER instead of an error description.
  EXPECT_EQ(control->AddSeries(scLine, nullptr), com::E_POINTER);
}

// Series 1 is the one changed. Series 2 copies it as its data source, series 3 sums it through a
// cumulative function, and a cursor tool points at it.
TEST_F(ChartOps, ChangingTheKindKeepsDataSettingsNameAndPlace) {
  struct Case {
    ESeriesClass from, to;
    const char* className;
  };
  for (const Case& c : {Case{scLine, scArea, "TAreaSeries"}, Case{scPoint, scLine, "TLineSeries"},
                        Case{scBar, scLine, "TLineSeries"}}) {
    SCOPED_TRACE(SeriesClassNames[c.from] + std::string(" to ") + c.className);
    // Kinds not built yet have their own test above.
    if (FindClass(SeriesClassNames[c.from]) == nullptr) continue;
    // Clearing for each case restarts the layout, so the changed series is always at index 1, with
    // point series at 0 and 2.
    ASSERT_EQ(control->ClearChart(), com::S_OK);
    Add(scPoint);
    Add(c.from);
    Add(scPoint);
    TChartSeries* old = Chart().Series(1);
    old->SetTitle("Sales");
    old->SetSeriesColor(clNavy);
    old->AddXY(1, 10, "a");
    old->AddXY(2, 30, "b");
    // A series computed from it, a function of it and a tool pointing at it follow the new series.
    TChartSeries* copy = Chart().Series(2);
    copy->SetDataSource(old);
    ASSERT_EQ(copy->Count(), 2);
    Add(scLine);
    TChartSeries* sum = Chart().Series(3);
    CreateFunctionOfClass(*sum, TCumulative::Info);
    sum->SetDataSource(old);
    ASSERT_EQ(sum->Count(), 2);
    auto* cursor = new TCursorTool;
    Chart().Tools().Add(cursor);
    cursor->SetSeries(old);

    // The new series must take the old one's name, title, colour, points and labels, its list
    // position and its component order, and every reference the three dependants held.
    ASSERT_EQ(control->ChangeSeriesType(1, c.to), com::S_OK);
    TChartSeries* fresh = Chart().Series(1);
    EXPECT_STREQ(fresh->ClassName(), c.className);
    EXPECT_EQ(fresh->Name(), "Series1");
    EXPECT_EQ(fresh->Title(), "Sales");
    EXPECT_EQ(fresh->SeriesColor(), clNavy);
    ASSERT_EQ(fresh->Count(), 2);
    EXPECT_EQ(fresh->XValues()->Value(1), 2);
    EXPECT_EQ(fresh->YValues()->Value(1), 30);
    EXPECT_EQ(fresh->PointLabel(0), "a");
    EXPECT_EQ(Chart().SeriesCount(), 4);
    EXPECT_EQ(Chart().SeriesIndexOf(fresh), 1);
    EXPECT_EQ(fresh->ComponentIndex(), Chart().Series(0)->ComponentIndex() + 1);  // stored order too
    EXPECT_EQ(copy->DataSource(), fresh);
    EXPECT_EQ(cursor->Series(), fresh);
    EXPECT_EQ(sum->DataSource(), fresh);
    // A point added to the new series reaches both dependants: the copy at once, the sum after
    // CheckDataSource. Cumulative Y over 10, 30, 50 gives 10, 40, 90, hence 90 at index 2.
    fresh->AddXY(3, 50);
    EXPECT_EQ(copy->Count(), 3);
    sum->CheckDataSource();  // the function computes from the new series
    ASSERT_EQ(sum->Count(), 3);
    EXPECT_EQ(sum->YValues()->Value(2), 90);

    // The same kind again changes nothing.
    ASSERT_EQ(control->ChangeSeriesType(1, c.to), com::S_OK);
    EXPECT_EQ(Chart().Series(1), fresh);
  }
}

TEST_F(ChartOps, CloningAndExchanging) {
  Add(scLine);
  Add(scArea);
  Chart().Series(0)->AddXY(1, 5);
  Chart().Series(0)->SetTitle("First");
  std::int32_t copy = -1;
  // The clone is appended after the two existing series, so its index is 2; it takes the next free
  // name and copies the class, title and points.
  ASSERT_EQ(control->CloneSeries(0, &copy), com::S_OK);
  EXPECT_EQ(copy, 2);
  TChartSeries* clone = Chart().Series(2);
  EXPECT_STREQ(clone->ClassName(), "TLineSeries");
  EXPECT_EQ(clone->Name(), "Series2");
  EXPECT_EQ(clone->Title(), "First");
  EXPECT_EQ(clone->Count(), 1);

  TChartSeries* a = Chart().Series(0);
  TChartSeries* b = Chart().Series(1);
  // Exchanging swaps the objects at the two positions; it does not copy their contents.
  ASSERT_EQ(control->ExchangeSeries(0, 1), com::S_OK);
  EXPECT_EQ(Chart().Series(0), b);
  EXPECT_EQ(Chart().Series(1), a);
}

TEST_F(ChartOps, RemovingDestroysTheChartsQueryAndDetachesOtherSources) {
  Add(scLine);
  Add(scLine);
  Add(scLine);
  // This query is owned by the chart, so removing the series that reads it also destroys the
  // query.
  auto* query = new TKivADOQuery(&Chart());
  auto* foreign = new TKivADOQuery;  // a query the chart does not own
  Chart().Series(0)->SetDataSource(query);
  Chart().Series(1)->SetDataSource(foreign);
  // Series 2 reads series 1. After the first removal it sits at index 1 and is the series removed
  // second, while its source stays.
  Chart().Series(2)->SetDataSource(Chart().Series(1));
  Chart().Series(1)->AddXY(1, 1);
  auto* cursor = new TCursorTool;
  Chart().Tools().Add(cursor);

  const int components = Chart().ComponentCount();
  ASSERT_EQ(control->RemoveSeries(0), com::S_OK);
  EXPECT_EQ(Chart().SeriesCount(), 2);
  EXPECT_EQ(Chart().ComponentCount(), components - 2);  // the series and its query
  EXPECT_EQ(Chart().FindComponent("Series0"), nullptr);

  // The source series and the foreign query stay; the tools too.
  ASSERT_EQ(control->RemoveSeries(1), com::S_OK);
  EXPECT_EQ(Chart().SeriesCount(), 1);
  // A query of the chart's that two series read is destroyed once, with the first of them.
  Add(scLine);
  Add(scLine);
  auto* shared = new TKivADOQuery(&Chart());
  Chart().Series(1)->SetDataSource(shared);
  Chart().Series(2)->SetDataSource(shared);
  const int before = Chart().ComponentCount();
  ASSERT_EQ(control->RemoveAllSeries(), com::S_OK);
  EXPECT_EQ(Chart().SeriesCount(), 0);
  // Three series plus the shared query, destroyed only once, make 4 fewer components, while the
  // cursor tool survives.
  EXPECT_EQ(Chart().ComponentCount(), before - 4);
  EXPECT_EQ(Chart().Tools().Count(), 1);
  // The foreign query has no owner, so the test deletes it itself.
  delete foreign;
}

// Each changed setting is compared with a default-constructed chart, and after the reset the chart
// must still point back to this control.
TEST_F(ChartOps, ClearingResetsEverySetting) {
  Add(scLine);
  Chart().Tools().Add(new TCursorTool);
  Chart().SetColor(clRed);
  Chart().Title()->SetText({"Mine"});
  Chart().LeftAxis()->SetMinMax(3, 9);
  Chart().Legend()->SetVisible(false);
  ASSERT_EQ(control->ClearChart(), com::S_OK);
  EXPECT_EQ(Chart().SeriesCount(), 0);
  EXPECT_EQ(Chart().Tools().Count(), 0);
  const TChartChart defaults;
  EXPECT_EQ(Chart().Color(), defaults.Color());
  EXPECT_EQ(Chart().Title()->Text(), defaults.Title()->Text());
  EXPECT_TRUE(Chart().LeftAxis()->Automatic());
  EXPECT_TRUE(Chart().Legend()->Visible());
  EXPECT_EQ(Chart().Control(), control.Get());
}

TEST_F(ChartOps, FreeColours) {
  Add(scLine);  // red
  std::int32_t color = 0;
  // The first series took red, so the next free colour is green.
  ASSERT_EQ(control->GetFreeSeriesColor(-1, &color), com::S_OK);
  EXPECT_EQ(color, clGreen);
  VARIANT_BOOL free = 0;
  // The answers are VARIANT_BOOLs: 0 for a colour in use, -1 for a free one.
  ASSERT_EQ(control->IsFreeSeriesColor(clRed, 0, &free), com::S_OK);
  EXPECT_EQ(free, 0);
  ASSERT_EQ(control->IsFreeSeriesColor(clBlue, 0, &free), com::S_OK);
  EXPECT_EQ(free, -1);
}

// Steps are plain positions 0 to 26 in a table of day lengths. Step 0 is one microsecond (a day
// has 86400000000), step 15 is half a day and step 26 is 365 days; 27 and -1 are rejected.
TEST_F(ChartOps, DateTimeStepsArePlainIndexes) {
  struct Case {
    std::int32_t step;
    double days;
  };
  for (const Case& c : {Case{0, 1.0 / 86400000000}, Case{1, 1.0 / 86400000}, Case{15, 0.5}, Case{16, 1},
                        Case{25, 182}, Case{26, 365}}) {
    double days = 0;
    ASSERT_EQ(control->GetDateTimeStep(c.step, &days), com::S_OK);
    EXPECT_DOUBLE_EQ(days, c.days) << c.step;
  }
  double days = 0;
  EXPECT_EQ(control->GetDateTimeStep(27, &days), com::E_INVALIDARG);
  EXPECT_EQ(control->GetDateTimeStep(-1, &days), com::E_INVALIDARG);
}

TEST_F(ChartOps, LabelsSeriesOfEachAxis) {
  Add(scLine);  // bottom and left
  Add(scLine);  // top and right
  Add(scLine);  // inactive, bottom and left
  Chart().Series(1)->SetHorizAxis(aTopAxis);
  Chart().Series(1)->SetVertAxis(aRightAxis);
  Chart().Series(0)->SetActive(false);
  // Attach takes over the reference that GetLabelsSeries returned, so it is released; -2 means
  // that no series was returned.
  auto indexOf = [&](std::int32_t axis) {
    com::IDispatch* object = nullptr;
    EXPECT_EQ(control->GetLabelsSeries(axis, &object), com::S_OK);
    if (object == nullptr) return -2;
    const ComPtr<com::IDispatch> adapter = ComPtr<com::IDispatch>::Attach(object);
    return Chart().SeriesIndexOf(dynamic_cast<TChartSeries*>(automation::EngineObjectOf(adapter.Get())));
  };
  // Series 0 is inactive and skipped, so the left, bottom, depth and custom axes answer with
  // series 2, and the top and right axes with series 1, the only series on them.
  EXPECT_EQ(indexOf(atLeft), 2);
  EXPECT_EQ(indexOf(atTop), 1);
  EXPECT_EQ(indexOf(atRight), 1);
  EXPECT_EQ(indexOf(atBottom), 2);
  EXPECT_EQ(indexOf(atDepth), 2);
  EXPECT_EQ(indexOf(atCustom), 2);
  // With both bottom-axis series inactive, the bottom axis has no labels series.
  Chart().Series(2)->SetActive(false);
  EXPECT_EQ(indexOf(atBottom), -2);
}

// Legend positions skip series hidden from the legend but count inactive ones. Series 0 is hidden,
// so position 0 is series 1, position 1 is series 2, and position 2 is past the end.
TEST_F(ChartOps, LegendTitlesCountInactiveSeries) {
  Add(scLine);
  Add(scLine);
  Add(scLine);
  Chart().Series(0)->SetShowInLegend(false);
  Chart().Series(1)->SetActive(false);
  Chart().Series(2)->SetTitle("Third");
  std::string title;
  ASSERT_EQ(control->SeriesTitleLegend(0, &title), com::S_OK);
  EXPECT_EQ(title, "Series1");
  ASSERT_EQ(control->SeriesTitleLegend(1, &title), com::S_OK);
  EXPECT_EQ(title, "Third");
  EXPECT_EQ(Failure(control->SeriesTitleLegend(2, &title)), "List index out of bounds (2)");
}

TEST_F(ChartOps, EditorDialogs) {
  Add(scLine);
  std::vector<win::DialogRequest> shown;
  // The handler records each request and cancels it. It is restored before the assertions, and the
  // failed ShowEditor(1) shows no dialog, which is why three are counted.
  const win::DialogHandler previous = win::SetDialogHandler([&](win::DialogRequest& r) {
    shown.push_back(r);
    return win::mrCancel;
  });
  EXPECT_EQ(control->ShowEditor(-1), com::S_OK);
  EXPECT_EQ(control->ShowEditor(0), com::S_OK);
  EXPECT_EQ(control->EditOneSeries(0), com::S_OK);
  EXPECT_EQ(Failure(control->ShowEditor(1)), "List index out of bounds (1)");
  win::SetDialogHandler(previous);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].Name, "ChartEditor");
  EXPECT_EQ(shown[0].Subject, &Chart());
  // Index -1 opens the chart editor with an empty value; a series index opens it with that index
  // as text.
  EXPECT_EQ(shown[0].Value, "");
  EXPECT_EQ(shown[1].Value, "0");
  EXPECT_EQ(shown[2].Name, "SeriesEditor");
  EXPECT_EQ(shown[2].Subject, Chart().Series(0));
}

}  // namespace
}  // namespace kiv
