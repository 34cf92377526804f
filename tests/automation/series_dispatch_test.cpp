// The series interfaces through late binding: points and arrays, the kinds' views and
// interfaces, functions, data sources, value lists and the tool list.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/class_tables.h"
#include "automation/typelib.h"
#include "control/tchart.h"
#include "core/propbuild.h"
#include "engine/function.h"
#include "engine/valuelist.h"
#include "platform/com/dispatch.h"
#include "platform/gdi/bitmap.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/pie.h"
#include "support/invoke_call.h"

namespace kiv {
namespace {

using com::Disp;
using com::SafeArray;
using com::Variant;

using Failure = test::TInvokeOutcome;
using test::Call;

// Packs the values into a one-dimensional safe array of the given element type, one double variant
// for each element, for use as an AddArray argument.
Variant Doubles(const std::vector<double>& values, com::VarType type = com::VT_R8) {
  SafeArray a = SafeArray::Vector(type, static_cast<std::uint32_t>(values.size()), 1);
  for (std::size_t i = 0; i < values.size(); ++i) a.SetAt(i, Variant(values[i]));
  return Variant(std::move(a));
}

class SeriesDispatch : public ::testing::Test {
 protected:
  // Each test gets a fresh control with no series and a late-bound handle on its ITChart face.
  SeriesDispatch() : control_(com::MakeCom<TTChart>()), chart_(static_cast<ITChart*>(control_.Get())) {}

  // A series of the kind, added through the control, with its adapter.
  Disp Add(ESeriesClass kind) {
    // AddSeries returns the new series' index, which the Series getter turns into its adapter, so
    // the adapter and the engine series are the same point set.
    return chart_.Get("Series", chart_.Call("AddSeries", static_cast<int>(kind)));
  }
  // Gives the engine series behind an adapter so tests can check what each late-bound call
  // changed.
  TChartSeries& EngineSeries(std::int32_t index) { return *control_->Chart().Series(index); }

