/*
 * Lays out and draws the text boxes shown beside series points. TChartSeries::PaintMarks measures
 * each mark's text, builds a default box centred above its point and passes it through DrawMark to
 * InternalDraw, which records it in the positions list or, for a position marked Custom, replaces
 * it with the recorded one before drawing the callout, the box and the text. Per-point TMarksItem
 * objects override the shared box settings of TSeriesMarks where MarkItem finds one. Repaint
 * requests from items and the callout go to the marks and on to the series, and Clicked hit-tests
 * the recorded positions.
 */
#include "engine/marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "canvas/view3d.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

namespace {

// Marks boxes and items default to the tooltip colours with a small grey shadow.
constexpr TColor kMarksColor = clInfoBk;
constexpr TColor kMarksShadowColor = clGray;
constexpr int kMarksShadowSize = 1;

// Gives a marks shape its small grey shadow through the shadow's default setters.
void SetMarksShadow(TKivCustomShape& shape) {
  shape.Shadow()->SetDefaultColor(kMarksShadowColor);
  shape.Shadow()->SetDefaultSize(kMarksShadowSize);
}

// Only negative indices are rejected; the lists grow to any higher index on demand.
void CheckIndex(std::int32_t index) {
  if (index < 0) throw ChartException(FormatMessage(KivMsg_MarkIndex, {std::to_string(index)}));
}

// Removes count entries from index on (as far as they exist).
template <class List>
void EraseRange(List& items, std::int32_t index, std::int32_t count) {
  // Out-of-range starts and non-positive counts do nothing; the end is clamped, e.g. 5 entries,
  // index 3 and count 10 erase entries 3 and 4.
  const auto size = static_cast<std::int32_t>(items.size());
  if (index < 0 || index >= size || count <= 0) return;
  items.erase(items.begin() + index, items.begin() + std::min(size, index + count));
}

}  // namespace

// Splits on LineSeparator and keeps empty pieces, so the result holds at least one line: empty
// text gives one empty line, a trailing separator a trailing empty line, and an empty separator
// leaves the text whole.
std::vector<std::string> SplitMarkLines(const std::string& text) {
  std::vector<std::string> lines;
  const std::string& sep = LineSeparator;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = sep.empty() ? std::string::npos : text.find(sep, start);
    if (at == std::string::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
}

// ---------------------------------------------------------------- Positions

void TSeriesMarkPosition::Assign(const TSeriesMarkPosition& source) {
  // Only the five geometry fields are copied; Custom and ArrowFix keep the target's values, which
  // InternalDraw relies on.
  ArrowFrom = source.ArrowFrom;
  ArrowTo = source.ArrowTo;
  LeftTop = source.LeftTop;
  Height = source.Height;
  Width = source.Width;
}

TSeriesMarkPosition* TSeriesMarksPositions::Position(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].get();
}

void TSeriesMarksPositions::SetPosition(std::int32_t index, const TSeriesMarkPosition* position) {
  CheckIndex(index);
  // A null position empties the slot; otherwise the whole position, flags included, is copied into
  // a slot Ensure creates if needed.
  if (position == nullptr) {
    if (index < Count()) items_[index].reset();
    return;
  }
  Ensure(index) = *position;
}

TSeriesMarkPosition& TSeriesMarksPositions::Ensure(std::int32_t index) {
  CheckIndex(index);
  // Grows the list with empty slots up to index and creates the entry there on demand.
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
  auto& entry = items_[index];
  if (!entry) entry = std::make_unique<TSeriesMarkPosition>();
  return *entry;
}

void TSeriesMarksPositions::Automatic(std::int32_t index) {
  // Clearing Custom lets the next draw overwrite the entry with the computed position; a missing
  // entry stays missing.
  if (TSeriesMarkPosition* p = Position(index)) p->Custom = false;
}

bool TSeriesMarksPositions::ExistCustom() const {
  return std::any_of(items_.begin(), items_.end(), [](const auto& p) { return p && p->Custom; });
}

void TSeriesMarksPositions::Delete(std::int32_t index, std::int32_t count) {
  EraseRange(items_, index, count);
}

// ---------------------------------------------------------------- Items

