// The control in its host's documents: the control stream (the chart's component stream, then
// the database queries, their links to series and the print snapshot's index), written to a
// stream, to the "CONTROLSAVESTREAM" stream of a storage, or as Base64 text in a property bag.
#include <cstring>
#include <optional>
#include <utility>

#include "automation/typelib.h"
#include "control/messages.h"
#include "control/tchart.h"
#include "core/base64.h"
#include "core/exceptions.h"
#include "exchange/chartfile.h"
#include "exchange/messages.h"
#include "platform/com/guarded.h"
#include "platform/window/dialogs.h"

namespace kiv {

namespace {

constexpr std::uint8_t kControlStreamVersion = 2;
constexpr const char* kStorageStreamName = "CONTROLSAVESTREAM";
constexpr const char* kPropertyName = "Base64";

template <class F>
HRESULT Guard(F&& body) {
  return com::GuardedCall(TTChart::ProgId, std::forward<F>(body));
}

void Put32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Reads the control stream's fields after the chart; every read past the end raises.
class TTrailerReader {
 public:
  explicit TTrailerReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint8_t Byte() {
    Need(1);
    return bytes_[pos_++];
  }
  std::int32_t Int32() {
    Need(4);
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[pos_ + i]} << (8 * i);
    pos_ += 4;
    return static_cast<std::int32_t>(v);
  }
  void Skip(std::int64_t count) {
    if (count < 0) Fail();
    Need(static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
  }
  bool AtEnd() const { return pos_ >= bytes_.size(); }
  std::size_t Position() const { return pos_; }
  std::span<const std::uint8_t> Rest() const { return bytes_.subspan(pos_); }

 private:
  void Need(std::size_t n) const {
    if (bytes_.size() - pos_ < n) Fail();
  }
  [[noreturn]] static void Fail() { throw KivException(KivMsg_StreamReadError); }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
};

// What the fields after the chart hold, as far as they could be read.
struct TControlTrailer {
  std::optional<std::int32_t> SnapshotIndex;  // none when the stream ends after the links
  std::size_t Size = 0;                       // bytes read
};

// Reads the fields after the chart. Queries cannot be read yet: the database layer that makes
// them does not exist, so a stream that holds any fails at its first query.
TControlTrailer ReadTrailer(std::span<const std::uint8_t> bytes) {
  TTrailerReader r(bytes);
  TControlTrailer trailer;
  r.Int32();  // reserved
  const std::uint8_t version = r.Byte();
  if (version == 0) {
    // An old text field nobody uses, then a byte nobody uses; any length the stream holds is
    // skipped.
    r.Skip(r.Int32());
    r.Byte();
  }
  const std::int32_t queries = r.Int32();
  if (queries < 0) throw KivException(KivMsg_StreamReadError);
  if (queries > 0) {
    const std::string kind = version >= kControlStreamVersion ? "TKivADOQuery" : "TODBCDataSet";
    throw KivException(FormatMessage(KivMsg_QueriesNotAvailable, {kind}));
  }
  if (!r.AtEnd()) trailer.SnapshotIndex = r.Int32();
  trailer.Size = r.Position();
  return trailer;
}

}  // namespace

// ---- The control stream -------------------------------------------------------------------

void TTChart::SaveControlStream(com::IStream& stream) {
  std::vector<std::uint8_t> bytes = SaveChartComponent(*chart_);
  Put32(bytes, 0);  // reserved
  bytes.push_back(kControlStreamVersion);
  // The database layer makes no datasets yet, so the chart owns none to write.
  Put32(bytes, 0);
  if (chart_->IEPrintWithPage()) {
    RefreshSnapshot();
  } else {
    snapshotIndex_ = -1;
  }
  Put32(bytes, snapshotIndex_);

  std::uint32_t written = 0;
  const HRESULT hr = stream.Write(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &written);
  if (com::Failed(hr)) throw com::ComError(hr, KivMsg_StreamWriteError);
  if (written != bytes.size()) throw com::ComError(com::STG_E_MEDIUMFULL, KivMsg_StreamWriteError);
}

void TTChart::LoadControlStream(com::IStream& stream) {
  // The rest of the host's stream; what follows the control stream is left for the host.
  std::uint64_t start = 0, size = 0;
  HRESULT hr = stream.Seek(0, com::STREAM_SEEK_CUR, &start);
  if (com::Succeeded(hr)) hr = stream.Size(&size);
  if (com::Failed(hr)) throw com::ComError(hr, KivMsg_StreamReadError);
  std::vector<std::uint8_t> bytes(size > start ? size - start : 0);
  std::uint32_t read = 0;
  hr = stream.Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &read);
  if (com::Failed(hr)) throw com::ComError(hr, KivMsg_StreamReadError);
  bytes.resize(read);

