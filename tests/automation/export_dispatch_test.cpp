// Exporting and importing through the control's late binding: the export interface with its
// picture and data exporters, the chart file's bytes and loading them back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "control/tchart.h"
#include "engine/series.h"
#include "exchange/chartfile.h"
#include "platform/com/dispatch.h"
#include "platform/com/guarded.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"
#include "platform/mail/mail.h"
#include "platform/window/dialogs.h"
#include "series/line.h"
#include "support/invoke_call.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::Disp;
using com::Variant;

using Failure = test::TInvokeOutcome;
using test::Call;

std::vector<std::uint8_t> BytesOf(const Variant& v) {
  const com::SafeArray* a = v.ArrayValue();
  if (!a) return {};
  return {a->Bytes().begin(), a->Bytes().end()};
}

// Reads the whole file in binary mode into one string; a file that cannot be opened reads as an
// empty string, so checks on its first bytes fail instead of throwing.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh control and a late-bound handle on its ITChart face; every file a test
// writes goes under one directory named for the process and the test, which the destructor
// deletes.
class ExportDispatch : public ::testing::Test {
 protected:
  // Gives the chart a 200 by 150 area for the picture exports to draw on; the loading test checks
  // that a loaded chart keeps the bounds of the control it is loaded into instead.
  ExportDispatch() : control_(com::MakeCom<TTChart>()), chart_(static_cast<ITChart*>(control_.Get())) {
    control_->Chart().SetBounds(0, 0, 200, 150);
  }
  ~ExportDispatch() override {
    // The error_code overload keeps the destructor from throwing when the directory was never
    // created or cannot be removed.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Three line series of three points each: series i holds 10 i + 1, 10 i + 2, 10 i + 3.
  void AddThreeSeries() {
    // For i = 1 the points are (1, 11), (2, 12), (3, 13); the text export rows and the value 23
    // read back after loading come from this pattern.
    for (int i = 0; i < 3; ++i) {
      auto* s = static_cast<TChartSeries*>(control_->Chart().AddSeries(TLineSeries::Info));
      s->SetTitle("S" + std::to_string(i));
      for (int j = 1; j <= 3; ++j) s->AddXY(j, 10 * i + j);
    }
  }

  // Creates the directory on first use only, so tests that write no file create none; the
  // destructor removes it whatever the outcome.
  std::filesystem::path Path(const std::string& name) {
    std::filesystem::create_directories(dir_);
    return dir_ / name;
  }

  // Each call reads the Export and Import properties anew through Invoke; tests compare what
  // separate reads hand out.
  Disp Export() const { return Disp(chart_.Get("Export")); }
  Disp Import() const { return Disp(chart_.Get("Import")); }

  ComPtr<TTChart> control_;
  Disp chart_;
  // The process id and the test's name keep separate tests and parallel runs from writing into the
  // same directory.
  std::filesystem::path dir_ = std::filesystem::path(testing::TempDir()) /
                               ("export_dispatch_" + std::to_string(::getpid()) + "_" +
                                testing::UnitTest::GetInstance()->current_test_info()->name());
};

// Looks each listed member up in the registered type information of its interface; a failure names
// the interface and member that could not be found.
TEST(ExportInterfaces, EveryMemberIsInTheLibrary) {
  com::MakeCom<TTChart>();  // registers the library
  const struct {
    const char* iface;
    std::vector<const char*> members;
  } cases[] = {
      {"IExport",
       {"CopyToClipboardBitmap",
        "CopyToClipboardMetafile",
        "SaveToBitmapFile",
        "SaveToMetafile",
        "SaveToMetafileEnh",
        "SaveToFile",
        "SaveToJPEGFile",
        "ShowExport",
        "SaveChartDialog",
        "ConvertKivFileToText",
        "Stream",
        "asJPEG",
        "asPNG",
        "asGIF",
        "asBMP",
        "asPCX",
        "asMetafile",
        "asPDF",
        "asEPS",
        "asText",
        "asXML",
        "asHTML",
        "asXLS",
        "asNative",
        "EmailFile"}},
      {"INativeExport", {"SaveToFile", "SaveToStream", "SaveToBase64Stream"}},
      {"IImport", {"LoadFromFile", "LoadFromURL", "LoadFromStream", "LoadFromBase64Stream"}},
      {"IExportFormat", {"Width", "Height", "SaveToFile", "SaveToStream"}},
      {"IBMPExport", {"Colors", "Monochrome", "Width"}},
      {"IMetafileExport", {"Enhanced"}},
      {"IJPEGExport", {"GrayScale", "CompressionQuality"}},
      {"IPNGExport", {"CompressionLevel"}},
      {"IGIFExport", {"Compression", "DitherMode", "ColorReduction"}},
      {"IPCXExport", {"SaveToStream"}},
      {"IPDFExport", {"SaveToFile"}},
      {"IEPSExport", {"SaveToFile"}},
      {"IDataExport",
       {"IncludeHeader", "IncludeLabels", "IncludeIndex", "Series", "SaveToFile", "SaveToStream",
        "AsString"}},
      {"ITextExport", {"TextDelimiter", "Series"}},
      {"IXMLExport", {"AsString"}},
      {"IHTMLExport", {"AsString"}},
      {"IXLSExport", {"AsString"}},
      {"ITChart", {"Export", "Import"}},
  };
  // Find returns null for a name the interface lacks, and the streamed text tells which pair was
  // missing.
  for (const auto& c : cases)
    for (const char* m : c.members)
      EXPECT_NE(automation::GetInterface(c.iface).Type.Find(m), nullptr) << c.iface << "." << m;
}

// Each getter is read twice: the two adapters are distinct objects, yet a value put through the
// first reads back through the second, so the settings are kept by the control and not by the
// adapter.
TEST_F(ExportDispatch, ExportersAreKeptByTheControlSoSettingsHold) {
  struct Case {
    const char* getter;
    const char* iface;
    const char* member;
    Variant value;
  };
  const Case cases[] = {
      {"asJPEG", "IJPEGExport", "CompressionQuality", Variant(40)},
      {"asJPEG", "IJPEGExport", "GrayScale", Variant(true)},
      {"asPNG", "IPNGExport", "CompressionLevel", Variant(3)},
      {"asGIF", "IGIFExport", "Compression", Variant(0)},
      {"asGIF", "IGIFExport", "DitherMode", Variant(1)},
      {"asGIF", "IGIFExport", "ColorReduction", Variant(6)},
      {"asBMP", "IBMPExport", "Colors", Variant(3)},
      {"asBMP", "IBMPExport", "Monochrome", Variant(true)},
      {"asMetafile", "IMetafileExport", "Enhanced", Variant(false)},
      {"asPCX", "IPCXExport", "Width", Variant(64)},
      {"asText", "ITextExport", "IncludeIndex", Variant(true)},
      {"asXML", "IXMLExport", "IncludeHeader", Variant(false)},
      {"asHTML", "IHTMLExport", "IncludeLabels", Variant(false)},
      {"asXLS", "IXLSExport", "IncludeHeader", Variant(true)},
  };
  for (const Case& c : cases) {
    const Disp first(Export().Get(c.getter));
    const Disp second(Export().Get(c.getter));
    EXPECT_NE(first.Object(), second.Object()) << c.getter;
    // The adapter reports the format's own interface, for example IJPEGExport for asJPEG.
    EXPECT_EQ(first.Type()->Name, c.iface);
    first.Put(c.member, c.value);
    EXPECT_EQ(second.Get(c.member), c.value) << c.getter << "." << c.member;
  }
  // The defaults of the control's own formats.
  auto fresh = com::MakeCom<TTChart>();
  const Disp exp(Disp(static_cast<ITChart*>(fresh.Get())).Get("Export"));
  EXPECT_EQ(Disp(exp.Get("asJPEG")).Get("CompressionQuality"), Variant(90));
  EXPECT_EQ(Disp(exp.Get("asPNG")).Get("CompressionLevel"), Variant(9));
  EXPECT_EQ(Disp(exp.Get("asGIF")).Get("Compression"), Variant(1));
  // A Series value of -1 exports every series, as the data test below shows.
  EXPECT_EQ(Disp(exp.Get("asText")).Get("Series"), Variant(-1));
}

// Both getters fail with DISP_E_EXCEPTION and a description naming the exporter class that is not
// registered.
TEST_F(ExportDispatch, FormatsThatDoNotExistFailWithTheClassName) {
  for (const auto& [getter, cls] :
       {std::pair{"asPDF", "TPDFExportFormat"}, std::pair{"asEPS", "TEPSExportFormat"}}) {
    const Failure f = Call(Export(), getter, com::DISPATCH_PROPERTYGET, {});
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << getter;
    EXPECT_EQ(f.excep.Description, std::string("Class ") + cls + " not found");
  }
}

TEST_F(ExportDispatch, SettingsOutsideTheirEnumerationAreRefused) {
  const Disp gif(Export().Get("asGIF"));
  for (const char* member : {"Compression", "DitherMode", "ColorReduction"}) {
    // The value is read before the put so the check after it can show that a refused value leaves
    // the setting as it was.
    const Variant before = gif.Get(member);
    const Failure f = Call(gif, member, com::DISPATCH_PROPERTYPUT, {Variant(99)});
    EXPECT_EQ(f.excep.Description, "Invalid property value") << member;
    EXPECT_EQ(gif.Get(member), before);
  }
  EXPECT_EQ(
      Call(Disp(Export().Get("asBMP")), "Colors", com::DISPATCH_PROPERTYPUT, {Variant(-1)}).excep.Description,
      "Invalid property value");
}

// Stream(1) gives the chart file, Stream with no argument gives a JPEG picture, and 2 or -1 give
// an empty byte array.
TEST_F(ExportDispatch, StreamGivesJpegOrTheChartFileAsAnArrayOfBytes) {
  AddThreeSeries();
  const Variant native = Export().Call("Stream", 1);
  const com::SafeArray* a = native.ArrayValue();
  ASSERT_NE(a, nullptr);
  // A zero-based one-dimensional array of bytes whose upper bound is Count - 1; 100 bytes would
  // give UBound 99.
  EXPECT_EQ(native.Type(), com::VT_ARRAY | com::VT_UI1);
  EXPECT_EQ(a->ElementType(), 17);
  EXPECT_EQ(a->LBound(), 0);
  EXPECT_EQ(a->UBound(), static_cast<std::int32_t>(a->Count()) - 1);
  const Disp nativeExport(Export().Get("asNative"));
  // The bytes from Stream(1) must equal both asNative.SaveToStream(true) and SaveChart(..., true),
  // and differ from SaveToStream(false).
  EXPECT_EQ(BytesOf(native), BytesOf(nativeExport.Call("SaveToStream", true)));
  EXPECT_EQ(BytesOf(native), SaveChart(control_->Chart(), true));
  EXPECT_NE(BytesOf(native), BytesOf(nativeExport.Call("SaveToStream", false)));

  const std::vector<std::uint8_t> jpeg = BytesOf(Export().Call("Stream"));  // stJpeg by default
  ASSERT_GT(jpeg.size(), 4u);
  // A JPEG stream begins with the start-of-image marker FF D8.
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  // An unknown choice still yields an array, empty, whose upper bound is -1 because the lower
  // bound is 0 and the count 0.
  for (const int other : {2, -1}) {
    const Variant empty = Export().Call("Stream", other);
    ASSERT_NE(empty.ArrayValue(), nullptr);
    EXPECT_EQ(empty.ArrayValue()->Count(), 0u);
    EXPECT_EQ(empty.ArrayValue()->UBound(), -1);
  }
}

TEST_F(ExportDispatch, PictureExportersWriteStreamsAndFiles) {
  AddThreeSeries();
  const Disp png(Export().Get("asPNG"));
  // The exporter's own size decides the picture: the decoded PNG must be 80 by 60, not the chart's
  // 200 by 150.
  png.Put("Width", 80);
  png.Put("Height", 60);
  const std::vector<std::uint8_t> bytes = BytesOf(png.Call("SaveToStream"));
  // The bitmap starts at 1 by 1; the checks below rely on decoding to give it the PNG's own size.
  gdi::Bitmap picture(1, 1);
  image::DecodePng(bytes.data(), bytes.size(), picture);
  EXPECT_EQ(picture.Width(), 80);
  EXPECT_EQ(picture.Height(), 60);
  const auto file = Path("chart.pcx");
  Disp(Export().Get("asPCX")).Call("SaveToFile", file.string());
  // A PCX header begins with the byte 0x0A.
  EXPECT_EQ(ReadFile(file).substr(0, 1), "\x0A");
}

TEST_F(ExportDispatch, DataSeriesChoosesOneSeriesOrAll) {
  AddThreeSeries();
  const Disp text(Export().Get("asText"));
  // Without labels, row j holds X and Y of each series in turn: j, j, j, 10 + j, j, 20 + j, ending
  // in CR LF.
  text.Put("IncludeLabels", false);
  struct Case {
    int series;
    int readBack;
    std::vector<const char*> present, absent;
  };
  // Cases: -1 gives all six columns; 2 gives only the third series, so 11 and 13 are absent; -7
  // reads back as -1 and exports all; 0 gives the first series alone.
  const Case cases[] = {
      {-1, -1, {"1\t1\t1\t11\t1\t21\r\n", "3\t3\t3\t13\t3\t23\r\n"}, {}},
      {2, 2, {"1\t21\r\n", "3\t23\r\n"}, {"11", "13"}},
      {-7, -1, {"1\t1\t1\t11\t1\t21\r\n"}, {}},
      {0, 0, {"1\t1\r\n", "3\t3\r\n"}, {"11", "21"}},
  };
  for (const Case& c : cases) {
    text.Put("Series", c.series);
    EXPECT_EQ(text.Get("Series"), Variant(c.readBack)) << c.series;
    const std::string out = text.Call("AsString").ToString();
    for (const char* p : c.present)
      EXPECT_NE(out.find(p), std::string::npos) << c.series << ": " << p << "\n" << out;
    for (const char* p : c.absent)
      EXPECT_EQ(out.find(p), std::string::npos) << c.series << ": " << p << "\n" << out;
  }
  // With three series, index 3 is out of range: the put fails with the list's message and Series
  // keeps 0 from the last case.
  const Failure f = Call(text, "Series", com::DISPATCH_PROPERTYPUT, {Variant(3)});
  EXPECT_EQ(f.excep.Description, "List index out of bounds (3)");
  EXPECT_EQ(text.Get("Series"), Variant(0));
  // A removed series is no longer chosen.
  chart_.Call("RemoveSeries", 0);
  EXPECT_EQ(text.Get("Series"), Variant(-1));
}

TEST_F(ExportDispatch, TextDelimiterTakesTheFirstCharacter) {
  AddThreeSeries();
  const Disp text(Export().Get("asText"));
  const struct {
    const char* put;
    const char* read;
  } cases[] = {{";;", ";"}, {",", ","}, {"", ","}, {"|x", "|"}};
  for (const auto& c : cases) {
    text.Put("TextDelimiter", c.put);
    EXPECT_EQ(text.Get("TextDelimiter").ToString(), c.read) << c.put;
  }
  text.Put("TextDelimiter", ";;");
  const std::string out = text.Call("AsString").ToString();
  EXPECT_NE(out.find("1;1;1;11;1;21\r\n"), std::string::npos) << out;
  // No ";;" anywhere in the output shows that the second character was dropped and not written.
  EXPECT_EQ(out.find(";;"), std::string::npos) << out;
  // The stream and the file hold the same bytes as the text.
  const auto file = Path("data.txt");
  text.Call("SaveToFile", file.string());
  EXPECT_EQ(ReadFile(file), out);
  const std::vector<std::uint8_t> stream = BytesOf(text.Call("SaveToStream"));
  EXPECT_EQ(std::string(stream.begin(), stream.end()), out);
}

// LoadFromStream returns S_OK for an integer, a double, a string and an empty variant, and the
// chart's saved bytes stay identical.
TEST_F(ExportDispatch, LoadFromStreamPassesOverValuesThatAreNoArray) {
  AddThreeSeries();
  const std::vector<std::uint8_t> before = SaveChart(control_->Chart(), true);
  for (const Variant& v : {Variant(5), Variant(2.5), Variant("TPF0"), Variant()}) {
    const Failure f = Call(Import(), "LoadFromStream", com::DISPATCH_METHOD, {v});
    EXPECT_EQ(f.status, com::S_OK) << com::VarTypeName(v.Type());
  }
  EXPECT_EQ(SaveChart(control_->Chart(), true), before);
}

TEST_F(ExportDispatch, ABadStreamFailsWithTheLoadersMessageAndTheChartKeepsItsState) {
  AddThreeSeries();
  control_->Chart().Title()->SetText({"kept"});
  const std::vector<std::uint8_t> good = SaveChart(control_->Chart(), true);
  // A separate copy holds the state to compare against, while good supplies the bytes cut to half
  // its length for the truncated case.
  const std::vector<std::uint8_t> before = good;
  struct Case {
    std::vector<std::uint8_t> bytes;
    const char* message;
  };
  // Empty input, a wrong header and a stream cut in half each fail with their own loader message.
  const Case cases[] = {
      {{}, "Empty *.kiv file"},
      {{'x', 'y', 'z', 0, 1, 2}, "Wrong *.kiv file format"},
      {std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)),
       "Stream read error"},
  };
  for (const Case& c : cases) {
    const Failure f =
        Call(Import(), "LoadFromStream", com::DISPATCH_METHOD, {Variant(com::SafeArray::FromBytes(c.bytes))});
    EXPECT_EQ(f.status, com::DISP_E_EXCEPTION) << c.message;
    EXPECT_EQ(f.excep.Description, c.message);
    // The chart saved after each failed load must match the chart saved before it, byte for byte.
    EXPECT_EQ(SaveChart(control_->Chart(), true), before) << c.message;
  }
  // An array of numbers is no stream of bytes.
  com::SafeArray numbers = com::SafeArray::Vector(com::VT_R8, 3);
  const Failure f = Call(Import(), "LoadFromStream", com::DISPATCH_METHOD, {Variant(numbers)});
  EXPECT_EQ(f.excep.Description, "The stream is not an array of bytes");
  EXPECT_EQ(SaveChart(control_->Chart(), true), before);
}

