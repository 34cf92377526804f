/*
 * Provides the platform's streams and storages without the platform: a memory stream over a byte
 * vector, a memory storage that keeps named byte vectors, and a folder storage whose streams are
 * files. Element names are compared with ASCII-only case folding. A folder stream reads its whole
 * file into memory and writes it back on Commit or when the stream is destroyed. The folder
 * storage's Commit reaches every live stream through an OpenStreams list that the storage and its
 * streams share. The property bag keeps named variants in insertion order.
 */
#include "platform/com/storage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <new>
#include <system_error>

#include "core/exceptions.h"
#include "platform/com/guarded.h"
#include "platform/files.h"

namespace kiv::com {

namespace {

namespace fs = std::filesystem;

// Streams stay below 2 GB, the most a 32-bit count can address.
constexpr std::uint64_t kMaxStreamSize = 0x7FFFFFFF;

// std::equal with both ranges also compares lengths, so "Ab" matches "aB" but not "abc". Only A–Z
// are folded.
bool SameName(const std::string& a, const std::string& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Only the low two bits of the mode decide access; other flags in the mode are ignored here.
bool CanWrite(std::uint32_t mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }

using Bytes = std::vector<std::uint8_t>;

// A stream over bytes shared with the storage that holds them (or its own).
class MemoryStream : public ComObject<IStream> {
 public:
  // Every stream on one element shares the same bytes, so each sees the others' writes, while each
  // keeps its own position.
  MemoryStream(std::shared_ptr<Bytes> bytes, bool writable) : bytes_(std::move(bytes)), writable_(writable) {}

  HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) override {
    if (read) *read = 0;
    if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
    const std::uint64_t size = bytes_->size();
    // A position at or past the end reads nothing. For example, with size 10, position 8 and count
    // 5, n is 2.
    const std::uint64_t n = position_ >= size ? 0 : std::min<std::uint64_t>(count, size - position_);
    if (n > 0) std::memcpy(buffer, bytes_->data() + position_, n);
    position_ += n;
    if (read) *read = static_cast<std::uint32_t>(n);
    // S_FALSE means the stream had nothing left to give. A zero-count read still reports S_OK.
    return n == 0 && count > 0 ? S_FALSE : S_OK;
  }

  HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) override {
    if (written) *written = 0;
    if (!writable_) return STG_E_ACCESSDENIED;
    if (!buffer && count > 0) return STG_E_INVALIDPOINTER;
    if (count == 0) return S_OK;
    // The sum is 64-bit, so a position near the limit plus a 32-bit count cannot wrap.
    if (position_ + count > kMaxStreamSize) return STG_E_MEDIUMFULL;
    try {
      // After a seek past the end, resize fills the gap with zero bytes before the copy.
      if (bytes_->size() < position_ + count) bytes_->resize(position_ + count);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    std::memcpy(bytes_->data() + position_, buffer, count);
    position_ += count;
    changed_ = true;
    if (written) *written = count;
    return S_OK;
  }

  HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position) override {
    std::int64_t base = 0;
    switch (origin) {
      case STREAM_SEEK_SET:
        break;
      case STREAM_SEEK_CUR:
        base = static_cast<std::int64_t>(position_);
        break;
      case STREAM_SEEK_END:
        base = static_cast<std::int64_t>(bytes_->size());
        break;
      default:
        return STG_E_INVALIDFUNCTION;
    }
    // Rejects a result below zero or above kMaxStreamSize. With base 10 and offset -11 this fails.
    // A position past the current end is allowed.
    if ((offset < 0 && base + offset < 0) ||
        (offset > 0 && offset > static_cast<std::int64_t>(kMaxStreamSize) - base))
      return STG_E_INVALIDFUNCTION;
    // On failure the position and *position are left untouched.
    position_ = static_cast<std::uint64_t>(base + offset);
    if (position) *position = position_;
    return S_OK;
  }

