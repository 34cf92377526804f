// The type library, built in code on first use from the interface definitions (member.h), the
// class descriptions of the engine (derived members) and the enumeration tables (enums.cpp).
//
// Identifiers. An interface keeps a fixed identifier where one was ever published; every other
// identifier is derived from the text "Kivplot." + name by a 128-bit hash, with the variant
// bits of RFC 4122 and version 8 (a name-based identifier of our own). Dispatch numbers follow
// declaration order: an interface numbers its own members after the highest number of its base,
// derived members first (in the order of the class description), then its rows. Numbers of
// released interfaces only ever grow at the end.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/member.h"
#include "platform/com/dispatch.h"

namespace kiv::automation {

com::IID HashedIid(std::string_view name);

struct TInterfaceInfo;

// A member as the adapter calls it.
struct TBoundMember {
  const com::FuncDesc* Desc = nullptr;
  const TMember* Row = nullptr;  // null for a derived property
  std::string Path;              // a property member's published path from the target
  // An enumeration property whose automation values are not the engine's ordinals: the
  // automation value of ordinal i is Enum->Values[i].
  const com::EnumDesc* Enum = nullptr;
};

struct TInterfaceInfo {
  const TInterfaceDef* Def = nullptr;
  com::TypeInfo Type;
  const TInterfaceInfo* Base = nullptr;
  const TClassInfo* EngineClass = nullptr;  // null when the class is not registered
  std::vector<TBoundMember> Members;        // own members, parallel to Type.Members

  const TBoundMember* Find(com::DISPID id) const;  // walks the base
  // True for this interface and the interfaces it extends.
  bool Is(const com::IID& iid) const;
};

// Adds interfaces to the library; RegisterAll calls it for the control's interfaces before
// the library is first used. An interface registered later is built at once.
void RegisterInterfaces(std::span<const TInterfaceDef* const> defs);

const com::TypeLibrary& Library();
const TInterfaceInfo* FindInterface(std::string_view name);
const TInterfaceInfo* FindInterface(const com::IID& iid);
// Raises "Interface %s not found".
const TInterfaceInfo& GetInterface(std::string_view name);
// The interface that shows objects of the class or of its nearest ancestor that has one; null
// when none has.
const TInterfaceInfo* InterfaceForClass(const TClassInfo& engineClass);
// Every interface in library order.
std::vector<const TInterfaceInfo*> Interfaces();

// A class by name among the registered classes and their ancestors (abstract classes are not
// registered by name, but their descriptions are reachable from their descendants'); null when
// none has the name.
const TClassInfo* KnownClass(std::string_view name);

// The enumeration whose first value names are the names of an engine enumeration, in order;
// null when none matches.
const com::EnumDesc* EnumForNames(const char* const* names, std::size_t count);

// The enumeration tables, in library order (enums.cpp).
std::vector<com::EnumDesc> BuildEnumerations();

}  // namespace kiv::automation
