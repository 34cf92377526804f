/*
 * Tests the COM layer: the status codes and their success tests, GUID parsing and printing,
 * reference counting and interface lookup of a ComObject built from two interfaces, and
 * GuardedCall, which turns a callback's result or exception into a status. GuardedCall also
 * records an error description that can be read only once.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "core/exceptions.h"
#include "platform/com/dispatch.h"
#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"
#include "platform/com/unknown.h"

namespace kiv::com {
namespace {

TEST(ComStatus, PlatformValues) {
  EXPECT_EQ(S_OK, 0);
  EXPECT_EQ(S_FALSE, 1);
  EXPECT_EQ(static_cast<std::uint32_t>(E_UNEXPECTED), 0x8000FFFFu);
  EXPECT_EQ(static_cast<std::uint32_t>(E_NOTIMPL), 0x80004001u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_NOINTERFACE), 0x80004002u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_POINTER), 0x80004003u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
  EXPECT_EQ(static_cast<std::uint32_t>(E_INVALIDARG), 0x80070057u);
  EXPECT_EQ(static_cast<std::uint32_t>(DV_E_DVASPECT), 0x8004006Bu);
  EXPECT_TRUE(Failed(E_UNEXPECTED));
  EXPECT_TRUE(Succeeded(S_FALSE));
  EXPECT_EQ(ToVariantBool(true), -1);
}

TEST(ComGuid, ParsesAndPrints) {
  constexpr GUID g = MakeGuid("{24890DC3-0AB0-11D5-93E7-006008A7EED4}");
  EXPECT_EQ(g.Data1, 0x24890DC3u);
  EXPECT_EQ(g.Data2, 0x0AB0);
  // Parsing fills Data1, Data2 and Data4 in order; printing gives back the braced upper-case form,
  // and parsing also accepts lower case without braces.
  EXPECT_EQ(g.Data4[7], 0xD4);
  EXPECT_EQ(g.ToString(), "{24890DC3-0AB0-11D5-93E7-006008A7EED4}");
  EXPECT_EQ(GUID::Parse("24890dc3-0ab0-11d5-93e7-006008a7eed4"), g);
  // A string that is empty, too short, has a wrong separator or has a non-hex digit fails to
  // parse.
  for (const char* bad : {"", "{24890DC3-0AB0-11D5-93E7-006008A7EED}",
                          "{24890DC3+0AB0-11D5-93E7-006008A7EED4}", "{24890DC3-0AB0-11D5-93E7-006008A7EEG4}"})
    EXPECT_FALSE(GUID::Parse(bad)) << bad;
}

class IFirst : public IUnknown {
 public:
  // Ids for the test interfaces only; they differ in their last digit.
  static constexpr IID InterfaceId = MakeGuid("{11111111-0000-0000-0000-000000000001}");
  virtual int First() = 0;
};
class ISecond : public IUnknown {
 public:
  static constexpr IID InterfaceId = MakeGuid("{11111111-0000-0000-0000-000000000002}");
  virtual int Second() = 0;
};

// ComObject supplies QueryInterface and reference counting for both listed interfaces; the
// destructor bumps the caller's counter so the test can see when the last reference is gone.
class Both : public ComObject<IFirst, ISecond> {
 public:
  explicit Both(int* destroyed) : destroyed_(destroyed) {}
  ~Both() override { ++*destroyed_; }
  int First() override { return 1; }
  int Second() override { return 2; }

 private:
  int* destroyed_;
};

TEST(ComObject, CountsReferencesAndAnswersItsInterfaces) {
  int destroyed = 0;
  {
    ComPtr<IFirst> first = MakeCom<Both>(&destroyed);
    ComPtr<ISecond> second = first.As<ISecond>();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Second(), 2);
    // MakeCom holds one reference and As adds a second, hence 2.
    EXPECT_EQ(static_cast<Both*>(first.Get())->RefCount(), 2u);
    // An interface the object doesn't list gives an empty pointer.
    EXPECT_FALSE(first.As<IDispatch>());

    void* unknown1 = nullptr;
    void* unknown2 = nullptr;
    // Each successful raw QueryInterface adds a reference that must be released by hand, or the
    // object would outlive the scope.
    ASSERT_EQ(first->QueryInterface(IUnknown::InterfaceId, &unknown1), S_OK);
    ASSERT_EQ(second->QueryInterface(IUnknown::InterfaceId, &unknown2), S_OK);
    EXPECT_EQ(unknown1, unknown2);  // one identity whichever interface is asked
    static_cast<IUnknown*>(unknown1)->Release();
    static_cast<IUnknown*>(unknown2)->Release();
    // A null output pointer gives E_POINTER.
    EXPECT_EQ(first->QueryInterface(IFirst::InterfaceId, nullptr), E_POINTER);
    EXPECT_EQ(destroyed, 0);
  }
  // Both smart pointers go out of scope, so the count reaches zero and the object is destroyed
  // exactly once.
  EXPECT_EQ(destroyed, 1);
}

TEST(GuardedCall, ReturnsStatusesAndRecordsErrors) {
  ClearErrorInfo();
  // A void body gives S_OK, and a returned status is passed through; neither records an error.
  EXPECT_EQ(GuardedCall("Test", [] {}), S_OK);
  EXPECT_EQ(GuardedCall("Test", [] { return S_FALSE; }), S_FALSE);
  EXPECT_FALSE(GetErrorInfo());

  // The cases below expect std exceptions to become E_UNEXPECTED with their message, a ComError to
  // keep its code only when that code is a failure, and anything else to get a generic
  // description.
  struct Case {
    std::function<void()> body;
    HRESULT status;
    const char* description;
  } cases[] = {
      {[] { throw ChartException("3D effect percent must be between 1 and 100"); }, E_UNEXPECTED,
       "3D effect percent must be between 1 and 100"},
      {[] { throw std::out_of_range("index"); }, E_UNEXPECTED, "index"},
      {[] { throw ComError(E_INVALIDARG, "bad argument"); }, E_INVALIDARG, "bad argument"},
      {[] { throw ComError(S_FALSE, "not a failure code"); }, E_UNEXPECTED, "not a failure code"},
      {[] { throw 42; }, E_UNEXPECTED, "Unexpected failure"},
  };
  for (const Case& c : cases) {
    // The name passed in becomes the error's Source.
    EXPECT_EQ(GuardedCall("Kivplot.TChart", c.body), c.status) << c.description;
    const auto info = GetErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->Description, c.description);
    EXPECT_EQ(info->Source, "Kivplot.TChart");
    // Reading the error info clears it, so a second read finds nothing.
    EXPECT_FALSE(GetErrorInfo());  // read once
  }
}

}  // namespace
}  // namespace kiv::com
