/*
 * Builds the process-wide type library lazily, once, from interface definitions: the built-in
 * lists plus any registered later. Ensure builds an interface's base before the interface itself.
 * Build turns a definition into a TInterfaceInfo whose members are the engine class's published
 * properties and the definition's own rows. Rows can replace properties, and rows can suppress
 * properties. Members get DISPIDs that continue after the base's largest one. Name and class
 * lookups go through lowercase keys, and each public lookup calls Library() first so the build has
 * happened.
 */
#include "automation/typelib.h"

#include <algorithm>
#include <deque>
#include <mutex>
#include <unordered_map>

#include "automation/interfaces.h"
#include "automation/messages.h"
#include "core/exceptions.h"
#include "platform/com/guarded.h"

namespace kiv::automation {

namespace {

// Engine classes and the interfaces that show their objects.
constexpr TClassInterface kClassInterfaces[] = {
    {"TChartPen", "IPen"},
    {"TChartBrush", "IBrush"},
    {"TCustomKivGradient", "IGradient"},
    {"TKivFont", "IKivFont"},
    {"TKivShadow", "IKivShadow"},
    {"TKivCustomShape", "IKivCustomShape"},
    {"TKivCustomShapePosition", "IKivShapePosition"},
    {"TChartTitle", "ITitles"},
    {"TCustomChartLegend", "ILegend"},
    {"TLegendSymbol", "ILegendSymbol"},
    {"TCustomChartWall", "IWall"},
    {"TChartAxis", "IAxis"},
    {"TChartAxisTitle", "IAxisTitle"},
    {"TAxisItem", "IAxisLabelsItem"},
    {"TCallout", "ICallout"},
    {"TMarksCallout", "IMarksCallout"},
    {"TKivZoom", "IZoom"},
    {"TSeriesMarks", "IMarks"},
    {"TSeriesPointer", "IPointer"},
    {"TPieOtherSlice", "IPieOtherSlice"},
    {"TChartValueList", "IValueList"},
    {"TChartSeries", "ISeries"},
};

// Lowercases ASCII letters only; every map key goes through it, so "IKivPicture" and "ikivpicture"
// find the same entry.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

struct TLibrary {
  // Held by RegisterInterfaces and Library; being recursive, it can be taken again by the thread
  // that already holds it.
  std::recursive_mutex lock;
  std::vector<const TInterfaceDef*> extra;  // registered by higher layers
  bool built = false;
  std::vector<const TInterfaceDef*> defs;  // every definition, in library order
  std::unordered_map<std::string, const TInterfaceDef*> defByName;
  // A deque keeps the address of every info stable as more are appended, which the pointers in
  // byName, byClass and each Base rely on.
  std::deque<TInterfaceInfo> infos;
  std::unordered_map<std::string, TInterfaceInfo*> byName;
  std::unordered_map<std::string, const TInterfaceInfo*> byClass;  // engine class name -> interface
  com::TypeLibrary lib;
};

TLibrary& Lib() {
  static TLibrary lib;
  return lib;
}

// ---- Types of members -----------------------------------------------------------------------

// The interface of an object property's class (or of its nearest ancestor that has one), by
// definition name; null when none has.
const char* InterfaceNameForClass(const TClassInfo* cls) {
  // Walks from the class up through its ancestors, so the nearest class with an interface wins. At
  // each level it checks the fixed table first, but only for interfaces that have a definition,
  // and then the definitions marked ShowsClass.
  TLibrary& L = Lib();
  for (; cls; cls = cls->Parent) {
    for (const TClassInterface& ci : ClassInterfaces())
      if (SameText(ci.EngineClass, cls->Name) && L.defByName.count(Lower(ci.Interface))) return ci.Interface;
    for (const TInterfaceDef* def : L.defs)
      if (def->ShowsClass && def->EngineClass && SameText(def->EngineClass, cls->Name)) return def->Name;
  }
  return nullptr;
}

// True when the first count values run 0, 1, 2 and so on. For values 0, 1, 5 it fails at index 2,
// and only then does DescribeProperty record the enumeration in b.Enum.
bool IsOrdinalEnum(const com::EnumDesc& e, std::size_t count) {
  for (std::size_t i = 0; i < count && i < e.Values.size(); ++i)
    if (e.Values[i].second != static_cast<std::int32_t>(i)) return false;
  return true;
}

// The description of a published property as a member; false when it cannot be one (an object
// of a class that no interface shows).
bool DescribeProperty(const TPropInfo& p, com::FuncDesc& f, TBoundMember& b) {
  // Every described property can be read; it also becomes writable when the property is.
  f.Kind = com::DISPATCH_PROPERTYGET;
  if (p.IsWritable()) f.Kind |= com::DISPATCH_PROPERTYPUT;
  switch (p.Kind) {
    case TPropKind::Boolean:
      f.Result = com::VT_BOOL;
      break;
    case TPropKind::Enumeration:
      f.Result = com::VT_I4;
      // The enumeration is found by matching its value names in order, and its name becomes the
      // result type whether or not it is ordinal.
      if (const com::EnumDesc* e = EnumForNames(p.Names, p.NameCount)) {
        f.ResultTypeName = e->Name;
        if (!IsOrdinalEnum(*e, p.NameCount)) b.Enum = e;
      }
      break;
    case TPropKind::Float:
      f.Result = com::VT_R8;
      break;
    case TPropKind::String:
      f.Result = com::VT_BSTR;
      break;
    case TPropKind::Object:
    case TPropKind::Reference: {
      // Object and reference properties need an interface for their class; without one the member
      // is left out.
      const char* iface = InterfaceNameForClass(p.ObjectClass);
      if (!iface) return false;
      f.Result = com::VT_DISPATCH;
      f.ResultTypeName = iface;
      break;
    }
    // Every other property kind is described as a 32-bit integer.
    default:
      f.Result = com::VT_I4;
      break;
  }
  return true;
}

// The property a dotted path names, starting at a class; null when a step is missing.
const TPropInfo* PropertyAt(const TClassInfo* cls, std::string_view path) {
  // For "Marks.Font", Marks must be an object property of cls, and Font is then looked up on
  // Marks' class. The last step may be of any kind.
  for (;;) {
    if (!cls) return nullptr;
    const std::size_t dot = path.find('.');
    const TPropInfo* p = cls->FindProperty(path.substr(0, dot));
    if (!p || dot == std::string_view::npos) return p;
    if (p->Kind != TPropKind::Object) return nullptr;
    cls = p->ObjectClass;
    path.remove_prefix(dot + 1);
  }
}

// The property at a path as a registered descendant of a class publishes it (a family's base
// class often publishes nothing itself); null when none does.
const TPropInfo* PublishedByDescendant(const TClassInfo* cls, const char* className, std::string_view path) {
  // Without a class, a registered class counts as a descendant when one of its ancestors has the
  // given name. The first such class in registration order that has the path decides.
  if (!className) return nullptr;
  for (const TClassInfo* c : RegisteredClasses()) {
    bool descends = false;
    for (const TClassInfo* a = c; a && !descends; a = a->Parent)
      descends = a == cls || (!cls && SameText(a->Name, className));
    if (!descends) continue;
    if (const TPropInfo* p = PropertyAt(c, path)) return p;
  }
  return nullptr;
}

// A parameter with a default becomes optional, and its default is converted to the parameter's
// type unless that type is VARIANT.
std::vector<com::ParamDesc> DescribeParams(std::span<const TParam> params) {
  std::vector<com::ParamDesc> out;
  for (const TParam& p : params) {
    com::ParamDesc d;
    d.Name = p.Name;
    d.Type = p.Type;
    if (p.TypeName) d.TypeName = p.TypeName;
    if (p.Default) {
      d.Flags |= com::PARAMFLAG_FOPT | com::PARAMFLAG_FHASDEFAULT;
      d.Default =
          p.Type == com::VT_VARIANT ? com::Variant(p.Default) : com::Variant(p.Default).ChangeType(p.Type);
    }
    out.push_back(std::move(d));
  }
  return out;
}

// ---- Building -------------------------------------------------------------------------------

TInterfaceInfo& Build(const TInterfaceDef& def);

// Returns the interface if it is already built, and builds it otherwise. An unknown name raises
// "Interface %s not found".
TInterfaceInfo& Ensure(std::string_view name) {
  TLibrary& L = Lib();
  if (auto it = L.byName.find(Lower(name)); it != L.byName.end()) return *it->second;
  auto def = L.defByName.find(Lower(name));
  if (def == L.defByName.end())
    throw KivException(FormatMessage(KivMsg_InterfaceNotFound, {std::string(name)}));
  return Build(*def->second);
}

// Holds either a definition row or a derived property together with its full dotted path.
struct TEntry {
  const TMember* Row = nullptr;
  const TPropInfo* Prop = nullptr;  // derived
  std::string Path;
};

TInterfaceInfo& Build(const TInterfaceDef& def) {
  TLibrary& L = Lib();
  // The base is built first, so it comes earlier in the deque and its DISPIDs are known before
  // this interface numbers its own.
  const TInterfaceInfo* base = def.Base ? &Ensure(def.Base) : nullptr;
  TInterfaceInfo& info = L.infos.emplace_back();
  // Registered by name before its members are described, so a later Ensure of the same name
  // returns this info instead of building it again.
  L.byName[Lower(def.Name)] = &info;
  info.Def = &def;
  info.Base = base;
  info.Type.Name = def.Name;
  // Without an explicit IID, the IID is hashed from the name, so the same name always yields the
  // same IID.
  info.Type.Iid = def.Iid ? *com::GUID::Parse(def.Iid) : HashedIid(def.Name);
  info.Type.Base = base ? &base->Type : nullptr;
  info.Type.IsEvents = def.IsEvents;
  if (def.Doc) info.Type.Doc = def.Doc;
  info.EngineClass = def.EngineClass ? KnownClass(def.EngineClass) : nullptr;

  // Numbering continues after the base: if the largest base DISPID is 12, the first new member
  // gets 13. Without a base, numbering starts at 1.
  com::DISPID next = 1;
  if (base)
    for (const com::FuncDesc* f : base->Type.AllMembers()) next = std::max(next, f->Id + 1);

  const auto rowNamed = [&](std::string_view name) -> const TMember* {
    for (const TMember& m : def.Members)
      if (SameText(m.Name, name)) return &m;
    return nullptr;
  };

  // Derived members in the order of the class description; a row of the same name takes the
  // place of the property it replaces.
  std::vector<TEntry> entries;
  std::vector<const TMember*> placed;
  if (def.Derive && info.EngineClass) {
    const TClassInfo* cls = info.EngineClass;
    std::string prefix;
    if (def.DerivePath) {
      const TPropInfo* p = PropertyAt(cls, def.DerivePath);
      // DerivePath moves derivation to the class of the sub-object at that path, and the prefix
      // makes each member path, for example "Pen." + "Width". A path that does not lead to an
      // object derives nothing.
      cls = p && p->Kind == TPropKind::Object ? p->ObjectClass : nullptr;
      prefix = std::string(def.DerivePath) + ".";
    }
    if (cls)
      for (const TPropInfo* p : cls->Properties()) {
        // Legacy and unreadable properties are skipped, as are names the base already declares, so
        // a derived interface never declares them again.
        if (p->Legacy || !p->IsReadable()) continue;
        if (base && base->Type.Find(p->Name)) continue;
        // A row with the property's name takes the property's position. An Exclude row removes the
        // property altogether. In both cases the row is marked as placed so it is not appended
        // again.
        if (const TMember* row = rowNamed(p->Name)) {
          placed.push_back(row);
          if (row->Bind != TBind::Exclude) entries.push_back({row, nullptr, {}});
          continue;
        }
        entries.push_back({nullptr, p, prefix + p->Name});
      }
  }
  // The remaining rows follow the derived members, in definition order.
  for (const TMember& m : def.Members)
    if (m.Bind != TBind::Exclude && std::find(placed.begin(), placed.end(), &m) == placed.end())
      entries.push_back({&m, nullptr, {}});

  info.Type.Members.reserve(entries.size());
  for (const TEntry& e : entries) {
    com::FuncDesc f;
    TBoundMember b;
    b.Row = e.Row;
    if (e.Prop) {
      f.Name = e.Prop->Name;
      b.Path = e.Path;
      // A derived property that cannot be described is dropped without using up a DISPID, because
      // next only advances when a member is kept.
      if (!DescribeProperty(*e.Prop, f, b)) continue;
    } else if (e.Row->Bind == TBind::Property) {
      f.Name = e.Row->Name;
      b.Path = e.Row->Engine;
      // The row's engine path is resolved on the interface's class first, then on a registered
      // descendant.
      const TPropInfo* p = PropertyAt(info.EngineClass, b.Path);
      if (!p) p = PublishedByDescendant(info.EngineClass, def.EngineClass, b.Path);
      if (!p) {
        // The class (or the descendants that publish the property) is not built into this
        // library: the member takes any value and is resolved on the object at each call.
        f.Kind = com::DISPATCH_PROPERTYGET | com::DISPATCH_PROPERTYPUT;
        f.Result = com::VT_VARIANT;
      } else if (!DescribeProperty(*p, f, b)) {
        continue;  // reported by the consistency checks
      }
    } else if (e.Row->Bind == TBind::View) {
      f.Name = e.Row->Name;
      f.Kind = com::DISPATCH_PROPERTYGET;
      f.Result = com::VT_DISPATCH;
      f.ResultTypeName = e.Row->TypeName;
    } else {
      // A method row becomes a method. Any other row becomes a property whose get and put flags
      // follow its handlers, so a row with only a getter, like the picture's, is read-only.
      f.Name = e.Row->Name;
      f.Kind = com::DISPATCH_METHOD;
      if (!e.Row->IsMethod) {
        f.Kind = 0;
        if (e.Row->Get) f.Kind |= com::DISPATCH_PROPERTYGET;
        if (e.Row->Put) f.Kind |= com::DISPATCH_PROPERTYPUT;
      }
      f.Params = DescribeParams(e.Row->Params);
      f.Result = e.Row->Type;
      if (e.Row->TypeName) f.ResultTypeName = e.Row->TypeName;
    }
    if (e.Row && e.Row->Doc) f.Doc = e.Row->Doc;
    // An explicit row Id is used as given and does not advance next; every other member takes the
    // next number.
    f.Id = e.Row && e.Row->Id ? e.Row->Id : next++;
    info.Type.Members.push_back(std::move(f));
    info.Members.push_back(std::move(b));
  }
  // Each bound member points at the description with its own index. These pointers are set only
  // after the loop, because push_back may move the vector's elements.
  for (std::size_t i = 0; i < info.Members.size(); ++i) info.Members[i].Desc = &info.Type.Members[i];
  // Interfaces enter the library in build order, so every base comes before the interfaces that
  // derive from it.
  L.lib.Interfaces.push_back(&info.Type);
  return info;
}

// The first definition of a name wins, compared without regard to case; later definitions with the
// same name are ignored.
void AddDefinition(const TInterfaceDef* def) {
  TLibrary& L = Lib();
  const std::string key = Lower(def->Name);
  if (L.defByName.count(key)) return;
  L.defByName[key] = def;
  L.defs.push_back(def);
}

void BuildAll() {
  TLibrary& L = Lib();
  if (L.built) return;
  // Marked as built before the work begins, so a nested call returns at once.
  L.built = true;
  L.lib.Name = "Kivplot";
  L.lib.Libid = HashedIid("Library");
  L.lib.MajorVersion = 6;
  L.lib.MinorVersion = 0;
  L.lib.Enums = BuildEnumerations();
  L.lib.Records = {
      {"KivRect", {{"Left", com::VT_I4}, {"Top", com::VT_I4}, {"Right", com::VT_I4}, {"Bottom", com::VT_I4}}},
      {"KivPoint2D", {{"X", com::VT_I4}, {"Y", com::VT_I4}}},
  };
  // The creatable classes; the companion controls' and data sources' interfaces arrive with
  // those objects.
  const auto coclass = [](const char* name, const char* iface, const char* events) {
    // Class IDs are hashed from "Class." plus the name, which keeps them apart from interface IDs
    // hashed from the same name. A missing events interface becomes an empty name.
    return com::CoClassDesc{name, HashedIid(std::string("Class.") + name), iface, events ? events : ""};
  };
  L.lib.CoClasses = {
      coclass("TChart", "ITChart", "ITChartEvents"),
      coclass("KivListBox", "IKivListBox", "IKivListBoxEvents"),
      coclass("KivEditor", "IKivEditor", nullptr),
      coclass("KivPreviewer", "IKivPreviewer", nullptr),
      coclass("KivCommander", "IKivCommander", "IKivCommanderEvents"),
      coclass("KivPreviewPanel", "IKivPreviewPanel", "IKivPreviewPanelEvents"),
      coclass("ChartGridNavigator", "IChartGridNavigator", nullptr),
      coclass("ChartPageNavigator", "IChartPageNavigator", nullptr),
      coclass("ChartEditorPanel", "IChartEditorPanel", nullptr),
      coclass("ChartGrid", "IChartGrid", "IChartGridEvents"),
      coclass("SeriesXMLSource", "ISeriesXMLSource", nullptr),
      coclass("SeriesTextSource", "ISeriesTextSource", nullptr),
      coclass("CrossTabSource", "ICrossTabSource", nullptr),
  };
  // All definitions are registered before any is built, because building looks up base names and
  // InterfaceNameForClass consults defByName.
  for (const auto& list :
       {AttributeInterfaces(), ChartInterfaces(), SeriesInterfaces(), SeriesKindInterfaces(),
        FunctionInterfaces(), ToolInterfaces(), ExchangeInterfaces()})
    for (const TInterfaceDef* def : list) AddDefinition(def);
  for (const TInterfaceDef* def : L.extra) AddDefinition(def);
  for (const TInterfaceDef* def : L.defs) Ensure(def->Name);
  // The fixed table fills byClass first; definitions marked ShowsClass then overwrite any entry
  // for the same class.
  for (const TClassInterface& ci : ClassInterfaces())
    if (auto it = L.byName.find(Lower(ci.Interface)); it != L.byName.end())
      L.byClass[Lower(ci.EngineClass)] = it->second;
  for (const TInterfaceInfo& info : L.infos)
    if (info.Def->ShowsClass && info.Def->EngineClass) L.byClass[Lower(info.Def->EngineClass)] = &info;
}

}  // namespace

// Tries FindClass first. Otherwise it searches depth-first through the registered classes, their
// ancestors and the classes of their properties. The seen map stops cycles, null entries are
// skipped, and names compare as SameText does.
const TClassInfo* KnownClass(std::string_view name) {
  if (const TClassInfo* c = FindClass(name)) return c;
  // Every class reachable from the registered ones through ancestors and the classes of their
  // sub-objects and references.
  std::vector<const TClassInfo*> pending = RegisteredClasses();
  std::unordered_map<const TClassInfo*, bool> seen;
  while (!pending.empty()) {
    const TClassInfo* c = pending.back();
    pending.pop_back();
    if (!c || seen[c]) continue;
    seen[c] = true;
    if (SameText(c->Name, name)) return c;
    pending.push_back(c->Parent);
    for (const TPropInfo* p : c->Properties()) pending.push_back(p->ObjectClass);
  }
  return nullptr;
}

std::span<const TClassInterface> ClassInterfaces() { return kClassInterfaces; }

// Deterministic: the same name always gives the same IID. The extra shift mixed into h2 makes the
// two halves diverge beyond their different starting values.
com::IID HashedIid(std::string_view name) {
  // Two 64-bit FNV-1a hashes of "Kivplot." + name with different offsets make 128 bits.
  std::uint64_t h1 = 0xcbf29ce484222325ull, h2 = 0x84222325cbf29ce4ull;
  const auto mix = [&](char c) {
    h1 = (h1 ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    h2 = (h2 ^ static_cast<std::uint8_t>(c)) * 0x100000001b3ull;
    h2 ^= h2 >> 29;
  };
  for (char c : std::string_view("Kivplot.")) mix(c);
  for (char c : name) mix(c);
  com::GUID g;
  // Data1 takes bits 63 to 32 of h1, Data2 bits 31 to 16, and Data3 the low 12 bits under the
  // version nibble. Data4 takes the bytes of h2 from the most significant down.
  g.Data1 = static_cast<std::uint32_t>(h1 >> 32);
  g.Data2 = static_cast<std::uint16_t>(h1 >> 16);
  g.Data3 = static_cast<std::uint16_t>((h1 & 0x0FFF) | 0x8000);  // version 8
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<std::uint8_t>(h2 >> (56 - 8 * i));
  g.Data4[0] = static_cast<std::uint8_t>((g.Data4[0] & 0x3F) | 0x80);  // RFC 4122 variant
  return g;
}

// Searches this interface's own members before those of each base, so the first member with the
// id, nearest to this interface, is the one returned.
const TBoundMember* TInterfaceInfo::Find(com::DISPID id) const {
  for (const TInterfaceInfo* i = this; i; i = i->Base)
    for (const TBoundMember& m : i->Members)
      if (m.Desc->Id == id) return &m;
  return nullptr;
}

// True for this interface's own IID and for the IID of any of its bases.
bool TInterfaceInfo::Is(const com::IID& iid) const {
  for (const TInterfaceInfo* i = this; i; i = i->Base)
    if (i->Type.Iid == iid) return true;
  return false;
}

// Each definition is always kept in extra. Before the build, BuildAll picks them up; after it,
// each is added and built at once, and a duplicate name just returns the existing interface.
void RegisterInterfaces(std::span<const TInterfaceDef* const> defs) {
  TLibrary& L = Lib();
  std::lock_guard guard(L.lock);
  for (const TInterfaceDef* def : defs) {
    L.extra.push_back(def);
    if (L.built) {
      AddDefinition(def);
      Ensure(def->Name);
    }
  }
}

// Builds the library once, under the lock, and returns it on every call.
const com::TypeLibrary& Library() {
  TLibrary& L = Lib();
  std::lock_guard guard(L.lock);
  BuildAll();
  return L.lib;
}

// Case-insensitive; an unknown name gives null rather than an exception.
const TInterfaceInfo* FindInterface(std::string_view name) {
  Library();
  TLibrary& L = Lib();
  auto it = L.byName.find(Lower(name));
  return it == L.byName.end() ? nullptr : it->second;
}

// Linear scan over all interfaces; the first one whose IID matches is returned.
const TInterfaceInfo* FindInterface(const com::IID& iid) {
  Library();
  for (const TInterfaceInfo& i : Lib().infos)
    if (i.Type.Iid == iid) return &i;
  return nullptr;
}

const TInterfaceInfo& GetInterface(std::string_view name) {
  const TInterfaceInfo* i = FindInterface(name);
  if (!i) throw KivException(FormatMessage(KivMsg_InterfaceNotFound, {std::string(name)}));
  return *i;
}

// Climbs the ancestors, so a series class with no entry of its own gets ISeries through
// TChartSeries.
const TInterfaceInfo* InterfaceForClass(const TClassInfo& engineClass) {
  Library();
  TLibrary& L = Lib();
  for (const TClassInfo* c = &engineClass; c; c = c->Parent)
    if (auto it = L.byClass.find(Lower(c->Name)); it != L.byClass.end()) return it->second;
  return nullptr;
}

std::vector<const TInterfaceInfo*> Interfaces() {
  Library();
  std::vector<const TInterfaceInfo*> out;
  for (const TInterfaceInfo& i : Lib().infos) out.push_back(&i);
  return out;
}

// Returns the first enumeration whose leading count names equal the given names in order; the
// enumeration may have more values after them. Null or empty input gives null.
const com::EnumDesc* EnumForNames(const char* const* names, std::size_t count) {
  if (!names || count == 0) return nullptr;
  for (const com::EnumDesc& e : Lib().lib.Enums) {
    if (e.Values.size() < count) continue;
    bool same = true;
    for (std::size_t i = 0; i < count && same; ++i) same = e.Values[i].first == names[i];
    if (same) return &e;
  }
  return nullptr;
}

}  // namespace kiv::automation
