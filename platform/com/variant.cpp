/*
 * Implements Variant coercion and SafeArray storage. Each public To* method first follows a chain
 * of by-reference variants (Deref), then hands the target to one of the anonymous helpers
 * ToInteger, ToReal, ToBoolean or ToText, which raise ComError through Mismatch or Overflow.
 * ChangeType builds a new Variant from those same helpers. A SafeArray picks one of four backing
 * vectors from its element type when constructed. At and SetAt convert between that vector and
 * Variant, and SetAt coerces through ChangeType.
 */
#include "platform/com/variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/com/dispatch.h"
#include "platform/com/guarded.h"
#include "platform/com/wide.h"

namespace kiv::com {

namespace {

// Being noreturn lets the conversion helpers below end without a return statement after calling
// it.
[[noreturn]] void Mismatch(VarType from, VarType to) {
  throw ComError(DISP_E_TYPEMISMATCH, "Cannot convert " + VarTypeName(from) + " to " + VarTypeName(to));
}
[[noreturn]] void Overflow(VarType to) {
  throw ComError(DISP_E_OVERFLOW, "Value out of range for " + VarTypeName(to));
}

// VT_BOOL is deliberately absent, since every helper handles Booleans on their own before testing
// for integers.
bool IsIntegerType(VarType vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    default:
      return false;
  }
}
// VT_DATE counts as a real because its value is held in real_.
bool IsRealType(VarType vt) { return vt == VT_R4 || vt == VT_R8 || vt == VT_DATE; }

// Range of an integer type; unsigned 64-bit values are handled apart.
struct Range {
  long double lo, hi;
};
// The default branch serves VT_I8 and any other type passed in. For example, VT_I1 gives
// -128..127.
Range RangeOf(VarType vt) {
  switch (vt) {
    case VT_I1:
      return {-128, 127};
    case VT_UI1:
      return {0, 255};
    case VT_I2:
      return {-32768, 32767};
    case VT_UI2:
      return {0, 65535};
    case VT_I4:
    case VT_INT:
      return {-2147483648.0L, 2147483647.0L};
    case VT_UI4:
    case VT_UINT:
      return {0, 4294967295.0L};
    case VT_UI8:
      return {0, 18446744073709551615.0L};
    default:
      return {-9223372036854775808.0L, 9223372036854775807.0L};
  }
}

// Only spaces and tabs are trimmed, so a text with a newline fails to parse as a number.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A text as a number; false when it is not one.
bool ParseNumber(const std::u16string& text, double& out) {
  // from_chars rejects a leading '+', hence the prefix is dropped after trimming. The whole
  // remaining text must be consumed: " +2.5 " gives 2.5, while "2.5x" and "" give false.
  const std::string utf8 = Utf16ToUtf8(text);
  std::string_view s = Trim(utf8);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Folds ASCII letters only.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto la = (a[i] >= 'A' && a[i] <= 'Z') ? a[i] - 'A' + 'a' : a[i];
    const auto lb = (b[i] >= 'A' && b[i] <= 'Z') ? b[i] - 'A' + 'a' : b[i];
    if (la != lb) return false;
  }
  return true;
}

