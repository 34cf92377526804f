// The registries of series, function and tool kinds.
#include "chart/registry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "chart/gallery.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/series.h"

namespace kiv {
namespace {

// Minimal series, function and tool classes, each with its own static class description, let the
// registries be tested without real kinds.
class TKindOne : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};
class TKindTwo : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};
class TSumFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};
class TMarkTool : public TKivCustomTool {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
};

// The descriptions are filled in at compile time, and each one links to its base class's
// description as its parent.
constinit const TClassInfo TKindOne::Info{.Name = "TKindOne", .Parent = &TChartSeries::Info, .Props = {}};
constinit const TClassInfo TKindTwo::Info{.Name = "TKindTwo", .Parent = &TChartSeries::Info, .Props = {}};
constinit const TClassInfo TSumFunction::Info{
    .Name = "TSumFunction", .Parent = &TKivFunction::Info, .Props = {}};
constinit const TClassInfo TMarkTool::Info{.Name = "TMarkTool", .Parent = &TKivCustomTool::Info, .Props = {}};

// The captions and the page name are variables passed by pointer. The registry reads them when
// asked, so changing a variable changes the caption.
std::string CaptionOne = "One";
std::string CaptionTwo = "Two\rLines";
std::string CaptionSum = "Sum";
std::string PageTests = "Tests";

class Registry : public ::testing::Test {
 protected:
  // Everything the tests register is removed afterwards, even when a test fails partway, so each
  // test starts from the registry as it was before.
  void TearDown() override {
    UnregisterGallerySeries({&TKindOne::Info, &TKindTwo::Info});
    UnregisterGalleryFunctions({&TSumFunction::Info});
    UnregisterChartTools({&TMarkTool::Info});
    for (const TClassInfo* info : {&TKindOne::Info, &TKindTwo::Info, &TSumFunction::Info, &TMarkTool::Info})
      UnregisterClass(*info);
  }
  // Counts the entries that pair the given series class with the given function class, where
  // nullptr means none. Each match adds 1 through the bool.
  static int CountOf(const TClassInfo* series, const TClassInfo* function) {
    int n = 0;
    for (const auto& e : KivSeriesTypes())
      n += e->ChartSeriesClass == series && e->CalcFunctionClass == function;
    return n;
  }
};

// New entries are appended, taking indices before, before+1 and before+2 in registration order.
TEST_F(Registry, EntriesKeepTheirOrderAndArePairedOnce) {
  const int before = KivSeriesTypes().Count();
  const int one = RegisterGallerySeries(TKindOne::Info, &CaptionOne, &PageTests, 2);
  const int sum = RegisterStandardFunction(TSumFunction::Info, &CaptionSum);
  const int both =
      RegisterGallerySeriesFunction(&TKindOne::Info, &TSumFunction::Info, &CaptionSum, 1, &PageTests);
  EXPECT_EQ(one, before);
  EXPECT_EQ(sum, before + 1);
  EXPECT_EQ(both, before + 2);
  // The same pair again keeps the one entry.
  EXPECT_EQ(RegisterGallerySeries(TKindOne::Info, &CaptionTwo, &PageTests, 1), one);
  EXPECT_EQ(CountOf(&TKindOne::Info, nullptr), 1);
  EXPECT_EQ(KivSeriesTypes()[one].Caption(), "One");
  EXPECT_EQ(KivSeriesTypes()[one].SampleSeriesCount, 2);
  // A standard function entry goes on the "Standard" page with a sample count of 2.
  EXPECT_EQ(KivSeriesTypes()[sum].Page(), "Standard");
  EXPECT_EQ(KivSeriesTypes()[sum].SampleSeriesCount, 2);
  // The classes can be created by name (the chart file names them).
  EXPECT_EQ(FindClass("TKindOne"), &TKindOne::Info);
  EXPECT_EQ(FindClass("TSumFunction"), &TSumFunction::Info);
  // The plain series entry, not the one with a function.
  EXPECT_EQ(FindSeriesKind(TKindOne::Info), &KivSeriesTypes()[one]);
  EXPECT_EQ(FindSeriesKind(TKindTwo::Info), nullptr);

  // Unregistering the function removes both its standalone entry and its pairing with TKindOne.
  // Removing the series as well brings the count back to before.
  UnregisterGalleryFunctions({&TSumFunction::Info});
  EXPECT_EQ(CountOf(nullptr, &TSumFunction::Info), 0);
  EXPECT_EQ(CountOf(&TKindOne::Info, &TSumFunction::Info), 0);
  UnregisterGallerySeries({&TKindOne::Info});
  EXPECT_EQ(KivSeriesTypes().Count(), before);
}

// GalleryCaptionOf reads the caption variable at call time. A class with no entry falls back to
// its class name.
TEST_F(Registry, CaptionsFollowTheMessageVariables) {
  RegisterGallerySeries(TKindTwo::Info, &CaptionTwo, &PageTests, 1);
  TKindTwo two;
  TKindOne one;
  EXPECT_EQ(GalleryCaptionOf(two), "Two\rLines");
  EXPECT_EQ(GalleryCaptionOf(one), "TKindOne");  // not registered: the class name
  const std::string saved = CaptionTwo;
  CaptionTwo = "Zwei";  // a translation replaces the text
  EXPECT_EQ(GalleryCaptionOf(two), "Zwei");
  // The caption is restored so later tests see the original text.
  CaptionTwo = saved;
}

TEST_F(Registry, ToolsAreListedOnce) {
  const std::size_t before = KivToolTypes().size();
  // A class repeated in one call, or registered again in a later call, is still listed only once,
  // at the end of the list.
  RegisterChartTools({&TMarkTool::Info, &TMarkTool::Info});
  RegisterChartTools({&TMarkTool::Info});
  ASSERT_EQ(KivToolTypes().size(), before + 1);
  EXPECT_EQ(KivToolTypes().back(), &TMarkTool::Info);
  EXPECT_EQ(FindClass("TMarkTool"), &TMarkTool::Info);
  UnregisterChartTools({&TMarkTool::Info});
  EXPECT_EQ(KivToolTypes().size(), before);
}

std::vector<TGalleryLook> MarkToolLooks() {
  return {{"mark-tool", "Marks", false, [](TCustomChart&) {}}};
}

TEST_F(Registry, ToolLooksFollowTheSeriesKindsLooks) {
  // Registering the tool twice keeps one entry. Its looks provider is stored as a function
  // pointer, and its looks come last in GalleryLooks.
  RegisterChartTool(TMarkTool::Info, MarkToolLooks);
  RegisterChartTool(TMarkTool::Info, MarkToolLooks);  // listed once
  EXPECT_EQ(ToolGalleryLooksOf(TMarkTool::Info), &MarkToolLooks);
  EXPECT_EQ(std::count(KivToolTypes().begin(), KivToolTypes().end(), &TMarkTool::Info), 1);
  const std::vector<TGalleryLook> looks = GalleryLooks();
  ASSERT_FALSE(looks.empty());
  EXPECT_EQ(looks.back().Name, "mark-tool");
  UnregisterChartTools({&TMarkTool::Info});
  EXPECT_EQ(ToolGalleryLooksOf(TMarkTool::Info), nullptr);
}

}  // namespace
}  // namespace kiv
