// Export formats: their texts and filter indexes, the registry, sizes, failures, and a chart
// exported in every format and read back by independent readers.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <sstream>

#include "chart/chart.h"
#include "core/exceptions.h"
#include "exchange/export_bmp.h"
#include "exchange/export_format.h"
#include "exchange/export_gif.h"
#include "exchange/export_jpeg.h"
#include "exchange/export_metafile.h"
#include "exchange/export_pcx.h"
#include "exchange/export_png.h"
#include "exchange/export_svg.h"
#include "exchange/register.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image_io.h"
#include "platform/window/clipboard.h"
#include "series/line.h"
#include "support/readers.h"

namespace kiv {
namespace {

namespace fs = std::filesystem;

class ExportTest : public ::testing::Test {
 protected:
  // Registers the export formats before each test, so the registry lookups below see the full set
  // of formats.
  void SetUp() override { RegisterExportFormats(); }
};

// The 3D line chart of the gallery: three waves, a title, the legend.
class LineChart {
 public:
  // Builds three series of 20 points each. Each Y is a base, plus two sine waves shifted by the
  // series' phase, plus a slope of 0.8 per step, rounded to one decimal.
  explicit LineChart(int width = 560, int height = 380) {
    chart.SetBounds(0, 0, width, height);
    chart.SetColor(clWhite);
    chart.SetBevelOuter(bvNone);
    chart.SetChart3DPercent(30);
    chart.Title()->SetText({"Line in 3D"});
    chart.Title()->Font()->SetSize(11);
    chart.Title()->Font()->SetStyle(FontStyle(fsBold));
    chart.Title()->Font()->SetColor(RGB(32, 32, 32));
    const char* names[] = {"North", "South", "West"};
    const double phase[] = {0, 1.9, 3.7}, base[] = {50, 50, 30};
    const TColor colors[] = {RGB(31, 119, 180), RGB(255, 127, 14), RGB(44, 160, 44)};
    for (int k = 0; k < 3; ++k) {
      // The series is made with new and handed to the chart, and nothing in this class deletes it.
      auto* s = new TLineSeries;
      chart.AddSeries(s);
      s->SetSeriesColor(colors[k]);
      s->SetTitle(names[k]);
      for (int i = 0; i < 20; ++i) {
        // For North (phase 0, base 50) at i = 1: 50 + 18·sin 0.45 + 7·sin 1.3 + 0.8 ≈ 50 + 7.83 +
        // 6.74 + 0.8 = 65.37, which is stored as 65.4.
        const double v =
            base[k] + 18 * std::sin(phase[k] + i * 0.45) + 7 * std::sin(1.7 * phase[k] + i * 1.3) + 0.8 * i;
        s->AddXY(i, std::round(v * 10) / 10);
      }
    }
    chart.SetBufferedDisplay(false);
  }
  TChart chart;
};

// ---- Texts, registry and filter ----

TEST_F(ExportTest, FormatsInRegistrationOrderWithTheirTexts) {
  // The expected texts, in registration order. The metafile's filter holds two entries (EMF and
  // WMF), and the PNG extension is upper case while its filter pattern is lower case.
  const struct {
    const char* name;
    const char* menu;
    const char* extension;
    const char* filter;
  } expected[] = {
      {"TBMPExportFormat", "as &Bitmap", "bmp", "Bitmaps (*.bmp)|*.bmp"},
      {"TEMFExportFormat", "as &Metafile", "emf", "Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf"},
      {"TJPEGExportFormat", "as &JPEG", "jpg", "JPEG files (*.jpg)|*.jpg"},
      {"TPNGExportFormat", "as &PNG", "PNG", "PNG files (*.png)|*.png"},
      {"TGIFExportFormat", "as &GIF", "gif", "GIF files (*.gif)|*.gif"},
      {"TPCXExportFormat", "as PC&X", "pcx", "PCX files (*.pcx)|*.pcx"},
      {"TSVGExportFormat", "as &SVG", "svg", "SVG files (*.svg)|*.svg"},
  };
  // One instance is created per registered class and checked against the row at the same position,
  // so a change in registration order fails this test.
  const auto classes = ExportFormatClasses();
  ASSERT_EQ(classes.size(), std::size(expected));
  for (std::size_t i = 0; i < classes.size(); ++i) {
    auto f = CreateExportFormat(*classes[i]);
    ASSERT_TRUE(f);
    EXPECT_STREQ(f->ClassName(), expected[i].name);
    EXPECT_EQ(f->MenuText(), expected[i].menu);
    EXPECT_EQ(f->FileExtension(), expected[i].extension);
    EXPECT_EQ(f->FileFilter(), expected[i].filter);
  }
  RegisterExportFormats();  // again: nothing changes
  // A second registration leaves the count at seven, so registering again adds no duplicate class.
  EXPECT_EQ(ExportFormatClasses().size(), std::size(expected));
}

TEST_F(ExportTest, CombinedFilterAndIndexes) {
  LineChart c;
  // The combined filter joins every format's filter with '|'. The menu texts lose their '&'
  // markers, so "as &Bitmap" becomes "as Bitmap" and "as PC&X" becomes "as PCX".
  const TExportFilter f = BuildExportFilter(&c.chart);
  // These 62 characters are the whole bitmap entry followed by the start of the first metafile
  // entry.
  EXPECT_EQ(f.Filter.substr(0, 62), "Bitmaps (*.bmp)|*.bmp|Enhanced Metafiles (*.emf)|*.emf|Metafil");
  EXPECT_EQ(f.MenuTexts[0], "as Bitmap");
  EXPECT_EQ(f.MenuTexts[5], "as PCX");
  std::vector<int> indexes;
  // Filter indexes count from 1: BMP 1, EMF 2 and 3, JPEG 4, PNG 5, GIF 6, PCX 7, SVG 8.
  for (const auto& format : f.Formats) indexes.push_back(format->FilterIndex());
  EXPECT_EQ(indexes, (std::vector<int>{1, 2, 4, 5, 6, 7, 8}));  // the metafile takes two entries
  // Every format built for the filter is bound to the chart that was passed in.
  EXPECT_EQ(f.Formats[0]->Panel(), &c.chart);

  // After the chart file's own entry the formats count on from 2.
  const TExportFilter g = BuildExportFilter(&c.chart, "Charts (*.kiv)|*.kiv");
  // rfind with position 0 only matches at the start, so this checks that the chart's own entry
  // comes first.
  EXPECT_EQ(g.Filter.rfind("Charts (*.kiv)|*.kiv|Bitmaps", 0), 0u);
  // Counting on from 2: BMP 2, EMF 3 and 4, then JPEG 5 at position 2.
  EXPECT_EQ(g.Formats[0]->FilterIndex(), 2);
  EXPECT_EQ(g.Formats[2]->FilterIndex(), 5);
}

TEST_F(ExportTest, PlainMetafilesAreWmfWithTheSecondEntry) {
  TEMFExportFormat f;
  int counter = 3;
  // The counter holds the last index used. The metafile takes the next two, 4 and 5, leaves the
  // counter at 5, and reports 4 while it is enhanced.
  f.AssignFilterIndex(counter);
  EXPECT_EQ(counter, 5);
  EXPECT_EQ(f.FilterIndex(), 4);
  EXPECT_EQ(f.FileExtension(), "emf");
  // Options() creates the options when asked. Turning off enhanced mode switches both the
  // extension and the filter index to the WMF entry.
  static_cast<TEMFExportOptions*>(f.Options())->SetEnhanced(false);
  EXPECT_EQ(f.FileExtension(), "wmf");
  EXPECT_EQ(f.FilterIndex(), 5);
}

TEST_F(ExportTest, FormatsByFileExtension) {
  const struct {
    const char* file;
    const char* format;  // null: none
    const char* extension;
  } cases[] = {
      {"out/chart.png", "TPNGExportFormat", "PNG"},
      {"chart.PNG", "TPNGExportFormat", "PNG"},
      {"chart.jpg", "TJPEGExportFormat", "jpg"},
      {"chart.jpeg", "TJPEGExportFormat", "jpg"},
      {"chart.gif", "TGIFExportFormat", "gif"},
      {"chart.bmp", "TBMPExportFormat", "bmp"},
      {"chart.pcx", "TPCXExportFormat", "pcx"},
      {"chart.emf", "TEMFExportFormat", "emf"},
      {"chart.wmf", "TEMFExportFormat", "wmf"},
      {"chart.svg", "TSVGExportFormat", "svg"},
      {"chart.txt", nullptr, ""},
      {"chart", nullptr, ""},
      {"dir.png/chart", nullptr, ""},
  };
  // Formats are picked by the file name's extension, ignoring case. A name with no extension, or a
  // dot only in a directory name, matches nothing.
  for (const auto& c : cases) {
    const auto f = ExportFormatForFile(c.file);
    if (c.format == nullptr) {
      EXPECT_FALSE(f) << c.file;
      continue;
    }
    ASSERT_TRUE(f) << c.file;
    EXPECT_STREQ(f->ClassName(), c.format) << c.file;
    // The extension reported comes from the format, not from the file. "chart.jpeg" gives "jpg",
    // "chart.png" gives "PNG", and "chart.wmf" gives "wmf".
    EXPECT_EQ(f->FileExtension(), c.extension) << c.file;
  }
  // Every accepted extension, lower case, in registration order. The metafile and JPEG formats
  // each give two.
  EXPECT_EQ(ExportFileExtensions(),
            (std::vector<std::string>{"bmp", "emf", "wmf", "jpg", "jpeg", "png", "gif", "pcx", "svg"}));
}

// ---- Settings ----

TEST_F(ExportTest, OptionsAndTheControlsFormats) {
  TJPEGExportFormat jpeg;
  EXPECT_EQ(jpeg.Options(false), nullptr);  // made on request only
  auto* jo = static_cast<TJPEGExportOptions*>(jpeg.Options());
  ASSERT_NE(jo, nullptr);
  // A new JPEG options object starts at quality 95.
  EXPECT_EQ(jo->Quality(), 95);
  EXPECT_EQ(jpeg.Options(false), jo);  // kept for the format's lifetime
  TAXJPEGExportFormat axJpeg;
  // The control's JPEG format keeps its own quality of 90 and has no options object.
  EXPECT_EQ(axJpeg.Quality(), 90);
  EXPECT_EQ(axJpeg.Options(), nullptr);

  // The options always compress GIF by run lengths; the control's format takes LZW.
  TGIFExportOptions gifOptions;
  gifOptions.SetCompression(gcLZW);
  // The LZW request is not kept, and the options still report RLE.
  EXPECT_EQ(gifOptions.Compression(), gcRLE);
  TAXGIFExportFormat axGif;
  EXPECT_EQ(axGif.Compression(), gcRLE);
  axGif.SetCompression(gcLZW);
  EXPECT_EQ(axGif.Compression(), gcLZW);

  TBMPExportFormat bmp;
  EXPECT_EQ(bmp.BitsPerPixel(), 24);  // the device's depth
  auto* bo = static_cast<TBMPExportOptions*>(bmp.Options());
  // These are the expected bits for each pixel-format value from pfDevice to pf32bit. The loop
  // uses the enum values directly as indexes into this table and into PixelFormatNames.
  const int bits[] = {24, 1, 4, 8, 15, 16, 24, 32};
  for (int i = pfDevice; i <= pf32bit; ++i) {
    bo->SetColorDepth(static_cast<TPixelFormat>(i));
    EXPECT_EQ(bmp.BitsPerPixel(), bits[i]) << PixelFormatNames[i];
  }
  // Monochrome overrides the colour depth chosen above and gives 1 bit per pixel.
  bo->SetMonochrome(true);
  EXPECT_EQ(bmp.BitsPerPixel(), 1);
  EXPECT_STREQ(BMPColorDepthTexts[3], "256 (8 bit)");
}

// ---- Failures ----

TEST_F(ExportTest, EveryFormatNeedsAPanel) {
  // A file with known content is written first, so the test can show that failed saves leave an
  // existing file untouched.
  const std::string file = test::OutFile("kept.bin");
  test::WriteText(file, "keep me");
  for (const TClassInfo* c : ExportFormatClasses()) {
    auto f = CreateExportFormat(*c);
    // Every registered format without a panel must throw this exact message from SaveToFile, and
    // must also throw from SaveToStream and CopyToClipboard.
    try {
      f->SaveToFile(file);
      ADD_FAILURE() << c->Name << " saved without a panel";
    } catch (const ChartException& e) {
      EXPECT_STREQ(e.what(), "Panel property is not set in Export format") << c->Name;
    }
    std::ostringstream out;
    EXPECT_THROW(f->SaveToStream(out), ChartException) << c->Name;
    EXPECT_THROW(f->CopyToClipboard(), ChartException) << c->Name;
  }
  // The control formats are not among the registered classes, so they are checked here separately.
  // Each is deleted after its check.
  for (auto* f : std::initializer_list<TKivExportFormat*>{new TAXJPEGExportFormat, new TAXGIFExportFormat,
                                                          new TAXPNGExportFormat}) {
    EXPECT_THROW(f->SaveToFile(file), ChartException) << f->ClassName();
    delete f;
  }
  // None of the failed saves wrote to the file.
  EXPECT_EQ(test::ReadText(file), "keep me");
}

TEST_F(ExportTest, StreamAndFileFailuresAreReported) {
  LineChart c(120, 90);
  TPCXExportFormat f;
  f.SetPanel(&c.chart);
  std::ostringstream bad;
  // A stream already in the bad state must make SaveToStream throw. A path inside a directory that
  // does not exist must make SaveToFile throw.
  bad.setstate(std::ios::badbit);
  EXPECT_THROW(f.SaveToStream(bad), KivException);
  EXPECT_THROW(f.SaveToFile(test::OutFile("no/such/dir/chart.pcx")), KivException);
}

// The chart is destroyed when the inner block ends. The format must then have cleared its panel,
// so the later save throws the missing-panel error and never uses the destroyed chart.
TEST_F(ExportTest, APanelThatGoesAwayIsForgotten) {
  TPNGExportFormat f;
  {
    LineChart c(50, 40);
    f.SetPanel(&c.chart);
  }
  EXPECT_EQ(f.Panel(), nullptr);
  EXPECT_THROW(f.SaveToFile(test::OutFile("gone.png")), ChartException);
}

// ---- Sizes and pictures ----

TEST_F(ExportTest, SizesAreTheChartsOrTheFormats) {
  // Reading the files back needs Pillow. Without it the test fails rather than passing unchecked.
  if (!test::HavePillow()) FAIL() << "python3-pil is missing: scripts/setup installs it";
  LineChart c(400, 250);
  for (const TClassInfo* cls : ExportFormatClasses()) {
    // A size of 0 by 0 means the chart's own size, 400 by 250, and after the save Width() reports
    // it. A size of 300 by 200 is used as given.
    for (const auto& size : {std::pair{0, 0}, std::pair{300, 200}}) {
      auto f = CreateExportFormat(*cls);
      f->SetPanel(&c.chart);
      f->SetWidth(size.first);
      f->SetHeight(size.second);
      const std::string ext = f->FileExtensions()[0];
      if (ext == "emf" || ext == "svg") continue;  // vector formats: checked below
      // Names differ by width and extension, so the two sizes of each format go to separate files.
      const std::string file = test::OutFile("size-" + std::to_string(size.first) + "." + ext);
      f->SaveToFile(file);
      const int w = size.first == 0 ? 400 : 300, h = size.first == 0 ? 250 : 200;
      EXPECT_EQ(f->Width(), w) << ext;  // filled from the chart
      // Pixel (3, h/2) lies at the left edge, halfway down.
      const test::PilImage im = test::ReadWithPillow(file, {{3, h / 2}});
      ASSERT_TRUE(im.Ok) << file;
      EXPECT_EQ(im.Width, w) << file;
      EXPECT_EQ(im.Height, h) << file;
      EXPECT_EQ(im.Colors[0], clWhite) << file;  // the chart's own colour as background
    }
  }
}

// The 3D line chart as a bitmap, and as EMF, WMF and SVG drawn by independent readers: the
// plain areas agree, and the SVG agrees with the bitmap nearly everywhere.
TEST_F(ExportTest, TheLineChartThroughEveryReader) {
  KIV_REQUIRE_PROGRAM("emf2svg-conv");
  KIV_REQUIRE_PROGRAM("rsvg-convert");
  KIV_REQUIRE_PROGRAM("wmf2gd");
  LineChart c;
  // The reference picture is drawn straight from the chart over white at its full 560 by 380
  // bounds, and is also written as a PNG to the output folder.
  const auto bitmap = c.chart.CreateBitmap(clWhite, {0, 0, 560, 380});
  image::WritePng(*bitmap, test::OutFile("line-3d.png"));

  // Binds a format to the chart, saves to the output folder and returns the path.
  auto save = [&](TKivExportFormat& f, const std::string& name) {
    f.SetPanel(&c.chart);
    const std::string file = test::OutFile(name);
    f.SaveToFile(file);
    return file;
  };
  TEMFExportFormat emf;
  const std::string emfFile = save(emf, "line-3d.emf");
  // The same metafile format is reused with enhanced mode turned off, so the second save writes
  // WMF.
  emf.SetEnhanced(false);
  const std::string wmfFile = save(emf, "line-3d.wmf");
  TSVGExportFormat svg;
  const std::string svgFile = save(svg, "line-3d.svg");

  const gdi::Bitmap fromEmf = test::RenderEmf(emfFile);
  // The WMF reader is given the target size, while the EMF and SVG readers size their pictures
  // themselves.
  const gdi::Bitmap fromWmf = test::RenderWmf(wmfFile, 560, 380);
  const gdi::Bitmap fromSvg = test::RenderSvg(svgFile);
  // Every plain area of the bitmap has its colour in each reader's picture.
  const std::vector<TPoint> plain = test::PlainPoints(*bitmap);
  // More than 1000 plain points are required, so the comparison below covers a real part of the
  // picture.
  ASSERT_GT(plain.size(), 1000u);
  for (const auto& [format, picture] : {std::pair{"EMF", &fromEmf}, {"WMF", &fromWmf}, {"SVG", &fromSvg}}) {
    // emf2svg sizes its picture from the inclusive bounds, one pixel short.
    ASSERT_GE(picture->Width(), 559) << format;
    int count = 0;
    // Counts the plain points whose colour differs in the reader's picture, and returns a
    // description of where, which is shown on failure.
    const std::string where = test::Mismatches(*bitmap, *picture, plain, &count);
    EXPECT_EQ(count, 0) << format << where;
  }
  // The EMF reader's SVG output, at the EMF path plus ".svg", must still hold the title as text.
  EXPECT_NE(test::ReadText(emfFile + ".svg").find("Line in 3D"), std::string::npos);
  EXPECT_NE(test::ReadText(svgFile).find(">Line in 3D</text>"), std::string::npos);
  // Share is the fraction of pixels differing by more than 64. Mean is the average channel
  // difference. The SVG must stay under 2% and under 3.
  const test::PictureDifference d = test::Compare(*bitmap, fromSvg, 64);
  EXPECT_LT(d.Share, 0.02) << "share of pixels off by more than 64";
  EXPECT_LT(d.Mean, 3.0) << "mean channel difference";
}

// Half-transparent areas: the blend becomes a group with an opacity in SVG.
TEST_F(ExportTest, TransparentAreasInSvg) {
  KIV_REQUIRE_PROGRAM("rsvg-convert");
  TChart chart;
  chart.SetBounds(0, 0, 400, 300);
  chart.SetView3D(false);
  chart.SetBufferedDisplay(false);
  for (int k = 0; k < 2; ++k) {
    auto* s = new TAreaSeries;
    chart.AddSeries(s);
    // A transparency of 30 per cent appears in the SVG as opacity 0.7, that is 1 − 30/100, which
    // is checked below.
    s->SetTransparency(30);
    for (int i = 0; i < 25; ++i) s->AddXY(i, 40 + 20 * std::sin(i * 0.4 + 2 * k) + 10 * k);
  }
  // The reference uses the chart's own colour as background, matching what the SVG shows behind
  // the areas.
  const auto bitmap = chart.CreateBitmap(chart.Color(), {0, 0, 400, 300});
  TSVGExportFormat svg;
  svg.SetPanel(&chart);
  const std::string file = test::OutFile("area-transparent.svg");
  svg.SaveToFile(file);
  EXPECT_NE(test::ReadText(file).find("<g opacity=\"0.7\">"), std::string::npos);
  const test::PictureDifference d = test::Compare(*bitmap, test::RenderSvg(file), 64);
  EXPECT_LT(d.Share, 0.02);
  EXPECT_LT(d.Mean, 3.0);
}

TEST_F(ExportTest, ClipboardHoldsThePicture) {
  LineChart c(200, 150);
  TPNGExportFormat png;
  png.SetPanel(&c.chart);
  png.CopyToClipboard();
  // The PNG format puts a bitmap of the chart's size, 200 pixels wide, on the clipboard. The EMF
  // format puts an enhanced metafile there.
  ASSERT_TRUE(win::ClipboardBitmap());
  EXPECT_EQ(win::ClipboardBitmap()->Width(), 200);
  TEMFExportFormat emf;
  emf.SetPanel(&c.chart);
  emf.CopyToClipboard();
  EXPECT_TRUE(win::ClipboardHasFormat(win::ClipboardFormat::EnhMetafile));
  // Clearing afterwards leaves no picture behind for later tests.
  win::ClearClipboard();
}

}  // namespace
}  // namespace kiv
