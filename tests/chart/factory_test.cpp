// The series factory: unique names, the owner of new series, creation by class and by name,
// functions, duplicates and replacing a series by one of another class.
#include "chart/factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/function.h"

namespace kiv {
namespace {

// Two series kinds and a function, creatable by class.
class TKindA : public TChartSeries {
 public:
  // Each test kind carries its own class descriptor and returns it from ClassInfo, so the factory
  // can create it by descriptor or, once registered, by name.
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TChartSeries::TChartSeries;
};
// A second series kind, so that a series can be replaced by one of another class and a duplicate
// can be checked for keeping its own class.
class TKindB : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TChartSeries::TChartSeries;
};
// A function class built from its descriptor; used both as a real function and, where it is passed
// as a series class, to provoke the "Cannot create" error.
class TCopyFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;
};

// A tool bound to one series.
class TSeriesTool : public TKivCustomTool {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivCustomTool::TKivCustomTool;
  // Plain getter and setter for the bound series; the replacement test reaches the tool's link
  // only through these and the reference property below.
  TChartSeries* Series() const { return series_; }
  void SetSeries(TChartSeries* s) { series_ = s; }

 private:
  TChartSeries* series_ = nullptr;
};

// The tool's only published property is a series reference, built from the getter and setter;
// after ReplaceSeriesClass the test expects this reference to hold the new series.
constexpr TPropInfo kToolProps[] = {
    prop::Reference<TSeriesTool, &TSeriesTool::Series, &TSeriesTool::SetSeries>("Series", TChartSeries::Info),
};

// The series kinds and the function get a Create entry from prop::NewOwned, which is what lets the
// factory make them by class.
constinit const TClassInfo TKindA::Info{
    .Name = "TKindA", .Parent = &TChartSeries::Info, .Create = prop::NewOwned<TKindA>, .Props = {}};
constinit const TClassInfo TKindB::Info{
    .Name = "TKindB", .Parent = &TChartSeries::Info, .Create = prop::NewOwned<TKindB>, .Props = {}};
constinit const TClassInfo TCopyFunction::Info{.Name = "TCopyFunction",
                                               .Parent = &TKivFunction::Info,
                                               .Create = prop::NewOwned<TCopyFunction>,
                                               .Props = {}};
// This descriptor has no Create entry and its parent is the tool class, not a series, so adding it
// to the chart as a series class is expected to throw.
constinit const TClassInfo TSeriesTool::Info{
    .Name = "TSeriesTool", .Parent = &TKivCustomTool::Info, .Props = kToolProps};

// The chart is owned by the form, so the form is the owner the chart hands on when a series is
// added by class alone.
class Factory : public ::testing::Test {
 protected:
  TComponent form;
  TChart chart{&form};
};

// Worked case: with Series0 and series2 taken (case ignored), the first free number is 1; once
// Series1 is taken too, 2 is skipped and Series3 comes out.
TEST_F(Factory, UniqueNamesTakeTheFirstFreeNumber) {
  EXPECT_EQ(UniqueComponentName(nullptr, "Series"), "Series0");
  EXPECT_EQ(UniqueComponentName(&form, "Series"), "Series0");
  (new TComponent(&form))->SetName("Series0");
  (new TComponent(&form))->SetName("series2");  // names compare without regard to case
  EXPECT_EQ(UniqueComponentName(&form, "Series"), "Series1");
  (new TComponent(&form))->SetName("Series1");
  EXPECT_EQ(UniqueComponentName(&form, "Series"), "Series3");
}

