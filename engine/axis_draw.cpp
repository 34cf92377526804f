// Layout and drawing of an axis: the room it reserves beside the chart rectangle, its title
// and labels (rotated, multi-line, with raised exponents, in boxes), the axis line, ticks,
// minor ticks, grid and minor grid in 2D and on the faces of the 3D box, and the hit test.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/geometry.h"
#include "canvas/pen.h"
#include "canvas/view3d.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/series.h"

namespace kiv {

// Pixels of slack that Clicked adds past the axis line on the chart side, so a click just inside
// the axis line still hits the axis.
int KivAxisClickGap = 3;

using gdi::TA_BOTTOM;
using gdi::TA_CENTER;
using gdi::TA_LEFT;
using gdi::TA_RIGHT;

namespace {

// Rounds a pixel computed from settings, bounded so that any setting gives a valid coordinate.
std::int32_t PixelRound(double v) {
  // The negated test catches NaN as well as values at or below the lower bound: NaN gives 0, and
  // minus infinity gives -MaxPixelCoordinate. For example, v = 1e12 gives MaxPixelCoordinate
  // rather than an overflowing cast.
  constexpr double limit = MaxPixelCoordinate;
  if (!(v > -limit)) return std::isnan(v) ? 0 : -MaxPixelCoordinate;
  if (v > limit) return MaxPixelCoordinate;
  return Round(v);
}

// Adds in 64 bits and then clamps, so the result cannot wrap. Callers negate 32-bit sizes as
// std::int64_t, so even INT32_MIN turns positive without overflow.
std::int32_t BoundedSum(std::int64_t a, std::int64_t b) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(a + b, -MaxPixelCoordinate, MaxPixelCoordinate));
}

// A null axis gives a null panel, so the shapes below can be built without a chart.
TCustomKivPanel* PanelOf(const TChartAxis* axis) { return axis != nullptr ? axis->ParentChart() : nullptr; }

template <class T>
void Store(const TChartAxis& axis, T& field, const T& value) {
  // Repaints only on a real change, so setting the same value again costs no redraw.
  if (field == value) return;
  field = value;
  axis.Repaint();
}

// The lines of a label text; an empty text has none.
std::vector<std::string_view> SplitLines(std::string_view text) {
  std::vector<std::string_view> lines;
  // An empty text yields no lines at all, which makes DrawLabelText skip both the box and the
  // text.
  if (text.empty()) return lines;
  // With an empty separator, find would match at every position, so the whole text is one line.
  if (LineSeparator.empty()) return {text};
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find(LineSeparator, start);
    // A text ending with the separator gets an empty last line, because substr(start) at the end
    // is empty.
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(start));
      return lines;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + LineSeparator.size();
  }
}

// Measures with whatever font the canvas holds, so callers must assign the label or title font
// first. An empty text measures 0.
std::int32_t WidestLine(TCanvas3D& canvas, std::string_view text) {
  std::int32_t width = 0;
  for (std::string_view line : SplitLines(text)) width = std::max(width, canvas.TextWidth(line));
  return width;
}

}  // namespace

// ---------------------------------------------------------------- Attribute classes

namespace {

using G = TAxisGridPen;
// The ZPosition default is read from the owning pen's DefaultZPosition rather than a constant.
constexpr TPropInfo kGridPenProps[] = {
    prop::Float<G, &G::ZPosition, &G::SetZPosition>("ZPosition")
        .WithFloatOwnerDefault(prop::FloatDefaultOf<G, &G::DefaultZPosition>),
};

using AT = TChartAxisTitle;
// The Angle default comes from the title's DefaultAngle, which SetDefaultAngle keeps normalised.
// Visible defaults to true.
constexpr TPropInfo kTitleProps[] = {
    prop::Int<AT, &AT::Angle, &AT::SetAngle>("Angle").WithOwnerDefault(
        prop::DefaultOf<AT, &AT::DefaultAngle>),
    prop::String<AT, &AT::Caption, &AT::SetCaption>("Caption"),
    prop::Object<AT, &AT::Font, &AT::SetFont>("Font", TKivFont::Info),
    prop::Bool<AT, &AT::Visible, &AT::SetVisible>("Visible", true),
};

using AI = TAxisItem;
constexpr TPropInfo kItemProps[] = {
    prop::String<AI, &AI::Text, &AI::SetText>("Text"),
    prop::Float<AI, &AI::Value, &AI::SetValue>("Value"),
};

}  // namespace

// Each class record chains to its parent's record, and Create builds a default instance.
constinit const TClassInfo TAxisGridPen::Info{.Name = "TAxisGridPen",
                                              .Parent = &TDottedGrayPen::Info,
                                              .Create = prop::New<TAxisGridPen>,
                                              .Props = kGridPenProps};
constinit const TClassInfo TChartAxisTitle::Info{.Name = "TChartAxisTitle",
                                                 .Parent = &TKivCustomShape::Info,
                                                 .Create = prop::New<TChartAxisTitle>,
                                                 .Props = kTitleProps};
constinit const TClassInfo TAxisItem::Info{.Name = "TAxisItem",
                                           .Parent = &TKivCustomShape::Info,
                                           .Create = prop::New<TAxisItem>,
                                           .Props = kItemProps};

TChartAxisTitle::TChartAxisTitle(TChartAxis* axis) : TKivCustomShape(PanelOf(axis)), axis_(nullptr) {
  // axis_ is still null during SetTransparent, so a Repaint reached from that call stops at the
  // null check instead of repainting the axis.
  SetTransparent(true);
  axis_ = axis;
}

void TChartAxisTitle::SetCaption(const std::string& v) {
  if (caption_ == v) return;
  caption_ = v;
  Repaint();
}

void TChartAxisTitle::SetAngle(std::int32_t v) {
  // Normalises to 0..359: -90 gives -90 % 360 = -90, then +360 = 270, and 450 gives 90. The
  // equality test runs on the normalised value, so 450 after 90 repaints nothing.
  v %= 360;
  if (v < 0) v += 360;
  if (angle_ == v) return;
  angle_ = v;
  Repaint();
}

