/*
 * Lets a host drive engine objects through late binding by turning dispatch calls into reads,
 * writes and handler calls on the live objects behind them. A TAdapter holds only interface data,
 * a host and a place; each Invoke goes to InvokeMember. InvokeMember checks the member and call
 * kind, converts the arguments to their declared types and resolves the place to the current
 * object. It then reads or writes a published property along the member's dotted path, makes a
 * view adapter over the same place, or calls the row's handler, turning any exception into
 * DISP_E_EXCEPTION with error info. A process-wide mutex-guarded table also hands out integer
 * handles for components, and a small standalone object answers X and Y.
 */
#include "automation/adapter.h"

#include <climits>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "automation/messages.h"
#include "automation/typed.h"
#include "core/component.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "core/propvalue.h"
#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"

namespace kiv::automation {

using com::ComError;
using com::Variant;

namespace {

// What only our adapters answer: the engine object behind them.
class IAdapterObject : public com::IUnknown {
 public:
  // EngineObjectOf queries this identifier to tell adapters of this library from any other
  // IDispatch.
  static constexpr com::IID InterfaceId = com::MakeGuid("{2D7B1E4C-8A93-4F60-B5C2-91E07A3D6F45}");
  // In TAdapter this resolves the place on every call, so it can raise RPC_E_DISCONNECTED instead
  // of returning a stale pointer.
  virtual TPersistent* EngineObject() = 0;

 protected:
  // Protected and non-virtual: lifetime goes through reference counting, so nothing may delete an
  // object through this interface.
  ~IAdapterObject() = default;
};

// Tries the step kinds in a fixed order: held object, then object property, then indexed item. It
// returns null when the step cannot reach anything, including a held object whose liveness token
// has expired, so that Resolve reports the place as gone.
TPersistent* StepInto(TPersistent& parent, const TPathStep& step) {
  if (step.Object) return step.Alive.expired() ? nullptr : step.Object;
  if (step.Prop) return step.Prop->GetObject ? step.Prop->GetObject(parent) : nullptr;
  return step.Item ? step.Item(parent, step.Index) : nullptr;
}

// Always throws; Describe names the place by the anchor's current name while it lives, otherwise
// by the name saved when the place was made.
[[noreturn]] void Gone(const TAdapterPlace& place) {
  throw ComError(com::RPC_E_DISCONNECTED, FormatMessage(KivMsg_ObjectGone, {place.Describe()}));
}

// ---- Properties -----------------------------------------------------------------------------

// Walks the dotted path of a property member from the target: the object that holds the last
// property, its place, and the property.
struct TResolved {
  TPersistent* Holder;
  // The place of Holder: the caller's place plus one child step for each object property passed on
  // the way.
  TAdapterPlace Place;
  const TPropInfo* Prop;
};

// For the path "Marks.Font.Size" the loop finds Marks on the target, steps into it, then Font, and
// returns at Size with Holder = the font and Prop = Size. An unknown name, a non-object middle
// part and a null sub-object all raise the same message naming the whole path.
TResolved ResolveMember(const TBoundMember& m, TPersistent& target, const TAdapterPlace& place) {
  TResolved r{&target, place, nullptr};
  std::string_view rest = m.Path;
  for (;;) {
    const std::size_t dot = rest.find('.');
    // With no dot left, substr(0, npos) takes the whole remainder as the last part.
    const std::string_view part = rest.substr(0, dot);
    r.Prop = r.Holder->ClassInfo().FindProperty(part);
    if (!r.Prop) throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {m.Path}));
    if (dot == std::string_view::npos) return r;
    if (r.Prop->Kind != TPropKind::Object || !r.Prop->GetObject)
      throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {m.Path}));
    TPersistent* next = r.Prop->GetObject(*r.Holder);
    if (!next) throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {m.Path}));
    // The step names the property rather than the object, so a later Resolve reads the sub-object
    // again through its getter.
    r.Place = r.Place.Child({.Prop = r.Prop, .Name = r.Prop->Name});
    r.Holder = next;
    rest.remove_prefix(dot + 1);
  }
}

