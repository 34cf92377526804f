/*
 * Implements class descriptions and the class registry: property indexes built lazily for each
 * class, property copying between objects, the stored test and default look-ups for writing, and a
 * mutex-guarded, case-insensitive map from class names to descriptions. Assign goes through
 * AssignTo on the source, whose base raises the cannot-assign error. AssignProperties walks the
 * destination's index and looks each row up by name in the source's, copying only when both rows
 * read through the same accessors.
 */
#include "core/persistent.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "core/exceptions.h"
#include "core/messages.h"

namespace kiv {

namespace {

// ASCII only: bytes outside A to Z, including UTF-8 sequences, compare as they are.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCopy(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = Lower(c);
  return out;
}

// Name -> description, keys in lower case.
struct Registry {
  std::mutex lock;
  // Keys are lower-cased names, so registering a name in another case replaces the same entry.
  std::unordered_map<std::string, const TClassInfo*> classes;
};

Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

TPropList* BuildIndex(const TClassInfo& info) {
  // Starts from a copy of the parent's full index, so inherited rows come first, in the parent's
  // order.
  auto* list = info.Parent ? new TPropList(info.Parent->Properties()) : new TPropList();
  for (const TPropInfo& prop : info.Props) {
    auto inherited = std::find_if(list->begin(), list->end(),
                                  [&](const TPropInfo* p) { return SameText(p->Name, prop.Name); });
    // E.g. a class redeclaring an inherited Visible with another default puts its row at the
    // parent's position, so the index holds one row per name.
    if (inherited != list->end())
      *inherited = &prop;  // a redeclaration keeps the inherited place
    else
      list->push_back(&prop);
  }
  return list;
}

}  // namespace

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(a[i]) != Lower(b[i])) return false;
  return true;
}

bool StoredNever(const TPersistent&) { return false; }

constinit const TClassInfo TPersistent::Info{.Name = "TPersistent", .Props = {}};

bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == &other) return true;
  return false;
}

const TPropList& TClassInfo::Properties() const {
  // The first reader builds the index; if two threads race, the loser frees its copy and uses the
  // winner's, so each description ends up with one list.
  const TPropList* list = Index.load(std::memory_order_acquire);
  if (list) return *list;
  TPropList* built = BuildIndex(*this);
  if (Index.compare_exchange_strong(list, built, std::memory_order_acq_rel)) return *built;
  delete built;  // another thread was first
  return *list;
}

const TPropInfo* TClassInfo::FindProperty(std::string_view name) const {
  for (const TPropInfo* p : Properties())
    if (SameText(p->Name, name)) return p;
  return nullptr;
}

void TPersistent::Assign(const TPersistent& source) { source.AssignTo(*this); }

// The base knows no target class, so the destination raises the error naming both classes.
void TPersistent::AssignTo(TPersistent& dest) const { dest.AssignError(this); }

void TPersistent::AssignError(const TPersistent* source) const {
  const std::string sourceName = source ? source->ClassName() : "nil";
  throw KivException(FormatMessage(KivMsg_CannotAssign, {sourceName, ClassName()}));
}

const TClassInfo& CommonClass(const TClassInfo& a, const TClassInfo& b) {
  // Walks a's ancestors upwards; the first one b also inherits from is the nearest, and unrelated
  // chains fall back to TPersistent.
  for (const TClassInfo* c = &a; c; c = c->Parent)
    if (b.InheritsFrom(*c)) return *c;
  return TPersistent::Info;
}

namespace {

// The same property in two descriptions: one name, read through the same accessor (rows
// shared between sibling classes, or one class's row redeclared with another default).
bool SameProperty(const TPropInfo& a, const TPropInfo& b) {
  // The caller has already matched names; here the rows must also share kind and getters, so an
  // unrelated property that has the same name is not copied.
  return a.Kind == b.Kind && a.GetOrd == b.GetOrd && a.GetFloat == b.GetFloat && a.GetString == b.GetString &&
         a.GetObject == b.GetObject;
}

}  // namespace

void AssignProperty(const TPropInfo& p, TPersistent& dest, const TPersistent& source) {
  switch (p.Kind) {
    case TPropKind::Object: {
      if (!p.GetObject) break;
      // Peeks first, so that reading the source does not create a sub-object it never had.
      TPersistent* from = p.PeekObject ? p.PeekObject(source) : p.GetObject(source);
      if (from == nullptr) {
        // A sub-object the source never created: this one's goes too (back to its defaults).
        if (p.PeekObject && p.PeekObject(dest) && p.SetObject) p.SetObject(dest, nullptr);
        break;
      }
      // The destination's getter may create the sub-object; its Assign copies into it and keeps
      // the same pointer.
      if (TPersistent* to = p.GetObject(dest)) to->Assign(*from);
      break;
    }
    case TPropKind::Reference:
      if (p.GetObject && p.SetObject) p.SetObject(dest, p.GetObject(source));
      break;
    case TPropKind::Float:
      if (p.GetFloat && p.SetFloat) p.SetFloat(dest, p.GetFloat(source));
      break;
    case TPropKind::String:
      if (p.GetString && p.SetString) p.SetString(dest, p.GetString(source));
      break;
    default:
      if (p.GetOrd && p.SetOrd) p.SetOrd(dest, p.GetOrd(source));
      break;
  }
}