// Counts the points the loaded series add, through the host's events.
class AddSink final : public com::ComObject<ITChartEvents> {
 public:
  // Counts each OnSeriesBeforeAdd call; the cancel flag is left as given, so the point is still
  // added.
  void OnSeriesBeforeAdd(std::int32_t, com::VARIANT_BOOL&) override { ++adds; }
  int adds = 0;
};

// Counts the change notifications the control sends to its container.
struct PropertySink final : com::ComObject<com::IPropertyNotifySink> {
  int changed = 0;
  HRESULT OnChanged(std::int32_t) override {
    ++changed;
    return com::S_OK;
  }
  // Answers S_OK to every edit request.
  HRESULT OnRequestEdit(std::int32_t) override { return com::S_OK; }
};

// The container hears of every load that succeeded, and of failed loads of bytes.
TEST_F(ExportDispatch, TheContainerHearsOfLoads) {
  // Expected notifications: the good stream 1, bytes that fail to load 1, a non-array 0, text that
  // fails base64 decoding 1, a missing file 0 and a web address 0.
  AddThreeSeries();
  const Variant good = Export().Call("Stream", 1);
  const Variant bad(com::SafeArray::FromBytes(std::vector<std::uint8_t>{1, 2, 3}));
  const std::string missing = Path("missing.kiv").string();
  const struct {
    const char* member;
    Variant argument;
    int changed;
  } cases[] = {
      {"LoadFromStream", good, 1},           {"LoadFromStream", bad, 1},
      {"LoadFromStream", Variant(1), 0},     {"LoadFromBase64Stream", Variant("@@@"), 1},
      {"LoadFromFile", Variant(missing), 0}, {"LoadFromURL", Variant("http://example.org/a.kiv"), 0},
  };
  for (const auto& c : cases) {
    // A new sink for each case makes the count that of a single call.
    auto sink = com::MakeCom<PropertySink>();
    control_->SetPropertyNotifySink(sink.Get());
    // The outcome of the call is ignored; only the number of notifications is checked.
    Call(Import(), c.member, com::DISPATCH_METHOD, {c.argument});
    EXPECT_EQ(sink->changed, c.changed) << c.member;
  }
  control_->SetPropertyNotifySink(nullptr);
  // The good stream reloaded the same three series and every failed load left them, so three
  // remain.
  EXPECT_EQ(control_->Chart().SeriesCount(), 3);
}

