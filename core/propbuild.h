// Helpers for writing class descriptions from a class's accessors. Include only from .cpp
// files that define descriptions.
//
//   constexpr TPropInfo kProps[] = {
//       prop::Int<TChartPen, &TChartPen::Width, &TChartPen::SetWidth>("Width", 1),
//       prop::Bool<TChartPen, &TChartPen::Visible, &TChartPen::SetVisible>("Visible")
//           .WithOwnerDefault(prop::DefaultOf<TChartPen, &TChartPen::DefaultVisible>),
//   };
//
// The description is the single source of truth of a class's published properties; the
// chart file, Assign, cloning and the object model all read it. A new class:
// - declares every default in its row: prop::Int(name, 4), prop::Float(name, 10.0),
//   prop::String(name, "#,##0.###"). The member's initial value must agree (the class sweep
//   test checks every registered class and the sub-objects it publishes). A default that the
//   owner decides per object (a legend's gradient, a title's font) is an owner default:
//   .WithOwnerDefault(prop::DefaultOf<C, &C::DefaultColor>), the owner setting it through
//   SetDefaultColor, instead of a stored condition that compares with it.
// - implements Assign as AssignProperties(*this, source) (in an update bracket where the
//   class batches changes) plus hand code only for state that is not published: point data,
//   lists, links. Rows that Assign must leave alone (links copied by hand, other names of a
//   property) say .WithoutAssign().
// - keeps each enumeration's names beside the enumeration, as an inline constexpr array
//   followed by a static_assert that it has one name per enumerator.
// - registers itself (RegisterClasses) when it can be created by name; the sweep then covers
//   it without a test of its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

#include "core/persistent.h"

namespace kiv::prop {

template <class C>
const C& As(const TPersistent& o) {
  return static_cast<const C&>(o);
}
template <class C>
C& As(TPersistent& o) {
  return static_cast<C&>(o);
}

// A member predicate as a stored condition.
template <class C, bool (C::*Pred)() const>
bool Stored(const TPersistent& o) {
  return (As<C>(o).*Pred)();
}

// Factory for TClassInfo::Create: classes constructed without arguments, or from their owner.
template <class C>
std::unique_ptr<TPersistent> New(TComponent*) {
  return std::make_unique<C>();
}
template <class C>
std::unique_ptr<TPersistent> NewOwned(TComponent* owner) {
  return std::make_unique<C>(owner);
}

// True when an optional accessor template argument was given (not nullptr).
template <auto F>
inline constexpr bool Given = !std::is_same_v<decltype(F), std::nullptr_t>;

template <std::size_t N>
constexpr std::uint8_t Count(const char* const (&)[N]) {
  return static_cast<std::uint8_t>(N);
}

// Any ordinal accessor pair (integral, enumeration, Boolean or bit-set getter).
template <class C, auto Get, auto Set>
constexpr TPropInfo Ordinal(const char* name, TPropKind kind) {
  TPropInfo p;
  p.Name = name;
  p.Kind = kind;
  p.GetOrd = [](const TPersistent& o) -> std::int64_t {
    return static_cast<std::int64_t>((As<C>(o).*Get)());
  };
  if constexpr (Given<Set>) {
    p.SetOrd = [](TPersistent& o, std::int64_t v) {
      using Arg = decltype((As<C>(o).*Get)());
      (As<C>(o).*Set)(static_cast<std::remove_cvref_t<Arg>>(v));
    };
  }
  return p;
}

template <class C, auto Get, auto Set>
constexpr TPropInfo Int(const char* name, std::int64_t def) {
  return Ordinal<C, Get, Set>(name, TPropKind::Integer).WithDefault(def);
}
template <class C, auto Get, auto Set>
constexpr TPropInfo Int(const char* name) {
  return Ordinal<C, Get, Set>(name, TPropKind::Integer);
}
template <class C, auto Get, auto Set>
constexpr TPropInfo Bool(const char* name, bool def) {
  return Ordinal<C, Get, Set>(name, TPropKind::Boolean).WithDefault(def ? 1 : 0);
}
template <class C, auto Get, auto Set>
constexpr TPropInfo Bool(const char* name) {
  return Ordinal<C, Get, Set>(name, TPropKind::Boolean);
}
template <class C, auto Get, auto Set>
constexpr TPropInfo Color(const char* name, std::int64_t def) {
  return Ordinal<C, Get, Set>(name, TPropKind::Color).WithDefault(def);
}
template <class C, auto Get, auto Set>
constexpr TPropInfo Color(const char* name) {
  return Ordinal<C, Get, Set>(name, TPropKind::Color);
}

template <class C, auto Get, auto Set, std::size_t N>
constexpr TPropInfo Enum(const char* name, const char* const (&names)[N], std::int64_t def) {
  TPropInfo p = Ordinal<C, Get, Set>(name, TPropKind::Enumeration).WithDefault(def);
  p.Names = names;
  p.NameCount = static_cast<std::uint8_t>(N);
  return p;
}
template <class C, auto Get, auto Set, std::size_t N>
constexpr TPropInfo Enum(const char* name, const char* const (&names)[N]) {
  return Enum<C, Get, Set>(name, names, 0).WithoutDefault();
}

template <class C, auto Get, auto Set, std::size_t N>
constexpr TPropInfo SetOf(const char* name, const char* const (&names)[N], std::int64_t def) {
  TPropInfo p = Ordinal<C, Get, Set>(name, TPropKind::Set).WithDefault(def);
  p.Names = names;
  p.NameCount = static_cast<std::uint8_t>(N);
  return p;
}

// A float; its default is 0 unless given.
template <class C, auto Get, auto Set>
constexpr TPropInfo Float(const char* name, double def = 0) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::Float;
  p.GetFloat = [](const TPersistent& o) -> double { return static_cast<double>((As<C>(o).*Get)()); };
  if constexpr (Given<Set>) p.SetFloat = [](TPersistent& o, double v) { (As<C>(o).*Set)(v); };
  return p.WithFloatDefault(def);
}

