/*
 * Tests the variant layer: UTF-8 and UTF-16 conversion, the type numbers and coercions of Variant,
 * references, multi-dimensional SafeArray with its bounds, and type information searched by name
 * and id. Coercion failures surface as ComError exceptions, and CodeOf turns each one into its
 * HRESULT so that a case compares a single code.
 */
#include "platform/com/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/com/dispatch.h"
#include "platform/com/guarded.h"
#include "platform/com/wide.h"

namespace kiv::com {
namespace {

// Runs f and returns the code of a ComError it throws, or S_OK if it returns normally; any other
// exception passes through.
HRESULT CodeOf(const std::function<void()>& f) {
  try {
    f();
  } catch (const ComError& e) {
    return e.Code();
  }
  return S_OK;
}

TEST(Wide, RoundTripsAndReplacesMalformedInput) {
  const std::string text = "Kivplot \xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\x88";  // é, €, a chart emoji
  const std::u16string wide = Utf8ToUtf16(text);
  // "Kivplot " gives 8 units, été 3, € 1, the two spaces 2 and the emoji 2, which makes 16.
  EXPECT_EQ(wide.size(), 16u);  // the emoji takes a surrogate pair
  EXPECT_EQ(Utf16ToUtf8(wide), text);

  struct Case {
    std::string in;
    std::u16string out;
  };
  // An overlong form gives one replacement for each of its two bytes, while an encoded surrogate
  // gives one for its whole sequence.
  const Case cases[] = {
      {"a\xFF"
       "b",
       u"a\uFFFDb"},        // a byte that never starts a sequence
      {"\xC3", u"\uFFFD"},  // truncated at the end
      {"\xE2\x82"
       "x",
       u"\uFFFDx"},                   // truncated before a plain character
      {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong form
      {"\xED\xA0\x80", u"\uFFFD"},    // an encoded surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.in), c.out) << c.in;
  // A lone high surrogate becomes the UTF-8 form of U+FFFD.
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, char16_t(0xD800))), "\xEF\xBF\xBD");  // lone surrogate
}

TEST(Variant, KeepsThePlatformTypeNumbers) {
  // These constants must equal the platform's own VARTYPE numbers.
  EXPECT_EQ(VT_I4, 3);
  EXPECT_EQ(VT_BSTR, 8);
  EXPECT_EQ(VT_DISPATCH, 9);
  EXPECT_EQ(VT_BOOL, 11);
  EXPECT_EQ(VT_UI1, 17);
  EXPECT_EQ(VT_ARRAY, 0x2000);
  EXPECT_EQ(Variant(7).Type(), VT_I4);
  EXPECT_EQ(Variant(2.5).Type(), VT_R8);
  EXPECT_EQ(Variant(true).Type(), VT_BOOL);
  // true is stored as -1, with all bits set.
  EXPECT_EQ(Variant(true).RawInt(), -1);
  EXPECT_EQ(Variant("x").Type(), VT_BSTR);
  // The array flag and the element type are named together, joined by a bar.
  EXPECT_EQ(VarTypeName(VT_ARRAY | VT_UI1), "VT_ARRAY|VT_UI1");
  EXPECT_TRUE(Variant::Missing().IsMissing());
}

TEST(Variant, Coerces) {
  EXPECT_EQ(Variant(2.5).ToI4(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).ToI4(), 4);
  EXPECT_EQ(Variant(-2.5).ToI4(), -2);
  // Strings are trimmed of spaces and may use exponent form.
  EXPECT_EQ(Variant(" 42 ").ToI4(), 42);
  EXPECT_EQ(Variant("1e3").ToR8(), 1000.0);
  EXPECT_EQ(Variant(true).ToI4(), -1);
  EXPECT_EQ(Variant(1).ChangeType(VT_BOOL).RawInt(), -1);  // any non-zero value is true
  EXPECT_FALSE(Variant(0).ToBool());
  EXPECT_TRUE(Variant("TRUE").ToBool());
  // An empty Variant converts to 0 and to an empty string, while Null refuses conversion.
  EXPECT_EQ(Variant().ToI4(), 0);
  EXPECT_EQ(Variant().ToString(), "");
  EXPECT_EQ(Variant(12).ToString(), "12");
  // 0.1 prints in its shortest form.
  EXPECT_EQ(Variant(0.1).ToString(), "0.1");
  EXPECT_EQ(Variant(false).ToString(), "False");
  // A VT_UI4 above the int32 range still fits in an I8.
  EXPECT_EQ(Variant::Of(VT_UI4, 4000000000).ToI8(), 4000000000);
  EXPECT_EQ(Variant(70000).ChangeType(VT_I4).Type(), VT_I4);

  // 70000 is above the 32767 limit of an I2, 3e10 overflows an I4, NaN counts as an overflow, and
  // -1 has no unsigned byte.
  EXPECT_EQ(CodeOf([] { Variant(70000).ToI2(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(CodeOf([] { Variant(3e10).ToI4(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(CodeOf([] { Variant(std::nan("")).ToI4(); }), DISP_E_OVERFLOW);
  EXPECT_EQ(CodeOf([] { Variant(-1).ChangeType(VT_UI1); }), DISP_E_OVERFLOW);
  EXPECT_EQ(CodeOf([] { Variant("seven").ToI4(); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CodeOf([] { Variant::Null().ToI4(); }), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(CodeOf([] { Variant(5).ToDispatch(); }), DISP_E_TYPEMISMATCH);
  // Only an empty Variant converts to a null dispatch; a number is a type mismatch.
  EXPECT_EQ(Variant().ToDispatch(), nullptr);
}

TEST(Variant, ReadsThroughReferences) {
  Variant target(5);
  // The ref reads its target at every conversion, so after the target becomes the string "6" the
  // same ref yields 6.
  const Variant ref = Variant::Ref(&target);
  EXPECT_EQ(ref.ToI4(), 5);
  target = Variant("6");
  EXPECT_EQ(ref.ToI4(), 6);
}

TEST(SafeArray, KeepsLowerBoundsPerDimension) {
  // Each bound is given as a count, then a lower bound: {3, 1} is 1..3 and {2, -1} is -1..0, so 3
  // times 2 make 6 elements.
  SafeArray a(VT_R8, {{3, 1}, {2, -1}});  // indices 1..3 and -1..0
  EXPECT_EQ(a.Dims(), 2u);
  EXPECT_EQ(a.LBound(1), 1);
  EXPECT_EQ(a.UBound(1), 3);
  EXPECT_EQ(a.LBound(2), -1);
  EXPECT_EQ(a.UBound(2), 0);
  EXPECT_EQ(a.Count(), 6u);
  const std::int32_t at[] = {3, 0};
  a.Put(at, Variant("2.5"));  // converted to the element type
  EXPECT_EQ(a.Get(at), Variant(2.5));
  // The linear index of {3, 0} is (3 - 1) + (0 - (-1)) * 3 = 5.
  EXPECT_EQ(a.At(5), Variant(2.5));  // the first index varies fastest
  const std::int32_t outside[] = {0, 0};
  // 0 is below the first dimension's lower bound of 1, dimension 3 does not exist, VT_DECIMAL is
  // not an element type, and an array with no dimensions is invalid.
  EXPECT_EQ(CodeOf([&] { a.Get(outside); }), DISP_E_BADINDEX);
  EXPECT_EQ(CodeOf([&] { a.LBound(3); }), DISP_E_BADINDEX);
  EXPECT_EQ(CodeOf([] { SafeArray(VT_DECIMAL, {{1, 0}}); }), DISP_E_BADVARTYPE);
  EXPECT_EQ(CodeOf([] { SafeArray(VT_I4, {}); }), E_INVALIDARG);
}

TEST(SafeArray, CarriesBytesInVariants) {
  const std::uint8_t bytes[] = {1, 2, 255};
  Variant v(SafeArray::FromBytes(bytes));
  EXPECT_EQ(v.Type(), VT_ARRAY | VT_UI1);
  ASSERT_NE(v.RawArray(), nullptr);
  // Three bytes give an upper bound of 2, so the lower bound is 0.
  EXPECT_EQ(v.RawArray()->UBound(), 2);
  Variant copy = v;  // a deep copy
  copy.RawArray()->SetAt(0, Variant(9));
  EXPECT_EQ(v.RawArray()->Bytes()[0], 1);
  EXPECT_EQ(copy.RawArray()->Bytes()[0], 9);
  // 256 does not fit in a VT_UI1 element.
  EXPECT_EQ(CodeOf([&] { copy.RawArray()->SetAt(1, Variant(256)); }), DISP_E_OVERFLOW);
}

TEST(TypeInfo, FindsMembersByNameAndNumberThroughItsBase) {
  TypeInfo base{.Name = "IBase", .Members = {{.Name = "Color", .Id = 1, .Kind = DISPATCH_PROPERTYGET}}};
  TypeInfo derived{
      .Name = "IDerived",
      .Base = &base,
      .Members = {{.Name = "AddXY", .Id = 2, .Params = {{.Name = "X"}, {.Name = "Label", .Flags = 17}}}}};
  // Find compares names without regard to case and also searches the base, returning the base's
  // own member.
  EXPECT_EQ(derived.Find("color"), &base.Members[0]);
  EXPECT_EQ(derived.FindId(2), &derived.Members[0]);
  EXPECT_EQ(derived.Find("Nothing"), nullptr);
  // AllMembers joins the members of the base with the type's own.
  EXPECT_EQ(derived.AllMembers().size(), 2u);
  // The flags on Label make it optional, as the printed form shows, so only X is required.
  EXPECT_EQ(derived.Members[0].RequiredParams(), 1u);
  EXPECT_EQ(PrintMember(derived.Members[0]),
            "[id(2)] void AddXY([in] VARIANT X, [in, optional] VARIANT Label)");
}

}  // namespace
}  // namespace kiv::com
