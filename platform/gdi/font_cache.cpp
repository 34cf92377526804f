#include "platform/gdi/font_cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string_view>
#include <tuple>
#include <vector>

#include "platform/files.h"
#include "platform/gdi/fonts.h"

namespace kiv::gdi {

namespace {

constexpr std::string_view kHeader = "kivplot font-match 1";

struct FileId {
  bool exists = false;
  std::int64_t mtime = 0;  // nanoseconds
  std::int64_t size = 0;
  friend bool operator==(const FileId&, const FileId&) = default;
};

FileId Identify(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  return {true, static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_size)};
}

struct Entry {
  std::string file;
  int index = 0;
  FileId id;
};

using Key = std::tuple<std::string, bool, bool>;

struct State {
  std::mutex lock;
  std::string path;
  bool loaded = false;
  std::string stamp;  // of the font configuration, as found when the file was loaded
  std::map<Key, Entry> entries;
};

State& TheState() {
  static State* state = new State;  // never destroyed: used until the process ends
  return *state;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// A directory from an XDG variable, or its default under the home folder; empty when neither
// is known. Relative values are ignored, as the convention asks.
std::string XdgDir(const char* variable, const char* underHome) {
  std::string dir = Env(variable);
  if (!dir.empty() && dir[0] == '/') return dir;
  std::string home = Env("HOME");
  if (home.empty() || home[0] != '/') return {};
  return home + "/" + underHome;
}

// What the outcome of a font match depends on besides the request: the configuration files,
// the system's and the user's font caches (rewritten whenever fonts are added or removed),
// the user's font folders, and the variables that redirect the configuration or choose the
// language. Any change gives another stamp and so a new cache.
std::string ConfigurationStamp() {
  std::vector<std::string> paths = {"/etc/fonts/fonts.conf", "/etc/fonts/conf.d", "/var/cache/fontconfig"};
  if (std::string d = XdgDir("XDG_CONFIG_HOME", ".config"); !d.empty()) paths.push_back(d + "/fontconfig");
  if (std::string d = XdgDir("XDG_CACHE_HOME", ".cache"); !d.empty()) paths.push_back(d + "/fontconfig");
  if (std::string d = XdgDir("XDG_DATA_HOME", ".local/share"); !d.empty()) paths.push_back(d + "/fonts");
  if (std::string home = Env("HOME"); !home.empty()) {
    paths.push_back(home + "/.fonts");
    paths.push_back(home + "/.fonts.conf");
  }
  std::string stamp;
  for (const char* v : {"FONTCONFIG_FILE", "FONTCONFIG_PATH", "FONTCONFIG_SYSROOT", "FC_LANG", "LC_ALL",
                        "LC_CTYPE", "LANG", "LANGUAGE"})
    stamp += Env(v) + "|";
  for (const auto& p : paths) {
    const FileId id = Identify(p);
    stamp += p + ":" + (id.exists ? std::to_string(id.mtime) + "," + std::to_string(id.size) : "-") + "|";
  }
  return stamp;
}

// Splits a line at tabs into exactly n fields.
bool Fields(std::string_view line, std::size_t n, std::vector<std::string_view>& out) {
  out.clear();
  for (;;) {
    const auto tab = line.find('\t');
    out.push_back(line.substr(0, tab));
    if (tab == std::string_view::npos) break;
    line.remove_prefix(tab + 1);
  }
  return out.size() == n;
}

template <typename T>
bool Number(std::string_view s, T& value) {
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  return ec == std::errc() && end == s.data() + s.size() && !s.empty();
}

bool Flag(std::string_view s, bool& value) {
  if (s != "0" && s != "1") return false;
  value = s == "1";
  return true;
}

// Reads the whole file; false when it cannot be read or is unreasonably large.
bool ReadAll(const std::string& path, std::string& text) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buffer[4096];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    text.append(buffer, static_cast<std::size_t>(n));
    if (text.size() > (1u << 20)) {
      ok = false;
      break;
    }
  }
  ::close(fd);
  return ok;
}