namespace {

// The published settings of a mark box, as every framed box publishes them, with the marks'
// colour as the default.
template <class T>
constexpr std::array<TPropInfo, 12> MarkBoxProps(TPropInfo visible) {
  // The caller supplies the Visible entry, so items default to visible while the marks take their
  // default from the owner.
  return {
      prop::Object<T, &T::Brush, &T::SetBrush>("Brush", TChartBrush::Info),
      prop::Object<T, &T::Frame, &T::SetFrame>("Frame", TChartPen::Info),
      visible,
      prop::Enum<T, &T::Bevel, &T::SetBevel>("Bevel", PanelBevelNames, bvNone),
      prop::Int<T, &T::BevelWidth, &T::SetBevelWidth>("BevelWidth", 2),
      prop::Color<T, &T::Color, &T::SetColor>("Color", kMarksColor),
      prop::Object<T, &T::Font, &T::SetFont>("Font", TKivFont::Info),
      prop::Object<T, &T::Shadow, &T::SetShadow>("Shadow", TKivShadow::Info),
      prop::Enum<T, &T::ShapeStyle, &T::SetShapeStyle>("ShapeStyle", ChartObjectShapeStyleNames,
                                                       fosRectangle),
      prop::Int<T, &T::Transparency, &T::SetTransparency>("Transparency", 0),
      prop::Bool<T, &T::Transparent, &T::SetTransparent>("Transparent", false),
      prop::Object<T, &T::Gradient, &T::SetGradient, &T::PeekGradient>("Gradient", TKivGradient::Info),
  };
}

// Copies a then b into one array at compile time, giving the marks the box settings followed by
// their own.
template <std::size_t A, std::size_t B>
constexpr std::array<TPropInfo, A + B> JoinProps(const std::array<TPropInfo, A>& a,
                                                 const std::array<TPropInfo, B>& b) {
  std::array<TPropInfo, A + B> all{};
  std::copy(a.begin(), a.end(), all.begin());
  std::copy(b.begin(), b.end(), all.begin() + A);
  return all;
}

using I = TMarksItem;
constexpr auto kMarksItemProps = MarkBoxProps<I>(prop::Bool<I, &I::Visible, &I::SetVisible>("Visible", true));

}  // namespace

constinit const TClassInfo TMarksItem::Info{
    .Name = "TMarksItem", .Parent = &TKivCustomShape::Info, .Props = kMarksItemProps};

// marks_ stays null while the defaults are applied, so Repaint, which tests marks_, does not reach
// the series; it is set only afterwards.
TMarksItem::TMarksItem(TSeriesMarks* marks) : marks_(nullptr) {
  // Setting up the defaults is not a change the chart needs to see.
  SetColor(kMarksColor);
  SetMarksShadow(*this);
  marks_ = marks;
}

void TMarksItem::Repaint() {
  if (marks_ != nullptr) marks_->Repaint();
}

// Creates the item, and empty slots before it, on first use; Peek only reads and returns null for
// missing items.
TMarksItem* TMarksItems::Item(std::int32_t index) {
  CheckIndex(index);
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1);
  auto& entry = items_[index];
  if (!entry) entry = std::make_unique<TMarksItem>(marks_);
  return entry.get();
}

TMarksItem* TMarksItems::Peek(std::int32_t index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return items_[index].get();
}

void TMarksItems::Delete(std::int32_t index, std::int32_t count) { EraseRange(items_, index, count); }

void TMarksItems::Assign(const TMarksItems& source) {
  if (&source == this) return;
  // The copy is built in full before it replaces items_, so an exception leaves the list as it
  // was; the new items are bound to this list's marks_, and empty slots stay empty.
  std::vector<std::unique_ptr<TMarksItem>> copy(source.items_.size());
  for (std::size_t i = 0; i < copy.size(); ++i) {
    if (!source.items_[i]) continue;
    copy[i] = std::make_unique<TMarksItem>(marks_);
    copy[i]->Assign(*source.items_[i]);
  }
  items_ = std::move(copy);
}

// ---------------------------------------------------------------- Callout

