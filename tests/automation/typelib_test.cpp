// The whole type library: its identifiers and names are consistent, and every property derived
// from a class description carries a value through late binding on a live chart.
#include "automation/typelib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "automation/adapter.h"
#include "automation/class_tables.h"
#include "automation/interfaces.h"
#include "control/tchart.h"
#include "platform/com/dispatch.h"
#include "platform/com/guarded.h"
#include "series/line.h"

namespace kiv::com {
// Readable values in failure messages.
void PrintTo(const Variant& v, std::ostream* os) {
  *os << VarTypeName(v.Type());
  if (!v.IsArray() && v.Type() != VT_DISPATCH && v.Type() != VT_EMPTY) *os << " " << v.ToString();
}
}  // namespace kiv::com

namespace kiv::automation {
namespace {

using com::Disp;
using com::Variant;

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The interfaces of series kinds, functions and tools whose classes are not built into the
// library yet: they exist, and work once their class is registered.
bool NotBuiltYet(const TInterfaceDef& def) {
  for (const auto& family : {SeriesKindInterfaces(), FunctionInterfaces(), ToolInterfaces()})
    for (const TInterfaceDef* d : family)
      if (d == &def) return KnownClass(def.EngineClass) == nullptr;
  return false;
}

class TypeLibraryTest : public ::testing::Test {
 protected:
  // The library is built once the control's interfaces are registered.
  void SetUp() override { com::MakeCom<TTChart>(); }
};

TEST_F(TypeLibraryTest, EveryMemberResolvesByNameAndNumber) {
  const com::TypeLibrary& lib = Library();
  std::set<std::string> iids;
  for (const TInterfaceInfo* iface : Interfaces()) {
    const com::TypeInfo& t = iface->Type;
    EXPECT_TRUE(iids.insert(t.Iid.ToString()).second) << t.Name << " shares its identifier";
    EXPECT_EQ(lib.FindInterface(t.Name), &t);
    EXPECT_EQ(lib.FindInterface(t.Iid), &t);
    if (iface->Def->Base) {
      EXPECT_NE(t.Base, nullptr) << t.Name;
    }
    if (iface->Def->EngineClass && !NotBuiltYet(*iface->Def)) {
      EXPECT_NE(iface->EngineClass, nullptr) << t.Name << ": no class " << iface->Def->EngineClass;
    }

    std::set<com::DISPID> ids;
    std::set<std::string> names;
    for (const com::FuncDesc* f : t.AllMembers()) {
      const std::string where = t.Name + "." + f->Name;
      EXPECT_TRUE(ids.insert(f->Id).second) << where << " shares dispatch number " << f->Id;
      EXPECT_TRUE(names.insert(Lower(f->Name)).second) << where << " is declared twice";
      EXPECT_GT(f->Id, 0) << where;
      EXPECT_EQ(t.Find(Lower(f->Name)), f) << where;
      EXPECT_EQ(t.FindId(f->Id), f) << where;
      const TBoundMember* bound = iface->Find(f->Id);
      ASSERT_NE(bound, nullptr) << where;
      EXPECT_EQ(bound->Desc, f) << where;
      if (f->Result == com::VT_DISPATCH && !f->ResultTypeName.empty()) {
        EXPECT_NE(lib.FindInterface(f->ResultTypeName), nullptr) << where << " returns " << f->ResultTypeName;
      }
      if (f->Result == com::VT_I4 && !f->ResultTypeName.empty()) {
        EXPECT_NE(lib.FindEnum(f->ResultTypeName), nullptr) << where << " takes " << f->ResultTypeName;
      }
      for (const com::ParamDesc& p : f->Params) {
        if (!p.TypeName.empty()) {
          EXPECT_TRUE(lib.FindEnum(p.TypeName) || lib.FindInterface(p.TypeName))
              << where << "(" << p.Name << ")";
        }
      }
    }
    // Every row of the definition is a member: an alias or property row that names nothing in
    // its class would be missing here.
    for (const TMember& row : iface->Def->Members) {
      if (row.Bind != TBind::Exclude) {
        EXPECT_NE(t.Find(row.Name), nullptr) << t.Name << "." << row.Name;
      }
    }
  }
  for (const TClassInterface& ci : ClassInterfaces()) {
    EXPECT_NE(FindInterface(ci.Interface), nullptr) << ci.Interface;
    EXPECT_NE(KnownClass(ci.EngineClass), nullptr) << ci.EngineClass;
  }
  const com::CoClassDesc& chart = lib.CoClasses.front();
  EXPECT_EQ(chart.Name, "TChart");
  EXPECT_EQ(lib.FindInterface(chart.DefaultInterface)->Iid, ITChart::InterfaceId);
  EXPECT_EQ(lib.CoClasses.size(), 13u);
  EXPECT_EQ(lib.Records.size(), 2u);
}

TEST_F(TypeLibraryTest, EnumerationsHaveTheirValues) {
  const com::TypeLibrary& lib = Library();
  EXPECT_EQ(lib.Enums.size(), 80u);
  std::set<std::string> enumNames;
  for (const com::EnumDesc& e : lib.Enums) {
    EXPECT_TRUE(enumNames.insert(e.Name).second) << e.Name;
    std::set<std::string> valueNames;
    for (const auto& [name, value] : e.Values)
      EXPECT_TRUE(valueNames.insert(name).second) << e.Name << "." << name;
  }
  // The values the published tables fix.
  const std::map<std::string, std::vector<std::pair<std::string, int>>> fixed = {
      {"ELegendStyle", {{"lsAuto", 0}, {"lsLastValues", 3}}},
      {"ELegendTextStyle", {{"ltsPlain", 0}, {"ltsXAndPercent", 9}}},
      {"ELegendAlignment", {{"laLeft", 0}, {"laBottom", 3}}},
      {"EPointerStyle", {{"psRectangle", 0}, {"psSmallDot", 8}, {"psRightTriangle", 11}}},
      {"EAxisLabelStyle", {{"talAuto", 0}, {"talText", 4}}},
      {"EBarStyle", {{"bsRectangle", 0}, {"bsCone", 7}}},
      {"EMultiBar", {{"mbNone", 0}, {"mbSelfStack", 5}}},
      {"EMultiArea", {{"maNone", 0}, {"maStacked100", 2}}},
      {"EMarkStyle", {{"smsValue", 0}, {"smsXY", 9}}},
      {"EHorizontalAxis", {{"aTopAxis", 0}, {"aCustomHorizAxis", 3}}},
      {"EVerticalAxis", {{"aLeftAxis", 0}, {"aCustomVertAxis", 3}}},
      {"EAxisType", {{"atLeft", 0}, {"atDepth", 4}, {"atCustom", 5}}},
      {"EValueListOrder", {{"loNone", 0}, {"loDescending", 2}}},
      {"EChartPenStyle", {{"psSolid", 0}, {"psInsideFrame", 6}, {"psSmallDots", 7}}},
      {"EBrushStyle", {{"bsSolid", 0}, {"bsDiagCross", 7}, {"bsFill80", 8}, {"bsBackCrossSmall", 19}}},
      {"EGradientDirection", {{"gdTopBottom", 0}, {"gdRadial", 7}}},
      {"EMouseButton", {{"mbLeft", 1}, {"mbRight", 2}, {"mbMiddle", 4}}},
      {"EShiftState", {{"ssNone", 0}, {"ssShift", 1}, {"ssAlt", 2}, {"ssCtrl", 4}}},
      {"EStreamType", {{"stJpeg", 0}, {"stKivTemplate", 1}}},
      {"EJPEGPerformance", {{"jpegBestQuality", 0}, {"jpegBestSpeed", 1}}},
      {"EGIFCompression", {{"gcLZW", 0}, {"gcRLE", 1}}},
      {"EGIFDitherMode", {{"dmNearest", 0}, {"dmBurkes", 6}}},
      {"EGIFColorReduction", {{"rmNone", 0}, {"rmQuantize256", 8}}},
      {"EPixelFormat", {{"pfDevice", 0}, {"pf32bit", 7}}},
      {"EConstants", {{"clKivColor", 0x20000000}, {"clNone", 0x1FFFFFFF}}},
      {"ESeriesClass", {{"scLine", 0}, {"scError", 18}, {"scDonut", 25}, {"scTower", 44}}},
      {"EFunctionType", {{"tfCopy", 0}, {"tfAverage", 5}, {"tfPerformace", 33}}},
      {"EToolClass", {{"tcCursor", 0}, {"tcDragPoint", 18}}},
      {"EDateTimeStep", {{"dtOneMillisecond", 0}, {"dtOneSecond", 1}, {"dtOneDay", 15}, {"dtOneYear", 25}}},
  };
  for (const auto& [enumName, values] : fixed) {
    const com::EnumDesc* e = lib.FindEnum(enumName);
    ASSERT_NE(e, nullptr) << enumName;
    for (const auto& [name, value] : values) {
      const auto it =
          std::find_if(e->Values.begin(), e->Values.end(), [&](const auto& v) { return v.first == name; });
      ASSERT_NE(it, e->Values.end()) << enumName << "." << name;
      EXPECT_EQ(it->second, value) << enumName << "." << name;
    }
  }
  EXPECT_EQ(lib.FindEnum("ESeriesClass")->Values.size(), 45u);
  EXPECT_EQ(lib.FindEnum("EFunctionType")->Values.size(), 34u);
  EXPECT_EQ(lib.FindEnum("EToolClass")->Values.size(), 19u);
}

// ---- Derived properties through Invoke --------------------------------------------------------

// One adapter of every interface reachable from the control through object-valued properties
// without arguments, found breadth first.
std::map<std::string, Disp> ReachableAdapters(const Disp& root) {
  std::map<std::string, Disp> found;
  std::vector<Disp> pending{root};
  while (!pending.empty()) {
    Disp d = pending.front();
    pending.erase(pending.begin());
    if (found.count(d.Type()->Name)) continue;
    // The adapter also serves the interfaces its own extends.
    for (const com::TypeInfo* t = d.Type(); t; t = t->Base) found.emplace(t->Name, d);
    for (const com::FuncDesc* f : d.Type()->AllMembers()) {
      if (!f->CanGet() || !f->Params.empty() || f->Result != com::VT_DISPATCH) continue;
      Disp child;
      try {
        child = d.Get(f->Name);
        if (child) EngineObjectOf(child.Object());  // an adapter waiting for its object is no use here
      } catch (const com::ComError&) {
        continue;
      }
      if (child && !found.count(child.Type()->Name)) pending.push_back(child);
    }
  }
  return found;
}

std::vector<Variant> OtherValues(const com::FuncDesc& f, const Variant& old) {
  switch (f.Result) {
    case com::VT_BOOL:
      return {Variant(!old.ToBool())};
    case com::VT_R8:
      return {Variant(old.ToR8() + 0.5), Variant(old.ToR8() - 0.5)};
    case com::VT_BSTR:
      return {Variant(old.ToString() + "x")};
    case com::VT_DISPATCH:
      return {old};
    default:
      if (const com::EnumDesc* e = Library().FindEnum(f.ResultTypeName)) {
        std::vector<Variant> out;
        for (std::size_t i = 0; i < 2 && i < e->Values.size(); ++i) {
          if (e->Values[i].second != old.ToI4()) out.push_back(Variant::Of(old.Type(), e->Values[i].second));
        }
        return out;
      }
      return {Variant::Of(old.Type(), old.ToI8() + 1), Variant::Of(old.Type(), old.ToI8() - 1)};
  }
}

TEST_F(TypeLibraryTest, EveryDerivedPropertyCarriesAValueThroughInvoke) {
  auto control = com::MakeCom<TTChart>();
  auto* line = static_cast<TLineSeries*>(control->Chart().AddSeries(TLineSeries::Info));
  for (int i = 0; i < 5; ++i) line->AddXY(i, i * i);
  control->Chart().SetMaxPointsPerPage(2);  // three pages, so that the current page can move
  // Properties whose value the engine ties to state this chart does not have.
  const std::set<std::string> tied = {
      "IPanel.BackImageTransp",  // belongs to the back image's graphic: there is none
  };
  Disp chart(static_cast<ITChart*>(control.Get()));
  // A series of every kind built in, a function of every kind and a tool of every kind, so that
  // each interface of theirs is reachable.
  for (int k = 0; k < static_cast<int>(std::size(SeriesClassNames)); ++k)
    if (FindClass(SeriesClassNames[k])) chart.Call("AddSeries", k);
  for (int k = 1; k < static_cast<int>(std::size(FunctionClassNames)); ++k)
    if (FindClass(FunctionClassNames[k]))
      Disp(chart.Get("Series", chart.Call("AddSeries", 0))).Call("SetFunction", k);
  for (int k = 0; k < static_cast<int>(std::size(ToolClassNames)); ++k)
    if (FindClass(ToolClassNames[k])) {
      Disp tool = Disp(chart.Get("Tools")).Get("Items", Disp(chart.Get("Tools")).Call("Add", k));
      if (tool.Type()->Find("Series")) tool.Put("Series", chart.Get("Series", 0));  // a reference to carry
    }
  // A custom axis with a custom label, reached through their indexed getters.
  Disp axes = chart.Get("Axis");
  Disp labels = Disp(axes.Get("Custom", axes.Call("AddCustom", true))).Get("Labels");
  std::map<std::string, Disp> adapters = ReachableAdapters(chart);
  adapters.emplace("IAxisLabelsItem", labels.Get("Item", labels.Call("Add", 1.0, "one")));
  for (std::int32_t i = 0; i < control->Chart().SeriesCount(); ++i) {
    adapters.emplace("ISeries", chart.Get("Series", i));
    for (const auto& [name, d] : ReachableAdapters(Disp(chart.Get("Series", i)))) adapters.emplace(name, d);
  }
  for (std::int32_t i = 0; i < control->Chart().Tools().Count(); ++i)
    for (const auto& [name, d] : ReachableAdapters(Disp(Disp(chart.Get("Tools")).Get("Items", i))))
      adapters.emplace(name, d);

  int checked = 0;
  for (const TInterfaceInfo* iface : Interfaces()) {
    if (!iface->Def->EngineClass || NotBuiltYet(*iface->Def)) continue;
    const auto it = adapters.find(iface->Type.Name);
    if (it == adapters.end()) {
      ADD_FAILURE() << iface->Type.Name << " is not reachable from the control";
      continue;
    }
    const Disp& d = it->second;
    for (const TBoundMember& m : iface->Members) {
      const com::FuncDesc& f = *m.Desc;
      if ((m.Row && m.Row->Bind != TBind::Property) || !f.CanPut()) continue;
      const std::string where = iface->Type.Name + "." + f.Name;
      if (tied.count(where)) continue;
      const Variant old = d.Get(f.Name);
      bool carried = false;
      for (const Variant& value : OtherValues(f, old)) {
        try {
          d.Put(f.Name, value);
        } catch (const com::ComError&) {
          continue;  // refused by the engine's own checks: try the next value
        }
        // A value the engine rounds (a font height follows its point size) is not carried:
        // the next one may be.
        const Variant back = d.Get(f.Name);
        if (f.Result == com::VT_DISPATCH ? back.ToDispatch() != nullptr : back == value) {
          carried = true;
          break;
        }
      }
      EXPECT_TRUE(carried) << where << " carried no other value";
      d.Put(f.Name, old);
      EXPECT_EQ(f.Result == com::VT_DISPATCH || d.Get(f.Name) == old, true) << where << " was not restored";
      ++checked;
    }
  }
  EXPECT_GT(checked, 150);
}

}  // namespace
}  // namespace kiv::automation
