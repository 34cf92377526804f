// Generic access to published properties by name, for the automation layer and tools that
// forward properties: a small variant value and get/set through dotted paths
// ("Font.Shadow.Color").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/persistent.h"

namespace kiv {

class TPropValue {
 public:
  enum class Type : std::uint8_t { Empty, Integer, Boolean, Float, String, Object };

  TPropValue() = default;
  TPropValue(std::int64_t v) : type_(Type::Integer), int_(v) {}
  TPropValue(int v) : type_(Type::Integer), int_(v) {}
  TPropValue(bool v) : type_(Type::Boolean), int_(v ? 1 : 0) {}
  TPropValue(double v) : type_(Type::Float), float_(v) {}
  TPropValue(std::string v) : type_(Type::String), string_(std::move(v)) {}
  TPropValue(const char* v) : type_(Type::String), string_(v) {}
  TPropValue(TPersistent* v) : type_(Type::Object), object_(v) {}

  Type GetType() const { return type_; }
  bool IsEmpty() const { return type_ == Type::Empty; }

  // Conversions; an impossible conversion raises "Invalid property value".
  std::int64_t AsInteger() const;  // integers, Booleans, whole floats
  bool AsBoolean() const;          // Booleans and integers
  double AsFloat() const;          // floats and integers
  const std::string& AsString() const;
  TPersistent* AsObject() const;  // objects, and Empty as none

  friend bool operator==(const TPropValue&, const TPropValue&) = default;

 private:
  Type type_ = Type::Empty;
  std::int64_t int_ = 0;
  double float_ = 0;
  std::string string_;
  TPersistent* object_ = nullptr;
};

// Resolves a dotted path to the object that holds the last property and that property;
// raises "Property %s does not exist" (with the path) when a part is missing or a middle
// part is not an object property.
struct TPropTarget {
  TPersistent* object;
  const TPropInfo* prop;
};
TPropTarget ResolveProperty(TPersistent& root, std::string_view path);

// Reads a property: ordinals as Integer (Boolean for Booleans), floats, strings, and objects
// or references as Object. A property that cannot be read (a legacy one) raises
// "Property %s does not exist".
TPropValue GetPropValue(TPersistent& root, std::string_view path);

// Writes a property. Enumerations accept their ordinal or their value name, sets their bit
// mask or "[name, name]", objects and references an object (or none). A value of the wrong
// kind raises "Invalid property value" and leaves the object unchanged.
void SetPropValue(TPersistent& root, std::string_view path, const TPropValue& value);

// Enumeration/set text forms: "psDot", "[fsBold, fsItalic]".
std::string OrdinalToText(const TPropInfo& prop, std::int64_t value);

}  // namespace kiv