void TChartAxisTitle::SetDefaultAngle(std::int32_t v) {
  SetAngle(v);
  // Stores the normalised angle, so the default matches what Angle() reports.
  defaultAngle_ = angle_;
}

void TChartAxisTitle::Repaint() {
  if (axis_ != nullptr) axis_->Repaint();
}

TAxisItem::TAxisItem(TChartAxis* axis) : TKivCustomShape(PanelOf(axis)), axis_(nullptr) {
  // As with the title, axis_ is set after SetTransparent so that the call cannot repaint through
  // the axis.
  SetTransparent(true);
  axis_ = axis;
}

void TAxisItem::SetText(const std::string& v) {
  if (text_ == v) return;
  text_ = v;
  Repaint();
}

void TAxisItem::SetValue(double v) {
  if (value_ == v) return;
  value_ = v;
  Repaint();
}

void TAxisItem::Repaint() {
  if (axis_ != nullptr) axis_->Repaint();
}

// format_ is the box shape that DrawAxisLabel uses for automatic labels. Custom items draw with
// their own box.
TAxisItems::TAxisItems(TChartAxis* axis) : axis_(axis), format_(std::make_unique<TKivShape>(PanelOf(axis))) {
  format_->SetTransparent(true);
}

TAxisItems::~TAxisItems() = default;

// An empty text makes DrawCustomItems show the formatted value instead.
TAxisItem* TAxisItems::Add(double value) { return Add(value, std::string()); }

// Items are kept in insertion order, not sorted by value. The returned pointer stays owned by
// items_ and is valid until Clear or CopyFrom.
TAxisItem* TAxisItems::Add(double value, const std::string& text) {
  auto item = std::make_unique<TAxisItem>(axis_);
  item->SetValue(value);
  item->SetText(text);
  // Items start with the font of the automatic labels.
  item->Font()->Assign(*axis_->LabelsFont());
  items_.push_back(std::move(item));
  return items_.back().get();
}

void TAxisItems::Clear() {
  items_.clear();
  axis_->Repaint();
}

void TAxisItems::CopyFrom(const TAxisItems& source) {
  // Without this guard, items_.clear() would destroy the very items the loop is about to read.
  if (&source == this) return;
  format_->Assign(*source.format_);
  items_.clear();
  // Only value and text are copied. Add gives each copy this axis's labels font, not the source
  // item's font.
  for (const auto& item : source.items_) Add(item->Value(), item->Text());
  axis_->Repaint();
}

// ---------------------------------------------------------------- Settings

void TChartAxis::InitDrawing() {
  // Every pen reports changes through the same callback, so any pen edit reaches OwnedChanged.
  const auto changed = [this](TPersistent*) { OwnedChanged(); };
  axisPen_ = std::make_unique<TChartAxisPen>(changed);
  grid_ = std::make_unique<TAxisGridPen>(changed);
  ticks_ = std::make_unique<TDarkGrayPen>(changed);
  ticksInner_ = std::make_unique<TDarkGrayPen>(changed);
  minorTicks_ = std::make_unique<TDarkGrayPen>(changed);
  title_ = std::make_unique<TChartAxisTitle>(this);
  items_ = std::make_unique<TAxisItems>(this);
}

void TChartAxis::SetAxis(TChartPen* value) {
  // A null argument is ignored. Otherwise the settings are copied into the axis's own pen, and the
  // caller keeps ownership of value.
  if (value != nullptr) axisPen_->Assign(*value);
}

void TChartAxis::SetGrid(TChartPen* value) {
  if (value != nullptr) grid_->Assign(*value);
}

void TChartAxis::SetTicks(TChartPen* value) {
  if (value != nullptr) ticks_->Assign(*value);
}

void TChartAxis::SetTicksInner(TChartPen* value) {
  if (value != nullptr) ticksInner_->Assign(*value);
}

void TChartAxis::SetMinorTicks(TChartPen* value) {
  if (value != nullptr) minorTicks_->Assign(*value);
}

void TChartAxis::SetTitle(TChartAxisTitle* value) {
  if (value != nullptr) title_->Assign(*value);
}

// These setters keep the value as given and repaint only when it differs.
void TChartAxis::SetGridCentered(bool value) { Store(*this, gridCentered_, value); }
void TChartAxis::SetTickLength(std::int32_t value) { Store(*this, tickLength_, value); }
void TChartAxis::SetTickInnerLength(std::int32_t value) { Store(*this, tickInnerLength_, value); }
void TChartAxis::SetMinorTickLength(std::int32_t value) { Store(*this, minorTickLength_, value); }
void TChartAxis::SetMinorTickCount(std::int32_t value) { Store(*this, minorTickCount_, value); }
void TChartAxis::SetLabelsAlign(TAxisLabelAlign value) { Store(*this, labelsAlign_, value); }
void TChartAxis::SetLabelsSize(std::int32_t value) { Store(*this, labelsSize_, value); }
void TChartAxis::SetTitleSize(std::int32_t value) { Store(*this, titleSize_, value); }
void TChartAxis::SetPositionPercent(double value) { Store(*this, positionPercent_, value); }
void TChartAxis::SetPositionUnits(TKivUnits value) { Store(*this, positionUnits_, value); }

// Requires chart_ to be set; every caller in this file checks chart_ first.
TCanvas3D& TChartAxis::Canvas() const { return chart_->Canvas(); }

// ---------------------------------------------------------------- Sizes

std::int32_t TChartAxis::SizeTickAxis() const {
  // Axis pen width plus one, plus the tick length. Minor ticks only matter when they are longer
  // than that sum. Example: width 2, tick length 4 and minor length 3 give 3 + 4 = 7, and max(7,
  // 3) = 7.
  std::int32_t size = axisPen_->Visible() ? BoundedSum(axisPen_->Width(), 1) : 0;
  if (ticks_->Visible()) size = BoundedSum(size, tickLength_);
  if (minorTicks_->Visible()) size = std::max(size, minorTickLength_);
  return size;
}

bool TChartAxis::RunsAlong(std::int32_t angle) const {
  // True when text at this angle reads parallel to the axis, such as 0 or 180 on a horizontal
  // axis. Other angles, including 45, count as across.
  return horizontal_ ? angle == 0 || angle == 180 : angle == 90 || angle == 270;
}