  // The position does not move. After shrinking below it, the next Read returns S_FALSE.
  HRESULT SetSize(std::uint64_t size) override {
    if (!writable_) return STG_E_ACCESSDENIED;
    if (size > kMaxStreamSize) return STG_E_MEDIUMFULL;
    try {
      bytes_->resize(size);
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    changed_ = true;
    return S_OK;
  }

  HRESULT Size(std::uint64_t* size) override {
    if (!size) return STG_E_INVALIDPOINTER;
    *size = bytes_->size();
    return S_OK;
  }

  // Writes already land in the shared bytes, so there is nothing to flush.
  HRESULT Commit() override { return S_OK; }

 protected:
  std::shared_ptr<Bytes> bytes_;
  bool writable_;
  // Set by Write and SetSize. FileStream uses it to decide whether its file must be written.
  bool changed_ = false;
  std::uint64_t position_ = 0;
};

// Writes a stream's file whole or not at all.
bool WriteFileWhole(const fs::path& path, const Bytes& bytes) {
  return ReplaceFile(path.string(), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, 0644);
}

class FileStream;
// The streams of a folder storage that are open, for the storage's Commit. Shared by the
// storage and its streams, so that either may go first.
struct OpenStreams {
  // Raw pointers are held here. Each FileStream adds itself on construction and removes itself on
  // destruction, so the list holds only live streams.
  std::vector<FileStream*> List;
};

// A stream of a folder storage: its file's bytes in memory, written back when committed.
class FileStream final : public MemoryStream {
 public:
  FileStream(std::shared_ptr<Bytes> bytes, bool writable, fs::path path, std::shared_ptr<OpenStreams> open)
      : MemoryStream(std::move(bytes), writable), path_(std::move(path)), open_(std::move(open)) {
    open_->List.push_back(this);
  }
  // Changes not committed yet are kept rather than lost; nobody is left to hear of a failure.
  ~FileStream() override {
    // Unregister first so that a storage Commit running later cannot reach this stream.
    std::erase(open_->List, this);
    if (changed_) WriteFileWhole(path_, *bytes_);
  }

  HRESULT Commit() override {
    // An unchanged stream never rewrites its file.
    if (!changed_) return S_OK;
    if (!WriteFileWhole(path_, *bytes_)) return STG_E_WRITEFAULT;
    // Cleared only after a successful write, so a failed commit is retried by a later Commit or by
    // the destructor.
    changed_ = false;
    return S_OK;
  }