std::string RealText(double v) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// An integer value of the source kinds, checked against the target's range.
std::int64_t ToInteger(const Variant& v, VarType to) {
  const Range range = RangeOf(to);
  const VarType vt = v.Type();
  // Empty reads as 0 for every target.
  if (vt == VT_EMPTY) return 0;
  if (vt == VT_BOOL) {
    // range.lo > -1 holds only for unsigned targets. True there becomes that type's maximum
    // (VT_UI1 gives 255), and for VT_UI8 it becomes -1, i.e. all 64 bits set in int_. False, and
    // any signed target, returns the stored -1 or 0.
    if (range.lo > -1 && v.RawInt() != 0) {
      // True is -1; unsigned targets take all bits set, as the platform does.
      if (to == VT_UI8) return -1;
      return static_cast<std::int64_t>(range.hi);
    }
    return v.RawInt();
  }
  if (IsIntegerType(vt)) {
    // A VT_UI8 source is read unsigned, so that 2^64-1 is not taken as -1. For example, an I4 of
    // 300 converted to VT_UI1 overflows.
    const long double value = vt == VT_UI8 ? static_cast<long double>(static_cast<std::uint64_t>(v.RawInt()))
                                           : static_cast<long double>(v.RawInt());
    if (value < range.lo || value > range.hi) Overflow(to);
    // A VT_UI8 result is put back into int64 bit for bit, matching how int_ stores unsigned kinds.
    return to == VT_UI8 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(value))
                        : static_cast<std::int64_t>(value);
  }
  double real;
  if (IsRealType(vt)) {
    real = v.RawReal();
  } else if (vt == VT_BSTR) {
    if (!ParseNumber(v.RawText(), real)) Mismatch(vt, to);
  } else {
    Mismatch(vt, to);
  }
  // NaN and infinities cannot be rounded into range, so they are reported as overflow.
  if (!std::isfinite(real)) Overflow(to);
  // For example, 2.5 gives 2, 3.5 gives 4, and -0.5 gives -0. The range check is made after
  // rounding, so 255.4 still fits VT_UI1.
  const long double rounded = std::nearbyint(static_cast<long double>(real));  // half to even
  if (rounded < range.lo || rounded > range.hi) Overflow(to);
  return to == VT_UI8 ? static_cast<std::int64_t>(static_cast<std::uint64_t>(rounded))
                      : static_cast<std::int64_t>(rounded);
}

// Booleans give -1.0 or 0.0. For an R4 target, finite magnitudes above the float maximum overflow,
// and the result passes through float so it carries float precision.
double ToReal(const Variant& v, VarType to) {
  const VarType vt = v.Type();
  if (vt == VT_EMPTY) return 0;
  if (vt == VT_BOOL) return static_cast<double>(v.RawInt());
  if (IsRealType(vt)) {
    if (to == VT_R4 && std::isfinite(v.RawReal()) &&
        std::fabs(v.RawReal()) > static_cast<double>(std::numeric_limits<float>::max()))
      Overflow(to);
    return to == VT_R4 ? static_cast<float>(v.RawReal()) : v.RawReal();
  }
  if (vt == VT_UI8) return static_cast<double>(static_cast<std::uint64_t>(v.RawInt()));
  if (IsIntegerType(vt)) return static_cast<double>(v.RawInt());
  double real;
  if (vt == VT_BSTR && ParseNumber(v.RawText(), real)) return real;
  // Reached for texts that are not numbers and for every other type, Null and objects included.
  Mismatch(vt, to);
}

// Texts are trimmed, then matched against "true" or "false" in any letter case, then parsed as
// numbers. For example, " TRUE " gives true, "0.0" gives false, and "yes" fails.
bool ToBoolean(const Variant& v) {
  const VarType vt = v.Type();
  if (vt == VT_EMPTY) return false;
  if (vt == VT_BOOL || IsIntegerType(vt)) return v.RawInt() != 0;
  if (IsRealType(vt)) return v.RawReal() != 0;
  if (vt == VT_BSTR) {
    const std::string s(Trim(Utf16ToUtf8(v.RawText())));
    if (EqualsNoCase(s, "true")) return true;
    if (EqualsNoCase(s, "false")) return false;
    double real;
    if (ParseNumber(v.RawText(), real)) return real != 0;
  }
  Mismatch(vt, VT_BOOL);
}

// Booleans become "True" or "False", reals use RealText, and Empty becomes the empty text. Null,
// objects and arrays fail.
std::u16string ToText(const Variant& v) {
  const VarType vt = v.Type();
  switch (vt) {
    case VT_EMPTY:
      return {};
    case VT_BSTR:
      return v.RawText();
    case VT_BOOL:
      return v.RawInt() ? u"True" : u"False";
    case VT_UI8:
      return Utf8ToUtf16(std::to_string(static_cast<std::uint64_t>(v.RawInt())));
    default:
      if (IsIntegerType(vt)) return Utf8ToUtf16(std::to_string(v.RawInt()));
      if (IsRealType(vt)) return Utf8ToUtf16(RealText(v.RawReal()));
      Mismatch(vt, VT_BSTR);
  }
}

}  // namespace

