// Reading the column files that `kivplot plot` draws.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/valuelist.h"

namespace kiv::cli {

// Which columns to draw, and how the file writes its numbers.
struct PlotReadOptions {
  // The X column, by number (from 1) or header name. Empty: the first column, when the file
  // has two or more and the first is not a Y column.
  std::string xColumn{};
  // The Y columns, by number or header name. Empty: every column but X.
  std::vector<std::string> yColumns{};
  // No X column: the values are drawn against their row number.
  bool index = false;
  // ',' is the decimal separator of numbers, and never separates columns.
  bool decimalComma = false;
  // The form of dates that are not ISO 8601 (a pattern such as dd/mm/yyyy); empty: told from
  // the values.
  std::string dateFormat{};
};

// One column as read: numbers, or dates and times as TDateTime values (days since
// 30 December 1899), in ISO 8601 or a common written form (cli/plotdateforms.h). A missing
// value (an empty field, "nan") is NaN.
struct PlotColumn {
  std::string name;  // from the header line; empty without one
  int number = 0;    // its place in the file, from 1
  bool dateTime = false;
  TValueBlock values;
};

// The columns to draw: an optional X column and one or more Y columns of equal length.
struct PlotData {
  bool hasX = false;
  PlotColumn x;
  std::vector<PlotColumn> y;
  std::size_t Rows() const { return y.empty() ? 0 : y[0].values.size(); }
};

// Bounds on what is read, so that no input can take the command's time or memory.
inline constexpr std::size_t kMaxPlotColumns = 10000;  // columns in a file
inline constexpr std::size_t kMaxPlotSeries = 1000;    // columns drawn as Y
inline constexpr std::size_t kMaxPlotLineBytes = std::size_t{1} << 20;
inline constexpr std::uint64_t kMaxPlotStreamBytes = std::uint64_t{1} << 30;  // pipes, devices
inline constexpr std::size_t kMaxPlotRows = 2147483646;                       // points of one series

// Reads text with comma, tab, semicolon or space separated columns, in pieces of `pieceSize`
// bytes (0: in one piece) as a file is read. The separator is chosen from the first line, which
// is the header when it holds a field that is neither a number nor a date. Lines starting with
// '#', blank lines and lines of empty fields are skipped. Fields may be quoted as in RFC 4180.
// A UTF-8 byte-order mark is skipped. Throws kiv::KivException naming `source` and the line
// on bad input.
PlotData ParsePlotData(std::string_view text, const std::string& source, const PlotReadOptions& options = {},
                       std::size_t pieceSize = 0);

// Reads and parses a file ("-" is standard input) piece by piece through a bounded buffer:
// a file that changes while it is read gives what was read. Text from pipes and devices is
// bounded; a missing or unreadable file, and running out of memory, get a clear error.
// A regular file of at least `splitBytes` is read from its start and its middle at once, on
// two cores, with the same result.
inline constexpr std::uint64_t kPlotSplitBytes = std::uint64_t{4} << 20;
PlotData ReadPlotData(const std::string& path, const PlotReadOptions& options = {},
                      std::uint64_t splitBytes = kPlotSplitBytes);

// A field as a message shows it: quoted, at most about 60 bytes, control characters and bytes
// that are not UTF-8 escaped.
std::string ShowField(std::string_view field);

}  // namespace kiv::cli
