// The rows an interface is made of. An interface is data: a name, a base interface, the engine
// class whose published properties become its members (derived, never written by hand), and
// rows for what the descriptions cannot say: aliases, hidden properties, methods, indexed and
// computed properties, and the "as..." views of a series.
//
//   constexpr TParam kXY[] = {{"X", com::VT_R8}, {"Y", com::VT_R8},
//                             {"Label", com::VT_BSTR, nullptr, ""},
//                             {"Color", com::VT_I4, nullptr, "536870912"}};
//   constexpr TMember kISeries[] = {
//       Alias("Color", "SeriesColor"),
//       Method("AddXY", AddXY, kXY, com::VT_I4),
//       View("asLine", "TLineSeries", "ILineSeries"),
//   };
//   constexpr TInterfaceDef ISeriesDef{.Name = "ISeries", .EngineClass = "TChartSeries",
//                                      .Derive = true, .Members = kISeries};
//
// Handlers receive their arguments already converted to the declared types (missing optional
// arguments replaced by their defaults) and report failures by raising; the adapter turns an
// exception into the call's status and error information.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/persistent.h"
#include "platform/com/dispatch.h"

namespace kiv {
class TComponent;
}

namespace kiv::automation {

class IAutomationHost;
struct TAdapterPlace;

// One argument: name, automation type, the enumeration or interface it stands for, and the
// text of its default value (an optional argument) or null (a required one).
struct TParam {
  const char* Name;
  com::VarType Type;
  const char* TypeName = nullptr;
  const char* Default = nullptr;
};

struct TCall;
using THandler = void (*)(TCall&);

enum class TBind : std::uint8_t {
  Property,  // a published property (Engine holds its dotted path)
  Exclude,   // hides a derived property of this name
  Handler,   // computed property or method
  View,      // the object itself as another interface, when it belongs to the class in Engine
};

struct TMember {
  const char* Name = "";
  TBind Bind = TBind::Property;
  const char* Engine = nullptr;
  THandler Get = nullptr;  // a property's read, or a method's call
  THandler Put = nullptr;  // a property's write (none: read-only)
  std::span<const TParam> Params = {};
  com::VarType Type = com::VT_EMPTY;  // value or result type (VT_EMPTY: a method without result)
  const char* TypeName = nullptr;     // the interface or enumeration of the value
  bool IsMethod = false;
  const char* Doc = nullptr;
  com::DISPID Id = 0;  // a fixed dispatch number (an event's); 0: numbered in declaration order
};

// A published property under its own name, or under another name (an alias), or read-only.
constexpr TMember Property(const char* name) {
  return {.Name = name, .Bind = TBind::Property, .Engine = name};
}
constexpr TMember Alias(const char* name, const char* enginePath) {
  return {.Name = name, .Bind = TBind::Property, .Engine = enginePath};
}
constexpr TMember Exclude(const char* name) { return {.Name = name, .Bind = TBind::Exclude}; }
// A property computed by handlers; with parameters it is an indexed property. Put may be null.
constexpr TMember Computed(const char* name, THandler get, THandler put, com::VarType type,
                           const char* typeName = nullptr, std::span<const TParam> params = {}) {
  return {.Name = name,
          .Bind = TBind::Handler,
          .Get = get,
          .Put = put,
          .Params = params,
          .Type = type,
          .TypeName = typeName};
}
constexpr TMember Method(const char* name, THandler call, std::span<const TParam> params = {},
                         com::VarType result = com::VT_EMPTY, const char* typeName = nullptr) {
  return {.Name = name,
          .Bind = TBind::Handler,
          .Get = call,
          .Params = params,
          .Type = result,
          .TypeName = typeName,
          .IsMethod = true};
}
constexpr TMember View(const char* name, const char* engineClass, const char* interfaceName) {
  return {.Name = name,
          .Bind = TBind::View,
          .Engine = engineClass,
          .Type = com::VT_DISPATCH,
          .TypeName = interfaceName};
}

// One interface of the library.
struct TInterfaceDef {
  const char* Name = "";
  const char* Base = nullptr;         // the interface it extends, or none
  const char* EngineClass = nullptr;  // the class of the objects it serves (checked when wrapped)
  // Every published property of EngineClass (or, with DerivePath, of the sub-object at that
  // published path) becomes a member, except legacy ones, ones a base interface has and ones a
  // row names.
  bool Derive = false;
  const char* DerivePath = nullptr;
  std::span<const TMember> Members = {};
  const char* Doc = nullptr;
  const char* Iid = nullptr;  // a fixed identifier; none: derived from the name
  bool IsEvents = false;
  // Objects of EngineClass (and of its descendants without an interface of their own) are
  // handed out with this interface.
  bool ShowsClass = false;
};

// One call as a handler sees it.
struct TCall {
  // The interface object the call came in on (the control for its own interface).
  void* Self = nullptr;
  // The engine object behind the adapter, resolved for this call; null for typed interfaces.
  TPersistent* Target = nullptr;
  IAutomationHost* Host = nullptr;
  const TAdapterPlace* Place = nullptr;  // where the adapter's object sits (for child adapters)
  const com::FuncDesc* Desc = nullptr;   // the member called
  const TMember* Row = nullptr;          // its row (the data of generic handlers)
  std::span<com::Variant> Args;          // converted; a put's value is the last one
  com::Variant* Result = nullptr;

  std::int32_t Int(std::size_t i) const { return Args[i].ToI4(); }
  double Real(std::size_t i) const { return Args[i].ToR8(); }
  bool Bool(std::size_t i) const { return Args[i].ToBool(); }
  std::string Text(std::size_t i) const { return Args[i].ToString(); }
  const com::Variant& Value() const { return Args.back(); }
  // An array argument (passed by reference, not copied), or null when the argument is none.
  const com::SafeArray* Array(std::size_t i) const { return Args[i].ArrayValue(); }

  // The target as an engine class; raises "Invalid class typecast" when it is not one.
  template <class C>
  C& As() const {
    CheckClass(C::Info);
    return static_cast<C&>(*Target);
  }
  void CheckClass(const TClassInfo& info) const;

  void Return(com::Variant value) const { *Result = std::move(value); }
  // A new adapter over an object reached from the target: a component (anchored on itself),
  // the target itself, or a sub-object found under the target by its published properties.
  // Null returns a null object. The interface is named, or chosen from the object's class.
  void ReturnObject(TPersistent* object, const char* interfaceName = nullptr) const;
};

}  // namespace kiv::automation