namespace {

using C = TCallout;
// Visible defaults to false, matching the constructor's SetVisible(false).
constexpr TPropInfo kCalloutProps[] = {
    prop::Object<C, &C::Brush, &C::SetBrush>("Brush", TChartBrush::Info),
    prop::Object<C, &C::Pen, &C::SetPen>("Pen", TChartPen::Info),
    prop::Bool<C, &C::Visible, &C::SetVisible>("Visible", false),
    prop::Object<C, &C::Arrow, &C::SetArrow>("Arrow", TChartPen::Info),
    prop::Enum<C, &C::ArrowHead, &C::SetArrowHead>("ArrowHead", ArrowHeadStyleNames, ahNone),
    prop::Int<C, &C::ArrowHeadSize, &C::SetArrowHeadSize>("ArrowHeadSize", 8),
    prop::Int<C, &C::Distance, &C::SetDistance>("Distance", 0),
    prop::Bool<C, &C::Draw3D, &C::SetDraw3D>("Draw3D", false),
    prop::Int<C, &C::HorizSize, &C::SetHorizSize>("HorizSize", 4),
    prop::Bool<C, &C::InflateMargins, &C::SetInflateMargins>("InflateMargins", true),
    prop::Enum<C, &C::Style, &C::SetStyle>("Style", SeriesPointerStyleNames, psRectangle),
    prop::Int<C, &C::VertSize, &C::SetVertSize>("VertSize", 4),
};

using MC = TMarksCallout;
constexpr TPropInfo kMarksCalloutProps[] = {
    prop::Int<MC, &MC::Length, &MC::SetLength>("Length").WithOwnerDefault(
        prop::DefaultOf<MC, &MC::DefaultLength>),
};

}  // namespace

constinit const TClassInfo TCallout::Info{
    .Name = "TCallout", .Parent = &TKivCustomShapeBrushPen::Info, .Props = kCalloutProps};

constinit const TClassInfo TMarksCallout::Info{
    .Name = "TMarksCallout", .Parent = &TCallout::Info, .Props = kMarksCalloutProps};

TCallout::TCallout(TCustomKivPanel* parent)
    : TKivCustomShapeBrushPen(parent), arrow_(std::make_unique<TWhitePen>(RepaintOnChange())) {
  SetVisible(false);
}

TCallout::~TCallout() = default;

void TCallout::SetArrow(TChartPen* pen) {
  // Copies the pen's settings into arrow_, which keeps its own object; null is ignored.
  if (pen != nullptr) arrow_->Assign(*pen);
}

void TCallout::SetArrowHead(TArrowHeadStyle value) {
  if (arrowHead_ == value) return;
  arrowHead_ = value;
  Repaint();
}

void TCallout::SetArrowHeadSize(std::int32_t value) {
  if (arrowHeadSize_ == value) return;
  arrowHeadSize_ = value;
  Repaint();
}

void TCallout::SetDistance(std::int32_t value) {
  if (distance_ == value) return;
  distance_ = value;
  Repaint();
}

void TCallout::SetStyle(TSeriesPointerStyle value) {
  if (style_ == value) return;
  style_ = value;
  Repaint();
}

void TCallout::SetHorizSize(std::int32_t value) {
  // Sizes below 1 throw before the change test; as with the other setters, only a real change
  // repaints.
  if (value < 1) throw ChartException(KivMsg_PointerSize);
  if (horizSize_ == value) return;
  horizSize_ = value;
  Repaint();
}

void TCallout::SetVertSize(std::int32_t value) {
  if (value < 1) throw ChartException(KivMsg_PointerSize);
  if (vertSize_ == value) return;
  vertSize_ = value;
  Repaint();
}

void TCallout::SetDraw3D(bool value) {
  if (draw3D_ == value) return;
  draw3D_ = value;
  Repaint();
}

void TCallout::SetInflateMargins(bool value) {
  if (inflateMargins_ == value) return;
  inflateMargins_ = value;
  Repaint();
}

