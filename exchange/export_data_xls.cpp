// Series data as a spreadsheet file: a begin record, the dimensions, one label, number or
// blank cell record per cell, row by row, and an end record; all integers little-endian.
#include <bit>
#include <cstring>
#include <ostream>

#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/series.h"
#include "exchange/export_data.h"
#include "exchange/messages.h"

namespace kiv {

// Create is null, so CreateExportFormat returns null for this class.
constinit const TClassInfo TSeriesDataXLS::Info{
    .Name = "TSeriesDataXLS", .Parent = &TSeriesData::Info, .Create = nullptr, .Props = {}};

namespace {

// Record type codes written at the start of each cell record by Head, and of the dimensions
// record.
constexpr std::uint16_t kBlank = 0x0001;
constexpr std::uint16_t kNumber = 0x0003;
constexpr std::uint16_t kLabel = 0x0004;
constexpr std::uint16_t kDimensions = 0x0200;
// The label's byte count is stored in a single byte, so 255 is the most one record can hold.
constexpr std::size_t kMaxLabelBytes = 255;
constexpr std::int64_t kMaxIndex = 0xFFFF;  // rows and columns are 16-bit

// Writes the cells of one row, left to right: every record takes the next column, so the order of
// calls must match the column order of the header row.
class TSheetWriter {
 public:
  // The row is cut to 16 bits; Bytes rejects more than 0xFFFF rows before any writer is made.
  explicit TSheetWriter(std::int32_t row) : row_(static_cast<std::uint16_t>(row)) {}

  // Little-endian: 0x0200 becomes the bytes 00 02.
  static void Word(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
  }

  // The length 7 covers row, column and the three attribute bytes; a blank cell has nothing more.
  void Blank(std::vector<std::uint8_t>& out) { Head(out, kBlank, 7); }

  void Number(std::vector<std::uint8_t>& out, double value) {
    // 15 is the 7 header bytes plus the 8 bytes of the double.
    Head(out, kNumber, 15);
    // The bits go out lowest byte first, so the output is little-endian whatever the host's byte
    // order.
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    for (int k = 0; k < 8; ++k, bits >>= 8) out.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  }

  // Texts longer than 255 bytes keep their first 255, cut between UTF-8 characters.
  void Label(std::vector<std::uint8_t>& out, const std::string& text) {
    std::size_t n = text.size();
    if (n > kMaxLabelBytes) {
      n = kMaxLabelBytes;
      while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    // 7 header bytes, the one count byte, then n text bytes.
    Head(out, kLabel, static_cast<std::uint16_t>(8 + n));
    out.push_back(static_cast<std::uint8_t>(n));
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
  }

 private:
  // Record type, length, row, the next column, three attribute bytes.
  void Head(std::vector<std::uint8_t>& out, std::uint16_t type, std::uint16_t length) {
    Word(out, type);
    Word(out, length);
    Word(out, row_);
    // Post-increment: the first cell of a row lands in column 0.
    Word(out, column_++);
    out.insert(out.end(), 3, 0);
  }

  std::uint16_t row_;
  std::uint16_t column_ = 0;
};

}  // namespace

// The text form holds only line breaks, one per row. Example: 3 data rows with a header give four
// "\r\n"; a negative RowCount counts as 0.
std::string TSeriesDataXLS::AsString() {
  Prepare();
  const std::int32_t rows = std::max(0, RowCount()) + (IncludeHeader() ? 1 : 0);
  std::string out;
  for (std::int32_t i = 0; i < rows; ++i) out += "\r\n";
  return out;
}

std::vector<std::uint8_t> TSeriesDataXLS::Bytes() {
  Prepare();
  const auto& series = Exported();
  const std::int32_t dataRows = std::max(0, RowCount());
  // 64-bit, so the sums cannot overflow before the size check.
  const std::int64_t rows = static_cast<std::int64_t>(dataRows) + (IncludeHeader() ? 1 : 0);
  std::int64_t columns = IncludeIndex() ? 1 : 0;
  const int optional =
      (Has(kExportLabels) ? 1 : 0) + (Has(kExportColors) ? 1 : 0) + (Has(kExportXValues) ? 1 : 0);
  // Count - 1 matches the value cells each row writes per series (the main list, then lists from
  // index 2). Example: 3 lists with labels and X values on give 2 + 2 = 4 columns.
  for (const TChartSeries* s : series) columns += optional + s->ValuesList().Count() - 1;
  // Row and column numbers past 16 bits would wrap and overwrite earlier cells.
  if (rows > kMaxIndex || columns > kMaxIndex) throw KivException(KivMsg_ExportDataTooLarge);

  std::vector<std::uint8_t> out = {0x09, 0x08, 0x08, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x00, 0x00};
  // Type, length 10 (the five words after it), first row 0, the row count, first column 0, the
  // column count, and a zero word.
  for (std::uint16_t v : {kDimensions, std::uint16_t{10}, std::uint16_t{0}, static_cast<std::uint16_t>(rows),
                          std::uint16_t{0}, static_cast<std::uint16_t>(columns), std::uint16_t{0}})
    TSheetWriter::Word(out, v);

  if (IncludeHeader()) {
    // The header is row 0; its labels follow the same order as the data cells below.
    TSheetWriter w(0);
    if (IncludeIndex()) w.Label(out, "Index");
    for (const TChartSeries* s : series) {
      if (Has(kExportLabels)) w.Label(out, "Text");
      if (Has(kExportColors)) w.Label(out, "Colors");
      if (Has(kExportXValues)) w.Label(out, s->PositionValueList()->Name());
      w.Label(out, s->MainValueList()->Name());
      const TChartValueLists& lists = s->ValuesList();
      for (std::int32_t k = 2; k < lists.Count(); ++k) w.Label(out, lists[k]->Name());
    }
  }
  for (std::int32_t i = 0; i < dataRows; ++i) {
    // With a header the data starts one row lower.
    TSheetWriter w(i + (IncludeHeader() ? 1 : 0));
    if (IncludeIndex()) w.Number(out, i);
    for (std::size_t j = 0; j < series.size(); ++j) {
      const TChartSeries* s = series[j];
      const TChartValueLists& lists = s->ValuesList();
      // Series with fewer points than dataRows get empty cells, so later series keep their
      // columns.
      const bool has = i < PointCount(j);
      const std::int32_t p = has ? PointIndex(j, i) : 0;
      // A missing label is still a label record with length 0, not a blank record.
      if (Has(kExportLabels)) w.Label(out, has ? s->PointLabel(p) : std::string());
      if (Has(kExportColors)) w.Label(out, has ? ColorText(s->StoredColor(p)) : std::string());
      if (Has(kExportXValues)) has ? w.Number(out, s->PositionValueList()->Value(p)) : w.Blank(out);
      if (!has || s->IsNull(p)) {
        // Count - 1 blanks, as many as the value cells written otherwise, keep the columns
        // aligned.
        for (std::int32_t k = 1; k < lists.Count(); ++k) w.Blank(out);
        continue;
      }
      w.Number(out, s->MainValueList()->Value(p));
      for (std::int32_t k = 2; k < lists.Count(); ++k) w.Number(out, lists[k]->Value(p));
    }
  }
  out.insert(out.end(), {0x0A, 0x00, 0x00, 0x00});
  return out;
}

void TSeriesDataXLS::SaveToStream(std::ostream& stream) {
  // The whole file is built first, so a too-large export throws before any byte reaches the
  // stream.
  const std::vector<std::uint8_t> bytes = Bytes();
  Write(stream, reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace kiv