 private:
  fs::path path_;
  std::shared_ptr<OpenStreams> open_;
};

class MemoryStorage final : public ComObject<IStorage> {
 public:
  HRESULT CreateStream(const std::string& name, std::uint32_t mode, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
    auto it = Find(name);
    if (it != streams_.end()) {
      // Clearing in place empties the element for streams that are already open too, though their
      // positions stay where they were.
      if ((mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
      it->second->clear();
    } else {
      // A new element keeps the caller's spelling of the name, and later look-ups ignore case.
      streams_.emplace_back(name, std::make_shared<Bytes>());
      it = std::prev(streams_.end());
    }
    *stream = MakeCom<MemoryStream>(it->second, true).Detach();
    return S_OK;
  }

  HRESULT OpenStream(const std::string& name, std::uint32_t mode, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
    const auto it = Find(name);
    if (it == streams_.end()) return STG_E_FILENOTFOUND;
    *stream = MakeCom<MemoryStream>(it->second, CanWrite(mode)).Detach();
    return S_OK;
  }

  HRESULT DestroyElement(const std::string& name) override {
    const auto it = Find(name);
    if (it == streams_.end()) return STG_E_FILENOTFOUND;
    // This only drops the storage's reference. Open streams keep the bytes alive but are no longer
    // reachable by name.
    streams_.erase(it);
    return S_OK;
  }

  HRESULT ElementNames(std::vector<std::string>* names) override {
    if (!names) return STG_E_INVALIDPOINTER;
    names->clear();
    for (const auto& s : streams_) names->push_back(s.first);
    // Names come back sorted, not in creation order.
    std::sort(names->begin(), names->end());
    return S_OK;
  }

  HRESULT Commit() override { return S_OK; }

 private:
  using Streams = std::vector<std::pair<std::string, std::shared_ptr<Bytes>>>;
  Streams::iterator Find(const std::string& name) {
    return std::find_if(streams_.begin(), streams_.end(),
                        [&](const auto& s) { return SameName(s.first, name); });
  }
  Streams streams_;
};

class FolderStorage final : public ComObject<IStorage> {
 public:
  explicit FolderStorage(fs::path folder) : folder_(std::move(folder)) {}

  HRESULT CreateStream(const std::string& name, std::uint32_t mode, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
    fs::path path = FileOf(name);
    // With STGM_CREATE an existing file is reused under its own spelling and emptied.
    if (!path.empty() && (mode & STGM_CREATE) == 0) return STG_E_FILEALREADYEXISTS;
    if (path.empty()) path = folder_ / name;
    // The file exists from now on, empty until the stream commits.
    if (!WriteFileWhole(path, {})) return STG_E_ACCESSDENIED;
    // Each folder stream owns its copy of the file's bytes. Two streams on one file do not see
    // each other's writes, and the last one to commit decides the content.
    return Open(path, std::make_shared<Bytes>(), true, stream);
  }

  HRESULT OpenStream(const std::string& name, std::uint32_t mode, IStream** stream) override {
    if (!stream) return STG_E_INVALIDPOINTER;
    *stream = nullptr;
    if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
    const fs::path path = FileOf(name);
    if (path.empty()) return STG_E_FILENOTFOUND;
    std::error_code ec;
    // The size is checked before reading so that an oversized file is refused without loading it.
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return STG_E_READFAULT;
    if (size > kMaxStreamSize) return STG_E_MEDIUMFULL;
    auto bytes = std::make_shared<Bytes>();
    try {
      std::ifstream in(path, std::ios::binary);
      if (!in) return STG_E_ACCESSDENIED;
      bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      if (in.bad()) return STG_E_READFAULT;
    } catch (const std::bad_alloc&) {
      return STG_E_MEDIUMFULL;
    }
    return Open(path, std::move(bytes), CanWrite(mode), stream);
  }

  HRESULT DestroyElement(const std::string& name) override {
    if (!IsValidElementName(name)) return STG_E_INVALIDNAME;
    const fs::path path = FileOf(name);
    if (path.empty()) return STG_E_FILENOTFOUND;
    std::error_code ec;
    fs::remove(path, ec);
    return ec ? STG_E_ACCESSDENIED : S_OK;
  }

  HRESULT ElementNames(std::vector<std::string>* names) override {
    if (!names) return STG_E_INVALIDPOINTER;
    names->clear();
    std::error_code ec;
    // If the folder cannot be listed, the loop does not run and ec reports STG_E_READFAULT.
    // Entries that are not regular files or have invalid names are skipped.
    for (const auto& entry : fs::directory_iterator(folder_, ec)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && IsValidElementName(name)) names->push_back(name);
    }
    if (ec) return STG_E_READFAULT;
    std::sort(names->begin(), names->end());
    return S_OK;
  }

  // Every open stream is tried even after one fails, and the status of the last failure is
  // returned.
  HRESULT Commit() override {
    HRESULT result = S_OK;
    for (FileStream* stream : open_->List)
      if (const HRESULT hr = stream->Commit(); Failed(hr)) result = hr;
    return result;
  }

 private:
  // The file of an existing stream, found without regard to letter case; empty when none.
  fs::path FileOf(const std::string& name) const {
    // A folder that cannot be listed is treated as having no such file.
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder_, ec))
      if (entry.is_regular_file() && SameName(entry.path().filename().string(), name)) return entry.path();
    return {};
  }