// The chart is loaded three ways, each into a new control with bounds 7, 8, 90, 70 and an event
// sink connected before the load.
TEST_F(ExportDispatch, LoadingKeepsTheBoundsAndConnectsTheLoadedSeries) {
  AddThreeSeries();
  const Variant bytes = Disp(Export().Get("asNative")).Call("SaveToStream", true);
  const std::string base64 = Disp(Export().Get("asNative")).Call("SaveToBase64Stream", true).ToString();
  const auto file = Path("chart.kiv");
  Export().Call("SaveToFile", file.string());

  struct Case {
    const char* member;
    Variant argument;
  };
  const Case cases[] = {
      {"LoadFromStream", bytes},
      {"LoadFromBase64Stream", Variant(base64)},
      {"LoadFromFile", Variant(file.string())},
  };
  for (const Case& c : cases) {
    auto other = com::MakeCom<TTChart>();
    other->Chart().SetBounds(7, 8, 90, 70);
    auto sink = com::MakeCom<AddSink>();
    other->ConnectEvents(sink.Get());
    Disp(Disp(static_cast<ITChart*>(other.Get())).Get("Import")).Call(c.member, c.argument);
    EXPECT_EQ(other->Chart().SeriesCount(), 3) << c.member;
    // Series 2, point 2 holds 10 * 2 + 3 = 23.
    EXPECT_EQ(other->Chart().Series(2)->YValues()->Value(2), 23) << c.member;
    // The loaded chart keeps the bounds of the control it was loaded into, not the 200 by 150 it
    // was saved with.
    EXPECT_EQ(other->Chart().Left(), 7);
    EXPECT_EQ(other->Chart().Width(), 90);
    // A point added to a loaded series must reach the sink connected before loading, so the loaded
    // series are tied to the control's events.
    other->Chart().Series(0)->Add(5);
    EXPECT_EQ(sink->adds, 1) << c.member;
  }
}

