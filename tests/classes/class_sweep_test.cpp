// Every registered class against its description: created by name, every published property
// reads its declared default, every property set by name to another value is copied by
// Assign and by cloning, and Assign keeps the sub-objects it copies into. The program links
// the shared library and sweeps what RegisterAll registers, so a class registered later is
// swept without a test of its own.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "control/register_all.h"
#include "core/persistent.h"
#include "core/propvalue.h"

// Parameters print as their class names.
namespace kiv {
void PrintTo(const TClassInfo* info, std::ostream* os) { *os << info->Name; }
}  // namespace kiv

using namespace kiv;

namespace {

// Sub-objects published deeper than this are not followed (the description trees are far
// shallower; this only guards against a cycle).
constexpr int kMaxDepth = 6;

std::string Show(const TPropValue& v) {
  switch (v.GetType()) {
    case TPropValue::Type::Integer:
      return std::to_string(v.AsInteger());
    case TPropValue::Type::Boolean:
      return v.AsBoolean() ? "true" : "false";
    case TPropValue::Type::Float:
      return std::to_string(v.AsFloat());
    case TPropValue::Type::String:
      return "\"" + v.AsString() + "\"";
    case TPropValue::Type::Object:
      return v.AsObject() ? std::string("object ") + v.AsObject()->ClassName() : "none";
    case TPropValue::Type::Empty:
      break;
  }
  return "empty";
}

// One published property reached from the swept object: its dotted path and description.
struct TPropPath {
  std::string path;
  const TPropInfo* prop;
};

// Every readable published property of obj and of the sub-objects it publishes, parents
// before their sub-objects' properties. Sub-objects created on demand are created; a
// sub-object published under a second name (a series' LinePen is its Pen) is visited once.
void Collect(TPersistent& obj, const std::string& prefix, int depth, std::vector<TPropPath>& out,
             std::set<const TPersistent*>& seen) {
  for (const TPropInfo* p : obj.ClassInfo().Properties()) {
    if (p->Legacy || !p->IsReadable()) continue;
    const std::string path = prefix + p->Name;
    out.push_back({path, p});
    if (p->Kind != TPropKind::Object || depth >= kMaxDepth) continue;
    TPersistent* sub = p->GetObject(obj);
    if (sub != nullptr && seen.insert(sub).second) Collect(*sub, path + ".", depth + 1, out, seen);
  }
}

std::vector<TPropPath> Properties(TPersistent& obj) {
  std::vector<TPropPath> out;
  std::set<const TPersistent*> seen{&obj};
  Collect(obj, "", 0, out, seen);
  return out;
}

// The object that holds the last property of a path.
TPersistent& Holder(TPersistent& root, const std::string& path) {
  return *ResolveProperty(root, path).object;
}

bool IsValue(const TPropInfo& p) { return p.Kind != TPropKind::Object && p.Kind != TPropKind::Reference; }

// The values Assign copies: NoAssign values are links copied by hand or other names of
// properties that are copied under their own.
bool IsCopiedValue(const TPropInfo& p) { return IsValue(p) && !p.NoAssign; }

// Properties whose value a new object cannot take: the current page of a chart is bounded
// by the pages its data makes, and a logarithmic depth axis needs positive depths, which a
// chart without series does not have.
bool BoundByState(const std::string& path) { return path == "Page" || path == "DepthAxis.Logarithmic"; }

// Values other than the current one to try, in order, until one is taken.
std::vector<TPropValue> OtherValues(const TPropInfo& p, const TPropValue& current) {
  std::vector<TPropValue> out;
  switch (p.Kind) {
    case TPropKind::Boolean:
      out.push_back(!current.AsBoolean());
      break;
    case TPropKind::Enumeration:
      for (int k = 1; k < p.NameCount; ++k)
        out.push_back(static_cast<std::int64_t>((current.AsInteger() + k) % p.NameCount));
      break;
    case TPropKind::Set:
      for (int bit = 0; bit < p.NameCount && bit < 32; ++bit)
        out.push_back(current.AsInteger() ^ (std::int64_t{1} << bit));
      break;
    case TPropKind::Color:
      for (std::int64_t c : {0x123456, 0x0000FF, 0x00FF00}) out.push_back(c);
      break;
    case TPropKind::Integer:
      for (std::int64_t d : {1, 2, 5, 20, -1, -2, 100}) out.push_back(current.AsInteger() + d);
      break;
    case TPropKind::Float:
      for (double d : {1.5, -1.5, 0.25, 20.0, -20.0}) out.push_back(current.AsFloat() + d);
      break;
    case TPropKind::String:
      for (const char* s : {"Sweep", "0.00", "x"}) out.push_back(std::string(s));
      break;
    default:
      break;
  }
  return out;
}

// Sets one property to a value other than the one it has; false when no value is taken.
bool Change(TPersistent& root, const TPropPath& pp) {
  const TPropValue before = GetPropValue(root, pp.path);
  for (const TPropValue& v : OtherValues(*pp.prop, before)) {
    try {
      SetPropValue(root, pp.path, v);
    } catch (const std::exception&) {
      continue;  // refused (out of range, inconsistent with another setting): try the next
    }
    if (!(GetPropValue(root, pp.path) == before)) return true;
  }
  return false;
}

bool SameValue(const TPropValue& a, const TPropValue& b) {
  if (a.GetType() == TPropValue::Type::Float && b.GetType() == TPropValue::Type::Float)
    return a.AsFloat() == b.AsFloat() || (std::isnan(a.AsFloat()) && std::isnan(b.AsFloat()));
  return a == b;
}

class ClassSweep : public ::testing::TestWithParam<const TClassInfo*> {
 protected:
  void Fault(const std::string& what) { faults_.push_back(what); }

