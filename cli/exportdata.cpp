// `kivplot export-data` writes the point data of a chart file's series as delimited text, XML,
// an HTML table or a spreadsheet file, the format chosen by the output's extension.
#include <charconv>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "chart/chart.h"
#include "cli/commands.h"
#include "cli/picture.h"
#include "core/exceptions.h"
#include "engine/series.h"
#include "exchange/chartfile.h"
#include "exchange/export_data.h"
#include "exchange/messages.h"

namespace kiv::cli {

// Printed to standard output for -h or --help, and after an argument error to standard error.
const char* const ExportDataUsage =
    "usage: kivplot export-data CHART -o OUT [options]\n"
    "  CHART           a chart file (.kiv), binary or text\n"
    "  -o, --output    the file to write, its format by its extension: csv (comma-delimited\n"
    "                  text), txt (tab-delimited), xml, htm or html, xls; - writes to standard\n"
    "                  output in the format --format names. An earlier file is replaced only\n"
    "                  by a complete one\n"
    "  --format EXT    the format, whatever the output's name\n"
    "  --series S      only the series at position S (from 1) or with the name or title S;\n"
    "                  default every series, side by side\n"
    "  --header        a header line (XML always has its declaration)\n"
    "  --index         the point index as the first column\n"
    "  --colors        the points' own colours, where the first series has any\n"
    "  --no-labels     leave out the points' labels\n"
    "  --delimiter C   the delimiter of text (the first character of C; \\t for tab)\n";

namespace {

// The series a --series argument names: a position from 1, else a name, else a title.
TChartSeries* FindSeries(const TCustomAxisPanel& chart, const std::string& which) {
  // The whole argument must parse as a number to count as a position. "2" selects Series(1), while
  // "0", or a number past the count, gives nullptr without trying names, so a series named "3"
  // cannot be chosen by its name. "2a" is looked up as a name.
  int position = 0;
  auto [ptr, ec] = std::from_chars(which.data(), which.data() + which.size(), position);
  if (ec == std::errc() && ptr == which.data() + which.size())
    return position >= 1 && position <= chart.SeriesCount() ? chart.Series(position - 1) : nullptr;
  // Every name is tried before any title.
  for (TChartSeries* s : chart.SeriesList())
    if (s->Name() == which) return s;
  for (TChartSeries* s : chart.SeriesList())
    if (s->Title() == which) return s;
  return nullptr;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  // Puts ", " between items; an empty list gives an empty string.
  for (const std::string& e : items) out += (out.empty() ? "" : ", ") + e;
  return out;
}

}  // namespace

int RunExportData(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string input, output, format, which, delimiter;
  bool header = false, index = false, colors = false, labels = true, headerGiven = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      out << ExportDataUsage;
      return 0;
    }
    const bool valued =
        a == "-o" || a == "--output" || a == "--format" || a == "--series" || a == "--delimiter";
    // A valued option given last, with no value, falls through to the branches below; since it
    // starts with "-", it is then reported as unexpected.
    if (valued && i + 1 < args.size()) {
      const std::string& v = args[++i];
      (a == "--format" ? format : a == "--series" ? which : a == "--delimiter" ? delimiter : output) = v;
    } else if (a == "--header") {
      // headerGiven records that --header was given; without it the exporter's own header default
      // is left alone.
      header = headerGiven = true;
    } else if (a == "--index") {
      index = true;
    } else if (a == "--colors") {
      colors = true;
    } else if (a == "--no-labels") {
      labels = false;
    } else if (input.empty() && !a.starts_with("-")) {
      // Only the first argument without a dash is taken as the input; a second one is reported as
      // unexpected.
      input = a;
    } else {
      err << "kivplot export-data: unexpected argument '" << a << "'\n" << ExportDataUsage;
      return 1;
    }
  }
  if (input.empty() || output.empty()) {
    err << "kivplot export-data: a chart file and -o OUT are needed\n" << ExportDataUsage;
    return 1;
  }
  // "-" has no extension to choose a format from.
  if (output == "-" && format.empty()) {
    err << "kivplot export-data: standard output needs --format\n" << ExportDataUsage;
    return 1;
  }
  // Turns the two characters backslash and t into a tab.
  if (delimiter == "\\t") delimiter = "\t";
  try {
    TChart chart;
    // The format first: a wrong extension is reported before the chart is read.
    const std::string formatName = format.empty() ? output : "data." + format;
    // Chosen by file name: --format csv becomes "data.csv".
    std::unique_ptr<TSeriesData> exporter = SeriesDataForFile(formatName, &chart);
    if (!exporter)
      throw KivException(FormatMessage(KivMsg_ExportDataUnknownFormat, {format.empty() ? output : format,
                                                                        Joined(SeriesDataFileExtensions())}));
    LoadChartFile(&chart, input);
    // Without --series, no series is set on the exporter.
    if (!which.empty()) {
      TChartSeries* series = FindSeries(chart, which);
      if (series == nullptr) throw KivException("the chart has no series '" + which + "'");
      exporter->SetSeries(series);
    }
    if (headerGiven) exporter->SetIncludeHeader(header);
    exporter->SetIncludeIndex(index);
    exporter->SetIncludeColors(colors);
    exporter->SetIncludeLabels(labels);
    // Only text exporters take a delimiter; the value is passed even when none was given.
    if (auto* text = dynamic_cast<TSeriesDataText*>(exporter.get())) text->SetTextDelimiterText(delimiter);
    // The whole output is built in memory first, so a failed export writes nothing, and
    // WriteFileWhole replaces the file only with complete data.
    std::ostringstream data(std::ios::binary);
    exporter->SaveToStream(data);
    const std::string bytes = std::move(data).str();
    if (output == "-") {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      // Checked after the flush, so a failed write is reported and returns 1.
      if (!out) throw KivException(KivMsg_ExportDataStreamFailed);
    } else {
      WriteFileWhole(output, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
  } catch (const std::exception& e) {
    // Every failure, from a bad format to a failed write, ends in this one message and status 1.
    err << "kivplot export-data: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