TEST_F(ExportDispatch, FileMembersAndTheirFailures) {
  AddThreeSeries();
  const auto kiv = Path("saved.kiv");
  const auto text = Path("saved.txt");
  Export().Call("SaveToFile", kiv.string());
  // The chart file is converted to a text form that begins with "object".
  Export().Call("ConvertKivFileToText", kiv.string(), text.string());
  EXPECT_EQ(ReadFile(text).substr(0, 6), "object");
  const auto bmp = Path("saved.bmp");
  Export().Call("SaveToBitmapFile", bmp.string());
  EXPECT_EQ(ReadFile(bmp).substr(0, 2), "BM");
  const auto jpg = Path("saved.jpg");
  Export().Call("SaveToJPEGFile", jpg.string(), true, 1, 50, 40, 30);
  // The JPEG file begins with the start-of-image marker FF D8.
  EXPECT_EQ(ReadFile(jpg).substr(0, 2), "\xFF\xD8");

  const std::string missing = Path("none.kiv").string();
  const Failure load = Call(Import(), "LoadFromFile", com::DISPATCH_METHOD, {Variant(missing)});
  // The message carries the full path that could not be opened.
  EXPECT_EQ(load.excep.Description, "Cannot open file " + missing);
  const Failure url =
      Call(Import(), "LoadFromURL", com::DISPATCH_METHOD, {Variant("http://example.com/a.kiv")});
  EXPECT_EQ(url.excep.Description, "Loading charts from web addresses is not available");
  // Neither failed load touched the three series.
  EXPECT_EQ(control_->Chart().SeriesCount(), 3);
}