  // The whole control stream is read before the control changes: a damaged chart fails here,
  // and an answer of No to the error box leaves the control as it was.
  const std::size_t chartSize = ChartComponentSize(bytes);
  std::optional<TControlTrailer> trailer;
  try {
    trailer = ReadTrailer(std::span<const std::uint8_t>(bytes).subspan(chartSize));
  } catch (const KivException& e) {
    const std::string text = KivMsg_ErrorLoading + e.what() + "\r" + KivMsg_WishToContinue;
    if (!win::Confirm(text)) throw;
  }

  LoadChartComponent(chart_.get(), std::span<const std::uint8_t>(bytes).first(chartSize));
  HookChartEvents();
  std::size_t consumed = bytes.size();
  if (trailer) {
    snapshotIndex_ = trailer->SnapshotIndex.value_or(-1);
    consumed = chartSize + trailer->Size;
  }
  stream.Seek(static_cast<std::int64_t>(start + consumed), com::STREAM_SEEK_SET, nullptr);
}

std::string TTChart::SaveBase64() {
  const com::ComPtr<com::IStream> stream = com::MakeMemoryStream();
  SaveControlStream(*stream);
  return Base64Encode(com::StreamBytes(*stream));
}

void TTChart::LoadBase64(std::string_view text) {
  const com::ComPtr<com::IStream> stream = com::MakeMemoryStream(Base64Decode(text));
  // Stored positions and sizes do not move the control from where its host placed it.
  const int left = chart_->Left(), top = chart_->Top(), width = chart_->Width(), height = chart_->Height();
  LoadControlStream(*stream);
  chart_->SetBounds(left, top, width, height);
  if (propertySink_) propertySink_->OnChanged(com::DISPID_UNKNOWN);
  HookChartEvents();
}

// ---- Persistence interfaces ---------------------------------------------------------------

HRESULT TTChart::GetClassID(com::CLSID* id) {
  if (!id) return com::E_POINTER;
  for (const com::CoClassDesc& c : automation::Library().CoClasses) {
    if (c.Name == "TChart") {
      *id = c.Clsid;
      return com::S_OK;
    }
  }
  return com::E_UNEXPECTED;
}

// The control keeps no record of changes: it always answers that it changed, so that a host
// never skips saving it.
HRESULT TTChart::IsDirty() { return com::S_OK; }

HRESULT TTChart::Load(com::IStream* stream) {
  if (!stream) return com::E_POINTER;
  return Guard([&] { LoadControlStream(*stream); });
}

HRESULT TTChart::Save(com::IStream* stream, bool) {
  if (!stream) return com::E_POINTER;
  return Guard([&] { SaveControlStream(*stream); });
}

HRESULT TTChart::GetSizeMax(std::uint64_t*) { return com::E_NOTIMPL; }

HRESULT TTChart::InitNew() { return com::S_OK; }

HRESULT TTChart::InitNew(com::IStorage*) { return com::S_OK; }

HRESULT TTChart::Load(com::IStorage* storage) {
  if (!storage) return com::E_POINTER;
  com::IStream* raw = nullptr;
  const HRESULT hr =
      storage->OpenStream(kStorageStreamName, com::STGM_READ | com::STGM_SHARE_EXCLUSIVE, &raw);
  if (com::Failed(hr)) return hr;
  const auto stream = com::ComPtr<com::IStream>::Attach(raw);
  return Load(stream.Get());
}

HRESULT TTChart::Save(com::IStorage* storage, bool) {
  if (!storage) return com::E_POINTER;
  com::IStream* raw = nullptr;
  HRESULT hr = storage->CreateStream(
      kStorageStreamName, com::STGM_CREATE | com::STGM_READWRITE | com::STGM_SHARE_EXCLUSIVE, &raw);
  if (com::Failed(hr)) return hr;
  const auto stream = com::ComPtr<com::IStream>::Attach(raw);
  hr = Save(stream.Get(), true);
  if (com::Failed(hr)) return hr;
  return stream->Commit();
}

HRESULT TTChart::SaveCompleted(com::IStorage*) { return com::S_OK; }

HRESULT TTChart::HandsOffStorage() { return com::S_OK; }

HRESULT TTChart::Load(com::IPropertyBag* bag, com::IErrorLog* log) {
  if (!bag) return com::E_POINTER;
  return Guard([&] {
    com::Variant value{std::u16string()};
    // A missing property is not an error: the control stays as it is.
    if (com::Failed(bag->Read(kPropertyName, &value, log))) return;
    const std::string text = value.ToString();
    if (!text.empty()) LoadBase64(text);
  });
}

HRESULT TTChart::Save(com::IPropertyBag* bag, bool, bool) {
  if (!bag) return com::E_POINTER;
  return Guard([&] {
    const com::Variant value(SaveBase64());
    const HRESULT hr = bag->Write(kPropertyName, &value);
    if (com::Failed(hr)) throw com::ComError(hr, KivMsg_StreamWriteError);
  });
}

}  // namespace kiv
