// Structured storage of the component model: the byte stream a host hands an embedded object
// to save itself into, the storage (a set of named streams) that holds such streams, and the
// property bag of named values that text-based hosts use. Our storages are kept in memory or
// in a folder whose files are the streams; see MemoryStorage and FolderStorage.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

namespace kiv::com {

// Status codes of storages and streams.
constexpr HRESULT STG_E_INVALIDFUNCTION = Status(0x80030001);
constexpr HRESULT STG_E_FILENOTFOUND = Status(0x80030002);
constexpr HRESULT STG_E_ACCESSDENIED = Status(0x80030005);
constexpr HRESULT STG_E_INVALIDPOINTER = Status(0x80030009);
constexpr HRESULT STG_E_SEEKERROR = Status(0x80030019);
constexpr HRESULT STG_E_WRITEFAULT = Status(0x8003001D);
constexpr HRESULT STG_E_READFAULT = Status(0x8003001E);
constexpr HRESULT STG_E_FILEALREADYEXISTS = Status(0x80030050);
constexpr HRESULT STG_E_INVALIDPARAMETER = Status(0x80030057);
constexpr HRESULT STG_E_MEDIUMFULL = Status(0x80030070);
constexpr HRESULT STG_E_INVALIDNAME = Status(0x800300FC);

// Seek origins.
constexpr std::uint32_t STREAM_SEEK_SET = 0;
constexpr std::uint32_t STREAM_SEEK_CUR = 1;
constexpr std::uint32_t STREAM_SEEK_END = 2;

// Access modes of a storage's streams.
constexpr std::uint32_t STGM_READ = 0x0;
constexpr std::uint32_t STGM_WRITE = 0x1;
constexpr std::uint32_t STGM_READWRITE = 0x2;
constexpr std::uint32_t STGM_SHARE_EXCLUSIVE = 0x10;
constexpr std::uint32_t STGM_CREATE = 0x1000;

// A sequential byte stream with a position; reads and writes move the position.
class IStream : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{0000000C-0000-0000-C000-000000000046}");

  // Reads up to count bytes; *read (may be null) gets how many. Fewer than asked at the end
  // of the stream is a success (S_FALSE when none were left).
  virtual HRESULT Read(void* buffer, std::uint32_t count, std::uint32_t* read) = 0;
  // Writes count bytes at the position, growing the stream as needed.
  virtual HRESULT Write(const void* buffer, std::uint32_t count, std::uint32_t* written) = 0;
  // Moves the position relative to an origin (STREAM_SEEK_*); *position (may be null) gets
  // the new position. A position before the start fails with STG_E_INVALIDFUNCTION.
  virtual HRESULT Seek(std::int64_t offset, std::uint32_t origin, std::uint64_t* position) = 0;
  virtual HRESULT SetSize(std::uint64_t size) = 0;
  // The stream's length in bytes.
  virtual HRESULT Size(std::uint64_t* size) = 0;
  // Makes the changes lasting where the stream has a medium behind it (a file).
  virtual HRESULT Commit() = 0;

 protected:
  ~IStream() = default;
};

// A set of named streams. Names are 1 to 31 characters without '/', '\\', ':', '!' and
// control characters; they compare without regard to letter case.
class IStorage : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{0000000B-0000-0000-C000-000000000046}");

  // A new stream; with STGM_CREATE an existing one of the name is emptied, without it an
  // existing one fails with STG_E_FILEALREADYEXISTS.
  virtual HRESULT CreateStream(const std::string& name, std::uint32_t mode, IStream** stream) = 0;
  // An existing stream (STG_E_FILENOTFOUND when there is none), positioned at its start.
  virtual HRESULT OpenStream(const std::string& name, std::uint32_t mode, IStream** stream) = 0;
  virtual HRESULT DestroyElement(const std::string& name) = 0;
  // The names of the streams, sorted.
  virtual HRESULT ElementNames(std::vector<std::string>* names) = 0;
  // Makes the changes of every stream lasting.
  virtual HRESULT Commit() = 0;

 protected:
  ~IStorage() = default;
};

// Where a property bag reports the values it could not read.
class IErrorLog : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{3127CA40-446E-11CE-8135-00AA004BB851}");
  virtual HRESULT AddError(const std::string& propertyName, const ExcepInfo& error) = 0;

 protected:
  ~IErrorLog() = default;
};

// Named values that a host keeps as text (web pages, form files).
class IPropertyBag : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{55272A00-42CB-11CE-8135-00AA004BB851}");
  // The value of the name; E_INVALIDARG when the bag has none. A value of another type than
  // the one *value holds on entry is coerced to it (VT_EMPTY takes any type).
  virtual HRESULT Read(const std::string& name, Variant* value, IErrorLog* log) = 0;
  virtual HRESULT Write(const std::string& name, const Variant* value) = 0;

 protected:
  ~IPropertyBag() = default;
};

// Whether a stream or storage element name is acceptable (see IStorage).
bool IsValidElementName(const std::string& name);

// A stream held in memory, empty or holding a copy of the bytes, positioned at its start.
ComPtr<IStream> MakeMemoryStream(std::span<const std::uint8_t> bytes = {});
// The whole content of a stream, read from its start; its position is kept.
std::vector<std::uint8_t> StreamBytes(IStream& stream);

// A storage whose streams live in memory for as long as the storage does.
ComPtr<IStorage> MakeMemoryStorage();
// A storage backed by a folder: each stream is a file of the folder named like the stream.
// The folder is made when missing. A stream's changes reach its file, whole or not at all
// (through a new file renamed over it), when the stream or the storage commits them, or
// when the last reference to a changed stream goes. Raises when the folder cannot be made.
ComPtr<IStorage> MakeFolderStorage(const std::string& folder);

// A property bag held in memory; names compare without regard to letter case.
class MemoryPropertyBag final : public ComObject<IPropertyBag> {
 public:
  MemoryPropertyBag() = default;
  HRESULT Read(const std::string& name, Variant* value, IErrorLog* log) override;
  HRESULT Write(const std::string& name, const Variant* value) override;

  // The stored value, or null.
  const Variant* Find(const std::string& name) const;
  std::size_t Count() const { return values_.size(); }

 private:
  std::vector<std::pair<std::string, Variant>> values_;
};

}  // namespace kiv::com