  com::ComPtr<TTChart> control_;
  Disp chart_;
};

// AddArray sets the point count to its size: the first points keep their labels and colours, extra
// points are dropped, and without an X array X runs 0, 1, 2.
TEST_F(SeriesDispatch, AddArrayReplacesThePoints) {
  Disp s = Add(scLine);
  TChartSeries& line = EngineSeries(0);
  for (int i = 0; i < 10; ++i) line.AddXY(i * 2, i, "p" + std::to_string(i));
  line.SetPointColor(1, clRed);

  // Three Y values with no X replace the ten points, and the call returns 0.
  EXPECT_EQ(s.Call("AddArray", 3, Doubles({5, 6, 7})).ToI4(), 0);
  ASSERT_EQ(line.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(line.XValues()->Value(i), i);
    EXPECT_EQ(line.YValues()->Value(i), 5 + i);
  }
  EXPECT_EQ(line.PointLabel(1), "p1");  // labels and colours of the first points stay
  EXPECT_EQ(line.PointColor(1), clRed);
  EXPECT_EQ(line.Labels().Count(), 3);

  // Growing with stored colours, X from an array of integers held in variants.
  SafeArray xs = SafeArray::Vector(com::VT_VARIANT, 5);
  for (int i = 0; i < 5; ++i) xs.SetAt(i, Variant(10 + i));
  // Growing to five points takes X from an array of integer variants, 10 to 14, and gives the two
  // new points the series colour.
  s.Call("AddArray", 5, Doubles({1, 2, 3, 4, 5}), Variant(std::move(xs)));
  ASSERT_EQ(line.Count(), 5);
  EXPECT_EQ(line.XValues()->Value(4), 14);
  EXPECT_EQ(line.YValues()->Value(4), 5);
  EXPECT_EQ(line.PointColor(1), clRed);
  EXPECT_EQ(line.PointColor(4), line.SeriesColor());
  // AddXY returns the index of the new point, 5, and the count becomes 6.
  EXPECT_EQ(line.AddXY(20, 1), 5);  // the series stays whole: a point still adds at its place

  // Bad arrays fail and change nothing.
  struct Case {
    std::vector<Variant> args;
    com::HRESULT code;
  };
  // Each bad argument list fails with DISP_E_EXCEPTION and its own code, and the count stays 6.
  const Case bad[] = {
      {{Variant(4), Doubles({1, 2, 3})}, com::E_INVALIDARG},   // fewer elements than the size
      {{Variant(-1), Doubles({1})}, com::E_INVALIDARG},        // negative size
      {{Variant(1), Variant(2.0)}, com::DISP_E_TYPEMISMATCH},  // no array
  };
  for (std::size_t k = 0; k < std::size(bad); ++k) {
    const Failure f = Call(s, "AddArray", com::DISPATCH_METHOD, bad[k].args);
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << k;
    EXPECT_EQ(f.excep.Code, bad[k].code) << k;
    EXPECT_EQ(line.Count(), 6) << k;
  }
  s.Call("AddArray", 1, Doubles({9}), Variant("x"));  // an X that is no array: 0, 1, 2 ...
  EXPECT_EQ(line.Count(), 1);
  EXPECT_EQ(line.XValues()->Value(0), 0);
  // A size of zero removes every point.
  s.Call("AddArray", 0, Doubles({}));
  EXPECT_EQ(line.Count(), 0);
}

// Kinds whose class is not registered are skipped; each other kind reports its own number as
// SeriesType.
TEST_F(SeriesDispatch, SeriesTypeIsTheLastMatchingEntry) {
  const ESeriesClass kinds[] = {scLine, scBar,   scHorizBar,  scArea,     scPoint,
                                scPie,  scDonut, scHorizLine, scHorizArea};
  for (ESeriesClass kind : kinds) {
    if (!FindClass(automation::SeriesClassNames[kind])) continue;
    EXPECT_EQ(Add(kind).Get("SeriesType").ToI4(), kind) << automation::SeriesClassNames[kind];
  }
  // Two kinds are also pinned to their numeric codes, 25 for the donut and 2 for the horizontal
  // bar.
  EXPECT_EQ(Add(scDonut).Get("SeriesType").ToI4(), 25);
  EXPECT_EQ(Add(scHorizBar).Get("SeriesType").ToI4(), 2);
}

// A view succeeds only for the classes the cases show: a donut answers both asPie and asDonut,
// while a horizontal bar refuses asBar; a view whose class is not registered fails naming that
// class.
TEST_F(SeriesDispatch, ViewsCheckTheClass) {
  Disp line = Add(scLine);
  Disp hbar = Add(scHorizBar);
  Disp donut = Add(scDonut);
  struct Case {
    Disp* series;
    const char* view;
    const char* answer;  // the interface of the view, or the failure's message
  };
  const Case cases[] = {
      {&line, "asPie", "Invalid class typecast"},
      {&line, "asLine", "ILineSeries"},
      {&line, "asBar", "Invalid class typecast"},
      {&hbar, "asBar", "Invalid class typecast"},
      {&hbar, "asHorizBar", "IHorizBarSeries"},
      {&donut, "asPie", "IPieSeries"},
      {&donut, "asDonut", "IDonutSeries"},
      {&line, "asCandle", "Class TCandleSeries not found"},
      {&line, "asWindRose", "Class TCustomPolarSeries not found"},
  };
  for (const Case& c : cases) {
    const Failure f = Call(*c.series, c.view, com::DISPATCH_PROPERTYGET);
    // Answers starting with "I" but not "In" are interface names; "Invalid class typecast" starts
    // with "In" and is a failure message.
    if (c.answer[0] == 'I' && c.answer[1] != 'n') {
      EXPECT_EQ(f.status, com::S_OK) << c.view;
      EXPECT_EQ(Disp(f.result).Type()->Name, c.answer);
      continue;
    }
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << c.view;
    EXPECT_EQ(f.excep.Description, c.answer) << c.view;
    // A refused view hands back an empty result, not an adapter.
    EXPECT_TRUE(f.result.IsEmpty()) << c.view;
  }
  // The view's members reach the kind's own settings.
  Disp pie = donut.Get("asDonut");
  pie.Put("DonutPercent", 30);
  EXPECT_EQ(static_cast<TDonutSeries&>(EngineSeries(2)).DonutPercent(), 30);
  // ExplodedSlice is indexed: slice 0 is given 15.
  pie.Put("ExplodedSlice", 0, 15);
  Disp(hbar.Get("asHorizBar")).Put("BarHeight", 12);
  // The view's BarHeight reaches the horizontal bar's CustomBarHeight.
  EXPECT_EQ(static_cast<THorizBarSeries&>(EngineSeries(1)).CustomBarHeight(), 12);
}

// Every property of every view of every kind built into the library reads through Invoke.
TEST_F(SeriesDispatch, EveryKindAnswersItsViews) {
  // For every registered kind, every ISeries member bound as a view is read, and every gettable
  // property of each view that answered is read through Invoke.
  const automation::TInterfaceInfo& iseries = automation::GetInterface("ISeries");
  int read = 0;
  for (int kind = 0; kind < static_cast<int>(std::size(automation::SeriesClassNames)); ++kind) {
    if (!FindClass(automation::SeriesClassNames[kind])) continue;
    Disp s = Add(static_cast<ESeriesClass>(kind));
    s.Call("FillSampleValues", 4);
    for (const automation::TBoundMember& m : iseries.Members) {
      // Only members whose table row binds them as a view are tried; a view refused for a kind is
      // skipped.
      if (!m.Row || m.Row->Bind != automation::TBind::View) continue;
      const Failure f = Call(s, m.Desc->Name.c_str(), com::DISPATCH_PROPERTYGET);
      if (f.status != com::S_OK) continue;
      Disp view(f.result);
      for (const com::FuncDesc* member : view.Type()->AllMembers()) {
        // Methods, write-only properties and properties that take arguments are left out, since
        // they cannot be read with no arguments.
        if (!member->IsProperty() || !member->CanGet() || !member->Params.empty()) continue;
        const std::string where = std::string(automation::SeriesClassNames[kind]) + "." + member->Name;
        const Failure g = Call(view, member->Name.c_str(), com::DISPATCH_PROPERTYGET);
        EXPECT_EQ(g.status, com::S_OK) << where << ": " << g.excep.Description;
        ++read;
      }
    }
  }
  // More than 100 reads shows the loops covered real members and did not pass by skipping
  // everything.
  EXPECT_GT(read, 100);
}

TEST_F(SeriesDispatch, PointColorIsTheColourDrawn) {
  Disp s = Add(scBar);
  s.Call("Add", 1.0);
  s.Call("Add", 2.0, "", static_cast<int>(clRed));
  // A point added without a colour reports the series colour; the point given red reports red.
  EXPECT_EQ(s.Get("PointColor", 0).ToI4(), static_cast<int>(EngineSeries(0).SeriesColor()));
  EXPECT_EQ(s.Get("PointColor", 1).ToI4(), static_cast<int>(clRed));
  s.Put("ColorEachPoint", true);
  // With ColorEachPoint on, point 0 reports the chart's default colour for index 0.
  EXPECT_EQ(s.Get("PointColor", 0).ToI4(), static_cast<int>(control_->Chart().GetDefaultColor(0)));
  s.Call("SetNull", 0);
  EXPECT_TRUE(s.Call("IsNull", 0).ToBool());
}

// Code 5 creates the average function class; code 21 names a class that is not registered; 34 is
// out of range; 0 removes the function.
TEST_F(SeriesDispatch, SetFunctionCreatesTheTableClass) {
  Disp source = Add(scBar);
  source.Call("FillSampleValues", 5);
  Disp avg = Add(scLine);
  Disp before = avg.Get("FunctionType");  // handed out although there is no function yet
  // Before any function exists the adapter is handed out, but reading through it fails as
  // disconnected.
  EXPECT_EQ(Call(before, "Period", com::DISPATCH_PROPERTYGET).excep.Code, com::RPC_E_DISCONNECTED);

  avg.Call("SetFunction", 5);
  // The data source is named by the first series' name; the line then holds points computed from
  // that series.
  avg.Put("DataSource", EngineSeries(0).Name());
  Disp f = avg.Get("FunctionType");
  EXPECT_EQ(f.Type()->Name, "IAverageFunction");
  EXPECT_EQ(&automation::EngineObjectOf(f.Object())->ClassInfo(), FindClass("TAverageKivFunction"));
  // The adapter taken before SetFunction now reaches the new function.
  EXPECT_EQ(before.Get("Period").ToR8(), 0);  // the earlier adapter finds the new function
  EXPECT_EQ(avg.Get("DataSource").ToString(), EngineSeries(0).Name());
  EXPECT_GT(EngineSeries(1).Count(), 0);

  const Failure missing = Call(avg, "SetFunction", com::DISPATCH_METHOD, {Variant(21)});
  EXPECT_EQ(missing.excep.Description, "Class TMACDFunction not found");
  // A failed SetFunction leaves the existing function in place.
  EXPECT_NE(EngineSeries(1).FunctionType(), nullptr);
  EXPECT_EQ(Call(avg, "SetFunction", com::DISPATCH_METHOD, {Variant(34)}).excep.Description,
            "Invalid property value");
  avg.Call("SetFunction", 0);
  EXPECT_EQ(EngineSeries(1).FunctionType(), nullptr);
  // After the function is removed its adapter is disconnected.
  EXPECT_EQ(Call(f, "Period", com::DISPATCH_PROPERTYGET).excep.Code, com::RPC_E_DISCONNECTED);
}

TEST_F(SeriesDispatch, DataSourceTakesNamesAndSeries) {
  Disp a = Add(scBar);
  Disp b = Add(scBar);
  Disp sum = Add(scLine);
  a.Call("Add", 1.0);
  b.Call("Add", 2.0);
  sum.Call("SetFunction", 1);
  // Names are split at commas and their spaces trimmed; "nothing" matches no series and is
  // dropped, so reading back gives the two names joined by "," alone.
  sum.Put("DataSource", EngineSeries(0).Name() + ", " + EngineSeries(1).Name() + ",nothing");
  EXPECT_EQ(sum.Get("DataSource").ToString(), EngineSeries(0).Name() + "," + EngineSeries(1).Name());
  // The sum function adds the sources' first points: 1 + 2 = 3.
  EXPECT_EQ(EngineSeries(2).YValues()->Value(0), 3);
  // A series adapter works as a source as well as a name.
  sum.Put("DataSource", Variant(b.Object()));
  EXPECT_EQ(sum.Get("DataSource").ToString(), EngineSeries(1).Name());

  // A pen adapter is refused with the source message, and a series as its own source is refused
  // too; neither replaces the current source.
  const Failure pen = Call(sum, "DataSource", com::DISPATCH_PROPERTYPUT, {Variant(a.Get("Pen"))});
  EXPECT_EQ(pen.excep.Description, "Kivplot DataSource is not a Series or RecordSet");
  const Failure self = Call(sum, "DataSource", com::DISPATCH_PROPERTYPUT, {Variant(sum.Object())});
  EXPECT_EQ(self.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(sum.Get("DataSource").ToString(), EngineSeries(1).Name());  // kept
  // An empty string clears the source.
  sum.Put("DataSource", "");
  EXPECT_EQ(sum.Get("DataSource").ToString(), "");
}

TEST_F(SeriesDispatch, ValueListsAndPointOperations) {
  Disp s = Add(scLine);
  for (double y : {3.0, 1.0, 2.0}) s.Call("Add", y, "L" + std::to_string(int(y)));
  Disp lists = s.Get("ValueLists");
  // The list holds two value lists, X and Y; item 1 is the Y list.
  ASSERT_EQ(lists.Get("Count").ToI4(), 2);
  Disp y = lists.Get("Items", 1);
  EXPECT_EQ(y.Get("Name").ToString(), EngineSeries(0).YValues()->Name());
  // Y holds 3, 1 and 2, so Total is 6 and MaxValue 3; Locate finds 2.0 at index 2.
  EXPECT_EQ(y.Get("Total").ToR8(), 6);
  EXPECT_EQ(y.Get("MaxValue").ToR8(), 3);
  EXPECT_EQ(y.Call("Locate", 2.0).ToI4(), 2);
  EXPECT_EQ(Call(lists, "Items", com::DISPATCH_PROPERTYGET, {Variant(2)}).excep.Description,
            "List index out of bounds (2)");
  // After SortByLabels with argument 2 the first point carries L3; swapping points 0 and 2 then
  // brings L1 to the front.
  s.Call("SortByLabels", 2);
  EXPECT_EQ(s.Get("PointLabel", 0).ToString(), "L3");
  s.Call("SwapValues", 0, 2);
  EXPECT_EQ(s.Get("PointLabel", 0).ToString(), "L1");
  EXPECT_EQ(s.Call("ValueMarkText", 0).ToString(), EngineSeries(0).ValueMarkText(0));
  EXPECT_EQ(s.Call("YValueToText", 1.5).ToString(), EngineSeries(0).YValueToText(1.5));
  EXPECT_TRUE(s.Call("IsNan", std::nan("")).ToBool());
  EXPECT_FALSE(s.Call("IsNan", 1.0).ToBool());
  control_->Chart().CreateBitmap(clWhite, {0, 0, 300, 200});  // drawing finds the displayed points
  // The visible maximum and minimum of the Y list are 3 and 1, taken after drawing.
  EXPECT_EQ(s.Call("MaxVisibleValue", 1).ToR8(), 3);
  EXPECT_EQ(s.Call("MinVisibleValue", 1).ToR8(), 1);
  // The range reaches past the last point, and the count becomes 1.
  s.Call("DeleteRange", 1, 5);
  EXPECT_EQ(s.Get("Count").ToI4(), 1);
  // SeriesLink is positive and the same on each read.
  EXPECT_GT(s.Get("SeriesLink").ToI4(), 0);
  EXPECT_EQ(s.Get("SeriesLink").ToI4(), s.Get("SeriesLink").ToI4());
}

// Adapters of the series, its view, its Y list, its function and a brush of its view are all
// disconnected once the series is removed.
TEST_F(SeriesDispatch, AdaptersOfARemovedSeriesFail) {
  Disp s = Add(scBar);
  s.Call("FillSampleValues", 3);
  s.Call("SetFunction", 5);
  std::vector<Disp> adapters = {s, s.Get("asBar"), Disp(s.Get("ValueLists")).Get("Items", 1),
                                s.Get("FunctionType"), Disp(s.Get("asBar")).Get("BarBrush")};
  chart_.Call("RemoveSeries", 0);
  for (const Disp& d : adapters) {
    // The first member of each interface is called as a property read or a method, whichever it
    // is.
    const com::FuncDesc* first = d.Type()->AllMembers().front();
    const Failure f =
        Call(d, first->Name.c_str(), first->IsProperty() ? com::DISPATCH_PROPERTYGET : com::DISPATCH_METHOD);
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << d.Type()->Name;
    EXPECT_EQ(f.excep.Code, com::RPC_E_DISCONNECTED) << d.Type()->Name;
  }
}

TEST_F(SeriesDispatch, ToolListCreatesTableClasses) {
  Disp tools = chart_.Get("Tools");
  // Code 0 adds a cursor tool at index 0; code 1 names a class that is not registered and 19 is
  // out of range.
  EXPECT_EQ(tools.Call("Add", 0).ToI4(), 0);
  EXPECT_EQ(tools.Get("Count").ToI4(), 1);
  Disp cursor = tools.Get("Items", 0);
  EXPECT_EQ(cursor.Type()->Name, "ICursorTool");
  // The new series' index goes straight to the Series getter, and its adapter becomes the cursor's
  // series.
  cursor.Put("Series", chart_.Get("Series", chart_.Call("AddSeries", 0)));
  EXPECT_EQ(Disp(cursor.Get("Series")).Get("Title").ToString(), control_->Chart().Series(0)->Title());
  EXPECT_EQ(Call(tools, "Add", com::DISPATCH_METHOD, {Variant(1)}).excep.Description,
            "Class TDragMarksTool not found");
  EXPECT_EQ(Call(tools, "Add", com::DISPATCH_METHOD, {Variant(19)}).excep.Description,
            "Invalid property value");
  tools.Call("Delete", 0);
  EXPECT_EQ(tools.Get("Count").ToI4(), 0);
  // Deleting the tool disconnects its adapter.
  EXPECT_EQ(Call(cursor, "Active", com::DISPATCH_PROPERTYGET).excep.Code, com::RPC_E_DISCONNECTED);
}

// A kind the library does not have, registered by a test: its view and its point adder work
// without any change to the object model.
class TTrialBubbleSeries : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  // The radius value list is created with the series as its first argument and named "Radius".
  explicit TTrialBubbleSeries(TComponent* owner = nullptr) : TChartSeries(owner) {
    radius_ = new TChartValueList(this, "Radius");
  }
  TChartValueList* RadiusValues() const { return radius_; }
  void SetRadiusValues(TChartValueList*) {}

 private:
  TChartValueList* radius_;
};
// One property, RadiusValues, an object of the value-list class, which the bubble view's members
// read.
constexpr TPropInfo kTrialProps[] = {
    prop::Object<TTrialBubbleSeries, &TTrialBubbleSeries::RadiusValues, &TTrialBubbleSeries::SetRadiusValues>(
        "RadiusValues", TChartValueList::Info)};
// Registered under the name TBubbleSeries, the class name AddSeries reports missing for scBubble
// before registration.
constinit const TClassInfo TTrialBubbleSeries::Info{.Name = "TBubbleSeries",
                                                    .Parent = &TChartSeries::Info,
                                                    .Create = prop::NewOwned<TTrialBubbleSeries>,
                                                    .Props = kTrialProps};

// Before registration AddSeries fails naming the class; afterwards the kind, its view and
// AddBubble all work, with the radius 3 and the label "b" stored on point 0.
TEST_F(SeriesDispatch, AKindStartsWorkingOnceItsClassIsRegistered) {
  const Failure before =
      Call(chart_, "AddSeries", com::DISPATCH_METHOD, {Variant(static_cast<int>(scBubble))});
  EXPECT_EQ(before.excep.Description, "Class TBubbleSeries not found");
  RegisterClass(TTrialBubbleSeries::Info);
  Disp s = Add(scBubble);
  EXPECT_EQ(s.Get("SeriesType").ToI4(), scBubble);
  Disp bubble = s.Get("asBubble");
  EXPECT_EQ(bubble.Call("AddBubble", 1.0, 2.0, 3.0, "b").ToI4(), 0);
  EXPECT_EQ(Disp(bubble.Get("RadiusValues")).Get("Value", 0).ToR8(), 3);
  EXPECT_EQ(s.Get("PointLabel", 0).ToString(), "b");
  // The class is unregistered again so that the kind is absent for the other tests.
  UnregisterClass(TTrialBubbleSeries::Info);
}

}  // namespace
}  // namespace kiv