// A series made with the chart as its owner makes the chart owner of later ones, so the third
// series goes to the chart although other was asked for.
TEST_F(Factory, TheOwnerOfANewSeries) {
  TComponent other;
  // An explicit owner owns it; without one the chart does.
  TChartSeries* a = CreateSeriesOfClass(&other, &chart, TKindA::Info);
  EXPECT_EQ(a->Owner(), &other);
  EXPECT_EQ(a->Name(), "Series0");
  EXPECT_EQ(a->ParentChart(), &chart);
  TChartSeries* b = CreateSeriesOfClass(nullptr, &chart, TKindA::Info);
  EXPECT_EQ(b->Owner(), &chart);
  EXPECT_EQ(b->Name(), "Series0");
  // Now the chart owns one of its series: it owns the next one whatever owner is asked for.
  TChartSeries* c = CreateSeriesOfClass(&other, &chart, TKindB::Info);
  EXPECT_EQ(c->Owner(), &chart);
  EXPECT_EQ(c->Name(), "Series1");
  EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{a, b, c}));
  // Without owner and chart the caller owns it.
  std::unique_ptr<TChartSeries> loose(CreateSeriesOfClass(nullptr, nullptr, TKindA::Info));
  EXPECT_EQ(loose->Owner(), nullptr);
  EXPECT_EQ(loose->Name(), "Series0");
  delete a;
}

// "tkinda" finds TKindA, so registered names are matched without regard to case.
TEST_F(Factory, UnknownOrUnsuitableClassesLeaveTheChartAsItWas) {
  RegisterChartClasses();
  RegisterClasses({&TKindA::Info, &TCopyFunction::Info});
  CreateNewSeries(&form, &chart, "tkinda");
  const int components = form.ComponentCount();
  struct Case {
    const char* series;
    const char* function;
    const char* message;
  };
  // Each failure must leave exactly one series and the same number of form components, so no
  // half-built series or function may stay behind.
  for (const Case& c :
       {Case{"TNoSuchSeries", "", "Class TNoSuchSeries not found"},
        Case{"TKindA", "TNoSuchFunction", "Class TNoSuchFunction not found"},
        Case{"TChart", "", "Cannot create TChart"}, Case{"TKindA", "TKindA", "Cannot create TKindA"}}) {
    SCOPED_TRACE(c.series);
    try {
      CreateNewSeries(&form, &chart, c.series, c.function);
      ADD_FAILURE() << "no error";
    } catch (const KivException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(chart.SeriesCount(), 1);
    EXPECT_EQ(form.ComponentCount(), components);
  }
  // A tool class is no series class: the chart refuses it and keeps its one series.
  EXPECT_THROW(chart.AddSeries(TSeriesTool::Info), KivException);
  EXPECT_EQ(chart.SeriesCount(), 1);
  // Unregisters the test classes so that later tests look up names in the registry without them.
  UnregisterClass(TKindA::Info);
  UnregisterClass(TCopyFunction::Info);
}

// Adding by class alone gives the series to the chart's owner, the form, and the first palette
// colour, red.
TEST_F(Factory, AddingByClassGivesTheChartsOwnerTheSeries) {
  TChartSeries* s = chart.AddSeries(TKindB::Info);
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s->ClassName(), "TKindB");
  EXPECT_EQ(s->Owner(), &form);
  EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{s}));
  EXPECT_EQ(s->SeriesColor(), clRed);  // the first free palette colour
}

// The function belongs to the series' owner and is named from the KivFunction prefix; the
// replacement is named before the first function goes, hence KivFunction1.
TEST_F(Factory, FunctionsBelongToTheSeriesOwner) {
  TChartSeries* s = CreateSeriesOfClass(&form, &chart, TKindA::Info, &TCopyFunction::Info);
  TKivFunction* f = s->FunctionType();
  ASSERT_NE(f, nullptr);
  EXPECT_STREQ(f->ClassName(), "TCopyFunction");
  EXPECT_EQ(f->Owner(), &form);
  EXPECT_EQ(f->Name(), "KivFunction0");
  EXPECT_EQ(f->ParentSeries(), s);
  TKivFunction* g = CreateFunctionOfClass(*s, TCopyFunction::Info);  // replaces the first one
  EXPECT_EQ(s->FunctionType(), g);
  EXPECT_EQ(g->Name(), "KivFunction1");  // named while the first one still existed
}

