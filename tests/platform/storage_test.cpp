/*
 * Tests the storage layer, which uses COM-style HRESULT codes: a memory stream with seek, read,
 * write and resize, the rules for element names, memory and folder storages that hold named
 * streams, and a property bag of variants read by name. Small helpers read a stream in one call,
 * write text and assert that all of it was written, and give each test an emptied folder. The same
 * create, open and destroy checks run over both kinds of storage. A second folder storage over the
 * same folder then checks what reached the files.
 */
#include "platform/com/storage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kiv::com {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Reads at most 64 bytes from the current position in one call and trims the buffer to the count
// read; it uses EXPECT, not ASSERT, because gtest's ASSERT macros need a function returning void.
Bytes ReadAll(IStream& s) {
  Bytes out(64);
  std::uint32_t n = 0;
  EXPECT_TRUE(Succeeded(s.Read(out.data(), static_cast<std::uint32_t>(out.size()), &n)));
  out.resize(n);
  return out;
}

void WriteText(IStream& s, const std::string& text) {
  std::uint32_t n = 0;
  ASSERT_EQ(s.Write(text.data(), static_cast<std::uint32_t>(text.size()), &n), S_OK);
  ASSERT_EQ(n, text.size());
}

// The folder lies under KIV_TEST_OUT when that variable is set, else under the system temporary
// directory; it is removed first so every run starts without streams left by an earlier one.
fs::path TestFolder(const std::string& name) {
  const char* out = std::getenv("KIV_TEST_OUT");
  const fs::path dir = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  return dir;
}

TEST(MemoryStream, ReadsWritesAndSeeks) {
  const Bytes start{1, 2, 3, 4, 5};
  ComPtr<IStream> s = MakeMemoryStream(start);
  std::uint8_t two[2];
  std::uint32_t n = 0;
  ASSERT_EQ(s->Read(two, 2, &n), S_OK);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(two[1], 2);

  // Each row seeks from where the row before left off: after reading 2 bytes, +1 from the current
  // position gives 3, -1 from the end of 5 bytes gives 4, and 10 past the end gives 15; position
  // is compared only when the seek succeeds.
  const struct {
    std::int64_t offset;
    std::uint32_t origin;
    HRESULT status;
    std::uint64_t position;
  } seeks[] = {
      {1, STREAM_SEEK_CUR, S_OK, 3},   {-1, STREAM_SEEK_END, S_OK, 4},
      {0, STREAM_SEEK_SET, S_OK, 0},   {-1, STREAM_SEEK_SET, STG_E_INVALIDFUNCTION, 0},
      {10, STREAM_SEEK_END, S_OK, 15}, {0, 7, STG_E_INVALIDFUNCTION, 15},
  };
  for (const auto& c : seeks) {
    std::uint64_t position = 99;
    EXPECT_EQ(s->Seek(c.offset, c.origin, &position), c.status) << c.offset << " from " << c.origin;
    if (Succeeded(c.status)) {
      EXPECT_EQ(position, c.position);
    }
  }
  // Past the end: nothing to read, and a write fills the gap with zeros.
  EXPECT_EQ(s->Read(two, 2, &n), S_FALSE);
  EXPECT_EQ(n, 0u);
  // Writing at position 15 of a 5-byte stream grows it to 16 bytes, with bytes 5 to 14 set to
  // zero.
  WriteText(*s, "x");
  std::uint64_t size = 0;
  ASSERT_EQ(s->Size(&size), S_OK);
  EXPECT_EQ(size, 16u);
  EXPECT_EQ(StreamBytes(*s), (Bytes{1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'x'}));
  // Shrinking keeps the first bytes and drops the rest.
  ASSERT_EQ(s->SetSize(2), S_OK);
  EXPECT_EQ(StreamBytes(*s), (Bytes{1, 2}));
}