void TCallout::Draw(TCanvas3D& canvas, bool is3D, TColor color, const TPoint& from, int z,
                    const TPoint& to) const {
  // The connector is drawn only when the arrow pen is visible, as a plain line (with depth in 3D),
  // an open head or a filled head; the pointer follows only with no head and a visible callout,
  // and sits at from.
  if (arrow_->Visible()) {
    // The owner's colour stands for the default marker colour of the pen.
    const TColor penColor = arrow_->Color() == clKivColor ? color : arrow_->Color();
    canvas.SetBrushStyle(bsClear);
    canvas.AssignVisiblePen(*arrow_, penColor);
    switch (arrowHead_) {
      case ahLine:
        canvas.Arrow(false, to, from, arrowHeadSize_, arrowHeadSize_, z);
        break;
      case ahSolid:
        // A solid head is filled in the line's colour.
        canvas.SetBrushStyle(bsSolid);
        canvas.SetBrushColor(penColor);
        canvas.Arrow(true, to, from, arrowHeadSize_, arrowHeadSize_, z);
        break;
      case ahNone:
        if (is3D)
          canvas.LineWithZ(from.x, from.y, to.x, to.y, z);
        else
          canvas.Line(from, to);
        break;
    }
  }
  if (arrowHead_ == ahNone && Visible()) DrawPointer(canvas, is3D, color, from.x, from.y, z);
}

void TCallout::DrawPointer(TCanvas3D& canvas, bool is3D, TColor color, int x, int y, int z) const {
  PreparePointerCanvas(canvas, *Pen(), *Brush(), color);
  TPointerShape shape;
  shape.Style = style_;
  shape.X = x;
  shape.Y = y;
  shape.HorizSize = horizSize_;
  shape.VertSize = vertSize_;
  shape.Is3D = is3D;
  // All three depths are set to z, so the pointer lies flat at the callout's depth.
  shape.StartZ = shape.MiddleZ = shape.EndZ = z;
  DrawPointerShape(canvas, shape);
}

// No panel parent is given; repaints go through marks_ instead.
TMarksCallout::TMarksCallout(TSeriesMarks* marks) : TCallout(nullptr), marks_(marks) {}

void TMarksCallout::SetLength(std::int32_t value) {
  if (length_ == value) return;
  length_ = value;
  Repaint();
}

void TMarksCallout::Repaint() {
  if (marks_ != nullptr) marks_->Repaint();
}

// ---------------------------------------------------------------- TSeriesMarks: settings

namespace {

using M = TSeriesMarks;
constexpr auto kMarksProps =
    JoinProps(MarkBoxProps<M>(prop::Bool<M, &M::Visible, &M::SetVisible>("Visible").WithOwnerDefault(
                  prop::DefaultOf<M, &M::DefaultVisible>)),
              std::array{
                  prop::Int<M, &M::Angle, &M::SetAngle>("Angle", 0),
                  // The callout's pen and length and the box colour under their older names; the callout
                  // and the box store and copy them.
                  prop::Object<M, &M::Arrow, &M::SetArrow>("Arrow", TChartPen::Info)
                      .WithStored(StoredNever)
                      .WithoutAssign(),
                  prop::Int<M, &M::ArrowLength, &M::SetArrowLength>("ArrowLength")
                      .WithStored(StoredNever)
                      .WithoutAssign(),
                  prop::Color<M, &M::BackColor, &M::SetBackColor>("BackColor", kMarksColor)
                      .WithStored(StoredNever)
                      .WithoutAssign(),
                  prop::Object<M, &M::Callout, &M::SetCallout>("Callout", TMarksCallout::Info),
                  prop::Bool<M, &M::Clip, &M::SetClip>("Clip", false),
                  prop::Int<M, &M::DrawEvery, &M::SetDrawEvery>("DrawEvery", 1),
                  prop::Bool<M, &M::MultiLine, &M::SetMultiLine>("MultiLine", false),
                  prop::Enum<M, &M::Style, &M::SetStyle>("Style", SeriesMarksStyleNames, smsLabel),
              });

}  // namespace

constinit const TClassInfo TSeriesMarks::Info{
    .Name = "TSeriesMarks", .Parent = &TKivCustomShape::Info, .Props = kMarksProps};