// The object's own class interface wins; the declared result type name is used only when the class
// has none, and null comes back when neither applies.
const TInterfaceInfo* InterfaceFor(const TPersistent& object, const std::string& declared) {
  if (const TInterfaceInfo* i = InterfaceForClass(object.ClassInfo())) return i;
  if (!declared.empty()) return FindInterface(declared);
  return nullptr;
}

Variant GetProperty(const TBoundMember& m, TPersistent& target, const TAdapterPlace& place,
                    IAutomationHost* host) {
  const TResolved r = ResolveMember(m, target, place);
  const TPropInfo& p = *r.Prop;
  // A write-only property is reported as nonexistent, the same as an unknown one.
  if (!p.IsReadable()) throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {m.Path}));
  switch (p.Kind) {
    case TPropKind::Boolean:
      return Variant(p.GetOrd(*r.Holder) != 0);
    case TPropKind::Enumeration: {
      const std::int64_t ordinal = p.GetOrd(*r.Holder);
      // The engine ordinal indexes the enumeration's value list and the automation value is
      // returned. For EMouseButton, ordinal 1 gives mbRight's 2. Without a description, or with an
      // ordinal out of range, the raw ordinal comes back as a 32-bit integer.
      if (m.Enum && ordinal >= 0 && static_cast<std::size_t>(ordinal) < m.Enum->Values.size())
        return Variant(m.Enum->Values[static_cast<std::size_t>(ordinal)].second);
      return Variant(static_cast<std::int32_t>(ordinal));
    }
    case TPropKind::Float:
      return Variant(p.GetFloat(*r.Holder));
    case TPropKind::String:
      return Variant(p.GetString(*r.Holder));
    case TPropKind::Object: {
      // The new adapter gets a child place, so it follows the owner's property rather than holding
      // the sub-object; a null sub-object or no interface yields a null dispatch.
      TPersistent* sub = p.GetObject(*r.Holder);
      const TInterfaceInfo* iface = sub ? InterfaceFor(*sub, m.Desc->ResultTypeName) : nullptr;
      if (!iface) return Variant(static_cast<com::IDispatch*>(nullptr));
      return Variant(NewAdapter(*iface, r.Place.Child({.Prop = &p, .Name = p.Name}), host).Get());
    }
    case TPropKind::Reference: {
      // A referenced object is not owned, so its adapter is anchored on the component itself with
      // that component's own liveness token; an object that is not a component yields a null
      // dispatch.
      auto* component = dynamic_cast<TComponent*>(p.GetObject(*r.Holder));
      const TInterfaceInfo* iface = component ? InterfaceFor(*component, m.Desc->ResultTypeName) : nullptr;
      if (!iface) return Variant(static_cast<com::IDispatch*>(nullptr));
      return Variant(NewAdapter(*component, host, iface).Get());
    }
    default:
      // Any other kind is read as an ordinal and narrowed to 32 bits.
      return Variant(static_cast<std::int32_t>(p.GetOrd(*r.Holder)));
  }
}