std::int32_t TChartAxis::SizeLabels() const {
  // A non-zero LabelsSize overrides all measuring.
  if (labelsSize_ != 0) return labelsSize_;
  if (chart_ == nullptr) return 0;
  // Labels across the axis need their widest text. Labels along it need only their line heights.
  if (!RunsAlong(labelsAngle_)) return MaxLabelsWidth();
  TCanvas3D& canvas = Canvas();
  canvas.AssignFont(*labelsFont_);
  // Multi-line labels stack their lines across the axis.
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(std::int64_t{canvas.FontHeight()} * MaxLabelsLines(), MaxPixelCoordinate));
}

std::int32_t TChartAxis::MaxLabelsLines() const {
  std::int32_t lines = 1;
  const auto count = [&lines](const std::string& text) {
    // Unlike SplitLines, an empty text counts here as one line.
    std::int32_t n = 1;
    if (!LineSeparator.empty())
      for (std::size_t p = text.find(LineSeparator); p != std::string::npos;
           p = text.find(LineSeparator, p + 1))
        ++n;
    lines = std::max(lines, n);
  };
  // Custom items replace the automatic labels, so only they are counted.
  if (items_->Count() > 0) {
    for (std::int32_t i = 0; i < items_->Count(); ++i) {
      const TAxisItem& item = *items_->Item(i);
      count(item.Text().empty() ? FormatValue(item.Value()) : item.Text());
    }
    return lines;
  }
  switch (CalcLabelStyle()) {
    // Value labels are multi-line only with labelsMultiLine_, and then only the minimum and
    // maximum texts are checked.
    case talValue:
      if (labelsMultiLine_) {
        count(FormatValue(scale_.Minimum));
        count(FormatValue(scale_.Maximum));
      }
      break;
    case talMark:
      // Mark style skips inactive series. Text style below counts every associated series, active
      // or not.
      for (TChartSeries* s : chart_->SeriesList()) {
        if (!s->Active() || !AssociatedToSeries(s)) continue;
        for (std::int32_t i = 0; i < s->Count(); ++i) count(s->ValueMarkText(i));
      }
      break;
    case talText:
      for (const TChartSeries* s : chart_->SeriesList()) {
        if (!AssociatedToSeries(s)) continue;
        for (std::int32_t i = 0; i < s->Count(); ++i) count(s->PointLabel(i));
      }
      break;
    default:
      break;
  }
  return lines;
}

std::int32_t TChartAxis::SizeTitle() const {
  // A non-zero TitleSize overrides measuring. When the caption runs along the axis, only one font
  // height is reserved, even for a multi-line caption.
  if (titleSize_ != 0) return titleSize_;
  if (chart_ == nullptr) return 0;
  TCanvas3D& canvas = Canvas();
  canvas.AssignFont(*title_->Font());
  return RunsAlong(title_->Angle()) ? canvas.FontHeight() : WidestLine(canvas, title_->Caption());
}

std::int32_t TChartAxis::MaxLabelsWidth() const {
  if (chart_ == nullptr) return 0;
  TCanvas3D& canvas = Canvas();
  // Each item is measured in its own font, because items can differ from the labels font.
  if (items_->Count() > 0) {
    std::int32_t width = 0;
    for (std::int32_t i = 0; i < items_->Count(); ++i) {
      TAxisItem& item = *items_->Item(i);
      const std::string text = item.Text().empty() ? FormatValue(item.Value()) : item.Text();
      canvas.AssignFont(*item.Font());
      width = std::max(width, WidestLine(canvas, text));
    }
    return width;
  }
  switch (CalcLabelStyle()) {
    case talValue: {
      double lo = scale_.Minimum;
      double hi = scale_.Maximum;
      // When the first label is rounded, the extremes are truncated to whole steps before
      // measuring. Example: min 3.7, max 98.2 and step 10 measure 0 and 90. A zero step or a
      // non-finite ratio keeps the raw extremes.
      if (roundFirstLabel_ || (iAxisDateTime_ && exactDateTime_)) {
        const double step = CalcIncrement();
        if (step > 0 && std::isfinite(lo / step) && std::isfinite(hi / step)) {
          lo = std::trunc(lo / step) * step;
          hi = std::trunc(hi / step) * step;
        }
      }
      canvas.AssignFont(*labelsFont_);
      // One space's width is added as padding beside the wider of the two texts.
      return BoundedSum(std::max(WidestLine(canvas, FormatValue(lo)), WidestLine(canvas, FormatValue(hi))),
                        canvas.TextWidth(" "));
    }
    case talMark:
      canvas.AssignFont(*labelsFont_);
      return chart_->MaxMarkWidth();
    case talText:
      canvas.AssignFont(*labelsFont_);
      return chart_->MaxTextWidth();
    default:
      return 0;
  }
}

std::int32_t TChartAxis::WallSize() const { return chart_ != nullptr ? chart_->CalcWallSize(this) : 0; }

// ---------------------------------------------------------------- Layout

std::int32_t TChartAxis::EdgePosition(const TRect& r) const {
  // Picks the side of the rectangle the axis sits on: bottom, top, left or right.
  if (horizontal_) return otherSide_ ? r.top : r.bottom;
  return otherSide_ ? r.right : r.left;
}

// A positive setting moves the axis into the chart on every side. Example: a bottom axis with a
// 200-pixel-high rect at 10 % gives d = 20, so position 300 becomes 280. Percent is taken of the
// extent across the axis; pixels are used as given.
std::int32_t TChartAxis::ApplyPosition(std::int32_t position, const TRect& r) const {
  if (positionPercent_ == 0) return position;
  const double extent = horizontal_ ? r.Height() : r.Width();
  std::int32_t d =
      PixelRound(positionUnits_ == puPixels ? positionPercent_ : positionPercent_ * 0.01 * extent);
  if (otherSide_) d = -d;
  return horizontal_ ? BoundedSum(position, -std::int64_t{d}) : BoundedSum(position, d);
}