// Marks start hidden with the tooltip colour, a grey shadow and a silver-to-white gradient; the
// callout and the items are bound to these marks.
TSeriesMarks::TSeriesMarks(TChartSeries* series)
    : series_(series), callout_(std::make_unique<TMarksCallout>(this)), items_(this) {
  SetVisible(false);
  SetColor(kMarksColor);
  SetMarksShadow(*this);
  TKivGradient& gradient = *Gradient();
  gradient.SetDefaultDirection(gdRightLeft);
  gradient.SetDefaultStartColor(clSilver);
  gradient.SetDefaultEndColor(clWhite);
}

TSeriesMarks::~TSeriesMarks() = default;

void TSeriesMarks::Repaint() {
  if (series_ != nullptr) series_->Repaint();
}

void TSeriesMarks::SetStyle(TSeriesMarksStyle value) {
  if (style_ == value) return;
  style_ = value;
  Repaint();
}

void TSeriesMarks::SetAngle(std::int32_t value) {
  if (angle_ == value) return;
  angle_ = value;
  Repaint();
}

void TSeriesMarks::SetClip(bool value) {
  if (clip_ == value) return;
  clip_ = value;
  Repaint();
}

void TSeriesMarks::SetDrawEvery(std::int32_t value) {
  // Values below 1 throw because DrawEvery is the modulus in PaintMarks and the step in Clicked,
  // where 0 would divide by zero or never advance.
  if (value < 1) throw ChartException(KivMsg_MarksDrawEvery);
  if (drawEvery_ == value) return;
  drawEvery_ = value;
  Repaint();
}

void TSeriesMarks::SetMultiLine(bool value) {
  if (multiLine_ == value) return;
  multiLine_ = value;
  Repaint();
}

void TSeriesMarks::SetCallout(TMarksCallout* value) {
  // Copies the callout's settings; callout_ keeps its own object and null is ignored.
  if (value != nullptr) callout_->Assign(*value);
}

TKivCustomShape& TSeriesMarks::MarkItem(std::int32_t index) {
  // Points without their own item share the marks' settings; Peek never creates one, so reading
  // settings adds no items.
  if (TMarksItem* item = items_.Peek(index)) return *item;
  return *this;
}

void TSeriesMarks::ResetPositions() {
  // Entries are kept but become automatic, so the next paint overwrites them with computed
  // positions.
  for (std::int32_t i = 0; i < positions_.Count(); ++i) positions_.Automatic(i);
  Repaint();
}

void TSeriesMarks::Automatic(std::int32_t index) {
  positions_.Automatic(index);
  Repaint();
}

void TSeriesMarks::Clear() {
  // Positions are dropped on every Clear; per-point items only when the list does not keep them
  // across clears.
  positions_.Clear();
  if (!items_.KeepOnClear()) items_.Clear();
}

void TSeriesMarks::Delete(std::int32_t index, std::int32_t count) {
  // Both lists shift together so each remaining entry stays with its point.
  positions_.Delete(index, count);
  items_.Delete(index, count);
}

void TSeriesMarks::Assign(const TPersistent& source) {
  // After the base copies the published settings, the per-point items are copied too when the
  // source is marks, then one repaint follows.
  TKivCustomShape::Assign(source);
  // The per-point items are not published.
  if (const auto* other = dynamic_cast<const TSeriesMarks*>(&source)) items_.Assign(other->items_);
  Repaint();
}

// ---------------------------------------------------------------- TSeriesMarks: texts

std::string TSeriesMarks::MarkText(std::int32_t index) const {
  // label falls back to the value text when the point has none, and separator joins two parts with
  // a space or, in multi-line mode, LineSeparator: smsLabelValue with label "Q1" and value "12"
  // gives "Q1 12". Unlisted styles give an empty string.
  if (series_ == nullptr) return {};
  const TChartSeries& s = *series_;
  auto value = [&] { return s.ValueText(index); };
  auto label = [&] {
    std::string text = s.PointLabel(index);
    return text.empty() ? s.ValueText(index) : text;
  };
  const std::string separator = multiLine_ ? LineSeparator : std::string(" ");
  switch (style_) {
    case smsValue:
      return value();
    case smsPercent:
      return s.PercentText(index, false);
    case smsLabel:
      return label();
    case smsLabelPercent:
      return label() + separator + s.PercentText(index, false);
    case smsLabelValue:
      return label() + separator + value();
    case smsLegend:
      return s.ParentChart() != nullptr ? s.ParentChart()->FormattedValueLegend(s, index) : std::string();
    case smsPercentTotal:
      return s.PercentText(index, true, multiLine_);
    case smsLabelPercentTotal:
      return label() + separator + s.PercentText(index, true, multiLine_);
    case smsXValue:
      return s.XText(index);
    case smsXY:
      return s.XText(index) + separator + value();
  }
  return {};
}

