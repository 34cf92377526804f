/*
 * Describes and calls dispatch interfaces. Type libraries hold interfaces, enums, records and
 * coclasses, whose names are looked up without regard to ASCII case, and member lookups walk each
 * interface's Base chain. PrintMember and PrintTypeLibrary render that description as IDL-like
 * text. Disp wraps an IDispatch pointer, resolves member names to DISPIDs and turns failing Invoke
 * results into ComError exceptions with readable messages.
 */
#include "platform/com/dispatch.h"

#include <utility>

#include "platform/com/guarded.h"

namespace kiv::com {

namespace {

// Ignores case for ASCII letters only; all other bytes must match exactly, and strings of
// different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char la = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    const char lb = (b[i] >= 'A' && b[i] <= 'Z') ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (la != lb) return false;
  }
  return true;
}

std::string TypeText(VarType vt, const std::string& typeName) {
  // Array flags wrap the element type recursively, so VT_ARRAY with VT_BSTR prints
  // SAFEARRAY(BSTR). A given type name wins over the built-in names, with a star added for
  // dispatch types.
  if (vt & VT_ARRAY) return "SAFEARRAY(" + TypeText(static_cast<VarType>(vt & ~VT_ARRAY), typeName) + ")";
  if (!typeName.empty()) return vt == VT_DISPATCH ? typeName + "*" : typeName;
  switch (vt) {
    case VT_EMPTY:
      return "void";
    case VT_I1:
      return "char";
    case VT_UI1:
      return "unsigned char";
    case VT_I2:
      return "short";
    case VT_UI2:
      return "unsigned short";
    case VT_I4:
      return "long";
    case VT_UI4:
      return "unsigned long";
    case VT_I8:
      return "int64";
    case VT_UI8:
      return "uint64";
    case VT_INT:
      return "int";
    case VT_UINT:
      return "unsigned int";
    case VT_R4:
      return "float";
    case VT_R8:
      return "double";
    case VT_DATE:
      return "DATE";
    case VT_BSTR:
      return "BSTR";
    case VT_BOOL:
      return "VARIANT_BOOL";
    case VT_DISPATCH:
      return "IDispatch*";
    case VT_UNKNOWN:
      return "IUnknown*";
    case VT_ERROR:
      return "SCODE";
    // Unlisted types print as VARIANT.
    default:
      return "VARIANT";
  }
}

// String defaults are quoted. Other values print through ToString, and a value that cannot be
// converted prints as ?.
std::string DefaultText(const Variant& v) {
  if (v.Type() == VT_BSTR) return "\"" + v.ToString() + "\"";
  try {
    return v.ToString();
  } catch (const ComError&) {
    return "?";
  }
}

}  // namespace

std::size_t FuncDesc::RequiredParams() const {
  std::size_t n = 0;
  for (const ParamDesc& p : Params)
    if (!p.IsOptional()) ++n;
  return n;
}

// Searches this interface before its bases, so a member redeclared in a derived interface hides
// the base one.
const FuncDesc* TypeInfo::Find(std::string_view name) const {
  for (const TypeInfo* t = this; t; t = t->Base)
    for (const FuncDesc& f : t->Members)
      if (SameName(f.Name, name)) return &f;
  return nullptr;
}

const FuncDesc* TypeInfo::FindId(DISPID id) const {
  for (const TypeInfo* t = this; t; t = t->Base)
    for (const FuncDesc& f : t->Members)
      if (f.Id == id) return &f;
  return nullptr;
}

// Base members come first, in declaration order, followed by this interface's own members.
std::vector<const FuncDesc*> TypeInfo::AllMembers() const {
  std::vector<const FuncDesc*> out = Base ? Base->AllMembers() : std::vector<const FuncDesc*>{};
  for (const FuncDesc& f : Members) out.push_back(&f);
  return out;
}

// Linear search in which the first match in Interfaces order wins.
const TypeInfo* TypeLibrary::FindInterface(std::string_view name) const {
  for (const TypeInfo* t : Interfaces)
    if (SameName(t->Name, name)) return t;
  return nullptr;
}

const TypeInfo* TypeLibrary::FindInterface(const IID& iid) const {
  for (const TypeInfo* t : Interfaces)
    if (t->Iid == iid) return t;
  return nullptr;
}

const EnumDesc* TypeLibrary::FindEnum(std::string_view name) const {
  for (const EnumDesc& e : Enums)
    if (SameName(e.Name, name)) return &e;
  return nullptr;
}

// Example: a get-only property with id 3, named Count and returning VT_I4, prints [id(3), propget]
// long Count. The parameter list is left out only for properties without parameters. A parameter
// with a default shows defaultvalue instead of optional.
std::string PrintMember(const FuncDesc& f) {
  std::string out = "[id(" + std::to_string(f.Id) + ")";
  if (f.CanGet()) out += ", propget";
  if (f.CanPut()) out += ", propput";
  out += "] " + TypeText(f.Result, f.ResultTypeName) + " " + f.Name;
  if (!f.IsProperty() || !f.Params.empty()) {
    out += "(";
    for (std::size_t i = 0; i < f.Params.size(); ++i) {
      const ParamDesc& p = f.Params[i];
      if (i) out += ", ";
      out += "[in";
      if (p.Flags & PARAMFLAG_FHASDEFAULT) {
        out += ", defaultvalue(" + DefaultText(p.Default) + ")";
      } else if (p.Flags & PARAMFLAG_FOPT) {
        out += ", optional";
      }
      out += "] " + TypeText(p.Type, p.TypeName) + " " + p.Name;
    }
    out += ")";
  }
  return out;
}