std::int32_t TChartAxis::Outward(std::int32_t position, std::int32_t size) const {
  // Outward means away from the chart: up for top axes, left for left axes, and down or right
  // otherwise.
  const bool up = horizontal_ == otherSide_;  // top axes go up, left axes go left
  return up ? BoundedSum(position, -std::int64_t{size}) : BoundedSum(position, size);
}

// Takes size pixels off the axis's side of r and returns the new inner edge. Example: a left axis
// with r.left 10 and size 30 sets and returns 40.
std::int32_t TChartAxis::Shrink(TRect& r, std::int32_t size) const {
  if (horizontal_) {
    if (otherSide_) return r.top = BoundedSum(r.top, size);
    return r.bottom = BoundedSum(r.bottom, -std::int64_t{size});
  }
  if (otherSide_) return r.right = BoundedSum(r.right, -std::int64_t{size});
  return r.left = BoundedSum(r.left, size);
}

void TChartAxis::CalcRect(TRect& r, bool inflateChartRectangle) {
  RefreshDateTime();
  // Without inflating, nothing is taken from r. The line is placed at the edge, and labels and
  // title stack outward from it.
  if (!inflateChartRectangle) {
    posAxis_ = ApplyPosition(EdgePosition(r), r);
    posLabels_ = labelsEdge_ = Outward(posAxis_, SizeTickAxis());
    posTitle_ = titleEdge_ = Outward(posLabels_, SizeLabels());
    return;
  }
  // Bands are reserved from the outside in: title, then labels, then wall and ticks. Each recorded
  // edge is the inner side of the band just taken, and the chart rectangle ends up inside them
  // all. The depth axis reserves no title band.
  if (IsDepthAxis())
    titleEdge_ = r.right;
  else if (title_->Visible() && !title_->Caption().empty())
    titleEdge_ = Shrink(r, SizeTitle());
  else
    titleEdge_ = EdgePosition(r);
  // With labels off, the edge is the current side, so posLabels_ coincides with the title's inner
  // edge.
  labelsEdge_ = labels_ ? Shrink(r, SizeLabels()) : EdgePosition(r);
  const std::int32_t room = BoundedSum(WallSize(), SizeTickAxis());
  if (room > 0) Shrink(r, room);
  // Adjusted against the shrunk r, the same rect DrawAxis later reads from chart_->ChartRect().
  // posAxis_ is left for DrawAxis to set.
  posTitle_ = ApplyPosition(titleEdge_, r);
  posLabels_ = ApplyPosition(labelsEdge_, r);
}

// ---------------------------------------------------------------- Drawing

void TChartAxis::Draw(bool calcPosAxis) { DrawAxis(calcPosAxis, grid_->Visible()); }

// Overwrites the stored positions with the caller's and draws without recomputing them.
void TChartAxis::CustomDraw(std::int32_t posLabels, std::int32_t posTitle, std::int32_t posAxis,
                            bool gridVisible) {
  if (chart_ == nullptr) return;
  posLabels_ = posLabels;
  posTitle_ = posTitle;
  posAxis_ = posAxis;
  InternalCalcPositions();
  DrawAxis(false, gridVisible);
}

void TChartAxis::CustomDrawMinMax(std::int32_t posLabels, std::int32_t posTitle, std::int32_t posAxis,
                                  bool gridVisible, double minimum, double maximum, double increment) {
  // A NaN bound draws nothing. Saved's destructor restores the axis's own range and scale after
  // the draw, including when drawing throws, so the custom range never leaks into normal drawing.
  if (chart_ == nullptr || std::isnan(minimum) || std::isnan(maximum)) return;
  struct Saved {
    TChartAxis& axis;
    bool automatic, automaticMinimum, automaticMaximum;
    double minimum, maximum, increment;
    TAxisScale scale;
    ~Saved() {
      axis.automatic_ = automatic;
      axis.automaticMinimum_ = automaticMinimum;
      axis.automaticMaximum_ = automaticMaximum;
      axis.minimum_ = minimum;
      axis.maximum_ = maximum;
      axis.increment_ = increment;
      axis.scale_ = scale;
    }
  } saved{*this, automatic_, automaticMinimum_, automaticMaximum_, minimum_, maximum_, increment_, scale_};
  automatic_ = automaticMinimum_ = automaticMaximum_ = false;
  // Reversed bounds are swapped, so 10 and 0 draw 0..10. A zero or negative increment becomes 0.
  minimum_ = std::min(minimum, maximum);
  maximum_ = std::max(minimum, maximum);
  increment_ = increment > 0 ? increment : 0;
  AdjustMaxMin();
  CustomDraw(posLabels, posTitle, posAxis, gridVisible);
}

void TChartAxis::DrawAxis(bool calcPosAxis, bool gridVisible) {
  if (chart_ == nullptr) return;
  RefreshDateTime();
  if (calcPosAxis) {
    const TRect& r = chart_->ChartRect();
    posAxis_ = ApplyPosition(EdgePosition(r), r);
    // Standard axes use the edges CalcRect recorded, so their labels and title stay in the
    // reserved bands. Other axes stack their labels and title outward from their own line.
    if (IsStandardAxis()) {
      posLabels_ = ApplyPosition(labelsEdge_, r);
      posTitle_ = ApplyPosition(titleEdge_, r);
    } else {
      posLabels_ = Outward(posAxis_, SizeTickAxis());
      posTitle_ = Outward(posLabels_, SizeLabels());
    }
  }
  // Labels are drawn before the line and ticks because DrawLineTicksAndGrid reads tick_, which
  // DrawCustomItems rebuilds.
  if (title_->Visible() && !title_->Caption().empty()) DrawTitle();
  DrawLabels();
  DrawLineTicksAndGrid(gridVisible);
}