// The VT_BYREF and VT_ARRAY flags become prefixes, and the masked base number indexes the table by
// type number. Numbers past the table become "VT_" plus the decimal number, for example 72 gives
// "VT_72".
std::string VarTypeName(VarType vt) {
  std::string prefix;
  if (vt & VT_BYREF) prefix += "VT_BYREF|";
  if (vt & VT_ARRAY) prefix += "VT_ARRAY|";
  static constexpr const char* kNames[] = {
      "VT_EMPTY",   "VT_NULL", "VT_I2",       "VT_I4",    "VT_R4",     "VT_R8",      "VT_CY",
      "VT_DATE",    "VT_BSTR", "VT_DISPATCH", "VT_ERROR", "VT_BOOL",   "VT_VARIANT", "VT_UNKNOWN",
      "VT_DECIMAL", "VT_15",   "VT_I1",       "VT_UI1",   "VT_UI2",    "VT_UI4",     "VT_I8",
      "VT_UI8",     "VT_INT",  "VT_UINT",     "VT_VOID",  "VT_HRESULT"};
  const unsigned base = vt & VT_TYPEMASK;
  if (base < std::size(kNames)) return prefix + kNames[base];
  return prefix + "VT_" + std::to_string(base);
}

// ---- Variant ------------------------------------------------------------------------------

Variant::Variant(const char* text) : Variant(std::string_view(text ? text : "")) {}
// Text is converted to UTF-16 once, at construction.
Variant::Variant(std::string_view text) : vt_(VT_BSTR), text_(Utf8ToUtf16(text)) {}

// Stored through ComPtr's pointer constructor, which adds the reference the variant holds.
Variant::Variant(IDispatch* object) : vt_(VT_DISPATCH), object_(static_cast<IUnknown*>(object)) {}

// The type tag combines VT_ARRAY with the element type, e.g. VT_ARRAY|VT_R8.
Variant::Variant(SafeArray array)
    : vt_(VT_ARRAY | array.ElementType()), array_(std::make_shared<SafeArray>(std::move(array))) {}

// The array is copied element by element so that two variants never share one, while the object
// gains one more reference. ref_ is copied as a plain pointer, and its target is not owned.
Variant::Variant(const Variant& other)
    : vt_(other.vt_),
      int_(other.int_),
      real_(other.real_),
      text_(other.text_),
      object_(other.object_),
      array_(other.array_ ? std::make_shared<SafeArray>(*other.array_) : nullptr),
      ref_(other.ref_) {}

// Builds a full copy first and then moves it in, reusing the copy constructor's deep copy of the
// array.
Variant& Variant::operator=(const Variant& other) {
  if (this != &other) *this = Variant(other);
  return *this;
}

Variant::~Variant() = default;

// Booleans are normalized, so Of(VT_BOOL, 5) holds -1. Other values are stored without any range
// check against vt.
Variant Variant::Of(VarType vt, std::int64_t value) {
  Variant v;
  v.vt_ = vt;
  v.int_ = vt == VT_BOOL ? (value ? -1 : 0) : value;
  return v;
}

Variant Variant::OfReal(VarType vt, double value) {
  Variant v;
  v.vt_ = vt;
  // An R4 value is rounded through float, so it compares equal to values read back from R4 arrays.
  v.real_ = vt == VT_R4 ? static_cast<float>(value) : value;
  return v;
}

Variant Variant::Unknown(IUnknown* object) {
  Variant v;
  v.vt_ = VT_UNKNOWN;
  v.object_ = ComPtr<IUnknown>(object);
  return v;
}

Variant Variant::Null() {
  Variant v;
  v.vt_ = VT_NULL;
  return v;
}

Variant Variant::Missing() { return Of(VT_ERROR, DISP_E_PARAMNOTFOUND); }

// Only the pointer is kept, and the target must outlive every use of the reference.
Variant Variant::Ref(Variant* target) {
  Variant v;
  v.vt_ = VT_BYREF | VT_VARIANT;
  v.ref_ = target;
  return v;
}