TEST_F(ExportDispatch, DialogsAnswerThroughTheDialogHandler) {
  AddThreeSeries();
  // Without a display the default handler cancels: nothing is saved and the name is empty.
  EXPECT_EQ(Call(Export(), "ShowExport", com::DISPATCH_METHOD, {}).status, com::S_OK);
  EXPECT_EQ(Export().Call("SaveChartDialog").ToString(), "");

  struct Case {
    int filterIndex;
    const char* name;
    const char* magic;
  };
  // Filter index 1 saves a chart file and 2 a bitmap; the first bytes written show which format
  // was used.
  const Case cases[] = {{1, "dialog.kiv", "\x60\x30"}, {2, "dialog.bmp", "BM"}};
  for (const Case& c : cases) {
    const std::string name = Path(c.name).string();
    std::string filter;
    // The handler records the filter it is shown, answers with the path and filter index, and
    // confirms with mrOk.
    win::SetDialogHandler([&](win::DialogRequest& r) {
      filter = r.Filter;
      r.Value = name;
      r.FilterIndex = c.filterIndex;
      return win::mrOk;
    });
    EXPECT_EQ(Export().Call("SaveChartDialog").ToString(), name);
    // The default handler is put back so later dialogs cancel again.
    win::SetDialogHandler({});
    // The filter lists the chart-file entry first and the bitmap entry second, matching indices 1
    // and 2.
    EXPECT_EQ(filter.substr(0, 36), "Kivplot Pro files (*.kiv)|*.kiv|Bitm") << filter;
    EXPECT_EQ(ReadFile(name).substr(0, 2), c.magic) << c.name;
  }
}