void AssignProperties(TPersistent& dest, const TPersistent& source) {
  if (&dest == &source) return;
  const TClassInfo& sourceClass = source.ClassInfo();
  for (const TPropInfo* p : dest.ClassInfo().Properties()) {
    // Checked on the destination's row; the source's row is found by name, without regard to case.
    if (p->Legacy || p->NoAssign) continue;
    const TPropInfo* q = sourceClass.FindProperty(p->Name);
    if (q != nullptr && SameProperty(*p, *q)) AssignProperty(*p, dest, source);
  }
}

std::unique_ptr<TPersistent> CloneObject(const TPersistent& source, TComponent* owner) {
  const TClassInfo& info = source.ClassInfo();
  if (!info.Create) throw KivException(FormatMessage(KivMsg_CannotCreateClass, {info.Name}));
  std::unique_ptr<TPersistent> copy = info.Create(owner);
  copy->Assign(source);
  return copy;
}

bool IsPropertyStored(const TPropInfo& prop, const TPersistent& obj) {
  // Legacy and write-only rows are never written.
  if (prop.Legacy || !prop.IsReadable()) return false;
  if (prop.Stored && !prop.Stored(obj)) return false;
  switch (prop.Kind) {
    case TPropKind::Object:
      return false;
    case TPropKind::Reference:
      // A reference is written only when it is set, so null acts as its default.
      return prop.GetObject(obj) != nullptr;
    case TPropKind::Float:
      // Without a declared default the value is always written; floats compare exactly, so 0.1+0.2
      // differs from a default of 0.3 and is written.
      return !prop.HasDefault || prop.GetFloat(obj) != FloatDefault(prop, obj);
    case TPropKind::String:
      return !prop.HasDefault || prop.GetString(obj) != prop.StringDefault;
    default:
      // Ordinal kinds (Integer, Boolean, Enumeration, Set, Color) compare with the owner default
      // where one exists.
      return !prop.HasDefault || prop.GetOrd(obj) != OrdinalDefault(prop, obj);
  }
}

std::int64_t OrdinalDefault(const TPropInfo& prop, const TPersistent& obj) {
  return prop.OwnerDefault ? prop.OwnerDefault(obj) : prop.Default;
}

double FloatDefault(const TPropInfo& prop, const TPersistent& obj) {
  return prop.FloatOwnerDefault ? prop.FloatOwnerDefault(obj) : prop.FloatDefault;
}

std::string_view OrdinalName(const TPropInfo& prop, std::int64_t ordinal) {
  // Names is indexed by ordinal; e.g. with three names, ordinal 3 or -1 gives an empty view.
  if (!prop.Names || ordinal < 0 || ordinal >= prop.NameCount) return {};
  return prop.Names[ordinal];
}

int OrdinalByName(const TPropInfo& prop, std::string_view name) {
  // First match wins, without regard to case; duplicate names resolve to the lower ordinal.
  for (int i = 0; i < prop.NameCount; ++i)
    if (SameText(prop.Names[i], name)) return i;
  return -1;
}

void RegisterClass(const TClassInfo& info) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  // Replaces any earlier class registered under the same name in any case.
  r.classes[LowerCopy(info.Name)] = &info;
}

void RegisterClasses(std::initializer_list<const TClassInfo*> infos) {
  for (const TClassInfo* info : infos) RegisterClass(*info);
}

void UnregisterClass(const TClassInfo& info) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(LowerCopy(info.Name));
  // Erases the entry only while it still points at this description, so a same-named class
  // registered later stays.
  if (it != r.classes.end() && it->second == &info) r.classes.erase(it);
}

const TClassInfo* FindClass(std::string_view name) {
  Registry& r = TheRegistry();
  std::lock_guard guard(r.lock);
  auto it = r.classes.find(LowerCopy(name));
  return it == r.classes.end() ? nullptr : it->second;
}

std::vector<const TClassInfo*> RegisteredClasses() {
  Registry& r = TheRegistry();
  std::vector<const TClassInfo*> out;
  {
    std::lock_guard guard(r.lock);
    for (const auto& entry : r.classes) out.push_back(entry.second);
  }
  // Byte order, case-sensitive: upper-case letters sort before lower-case, e.g. "TZ" before "Ta".
  std::sort(out.begin(), out.end(),
            [](const TClassInfo* a, const TClassInfo* b) { return std::string_view(a->Name) < b->Name; });
  return out;
}

const TClassInfo& GetClass(std::string_view name) {
  const TClassInfo* info = FindClass(name);
  if (!info) throw KivException(FormatMessage(KivMsg_ClassNotFound, {std::string(name)}));
  return *info;
}

std::unique_ptr<TPersistent> CreateClass(std::string_view name, TComponent* owner) {
  const TClassInfo& info = GetClass(name);
  // A registered class without a factory cannot be created by name.
  if (!info.Create) throw KivException(FormatMessage(KivMsg_CannotCreateClass, {info.Name}));
  return info.Create(owner);
}

}  // namespace kiv
