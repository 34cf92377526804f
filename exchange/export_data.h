// Data export: the point data of a chart's series (not their looks) as delimited text, XML,
// an HTML table or a spreadsheet file, for one series or for all series of the chart side by
// side. Each exporter gives its result as a string, or writes it to a stream, a file or the
// clipboard.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "core/component.h"

namespace kiv {

class TChartSeries;
class TCustomAxisPanel;

// An exporter of some textual or binary result.
class TKivExportData : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivExportData(TComponent* owner = nullptr) : TComponent(owner) {}

  // The whole export as text.
  virtual std::string AsString() = 0;
  // Writes the export (the text's bytes, without terminator) to the stream; raises
  // "Cannot write the exported data to the stream" when the stream fails.
  virtual void SaveToStream(std::ostream& stream);
  // Creates or replaces the file with what SaveToStream writes. The export is made before the
  // file is touched, so a failure leaves an existing file as it was.
  void SaveToFile(const std::string& fileName);
  // Puts AsString on the clipboard as text.
  void CopyToClipboard();

 protected:
  static void Write(std::ostream& stream, const char* data, std::size_t size);
};

// Format bits of a data export: which optional columns are written.
inline constexpr std::uint8_t kExportXValues = 1;  // the non-mandatory values (X of most series)
inline constexpr std::uint8_t kExportColors = 2;
inline constexpr std::uint8_t kExportLabels = 4;

// The point data of one series, or of every series of a chart in series-list order.
class TSeriesData : public TKivExportData {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // series null: every series of the chart.
  explicit TSeriesData(TCustomAxisPanel* chart, TChartSeries* series = nullptr);
  ~TSeriesData() override;

  TCustomAxisPanel* Chart() const { return chart_; }
  void SetChart(TCustomAxisPanel* chart);
  TChartSeries* Series() const { return series_; }
  void SetSeries(TChartSeries* series);

  bool IncludeHeader() const { return includeHeader_; }
  void SetIncludeHeader(bool value) { includeHeader_ = value; }
  // The header's default: off, on for XML.
  virtual bool DefaultIncludeHeader() const { return false; }
  bool IncludeIndex() const { return includeIndex_; }
  void SetIncludeIndex(bool value) { includeIndex_ = value; }
  // Allows the label column (written when the deciding series has labels).
  bool IncludeLabels() const { return includeLabels_; }
  void SetIncludeLabels(bool value) { includeLabels_ = value; }
  // Allows the colour column (written when the deciding series has point colours).
  bool IncludeColors() const { return includeColors_; }
  void SetIncludeColors(bool value) { includeColors_ = value; }

  // The columns of the last export: the data format of the exported series, or of the chart's
  // first series when all are exported (unchanged when there is none), without the labels
  // and colours that are not allowed. Recomputed before every export.
  std::uint8_t Format() const { return format_; }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

  // Recomputes Format and lists the exported series.
  void Prepare();
  const std::vector<TChartSeries*>& Exported() const { return exported_; }
  // Rows: the point count of the one series, the largest count of all series, -1 without
  // any series.
  std::int32_t RowCount() const;
  // The points of exported series j: all but one the series adds itself while drawing (a
  // pie's slice of grouped points), which is no data of the chart.
  std::int32_t PointCount(std::size_t j) const;
  // The index in exported series j of its point number i of those.
  std::int32_t PointIndex(std::size_t j, std::int32_t i) const {
    return skips_[j] >= 0 && i >= skips_[j] ? i + 1 : i;
  }
  bool Has(std::uint8_t bit) const { return (format_ & bit) != 0; }

  // Texts shared by the formats.
  static std::string NumberText(double value);
  // "#rrggbb" of a stored point colour, system colours as their RGB; the default colour
  // gives "#000000".
  static std::string ColorText(std::int32_t color);
  // The series' title, else its name, else "Series" and its 1-based position in the chart.
  static std::string TitleOf(const TChartSeries& series);

 private:
  TCustomAxisPanel* chart_ = nullptr;
  TChartSeries* series_ = nullptr;
  std::vector<TChartSeries*> exported_;
  std::vector<std::int32_t> skips_;  // DrawingOnlyPoint of each exported series
  std::uint8_t format_ = 0;
  bool includeHeader_ = false;
  bool includeIndex_ = false;
  bool includeLabels_ = true;
  bool includeColors_ = false;
};

// Delimited text: one line per row, fields joined by the delimiter, each line ended by
// CR LF, then one more CR LF. A field holding the delimiter, a double quote, CR or LF is
// written between double quotes, its quotes doubled, so that readers keep the columns.
class TSeriesDataText : public TSeriesData {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TSeriesData::TSeriesData;

  std::string AsString() override;

  char TextDelimiter() const { return delimiter_; }
  void SetTextDelimiter(char value) { delimiter_ = value; }
  // As text: one character. Setting takes the first character; an empty text changes nothing.
  std::string TextDelimiterText() const { return std::string(1, delimiter_); }
  void SetTextDelimiterText(const std::string& value);

 private:
  char delimiter_ = '\t';
};

// XML: a series element with its points, or a chart element holding one per series.
class TSeriesDataXML : public TSeriesData {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TSeriesDataXML(TCustomAxisPanel* chart, TChartSeries* series = nullptr);

  bool DefaultIncludeHeader() const override { return true; }
  std::string AsString() override;
};

// An HTML table, one row per point, each series with its own label and colour cells.
class TSeriesDataHTML : public TSeriesData {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TSeriesData::TSeriesData;

  std::string AsString() override;
};

// A spreadsheet file of label, number and blank cells. Its text is one CR LF per row; the
// stream and the file get the binary records.
class TSeriesDataXLS : public TSeriesData {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TSeriesData::TSeriesData;

  std::string AsString() override;
  // Raises "Too many rows or columns for a spreadsheet file" past 65535 of either, before
  // anything is written.
  void SaveToStream(std::ostream& stream) override;
  std::vector<std::uint8_t> Bytes();
};

// The exporter for a file name's extension (without regard to case): "txt" and "csv" (tab
// and comma delimited text), "xml", "htm" and "html", "xls"; null for any other.
std::unique_ptr<TSeriesData> SeriesDataForFile(const std::string& fileName, TCustomAxisPanel* chart,
                                               TChartSeries* series = nullptr);
// The extensions SeriesDataForFile knows, in that order.
std::vector<std::string> SeriesDataFileExtensions();

}  // namespace kiv