void PutProperty(const TBoundMember& m, TPersistent& target, const TAdapterPlace& place,
                 const Variant& value) {
  // The value is written by name on the holder that the dotted path reaches, not on the target
  // itself.
  const TResolved r = ResolveMember(m, target, place);
  const TPropInfo& p = *r.Prop;
  const std::string_view name = p.Name;
  switch (p.Kind) {
    case TPropKind::Boolean:
      SetPropValue(*r.Holder, name, TPropValue(value.ToBool()));
      break;
    case TPropKind::Enumeration: {
      std::int64_t ordinal = value.ToI4();
      // Reverse of GetProperty's mapping: the index of the matching automation value becomes the
      // ordinal. For EMouseButton, 4 gives ordinal 2. A value not in the list leaves -1, which is
      // what SetPropValue receives; without a description the value is used as the ordinal
      // directly.
      if (m.Enum) {
        ordinal = -1;
        for (std::size_t i = 0; i < m.Enum->Values.size(); ++i)
          if (m.Enum->Values[i].second == value.ToI4()) {
            ordinal = static_cast<std::int64_t>(i);
            break;
          }
      }
      SetPropValue(*r.Holder, name, TPropValue(ordinal));
      break;
    }
    case TPropKind::Float:
      SetPropValue(*r.Holder, name, TPropValue(value.ToR8()));
      break;
    case TPropKind::String:
      SetPropValue(*r.Holder, name, TPropValue(value.ToString()));
      break;
    case TPropKind::Object:
    case TPropKind::Reference: {
      // Only adapters of this library carry an engine object; a null dispatch clears the property,
      // and any other object is refused with E_INVALIDARG.
      com::IDispatch* object = value.ToDispatch();
      TPersistent* engine = object ? EngineObjectOf(object) : nullptr;
      if (object && !engine) throw ComError(com::E_INVALIDARG, KivMsg_NotAnAdapter);
      SetPropValue(*r.Holder, name, TPropValue(engine));
      break;
    }
    default:
      SetPropValue(*r.Holder, name, TPropValue(static_cast<std::int64_t>(value.ToI4())));
      break;
  }
}

// ---- One call -------------------------------------------------------------------------------