  void TearDown() override {
    std::string all;
    for (const std::string& f : faults_) all += "\n  " + std::string(GetParam()->Name) + "." + f;
    EXPECT_TRUE(faults_.empty()) << all;
  }

  // Every declared default is what a new object reads, and it is not stored.
  void CheckDefaults(TPersistent& obj) {
    for (const TPropPath& pp : Properties(obj)) {
      const TPropInfo& p = *pp.prop;
      if (!p.HasDefault || !IsValue(p)) continue;
      TPersistent& holder = Holder(obj, pp.path);
      if (p.Kind == TPropKind::Float) {
        if (p.GetFloat(holder) != FloatDefault(p, holder))
          Fault(pp.path + ": reads " + std::to_string(p.GetFloat(holder)) + ", declares default " +
                std::to_string(FloatDefault(p, holder)));
      } else if (p.Kind == TPropKind::String) {
        if (p.GetString(holder) != p.StringDefault)
          Fault(pp.path + ": reads \"" + p.GetString(holder) + "\", declares default \"" + p.StringDefault +
                "\"");
      } else if (p.GetOrd(holder) != OrdinalDefault(p, holder)) {
        Fault(pp.path + ": reads " + std::to_string(p.GetOrd(holder)) + ", declares default " +
              std::to_string(OrdinalDefault(p, holder)));
      }
      if (IsPropertyStored(p, holder)) Fault(pp.path + ": stored while at its default");
    }
  }

  // The values of every copied property of a copy compared with those of the source.
  void Compare(const char* how, TPersistent& copy, TPersistent& source) {
    for (const TPropPath& pp : Properties(source)) {
      if (pp.prop->Kind == TPropKind::Object || pp.prop->NoAssign) continue;
      TPropValue a, b;
      try {
        a = GetPropValue(source, pp.path);
        b = GetPropValue(copy, pp.path);
      } catch (const std::exception& e) {
        Fault(pp.path + ": cannot be read on the " + how + " (" + e.what() + ")");
        continue;
      }
      if (!SameValue(a, b)) Fault(pp.path + ": " + how + " has " + Show(b) + ", the source " + Show(a));
    }
  }

  // Assign into a new object copies every value and keeps the new object's sub-objects (the
  // ones it always has: one made on demand goes when the source has none); a clone has every
  // value too.
  void CheckCopies(const TClassInfo& info, TPersistent& source) {
    std::unique_ptr<TPersistent> fresh = CreateClass(info.Name);
    std::map<std::string, TPersistent*> subObjects;
    for (const TPropPath& pp : Properties(*fresh))
      if (pp.prop->Kind == TPropKind::Object && pp.prop->PeekObject == nullptr)
        subObjects[pp.path] = pp.prop->GetObject(Holder(*fresh, pp.path));
    fresh->Assign(source);
    Compare("assigned copy", *fresh, source);
    for (const auto& [path, sub] : subObjects) {
      if (GetPropValue(*fresh, path).AsObject() != sub)
        Fault(path + ": Assign replaced the sub-object instead of copying into it");
    }
    std::unique_ptr<TPersistent> clone = CloneObject(source);
    Compare("clone", *clone, source);
  }

  std::vector<std::string> faults_;
};

TEST_P(ClassSweep, DefaultsAssignAndClone) {
  const TClassInfo& info = *GetParam();
  std::unique_ptr<TPersistent> obj = CreateClass(info.Name);
  ASSERT_EQ(&obj->ClassInfo(), &info);
  CheckDefaults(*obj);

  // Every copied property set by name to another value, all on one object.
  std::vector<TPropPath> settable;
  for (const TPropPath& pp : Properties(*obj))
    if (IsCopiedValue(*pp.prop) && pp.prop->IsWritable() && !BoundByState(pp.path)) settable.push_back(pp);
  for (const TPropPath& pp : settable) Change(*obj, pp);
  CheckCopies(info, *obj);

  // Settings that depend on each other may undo an earlier one (Automatic and the automatic
  // ends of an axis): those are tried again, each alone on a new object.
  std::unique_ptr<TPersistent> fresh = CreateClass(info.Name);
  for (const TPropPath& pp : settable) {
    if (!SameValue(GetPropValue(*obj, pp.path), GetPropValue(*fresh, pp.path))) continue;
    std::unique_ptr<TPersistent> alone = CreateClass(info.Name);
    if (!Change(*alone, pp)) {
      Fault(pp.path + ": cannot be set by name to a value other than its default");
      continue;
    }
    CheckCopies(info, *alone);
  }
}

// The registered classes that can be created by name; the others (the legend) are swept as
// the sub-objects of the classes that publish them.
std::vector<const TClassInfo*> AllClasses() {
  RegisterAll();
  std::vector<const TClassInfo*> out;
  for (const TClassInfo* info : RegisteredClasses())
    if (info->Create != nullptr) out.push_back(info);
  return out;
}

INSTANTIATE_TEST_SUITE_P(Registered, ClassSweep, ::testing::ValuesIn(AllClasses()),
                         [](const ::testing::TestParamInfo<const TClassInfo*>& p) { return p.param->Name; });

// The registry holds the classes of every subsystem: a missing one would escape the sweep.
TEST(ClassSweepCoverage, EverySubsystemRegistersItsClasses) {
  for (const char* name : {"TChartPen", "TKivShape", "TChart", "TLineSeries"})
    EXPECT_NE(FindClass(name), nullptr) << name;
}

}  // namespace