// Follows references, unlike RawArray.
const SafeArray* Variant::ArrayValue() const {
  const Variant& v = Deref();
  return v.IsArray() ? v.array_.get() : nullptr;
}

IDispatch* Variant::RawDispatch() const {
  return vt_ == VT_DISPATCH ? static_cast<IDispatch*>(object_.Get()) : nullptr;
}

// A null target fails, and so does a chain longer than nine hops: depth reaches 9 after nine
// followed links and then throws. This also ends reference cycles.
const Variant& Variant::Deref() const {
  const Variant* v = this;
  for (int depth = 0; v->vt_ == (VT_BYREF | VT_VARIANT); ++depth) {
    if (!v->ref_ || depth > 8) throw ComError(E_POINTER, "Invalid reference");
    v = v->ref_;
  }
  return *v;
}

// ToInteger has already checked the value against the target range, so these narrowing casts keep
// it intact.
std::int32_t Variant::ToI4() const { return static_cast<std::int32_t>(ToInteger(Deref(), VT_I4)); }
std::int16_t Variant::ToI2() const { return static_cast<std::int16_t>(ToInteger(Deref(), VT_I2)); }
std::int64_t Variant::ToI8() const { return ToInteger(Deref(), VT_I8); }
double Variant::ToR8() const { return ToReal(Deref(), VT_R8); }
bool Variant::ToBool() const { return ToBoolean(Deref()); }
std::u16string Variant::ToBstr() const { return ToText(Deref()); }
std::string Variant::ToString() const { return Utf16ToUtf8(ToText(Deref())); }

// A VT_UNKNOWN value fails even when its object could be queried for dispatch.
IDispatch* Variant::ToDispatch() const {
  const Variant& v = Deref();
  if (v.vt_ == VT_EMPTY || v.vt_ == VT_NULL) return nullptr;
  if (v.vt_ == VT_DISPATCH) return v.RawDispatch();
  Mismatch(v.vt_, VT_DISPATCH);
}

// Works on the dereferenced value, so the result is never a reference.
Variant Variant::ChangeType(VarType to) const {
  const Variant& v = Deref();
  // Checking the same type first lets VT_ERROR to VT_ERROR return the value, while any other
  // source converted to VT_ERROR fails below.
  if (to == VT_VARIANT || to == v.vt_) return v;
  if (IsIntegerType(to) || to == VT_ERROR) {
    if (to == VT_ERROR) Mismatch(v.vt_, to);
    return Of(to, ToInteger(v, to));
  }
  switch (to) {
    case VT_BOOL:
      return Variant(ToBoolean(v));
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      return OfReal(to, ToReal(v, to));
    case VT_BSTR:
      return Variant(ToText(v));
    case VT_DISPATCH:
      return Variant(v.ToDispatch());
    // Converting to VT_EMPTY discards the value rather than failing.
    case VT_EMPTY:
      return Variant();
    default:
      Mismatch(v.vt_, to);
  }
}

bool operator==(const Variant& a, const Variant& b) {
  // Equality is strict about type: 1 as VT_I4 and 1 as VT_I2 differ.
  if (a.vt_ != b.vt_) return false;
  if (a.IsArray()) return a.array_ && b.array_ && *a.array_ == *b.array_;
  switch (a.vt_) {
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      // Reals use ==, so a NaN never equals itself.
      return a.real_ == b.real_;
    case VT_BSTR:
      return a.text_ == b.text_;
    case VT_DISPATCH:
    case VT_UNKNOWN:
      // Objects compare by pointer identity.
      return a.object_.Get() == b.object_.Get();
    default:
      // By-reference variants compare by the pointer they hold, not by their targets' values.
      if (a.vt_ == (VT_BYREF | VT_VARIANT)) return a.ref_ == b.ref_;
      return a.int_ == b.int_;
  }
}

// ---- SafeArray ----------------------------------------------------------------------------