// The duplicate is appended after the TKindA series, so it lands at index 2 and takes Series2
// while Series0 and Series1 exist; its function is a new object of the same class.
TEST_F(Factory, DuplicateCopiesSettingsAndValuesToTheEnd) {
  TChartSeries* s = CreateSeriesOfClass(&form, &chart, TKindB::Info, &TCopyFunction::Info);
  s->SetTitle("Sales");
  s->SetSeriesColor(clNavy);
  s->AddXY(1, 10, "a");
  s->AddXY(2, 20, "b");
  CreateSeriesOfClass(&form, &chart, TKindA::Info);
  TChartSeries* copy = DuplicateSeries(*s);
  EXPECT_STREQ(copy->ClassName(), "TKindB");
  EXPECT_EQ(chart.Series(2), copy);
  EXPECT_EQ(copy->Owner(), &form);
  EXPECT_EQ(copy->Name(), "Series2");
  EXPECT_EQ(s->Name(), "Series0");
  EXPECT_EQ(copy->Title(), "Sales");
  EXPECT_EQ(copy->SeriesColor(), clNavy);
  ASSERT_EQ(copy->Count(), 2);
  EXPECT_EQ(copy->YValues()->Value(1), 20);
  EXPECT_EQ(copy->PointLabel(0), "a");
  ASSERT_NE(copy->FunctionType(), nullptr);
  EXPECT_STREQ(copy->FunctionType()->ClassName(), "TCopyFunction");
  EXPECT_NE(copy->FunctionType(), s->FunctionType());
}

// ReplaceSeriesClass takes the pointer by reference and points it at the new object; list
// position, component index, name, title, colour, points, click handler, tool link and data-source
// links must all move over.
TEST_F(Factory, ReplacingTheClassKeepsDataPlaceNameLinksAndHandlers) {
  TChartSeries* first = CreateSeriesOfClass(&form, &chart, TKindA::Info);
  TChartSeries* series = CreateSeriesOfClass(&form, &chart, TKindB::Info);
  TChartSeries* last = CreateSeriesOfClass(&form, &chart, TKindA::Info);
  series->SetTitle("Costs");
  series->SetSeriesColor(clTeal);
  series->AddXY(0, 5);
  series->AddXY(1, 7);
  int clicks = 0;
  series->OnClick = [&](TChartSeries*, std::int32_t, TMouseButton, TShiftState, std::int32_t, std::int32_t) {
    ++clicks;
  };
  // The last series computes its points from series, so it holds two right away.
  last->SetDataSource(series);  // computed from it
  ASSERT_EQ(last->Count(), 2);
  auto* tool = new TSeriesTool(&form);
  chart.Tools().Add(tool);
  tool->SetSeries(series);
  const int storedAt = series->ComponentIndex();

  TChartSeries* old = series;
  ReplaceSeriesClass(series, TKindA::Info);
  ASSERT_NE(series, old);
  EXPECT_STREQ(series->ClassName(), "TKindA");
  EXPECT_EQ(chart.SeriesList(), (std::vector<TChartSeries*>{first, series, last}));
  EXPECT_EQ(series->ComponentIndex(), storedAt);
  EXPECT_EQ(series->Name(), "Series1");
  EXPECT_EQ(series->Title(), "Costs");
  EXPECT_EQ(series->SeriesColor(), clTeal);
  ASSERT_EQ(series->Count(), 2);
  EXPECT_EQ(series->YValues()->Value(1), 7);
  ASSERT_TRUE(series->OnClick);
  series->OnClick(series, 0, mbLeft, {}, 0, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(tool->Series(), series);
  // The dependent computes from the new series.
  EXPECT_EQ(last->DataSources(), (std::vector<TComponent*>{series}));
  // A point added to the new series reaches the dependent, which goes from two to three points.
  series->AddXY(2, 9);
  ASSERT_EQ(last->Count(), 3);
  EXPECT_EQ(last->YValues()->Value(2), 9);

  TChartSeries* same = series;
  // Asking for the class the series already has leaves the very same object in place.
  ReplaceSeriesClass(series, TKindA::Info);  // its own class: nothing happens
  EXPECT_EQ(series, same);
}

}  // namespace
}  // namespace kiv
