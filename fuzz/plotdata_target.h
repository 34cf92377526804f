// The column reader's fuzz target, shared by the libFuzzer program and the test that replays
// the kept inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "cli/plotdata.h"
#include "core/exceptions.h"

namespace kiv::fuzz {

// The table read from `text` in pieces of `piece` bytes, to the bit, or "error" when the text
// is refused. Read whole and a byte at a time, a text must give the same table, for rows of
// plain numbers are read one way when whole and mostly the general way byte by byte. (The
// messages may differ: how soon a NUL byte shows UTF-16 text depends on the bytes at hand.)
inline std::string TableOrError(std::string_view text, const cli::PlotReadOptions& options,
                                std::size_t piece) {
  try {
    const cli::PlotData table = cli::ParsePlotData(text, "fuzz", options, piece);
    std::string bytes;
    const auto add = [&](const cli::PlotColumn& column) {
      bytes += column.name + '\0' + std::to_string(column.number) + (column.dateTime ? "d" : "n");
      bytes.append(reinterpret_cast<const char*>(column.values.data()),
                   column.values.size() * sizeof(double));
    };
    if (table.hasX) {
      add(table.x);
      bytes += "x";
    }
    for (const cli::PlotColumn& column : table.y) add(column);
    return bytes;
  } catch (const KivException&) {
    return "error";
  }
}

// The first byte chooses the options and the size of the pieces the text is read in; the
// rest is the text. Any input may be refused with KivException, whose message stays short
// and free of control characters; a table read has columns of equal length, X values that
// are all numbers and at least one Y value. Anything else aborts.
inline void ReadColumns(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::uint8_t mode = data[0];
  cli::PlotReadOptions options;
  options.decimalComma = (mode & 1) != 0;
  options.index = (mode & 2) != 0;
  if ((mode & 4) != 0) options.yColumns = {"2", "a"};
  if ((mode & 8) != 0) options.xColumn = "3";
  static constexpr std::size_t kPieces[] = {0, 1, 2, 7};
  const std::size_t piece = kPieces[(mode >> 4) & 3];
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (piece == 0 && text.size() < 4096 && TableOrError(text, options, 0) != TableOrError(text, options, 1))
    std::abort();
  try {
    const cli::PlotData table = cli::ParsePlotData(text, "fuzz", options, piece);
    const std::size_t rows = table.Rows();
    if (rows == 0 || table.y.empty()) std::abort();
    bool anyValue = false;
    for (const cli::PlotColumn& column : table.y) {
      if (column.values.size() != rows) std::abort();
      for (const double v : column.values) anyValue |= v == v;
    }
    if (!anyValue) std::abort();
    if (table.hasX) {
      if (table.x.values.size() != rows) std::abort();
      for (const double v : table.x.values)
        if (!(v - v == 0)) std::abort();  // NaN or infinite
    }
  } catch (const KivException& e) {
    const std::string message = e.what();
    if (message.size() > 300) std::abort();
    for (const char c : message)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
}

}  // namespace kiv::fuzz