// Verb 3 asks for a name through the dialog handler and loads that file through the Import
// interface.
TEST_F(ExportDispatch, TheImportVerbLoadsThroughTheImportInterface) {
  AddThreeSeries();
  const auto file = Path("verb.kiv");
  Export().Call("SaveToFile", file.string());
  auto other = com::MakeCom<TTChart>();
  std::vector<std::string> errors;
  win::SetDialogHandler([&](win::DialogRequest& r) {
    if (r.Kind == win::DialogKind::Error) errors.push_back(r.Text);
    // Only the dialog named "Import" is answered with the file; other dialogs are confirmed
    // without a value.
    if (r.Name == "Import") r.Value = file.string();
    return win::mrOk;
  });
  EXPECT_EQ(other->DoVerb(3), com::S_OK);
  EXPECT_EQ(other->Chart().SeriesCount(), 3);
  // The second handler answers every dialog with a web address, which the Import interface cannot
  // load.
  win::SetDialogHandler([&](win::DialogRequest& r) {
    if (r.Kind == win::DialogKind::Error) errors.push_back(r.Text);
    r.Value = "http://example.org/a.kiv";
    return win::mrOk;
  });
  // The verb returns S_OK even when loading fails; the failure reaches the user only as an error
  // dialog.
  EXPECT_EQ(other->DoVerb(3), com::S_OK);
  win::SetDialogHandler({});
  // Exactly one error is shown, from the web address, and the series loaded by the first verb
  // remain.
  EXPECT_EQ(errors, std::vector<std::string>{"Cannot import Kivplot from http://example.org/a.kiv"});
  EXPECT_EQ(other->Chart().SeriesCount(), 3);
}

