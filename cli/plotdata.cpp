#include "cli/plotdata.h"

#include <cerrno>
#include <charconv>
#include <cmath>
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

std::string_view Unquote(std::string_view s) {
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
  return s;
}

}  // namespace

PlotData ParsePlotData(std::string_view text, const std::string& source, XColumn xColumn) {
  std::vector<std::vector<double>> columns;
  std::vector<std::string> header;
  std::vector<std::string_view> fields;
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
    pos = end + 1;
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
    data.names.push_back(header.empty() || header[c].empty() ? "Y" + std::to_string(c - firstY + 1) : header[c]);
    data.y.push_back(std::move(columns[c]));
  }
  return data;
}

PlotData ReadPlotData(const std::string& path, XColumn xColumn) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw KivException("cannot open " + path + ": " + std::strerror(errno));
  std::string text;
  char buffer[1 << 16];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) text.append(buffer, n);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) throw KivException("cannot read " + path);
  return ParsePlotData(text, path, xColumn);
}

}  // namespace kiv::cli