void TChartAxis::DrawTitle() {
  TCanvas3D& canvas = Canvas();
  // The depth axis title is written in 3D at the chart's bottom, halfway into the box depth.
  if (IsDepthAxis()) {
    canvas.AssignFont(*title_->Font());
    canvas.SetBrushStyle(bsClear);
    canvas.SetBackMode(cbmTransparent);
    canvas.SetTextAlign(TA_LEFT);
    canvas.TextOut3D(posTitle_, chart_->ChartRect().bottom, chart_->Width3D() / 2, title_->Caption());
    return;
  }
  // Other titles are centred along the axis at posTitle_. Passing false for opposite keeps them
  // out of the alOpposite shift used for labels.
  const std::int32_t center = ICenterPos();
  DrawLabelText(horizontal_ ? center : posTitle_, horizontal_ ? posTitle_ : center, title_->Angle(),
                title_->Caption(), *title_, *title_->Font(), false, false);
}

void TChartAxis::DrawLabels() {
  // Custom items fully replace the automatic labels, and tick_ is cleared so that only the items
  // add ticks.
  if (items_->Count() > 0) {
    tick_.clear();
    DrawCustomItems();
    return;
  }
  for (const TAxisLabel& label : CalcLabels())
    DrawAxisLabel(horizontal_ ? label.Pixel : posLabels_, horizontal_ ? posLabels_ : label.Pixel,
                  labelsAngle_, label.Text);
}

void TChartAxis::DrawCustomItems() {
  for (std::int32_t i = 0; i < items_->Count(); ++i) {
    TAxisItem& item = *items_->Item(i);
    const double value = item.Value();
    // Out-of-range values get neither label nor tick, and the negated test also skips NaN values.
    if (!(value >= scale_.Minimum && value <= scale_.Maximum)) continue;
    const std::int32_t p = ValueToPixel(value);
    // An item is drawn only when the axis shows labels and the item itself is visible. A hidden
    // item still gets a tick unless TickOnLabelsOnly is set.
    const bool shown = labels_ && item.Visible();
    // With TickOnLabelsOnly an item still gets its tick where its label is drawn.
    if (!tickOnLabelsOnly_ || shown) tick_.push_back(p);
    if (!shown) continue;
    DrawAxisLabel(horizontal_ ? p : posLabels_, horizontal_ ? posLabels_ : p, labelsAngle_,
                  item.Text().empty() ? ValueText(value) : item.Text(), &item);
  }
}

void TChartAxis::DrawAxisLabel(std::int32_t x, std::int32_t y, std::int32_t angle, const std::string& text,
                               TKivCustomShape* format) {
  if (chart_ == nullptr) return;
  // An item draws with its own box and font. Automatic labels share the items' format box and the
  // labels font. Raised exponents apply to both.
  if (format != nullptr)
    DrawLabelText(x, y, angle, text, *format, *format->Font(), labelsExponent_, true);
  else
    DrawLabelText(x, y, angle, text, *items_->Format(), *labelsFont_, labelsExponent_, true);
}