TEST(Storage, ElementNames) {
  const struct {
    std::string name;
    bool valid;
  } cases[] = {
      {"CONTROLSAVESTREAM", true},
      {"a b.c", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a\\b", false},
      {"a:b", false},
      {"a!b", false},
      {std::string(31, 'n'), true},
      {std::string(32, 'n'), false},
      {std::string("a\nb"), false},
  };
  // Names of up to 31 characters pass and 32 fail; empty names, dot names, backslash, colon, '!'
  // and a newline are refused.
  for (const auto& c : cases) EXPECT_EQ(IsValidElementName(c.name), c.valid) << c.name;
}

// The same rules for both storages: create, open without regard to case, refuse to create
// over an existing stream, read-only streams, destroy.
TEST(Storage, StreamsByName) {
  const fs::path folder = TestFolder("storage-rules");
  // The same checks run on a memory storage and on a folder storage over the emptied folder.
  for (ComPtr<IStorage> storage : {MakeMemoryStorage(), MakeFolderStorage(folder.string())}) {
    IStream* raw = nullptr;
    ASSERT_EQ(storage->CreateStream("Data", STGM_READWRITE, &raw), S_OK);
    {
      // The block ends this wrapper before the storage is used again.
      auto s = ComPtr<IStream>::Attach(raw);
      WriteText(*s, "hello");
      ASSERT_EQ(s->Commit(), S_OK);
    }
    // Names compare without regard to case, so DATA collides with Data, and the failed call leaves
    // raw null.
    EXPECT_EQ(storage->CreateStream("DATA", STGM_READWRITE, &raw), STG_E_FILEALREADYEXISTS);
    EXPECT_EQ(raw, nullptr);
    EXPECT_EQ(storage->OpenStream("missing", STGM_READ, &raw), STG_E_FILENOTFOUND);
    // A name with a parent step or a slash is not a valid element name and gives
    // STG_E_INVALIDNAME, both on open and on create.
    EXPECT_EQ(storage->OpenStream("../Data", STGM_READ, &raw), STG_E_INVALIDNAME);
    EXPECT_EQ(storage->CreateStream("a/b", STGM_CREATE | STGM_READWRITE, &raw), STG_E_INVALIDNAME);
    ASSERT_EQ(storage->OpenStream("data", STGM_READ, &raw), S_OK);
    {
      auto s = ComPtr<IStream>::Attach(raw);
      EXPECT_EQ(ReadAll(*s), (Bytes{'h', 'e', 'l', 'l', 'o'}));
      std::uint32_t n = 0;
      // A stream opened with STGM_READ refuses writes.
      EXPECT_EQ(s->Write("x", 1, &n), STG_E_ACCESSDENIED);
    }
    // STGM_CREATE empties an existing stream.
    ASSERT_EQ(storage->CreateStream("data", STGM_CREATE | STGM_READWRITE, &raw), S_OK);
    // The temporary wrapper is destroyed at the end of this statement, so the emptied stream is
    // let go at once.
    ComPtr<IStream>::Attach(raw);
    std::vector<std::string> names;
    ASSERT_EQ(storage->ElementNames(&names), S_OK);
    // The listing keeps the case the stream was first created with, not the case of later opens.
    EXPECT_EQ(names, std::vector<std::string>{"Data"});
    ASSERT_EQ(storage->OpenStream("Data", STGM_READ, &raw), S_OK);
    EXPECT_TRUE(ReadAll(*ComPtr<IStream>::Attach(raw)).empty());
    ASSERT_EQ(storage->DestroyElement("Data"), S_OK);
    // Destroying the same name a second time reports that it is not found.
    EXPECT_EQ(storage->DestroyElement("Data"), STG_E_FILENOTFOUND);
  }
}

// A folder storage's streams are files: what one storage commits, another over the same
// folder reads; an uncommitted change reaches the file when the stream goes.
TEST(Storage, FolderStreamsAreFiles) {
  const fs::path folder = TestFolder("storage-folder");
  {
    ComPtr<IStorage> storage = MakeFolderStorage(folder.string());
    IStream* raw = nullptr;
    ASSERT_EQ(storage->CreateStream("One", STGM_READWRITE, &raw), S_OK);
    auto one = ComPtr<IStream>::Attach(raw);
    WriteText(*one, "first");
    // Committing the storage makes the written bytes visible in the file while the stream is still
    // open.
    ASSERT_EQ(storage->Commit(), S_OK);
    std::ifstream in(folder / "One", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "first");

    ASSERT_EQ(storage->CreateStream("Two", STGM_READWRITE, &raw), S_OK);
    // This stream is written through a temporary and never committed, so it is let go at the end
    // of the statement.
    WriteText(*ComPtr<IStream>::Attach(raw), "second");
  }
  // A new storage over the same folder, opened after the first one is gone, sees both streams.
  ComPtr<IStorage> again = MakeFolderStorage(folder.string());
  std::vector<std::string> names;
  ASSERT_EQ(again->ElementNames(&names), S_OK);
  EXPECT_EQ(names, (std::vector<std::string>{"One", "Two"}));
  IStream* raw = nullptr;
  ASSERT_EQ(again->OpenStream("two", STGM_READ, &raw), S_OK);
  EXPECT_EQ(ReadAll(*ComPtr<IStream>::Attach(raw)), (Bytes{'s', 'e', 'c', 'o', 'n', 'd'}));
  // No temporary files are left beside the streams.
  int files = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++files;
  // Only the two stream files are in the folder.
  EXPECT_EQ(files, 2);
}

TEST(PropertyBag, ReadsByNameWithCoercion) {
  ComPtr<MemoryPropertyBag> bag = MakeCom<MemoryPropertyBag>();
  const Variant text("12");
  ASSERT_EQ(bag->Write("Base64", &text), S_OK);
  Variant any;
  // Names are case-insensitive, and an empty Variant receives the stored value as it is.
  ASSERT_EQ(bag->Read("BASE64", &any, nullptr), S_OK);
  EXPECT_EQ(any, text);
  Variant number(std::int32_t{0});
  // A Variant that already has a type asks for coercion: the stored "12" is read as the int 12.
  ASSERT_EQ(bag->Read("base64", &number, nullptr), S_OK);
  EXPECT_EQ(number, Variant(std::int32_t{12}));
  Variant missing;
  // An unknown name gives E_INVALIDARG, and a null destination gives E_POINTER.
  EXPECT_EQ(bag->Read("Other", &missing, nullptr), E_INVALIDARG);
  EXPECT_EQ(bag->Read("Base64", nullptr, nullptr), E_POINTER);
  const Variant replaced("x");
  ASSERT_EQ(bag->Write("base64", &replaced), S_OK);
  // Writing a name that differs only in case replaces the value instead of adding a second one.
  EXPECT_EQ(bag->Count(), 1u);
  Variant wrong(std::int32_t{0});
  // The replaced value "x" cannot be coerced to an int.
  EXPECT_EQ(bag->Read("Base64", &wrong, nullptr), DISP_E_TYPEMISMATCH);
}

}  // namespace
}  // namespace kiv::com
