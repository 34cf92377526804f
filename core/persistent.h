// Published properties: the root class TPersistent, the static class description every
// engine class carries, and the process-wide registry of classes by name.
//
// One description drives the chart file writer and reader, Assign, cloning and the
// automation layer's get/set by name. Descriptions are plain constant data written beside
// each class (see core/propbuild.h for the helpers that fill them).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

class TComponent;
class TPersistent;
struct TClassInfo;

enum class TPropKind : std::uint8_t {
  Integer,  // 32-bit (or narrower) integer
  Boolean,
  Enumeration,  // ordinal with value names (TPropInfo::Names)
  Set,          // bit set of up to 32 members with element names (TPropInfo::Names)
  Float,
  String,     // UTF-8 text
  Color,      // TColor
  Object,     // owned sub-object: its properties are written under "Name."
  Reference,  // another component, written by name
};

// Integer properties whose values may have names in the chart file's identifier tables.
enum class TIntegerIdents : std::uint8_t { None, Cursor, Charset };

using TStoredFn = bool (*)(const TPersistent&);

// One published property. Ordinal kinds (Integer, Boolean, Enumeration, Set, Color) go through
// GetOrd/SetOrd as 64-bit integers (a set as its bit mask, an enumeration as its ordinal).
struct TPropInfo {
  const char* Name = "";
  TPropKind Kind = TPropKind::Integer;

  std::int64_t (*GetOrd)(const TPersistent&) = nullptr;
  void (*SetOrd)(TPersistent&, std::int64_t) = nullptr;
  double (*GetFloat)(const TPersistent&) = nullptr;
  void (*SetFloat)(TPersistent&, double) = nullptr;
  std::string (*GetString)(const TPersistent&) = nullptr;
  void (*SetString)(TPersistent&, const std::string&) = nullptr;

  // Object: the owned sub-object (created on first read where the class does so).
  // Reference: the referenced component, or null.
  TPersistent* (*GetObject)(const TPersistent&) = nullptr;
  // Object: null frees a sub-object created on demand, anything else is copied into the
  // sub-object through its Assign. Reference: stores the component (or null).
  void (*SetObject)(TPersistent&, TPersistent*) = nullptr;
  // Object created on demand: the sub-object if it exists, without creating it.
  TPersistent* (*PeekObject)(const TPersistent&) = nullptr;

  // Stored condition; null means always stored.
  TStoredFn Stored = nullptr;

  // Declared default: the value a new object has and that is not written. Ordinals,
  // floats and strings may declare one (Default, FloatDefault, StringDefault by kind);
  // without one the property is always written (while stored). References default to none.
  bool HasDefault = false;
  std::int64_t Default = 0;
  double FloatDefault = 0;
  const char* StringDefault = "";
  // A default the owner decides per object (a legend's gradient runs right to left, a
  // title's font is bigger, the right axis stands at the back): the object's default, used
  // in place of Default (ordinals) or FloatDefault (floats).
  std::int64_t (*OwnerDefault)(const TPersistent&) = nullptr;
  double (*FloatOwnerDefault)(const TPersistent&) = nullptr;

  // Enumeration value names in ordinal order, or set element names in bit order.
  const char* const* Names = nullptr;
  std::uint8_t NameCount = 0;

  // Class of the sub-object (Object) or of the referenced component (Reference).
  const TClassInfo* ObjectClass = nullptr;

  TIntegerIdents Idents = TIntegerIdents::None;

  // Read from older files (and settable by name) but never written, never copied by Assign.
  bool Legacy = false;
  // Not copied by AssignProperties: a link the class copies by hand (its chart, its data
  // source) or another name of a property that is copied under its own name.
  bool NoAssign = false;

  bool IsOrdinal() const {
    return Kind == TPropKind::Integer || Kind == TPropKind::Boolean || Kind == TPropKind::Enumeration ||
           Kind == TPropKind::Set || Kind == TPropKind::Color;
  }
  bool IsReadable() const { return GetOrd || GetFloat || GetString || GetObject; }
  bool IsWritable() const { return SetOrd || SetFloat || SetString || SetObject; }

  // Builder-style modifiers for descriptions.
  constexpr TPropInfo WithStored(TStoredFn fn) const {
    TPropInfo p = *this;
    p.Stored = fn;
    return p;
  }
  constexpr TPropInfo WithoutDefault() const {
    TPropInfo p = *this;
    p.HasDefault = false;
    return p;
  }
  constexpr TPropInfo WithDefault(std::int64_t value) const {
    TPropInfo p = *this;
    p.HasDefault = true;
    p.Default = value;
    return p;
  }
  constexpr TPropInfo WithFloatDefault(double value) const {
    TPropInfo p = *this;
    p.HasDefault = true;
    p.FloatDefault = value;
    return p;
  }
  constexpr TPropInfo WithStringDefault(const char* value) const {
    TPropInfo p = *this;
    p.HasDefault = true;
    p.StringDefault = value;
    return p;
  }
  constexpr TPropInfo WithOwnerDefault(std::int64_t (*fn)(const TPersistent&)) const {
    TPropInfo p = *this;
    p.HasDefault = true;
    p.OwnerDefault = fn;
    return p;
  }
  constexpr TPropInfo WithFloatOwnerDefault(double (*fn)(const TPersistent&)) const {
    TPropInfo p = *this;
    p.HasDefault = true;
    p.FloatOwnerDefault = fn;
    return p;
  }
  constexpr TPropInfo WithoutAssign() const {
    TPropInfo p = *this;
    p.NoAssign = true;
    return p;
  }
  constexpr TPropInfo WithIdents(TIntegerIdents idents) const {
    TPropInfo p = *this;
    p.Idents = idents;
    return p;
  }
};