int TSeriesMarks::TextWidth(std::int32_t index) const {
  // ChartCanvas returns null without a series, so series_ is set whenever the loop runs; the
  // result is the widest line in the canvas's current font.
  TCanvas3D* canvas = ChartCanvas();
  if (canvas == nullptr) return 0;
  int widest = 0;
  for (const std::string& line : SplitMarkLines(series_->ValueMarkText(index)))
    widest = std::max(widest, canvas->TextWidth(line));
  return widest;
}

// ---------------------------------------------------------------- TSeriesMarks: geometry

TCanvas3D* TSeriesMarks::ChartCanvas() const {
  if (series_ == nullptr || series_->ParentChart() == nullptr) return nullptr;
  return &series_->ParentChart()->Canvas();
}

bool TSeriesMarks::ChartIs3D() const {
  return series_ != nullptr && series_->ParentChart() != nullptr && series_->ParentChart()->View3D();
}

TPoint TSeriesMarks::ProjectionShift(TCanvas3D& canvas, const TPoint& arrowTo) const {
  // Nothing to shift when the chart is flat or the canvas draws text in 3D itself; otherwise the
  // offset the projection at zPosition_ gives ArrowTo, e.g. (100, 50) projected to (108, 44) gives
  // (8, -6).
  if (!ChartIs3D() || canvas.Supports3DText()) return {};
  const TPoint projected = canvas.ProjectPoint(arrowTo.x, arrowTo.y, zPosition_);
  return {projected.x - arrowTo.x, projected.y - arrowTo.y};
}

std::int32_t TSeriesMarks::Clicked(std::int32_t x, std::int32_t y) const {
  // The click is converted back to flat coordinates, then only every DrawEvery-th index from 0 is
  // tested, the same indices PaintMarks draws; the first hit or -1 is returned.
  if (TCanvas3D* canvas = ChartCanvas()) canvas->Unproject(x, y, zPosition_);
  for (std::int32_t i = 0; i < positions_.Count(); i += drawEvery_) {
    const TSeriesMarkPosition* p = positions_.Position(i);
    if (p != nullptr && PointInRect(p->Bounds(), x, y)) return i;
  }
  return -1;
}

// Lifts box and arrow tip by Length + Distance and the arrow's start by Distance: Length 8 and
// Distance 2 move LeftTop.y and ArrowTo.y up by 10 and ArrowFrom.y by 2.
void TSeriesMarks::ApplyArrowLength(TSeriesMarkPosition& position) const {
  const std::int32_t distance = callout_->Distance();
  const std::int32_t up = callout_->Length() + distance;
  position.LeftTop.y -= up;
  position.ArrowTo.y -= up;
  position.ArrowFrom.y -= distance;
}

// The box grows by the pen width at right and bottom, and by each shadow offset on the side it
// falls: a positive offset widens right or bottom, a negative one pushes left or top outward. It
// then takes the projection shift InternalDraw gives the drawn box, since recorded positions are
// unshifted.
TRect TSeriesMarks::OverlapRect(TCanvas3D* canvas, std::int32_t index, const TSeriesMarkPosition& position) {
  const TKivCustomShape& item = MarkItem(index);
  TRect r = position.Bounds();
  if (item.Pen()->Visible()) {
    r.right += item.Pen()->Width();
    r.bottom += item.Pen()->Width();
  }
  const TKivShadow& shadow = *item.Shadow();
  (shadow.HorizSize() > 0 ? r.right : r.left) += shadow.HorizSize();
  (shadow.VertSize() > 0 ? r.bottom : r.top) += shadow.VertSize();
  if (canvas != nullptr) {
    const TPoint shift = ProjectionShift(*canvas, position.ArrowTo);
    r = {r.left + shift.x, r.top + shift.y, r.right + shift.x, r.bottom + shift.y};
  }
  return r;
}