com::HRESULT InvokeMember(const TInterfaceInfo& iface, const TAdapterPlace* place, void* self,
                          IAutomationHost* host, com::DISPID id, std::uint16_t kind, std::span<Variant> args,
                          Variant* result, com::ExcepInfo* excep, std::uint32_t* argErr) {
  // Clears excep before any early return, so a caller never reads stale exception data from a
  // failed lookup.
  if (excep) *excep = {};
  const TBoundMember* m = iface.Find(id);
  if (!m) return com::DISP_E_MEMBERNOTFOUND;
  const com::FuncDesc& f = *m->Desc;

  bool put = false;
  // A put needs a writable property. A get is accepted as either property-get or method, and a
  // non-property member also accepts property-get, but any other kind bit alone is refused.
  if (f.IsProperty()) {
    if (kind & (com::DISPATCH_PROPERTYPUT | com::DISPATCH_PROPERTYPUTREF)) {
      if (!f.CanPut()) return com::DISP_E_MEMBERNOTFOUND;
      put = true;
    } else if (!(kind & (com::DISPATCH_PROPERTYGET | com::DISPATCH_METHOD)) || !f.CanGet()) {
      return com::DISP_E_MEMBERNOTFOUND;
    }
  } else if (!(kind & (com::DISPATCH_METHOD | com::DISPATCH_PROPERTYGET))) {
    return com::DISP_E_MEMBERNOTFOUND;
  }

  // Arguments, converted to their declared types; omitted optional ones take their defaults.
  std::size_t given = args.size();
  // The span is in declared order and a put carries the new value last, so it is not counted
  // against the parameters.
  if (put) {
    if (given == 0) return com::DISP_E_BADPARAMCOUNT;
    --given;
  }
  // More arguments than declared parameters are refused before any conversion.
  if (given > f.Params.size()) return com::DISP_E_BADPARAMCOUNT;
  std::vector<Variant> converted;
  converted.reserve(f.Params.size() + (put ? 1 : 0));
  const auto convert = [&](const Variant& v, com::VarType type, std::uint32_t index) -> com::HRESULT {
    try {
      // The reference points into the caller's args, which stay valid only for the duration of
      // this call.
      if (v.ArrayValue() && (type == com::VT_VARIANT || (type & com::VT_ARRAY))) {
        // Arrays are read in place: a million values are not copied for one call.
        converted.push_back(Variant::Ref(const_cast<Variant*>(&v)));
      } else if (type & com::VT_ARRAY) {
        throw ComError(com::DISP_E_TYPEMISMATCH, "not an array");
      } else {
        converted.push_back(v.ChangeType(type));
      }
      return com::S_OK;
    } catch (const ComError& e) {
      // The failing argument's index is reported; overflow keeps its own status and every other
      // conversion failure becomes a type mismatch.
      if (argErr) *argErr = index;
      return e.Code() == com::DISP_E_OVERFLOW ? com::DISP_E_OVERFLOW : com::DISP_E_TYPEMISMATCH;
    }
  };
  for (std::size_t i = 0; i < f.Params.size(); ++i) {
    const com::ParamDesc& p = f.Params[i];
    // An argument marked as missing is treated the same as one not passed.
    if (i < given && !args[i].IsMissing()) {
      if (const com::HRESULT hr = convert(args[i], p.Type, static_cast<std::uint32_t>(i)); com::Failed(hr))
        return hr;
    } else if (p.Flags & com::PARAMFLAG_FHASDEFAULT) {
      converted.push_back(p.Default);
    } else if (p.Flags & com::PARAMFLAG_FOPT) {
      converted.push_back(Variant::Missing());
    } else {
      // With two required parameters and one argument, i = 1 is not below given = 1, so the status
      // is BADPARAMCOUNT; a required argument passed as missing gives PARAMNOTOPTIONAL.
      return i < given ? com::DISP_E_PARAMNOTOPTIONAL : com::DISP_E_BADPARAMCOUNT;
    }
  }
  if (put) {
    // The value is converted to the property's result type and pushed last, which is why
    // PutProperty and the handlers find it at converted.back().
    if (const com::HRESULT hr = convert(args[given], f.Result, static_cast<std::uint32_t>(given));
        com::Failed(hr))
      return hr;
  }

  Variant local;
  // A caller that wants no result still gets a slot, so handlers can always write through Result.
  Variant* out = result ? result : &local;
  *out = Variant();
  try {
    TCall call{.Self = self,
               .Host = host,
               .Place = place,
               .Desc = &f,
               .Row = m->Row,
               .Args = converted,
               .Result = out};
    // Resolve runs inside the try, so a destroyed object surfaces as DISP_E_EXCEPTION rather than
    // escaping.
    if (place) call.Target = place->Resolve();
    const TMember* row = m->Row;
    // Only handler rows may run without a place; InvokeTyped always passes none.
    if ((!row || row->Bind != TBind::Handler) && !place)
      throw ComError(com::E_UNEXPECTED, iface.Type.Name + " has no engine object");
    if (!row || row->Bind == TBind::Property) {
      if (put) {
        PutProperty(*m, *call.Target, *place, converted.back());
      } else {
        *out = GetProperty(*m, *call.Target, *place, host);
      }
    } else if (row->Bind == TBind::View) {
      // A view row returns another interface over the same place, after checking that the target
      // inherits from the engine class the row names.
      const TClassInfo* required = KnownClass(row->Engine);
      if (!required) throw KivException(FormatMessage(KivMsg_ClassNotFound, {row->Engine}));
      call.CheckClass(*required);
      *out = Variant(NewAdapter(GetInterface(row->TypeName), *place, host).Get());
    } else {
      (put ? row->Put : row->Get)(call);
    }
    return com::S_OK;
  } catch (...) {
    // The status comes from whatever was thrown. The error info is read to fill excep and then set
    // again, so a caller asking for error info afterwards still finds it; the result is cleared so
    // no partial value leaks out.
    const com::HRESULT code = com::StatusFromCurrentException(iface.Type.Name.c_str());
    std::optional<com::ErrorInfo> info = com::GetErrorInfo();
    if (excep) {
      excep->Code = code;
      excep->Source = iface.Type.Name;
      if (info) excep->Description = info->Description;
    }
    if (info) com::SetErrorInfo(std::move(*info));
    *out = Variant();
    return com::DISP_E_EXCEPTION;
  }
}

