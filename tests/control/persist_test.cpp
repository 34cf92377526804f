/*
 * Tests the control's persistence by saving a sample chart through a memory stream, memory and
 * folder storages and a property bag, then loading the result into fresh controls and comparing
 * their drawn pixels. Damaged streams are built by hand with Int32 and Join by appending to a
 * saved chart component. These check the error text, the error box and that the control's saved
 * bytes are unchanged. ErrorBox swaps in a dialog handler for its lifetime, so tests create it
 * before the load that may ask. Other tests cover the snapshot index, older versions, the host's
 * stream position, property bag cases and interface statuses.
 */
#include "platform/com/persist.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "control/tchart.h"
#include "core/base64.h"
#include "exchange/chartfile.h"
#include "platform/com/errorinfo.h"
#include "platform/com/ole.h"
#include "platform/com/storage.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/window/dialogs.h"
#include "series/bar.h"
#include "series/line.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::MakeCom;
using Bytes = std::vector<std::uint8_t>;

// One size is used both for the control's bounds and for the bitmap Picture draws into, so every
// saved and loaded chart is drawn over the same 400 by 250 pixels.
constexpr int kWidth = 400, kHeight = 250;

// Answers the error box and records its texts while it lives.
class ErrorBox {
 public:
  // Installs a handler that records each dialog text, requires it to be a confirmation and answers
  // with the given result; tests create it before the load so the box never blocks.
  explicit ErrorBox(win::TModalResult answer) {
    previous_ = win::SetDialogHandler([this, answer](win::DialogRequest& r) {
      texts.push_back(r.Text);
      EXPECT_EQ(r.Kind, win::DialogKind::Confirmation);
      return answer;
    });
  }
  // Restores the earlier handler so later tests do not see this test's answer.
  ~ErrorBox() { win::SetDialogHandler(previous_); }
  std::vector<std::string> texts;

 private:
  win::DialogHandler previous_;
};

// Records the dispid of each change notice in order and always allows edits, so a test can check
// exactly which notices a load sent.
struct PropertySink final : com::ComObject<com::IPropertyNotifySink> {
  std::vector<std::int32_t> changed;
  HRESULT OnChanged(std::int32_t dispid) override {
    changed.push_back(dispid);
    return com::S_OK;
  }
  HRESULT OnRequestEdit(std::int32_t) override { return com::S_OK; }
};

// A fresh control of the fixed size, used as the target of every load so pictures compare pixel
// for pixel.
ComPtr<TTChart> NewControl() {
  ComPtr<TTChart> control = MakeCom<TTChart>();
  control->Chart().SetBounds(0, 0, kWidth, kHeight);
  return control;
}

// A control with two series whose points it keeps as its own, a title and a few settings.
ComPtr<TTChart> SampleControl() {
  ComPtr<TTChart> control = NewControl();
  TChartChart& chart = control->Chart();
  chart.Title()->SetText({"Sales"});
  chart.SetView3D(false);
  auto* line = static_cast<TLineSeries*>(chart.AddSeries(TLineSeries::Info));
  auto* bar = static_cast<TBarSeries*>(chart.AddSeries(TBarSeries::Info));
  for (int i = 0; i < 8; ++i) {
    // Line values are (i*7)%10, giving 0,7,4,1,8,5,2,9; bar values are 2+i%3, giving
    // 2,3,4,2,3,4,2,3, with labels P0 to P7.
    line->AddXY(i, (i * 7) % 10, "", clKivColor);
    bar->AddXY(i, 2 + i % 3, "P" + std::to_string(i), clKivColor);
  }
  line->SetHasOwnData(true);
  bar->SetHasOwnData(true);
  return control;
}

// Draws the control into a white bitmap and copies out its 400*250 = 100000 pixels, so two charts
// can be compared exactly.
std::vector<std::uint32_t> Picture(TTChart& control) {
  gdi::Bitmap target(kWidth, kHeight, clWhite);
  gdi::BitmapDevice dc(target);
  EXPECT_EQ(control.Draw(&dc, 0, 0, kWidth, kHeight), com::S_OK);
  return {target.Data(), target.Data() + kWidth * kHeight};
}

