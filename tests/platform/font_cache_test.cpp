/*
 * Tests the font-match cache file that detail::ResolvedFamily reads before matching and writes
 * back after. Each test points the cache at a file in a fresh folder of its own. It fills that
 * file with two header lines, tab-separated entries and an "end" line holding the entry count,
 * then checks both the answer and what was rewritten. A suite-wide seed run learns a valid header
 * and the Liberation Mono file path from a real cache; when that fails, every test skips.
 * SetFontMatchCacheFile must follow each write so the cache is read again, and TearDown turns the
 * cache off.
 */
#include "platform/gdi/font_cache.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi/fonts.h"

namespace kiv::gdi {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

void WriteText(const fs::path& path, const std::string& text) {
  // Truncates, so each call replaces the whole file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // getline drops each newline, so "a\nb\n" gives two lines, not three.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The line of the cache for a family, or "" when it has none.
std::string EntryOf(const fs::path& cache, const std::string& family) {
  // The tab after the family makes this a whole-name prefix test, so asking for "Hit" does not
  // match a "Hit Face" line; the first match wins.
  for (const auto& line : Lines(ReadText(cache)))
    if (line.rfind(family + "\t", 0) == 0) return line;
  return {};
}

std::string Field(const std::string& line, int n) {
  std::istringstream in(line);
  std::string field;
  // Reads n+1 tab-separated pieces and keeps the last, counting from zero: field 3 of "Hit
  // Face\t0\t0\t/f.ttf\t…" is "/f.ttf", and an empty line gives "".
  for (int i = 0; i <= n; ++i) std::getline(in, field, '\t');
  return field;
}

fs::path OutFolder(const std::string& name) {
  const char* out = std::getenv("KIV_TEST_OUT");
  // KIV_TEST_OUT wins over the system temp folder; remove_all clears a previous run, and the
  // folder itself is left for the caller to create.
  const fs::path dir = fs::path(out != nullptr ? out : fs::temp_directory_path().string()) / name;
  fs::remove_all(dir);
  return dir;
}

// Each test works in a folder of its own with the cache on, and the cache turned off after.
class FontMatchCache : public ::testing::Test {
 protected:
  // A monospaced face, which no unknown family falls back to, is the cache's answer in the
  // tests: seen through the cache, its file is known and the header is a valid one.
  static void SetUpTestSuite() {
    const fs::path seed = OutFolder("font-cache-seed") / "font-match";
    // The seed folder has just been emptied, so resolving below has to match and write a fresh
    // cache there.
    SetFontMatchCacheFile(seed.string());
    // Only a system that maps Courier New to Liberation Mono fills monoFile_; otherwise SetUp
    // skips every test.
    if (detail::ResolvedFamily("Courier New") != "Liberation Mono") return;
    const auto lines = Lines(ReadText(seed));
    // A usable seed has two header lines, at least one entry and the end line.
    if (lines.size() < 4) return;
    header_ = lines[0] + "\n" + lines[1] + "\n";
    monoFile_ = Field(EntryOf(seed, "Liberation Mono"), 3);
  }
  void SetUp() override {
    if (monoFile_.empty()) GTEST_SKIP() << "Liberation Mono is missing";
    // The folder takes the test's name and is emptied first, so nothing carries over between tests
    // or runs.
    dir_ = OutFolder("font-cache-" +
                     std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    cache_ = dir_ / "kivplot" / "font-match";
    // The "kivplot" folder is made here, which AnUnwritableFolderMeansNoCache counts as one of its
    // two entries.
    fs::create_directories(cache_.parent_path());
    SetFontMatchCacheFile(cache_.string());
  }
  void TearDown() override { SetFontMatchCacheFile(""); }

  // A cache line naming a file, with the file's present size and time unless told otherwise.
  static std::string Line(const std::string& family, const fs::path& file, long sizeChange = 0) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0);
    // Modification time in nanoseconds: 5 s and 7 ns give 5000000007. Fields are family, 0, 0,
    // file, 0, time, size, and a sizeChange of 1 records a size the file no longer has.
    const long long ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return family + "\t0\t0\t" + file.string() + "\t0\t" + std::to_string(ns) + "\t" +
           std::to_string(static_cast<long>(st.st_size) + sizeChange) + "\n";
  }
  // Writes a cache of these lines and makes the font set-up read it afresh.
  void WriteCache(const std::vector<std::string>& lines) {
    std::string text = header_;
    for (const auto& l : lines) text += l;
    // The end line holds the entry count, so three lines end with "end\t3".
    WriteText(cache_, text + "end\t" + std::to_string(lines.size()) + "\n");
    SetFontMatchCacheFile(cache_.string());
  }

  fs::path dir_, cache_;
  // Shared by all tests and filled once by SetUpTestSuite.
  static inline std::string header_, monoFile_;
};

TEST_F(FontMatchCache, AValidEntryAnswersWithoutMatching) {
  WriteCache({Line("Hit Face", monoFile_)});
  // A family the system would never map to a monospaced face comes back as one, so the answer came
  // from the cache.
  EXPECT_EQ(detail::ResolvedFamily("Hit Face"), "Liberation Mono");
}

TEST_F(FontMatchCache, AMissIsMatchedAndWrittenBack) {
  WriteCache({Line("Kept Face", monoFile_)});
  const std::string family = detail::ResolvedFamily("Missing Face");
  // A monospaced answer would mean the miss was served from the cache.
  EXPECT_NE(family, "Liberation Mono");
  const std::string entry = EntryOf(cache_, "Missing Face");
  ASSERT_FALSE(entry.empty());
  EXPECT_TRUE(fs::exists(Field(entry, 3)));
  EXPECT_FALSE(EntryOf(cache_, "Kept Face").empty());  // earlier entries are kept
}

TEST_F(FontMatchCache, AChangedFontFileIsMatchedAfresh) {
  const fs::path copy = dir_ / "copy.ttf";
  // The copy has its own time and size, which Line records below.
  fs::copy_file(monoFile_, copy);
  WriteCache({Line("Copied Face", copy), Line("Changed Face", copy), Line("Resized Face", monoFile_, 1)});
  EXPECT_EQ(detail::ResolvedFamily("Copied Face"), "Liberation Mono");
  // One appended byte changes the copy's size and time after "Copied Face" has already been
  // answered from it.
  std::ofstream(copy, std::ios::binary | std::ios::app) << '\0';
  EXPECT_NE(detail::ResolvedFamily("Changed Face"), "Liberation Mono");
  // The rewritten entry no longer names the changed copy.
  EXPECT_NE(Field(EntryOf(cache_, "Changed Face"), 3), copy.string());
  // This file is untouched, but its entry records a size one too large.
  EXPECT_NE(detail::ResolvedFamily("Resized Face"), "Liberation Mono");
  EXPECT_NE(Field(EntryOf(cache_, "Resized Face"), 3), monoFile_);
}

TEST_F(FontMatchCache, ADamagedOrForeignFileIsIgnoredAndRewritten) {
  const std::string entry = Line("Damaged Face", monoFile_);
  const std::vector<std::string> files = {
      "garbage\n\x01\x02",
      header_ + entry,                                       // cut before its last line
      header_ + entry + "end\t2\n",                          // wrong count
      header_ + "Damaged Face\t0\t2\tx\t0\t0\t0\nend\t1\n",  // bad fields
      "kivplot font-match 1\nstamp\tanother configuration\n" + entry + "end\t1\n",  // other fonts
  };
  int n = 0;
  for (const auto& text : files) {
    SCOPED_TRACE(n);
    const std::string family = "Damaged Face " + std::to_string(n++);
    std::string own = text;
    // Replaces the 12 characters before each tab, so "Damaged Face\t" becomes "Damaged Face 0\t"
    // and each case asks for a family no earlier case cached; the new text no longer matches,
    // which ends the loop.
    for (std::size_t at; (at = own.find("Damaged Face\t")) != std::string::npos;) own.replace(at, 12, family);
    WriteText(cache_, own);
    SetFontMatchCacheFile(cache_.string());
    EXPECT_NE(detail::ResolvedFamily(family), "Liberation Mono");
    const auto lines = Lines(ReadText(cache_));
    // The file is rebuilt from scratch: header, the one new entry and "end\t1", so nothing damaged
    // or foreign survives.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0] + "\n" + lines[1] + "\n", header_);
    EXPECT_EQ(lines[3], "end\t1");
    EXPECT_FALSE(EntryOf(cache_, family).empty());
  }
}

TEST_F(FontMatchCache, AnUnwritableFolderMeansNoCache) {
  // A plain file stands where the cache's folder would go, so that folder cannot be created.
  WriteText(dir_ / "not-a-folder", "");
  SetFontMatchCacheFile((dir_ / "not-a-folder" / "font-match").string());
  const std::string family = detail::ResolvedFamily("Unwritten Face");
  // Matching still answers, with one of the sans faces.
  EXPECT_TRUE(family == "DejaVu Sans" || family == "Liberation Sans") << family;
  EXPECT_TRUE(fs::is_regular_file(dir_ / "not-a-folder"));
  // Failing to write leaves the file in place and adds nothing beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()),
            2);  // kivplot, not-a-folder
}

TEST(FontMatchCacheFile, FollowsTheUsersCacheFolder) {
  const char* saved = std::getenv("XDG_CACHE_HOME");
  // Copied because a later setenv may change what the getenv pointer points to.
  const std::string keep = saved != nullptr ? saved : "";
  ::setenv("XDG_CACHE_HOME", "/some/cache", 1);
  // The cache file lives under "kivplot/font-match" in the cache folder.
  EXPECT_EQ(DefaultFontMatchCacheFile(), "/some/cache/kivplot/font-match");
  ::setenv("XDG_CACHE_HOME", "relative", 1);  // ignored: only absolute folders count
  const char* home = std::getenv("HOME");
  // With no usable XDG folder, an absolute HOME gives ~/.cache and anything else gives "".
  EXPECT_EQ(DefaultFontMatchCacheFile(),
            home != nullptr && home[0] == '/' ? std::string(home) + "/.cache/kivplot/font-match" : "");
  // Puts the variable back as it was, unset included.
  if (saved != nullptr)
    ::setenv("XDG_CACHE_HOME", keep.c_str(), 1);
  else
    ::unsetenv("XDG_CACHE_HOME");
}

}  // namespace
}  // namespace kiv::gdi
