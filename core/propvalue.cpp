/*
 * Implements reading and writing published properties through dotted paths. ResolveProperty walks
 * each object-valued part to the owner of the last property. GetPropValue and SetPropValue then
 * choose the getter or setter by the property's kind. Ordinal writes pass through OrdinalFrom,
 * which checks enumeration, set and 32-bit ranges before SetOrd is called. Every failed conversion
 * or lookup throws KivException.
 */
#include "core/propvalue.h"

#include <cmath>
#include <limits>

#include "core/exceptions.h"
#include "core/messages.h"

namespace kiv {

namespace {

// Shared by all conversions. The message carries no detail about which value failed.
[[noreturn]] void InvalidValue() { throw KivException(KivMsg_InvalidPropertyValue); }

[[noreturn]] void NoSuchProperty(std::string_view path) {
  // The full original path is quoted, not the part that failed, so "Font.Bad.Color" reports the
  // whole string.
  throw KivException(FormatMessage(KivMsg_PropertyDoesNotExist, {std::string(path)}));
}

// Strips only spaces and tabs; other whitespace such as newlines stays part of the name.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// "[a, b]" (brackets optional) -> bit mask of the named members.
std::int64_t ParseSet(const TPropInfo& prop, std::string_view text) {
  // Brackets are optional, but an opening one demands a closing one: "[a, b" raises, while "a, b"
  // is accepted.
  text = Trim(text);
  if (!text.empty() && text.front() == '[') {
    if (text.back() != ']') InvalidValue();
    text = text.substr(1, text.size() - 2);
  }
  std::int64_t mask = 0;
  // Empty text or "[]" gives mask 0; a trailing comma ends the loop because the remainder trims to
  // empty.
  while (!Trim(text).empty()) {
    const std::size_t comma = text.find(',');
    const std::string_view name = Trim(text.substr(0, comma));
    // A negative ordinal means the name is unknown. Example: with names fsBold=0 and fsItalic=2,
    // "[fsBold, fsItalic]" gives 1|4 = 5.
    const int bit = OrdinalByName(prop, name);
    if (bit < 0) InvalidValue();
    mask |= std::int64_t{1} << bit;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return mask;
}

std::int64_t OrdinalFrom(const TPropInfo& prop, const TPropValue& value) {
  switch (prop.Kind) {
    case TPropKind::Boolean:
      return value.AsBoolean() ? 1 : 0;
    case TPropKind::Enumeration: {
      std::int64_t v;
      if (value.GetType() == TPropValue::Type::String) {
        v = OrdinalByName(prop, Trim(value.AsString()));
      } else {
        v = value.AsInteger();
      }
      // The upper bound is checked only when the property has a name table.
      if (v < 0 || (prop.Names && v >= prop.NameCount)) InvalidValue();
      return v;
    }
    case TPropKind::Set: {
      const std::int64_t v =
          value.GetType() == TPropValue::Type::String ? ParseSet(prop, value.AsString()) : value.AsInteger();
      // Rejects bits at or above NameCount. With 3 names, mask 8 gives 8>>3 = 1 and raises; with
      // 63 or more names only negatives are rejected.
      if (v < 0 || (prop.NameCount < 63 && (v >> prop.NameCount) != 0)) InvalidValue();
      return v;
    }
    default: {
      // 32-bit integers; colours may also be given unsigned (0xFF00000F).
      const std::int64_t v = value.AsInteger();
      // Colours may use the unsigned 32-bit range, so 0xFF00000F (4278190095) is accepted. Other
      // ordinals stop at 2147483647.
      const std::int64_t high = prop.Kind == TPropKind::Color ? std::numeric_limits<std::uint32_t>::max()
                                                              : std::numeric_limits<std::int32_t>::max();
      if (v < std::numeric_limits<std::int32_t>::min() || v > high) InvalidValue();
      return v;
    }
  }
}

}  // namespace

std::int64_t TPropValue::AsInteger() const {
  switch (type_) {
    case Type::Integer:
    case Type::Boolean:
      return int_;
    case Type::Float:
      // Only whole, finite floats below 9e18 in magnitude convert: 3.0 gives 3, 3.5 and NaN raise.
      if (std::isfinite(float_) && float_ == std::trunc(float_) && std::fabs(float_) < 9.0e18)
        return static_cast<std::int64_t>(float_);
      break;
    default:
      break;
  }
  InvalidValue();
}

bool TPropValue::AsBoolean() const {
  // Any nonzero integer reads as true; strings, floats and objects raise.
  if (type_ == Type::Boolean || type_ == Type::Integer) return int_ != 0;
  InvalidValue();
}

double TPropValue::AsFloat() const {
  if (type_ == Type::Float) return float_;
  if (type_ == Type::Integer) return static_cast<double>(int_);
  InvalidValue();
}

const std::string& TPropValue::AsString() const {
  if (type_ != Type::String) InvalidValue();
  return string_;
}

TPersistent* TPropValue::AsObject() const {
  if (type_ == Type::Object) return object_;
  // An Empty value stands for "no object", so clearing an object property needs no special case.
  if (type_ == Type::Empty) return nullptr;
  InvalidValue();
}

TPropTarget ResolveProperty(TPersistent& root, std::string_view path) {
  TPersistent* obj = &root;
  std::string_view rest = path;
  for (;;) {
    const std::size_t dot = rest.find('.');
    const std::string_view part = rest.substr(0, dot);
    // Each part is looked up on the class of the object reached so far.
    const TPropInfo* prop = obj->ClassInfo().FindProperty(part);
    if (!prop) NoSuchProperty(path);
    if (dot == std::string_view::npos) return {obj, prop};
    // A middle part must be an object property with a getter and must yield a non-null object, or
    // the path is reported as missing.
    if (prop->Kind != TPropKind::Object || !prop->GetObject) NoSuchProperty(path);
    obj = prop->GetObject(*obj);
    if (!obj) NoSuchProperty(path);
    rest.remove_prefix(dot + 1);
  }
}

TPropValue GetPropValue(TPersistent& root, std::string_view path) {
  const TPropTarget t = ResolveProperty(root, path);
  const TPropInfo& p = *t.prop;
  switch (p.Kind) {
    case TPropKind::Object:
    case TPropKind::Reference:
      if (p.GetObject) return TPropValue(p.GetObject(*t.object));
      break;
    case TPropKind::Float:
      if (p.GetFloat) return TPropValue(p.GetFloat(*t.object));
      break;
    case TPropKind::String:
      if (p.GetString) return TPropValue(p.GetString(*t.object));
      break;
    case TPropKind::Boolean:
      // Booleans are stored as ordinals and come back as a Boolean variant, so they compare equal
      // to TPropValue(true).
      if (p.GetOrd) return TPropValue(p.GetOrd(*t.object) != 0);
      break;
    default:
      if (p.GetOrd) return TPropValue(p.GetOrd(*t.object));
      break;
  }
  NoSuchProperty(path);  // write-only (legacy) properties cannot be read
}

void SetPropValue(TPersistent& root, std::string_view path, const TPropValue& value) {
  const TPropTarget t = ResolveProperty(root, path);
  const TPropInfo& p = *t.prop;
  // The writability check comes before any value conversion, so a read-only property reports that
  // even for a bad value.
  if (!p.IsWritable()) throw KivException(FormatMessage(KivMsg_PropertyIsReadOnly, {std::string(path)}));
  switch (p.Kind) {
    case TPropKind::Object:
    case TPropKind::Reference: {
      TPersistent* v = value.AsObject();
      // Only Reference properties with an ObjectClass check the class; Object properties take any
      // object or none.
      if (v && p.Kind == TPropKind::Reference && p.ObjectClass && !v->InheritsFrom(*p.ObjectClass))
        InvalidValue();
      p.SetObject(*t.object, v);
      break;
    }
    case TPropKind::Float:
      if (!p.SetFloat) InvalidValue();
      p.SetFloat(*t.object, value.AsFloat());
      break;
    case TPropKind::String:
      if (!p.SetString) InvalidValue();
      p.SetString(*t.object, value.AsString());
      break;
    default:
      if (!p.SetOrd) InvalidValue();
      // OrdinalFrom validates fully before SetOrd runs, so a rejected value never reaches the
      // object.
      p.SetOrd(*t.object, OrdinalFrom(p, value));
      break;
  }
}

std::string OrdinalToText(const TPropInfo& prop, std::int64_t value) {
  if (prop.Kind == TPropKind::Enumeration) {
    const std::string_view name = OrdinalName(prop, value);
    // An ordinal without a name falls back to its number, e.g. "7".
    return name.empty() ? std::to_string(value) : std::string(name);
  }
  if (prop.Kind == TPropKind::Set) {
    std::string out = "[";
    // Lists names only for bits below both NameCount and 32, joined as "[a, b]"; mask 0 gives
    // "[]".
    for (int bit = 0; bit < prop.NameCount && bit < 32; ++bit) {
      if (!(value & (std::int64_t{1} << bit))) continue;
      if (out.size() > 1) out += ", ";
      out += prop.Names[bit];
    }
    return out + "]";
  }
  if (prop.Kind == TPropKind::Boolean) return value ? "True" : "False";
  return std::to_string(value);
}

}  // namespace kiv
