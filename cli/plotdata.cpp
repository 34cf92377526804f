#include "cli/plotdata.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "core/exceptions.h"

namespace kiv::cli {

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Splits one line into fields. A zero separator means runs of spaces or tabs.
void Split(std::string_view line, char sep, std::vector<std::string_view>& fields) {
  fields.clear();
  if (sep == 0) {
    std::size_t i = 0;
    while (i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
      if (i >= line.size()) break;
      std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
      fields.push_back(line.substr(start, i - start));
    }
    return;
  }
  std::size_t start = 0;
  for (;;) {
    std::size_t pos = line.find(sep, start);
    if (pos == std::string_view::npos) {
      fields.push_back(Trim(line.substr(start)));
      return;
    }
    fields.push_back(Trim(line.substr(start, pos - start)));
    start = pos + 1;
  }
}

bool ParseNumber(std::string_view field, double& value) {
  if (!field.empty() && field.front() == '+') field.remove_prefix(1);
  auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
  return ec == std::errc() && ptr == field.data() + field.size() && !field.empty();
}

char ChooseSeparator(std::string_view line) {
  for (char c : {'\t', ';', ','})
    if (line.find(c) != std::string_view::npos) return c;
  return 0;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Reads a well-formed row of `width` numbers straight from the text; false for anything
// else (missing values, wrong counts, bad numbers), which the general path then reports.
bool ParseRow(std::string_view line, char sep, std::size_t width, double* out) {
  const char* p = line.data();
  const char* const end = p + line.size();
  for (std::size_t c = 0; c < width; ++c) {
    while (p < end && IsBlank(*p)) ++p;
    if (p < end && *p == '+') ++p;
    const auto [next, ec] = std::from_chars(p, end, out[c]);
    if (ec != std::errc() || next == p) return false;
    p = next;
    if (sep == 0) {
      if (p < end && !IsBlank(*p)) return false;
    } else {
      while (p < end && IsBlank(*p)) ++p;
      if (c + 1 < width) {
        if (p == end || *p != sep) return false;
        ++p;
      }
    }
  }
  while (p < end && IsBlank(*p)) ++p;
  return p == end;
}

std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

PlotData ParsePlotData(std::string_view text, const std::string& source, XColumn xColumn) {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> header;
  std::vector<std::string_view> fields;
  std::vector<double> row;
  char sep = 0;
  bool first = true;
  std::size_t width = 0;
  std::size_t lineNo = 0;
  std::size_t pos = 0;

  auto fail = [&](const std::string& what) {
    throw KivException(source + ":" + std::to_string(lineNo) + ": " + what);
  };

  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = std::min(end + 1, text.size());  // a last line without a newline ends the text
    ++lineNo;
    std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;

    if (first) {
      first = false;
      sep = ChooseSeparator(trimmed);
      Split(trimmed, sep, fields);
      width = fields.size();
      double v;
      bool numeric = true;
      for (auto f : fields)
        if (!f.empty() && !ParseNumber(f, v)) numeric = false;
      if (!numeric) {
        for (auto f : fields) header.emplace_back(Unquote(f));
        columns.resize(width);
        continue;
      }
      columns.resize(width);
    }
    if (columns[0].capacity() == 0) {
      // About one row per remaining line.
      const auto rows = static_cast<std::size_t>(
                            std::count(text.begin() + static_cast<std::ptrdiff_t>(pos), text.end(), '\n')) +
                        1;
      for (auto& column : columns) {
        column.reserve(rows);
        AdviseHugePages(column.data(), rows * sizeof(double));
      }
      row.resize(width);
    }

    if (ParseRow(trimmed, sep, width, row.data())) {
      for (std::size_t c = 0; c < width; ++c) columns[c].push_back(row[c]);
      continue;
    }
    Split(trimmed, sep, fields);
    if (fields.size() != width)
      fail("expected " + std::to_string(width) + " columns, found " + std::to_string(fields.size()));
    for (std::size_t c = 0; c < width; ++c) {
      double v;
      if (fields[c].empty() && sep != 0) {
        v = kMissing;
      } else if (!ParseNumber(fields[c], v)) {
        fail("column " + std::to_string(c + 1) + ": '" + std::string(fields[c]) + "' is not a number");
      }
      columns[c].push_back(v);
    }
  }

  if (columns.empty() || columns[0].empty()) {
    lineNo = 0;
    throw KivException(source + ": no numeric data");
  }

  PlotData data;
  bool hasX = false;
  if (xColumn == XColumn::First) {
    hasX = true;
  } else if (xColumn == XColumn::Auto && columns.size() >= 2) {
    hasX = true;
    const auto& c0 = columns[0];
    for (std::size_t i = 1; i < c0.size() && hasX; ++i)
      if (!(c0[i] >= c0[i - 1])) hasX = false;
  }
  if (hasX && columns.size() < 2) throw KivException(source + ": an X column needs at least one Y column");

  std::size_t firstY = hasX ? 1 : 0;
  data.hasX = hasX;
  if (hasX) {
    data.x = std::move(columns[0]);
    if (!header.empty()) data.xName = header[0];
  }
  for (std::size_t c = firstY; c < columns.size(); ++c) {
    data.names.push_back(header.empty() || header[c].empty() ? "Y" + std::to_string(c - firstY + 1)
                                                             : header[c]);
    data.y.push_back(std::move(columns[c]));
  }
  return data;
}

PlotData ReadPlotData(const std::string& path, XColumn xColumn) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw KivException("cannot open " + path + ": " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat info;
  if (::fstat(fd, &info) != 0) throw KivException("cannot read " + path + ": " + std::strerror(errno));
  if (S_ISDIR(info.st_mode)) throw KivException("cannot read " + path + ": it is a directory");
  if (S_ISREG(info.st_mode) && info.st_size > 0) {
    // The file's pages mapped in one go: no copy, and no page fault per page.
    const auto size = static_cast<std::size_t>(info.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (map != MAP_FAILED) {
      struct Unmapper {
        void* map;
        std::size_t size;
        ~Unmapper() { ::munmap(map, size); }
      } unmapper{map, size};
      return ParsePlotData(std::string_view(static_cast<const char*>(map), size), path, xColumn);
    }
  }
  // Pipes and other streams: piece by piece.
  std::string text;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<std::size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      throw KivException("cannot read " + path + ": " + std::strerror(errno));
    }
  }
  return ParsePlotData(text, path, xColumn);
}

void AdviseHugePages(const void* block, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (block == nullptr || bytes < 2 * kHuge) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace kiv::cli