// A text; its default is "" unless given.
template <class C, auto Get, auto Set>
constexpr TPropInfo String(const char* name, const char* def = "") {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::String;
  p.GetString = [](const TPersistent& o) -> std::string { return std::string((As<C>(o).*Get)()); };
  if constexpr (Given<Set>) p.SetString = [](TPersistent& o, const std::string& v) { (As<C>(o).*Set)(v); };
  return p.WithStringDefault(def);
}

// An owner default (TPropInfo::OwnerDefault) read from a member, e.g. &TKivFont::DefaultColor.
template <class C, auto Get>
std::int64_t DefaultOf(const TPersistent& o) {
  return static_cast<std::int64_t>((As<C>(o).*Get)());
}
template <class C, auto Get>
double FloatDefaultOf(const TPersistent& o) {
  return static_cast<double>((As<C>(o).*Get)());
}

// An owned sub-object: Get returns it (creating it when the class does so on demand).
// Set (optional) takes a pointer of the sub-object's type: null frees, else copies.
// Peek (optional) returns it without creating it.
template <class C, auto Get, auto Set = nullptr, auto Peek = nullptr>
constexpr TPropInfo Object(const char* name, const TClassInfo& objectClass) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::Object;
  p.ObjectClass = &objectClass;
  p.GetObject = [](const TPersistent& o) -> TPersistent* { return (As<C>(o).*Get)(); };
  if constexpr (Given<Set>) {
    p.SetObject = [](TPersistent& o, TPersistent* v) {
      using Sub = std::remove_pointer_t<decltype((As<C>(o).*Get)())>;
      if (v && !v->InheritsFrom(Sub::Info)) {
        // Not of the sub-object's class: let the sub-object's Assign decide (it raises).
        (As<C>(o).*Get)()->Assign(*v);
        return;
      }
      (As<C>(o).*Set)(static_cast<Sub*>(v));
    };
  }
  if constexpr (Given<Peek>)
    p.PeekObject = [](const TPersistent& o) -> TPersistent* { return (As<C>(o).*Peek)(); };
  return p;
}

// A reference to another component.
template <class C, auto Get, auto Set>
constexpr TPropInfo Reference(const char* name, const TClassInfo& refClass) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::Reference;
  p.ObjectClass = &refClass;
  p.GetObject = [](const TPersistent& o) -> TPersistent* { return (As<C>(o).*Get)(); };
  if constexpr (Given<Set>) {
    p.SetObject = [](TPersistent& o, TPersistent* v) {
      using Ref = std::remove_pointer_t<decltype((As<C>(o).*Get)())>;
      (As<C>(o).*Set)(static_cast<Ref*>(v));
    };
  }
  return p;
}

// A legacy property: read from older files (and settable by name), never written or copied.
template <class C, auto Set>
constexpr TPropInfo LegacyOrdinal(const char* name, TPropKind kind) {
  TPropInfo p;
  p.Name = name;
  p.Kind = kind;
  p.Legacy = true;
  p.SetOrd = [](TPersistent& o, std::int64_t v) { (As<C>(o).*Set)(v); };
  return p;
}
template <class C, auto Set>
constexpr TPropInfo LegacyFloat(const char* name) {
  TPropInfo p;
  p.Name = name;
  p.Kind = TPropKind::Float;
  p.Legacy = true;
  p.SetFloat = [](TPersistent& o, double v) { (As<C>(o).*Set)(v); };
  return p;
}

}  // namespace kiv::prop