void TChartAxis::DrawLabelText(std::int32_t x, std::int32_t y, std::int32_t angle, const std::string& text,
                               const TKivCustomShape& box, TKivFont& font, bool exponent, bool opposite) {
  TCanvas3D& canvas = Canvas();
  canvas.AssignFont(font);
  // h is one line step and h2 half a line, used to centre text on its anchor.
  const std::int32_t h = canvas.FontHeight();
  const std::int32_t h2 = h / 2;

  // On the depth axis, y is a depth. The text goes at the chart's bottom, shifted by half a line
  // in depth when the view is unrotated or orthogonal.
  if (IsDepthAxis()) {
    const TView3DOptions* view = chart_->View3DOptions();
    const std::int32_t z = view->Rotation() == 360 || view->Orthogonal() ? BoundedSum(y, h2) : y;
    canvas.SetBrushStyle(bsClear);
    canvas.SetBackMode(cbmTransparent);
    canvas.SetTextAlign(TA_LEFT);
    canvas.TextOut3D(x, chart_->ChartRect().bottom, z, text);
    return;
  }

  // Alignment and shift by angle and side.
  unsigned align = TA_LEFT;
  // Only 0, 45, 90, 180 and 270 get their own alignment and shift. Other angles are written
  // left-aligned at the anchor.
  switch (angle) {
    case 0:
      // With alOpposite on a vertical axis, the anchor crosses the whole labels band and the text
      // aligns to the band's outer edge. Example: a left axis at x 100 with a 40-pixel band writes
      // left-aligned from x 60.
      if (!horizontal_ && opposite && labelsAlign_ == alOpposite) {
        const std::int32_t band = SizeLabels();
        // SizeLabels may have assigned the labels font, so the label's own font is set again
        // before measuring.
        canvas.AssignFont(font);
        if (otherSide_) {
          align = TA_RIGHT;
          x = BoundedSum(x, band);
        } else {
          align = TA_LEFT;
          x = BoundedSum(x, -std::int64_t{band});
        }
      } else if (horizontal_) {
        align = otherSide_ ? TA_CENTER | TA_BOTTOM : TA_CENTER;
      } else {
        align = otherSide_ ? TA_LEFT : TA_RIGHT;
      }
      // Moves a vertical axis's label up half a line so that a single line centres on its tick.
      if (!horizontal_) y -= h2;
      break;
    case 45:
      align = TA_LEFT;
      if (horizontal_) {
        if (otherSide_) {
          // Top axis: the text is moved back by the width of "Wj" in both directions so that its
          // end meets the anchor.
          const std::int32_t w = canvas.TextWidth("Wj");
          x -= w;
          y -= w;
        } else {
          // Bottom axis: the text is shifted by its width times sin 45° so that it ends near the
          // tick. Example: a widest line of 40 gives c = Round(28.28) = 28.
          const std::int32_t c = Round(WidestLine(canvas, text) * std::sin(std::numbers::pi / 4));
          x -= c;
          y += c;
        }
      }
      break;
    case 90:
      if (horizontal_) {
        align = otherSide_ ? TA_LEFT : TA_RIGHT;
        // Upright text on a horizontal axis is moved half a line so that its line centres on the
        // tick.
        x -= h2;
      } else {
        align = otherSide_ ? TA_CENTER : TA_CENTER | TA_BOTTOM;
      }
      break;
    case 180:
      if (horizontal_) {
        align = otherSide_ ? TA_CENTER : TA_CENTER | TA_BOTTOM;
      } else {
        align = otherSide_ ? TA_RIGHT : TA_LEFT;
        y += h2;
      }
      break;
    case 270:
      if (horizontal_) {
        align = otherSide_ ? TA_RIGHT : TA_LEFT;
        x += h2;
      } else {
        align = otherSide_ ? TA_CENTER | TA_BOTTOM : TA_CENTER;
      }
      break;
    default:
      break;
  }

  // Multi-line texts: step back so that advancing one line step per line lays out the block.
  const std::vector<std::string_view> lines = SplitLines(text);
  const std::int32_t n = static_cast<std::int32_t>(lines.size());
  // At 180 and 270 the lines advance the other way, so the step is negative.
  const std::int32_t s = angle == 180 || angle == 270 ? -h : h;
  // Half the block plus one step, for centring. Example: h 12 with 2 lines gives 18. On a left
  // axis at angle 0, y0 becomes y0 - 6 - 18, and the lines land at y0 - 12 and y0, centred on the
  // tick.
  const std::int32_t half = Round(s * 0.5 * (n + 1));
  switch (angle) {
    case 0:
      // On a top axis, bottom-aligned lines start n steps up so that the last line sits on the
      // anchor. On a bottom axis, the first line sits on it.
      y -= horizontal_ ? (otherSide_ ? s * n : s) : half;
      break;
    case 90:
      x -= horizontal_ ? half : (otherSide_ ? s : s * n);
      break;
    case 180:
      y -= horizontal_ ? (otherSide_ ? s : s * n) : half;
      break;
    case 270:
      x -= horizontal_ ? half : (otherSide_ ? s * n : s);
      break;
    default:
      // At 45 and other angles the block steps down one line per line, starting from the anchor.
      y -= s;
      break;
  }

  const std::int32_t z = IZPos();
  const bool is3D = chart_->View3D();
  // Boxes are drawn only for non-transparent shapes with at least one line, and before the text so
  // that the text lies on top.
  if (!box.Transparent() && n > 0) {
    // The box around the block in the text's own directions: along the reading direction
    // the widest line with half the width of "W" free on each side, across it the lines;
    // placed by the alignment at the first line's anchor, then turned with the text.
    std::int32_t widest = 0;
    for (std::string_view line : lines) widest = std::max(widest, canvas.TextWidth(line));
    const std::int32_t pad = canvas.TextWidth("W");
    const std::int32_t width = widest + pad;
    const std::int32_t height = h * n;
    // Example at angle 0, TA_LEFT: widest 50, "W" 10 and h 12 give width 60, u0 = -5, cu = 25, cv
    // = 6, so the frame runs from x - 5 to x + 55 and one line high.
    std::int32_t u0 = -pad / 2;
    if ((align & TA_CENTER) == TA_CENTER)
      u0 -= widest / 2;
    else if (align & TA_RIGHT)
      u0 -= widest;
    const std::int32_t v0 = (align & TA_BOTTOM) ? -h : 0;
    const double radians = angle * std::numbers::pi / 180;
    const double cu = u0 + width / 2.0, cv = v0 + height / 2.0;
    // The loop advances before it draws, so the first line's anchor is one step past x or y.
    const std::int32_t ax = angle == 90 || angle == 270 ? x + s : x;
    const std::int32_t ay = angle == 90 || angle == 270 ? y : y + s;
    // The centre is turned about the anchor by the angle. The frame is built unrotated around that
    // centre, and DrawRectRotated turns it.
    const double cx = ax + cu * std::cos(radians) + cv * std::sin(radians);
    const double cy = ay - cu * std::sin(radians) + cv * std::cos(radians);
    const std::int32_t left = PixelRound(cx - width / 2.0), top = PixelRound(cy - height / 2.0);
    TRect frame{left, top, left + width, top + height};
    if (is3D) frame = canvas.Calc3DRect(frame, z);
    const_cast<TKivCustomShape&>(box).DrawRectRotated(canvas, frame, angle, 0);
    canvas.AssignFont(font);
  }

  canvas.SetBrushStyle(bsClear);
  canvas.SetBackMode(cbmTransparent);
  canvas.SetTextAlign(align);
  // Only unrotated lines get raised exponents. Rotated lines go through RotateLabel3D as plain
  // text.
  for (std::string_view line : lines) {
    if (angle == 0) {
      y += s;
      if (exponent)
        DrawExponentLabel(x, y, z, std::string(line), font);
      else
        canvas.TextOut3D(x, y, z, line);
    } else {
      if (angle == 90 || angle == 270)
        x += s;
      else
        y += s;
      canvas.RotateLabel3D(x, y, z, line, angle);
    }
  }
}

void TChartAxis::DrawExponentLabel(std::int32_t x, std::int32_t y, std::int32_t z, const std::string& text,
                                   TKivFont& font) {
  TCanvas3D& canvas = Canvas();
  // The text splits at its first E or e, wherever it is. Example: "1.5E3" gives mantissa "1.5" and
  // power "3". A text without either is written as is.
  const std::size_t e = text.find_first_of("Ee");
  if (e == std::string::npos) {
    canvas.TextOut3D(x, y, z, text);
    return;
  }
  const std::string mantissa = text.substr(0, e);
  const std::string power = text.substr(e + 1);
  // Example: font height 13 gives r = 6, so the power sits 4 pixels above the baseline y.
  const std::int32_t r = (canvas.FontHeight() - 1) / 2;
  const std::int32_t raised = y - r + 2;
  TKivFont small;
  small.Assign(font);
  // The power's font is a quarter smaller: size 12 becomes 9.
  small.SetSize(font.Size() - font.Size() / 4);

  const unsigned align = canvas.TextAlign();
  // The mantissa is measured in the caller's font, which must already be assigned.
  const std::int32_t mantissaWidth = canvas.TextWidth(mantissa);
  // A centred label is drawn as one block, mantissa plus 1 pixel plus power, starting at x minus
  // half that width. The caller's alignment is restored afterwards.
  if ((align & TA_CENTER) == TA_CENTER) {
    // Centred: the mantissa and the raised power as one block around x.
    canvas.AssignFont(small);
    const std::int32_t powerWidth = canvas.TextWidth(power);
    const std::int32_t left = x - (mantissaWidth + 1 + powerWidth) / 2;
    canvas.SetTextAlign((align & ~TA_CENTER) | TA_LEFT);
    canvas.TextOut3D(left + mantissaWidth + 1, raised, z, power);
    canvas.AssignFont(font);
    canvas.TextOut3D(left, y, z, mantissa);
    canvas.SetTextAlign(align);
  } else if (align & TA_RIGHT) {
    // A right-aligned label has its power end at x and its mantissa end 1 pixel before the power.
    canvas.AssignFont(small);
    const std::int32_t powerWidth = canvas.TextWidth(power);
    canvas.TextOut3D(x, raised, z, power);
    canvas.AssignFont(font);
    canvas.TextOut3D(x - powerWidth - 1, y, z, mantissa);
  } else {
    canvas.TextOut3D(x, y, z, mantissa);
    canvas.AssignFont(small);
    canvas.TextOut3D(x + mantissaWidth + 1, raised, z, power);
    // Every branch ends with the full font assigned, ready for the next line.
    canvas.AssignFont(font);
  }
}

