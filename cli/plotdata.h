// Reading the numeric column files that `kivplot plot` draws.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kiv::cli {

enum class XColumn { Auto, First, None };

// A table of numeric columns: an optional X column and one or more Y columns.
// Empty fields of a delimited file read as NaN (missing values).
struct PlotData {
  std::vector<std::string> names;  // one per Y column; from the header line, else "Y1", "Y2", ...
  std::string xName;               // the X column's header name, when there is one
  bool hasX = false;
  std::vector<double> x;
  std::vector<std::vector<double>> y;  // y[column][row]
  std::size_t Rows() const { return y.empty() ? 0 : y[0].size(); }
};

// Parses text with comma, tab, semicolon or space separated columns. The separator is
// chosen from the first data line. A first line that does not read as numbers is the
// header. Lines starting with '#' and blank lines are skipped. With XColumn::Auto the
// first of two or more columns is X when its values never decrease.
// Throws kiv::KivException naming the line on bad input; `source` names the text in messages.
PlotData ParsePlotData(std::string_view text, const std::string& source, XColumn xColumn = XColumn::Auto);

// Reads and parses a file; a missing or unreadable file gets a clear error.
PlotData ReadPlotData(const std::string& path, XColumn xColumn = XColumn::Auto);

// Asks the system to back a large block that is about to be written with huge pages, which
// saves most of the page faults of its first writes. Small blocks, and systems without the
// feature, are left alone.
void AdviseHugePages(const void* block, std::size_t bytes);

}  // namespace kiv::cli