// ---- The adapter ----------------------------------------------------------------------------

class TAdapter final : public com::ComObject<com::IDispatch, IAdapterObject> {
 public:
  // The interface data is held by reference and must outlive the adapter; the host is held through
  // a counted pointer.
  TAdapter(const TInterfaceInfo& iface, TAdapterPlace place, IAutomationHost* host)
      : iface_(iface), place_(std::move(place)), host_(host) {}

  const com::TypeInfo* GetTypeInfo() override { return &iface_.Type; }
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override {
    return IdOfName(iface_, name, id);
  }
  com::HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<Variant> args, Variant* result,
                      com::ExcepInfo* excep, std::uint32_t* argErr) override {
    // The adapter itself is passed as Self to the handlers.
    return InvokeMember(iface_, &place_, this, host_.Get(), id, kind, args, result, excep, argErr);
  }
  TPersistent* EngineObject() override { return place_.Resolve(); }

 protected:
  void* QueryOther(const com::IID& iid) override {
    // Any further interface identifier that the interface data accepts is answered with the
    // IDispatch pointer; anything else gets null.
    return iface_.Is(iid) ? static_cast<com::IDispatch*>(this) : nullptr;
  }

 private:
  const TInterfaceInfo& iface_;
  TAdapterPlace place_;
  com::ComPtr<IAutomationHost> host_;
};

// Two values answered through late binding under the IKivPoint2D description.
class TPoint2DValue final : public com::ComObject<com::IDispatch> {
 public:
  TPoint2DValue(const TInterfaceInfo& iface, double x, double y) : iface_(iface), x_(x), y_(y) {}

  const com::TypeInfo* GetTypeInfo() override { return &iface_.Type; }
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override {
    return IdOfName(iface_, name, id);
  }
  com::HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<Variant> args, Variant* result,
                      com::ExcepInfo* excep, std::uint32_t* argErr) override {
    if (excep) *excep = {};
    const com::FuncDesc* f = iface_.Type.FindId(id);
    // The member is found by id and then chosen by case-insensitive name, so only X and Y are
    // answered and any other member is unknown.
    double* field = !f ? nullptr : SameText(f->Name, "X") ? &x_ : SameText(f->Name, "Y") ? &y_ : nullptr;
    if (!field) return com::DISP_E_MEMBERNOTFOUND;
    if (kind & com::DISPATCH_PROPERTYPUT) {
      // A put takes exactly one argument, converted to a double; a failed conversion reports
      // argument 0.
      if (args.size() != 1) return com::DISP_E_BADPARAMCOUNT;
      try {
        *field = args[0].ToR8();
      } catch (const ComError&) {
        if (argErr) *argErr = 0;
        return com::DISP_E_TYPEMISMATCH;
      }
      return com::S_OK;
    }
    // A get takes no arguments and writes the value only when the caller passed a result slot.
    if (!args.empty()) return com::DISP_E_BADPARAMCOUNT;
    if (result) *result = Variant(*field);
    return com::S_OK;
  }

 private:
  const TInterfaceInfo& iface_;
  double x_, y_;
};

struct TLinks {
  std::mutex lock;
  // Starts at 1, so handle 0 is never given out.
  std::int32_t next = 1;
  struct TEntry {
    TComponent* Component;
    // Lets the table see a destroyed component without touching its memory.
    std::weak_ptr<const void> Alive;
  };
  std::unordered_map<std::int32_t, TEntry> byLink;
};

TLinks& Links() {
  // Created on first use and shared by every thread through its lock.
  static TLinks links;
  return links;
}

}  // namespace

com::ComPtr<com::IDispatch> NewPoint2D(double x, double y) {
  return com::MakeCom<TPoint2DValue>(GetInterface("IKivPoint2D"), x, y);
}

