/*
 * Implements the exporters' shared output paths, the series-data base, the delimited-text exporter
 * and the choice of exporter by file extension. Stream, file and clipboard output all start from
 * AsString or SaveToStream. A series-data exporter follows its chart and series through free
 * notifications. Each AsString calls Prepare first, which fixes the exported series, their
 * drawing-only points and the column format; RowCount, PointCount and PointIndex then read that
 * state. The text exporter builds rows through TLine, which quotes special fields and holds back
 * the empty fields of series that are too short.
 */
#include "exchange/export_data.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <sstream>

#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "engine/format.h"
#include "engine/messages.h"
#include "engine/series.h"
#include "exchange/messages.h"
#include "platform/gdi/device.h"
#include "platform/image/image_io.h"
#include "platform/window/clipboard.h"

namespace kiv {

// ---- The base of every exporter ----

constinit const TClassInfo TKivExportData::Info{
    .Name = "TKivExportData", .Parent = &TComponent::Info, .Create = nullptr, .Props = {}};

void TKivExportData::Write(std::ostream& stream, const char* data, std::size_t size) {
  stream.write(data, static_cast<std::streamsize>(size));
  // Checked after the write, so a failing stream raises instead of dropping the export silently.
  if (!stream) throw KivException(KivMsg_ExportDataStreamFailed);
}

void TKivExportData::SaveToStream(std::ostream& stream) {
  const std::string text = AsString();
  Write(stream, text.data(), text.size());
}

void TKivExportData::SaveToFile(const std::string& fileName) {
  // The whole export is built in memory first, so a SaveToStream that raises never reaches
  // WriteFile.
  std::ostringstream out(std::ios::binary);
  SaveToStream(out);
  const std::string bytes = std::move(out).str();
  image::detail::WriteFile(fileName, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

void TKivExportData::CopyToClipboard() { win::SetClipboardText(AsString()); }

// ---- Series data ----

namespace {
using D = TSeriesData;
const TPropInfo kSeriesDataProps[] = {
    prop::Bool<D, &D::IncludeColors, &D::SetIncludeColors>("IncludeColors", false),
    prop::Bool<D, &D::IncludeHeader, &D::SetIncludeHeader>("IncludeHeader")
        .WithOwnerDefault(prop::DefaultOf<D, &D::DefaultIncludeHeader>),
    prop::Bool<D, &D::IncludeIndex, &D::SetIncludeIndex>("IncludeIndex", false),
    prop::Bool<D, &D::IncludeLabels, &D::SetIncludeLabels>("IncludeLabels", true),
};
using T = TSeriesDataText;
const TPropInfo kTextProps[] = {
    prop::String<T, &T::TextDelimiterText, &T::SetTextDelimiterText>("TextDelimiter", "\t"),
};
}  // namespace

constinit const TClassInfo TSeriesData::Info{
    .Name = "TSeriesData", .Parent = &TKivExportData::Info, .Create = nullptr, .Props = kSeriesDataProps};
constinit const TClassInfo TSeriesDataText::Info{
    .Name = "TSeriesDataText", .Parent = &TSeriesData::Info, .Create = nullptr, .Props = kTextProps};

TSeriesData::TSeriesData(TCustomAxisPanel* chart, TChartSeries* series) {
  SetChart(chart);
  SetSeries(series);
}

TSeriesData::~TSeriesData() {
  // Unregisters from both targets, so neither reports to an exporter that no longer exists.
  SetChart(nullptr);
  SetSeries(nullptr);
}

void TSeriesData::SetChart(TCustomAxisPanel* chart) {
  // Setting the same pointer does nothing; otherwise the old target's notification is dropped
  // before the new one is requested.
  if (chart == chart_) return;
  if (chart_ != nullptr) RemoveFreeNotification(chart_);
  chart_ = chart;
  if (chart_ != nullptr) FreeNotification(chart_);
}

void TSeriesData::SetSeries(TChartSeries* series) {
  if (series == series_) return;
  if (series_ != nullptr) RemoveFreeNotification(series_);
  series_ = series;
  if (series_ != nullptr) FreeNotification(series_);
}

// A chart or series destroyed while the exporter points at it is forgotten: without a series
// the exporter writes every series of its chart, without a chart nothing.
void TSeriesData::Notification(TComponent* component, TOperation operation) {
  TKivExportData::Notification(component, operation);
  // Only removals matter; a pointer to a destroyed component must not be used again.
  if (operation != TOperation::opRemove) return;
  if (component == chart_) chart_ = nullptr;
  if (component == series_) series_ = nullptr;
}

void TSeriesData::Prepare() {
  // Rebuilt from scratch on every export, so changes to the chart's series list are picked up.
  exported_.clear();
  if (series_ != nullptr)
    exported_.push_back(series_);
  else if (chart_ != nullptr)
    exported_ = chart_->SeriesList();
  skips_.clear();
  // skips_ runs parallel to exported_, one entry per series; a negative entry means the series has
  // no drawing-only point.
  for (const TChartSeries* s : exported_) skips_.push_back(s->DrawingOnlyPoint());
  if (!exported_.empty()) {
    // The first series alone decides the columns: every bit but x values, colours and labels is
    // masked off, then the columns that are not allowed are cleared. For example, data format 7
    // with IncludeColors off gives 5.
    format_ = exported_.front()->DataFormat() & (kExportXValues | kExportColors | kExportLabels);
    if (!includeLabels_) format_ &= ~kExportLabels;
    if (!includeColors_) format_ &= ~kExportColors;
  }
}

std::int32_t TSeriesData::RowCount() const {
  // With -1, the row loops of the exporters run zero times.
  if (exported_.empty()) return -1;
  std::int32_t rows = 0;
  for (std::size_t j = 0; j < exported_.size(); ++j) rows = std::max(rows, PointCount(j));
  return rows;
}

std::int32_t TSeriesData::PointCount(std::size_t j) const {
  const std::int32_t count = exported_[j]->Count();
  // Only an in-range drawing-only index removes a point: count 5 with skip 2 gives 4, and a skip
  // of -1 or 5 leaves 5.
  return count - (skips_[j] >= 0 && skips_[j] < count ? 1 : 0);
}

std::string TSeriesData::NumberText(double value) { return FloatToStr(value); }

std::string TSeriesData::ColorText(std::int32_t color) {
  // The default colour is caught before conversion, so it never reaches ColorToRGB.
  if (color == clKivColor) return "#000000";
  const TColor rgb = gdi::ColorToRGB(color);
  char text[8];
  // The low byte is printed first: 0x0000FF gives "#ff0000". The buffer of 8 fits the '#', six
  // digits and the terminator.
  std::snprintf(text, sizeof text, "#%.2x%.2x%.2x", static_cast<unsigned>(rgb & 0xFF),
                static_cast<unsigned>((rgb >> 8) & 0xFF), static_cast<unsigned>((rgb >> 16) & 0xFF));
  return text;
}

std::string TSeriesData::TitleOf(const TChartSeries& series) {
  // A series with a parent chart takes whatever title the chart gives it.
  if (series.ParentChart() != nullptr) return series.ParentChart()->SeriesTitleOrName(&series);
  if (!series.Title().empty()) return series.Title();
  if (!series.Name().empty()) return series.Name();
  // Without a chart, a title or a name, the title is the default text followed by 1.
  return KivMsg_DefaultSeriesTitle + "1";
}

// ---- Delimited text ----

void TSeriesDataText::SetTextDelimiterText(const std::string& value) {
  // Only the first character is kept, so ";x" sets ';'.
  if (!value.empty()) delimiter_ = value[0];
}

namespace {

// One line of fields, written straight into the output. Fields of a series that has no point
// in the row hold the places of later series' values and are written only when such a value
// follows; the line ends without them.
class TLine {
 public:
  TLine(std::string& out, char delimiter) : out_(out), delimiter_(delimiter) {}

  void Add(const std::string& text) {
    // Held-back empty fields are written only when a real field follows, so a line never ends in
    // delimiters for missing values.
    for (; pending_ > 0; --pending_) Separate();
    Separate();
    // The count 4 is needed because special_ has no terminator.
    if (text.find_first_of(special_, 0, 4) == std::string::npos) {
      out_ += text;
      return;
    }
    // Quotes are doubled inside the quoted field, so a"b becomes "a""b".
    out_ += '"';
    for (char c : text) {
      if (c == '"') out_ += '"';
      out_ += c;
    }
    out_ += '"';
  }
  void Skip(std::size_t n) { pending_ += n; }
  void End() { out_ += "\r\n"; }

 private:
  void Separate() {
    // Every field except the first is preceded by the delimiter.
    if (fields_++ > 0) out_ += delimiter_;
  }

  std::string& out_;
  char delimiter_;
  // delimiter_ is declared before this member, so it is already set when the array is initialised.
  const char special_[4] = {delimiter_, '"', '\r', '\n'};
  std::size_t fields_ = 0;
  std::size_t pending_ = 0;
};

std::string ValueText(const TChartValueList& list, std::int32_t index) {
  const double v = list.Value(index);
  // Value lists that hold dates are written as date text, all others as numbers.
  return list.DateTime() ? DateTimeToStr(v) : FloatToStr(v);
}

}  // namespace

std::string TSeriesDataText::AsString() {
  // Must come first: Has, Exported and RowCount read what Prepare sets.
  Prepare();
  const auto& series = Exported();
  std::string out;
  if (IncludeHeader()) {
    TLine line(out, TextDelimiter());
    if (IncludeIndex()) line.Add("Index");
    if (Has(kExportLabels)) line.Add("Text");
    if (Has(kExportColors)) line.Add("Colors");
    for (const TChartSeries* s : series) {
      if (Has(kExportXValues)) line.Add(s->PositionValueList()->Name());
      const TChartValueLists& lists = s->ValuesList();
      // A series with two value lists has a single main column, so that column is headed by the
      // series title.
      if (lists.Count() == 2) {
        line.Add(TitleOf(*s));
      } else {
        line.Add(s->MainValueList()->Name());
        for (std::int32_t k = 2; k < lists.Count(); ++k) line.Add(lists[k]->Name());
      }
    }
    line.End();
  }
  const std::int32_t rows = RowCount();
  for (std::int32_t i = 0; i < rows; ++i) {
    TLine line(out, TextDelimiter());
    if (IncludeIndex()) line.Add(std::to_string(i));
    for (std::size_t j = 0; j < series.size(); ++j) {
      const TChartSeries& s = *series[j];
      const bool has = i < PointCount(j);
      const std::int32_t p = has ? PointIndex(j, i) : 0;
      // The first series alone carries the label and colour columns.
      if (j == 0 && Has(kExportLabels)) has ? line.Add(s.PointLabel(p)) : line.Skip(1);
      if (j == 0 && Has(kExportColors)) has ? line.Add(ColorText(s.StoredColor(p))) : line.Skip(1);
      const TChartValueLists& lists = s.ValuesList();
      if (!has) {
        // Holds the places of the x column, when it is on, and of every remaining value column
        // (Count minus 1); with three lists and x values this is 3.
        line.Skip((Has(kExportXValues) ? 1 : 0) + static_cast<std::size_t>(lists.Count() - 1));
        continue;
      }
      if (Has(kExportXValues)) line.Add(ValueText(*s.PositionValueList(), p));
      line.Add(ValueText(*s.MainValueList(), p));
      for (std::int32_t k = 2; k < lists.Count(); ++k) line.Add(ValueText(*lists[k], p));
    }
    line.End();
  }
  // One more CR LF follows the last line, even when there are no rows.
  out += "\r\n";
  return out;
}

// ---- By file name ----

namespace {
struct TDataFileKind {
  const char* Extension;
  enum { Text, Xml, Html, Xls } Kind;
  char Delimiter;
};
// Each entry gives an extension, its exporter and, for text, the delimiter.
// SeriesDataFileExtensions follows this order.
constexpr TDataFileKind kDataFileKinds[] = {
    {"txt", TDataFileKind::Text, '\t'}, {"csv", TDataFileKind::Text, ','}, {"xml", TDataFileKind::Xml, 0},
    {"htm", TDataFileKind::Html, 0},    {"html", TDataFileKind::Html, 0},  {"xls", TDataFileKind::Xls, 0},
};
}  // namespace

std::unique_ptr<TSeriesData> SeriesDataForFile(const std::string& fileName, TCustomAxisPanel* chart,
                                               TChartSeries* series) {
  // The dot must come after the last slash: in "dir.v/file" the last match is '/', so the result
  // is null.
  const std::size_t dot = fileName.find_last_of("./");
  if (dot == std::string::npos || fileName[dot] != '.') return nullptr;
  std::string ext = fileName.substr(dot + 1);
  // Converted through unsigned char so that bytes above 127 are valid input for tolower.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const TDataFileKind& k : kDataFileKinds) {
    if (ext != k.Extension) continue;
    switch (k.Kind) {
      case TDataFileKind::Text: {
        auto text = std::make_unique<TSeriesDataText>(chart, series);
        text->SetTextDelimiter(k.Delimiter);
        return text;
      }
      case TDataFileKind::Xml:
        return std::make_unique<TSeriesDataXML>(chart, series);
      case TDataFileKind::Html:
        return std::make_unique<TSeriesDataHTML>(chart, series);
      case TDataFileKind::Xls:
        return std::make_unique<TSeriesDataXLS>(chart, series);
    }
  }
  return nullptr;
}

std::vector<std::string> SeriesDataFileExtensions() {
  std::vector<std::string> out;
  for (const TDataFileKind& k : kDataFileKinds) out.emplace_back(k.Extension);
  return out;
}

}  // namespace kiv