// Saves into a new memory stream and returns all bytes written, which is how tests prove a control
// did or did not change.
Bytes SaveStream(TTChart& control) {
  ComPtr<com::IStream> stream = com::MakeMemoryStream();
  EXPECT_EQ(control.Save(stream.Get(), true), com::S_OK);
  return com::StreamBytes(*stream);
}

// Returns the load status unchecked so damaged-stream tests can expect a failure.
HRESULT LoadStream(TTChart& control, const Bytes& bytes) {
  ComPtr<com::IStream> stream = com::MakeMemoryStream(bytes);
  return control.Load(stream.Get());
}

// Little-endian 32-bit encoding: Int32(1) gives 01 00 00 00 and Int32(-1) gives FF FF FF FF,
// matching how the tests expect the control stream to hold counts and indices.
Bytes Int32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

// Concatenates the parts in order; every hand-built stream in these tests is made this way.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Uses KIV_TEST_OUT when set, otherwise the system temp folder, and deletes the folder first so
// files from an earlier run cannot show up among the storage's element names.
std::string TestFolder(const std::string& name) {
  const char* out = std::getenv("KIV_TEST_OUT");
  const auto dir =
      std::filesystem::path(out != nullptr ? out : std::filesystem::temp_directory_path().string()) / name;
  std::filesystem::remove_all(dir);
  return dir.string();
}

