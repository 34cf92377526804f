// Automation values: Variant, the tagged value every late-bound call passes and returns, and
// SafeArray, the self-describing array with a lower bound per dimension. Type numbers are the
// platform's (VT_I4 = 3, VT_BSTR = 8, VT_UI1 = 17, VT_ARRAY = 0x2000 ...), so that values keep
// their meaning for hosts that know them; text is UTF-16 as on the platform.
//
// Conversions follow the platform's coercion rules: numbers convert among themselves (floats
// to integers round half to even, out of range fails with DISP_E_OVERFLOW), Booleans are -1
// and 0, texts are parsed as numbers or "True"/"False", and Empty reads as 0, false or "".
// A conversion that is not possible fails with DISP_E_TYPEMISMATCH. Failures are raised as
// ComError (platform/com/guarded.h).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/com/status.h"
#include "platform/com/unknown.h"

namespace kiv::com {

class IDispatch;
class SafeArray;

enum VarType : std::uint16_t {
  VT_EMPTY = 0,
  VT_NULL = 1,
  VT_I2 = 2,
  VT_I4 = 3,
  VT_R4 = 4,
  VT_R8 = 5,
  VT_CY = 6,
  VT_DATE = 7,
  VT_BSTR = 8,
  VT_DISPATCH = 9,
  VT_ERROR = 10,
  VT_BOOL = 11,
  VT_VARIANT = 12,
  VT_UNKNOWN = 13,
  VT_DECIMAL = 14,
  VT_I1 = 16,
  VT_UI1 = 17,
  VT_UI2 = 18,
  VT_UI4 = 19,
  VT_I8 = 20,
  VT_UI8 = 21,
  VT_INT = 22,
  VT_UINT = 23,
  VT_VOID = 24,
  VT_HRESULT = 25,
  VT_ARRAY = 0x2000,
  VT_BYREF = 0x4000,
  VT_TYPEMASK = 0x0FFF,
};

constexpr VarType operator|(VarType a, VarType b) { return static_cast<VarType>(unsigned{a} | unsigned{b}); }

// The platform's name of a type number ("VT_I4", "VT_ARRAY|VT_UI1").
std::string VarTypeName(VarType vt);

class Variant {
 public:
  Variant() = default;
  Variant(std::int32_t v) : vt_(VT_I4), int_(v) {}
  Variant(double v) : vt_(VT_R8), real_(v) {}
  Variant(bool v) : vt_(VT_BOOL), int_(v ? -1 : 0) {}
  Variant(const char* text);
  Variant(std::string_view text);
  Variant(const std::string& text) : Variant(std::string_view(text)) {}
  Variant(std::u16string text) : vt_(VT_BSTR), text_(std::move(text)) {}
  Variant(const char16_t* text) : Variant(std::u16string(text)) {}
  // An object (VT_DISPATCH); null is allowed. Holds one reference.
  Variant(IDispatch* object);
  Variant(SafeArray array);

  Variant(const Variant& other);
  Variant(Variant&&) noexcept = default;
  Variant& operator=(const Variant& other);
  Variant& operator=(Variant&&) noexcept = default;
  ~Variant();

  // Values of the other integer and floating types.
  static Variant Of(VarType vt, std::int64_t value);  // VT_I1 ... VT_UI8, VT_INT, VT_UINT, VT_BOOL, VT_ERROR
  static Variant OfReal(VarType vt, double value);    // VT_R4, VT_R8, VT_DATE
  static Variant Unknown(IUnknown* object);
  static Variant Null();
  // The value a caller passes for an optional argument it leaves out: VT_ERROR with
  // DISP_E_PARAMNOTFOUND.
  static Variant Missing();
  // A reference to another variant (VT_BYREF | VT_VARIANT), for arguments written back.
  static Variant Ref(Variant* target);

  VarType Type() const { return vt_; }
  bool IsEmpty() const { return vt_ == VT_EMPTY; }
  bool IsArray() const { return (vt_ & VT_ARRAY) != 0; }
  bool IsMissing() const { return vt_ == VT_ERROR && int_ == DISP_E_PARAMNOTFOUND; }

  // Raw access to the stored value; the caller checks Type() first.
  std::int64_t RawInt() const { return int_; }
  double RawReal() const { return real_; }
  const std::u16string& RawText() const { return text_; }
  IDispatch* RawDispatch() const;
  IUnknown* RawUnknown() const { return object_.Get(); }
  const SafeArray* RawArray() const { return array_.get(); }
  SafeArray* RawArray() { return array_.get(); }
  Variant* RawRef() const { return ref_; }
  // The array this variant holds or refers to; null when it holds none.
  const SafeArray* ArrayValue() const;