namespace {
enum class Storage : std::uint8_t { None, Bytes, Ints, Reals, Values };
// Picks which backing vector holds the elements. VT_BOOL and VT_ERROR share the 64-bit vector.
// Every type not listed gives None, which the constructor refuses.
Storage StorageOf(VarType elementType) {
  switch (elementType) {
    case VT_I1:
    case VT_UI1:
      return Storage::Bytes;
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
    case VT_BOOL:
    case VT_ERROR:
      return Storage::Ints;
    case VT_R4:
    case VT_R8:
    case VT_DATE:
      return Storage::Reals;
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
    case VT_VARIANT:
      return Storage::Values;
    default:
      return Storage::None;
  }
}
}  // namespace

SafeArray::SafeArray(VarType elementType, std::vector<SafeArrayBound> bounds)
    : elementType_(elementType), bounds_(std::move(bounds)) {
  if (bounds_.empty()) throw ComError(E_INVALIDARG, "An array needs at least one dimension");
  // The element count is the product of the dimension sizes, capped at 2^40. The check runs before
  // each multiplication so the product cannot wrap. For example, bounds {3,0},{4,1} give 12, and a
  // zero-size dimension gives 0.
  count_ = 1;
  for (const SafeArrayBound& b : bounds_) {
    if (b.Elements != 0 && count_ > (std::size_t{1} << 40) / b.Elements)
      throw ComError(E_OUTOFMEMORY, "Array too large");
    count_ *= b.Elements;
  }
  switch (StorageOf(elementType)) {
    case Storage::Bytes:
      bytes_.assign(count_, 0);
      return;
    case Storage::Ints:
      ints_.assign(count_, 0);
      return;
    case Storage::Reals:
      reals_.assign(count_, 0.0);
      return;
    case Storage::None:
      throw ComError(DISP_E_BADVARTYPE, "Arrays of " + VarTypeName(elementType) + " are not supported");
    case Storage::Values:
      break;
  }
  // Each element starts with its element type's tag, i.e. empty text or a null object, so that At
  // returns correctly typed values before any SetAt.
  switch (elementType) {
    case VT_BSTR:
      values_.assign(count_, Variant(std::u16string()));
      break;
    case VT_DISPATCH:
      values_.assign(count_, Variant(static_cast<IDispatch*>(nullptr)));
      break;
    case VT_UNKNOWN:
      values_.assign(count_, Variant::Unknown(nullptr));
      break;
    default:
      values_.assign(count_, Variant());
      break;
  }
}

SafeArray SafeArray::Vector(VarType elementType, std::uint32_t count, std::int32_t lowerBound) {
  return SafeArray(elementType, {{count, lowerBound}});
}

SafeArray SafeArray::FromBytes(std::span<const std::uint8_t> bytes) {
  // The byte count is narrowed to 32 bits, the width of one dimension's size.
  SafeArray a = Vector(VT_UI1, static_cast<std::uint32_t>(bytes.size()));
  std::copy(bytes.begin(), bytes.end(), a.bytes_.begin());
  return a;
}

std::uint32_t SafeArray::Elements(std::uint32_t dim) const {
  if (dim < 1 || dim > bounds_.size()) throw ComError(DISP_E_BADINDEX, "No such array dimension");
  return bounds_[dim - 1].Elements;
}

std::int32_t SafeArray::LBound(std::uint32_t dim) const {
  // Called only for its dimension check.
  Elements(dim);
  return bounds_[dim - 1].LowerBound;
}

std::int32_t SafeArray::UBound(std::uint32_t dim) const {
  // Computed in 64 bits. For example, lower bound 1 with 3 elements gives 3, and an empty
  // dimension gives LBound - 1.
  return static_cast<std::int32_t>(static_cast<std::int64_t>(LBound(dim)) + Elements(dim) - 1);
}