// Without queries and without printing with the page, the control stream is the chart's
// component stream, the reserved 0, version 2, no queries and no snapshot.
TEST(ControlPersistence, StreamLayout) {
  ComPtr<TTChart> control = SampleControl();
  const Bytes chart = SaveChartComponent(control->Chart());
  ASSERT_GE(chart.size(), 4u);
  // A chart component starts with the four signature bytes TPF0.
  EXPECT_EQ(std::string(chart.begin(), chart.begin() + 4), "TPF0");
  // Thirteen bytes after the chart: Int32(0) reserved, one version byte 2, Int32(0) queries, then
  // Int32(-1) for no snapshot.
  const Bytes tail{0, 0, 0, 0, 2, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(SaveStream(*control), Join({chart, tail}));
  // The property bag holds the same bytes in Base64.
  EXPECT_EQ(Base64Decode(control->SaveBase64()), Join({chart, tail}));
}

// Saved through each route and loaded into a new control, the chart draws the same picture as
// the original, byte for byte.
TEST(ControlPersistence, EveryRouteDrawsTheSamePicture) {
  ComPtr<TTChart> source = SampleControl();
  const std::vector<std::uint32_t> expected = Picture(*source);

  ComPtr<TTChart> viaStream = NewControl();
  ASSERT_EQ(LoadStream(*viaStream, SaveStream(*source)), com::S_OK);

  std::vector<ComPtr<TTChart>> loaded{viaStream};
  // The same save and load is run against an in-memory storage and a folder on disk; each must
  // hold exactly one element, CONTROLSAVESTREAM.
  for (ComPtr<com::IStorage> storage :
       {com::MakeMemoryStorage(), com::MakeFolderStorage(TestFolder("control-storage"))}) {
    ASSERT_EQ(source->Save(storage.Get(), false), com::S_OK);
    std::vector<std::string> names;
    ASSERT_EQ(storage->ElementNames(&names), com::S_OK);
    EXPECT_EQ(names, std::vector<std::string>{"CONTROLSAVESTREAM"});
    ComPtr<TTChart> viaStorage = NewControl();
    ASSERT_EQ(viaStorage->Load(storage.Get()), com::S_OK);
    loaded.push_back(viaStorage);
  }

  ComPtr<com::MemoryPropertyBag> bag = MakeCom<com::MemoryPropertyBag>();
  // The bag must end up with a string entry named Base64, which is what the load reads back.
  ASSERT_EQ(source->Save(bag.Get(), true, true), com::S_OK);
  ASSERT_NE(bag->Find("Base64"), nullptr);
  EXPECT_EQ(bag->Find("Base64")->Type(), com::VT_BSTR);
  ComPtr<TTChart> viaBag = NewControl();
  ASSERT_EQ(viaBag->Load(bag.Get(), nullptr), com::S_OK);
  loaded.push_back(viaBag);

  for (std::size_t i = 0; i < loaded.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(loaded[i]->Chart().SeriesCount(), 2);
    // Compared with == inside EXPECT_TRUE so a mismatch does not print all 100000 pixels.
    EXPECT_TRUE(Picture(*loaded[i]) == expected);
  }
}

// Damaged control streams fail with a clear error and leave the control as it was. A fault
// after the chart asks whether to go on; No fails the load.
TEST(ControlPersistence, DamagedStreamsLeaveTheControlAsItWas) {
  const Bytes chart = SaveChartComponent(SampleControl()->Chart());
  // head is the chart, the reserved Int32(0) and version byte 2; most cases append a damaged tail
  // to it.
  const Bytes head = Join({chart, Int32(0), Bytes{2}});
  // asks is true only where the fault lies after the chart was fully read: a missing trailer, a
  // cut or negative query count, any query, an old text length far past the stream's end, or a cut
  // snapshot index. The query class named in the message follows the version: 2 gives
  // TKivADOQuery, 1 gives TODBCDataSet.
  const struct {
    const char* what;
    Bytes bytes;
    std::string message;
    bool asks;
  } cases[] = {
      {"empty", {}, "Invalid stream format", false},
      {"no signature", {'T', 'P', 'F', '1', 0}, "Invalid stream format", false},
      {"chart cut short", Bytes(chart.begin(), chart.end() - 3), "Stream read error", false},
      {"no trailer", chart, "Stream read error", true},
      {"query count cut short", Join({head, Bytes{1, 0}}), "Stream read error", true},
      {"a query", Join({head, Int32(1), chart}),
       "Cannot load the database query TKivADOQuery: database access is not available", true},
      {"a legacy query", Join({chart, Int32(0), Bytes{1}, Int32(1), chart}),
       "Cannot load the database query TODBCDataSet: database access is not available", true},
      {"negative query count", Join({head, Int32(-1)}), "Stream read error", true},
      {"old text field past the end", Join({chart, Int32(0), Bytes{0}, Int32(0x7FFFFFF0)}),
       "Stream read error", true},
      {"snapshot index cut short", Join({head, Int32(0), Bytes{0xFF, 0xFF}}), "Stream read error", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ComPtr<TTChart> control = NewControl();
    control->Chart().Title()->SetText({"Before"});
    const Bytes before = SaveStream(*control);
    // No is answered so any fault after the chart makes the whole load fail.
    ErrorBox box(win::mrNo);
    // Every damaged case fails the same way, with the cause only in the error info's description.
    EXPECT_EQ(LoadStream(*control, c.bytes), com::E_UNEXPECTED);
    const auto info = com::GetErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->Description, c.message);
    // Saving again yields the bytes saved before the load, so neither the title nor any series was
    // touched by the failed read.
    EXPECT_EQ(SaveStream(*control), before);
    if (c.asks) {
      ASSERT_EQ(box.texts.size(), 1u);
      // The box text is the prefix, the error message, a carriage return and the question.
      EXPECT_EQ(box.texts[0], "Error loading Kivplot: " + c.message + "\rDo you wish to continue?");
    } else {
      EXPECT_TRUE(box.texts.empty());
    }
  }
}

// Yes in the error box keeps what was read before the fault: the chart.
TEST(ControlPersistence, YesKeepsTheChartReadBeforeTheFault) {
  ComPtr<TTChart> source = SampleControl();
  const Bytes chart = SaveChartComponent(source->Chart());
  ComPtr<TTChart> control = NewControl();
  ErrorBox box(win::mrYes);
  // Version 2 with one query: the query cannot load, Yes is answered once, and the load reports
  // success.
  EXPECT_EQ(LoadStream(*control, Join({chart, Int32(0), Bytes{2}, Int32(1), chart})), com::S_OK);
  EXPECT_EQ(box.texts.size(), 1u);
  EXPECT_EQ(control->Chart().SeriesCount(), 2);
  // The chart read before the fault is kept whole: re-saving it gives the source's component
  // bytes.
  EXPECT_EQ(SaveChartComponent(control->Chart()), chart);
}

// The snapshot index: a stream that ends after the links reads as none; saving while printing
// with the page takes a snapshot and keeps its index; older versions load.
TEST(ControlPersistence, SnapshotIndexAndOlderVersions) {
  ComPtr<TTChart> source = SampleControl();
  // Printing with the page makes a save take a snapshot and write its index as the stream's last
  // four bytes.
  source->Chart().SetIEPrintWithPage(true);
  const Bytes saved = SaveStream(*source);
  const std::int32_t index = source->SnapshotIndex();
  ASSERT_GE(index, 0);
  EXPECT_EQ(Bytes(saved.end() - 4, saved.end()), Int32(index));
  const int count = SnapshotCount();
  // A second save must reuse the existing snapshot rather than add one, so both the index and the
  // snapshot count stay put.
  SaveStream(*source);  // the same snapshot, drawn again
  EXPECT_EQ(source->SnapshotIndex(), index);
  EXPECT_EQ(SnapshotCount(), count);

  ComPtr<TTChart> control = NewControl();
  ASSERT_EQ(LoadStream(*control, saved), com::S_OK);
  // Loading the saved stream brings back the snapshot index.
  EXPECT_EQ(control->SnapshotIndex(), index);
  const Bytes chart = SaveChartComponent(source->Chart());
  const struct {
    const char* what;
    Bytes bytes;
  } ends[] = {
      {"version 2 without the index", Join({chart, Int32(0), Bytes{2}, Int32(0)})},
      {"version 1", Join({chart, Int32(0), Bytes{1}, Int32(0)})},
      {"version 0 with its old text",
       Join({chart, Int32(0), Bytes{0}, Int32(3), Bytes{'a', 'b', 'c', 9}, Int32(0)})},
      {"a later version", Join({chart, Int32(0), Bytes{7}, Int32(0), Int32(-1)})},
  };
  // Each accepted ending loads both series, reports no snapshot (-1) and shows no error box; the
  // later version 7 is read as well.
  for (const auto& c : ends) {
    SCOPED_TRACE(c.what);
    ErrorBox box(win::mrNo);
    ASSERT_EQ(LoadStream(*control, c.bytes), com::S_OK);
    EXPECT_EQ(control->SnapshotIndex(), -1);
    EXPECT_EQ(control->Chart().SeriesCount(), 2);
    EXPECT_TRUE(box.texts.empty());
  }
}

// The control reads its own bytes and leaves the host's stream just after them.
TEST(ControlPersistence, HostDataAfterTheControlStreamStays) {
  ComPtr<TTChart> source = SampleControl();
  const Bytes control = SaveStream(*source);
  // The control's bytes sit between a host byte H before and T after; the seek places the stream
  // at the control's first byte.
  ComPtr<com::IStream> stream = com::MakeMemoryStream(Join({Bytes{'H'}, control, Bytes{'T'}}));
  ASSERT_EQ(stream->Seek(1, com::STREAM_SEEK_SET, nullptr), com::S_OK);
  ComPtr<TTChart> target = NewControl();
  ASSERT_EQ(target->Load(stream.Get()), com::S_OK);
  char next = 0;
  std::uint32_t n = 0;
  ASSERT_EQ(stream->Read(&next, 1, &n), com::S_OK);
  // Reading T next proves Load consumed exactly the control's bytes and left the host's stream
  // just after them.
  EXPECT_EQ(next, 'T');
}

TEST(ControlPersistence, PropertyBagRules) {
  ComPtr<TTChart> source = SampleControl();
  const std::string base64 = source->SaveBase64();

  ComPtr<TTChart> control = NewControl();
  // A null bag is refused for both load and save before anything else happens.
  EXPECT_EQ(control->Load(static_cast<com::IPropertyBag*>(nullptr), nullptr), com::E_POINTER);
  EXPECT_EQ(control->Save(static_cast<com::IPropertyBag*>(nullptr), true, true), com::E_POINTER);
  const Bytes before = SaveStream(*control);
  // Absent, empty: nothing changes.
  ComPtr<com::MemoryPropertyBag> bag = MakeCom<com::MemoryPropertyBag>();
  // A bag without a Base64 entry, and then one with an empty string, both load as success and
  // leave the control's bytes unchanged.
  EXPECT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
  const com::Variant empty("");
  bag->Write("Base64", &empty);
  EXPECT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
  EXPECT_EQ(SaveStream(*control), before);
  // Not a control stream: a clear failure, nothing changes.
  const com::Variant garbage("bm90IGEgY2hhcnQ=");
  bag->Write("Base64", &garbage);
  EXPECT_EQ(control->Load(bag.Get(), nullptr), com::E_UNEXPECTED);
  EXPECT_EQ(com::GetErrorInfo()->Description, "Invalid stream format");
  EXPECT_EQ(SaveStream(*control), before);

  // Stray characters are skipped; the control stays where its host placed it, whatever the
  // stream holds, and tells the host that every property changed.
  std::string stray;
  // Inserts a space, tab and asterisk before every seventh character (indices 0, 7, 14 and so on);
  // the decoder must skip them all.
  for (std::size_t i = 0; i < base64.size(); ++i) stray += std::string(i % 7 == 0 ? " \t*" : "") + base64[i];
  const com::Variant text(stray);
  bag->Write("Base64", &text);
  // The bounds are moved before the load so the test can see that the loaded stream does not reset
  // the control's position.
  control->Chart().SetBounds(30, 40, kWidth, kHeight);
  ComPtr<PropertySink> sink = MakeCom<PropertySink>();
  control->SetPropertyNotifySink(sink.Get());
  ASSERT_EQ(control->Load(bag.Get(), nullptr), com::S_OK);
  EXPECT_EQ(control->Chart().SeriesCount(), 2);
  EXPECT_EQ(control->Chart().Left(), 30);
  EXPECT_EQ(control->Chart().Top(), 40);
  // A single DISPID_UNKNOWN notice tells the host that all properties may have changed, rather
  // than one notice per property.
  EXPECT_EQ(sink->changed, std::vector<std::int32_t>{com::DISPID_UNKNOWN});
}

TEST(ControlPersistence, InterfacesAndStatuses) {
  ComPtr<TTChart> control = NewControl();
  const ComPtr<ITChart> chart(control.Get());
  // Each persistence interface must be reachable from the ITChart pointer by a query.
  EXPECT_TRUE(chart.As<com::IPersistStreamInit>());
  EXPECT_TRUE(chart.As<com::IPersistStorage>());
  EXPECT_TRUE(chart.As<com::IPersistPropertyBag>());
  ComPtr<com::IPersist> persist = chart.As<com::IPersist>();
  ASSERT_TRUE(persist);
  com::CLSID id;
  ASSERT_EQ(persist->GetClassID(&id), com::S_OK);
  EXPECT_NE(id, com::CLSID{});

  std::uint64_t size = 0;
  // Size queries are not supported, and the dirty check reports S_OK on a new control.
  EXPECT_EQ(control->GetSizeMax(&size), com::E_NOTIMPL);
  EXPECT_EQ(control->IsDirty(), com::S_OK);
  EXPECT_EQ(control->InitNew(), com::S_OK);
  EXPECT_EQ(control->Load(static_cast<com::IStream*>(nullptr)), com::E_POINTER);
  EXPECT_EQ(control->Save(static_cast<com::IStorage*>(nullptr), true), com::E_POINTER);
  ComPtr<com::IStorage> storage = com::MakeMemoryStorage();
  // An empty storage has no CONTROLSAVESTREAM element, so the load reports the element as not
  // found.
  EXPECT_EQ(control->Load(storage.Get()), com::STG_E_FILENOTFOUND);
}

}  // namespace
}  // namespace kiv