// ---------------------------------------------------------------- Line, ticks and grid

void TChartAxis::DrawLineTicksAndGrid(bool gridVisible) {
  TCanvas3D& canvas = Canvas();
  canvas.SetBrushStyle(bsClear);
  canvas.SetBackMode(cbmTransparent);
  const TRect& r = chart_->ChartRect();
  const std::int32_t w = WallSize();
  const std::int32_t z = IZPos();
  const auto wallOf = [this](const TChartAxis* axis) {
    return axis != nullptr ? chart_->CalcWallSize(axis) : 0;
  };

  // The line is drawn first, so ticks and grid paint over it. Vertical and bottom lines sit
  // outside the wall. The bottom line stretches by the left and right walls so that it meets them.
  if (axisPen_->Visible()) {
    canvas.AssignVisiblePen(*axisPen_);
    if (IsDepthAxis()) {
      // The depth axis line runs along z at the floor, below the bottom wall.
      canvas.ZLine3D(posAxis_, r.bottom + wallOf(chart_->BottomAxis()) - z, IStartPos(), IEndPos());
    } else if (!horizontal_) {
      canvas.VertLine3D(otherSide_ ? posAxis_ + w : posAxis_ - w, IStartPos(),
                        IEndPos() + wallOf(chart_->BottomAxis()), z);
    } else if (otherSide_) {
      canvas.HorizLine3D(IStartPos(), IEndPos(), posAxis_, z);
    } else {
      canvas.HorizLine3D(IStartPos() - wallOf(chart_->LeftAxis()), IEndPos() + wallOf(chart_->RightAxis()),
                         posAxis_ + w, z);
    }
  }

  // Ticks of no length draw nothing.
  if (ticks_->Visible() && tickLength_ != 0) {
    canvas.AssignVisiblePen(*ticks_);
    DrawTicks(tick_, 1, tickLength_);
  }

  // The hook runs before the grid on every draw, whether or not the grid is visible.
  if (OnDrawGrids) OnDrawGrids(this);
  if (gridVisible) {
    // The placeholder colour clKivColor draws as gray.
    canvas.AssignVisiblePen(*grid_, grid_->Color() == clKivColor ? clGray : grid_->Color());
    for (std::size_t i = 0; i < tick_.size(); ++i) {
      // A centred grid draws midway between neighbouring ticks: ticks at 100 and 140 give a line
      // at 120. The first tick has no predecessor, so it is skipped.
      if (gridCentered_ && i == 0) continue;
      const std::int32_t g =
          gridCentered_ ? Round((static_cast<double>(tick_[i]) + tick_[i - 1]) / 2) : tick_[i];
      // The strict bounds keep grid lines off the axis's own start and end.
      if (g > IStartPos() && g < IEndPos()) DrawGridLine(g);
    }
  }

  if (ticksInner_->Visible() && tickInnerLength_ != 0) {
    canvas.AssignVisiblePen(*ticksInner_);
    // Inner ticks start one pixel on the chart side and run into the chart, by negating both
    // offset and length.
    DrawTicks(tick_, -1, -std::int64_t{tickInnerLength_});
  }

  // Minor positions are computed only when there are ticks and something to draw with them.
  if (tick_.empty() || !(minorTicks_->Visible() || minorGrid_->Visible())) return;
  const std::vector<std::int32_t> minor = MinorTickPositions();
  if (minorTicks_->Visible() && minorTickLength_ != 0) {
    canvas.AssignVisiblePen(*minorTicks_);
    DrawTicks(minor, 1, minorTickLength_);
  }
  if (minorGrid_->Visible()) {
    canvas.AssignVisiblePen(*minorGrid_, minorGrid_->Color() == clKivColor ? clGray : minorGrid_->Color());
    for (std::int32_t g : minor) DrawGridLine(g);
  }
}

void TChartAxis::DrawTicks(const std::vector<std::int32_t>& positions, std::int32_t offset,
                           std::int64_t length) {
  // Draws one tick per position between a and b across the axis, using 2D lines when the chart is
  // flat.
  TCanvas3D& canvas = Canvas();
  const bool is3D = chart_->View3D();
  const std::int32_t w = WallSize();
  const std::int32_t z = IZPos();
  const std::int32_t bottom = chart_->ChartRect().bottom;
  // Ticks start offset pixels off the axis line (past the wall) and run outward by length.
  std::int32_t a = 0, b = 0;
  // The depth axis has no wall offset. Its ticks run along x at the chart's bottom, with t used as
  // the depth.
  if (IsDepthAxis()) {
    a = BoundedSum(posAxis_, offset);
    b = BoundedSum(a, length);
  } else if (horizontal_ && otherSide_) {  // top
    a = BoundedSum(posAxis_, -std::int64_t{offset});
    b = BoundedSum(a, -length);
  } else if (horizontal_ || otherSide_) {  // bottom, right
    a = BoundedSum(BoundedSum(posAxis_, w), offset);
    b = BoundedSum(a, length);
  } else {  // left
    a = BoundedSum(BoundedSum(posAxis_, -std::int64_t{w}), -std::int64_t{offset});
    b = BoundedSum(a, -length);
  }
  for (std::int32_t t : positions) {
    if (IsDepthAxis())
      canvas.HorizLine3D(a, b, bottom, t);
    else if (horizontal_ && otherSide_)
      canvas.VertLine3D(t, a, b, z);
    else if (otherSide_)
      canvas.HorizLine3D(a, b, t, z);
    else if (horizontal_ && is3D)
      canvas.VertLine3D(t, a, b, z);
    else if (horizontal_)
      canvas.VertLine(t, a, b);
    else if (is3D)
      canvas.HorizLine3D(a, b, t, z);
    else
      canvas.HorizLine(a, b, t);
  }
}