std::string PrintTypeLibrary(const TypeLibrary& lib) {
  // Sections appear as records, then enums, then interfaces, then coclasses, each in list order.
  std::string out = "library " + lib.Name + "  // " + lib.Libid.ToString() + ", version " +
                    std::to_string(lib.MajorVersion) + "." + std::to_string(lib.MinorVersion) + "\n";
  for (const RecordDesc& r : lib.Records) {
    out += "\nrecord " + r.Name + " {\n";
    for (const auto& [name, type] : r.Fields) out += "  " + TypeText(type, {}) + " " + name + ";\n";
    out += "}\n";
  }
  for (const EnumDesc& e : lib.Enums) {
    out += "\nenum " + e.Name + " {";
    if (!e.Doc.empty()) out += "  // " + e.Doc;
    out += "\n";
    for (const auto& [name, value] : e.Values) out += "  " + name + " = " + std::to_string(value) + ",\n";
    out += "}\n";
  }
  for (const TypeInfo* t : lib.Interfaces) {
    // substr(1, 36) drops the braces from the 38-character GUID text. An interface without a Base
    // is shown deriving from IDispatch.
    out += "\n[uuid(" + t->Iid.ToString().substr(1, 36) + ")] " +
           (t->IsEvents ? "dispinterface " : "interface ") + t->Name + " : " +
           (t->Base ? t->Base->Name : "IDispatch") + " {";
    if (!t->Doc.empty()) out += "  // " + t->Doc;
    out += "\n";
    for (const FuncDesc& f : t->Members) {
      out += "  " + PrintMember(f) + ";";
      if (!f.Doc.empty()) out += "  // " + f.Doc;
      out += "\n";
    }
    out += "}\n";
  }
  for (const CoClassDesc& c : lib.CoClasses) {
    out += "\n[uuid(" + c.Clsid.ToString().substr(1, 36) + ")] coclass " + c.Name + " {\n";
    out += "  [default] interface " + c.DefaultInterface + ";\n";
    // The source line appears only when the coclass names an event interface.
    if (!c.EventInterface.empty()) out += "  [default, source] dispinterface " + c.EventInterface + ";\n";
    out += "}\n";
  }
  return out;
}

// ---- Disp ---------------------------------------------------------------------------------

Disp::Disp(IDispatch* object) : object_(object) {}

// A null object leaves the Disp empty. Otherwise the object is asked for its dispatch interface,
// and the returned pointer is adopted through Attach. A refusal throws E_NOINTERFACE, and so does
// query set to false.
Disp::Disp(IUnknown* object, bool query) {
  if (!object) return;
  void* out = nullptr;
  if (!query || Failed(object->QueryInterface(IDispatch::InterfaceId, &out)))
    throw ComError(E_NOINTERFACE, "The object has no dispatch interface");
  object_ = ComPtr<IDispatch>::Attach(static_cast<IDispatch*>(out));
}

Disp::Disp(const Variant& value) : object_(value.ToDispatch()) {}

const TypeInfo* Disp::Type() const { return object_ ? object_->GetTypeInfo() : nullptr; }

// Throws E_POINTER for an empty Disp, and the lookup's own code for an unknown name.
DISPID Disp::IdOf(std::string_view name) const {
  if (!object_) throw ComError(E_POINTER, "Call of " + std::string(name) + " on a null object");
  DISPID id = 0;
  const HRESULT hr = object_->GetIDsOfNames(name, &id);
  if (Failed(hr)) throw ComError(hr, "Unknown name " + std::string(name));
  return id;
}

// The name is passed on so that failure messages can use it.
Variant Disp::Invoke(std::string_view name, std::uint16_t kind, std::vector<Variant> args) const {
  return Invoke(IdOf(name), kind, std::move(args), name);
}

// Maps failure codes to ComError messages. For DISP_E_EXCEPTION, the object's own description is
// kept along with its code, or with E_UNEXPECTED if that code is not a failure. argErr is shown
// counting from one, and without a name the member is shown by id, for example member 7.
Variant Disp::Invoke(DISPID id, std::uint16_t kind, std::vector<Variant> args, std::string_view name) const {
  if (!object_) throw ComError(E_POINTER, "Call of " + std::string(name) + " on a null object");
  Variant result;
  ExcepInfo excep;
  std::uint32_t argErr = 0;
  const HRESULT hr = object_->Invoke(id, kind, args, &result, &excep, &argErr);
  if (Succeeded(hr)) return result;
  const std::string member = name.empty() ? "member " + std::to_string(id) : std::string(name);
  switch (hr) {
    case DISP_E_EXCEPTION:
      throw ComError(Failed(excep.Code) ? excep.Code : E_UNEXPECTED, excep.Description);
    case DISP_E_TYPEMISMATCH:
      throw ComError(hr, "Type mismatch in argument " + std::to_string(argErr + 1) + " of " + member);
    case DISP_E_OVERFLOW:
      throw ComError(hr, "Argument " + std::to_string(argErr + 1) + " of " + member + " is out of range");
    case DISP_E_BADPARAMCOUNT:
      throw ComError(hr, "Wrong number of arguments for " + member);
    case DISP_E_PARAMNOTOPTIONAL:
      throw ComError(hr, "A required argument of " + member + " is missing");
    case DISP_E_MEMBERNOTFOUND:
      throw ComError(hr, member + " cannot be used this way");
    default:
      throw ComError(hr, "Call of " + member + " failed");
  }
}

}  // namespace kiv::com