  // Coercions; by-reference values are read through their target.
  std::int32_t ToI4() const;
  std::int16_t ToI2() const;
  std::int64_t ToI8() const;
  double ToR8() const;
  bool ToBool() const;
  std::u16string ToBstr() const;
  std::string ToString() const;  // UTF-8
  // Empty and Null give null; an object that is not a dispatch object fails.
  IDispatch* ToDispatch() const;
  // The value coerced to another type (VT_VARIANT: the value itself).
  Variant ChangeType(VarType to) const;

  friend bool operator==(const Variant& a, const Variant& b);

 private:
  const Variant& Deref() const;

  VarType vt_ = VT_EMPTY;
  std::int64_t int_ = 0;  // integers, Booleans, error codes (unsigned kinds bit for bit)
  double real_ = 0;       // R4, R8, DATE
  std::u16string text_;
  ComPtr<IUnknown> object_;  // DISPATCH (an IDispatch seen as IUnknown) and UNKNOWN
  std::shared_ptr<SafeArray> array_;
  Variant* ref_ = nullptr;
};

struct SafeArrayBound {
  std::uint32_t Elements = 0;
  std::int32_t LowerBound = 0;
};

// A rectangular array of values of one element type. Elements are stored with the first
// index varying fastest, as on the platform. Element types: VT_I1, VT_UI1, VT_I2, VT_UI2,
// VT_I4, VT_UI4, VT_I8, VT_UI8, VT_INT, VT_UINT, VT_BOOL, VT_ERROR, VT_R4, VT_R8, VT_DATE,
// VT_BSTR, VT_DISPATCH, VT_UNKNOWN and VT_VARIANT.
class SafeArray {
 public:
  // Fails with DISP_E_BADVARTYPE for another element type and E_INVALIDARG without dimensions.
  SafeArray(VarType elementType, std::vector<SafeArrayBound> bounds);
  // A one-dimensional array of count elements from the lower bound.
  static SafeArray Vector(VarType elementType, std::uint32_t count, std::int32_t lowerBound = 0);
  static SafeArray FromBytes(std::span<const std::uint8_t> bytes);

  VarType ElementType() const { return elementType_; }
  std::uint32_t Dims() const { return static_cast<std::uint32_t>(bounds_.size()); }
  // Dimensions are numbered from 1, as on the platform; DISP_E_BADINDEX for another number.
  std::int32_t LBound(std::uint32_t dim = 1) const;
  std::int32_t UBound(std::uint32_t dim = 1) const;  // LBound + elements - 1
  std::uint32_t Elements(std::uint32_t dim = 1) const;
  std::size_t Count() const { return count_; }

  // One index per dimension, each within its bounds; DISP_E_BADINDEX otherwise.
  Variant Get(std::span<const std::int32_t> index) const;
  void Put(std::span<const std::int32_t> index, const Variant& value);  // coerced to the element type
  // By position in storage order.
  Variant At(std::size_t position) const;
  void SetAt(std::size_t position, const Variant& value);

  // The bytes of a VT_UI1 array; empty for other element types.
  std::span<const std::uint8_t> Bytes() const;
  // The values of a VT_R8 array in storage order; empty for other element types.
  std::span<const double> Reals() const;
  std::span<double> Reals();
  // The first count elements converted to doubles (VT_R8 arrays are copied in one block);
  // DISP_E_BADINDEX when the array has fewer, DISP_E_TYPEMISMATCH for an element that is not
  // a number.
  void CopyReals(std::span<double> out) const;

  friend bool operator==(const SafeArray& a, const SafeArray& b);

 private:
  std::size_t Position(std::span<const std::int32_t> index) const;

  VarType elementType_;
  std::vector<SafeArrayBound> bounds_;
  std::size_t count_ = 0;
  std::vector<std::uint8_t> bytes_;  // VT_I1, VT_UI1
  std::vector<std::int64_t> ints_;   // other integer kinds, VT_BOOL, VT_ERROR
  std::vector<double> reals_;        // VT_R4, VT_R8, VT_DATE
  std::vector<Variant> values_;      // VT_BSTR, VT_DISPATCH, VT_UNKNOWN, VT_VARIANT
};

}  // namespace kiv::com