// The entries of the file when it is whole and made under this configuration; nothing
// otherwise. The last line counts the entries, so that a cut file is seen as damaged.
std::map<Key, Entry> Parse(const std::string& text, const std::string& stamp) {
  std::map<Key, Entry> entries;
  std::vector<std::string_view> lines;
  std::string_view rest = text;
  while (!rest.empty()) {
    const auto nl = rest.find('\n');
    if (nl == std::string_view::npos) return {};  // the last line is not finished
    lines.push_back(rest.substr(0, nl));
    rest.remove_prefix(nl + 1);
  }
  if (lines.size() < 3 || lines[0] != kHeader || lines[1] != "stamp\t" + stamp) return {};
  std::vector<std::string_view> f;
  std::size_t count = 0;
  if (!Fields(lines.back(), 2, f) || f[0] != "end" || !Number(f[1], count) || count != lines.size() - 3)
    return {};
  for (std::size_t i = 2; i + 1 < lines.size(); ++i) {
    Entry e;
    bool bold = false, italic = false;
    if (!Fields(lines[i], 7, f) || f[0].empty() || !Flag(f[1], bold) || !Flag(f[2], italic) || f[3].empty() ||
        f[3][0] != '/' || !Number(f[4], e.index) || e.index < 0 || !Number(f[5], e.id.mtime) ||
        !Number(f[6], e.id.size) || e.id.size < 0)
      return {};
    e.id.exists = true;
    e.file = f[3];
    entries[{std::string(f[0]), bold, italic}] = std::move(e);
  }
  return entries;
}

void Load(State& s) {
  if (s.loaded) return;
  s.loaded = true;
  s.stamp = ConfigurationStamp();
  std::string text;
  if (ReadAll(s.path, text)) s.entries = Parse(text, s.stamp);
}

// Makes the folders of a path that are missing, readable by the user only.
void MakeParents(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1))
    ::mkdir(path.substr(0, slash).c_str(), 0700);
}

// Writes the whole cache over the file, whole or not at all: a reader never sees half a
// file, and a failure leaves the old file (or none) in place.
void Save(const State& s) {
  std::string text(kHeader);
  text += "\nstamp\t" + s.stamp + "\n";
  for (const auto& [key, e] : s.entries) {
    text += std::get<0>(key) + "\t" + (std::get<1>(key) ? "1" : "0") + "\t" + (std::get<2>(key) ? "1" : "0") +
            "\t" + e.file + "\t" + std::to_string(e.index) + "\t" + std::to_string(e.id.mtime) + "\t" +
            std::to_string(e.id.size) + "\n";
  }
  text += "end\t" + std::to_string(s.entries.size()) + "\n";
  MakeParents(s.path);
  ReplaceFile(s.path, text, 0600);
}

bool Storable(const std::string& s) { return !s.empty() && s.find_first_of("\t\n") == std::string::npos; }

}  // namespace

void SetFontMatchCacheFile(std::string path) {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  s.path = std::move(path);
  s.loaded = false;
  s.entries.clear();
}

std::string DefaultFontMatchCacheFile() {
  const std::string dir = XdgDir("XDG_CACHE_HOME", ".cache");
  return dir.empty() ? std::string() : dir + "/kivplot/font-match";
}

namespace detail {

bool CachedFontMatch(const std::string& family, bool bold, bool italic, std::string& file, int& index) {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  if (s.path.empty()) return false;
  Load(s);
  const auto it = s.entries.find({family, bold, italic});
  if (it == s.entries.end() || Identify(it->second.file) != it->second.id) return false;
  file = it->second.file;
  index = it->second.index;
  return true;
}

void RememberFontMatch(const std::string& family, bool bold, bool italic, const std::string& file,
                       int index) {
  State& s = TheState();
  std::lock_guard guard(s.lock);
  if (s.path.empty() || !Storable(family) || !Storable(file) || file[0] != '/' || index < 0) return;
  Load(s);
  const FileId id = Identify(file);
  if (!id.exists) return;
  s.entries[{family, bold, italic}] = {file, index, id};
  Save(s);
}

}  // namespace detail

}  // namespace kiv::gdi