// Compares against the recorded boxes of indices first to index-1 and moves this box and its arrow
// tip once per overlap.
void TSeriesMarks::AntiOverlap(std::int32_t first, std::int32_t index, TSeriesMarkPosition& position) {
  TCanvas3D* canvas = ChartCanvas();
  const TRect r = OverlapRect(canvas, index, position);
  for (std::int32_t j = std::max(first, 0); j < index; ++j) {
    const TSeriesMarkPosition* stored = positions_.Position(j);
    if (stored == nullptr) continue;
    const TRect q = OverlapRect(canvas, j, *stored);
    const bool overlap = r.left < q.right && q.left < r.right && r.top < q.bottom && q.top < r.bottom;
    if (!overlap) continue;
    // Away from the other box: up when this one starts above it, else down.
    const std::int32_t d = r.top < q.top ? -(r.bottom - q.top) : q.bottom - r.top;
    // For this box at 10..30 and another at 20..40, d is -(30 - 20) = -10, putting this box's
    // bottom on the other's top; in the other case its top moves to the other's bottom.
    position.LeftTop.y += d;
    position.ArrowTo.y += d;
  }
}

// ---------------------------------------------------------------- TSeriesMarks: drawing

void TSeriesMarks::SelectFont(TCanvas3D& canvas, TKivCustomShape& item) const {
  canvas.AssignFont(*item.Font());
  // Without 3D text, projected marks zoom their font with the view when ZoomText is on: size 10 at
  // zoom 150 becomes 15, never below 1.
  if (!ChartIs3D() || canvas.Supports3DText()) return;
  const TView3DOptions* view = canvas.View3DOptions();
  if (view != nullptr && view->ZoomText() && view->Zoom() != 100)
    canvas.SetFontSize(std::max(1, Round(canvas.FontSize() * view->Zoom() / 100.0)));
}

void TSeriesMarks::InternalDraw(std::int32_t index, TColor color, const std::string& text,
                                TSeriesMarkPosition& position) {
  // The entry is created before any drawing, so a position is recorded even without a canvas. A
  // non-custom entry takes the computed geometry and keeps Custom false; a custom one replaces the
  // computed position, except that the caller's ArrowFix, which Assign leaves alone, keeps the
  // arrow starting at the point.
  TSeriesMarkPosition& stored = positions_.Ensure(index);
  if (!stored.Custom) {
    stored.Assign(position);
  } else {
    const TPoint from = position.ArrowFrom;
    position.Assign(stored);
    if (position.ArrowFix) position.ArrowFrom = from;
  }

  TCanvas3D* canvas = ChartCanvas();
  if (canvas == nullptr) return;
  const bool is3D = ChartIs3D();
  // The callout is drawn before the box and text, which paint after it.
  if (callout_->Visible() || callout_->Arrow()->Visible())
    callout_->Draw(*canvas, is3D, color, position.ArrowFrom, zPosition_, position.ArrowTo);

  TKivCustomShape& item = MarkItem(index);
  // Transparent items get no fill; others fill with the item's brush in its colour.
  if (item.Transparent()) {
    canvas->SetBrushStyle(bsClear);
    canvas->SetBackMode(cbmTransparent);
  } else {
    canvas->AssignBrush(*item.Brush(), item.Color(), clNone);
  }
  canvas->AssignVisiblePen(*item.Pen());
  // A flat box follows its point into the projection.
  const TPoint shift = ProjectionShift(*canvas, position.ArrowTo);
  // The shift is applied after recording, so stored positions stay unshifted and OverlapRect adds
  // the shift itself.
  position.LeftTop.x += shift.x;
  position.LeftTop.y += shift.y;
  const TRect rect = position.Bounds();
  // The angle is reduced modulo 360; the box is drawn at zPosition_ + 1, one step from the
  // callout's depth.
  item.DrawRectRotated(*canvas, rect, angle_ % 360, zPosition_ + 1);
  DrawText(*canvas, item, rect, text);
}