  HRESULT Open(const fs::path& path, std::shared_ptr<Bytes> bytes, bool writable, IStream** stream) {
    *stream = MakeCom<FileStream>(std::move(bytes), writable, path, open_).Detach();
    return S_OK;
  }

  fs::path folder_;
  // Shared so the list stays valid for streams that outlive the storage.
  std::shared_ptr<OpenStreams> open_ = std::make_shared<OpenStreams>();
};

}  // namespace

bool IsValidElementName(const std::string& name) {
  if (name.empty() || name.size() > 31 || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 32 || c == '/' || c == '\\' || c == ':' || c == '!';
  });
}

// The bytes are copied, so the caller's span need not outlive the stream.
ComPtr<IStream> MakeMemoryStream(std::span<const std::uint8_t> bytes) {
  return MakeCom<MemoryStream>(std::make_shared<Bytes>(bytes.begin(), bytes.end()), true);
}

std::vector<std::uint8_t> StreamBytes(IStream& stream) {
  std::uint64_t position = 0, size = 0;
  // The caller's position is saved first and restored after reading, whether or not the read
  // succeeded.
  if (Failed(stream.Seek(0, STREAM_SEEK_CUR, &position)) || Failed(stream.Size(&size)))
    throw KivException("Stream read error");
  Bytes bytes(size);
  std::uint32_t read = 0;
  HRESULT hr = stream.Seek(0, STREAM_SEEK_SET, nullptr);
  if (Succeeded(hr)) hr = stream.Read(bytes.data(), static_cast<std::uint32_t>(size), &read);
  stream.Seek(static_cast<std::int64_t>(position), STREAM_SEEK_SET, nullptr);
  // A short read is an error as well: a 10-byte stream that yields 7 bytes throws.
  if (Failed(hr) || read != size) throw KivException("Stream read error");
  return bytes;
}

ComPtr<IStorage> MakeMemoryStorage() { return MakeCom<MemoryStorage>(); }

ComPtr<IStorage> MakeFolderStorage(const std::string& folder) {
  std::error_code ec;
  // create_directories succeeds when the folder already exists. is_directory catches a path that
  // exists but is not a folder.
  fs::create_directories(folder, ec);
  if (ec || !fs::is_directory(folder, ec)) throw KivException("Cannot create folder " + folder);
  return MakeCom<FolderStorage>(fs::path(folder));
}

HRESULT MemoryPropertyBag::Read(const std::string& name, Variant* value, IErrorLog* log) {
  if (!value) return E_POINTER;
  const Variant* stored = Find(name);
  if (!stored) return E_INVALIDARG;
  // An empty *value asks for the stored value as it is. Otherwise the stored value is converted to
  // the type *value already holds.
  if (value->Type() == VT_EMPTY) {
    *value = *stored;
    return S_OK;
  }
  try {
    *value = stored->ChangeType(value->Type());
  } catch (const ComError& e) {
    // A conversion failure is reported to the log, when there is one, under the property's name,
    // and its status is returned.
    if (log) log->AddError(name, ExcepInfo{e.Code(), "", e.what()});
    return e.Code();
  }
  return S_OK;
}

HRESULT MemoryPropertyBag::Write(const std::string& name, const Variant* value) {
  if (!value) return E_POINTER;
  for (auto& [key, stored] : values_) {
    // An existing entry matching without regard to case is overwritten and keeps its first
    // spelling. Otherwise a new entry is appended.
    if (SameName(key, name)) {
      stored = *value;
      return S_OK;
    }
  }
  values_.emplace_back(name, *value);
  return S_OK;
}

const Variant* MemoryPropertyBag::Find(const std::string& name) const {
  // Returns the first entry whose key matches without regard to case, or null.
  for (const auto& [key, stored] : values_)
    if (SameName(key, name)) return &stored;
  return nullptr;
}
}  // namespace kiv::com