std::int32_t ComponentLinkOf(TComponent& component) {
  TLinks& L = Links();
  std::lock_guard guard(L.lock);
  // The scan under the lock also erases entries whose component is gone, and returns the existing
  // handle when the component already has one.
  for (auto it = L.byLink.begin(); it != L.byLink.end();) {
    if (it->second.Alive.expired()) {
      it = L.byLink.erase(it);
    } else if (it->second.Component == &component) {
      return it->first;
    } else {
      ++it;
    }
  }
  // Handles only grow and are never reused; once next reaches INT32_MAX no further handle is given
  // out.
  if (L.next == INT32_MAX) throw ComError(com::E_OUTOFMEMORY, "No component handle is left");
  const std::int32_t link = L.next++;
  L.byLink[link] = {&component, component.LivenessToken()};
  return link;
}

TComponent* ComponentFromLink(std::int32_t link) {
  TLinks& L = Links();
  std::lock_guard guard(L.lock);
  auto it = L.byLink.find(link);
  // Unknown handles, destroyed components and components still being destroyed all give null.
  if (it == L.byLink.end() || it->second.Alive.expired() || it->second.Component->IsDestroying())
    return nullptr;
  return it->second.Component;
}

com::IDispatch* ObjectOf(const Variant& value) {
  // A by-reference variant is followed to the variant it points at; a null reference gives null.
  if (value.Type() == (com::VT_BYREF | com::VT_VARIANT))
    return value.RawRef() ? ObjectOf(*value.RawRef()) : nullptr;
  return value.Type() == com::VT_DISPATCH ? value.RawDispatch() : nullptr;
}

// ---- Places ---------------------------------------------------------------------------------

TAdapterPlace TAdapterPlace::Of(TComponent& anchor) {
  TAdapterPlace p;
  p.Anchor = &anchor;
  p.Alive = anchor.LivenessToken();
  // The name is saved for messages given after the anchor is gone, with the class name when the
  // component is unnamed.
  p.AnchorName = anchor.Name().empty() ? anchor.ClassName() : anchor.Name();
  return p;
}

TAdapterPlace TAdapterPlace::Child(TPathStep step) const {
  // Returns a copy, so the parent place is left unchanged.
  TAdapterPlace p = *this;
  p.Path.push_back(step);
  return p;
}

std::string TAdapterPlace::Describe() const {
  std::string out = AnchorName;
  if (!Alive.expired() && Anchor) out = Anchor->Name().empty() ? Anchor->ClassName() : Anchor->Name();
  for (const TPathStep& s : Path) {
    out += '.';
    out += s.Name;
    // An index is shown only for item or held-object steps that take one; anchor "Chart1" with an
    // item step "CustomAxes" at index 2 describes as "Chart1.CustomAxes(2)".
    if ((s.Item || s.Object) && s.Index >= 0) out += "(" + std::to_string(s.Index) + ")";
  }
  return out;
}

TPersistent* TAdapterPlace::Resolve() const {
  // The anchor is checked and every step walked again on each call, so list changes between calls
  // are followed and destroyed objects raise instead.
  if (!Anchor || Alive.expired() || Anchor->IsDestroying()) Gone(*this);
  TPersistent* object = Anchor;
  for (const TPathStep& step : Path) {
    object = StepInto(*object, step);
    if (!object) Gone(*this);
  }
  return object;
}

// ---- Calls ----------------------------------------------------------------------------------

void TCall::CheckClass(const TClassInfo& info) const {
  // A null target fails as well, which is the case for handler calls made without a place.
  if (!Target || !Target->InheritsFrom(info)) throw KivException(KivMsg_InvalidClassTypecast);
}