// With no mail command the call fails; with a command, its placeholders take the subject, the file
// path and the file name; a non-zero exit status and a missing file each fail with their own
// message.
TEST_F(ExportDispatch, EmailFileRunsTheMailCommandWithTheFileAsOneArgument) {
  // Spaces and a semicolon in the name check that it reaches the command as a single argument,
  // without being split or run by a shell.
  const auto file = Path("a b; rm -rf x.kiv");
  Export().Call("SaveToFile", file.string());
  const auto out = Path("mail.txt");
  ::unsetenv(mail::MailCommandVariable);
  mail::SetMailCommand({});
  EXPECT_EQ(Call(Export(), "EmailFile", com::DISPATCH_METHOD, {Variant(file.string())}).excep.Description,
            "Can not email Kivplot. No mail command is set (KIVPLOT_MAIL_COMMAND)");

  mail::SetMailCommand(
      {"/bin/sh", "-c", "printf '%s\\n' \"$@\" > \"$0\"", out.string(), "{subject}", "{file}", "{name}"});
  EXPECT_EQ(Call(Export(), "EmailFile", com::DISPATCH_METHOD, {Variant(file.string())}).status, com::S_OK);
  // Three lines: the subject, the full path and the file name, the last intact despite its spaces
  // and semicolon.
  EXPECT_EQ(ReadFile(out), "Kivplot\n" + file.string() + "\na b; rm -rf x.kiv\n");

  mail::SetMailCommand({"/bin/sh", "-c", "exit 3"});
  // The exit status 3 of the command appears at the end of the message.
  EXPECT_EQ(Call(Export(), "EmailFile", com::DISPATCH_METHOD, {Variant(file.string())}).excep.Description,
            "Can not email Kivplot. Mapi Error: 3");
  const std::string missing = Path("missing.kiv").string();
  EXPECT_EQ(Call(Export(), "EmailFile", com::DISPATCH_METHOD, {Variant(missing)}).excep.Description,
            "Cannot open file " + missing);
  // Clears the command so later tests start without one.
  mail::SetMailCommand({});
}

}  // namespace
}  // namespace kiv
