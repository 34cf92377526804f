// The "Data" block of the chart file: the points of a series in one binary record.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>

#include "core/exceptions.h"
#include "core/memory.h"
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

// Appends to a buffer whose room the caller reserved.
class TDataWriter {
 public:
  explicit TDataWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Byte(std::uint8_t v) { out_.push_back(v); }
  void Int32(std::int32_t v) { Raw(&v, 4); }
  void Double(double v) { Raw(&v, 8); }
  void Raw(const void* p, std::size_t n) {
    // Little-endian on every platform this builds for.
    const auto* b = static_cast<const std::uint8_t*>(p);
    out_.insert(out_.end(), b, b + n);
  }

 private:
  std::vector<std::uint8_t>& out_;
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
  std::string_view View(std::size_t n) {
    const std::string_view s(reinterpret_cast<const char*>(data_.data() + pos_), n);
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

// The order adding the points one by one gives them (TChartValueList::AddInOrder): sorted
// by X in the list's order, points of equal X in the block's order. A NaN X goes at the end
// and stops the search for a place, so the runs between NaNs are sorted each on its own.
// Empty when the block's order already is that order.
std::vector<std::int32_t> AddingOrder(const TValueArray& x, TChartListOrder order) {
  if (order == loNone) return {};
  const auto before = [order](double a, double b) { return order == loAscending ? a < b : a > b; };
  const std::int32_t count = x.Count();
  std::int32_t i = 1;
  // A NaN compares false either way, so it never counts as out of order.
  while (i < count && !before(x[static_cast<std::size_t>(i)], x[static_cast<std::size_t>(i) - 1])) ++i;
  if (i >= count) return {};
  std::vector<std::int32_t> index(static_cast<std::size_t>(count));
  for (std::int32_t k = 0; k < count; ++k) index[static_cast<std::size_t>(k)] = k;
  const auto byX = [&](std::int32_t a, std::int32_t b) {
    return before(x[static_cast<std::size_t>(a)], x[static_cast<std::size_t>(b)]);
  };
  auto run = index.begin();
  for (auto it = index.begin(); it != index.end(); ++it) {
    if (std::isnan(x[static_cast<std::size_t>(*it)])) {
      std::stable_sort(run, it, byX);
      run = it + 1;
    }
  }
  std::stable_sort(run, index.end(), byX);
  return index;
}

TValueArray Reordered(const TValueArray& values, const std::vector<std::int32_t>& order) {
  TValueArray result(values.Count());
  for (std::size_t i = 0; i < order.size(); ++i) result[i] = values[static_cast<std::size_t>(order[i])];
  return result;
}

template <typename T>
std::vector<T> Reordered(const std::vector<T>& values, const std::vector<std::int32_t>& order) {
  std::vector<T> result;
  result.reserve(order.size());
  for (std::int32_t k : order) result.push_back(values[static_cast<std::size_t>(k)]);
  return result;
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
  std::vector<std::uint8_t> out;
  WriteData(out);
  return out;
}

void TChartSeries::WriteData(std::vector<std::uint8_t>& out) const {
  const std::int32_t skipped = DrawingOnlyPoint();
  const std::int32_t count = Count() - (skipped >= 0 && skipped < Count() ? 1 : 0);
  const std::uint8_t flags = DataFormat();
  const TSeriesMarksPositions& markPositions = marks_->Positions();

  // Room for the block (measured exactly) and for what follows it is made first, so that a
  // block of many points is written without moving it as it grows; the buffer at least
  // doubles, as it would by itself.
  std::size_t record = 8 + 8 * static_cast<std::size_t>(std::max(0, valuesList_.Count() - 2));
  if (flags & kDataXValues) record += 8;
  if (flags & kDataColors) record += 4;
  if (flags & kDataLabels) record += 1;
  if (flags & kDataMarkPositions) record += kMarkPositionBytes;
  std::size_t size = 5 + record * static_cast<std::size_t>(count);
  if (flags & kDataLabels)
    for (std::int32_t i = 0; i < Count(); ++i)
      if (i != skipped) size += Utf8Prefix(labels_.Label(i), kMaxLabelBytes);
  if (out.size() + size > out.capacity()) {
    const std::size_t need = out.size() + size;
    out.reserve(std::max(need + need / 4 + 4096, 2 * out.capacity()));
    AdviseHugePages(out.data() + out.size(), out.capacity() - out.size());
  }

  TDataWriter w(out);
  w.Byte(flags);
  w.Int32(count);
  for (std::int32_t i = 0; i < Count(); ++i) {
    if (i == skipped) continue;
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
}

void TChartSeries::ReadData(std::span<const std::uint8_t> data) {
  // Everything is decoded and checked first, into arrays the value lists then take over
  // whole: a damaged block leaves the series untouched, and the points are not copied twice.
  TDataReader r(data);
  r.Need(5, "the block is shorter than its header");
  const std::uint8_t flags = r.Byte();
  if (flags & 0xF0) throw ChartException(FormatMessage(KivMsg_DataDamaged, {"unknown format flags"}));
  const std::int32_t count = r.Int32();
  if (count < 0) throw ChartException(FormatMessage(KivMsg_DataDamaged, {"negative number of points"}));
  const std::int32_t extra = std::max(0, valuesList_.Count() - 2);
  const bool labelled = (flags & kDataLabels) != 0;
  std::size_t minRecord = 8 + 8 * static_cast<std::size_t>(extra);
  if (flags & kDataXValues) minRecord += 8;
  if (flags & kDataColors) minRecord += 4;
  if (labelled) minRecord += 1;
  if (flags & kDataMarkPositions) minRecord += kMarkPositionBytes;
  const char* truncated = "the points run past the end of the block";
  const char* trailing = "unexpected bytes after the points";
  const auto n = static_cast<std::size_t>(count);
  // Checked before anything is allocated; records without a label all have the same size.
  if (r.Left() / minRecord < n) throw ChartException(FormatMessage(KivMsg_DataDamaged, {truncated}));
  if (!labelled && r.Left() != n * minRecord)
    throw ChartException(FormatMessage(KivMsg_DataDamaged, {trailing}));

  TValueArray x(count), y(count);
  std::vector<TValueArray> extras;
  extras.reserve(static_cast<std::size_t>(extra));
  for (std::int32_t k = 0; k < extra; ++k) extras.emplace_back(count);
  std::vector<TColor> colors;
  if (flags & kDataColors) colors.resize(n);
  std::vector<std::string_view> labels;
  if (labelled) labels.resize(n);
  std::vector<TSeriesMarkPosition> markPositions;
  if (flags & kDataMarkPositions) markPositions.resize(n);

  double* positions = verticalValues_ ? x.Data() : y.Data();
  double* values = verticalValues_ ? y.Data() : x.Data();
  const std::size_t afterLabel =
      8 * static_cast<std::size_t>(extra) + ((flags & kDataMarkPositions) ? kMarkPositionBytes : 0);
  for (std::size_t i = 0; i < n; ++i) {
    if (labelled) r.Need(minRecord, truncated);  // all but the label's own bytes
    positions[i] = (flags & kDataXValues) ? r.Double() : static_cast<double>(i);
    values[i] = r.Double();
    if (flags & kDataColors) colors[i] = r.Int32();
    if (labelled) {
      const std::size_t length = r.Byte();
      r.Need(length + afterLabel, truncated);
      labels[i] = r.View(length);
    }
    for (std::int32_t k = 0; k < extra; ++k) extras[static_cast<std::size_t>(k)][i] = r.Double();
    if (flags & kDataMarkPositions) markPositions[i] = ReadMarkPosition(r);
  }
  if (r.Left() != 0) throw ChartException(FormatMessage(KivMsg_DataDamaged, {trailing}));

  // A watched add sees the points one by one, in the block's order; otherwise the points take
  // the places adding them one by one would give them.
  const bool watched = static_cast<bool>(OnBeforeAdd);
  if (!watched) {
    if (count > 0) {
      xValues_->SetTempValue(x[n - 1]);
      yValues_->SetTempValue(y[n - 1]);
      for (std::int32_t k = 0; k < extra; ++k)
        valuesList_[k + 2]->SetTempValue(extras[static_cast<std::size_t>(k)][n - 1]);
    }
    const std::vector<std::int32_t> order = AddingOrder(x, xValues_->Order());
    if (!order.empty()) {
      x = Reordered(x, order);
      y = Reordered(y, order);
      for (TValueArray& e : extras) e = Reordered(e, order);
      if (!colors.empty()) colors = Reordered(colors, order);
      if (!labels.empty()) labels = Reordered(labels, order);
    }
  }

  Clear();
  BeginUpdate();
  try {
    if (watched) {
      const std::string none;
      for (std::size_t i = 0; i < n; ++i) {
        for (std::int32_t k = 0; k < extra; ++k)
          valuesList_[k + 2]->SetTempValue(extras[static_cast<std::size_t>(k)][i]);
        AddXY(x[i], y[i], labelled ? std::string(labels[i]) : none, colors.empty() ? clKivColor : colors[i]);
      }
    } else {
      xValues_->TakeValues(x);
      yValues_->TakeValues(y);
      for (std::int32_t k = 0; k < extra; ++k)
        valuesList_[k + 2]->TakeValues(extras[static_cast<std::size_t>(k)]);
      if (std::any_of(colors.begin(), colors.end(), [](TColor c) { return c != clKivColor; }))
        colors_ = std::make_unique<std::vector<TColor>>(std::move(colors));
      for (std::size_t i = 0; i < labels.size(); ++i)
        if (!labels[i].empty()) labels_.SetLabel(static_cast<std::int32_t>(i), std::string(labels[i]));
    }
    // Mark positions belong to the points' indices as the block has them.
    for (std::size_t i = 0; i < markPositions.size(); ++i)
      marks_->Positions().SetPosition(static_cast<std::int32_t>(i), &markPositions[i]);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
  hasOwnData_ = true;
}

// ---------------------------------------------------------------- Moving the points

TSeriesPoints::TSeriesPoints() = default;
TSeriesPoints::~TSeriesPoints() = default;
TSeriesPoints::TSeriesPoints(TSeriesPoints&&) noexcept = default;
TSeriesPoints& TSeriesPoints::operator=(TSeriesPoints&&) noexcept = default;

TSeriesPoints TChartSeries::TakePoints() {
  // What can fail (allocating the holder) comes before anything moves.
  TSeriesPoints points;
  points.Lists.reserve(static_cast<std::size_t>(valuesList_.Count()));
  points.MarkPositions = std::make_unique<TSeriesMarksPositions>();
  for (TChartValueList* list : valuesList_) points.Lists.push_back(list->ReleaseValues());
  points.Colors = std::move(colors_);
  std::swap(points.Labels, labels_);
  std::swap(*points.MarkPositions, marks_->Positions());
  return points;
}

void TChartSeries::PutPoints(TSeriesPoints points) noexcept {
  const std::size_t lists = std::min(points.Lists.size(), static_cast<std::size_t>(valuesList_.Count()));
  for (std::size_t i = 0; i < lists; ++i)
    valuesList_[static_cast<std::int32_t>(i)]->TakeValues(points.Lists[i]);
  colors_ = std::move(points.Colors);
  std::swap(labels_, points.Labels);
  if (points.MarkPositions) std::swap(marks_->Positions(), *points.MarkPositions);
}

}  // namespace kiv