std::size_t SafeArray::Position(std::span<const std::int32_t> index) const {
  if (index.size() != bounds_.size()) throw ComError(DISP_E_BADINDEX, "Wrong number of array indices");
  // The first index varies fastest. For bounds {3,0},{4,1}, index (2,3) has offsets 2 and 2,
  // giving position 2 + 2*3 = 8.
  std::size_t position = 0, stride = 1;
  for (std::size_t d = 0; d < bounds_.size(); ++d) {
    const std::int64_t offset = static_cast<std::int64_t>(index[d]) - bounds_[d].LowerBound;
    if (offset < 0 || offset >= bounds_[d].Elements)
      throw ComError(DISP_E_BADINDEX, "Array index out of bounds");
    position += static_cast<std::size_t>(offset) * stride;
    stride *= bounds_[d].Elements;
  }
  return position;
}

Variant SafeArray::At(std::size_t position) const {
  if (position >= count_) throw ComError(DISP_E_BADINDEX, "Array index out of bounds");
  switch (StorageOf(elementType_)) {
    case Storage::Bytes: {
      // VT_I1 bytes are sign-extended through int8, so 0xFF reads as -1; for VT_UI1 it reads as
      // 255.
      const std::int64_t v =
          elementType_ == VT_I1 ? static_cast<std::int8_t>(bytes_[position]) : bytes_[position];
      return Variant::Of(elementType_, v);
    }
    case Storage::Ints:
      return Variant::Of(elementType_, ints_[position]);
    case Storage::Reals:
      return Variant::OfReal(elementType_, reals_[position]);
    default:
      return values_[position];
  }
}

void SafeArray::SetAt(std::size_t position, const Variant& value) {
  if (position >= count_) throw ComError(DISP_E_BADINDEX, "Array index out of bounds");
  // VT_VARIANT elements are stored as given, references included, with no coercion.
  if (elementType_ == VT_VARIANT) {
    values_[position] = value;
    return;
  }
  // ChangeType throws before anything is written, so a failed conversion leaves the element
  // unchanged.
  const Variant v = value.ChangeType(elementType_);
  switch (StorageOf(elementType_)) {
    case Storage::Bytes:
      // The value was already range-checked for the element type, so the cast keeps it, and -1
      // stored in an I1 array becomes 0xFF.
      bytes_[position] = static_cast<std::uint8_t>(v.RawInt());
      break;
    case Storage::Ints:
      ints_[position] = v.RawInt();
      break;
    case Storage::Reals:
      reals_[position] = v.RawReal();
      break;
    default:
      values_[position] = v;
      break;
  }
}

Variant SafeArray::Get(std::span<const std::int32_t> index) const { return At(Position(index)); }

void SafeArray::Put(std::span<const std::int32_t> index, const Variant& value) {
  SetAt(Position(index), value);
}

std::span<const double> SafeArray::Reals() const {
  // VT_R4 and VT_DATE arrays share the same vector but still give an empty span here.
  if (elementType_ != VT_R8) return {};
  return reals_;
}

std::span<double> SafeArray::Reals() {
  if (elementType_ != VT_R8) return {};
  return reals_;
}

void SafeArray::CopyReals(std::span<double> out) const {
  if (out.size() > count_) throw ComError(DISP_E_BADINDEX, "The array has fewer elements than asked for");
  if (elementType_ == VT_R8) {
    std::copy_n(reals_.begin(), out.size(), out.begin());
    return;
  }
  // Other types are converted one element at a time. A failing element throws midway, leaving the
  // earlier entries of out already written.
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = At(i).ToR8();
}

std::span<const std::uint8_t> SafeArray::Bytes() const {
  // VT_I1 arrays also live in bytes_, yet they give an empty span here.
  if (elementType_ != VT_UI1) return {};
  return bytes_;
}

bool operator==(const SafeArray& a, const SafeArray& b) {
  if (a.elementType_ != b.elementType_ || a.bounds_.size() != b.bounds_.size()) return false;
  for (std::size_t d = 0; d < a.bounds_.size(); ++d)
    if (a.bounds_[d].Elements != b.bounds_[d].Elements || a.bounds_[d].LowerBound != b.bounds_[d].LowerBound)
      return false;
  // Unused backing vectors stay empty, so comparing all four compares only the elements actually
  // held.
  return a.bytes_ == b.bytes_ && a.ints_ == b.ints_ && a.reals_ == b.reals_ && a.values_ == b.values_;
}

}  // namespace kiv::com