// Stored conditions shared by many descriptions.
bool StoredNever(const TPersistent&);

using TPropList = std::vector<const TPropInfo*>;

// The static description of one engine class.
struct TClassInfo {
  const char* Name = "";
  const TClassInfo* Parent = nullptr;
  // Creates an instance by name (owner for components, ignored by other classes); null when
  // the class is not creatable by name.
  std::unique_ptr<TPersistent> (*Create)(TComponent* owner) = nullptr;
  // Own published properties in declaration order. A property that redeclares an inherited
  // one (same name, e.g. with another default) keeps the inherited place in the index.
  std::span<const TPropInfo> Props;

  mutable std::atomic<const TPropList*> Index{nullptr};

  bool InheritsFrom(const TClassInfo& other) const;

  // Every published property: the ancestors' first, then each class's own in declaration order.
  const TPropList& Properties() const;

  // Case-insensitive look-up in Properties(); null when absent.
  const TPropInfo* FindProperty(std::string_view name) const;
};

// The root of the engine's classes.
class TPersistent {
 public:
  static const TClassInfo Info;

  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;

  virtual const TClassInfo& ClassInfo() const { return Info; }
  const char* ClassName() const { return ClassInfo().Name; }
  bool InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

  // Copies the settings of another object. The default asks the source to assign itself
  // to this object, which fails with "Cannot assign a %s to a %s" unless it knows how.
  virtual void Assign(const TPersistent& source);

 protected:
  virtual void AssignTo(TPersistent& dest) const;
  [[noreturn]] void AssignError(const TPersistent* source) const;
};

// Copies every published property that both objects' classes publish alike (same name, same
// accessor: the properties of their nearest common class and the rows sibling classes
// share) in the destination's order: ordinals, floats, strings and references are set
// through the setters; sub-objects are copied through their own Assign and never replaced.
// Legacy, read-only and NoAssign properties are skipped.
void AssignProperties(TPersistent& dest, const TPersistent& source);

// Copies one property from source to dest as AssignProperties does; both objects must be of
// the class whose accessors the row calls.
void AssignProperty(const TPropInfo& prop, TPersistent& dest, const TPersistent& source);

// The declared default of an ordinal or float property for an object (its owner default
// where it has one). Only meaningful when prop.HasDefault.
std::int64_t OrdinalDefault(const TPropInfo& prop, const TPersistent& obj);
double FloatDefault(const TPropInfo& prop, const TPersistent& obj);

// A new object of the source's class, made by its factory, with the source's settings
// copied by Assign. Raises "Cannot create %s" for a class without a factory.
std::unique_ptr<TPersistent> CloneObject(const TPersistent& source, TComponent* owner = nullptr);

// The nearest class both descriptions inherit from.
const TClassInfo& CommonClass(const TClassInfo& a, const TClassInfo& b);

// True when a property is to be written: its stored condition holds and its value differs
// from its declared default (always when none is declared; references: none). Object
// properties answer false (their own properties are visited instead); legacy properties are
// never written.
bool IsPropertyStored(const TPropInfo& prop, const TPersistent& obj);

// Enumeration and set names.
std::string_view OrdinalName(const TPropInfo& prop, std::int64_t ordinal);  // "" when out of range
int OrdinalByName(const TPropInfo& prop, std::string_view name);            // -1 when unknown

// Process-wide class registry, filled at load time.
void RegisterClass(const TClassInfo& info);
void RegisterClasses(std::initializer_list<const TClassInfo*> infos);
void UnregisterClass(const TClassInfo& info);
const TClassInfo* FindClass(std::string_view name);  // case-insensitive; null when unknown
// Every registered class, ordered by name.
std::vector<const TClassInfo*> RegisteredClasses();
const TClassInfo& GetClass(std::string_view name);  // raises "Class %s not found"
// Creates an instance of a registered class; raises "Class %s not found" for an unknown
// name and "Cannot create %s" (with the name) for a class that has no factory.
std::unique_ptr<TPersistent> CreateClass(std::string_view name, TComponent* owner = nullptr);

// Case-insensitive ASCII comparison, as class and property names are matched.
bool SameText(std::string_view a, std::string_view b);

}  // namespace kiv