void TSeriesMarks::DrawText(TCanvas3D& canvas, const TKivCustomShape& item, TRect rect,
                            const std::string& text) const {
  canvas.SetBrushStyle(bsClear);
  canvas.SetBackMode(cbmTransparent);
  canvas.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
  // Moving the left edge by 2 shifts the centre used for the centred text 1 pixel right.
  rect.left += 2;
  const TPoint center = RectCenter(rect);
  const int lineHeight = canvas.FontHeight();
  const int frame = item.Pen()->Visible() ? item.Pen()->Width() : 0;
  const bool text3D = canvas.Supports3DText();
  const double radians = angle_ * std::numbers::pi / 180;
  int k = 0;
  for (const std::string& line : SplitMarkLines(text)) {
    if (angle_ == 0) {
      // Unrotated lines stack from the top inside the frame: with line height 14 and a 1-pixel pen
      // they start at top + 1, top + 15, and so on.
      const int y = rect.top + k * lineHeight + frame;
      if (text3D)
        canvas.TextOut3D(center.x, y, zPosition_, line);
      else
        canvas.TextOut(center.x, y, line);
    } else {
      // Lines run along the rotated box, each a line height further from its top.
      const int d = k * lineHeight + center.y - rect.bottom;
      // At exactly 90 degrees each line moves 2 more pixels along x.
      const int x = center.x + Round(std::sin(radians) * d) + (angle_ == 90 ? 2 : 0);
      const int y = center.y + Round(std::cos(radians) * d);
      if (text3D)
        canvas.RotateLabel3D(x, y, zPosition_, line, angle_);
      else
        canvas.RotateLabel(x, y, line, angle_);
    }
    ++k;
  }
}

// ---------------------------------------------------------------- TChartSeries: its marks

void TChartSeries::SetMarks(TSeriesMarks* value) {
  if (value != nullptr) marks_->Assign(*value);
}

void TChartSeries::PaintMarks() {
  TSeriesMarks& marks = *marks_;
  TCanvas3D* canvas = marks.ChartCanvas();
  // Only the drawn range firstValueIndex_..lastValueIndex_, clamped to the points, is painted;
  // DrawEvery counts from index 0, not from the first visible point, and null points, empty texts
  // and hidden items are skipped.
  if (canvas == nullptr || Count() == 0 || !marks.Visible() || firstValueIndex_ < 0) return;
  const std::int32_t every = marks.DrawEvery();
  const std::int32_t last = std::min(lastValueIndex_, Count() - 1);
  for (std::int32_t i = firstValueIndex_; i <= last; ++i) {
    if (i % every != 0 || IsNull(i)) continue;
    const std::string text = ValueMarkText(i);
    if (text.empty()) continue;
    TKivCustomShape& item = marks.MarkItem(i);
    if (!item.Visible()) continue;
    // The item's font is selected before measuring so the box fits the text as drawn.
    marks.SelectFont(*canvas, item);

    int width = 0, lines = 0;
    for (const std::string& line : SplitMarkLines(text)) {
      width = std::max(width, canvas->TextWidth(line));
      ++lines;
    }
    // One "W" width pads the box; a visible pen adds twice its width to both sizes, otherwise the
    // height gets one extra pixel.
    width += canvas->TextWidth("W");
    int height = lines * canvas->FontHeight();
    if (item.Pen()->Visible()) {
      width += 2 * item.Pen()->Width();
      height += 2 * item.Pen()->Width();
    } else {
      height += 1;
    }

    TSeriesMarkPosition position;
    const TPoint point{CalcXPos(i), CalcYPos(i)};
    position.ArrowFrom = position.ArrowTo = point;
    // The box is centred over the point with its bottom row on it: width 40 and height 20 at (100,
    // 200) give LeftTop (80, 181).
    position.LeftTop = {point.x - width / 2, point.y - height + 1};
    position.Width = width;
    position.Height = height;
    DrawMark(i, text, position);
  }
}

void TChartSeries::DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position) {
  // The point's colour goes to InternalDraw, which hands it to the callout.
  marks_->InternalDraw(valueIndex, PointColor(valueIndex), text, position);
}

}  // namespace kiv