void TChartAxis::DrawGridLine(std::int32_t g) {
  TCanvas3D& canvas = Canvas();
  const TRect& r = chart_->ChartRect();
  const std::int32_t depth = chart_->Width3D();
  if (IsDepthAxis()) {
    // A depth grid line runs up the left wall and across the floor at depth g.
    canvas.VertLine3D(r.left, r.top, r.bottom, g);
    canvas.HorizLine3D(r.left, r.right, r.bottom, g);
  } else if (!chart_->View3D()) {
    // In 2D the +1 keeps the line off the rectangle's top or left edge.
    if (horizontal_)
      canvas.VertLine(g, r.top + 1, r.bottom);
    else
      canvas.HorizLine(r.left + 1, r.right, g);
  } else if (chart_->AxisBehind()) {
    // With the axis behind, the grid lies on the back wall at the box depth, unless HideBackGrid
    // is set.
    if (!HideBackGrid) {
      if (horizontal_)
        canvas.VertLine3D(g, r.top, r.bottom, depth);
      else
        canvas.HorizLine3D(r.left, r.right, g, depth);
    }
    // The grid line's foot runs along the floor (or side) from its depth to the back wall.
    const std::int32_t c = PixelRound(depth * grid_->ZPosition() / 100);
    // Example: depth 100 with ZPosition 0 runs a foot from the front to the back. ZPosition 100
    // gives c = depth, so no foot is drawn.
    if (c != depth) {
      if (horizontal_)
        canvas.ZLine3D(g, posAxis_, c, depth);
      else
        canvas.ZLine3D(posAxis_, g, c, depth);
    }
  } else if (horizontal_) {
    // Otherwise the grid is drawn at the front, depth 0.
    canvas.VertLine3D(g, r.top, r.bottom, 0);
  } else {
    canvas.HorizLine3D(r.left, r.right, g, 0);
  }
}

std::vector<std::int32_t> TChartAxis::MinorTickPositions() const {
  std::vector<std::int32_t> positions;
  // Never more minor ticks between two ticks than there are pixels along the axis.
  const std::int32_t count = std::min(minorTickCount_, std::max(0, std::abs(scale_.AxisSize)));
  if (count <= 0 || tick_.empty()) return positions;
  // Example: 4 minor ticks with ticks 40 apart give f = 0.2 and offsets 8, 16, 24 and 32.
  const double f = 1.0 / (count + 1);
  const std::size_t n = tick_.size();
  // On a linear axis, minor ticks also extend past the first and last ticks, using the first gap.
  // Those outside the axis are filtered out below.
  if (n >= 2 && !logarithmic_) {
    const double span = static_cast<double>(tick_[1]) - tick_[0];
    for (std::int32_t i = 1; i <= count; ++i) {
      const std::int32_t d = PixelRound(span * f * i);
      positions.push_back(BoundedSum(tick_[0], -std::int64_t{d}));
      positions.push_back(BoundedSum(tick_[n - 1], d));
    }
  }
  for (std::size_t i = 1; i < n; ++i) {
    if (!logarithmic_) {
      const double span = static_cast<double>(tick_[i]) - tick_[i - 1];
      // Each gap's minor ticks are measured back from tick_[i] toward tick_[i - 1].
      for (std::int32_t j = 1; j <= count; ++j)
        positions.push_back(BoundedSum(tick_[i], -std::int64_t{PixelRound(j * span * f)}));
    } else {
      double v = CalcPosPoint(tick_[i - 1]);
      // On a log axis, steps are equal in value across one base factor. Example: base 10 from 1
      // with 8 minor ticks gives f = 1/9 and step 1, so values 2 through 9.
      const double step = f * (v * logarithmicBase_ - v);
      for (std::int32_t j = 1; j <= count; ++j) {
        v += step;
        // Stops at the scale maximum, and also on NaN.
        if (!(v <= scale_.Maximum)) break;
        positions.push_back(ValueToPixel(v));
      }
    }
  }
  // Keeps only positions strictly inside the axis. The result is not sorted.
  std::erase_if(positions, [this](std::int32_t p) { return !(p > IStartPos() && p < IEndPos()); });
  return positions;
}

// ---------------------------------------------------------------- Hit test

bool TChartAxis::Clicked(std::int32_t x, std::int32_t y) const {
  // Hidden axes and axes without a chart are never hit.
  if (chart_ == nullptr || !chart_->IsAxisVisible(this)) return false;
  // Across the axis: from the labels to the gap past the axis line, towards the chart.
  const bool insideIsAfter = horizontal_ == otherSide_;  // top and left axes
  // The band spans from the labels to the axis line, plus KivAxisClickGap toward the chart.
  // Example: a left axis with its line at 50 and labels at 20 hits x 20..53.
  const std::int32_t from = insideIsAfter ? std::min(posLabels_, posAxis_) : posAxis_ - KivAxisClickGap;
  const std::int32_t to = insideIsAfter ? posAxis_ + KivAxisClickGap : std::max(posLabels_, posAxis_);
  TRect band =
      horizontal_ ? TRect{IStartPos(), from, IEndPos(), to} : TRect{from, IStartPos(), to, IEndPos()};
  // In 3D the band is projected at depth 0, or at the box depth for other-side axes, and then
  // passed through OrientRect before the point test.
  if (chart_->View3D()) band = OrientRect(Canvas().Calc3DRect(band, otherSide_ ? chart_->Width3D() : 0));
  return PointInRect(band, x, y);
}

}  // namespace kiv
