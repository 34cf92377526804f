/*
 * Tests the file printer, which turns each printed page into a PNG file. The page size comes from
 * the paper and the resolution argument. Documents follow a BeginDoc, NewPage, EndDoc order, and
 * misuse throws. Abort, or a page that cannot be written, removes the pages. The current printer
 * is installed and removed through a global setter that returns the previous one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/exceptions.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"
#include "platform/print/file_printer.h"

namespace kiv::print {
namespace {

namespace fs = std::filesystem;

class FilePrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id gives each run its own folder, so parallel runs do not collide. TearDown
    // removes the folder.
    dir_ = fs::temp_directory_path() / ("kiv_print_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string File(const std::string& name) const { return (dir_ / name).string(); }

  fs::path dir_;
};

TEST_F(FilePrinterTest, WritesOneValidPngPerPage) {
  // The third argument acts as dots per inch: A4 is 210 x 297 mm, and 210 / 25.4 * 30 = 248.0
  // while 297 / 25.4 * 30 = 350.8, which rounds to 351.
  FilePrinter printer(File("chart.png"), PaperA4, 30);
  EXPECT_EQ(printer.PageWidth(), 248);
  EXPECT_EQ(printer.PageHeight(), 351);

  printer.BeginDoc();
  EXPECT_TRUE(printer.Printing());
  EXPECT_THROW(printer.BeginDoc(), KivException);
  EXPECT_THROW(printer.SetOrientation(poLandscape), KivException);
  gdi::Brush blue;
  blue.Color = clBlue;
  printer.Canvas().SelectBrush(blue);
  printer.Canvas().FillRect({0, 0, 10, 10});
  printer.NewPage();
  EXPECT_EQ(printer.PageNumber(), 2);
  printer.EndDoc();
  EXPECT_FALSE(printer.Printing());
  EXPECT_THROW(printer.Canvas(), KivException);

  // Without %d in the name, the page number is inserted before the extension: chart.png becomes
  // chart-1.png and chart-2.png.
  ASSERT_EQ(printer.Files(), (std::vector<std::string>{File("chart-1.png"), File("chart-2.png")}));
  gdi::Bitmap page;
  image::ReadPng(File("chart-1.png"), page);
  EXPECT_EQ(page.Width(), 248);
  EXPECT_EQ(page.Height(), 351);
  EXPECT_EQ(page.GetPixel(5, 5), clBlue);
  EXPECT_EQ(page.GetPixel(20, 20), clWhite);
  image::ReadPng(File("chart-2.png"), page);
  EXPECT_EQ(page.GetPixel(5, 5), clWhite);
}

TEST_F(FilePrinterTest, LandscapeSwapsThePage) {
  FilePrinter printer(File("p%d.png"), PaperA4, 30);
  printer.SetOrientation(poLandscape);
  EXPECT_EQ(printer.PageWidth(), 351);
  EXPECT_EQ(printer.PageHeight(), 248);
  // A %d in the name is replaced by the page number, with no suffix added.
  EXPECT_EQ(printer.PageFileName(3), File("p3.png"));
}

TEST_F(FilePrinterTest, AbortLeavesNoPages) {
  FilePrinter printer(File("chart.png"), PaperA4, 20);
  printer.BeginDoc();
  printer.NewPage();
  EXPECT_TRUE(fs::exists(File("chart-1.png")));
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  // Abort deletes the pages already written, not only later ones.
  EXPECT_FALSE(fs::exists(File("chart-1.png")));
  EXPECT_THROW(printer.EndDoc(), KivException);
}

TEST_F(FilePrinterTest, UnwritablePageAbortsTheDocument) {
  FilePrinter printer(File("missing/folder/chart.png"), PaperA4, 20);
  printer.BeginDoc();
  // The missing folder causes the failure at EndDoc, which then marks the document aborted.
  EXPECT_THROW(printer.EndDoc(), KivException);
  EXPECT_FALSE(printer.Printing());
  EXPECT_TRUE(printer.Aborted());
}

TEST(Printers, CurrentPrinterIsInstalledByTheHost) {
  // InstallPrinter returns the previous printer, which the test puts back at the end so other
  // tests find it unchanged.
  auto before = InstallPrinter(nullptr);
  EXPECT_EQ(CurrentPrinter(), nullptr);
  EXPECT_THROW(GetPrinter(), KivException);
  InstallPrinter(std::make_unique<FilePrinter>("unused.png"));
  EXPECT_NE(CurrentPrinter(), nullptr);
  InstallPrinter(std::move(before));
}

}  // namespace
}  // namespace kiv::print
