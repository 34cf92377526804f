// Late binding: the dispatch interface that answers calls by name and number, the type
// information that describes an interface's members, and Disp, the small client helper C++
// hosts and tests use to call objects by name.
//
// Unlike the platform's wire form, arguments travel in natural (left to right) order; a
// property put passes the property's index arguments, if any, followed by the new value.
//
//   com::Disp chart(control);
//   const int i = chart.Call("AddSeries", 0).ToI4();
//   com::Disp series = chart.Get("Series", i);     // a new object on every read
//   series.Put("Color", 0x0000FF);
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace kiv::com {

using DISPID = std::int32_t;
constexpr DISPID DISPID_VALUE = 0;

enum InvokeKind : std::uint16_t {
  DISPATCH_METHOD = 1,
  DISPATCH_PROPERTYGET = 2,
  DISPATCH_PROPERTYPUT = 4,
  DISPATCH_PROPERTYPUTREF = 8,
};

enum ParamFlag : std::uint8_t {
  PARAMFLAG_FIN = 1,
  PARAMFLAG_FOUT = 2,
  PARAMFLAG_FRETVAL = 8,
  PARAMFLAG_FOPT = 16,
  PARAMFLAG_FHASDEFAULT = 32,
};

// One argument of a member.
struct ParamDesc {
  std::string Name{};
  VarType Type = VT_VARIANT;
  std::string TypeName{};  // the enumeration or interface the value stands for, or empty
  std::uint8_t Flags = PARAMFLAG_FIN;
  Variant Default{};  // with PARAMFLAG_FHASDEFAULT

  bool IsOptional() const { return (Flags & (PARAMFLAG_FOPT | PARAMFLAG_FHASDEFAULT)) != 0; }
};

// One member: a method, or a property that can be read, written or both.
struct FuncDesc {
  std::string Name{};
  DISPID Id = 0;
  std::uint16_t Kind = DISPATCH_METHOD;  // DISPATCH_METHOD, or PROPERTYGET and/or PROPERTYPUT
  std::vector<ParamDesc> Params{};       // a method's arguments or a property's index arguments
  VarType Result = VT_EMPTY;             // a method's result or a property's value; VT_EMPTY: none
  std::string ResultTypeName{};          // the enumeration or interface of the result
  std::string Doc{};

  bool IsProperty() const { return (Kind & (DISPATCH_PROPERTYGET | DISPATCH_PROPERTYPUT)) != 0; }
  bool CanGet() const { return (Kind & DISPATCH_PROPERTYGET) != 0; }
  bool CanPut() const { return (Kind & DISPATCH_PROPERTYPUT) != 0; }
  std::size_t RequiredParams() const;
};

// The description of one interface. Members of the base interface are inherited with their
// dispatch numbers; a member's number is unique within the interface and its bases.
struct TypeInfo {
  std::string Name{};
  IID Iid{};
  const TypeInfo* Base = nullptr;
  std::vector<FuncDesc> Members{};  // own members, in declaration order
  std::string Doc{};
  bool IsEvents = false;  // an outgoing (source) interface

  // Case-insensitive look-up by name, own members first, then the base's.
  const FuncDesc* Find(std::string_view name) const;
  const FuncDesc* FindId(DISPID id) const;
  // Every member, the base's first.
  std::vector<const FuncDesc*> AllMembers() const;
};

// Describes a failure raised inside Invoke (status DISP_E_EXCEPTION).
struct ExcepInfo {
  HRESULT Code = S_OK;
  std::string Source;
  std::string Description;
};

// The generic dispatch interface of late-bound callers.
class IDispatch : public IUnknown {
 public:
  static constexpr IID InterfaceId = MakeGuid("{00020400-0000-0000-C000-000000000046}");

  // The description of the interface the object answers calls for.
  virtual const TypeInfo* GetTypeInfo() = 0;
  // DISP_E_UNKNOWNNAME when no member has the name (compared without regard to case).
  virtual HRESULT GetIDsOfNames(std::string_view name, DISPID* id) = 0;
  // Calls a member. Statuses: DISP_E_MEMBERNOTFOUND (no such number, or a put on a read-only
  // property), DISP_E_BADPARAMCOUNT, DISP_E_PARAMNOTOPTIONAL, DISP_E_TYPEMISMATCH and
  // DISP_E_OVERFLOW (with *argErr the argument's index), and DISP_E_EXCEPTION when the member
  // itself failed, with the failure's status and message in *excep.
  virtual HRESULT Invoke(DISPID id, std::uint16_t kind, std::span<Variant> args, Variant* result,
                         ExcepInfo* excep, std::uint32_t* argErr) = 0;

 protected:
  ~IDispatch() = default;
};

// An enumeration of the type library.
struct EnumDesc {
  std::string Name;
  std::vector<std::pair<std::string, std::int32_t>> Values;
  std::string Doc;
};

// A creatable class with its default interface and event interface.
struct CoClassDesc {
  std::string Name;
  CLSID Clsid;
  std::string DefaultInterface;
  std::string EventInterface;  // empty when none
};

// A plain record of named fields.
struct RecordDesc {
  std::string Name;
  std::vector<std::pair<std::string, VarType>> Fields;
};

struct TypeLibrary {
  std::string Name;
  GUID Libid;
  std::uint16_t MajorVersion = 1, MinorVersion = 0;
  std::vector<const TypeInfo*> Interfaces;
  std::vector<EnumDesc> Enums;
  std::vector<CoClassDesc> CoClasses;
  std::vector<RecordDesc> Records;

  const TypeInfo* FindInterface(std::string_view name) const;
  const TypeInfo* FindInterface(const IID& iid) const;
  const EnumDesc* FindEnum(std::string_view name) const;
};

// The library as text in an interface-definition style: records, enumerations with their
// values, interfaces with their dispatch numbers, members and argument types, classes.
std::string PrintTypeLibrary(const TypeLibrary& library);
// One member as a declaration line ("[id(3), propget, propput] long Width").
std::string PrintMember(const FuncDesc& member);

// A reference to a dispatch object with calls by name. Failures are raised as ComError:
// the member's own status and message when it failed inside, else the dispatch status with a
// text that names the member.
class Disp {
 public:
  Disp() = default;
  explicit Disp(IDispatch* object);
  // Asks the object for its dispatch interface; E_NOINTERFACE when it has none.
  explicit Disp(IUnknown* object, bool query);
  // A VT_DISPATCH value; DISP_E_TYPEMISMATCH for anything else (null objects are allowed).
  Disp(const Variant& value);

  IDispatch* Object() const { return object_.Get(); }
  explicit operator bool() const { return static_cast<bool>(object_); }
  const TypeInfo* Type() const;

  template <class... A>
  Variant Get(std::string_view name, A&&... args) const {
    return Invoke(name, DISPATCH_PROPERTYGET, {Variant(std::forward<A>(args))...});
  }
  // Index arguments (if any) and then the value.
  template <class... A>
  void Put(std::string_view name, A&&... argsThenValue) const {
    Invoke(name, DISPATCH_PROPERTYPUT, {Variant(std::forward<A>(argsThenValue))...});
  }
  template <class... A>
  Variant Call(std::string_view name, A&&... args) const {
    return Invoke(name, DISPATCH_METHOD, {Variant(std::forward<A>(args))...});
  }

  DISPID IdOf(std::string_view name) const;
  Variant Invoke(std::string_view name, std::uint16_t kind, std::vector<Variant> args) const;
  Variant Invoke(DISPID id, std::uint16_t kind, std::vector<Variant> args, std::string_view name = {}) const;

 private:
  ComPtr<IDispatch> object_;
};

}  // namespace kiv::com
