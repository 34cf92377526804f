// The "Data" block of the chart file: the points of a series in one binary record.
#include <algorithm>
#include <cstring>

#include "core/exceptions.h"
#include "engine/marks.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

// ---------------------------------------------------------------- The "Data" block

namespace {

constexpr std::uint8_t kDataXValues = 1;
constexpr std::uint8_t kDataColors = 2;
constexpr std::uint8_t kDataLabels = 4;
constexpr std::uint8_t kDataMarkPositions = 8;
constexpr std::size_t kMarkPositionBytes = 34;
constexpr std::size_t kMaxLabelBytes = 255;

class TDataWriter {
 public:
  void Byte(std::uint8_t v) { out_.push_back(v); }
  void Int32(std::int32_t v) { Raw(&v, 4); }
  void Double(double v) { Raw(&v, 8); }
  void Raw(const void* p, std::size_t n) {
    // Little-endian on every platform this builds for.
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }
  std::vector<std::uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<std::uint8_t> out_;
};

class TDataReader {
 public:
  explicit TDataReader(std::span<const std::uint8_t> data) : data_(data) {}
  std::size_t Left() const { return data_.size() - pos_; }
  void Need(std::size_t n, const char* what) const {
    if (Left() < n) throw ChartException(FormatMessage(KivMsg_DataDamaged, {what}));
  }
  std::uint8_t Byte() { return data_[pos_++]; }
  std::int32_t Int32() {
    std::int32_t v;
    std::memcpy(&v, data_.data() + pos_, 4);
    pos_ += 4;
    return v;
  }
  double Double() {
    double v;
    std::memcpy(&v, data_.data() + pos_, 8);
    pos_ += 8;
    return v;
  }
  std::string Text(std::size_t n) {
    std::string s(reinterpret_cast<const char*>(data_.data() + pos_), n);
    pos_ += n;
    return s;
  }
  void Skip(std::size_t n) { pos_ += n; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t pos_ = 0;
};

// A mark position record: arrow start, arrow-fixed flag, arrow end, custom flag, height,
// left-top corner, width. An absent entry is written as zeros (an automatic position).
void WriteMarkPosition(TDataWriter& w, const TSeriesMarkPosition* p) {
  const TSeriesMarkPosition none;
  if (p == nullptr) p = &none;
  w.Int32(p->ArrowFrom.x);
  w.Int32(p->ArrowFrom.y);
  w.Byte(p->ArrowFix ? 1 : 0);
  w.Int32(p->ArrowTo.x);
  w.Int32(p->ArrowTo.y);
  w.Byte(p->Custom ? 1 : 0);
  w.Int32(p->Height);
  w.Int32(p->LeftTop.x);
  w.Int32(p->LeftTop.y);
  w.Int32(p->Width);
}

TSeriesMarkPosition ReadMarkPosition(TDataReader& r) {
  TSeriesMarkPosition p;
  p.ArrowFrom.x = r.Int32();
  p.ArrowFrom.y = r.Int32();
  p.ArrowFix = r.Byte() != 0;
  p.ArrowTo.x = r.Int32();
  p.ArrowTo.y = r.Int32();
  p.Custom = r.Byte() != 0;
  p.Height = r.Int32();
  p.LeftTop.x = r.Int32();
  p.LeftTop.y = r.Int32();
  p.Width = r.Int32();
  return p;
}

// The longest prefix of at most max bytes that does not cut a UTF-8 character.
std::size_t Utf8Prefix(const std::string& s, std::size_t max) {
  if (s.size() <= max) return s.size();
  std::size_t n = max;
  while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
  return n;
}

}  // namespace

std::uint8_t TChartSeries::DataFormat() const {
  // The points stored: all but one the series adds itself while drawing.
  const std::int32_t skipped = DrawingOnlyPoint();
  const std::int32_t count = Count() - (skipped >= 0 && skipped < Count() ? 1 : 0);
  auto point = [skipped](std::int32_t k) { return skipped >= 0 && k >= skipped ? k + 1 : k; };
  std::uint8_t flags = 0;
  // Every entry is inspected: a colour, label or position past a sampled prefix would
  // otherwise be lost on saving.
  if (storeXValues_ && count > 0) {
    const TChartValueList& p = *positionList_;
    bool sequence = true;
    for (std::int32_t k = 0; sequence && k < count; ++k) sequence = p[point(k)] == k;
    if (!sequence) flags |= kDataXValues;
  }
  if (colors_) {
    const auto stored = static_cast<std::int32_t>(colors_->size());
    for (std::int32_t k = 0; k < count && point(k) < stored; ++k) {
      const TColor c = (*colors_)[point(k)];
      if (c != clKivColor && c != seriesColor_) {
        flags |= kDataColors;
        break;
      }
    }
  }
  for (std::int32_t k = 0; k < count && point(k) < labels_.Count(); ++k) {
    if (!labels_.Label(point(k)).empty()) {
      flags |= kDataLabels;
      break;
    }
  }
  if (marks_->Positions().ExistCustom()) flags |= kDataMarkPositions;
  return flags;
}

std::vector<std::uint8_t> TChartSeries::WriteData() const {
  const std::int32_t skipped = DrawingOnlyPoint();
  std::vector<std::int32_t> points;
  points.reserve(static_cast<std::size_t>(Count()));
  for (std::int32_t i = 0; i < Count(); ++i)
    if (i != skipped) points.push_back(i);
  const auto count = static_cast<std::int32_t>(points.size());
  const std::uint8_t flags = DataFormat();
  const TSeriesMarksPositions& markPositions = marks_->Positions();

  TDataWriter w;
  w.Byte(flags);
  w.Int32(count);
  for (std::int32_t i : points) {
    if (flags & kDataXValues) w.Double(positionList_->Value(i));
    w.Double(mainList_->Value(i));
    if (flags & kDataColors) w.Int32(StoredColor(i));
    if (flags & kDataLabels) {
      // One length byte: longer labels keep their first 255 bytes, cut between characters.
      const std::string& label = labels_.Label(i);
      const std::size_t n = Utf8Prefix(label, kMaxLabelBytes);
      w.Byte(static_cast<std::uint8_t>(n));
      w.Raw(label.data(), n);
    }
    for (std::int32_t k = 2; k < valuesList_.Count(); ++k) w.Double(valuesList_[k]->Value(i));
    if (flags & kDataMarkPositions) WriteMarkPosition(w, markPositions.Position(i));
  }
  return w.Take();
}

void TChartSeries::ReadData(std::span<const std::uint8_t> data) {
  // Parse everything first: a damaged block must leave the series untouched.
  TDataReader r(data);
  r.Need(5, "the block is shorter than its header");
  const std::uint8_t flags = r.Byte();
  if (flags & 0xF0) throw ChartException(FormatMessage(KivMsg_DataDamaged, {"unknown format flags"}));
  const std::int32_t count = r.Int32();
  if (count < 0) throw ChartException(FormatMessage(KivMsg_DataDamaged, {"negative number of points"}));
  const std::int32_t extra = std::max(0, valuesList_.Count() - 2);
  std::size_t minRecord = 8 + 8 * static_cast<std::size_t>(extra);
  if (flags & kDataXValues) minRecord += 8;
  if (flags & kDataColors) minRecord += 4;
  if (flags & kDataLabels) minRecord += 1;
  if (flags & kDataMarkPositions) minRecord += kMarkPositionBytes;
  if (r.Left() / minRecord < static_cast<std::size_t>(count))
    throw ChartException(FormatMessage(KivMsg_DataDamaged, {"the points run past the end of the block"}));

  struct Point {
    double x, y;
    TColor color;
    std::string label;
  };
  std::vector<Point> points(static_cast<std::size_t>(count));
  std::vector<double> extras(static_cast<std::size_t>(count) * extra);
  std::vector<TSeriesMarkPosition> markPositions;
  if (flags & kDataMarkPositions) markPositions.resize(static_cast<std::size_t>(count));
  const char* truncated = "the points run past the end of the block";
  for (std::int32_t i = 0; i < count; ++i) {
    Point& pt = points[i];
    r.Need(minRecord - ((flags & kDataLabels) ? 1 : 0), truncated);
    double position = (flags & kDataXValues) ? r.Double() : i;
    double value = r.Double();
    pt.color = (flags & kDataColors) ? r.Int32() : clKivColor;
    if (flags & kDataLabels) {
      r.Need(1, truncated);
      const std::size_t n = r.Byte();
      r.Need(n, truncated);
      pt.label = r.Text(n);
    }
    r.Need(8 * static_cast<std::size_t>(extra) + ((flags & kDataMarkPositions) ? kMarkPositionBytes : 0),
           truncated);
    for (std::int32_t k = 0; k < extra; ++k) extras[static_cast<std::size_t>(i) * extra + k] = r.Double();
    if (flags & kDataMarkPositions) markPositions[i] = ReadMarkPosition(r);
    if (verticalValues_) {
      pt.x = position;
      pt.y = value;
    } else {
      pt.x = value;
      pt.y = position;
    }
  }
  if (r.Left() != 0)
    throw ChartException(FormatMessage(KivMsg_DataDamaged, {"unexpected bytes after the points"}));

  Clear();
  BeginUpdate();
  try {
    for (std::int32_t i = 0; i < count; ++i) {
      for (std::int32_t k = 0; k < extra; ++k)
        valuesList_[k + 2]->SetTempValue(extras[static_cast<std::size_t>(i) * extra + k]);
      AddXY(points[i].x, points[i].y, points[i].label, points[i].color);
    }
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(markPositions.size()); ++i)
      marks_->Positions().SetPosition(i, &markPositions[i]);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  hasOwnData_ = true;
}

}  // namespace kiv