void TCall::ReturnObject(TPersistent* object, const char* interfaceName) const {
  // Tried in order: null, then the object's own component anchor, then the target's own place,
  // then a direct object property of the target. Anything else raises E_UNEXPECTED.
  if (!object) {
    *Result = Variant(static_cast<com::IDispatch*>(nullptr));
    return;
  }
  const TInterfaceInfo* iface =
      interfaceName ? &GetInterface(interfaceName) : InterfaceForClass(object->ClassInfo());
  if (!iface) throw KivException(FormatMessage(KivMsg_NoInterfaceForClass, {object->ClassName()}));
  if (auto* component = dynamic_cast<TComponent*>(object)) {
    *Result = Variant(NewAdapter(*component, Host, iface).Get());
    return;
  }
  if (Place && object == Target) {
    *Result = Variant(NewAdapter(*iface, *Place, Host).Get());
    return;
  }
  if (Place && Target) {
    for (const TPropInfo* p : Target->ClassInfo().Properties()) {
      if (p->Kind != TPropKind::Object || !p->GetObject) continue;
      // PeekObject is used when the property has one; otherwise GetObject is called.
      TPersistent* sub = p->PeekObject ? p->PeekObject(*Target) : p->GetObject(*Target);
      if (sub == object) {
        *Result = Variant(NewAdapter(*iface, Place->Child({.Prop = p, .Name = p->Name}), Host).Get());
        return;
      }
    }
  }
  throw ComError(com::E_UNEXPECTED, FormatMessage(KivMsg_NoInterfaceForClass, {object->ClassName()}));
}

com::ComPtr<com::IDispatch> NewAdapter(const TInterfaceInfo& iface, TAdapterPlace place,
                                       IAutomationHost* host) {
  return com::MakeCom<TAdapter>(iface, std::move(place), host);
}

com::ComPtr<com::IDispatch> NewAdapter(TComponent& component, IAutomationHost* host,
                                       const TInterfaceInfo* iface) {
  // With no interface named, the class's own interface is used, and a class without one raises.
  if (!iface) iface = InterfaceForClass(component.ClassInfo());
  if (!iface) throw KivException(FormatMessage(KivMsg_NoInterfaceForClass, {component.ClassName()}));
  return NewAdapter(*iface, TAdapterPlace::Of(component), host);
}

TPersistent* EngineObjectOf(com::IDispatch* object) {
  if (!object) return nullptr;
  void* out = nullptr;
  // The query adds a reference, which Attach takes over so that it is released when the function
  // returns; EngineObject can still raise for an object that is gone.
  if (com::Failed(object->QueryInterface(IAdapterObject::InterfaceId, &out))) return nullptr;
  auto adapter = com::ComPtr<IAdapterObject>::Attach(static_cast<IAdapterObject*>(out));
  return adapter->EngineObject();
}

com::HRESULT IdOfName(const TInterfaceInfo& iface, std::string_view name, com::DISPID* id) {
  // A null output pointer gives E_POINTER before any lookup.
  if (!id) return com::E_POINTER;
  const com::FuncDesc* f = iface.Type.Find(name);
  if (!f) return com::DISP_E_UNKNOWNNAME;
  *id = f->Id;
  return com::S_OK;
}

com::HRESULT InvokeTyped(const TInterfaceInfo& iface, void* self, IAutomationHost* host, com::DISPID id,
                         std::uint16_t kind, std::span<Variant> args, Variant* result, com::ExcepInfo* excep,
                         std::uint32_t* argErr) {
  // With no place, only handler rows can run; any other row raises E_UNEXPECTED, which is reported
  // as DISP_E_EXCEPTION.
  return InvokeMember(iface, nullptr, self, host, id, kind, args, result, excep, argErr);
}

}  // namespace kiv::automation

namespace kiv::automation::typed {

// Always throws, preferring the description of pending error info and otherwise naming the status
// in hex, as in "The operation failed with status 0x80020009".
void RaiseStatus(com::HRESULT hr) {
  std::optional<com::ErrorInfo> info = com::GetErrorInfo();
  if (info && !info->Description.empty()) throw com::ComError(hr, info->Description);
  // Sixteen characters hold "0x", eight hex digits and the terminator.
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
  throw com::ComError(hr, std::string("The operation failed with status ") + code);
}

}  // namespace kiv::automation::typed
