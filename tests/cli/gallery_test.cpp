// `kivplot gallery`: one picture per look of every registered kind, straight from the registry.
#include "chart/gallery.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/messages.h"
#include "chart/registry.h"
#include "cli/commands.h"
#include "control/register_all.h"
#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "series/line.h"

namespace kiv::cli {
namespace {

namespace fs = std::filesystem;

// Throw-away kinds registered only here: one with a look of its own, one without any.
class TTrialSeries : public TLineSeries {
 public:
  // Each trial kind has its own class info so the registry can tell the kinds apart and create
  // them by name.
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TLineSeries::TLineSeries;
  // A single look named trial-look, which adds one series of this kind with a 4-wide line pen.
  static std::vector<TGalleryLook> GalleryLooks() {
    return {{"trial-look", "Trial", false, [](TCustomChart& c) {
               AddGallerySeries<TTrialSeries>(c, "Trial", 12, 0)->LinePen()->SetWidth(4);
             }}};
  }
};
// Registered with no looks of its own; the test then expects a picture named after the class,
// TPlainTrialSeries giving plaintrial.png.
class TPlainTrialSeries : public TLineSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TLineSeries::TLineSeries;
};
// Its one look reuses the name "line", so registering it makes two pictures share one name, and
// the gallery must refuse to run.
class TClashSeries : public TLineSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  static std::vector<TGalleryLook> GalleryLooks() {
    return {{"line", "Clash", false, [](TCustomChart&) {}}};
  }
};

constinit const TClassInfo TTrialSeries::Info{.Name = "TTrialSeries",
                                              .Parent = &TLineSeries::Info,
                                              .Create = prop::NewOwned<TTrialSeries>,
                                              .Props = {}};
constinit const TClassInfo TPlainTrialSeries::Info{.Name = "TPlainTrialSeries",
                                                   .Parent = &TLineSeries::Info,
                                                   .Create = prop::NewOwned<TPlainTrialSeries>,
                                                   .Props = {}};
// This info has no Create function; the kind's only look adds nothing to the chart.
constinit const TClassInfo TClashSeries::Info{
    .Name = "TClashSeries", .Parent = &TLineSeries::Info, .Props = {}};

// Registration takes the caption by address, so the string lives at namespace scope for the whole
// run.
std::string TrialCaption = "Trial";

class GalleryCommand : public ::testing::Test {
 protected:
  // The folder is removed before each test, so a picture left by an earlier run cannot satisfy the
  // checks.
  void SetUp() override {
    RegisterAll();
    const char* out = std::getenv("KIV_TEST_OUT");
    // One folder per test: the tests may run at the same time.
    dir_ = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / "gallery-command" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
  }
  // All three trial kinds are unregistered whichever ones a test registered, so later tests see
  // the registry without them.
  void TearDown() override {
    UnregisterGallerySeries({&TTrialSeries::Info, &TPlainTrialSeries::Info, &TClashSeries::Info});
  }
  // The gallery's only argument is the folder it writes into.
  int Run() { return RunGallery({dir_.string()}, out_, err_); }

  fs::path dir_;
  std::ostringstream out_, err_;
};

TEST_F(GalleryCommand, DrawsEveryLookOfEveryRegisteredKind) {
  RegisterGallerySeries(TTrialSeries::Info, &TrialCaption, &KivMsg_GalleryPageOther, 1,
                        TTrialSeries::GalleryLooks);
  RegisterGallerySeries(TPlainTrialSeries::Info, &TrialCaption, &KivMsg_GalleryPageOther, 2);
  ASSERT_EQ(Run(), 0) << err_.str();

  std::vector<std::string> expected;
  // The expected names come from the registry's own list, which also holds the trial look, so
  // every registered look is checked, not a fixed set.
  for (const TGalleryLook& look : GalleryLooks()) expected.push_back(look.Name);
  EXPECT_GE(expected.size(), 20u);
  EXPECT_NE(std::find(expected.begin(), expected.end(), "cursor-tool"), expected.end());  // a tool's look
  for (const std::string& name : expected) {
    SCOPED_TRACE(name);
    gdi::Bitmap picture;
    image::ReadPng((dir_ / (name + ".png")).string(), picture);
    // Every gallery picture has the same fixed size, 560 by 380.
    EXPECT_EQ(picture.Width(), 560);
    EXPECT_EQ(picture.Height(), 380);
  }
  // The kinds registered here drew themselves: the look of their own in the first picture
  // colour, and a picture named after the class from the kind's sample values.
  gdi::Bitmap trial;
  image::ReadPng((dir_ / "trial-look.png").string(), trial);
  bool found = false;
  // The scan stops at the first pixel in the first picture colour.
  for (int y = 0; y < trial.Height() && !found; ++y)
    for (int x = 0; x < trial.Width() && !found; ++x) found = trial.GetPixel(x, y) == PictureSeriesColor(0);
  EXPECT_TRUE(found);
  // Only the picture's presence is checked for the kind without looks.
  EXPECT_TRUE(fs::exists(dir_ / "plaintrial.png"));
}

TEST_F(GalleryCommand, TwoPicturesOfOneNameFail) {
  RegisterGallerySeries(TClashSeries::Info, &TrialCaption, &KivMsg_GalleryPageOther, 1,
                        TClashSeries::GalleryLooks);
  // The name clash fails the whole run with status 1.
  EXPECT_EQ(Run(), 1);
  EXPECT_NE(err_.str().find("two pictures are named line"), std::string::npos);
}

}  // namespace
}  // namespace kiv::cli
