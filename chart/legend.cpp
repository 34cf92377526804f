/*
 * Publishes the property tables and class records of the legend, its symbol and its gradient, and
 * lays out, draws and hit-tests the chart legend. DrawLegend works in order: it resolves the
 * style, counts the items, sizes them, computes texts and the shape bounds, draws each item
 * through DrawItem and DrawSymbol, and finally shrinks the chart rectangle to make room. The
 * layout it leaves in members (resolved_, showCheckBoxes_, firstValue_, lastValue_, numRows_,
 * numCols_, texts_, widths and x positions) is what DrawItem, Clicked and CheckBoxClicked read, so
 * hit tests follow the last drawing.
 */
#include "chart/legend.h"

#include <algorithm>

#include "canvas/canvas3d.h"
#include "chart/chart.h"
#include "chart/messages.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "platform/gdi/device.h"

namespace kiv {

namespace {

using BP = TKivCustomShapeBrushPen;
using CS = TKivCustomShape;
using SP = TKivCustomShapePosition;
using LG = TCustomChartLegend;
using SY = TLegendSymbol;

// Symbol properties, each bound to a getter and a setter and given the value that counts as its
// default.
constexpr TPropInfo kSymbolProps[] = {
    prop::Bool<SY, &SY::Continuous, &SY::SetContinuous>("Continuous", false),
    prop::Bool<SY, &SY::DefaultPen, &SY::SetDefaultPen>("DefaultPen", true),
    prop::Object<SY, &SY::Pen, &SY::SetPen>("Pen", TChartPen::Info),
    prop::Enum<SY, &SY::Position, &SY::SetPosition>("Position", LegendSymbolPositionNames, spLeft),
    prop::Bool<SY, &SY::Squared, &SY::SetSquared>("Squared", false),
    prop::Bool<SY, &SY::Visible, &SY::SetVisible>("Visible", true),
    prop::Int<SY, &SY::Width, &SY::SetWidth>("Width", 20),
    prop::Enum<SY, &SY::WidthUnits, &SY::SetWidthUnits>("WidthUnits", LegendSymbolSizeNames, lcsPercent),
};

// Entries declared on the shape base classes sit among the legend's own. Left and Top are stored
// only when IsPositionStored holds and, like ColorWidth, are skipped by Assign. LegendStyle and
// Visible take their defaults from the values that SetDefaults records.
constexpr TPropInfo kLegendProps[] = {
    prop::Enum<LG, &LG::Alignment, &LG::SetAlignment>("Alignment", LegendAlignmentNames, laRight),
    prop::Enum<CS, &CS::Bevel, &CS::SetBevel>("Bevel", PanelBevelNames, bvNone),
    prop::Int<CS, &CS::BevelWidth, &CS::SetBevelWidth>("BevelWidth", 2),
    prop::Object<BP, &BP::Brush, &BP::SetBrush>("Brush", TChartBrush::Info),
    prop::Bool<LG, &LG::CheckBoxes, &LG::SetCheckBoxes>("CheckBoxes", false),
    prop::Color<CS, &CS::Color, &CS::SetColor>("Color", clWhite),
    // Another name of Symbol.Width.
    prop::Int<LG, &LG::ColorWidth, &LG::SetColorWidth>("ColorWidth", 20).WithoutAssign(),
    prop::Bool<LG, &LG::CurrentPage, &LG::SetCurrentPage>("CurrentPage", true),
    prop::Bool<SP, &SP::CustomPosition, &SP::SetCustomPosition>("CustomPosition", false),
    prop::Object<LG, &LG::DividingLines, &LG::SetDividingLines>("DividingLines", TChartHiddenPen::Info),
    prop::Int<LG, &LG::FirstValue, &LG::SetFirstValue>("FirstValue", 0),
    prop::Object<CS, &CS::Font, &CS::SetFont>("Font", TKivFont::Info),
    prop::Bool<LG, &LG::FontSeriesColor, &LG::SetFontSeriesColor>("FontSeriesColor", false),
    prop::Object<CS, &CS::Frame, &CS::SetFrame>("Frame", TChartPen::Info),
    prop::Object<CS, &CS::Gradient, &CS::SetGradient, &CS::PeekGradient>("Gradient", TKivGradient::Info),
    prop::Int<LG, &LG::HorizMargin, &LG::SetHorizMargin>("HorizMargin", 0),
    prop::Bool<LG, &LG::Inverted, &LG::SetInverted>("Inverted", false),
    prop::Int<SP, &SP::Left, &SP::SetLeft>("Left")
        .WithStored(prop::Stored<SP, &SP::IsPositionStored>)
        .WithoutAssign(),
    prop::Enum<LG, &LG::LegendStyle, &LG::SetLegendStyle>("LegendStyle", LegendStyleNames)
        .WithOwnerDefault(prop::DefaultOf<LG, &LG::DefaultLegendStyle>),
    prop::Int<LG, &LG::MaxNumRows, &LG::SetMaxNumRows>("MaxNumRows", 10),
    prop::Bool<LG, &LG::ResizeChart, &LG::SetResizeChart>("ResizeChart", true),
    prop::Object<CS, &CS::Shadow, &CS::SetShadow>("Shadow", TKivShadow::Info),
    prop::Enum<CS, &CS::ShapeStyle, &CS::SetShapeStyle>("ShapeStyle", ChartObjectShapeStyleNames,
                                                        fosRectangle),
    prop::Object<LG, &LG::Symbol, &LG::SetSymbol>("Symbol", TLegendSymbol::Info),
    prop::Enum<LG, &LG::TextStyle, &LG::SetTextStyle>("TextStyle", LegendTextStyleNames, ltsLeftValue),
    prop::Int<SP, &SP::Top, &SP::SetTop>("Top")
        .WithStored(prop::Stored<SP, &SP::IsPositionStored>)
        .WithoutAssign(),
    prop::Int<LG, &LG::TopPos, &LG::SetTopPos>("TopPos", 10),
    prop::Int<CS, &CS::Transparency, &CS::SetTransparency>("Transparency", 0),
    prop::Bool<CS, &CS::Transparent, &CS::SetTransparent>("Transparent", false),
    prop::Int<LG, &LG::VertMargin, &LG::SetVertMargin>("VertMargin", 0),
    prop::Int<LG, &LG::VertSpacing, &LG::SetVertSpacing>("VertSpacing", 0),
    prop::Bool<LG, &LG::Visible, &LG::SetVisible>("Visible").WithOwnerDefault(
        prop::DefaultOf<LG, &LG::DefaultVisible>),
};

std::unique_ptr<TPersistent> NewSymbol(TComponent*) { return std::make_unique<TLegendSymbol>(); }
std::unique_ptr<TPersistent> NewLegendGradient(TComponent*) {
  return std::make_unique<TChartLegendGradient>();
}

// Splits an item text at the column separator into two columns; text after a second
// separator is dropped.
std::array<std::string, 2> SplitColumns(const std::string& text) {
  const std::string& sep = LegendColumnSeparator;
  // With an empty separator the whole text goes to the first column. With a separator ";", "a;b;c"
  // finds it at 1 and again at 3, giving columns "a" and "b" (length 3 - 1 - 1).
  const std::size_t a = sep.empty() ? std::string::npos : text.find(sep);
  if (a == std::string::npos) return {text, std::string()};
  const std::size_t b = text.find(sep, a + sep.size());
  return {text.substr(0, a), text.substr(a + sep.size(), b == std::string::npos ? b : b - a - sep.size())};
}

// Whether a value legend right-aligns the text column.
bool RightAligned(TLegendTextStyle style, int column) {
  // The first column is right-aligned in the styles that start with a number, and the second in
  // the right-value styles; the X-and-value styles right-align both.
  if (column == 0)
    return style == ltsLeftValue || style == ltsLeftPercent || style == ltsXValue || style == ltsValue ||
           style == ltsPercent || style == ltsXAndValue || style == ltsXAndPercent;
  return style == ltsRightValue || style == ltsRightPercent || style == ltsXAndValue ||
         style == ltsXAndPercent;
}

}  // namespace

// Neither legend class record has a Create function. TChartLegend publishes kLegendProps, and
// TChartLegendGradient adds no properties to its parent's.
constinit const TClassInfo TLegendSymbol::Info{
    .Name = "TLegendSymbol", .Parent = &TPersistent::Info, .Create = NewSymbol, .Props = kSymbolProps};
constinit const TClassInfo TChartLegendGradient::Info{
    .Name = "TChartLegendGradient", .Parent = &TKivGradient::Info, .Create = NewLegendGradient, .Props = {}};
constinit const TClassInfo TCustomChartLegend::Info{
    .Name = "TCustomChartLegend", .Parent = &TKivCustomShapePosition::Info, .Props = {}};
constinit const TClassInfo TChartLegend::Info{
    .Name = "TChartLegend", .Parent = &TCustomChartLegend::Info, .Props = kLegendProps};

// ---- TChartLegendGradient, TLegendSymbol -----------------------------------------------------

void SetLegendGradientDefaults(TCustomKivGradient& gradient) {
  // Shared by the legend gradient class and the legend's own shape gradient, so both start as
  // gdRightLeft from clSilver to clWhite.
  gradient.SetDefaultDirection(gdRightLeft);
  gradient.SetDefaultStartColor(clSilver);
  gradient.SetDefaultEndColor(clWhite);
}

TChartLegendGradient::TChartLegendGradient(TNotifyEvent onChange) : TKivGradient(std::move(onChange)) {
  SetLegendGradientDefaults(*this);
}

TLegendSymbol::TLegendSymbol(TNotifyEvent onChange)
    : TNotifyPersistent(std::move(onChange)), pen_(std::make_unique<TChartPen>(ForwardTo())) {}

TLegendSymbol::~TLegendSymbol() = default;

void TLegendSymbol::SetPen(TChartPen* v) {
  // A null pen is ignored; otherwise its settings are copied into the owned pen, which is never
  // replaced. SetDividingLines and SetSymbol follow the same rule.
  if (v) pen_->Assign(*v);
}

void TLegendSymbol::Assign(const TPersistent& source) {
  // Falls back to TNotifyPersistent::Assign when AssignFrom does not take the source.
  if (!AssignFrom(source, Info)) TNotifyPersistent::Assign(source);
}

// ---- TCustomChartLegend ----------------------------------------------------------------------

TCustomChartLegend::TCustomChartLegend(TCustomKivPanel* panel, TCustomAxisPanel* chart)
    : TKivCustomShapePosition(panel),
      chart_(chart),
      dividingLines_(std::make_unique<TChartHiddenPen>(RepaintOnChange())),
      symbol_(std::make_unique<TLegendSymbol>(RepaintOnChange())) {
  SetLegendGradientDefaults(*Gradient());
}

TCustomChartLegend::~TCustomChartLegend() = default;

void TCustomChartLegend::SetLegendStyle(TLegendStyle v) { Set(legendStyle_, v); }

void TCustomChartLegend::SetDefaults(bool visible, TLegendStyle style) {
  // The defaults are recorded first, so the property table's owner defaults match the values
  // applied.
  defaultVisible_ = visible;
  defaultLegendStyle_ = style;
  SetVisible(visible);
  SetLegendStyle(style);
}

void TCustomChartLegend::SetFirstValue(std::int32_t v) {
  // A negative value raises a LegendException. DrawLegend overwrites firstValue_ whenever paging
  // applies.
  if (v < 0) throw LegendException(KivMsg_LegendFirstValue);
  Set(firstValue_, v);
}

void TCustomChartLegend::SetDividingLines(TChartPen* v) {
  if (v) dividingLines_->Assign(*v);
}

void TCustomChartLegend::SetSymbol(TLegendSymbol* v) {
  if (v) symbol_->Assign(*v);
}

void TCustomChartLegend::SetColumnWidths(int first, int second) {
  // Unchanged widths cause no repaint. CalcTexts replaces these widths on every drawing while
  // columnWidthAuto_ is set.
  if (columnWidths_[0] == first && columnWidths_[1] == second) return;
  columnWidths_ = {first, second};
  Repaint();
}

TLegendStyle TCustomChartLegend::ResolvedStyle() const {
  // lsAuto shows series when check boxes are on or more than one series is active, and otherwise
  // the values of one series; two active series resolve to lsSeries.
  if (legendStyle_ != lsAuto) return legendStyle_;
  if (checkBoxes_ || (chart_ && chart_->CountActiveSeries() > 1)) return lsSeries;
  return lsValues;
}

// Null when the chart is not a TCustomChart; every legend event hook is then skipped.
TCustomChart* TCustomChartLegend::EventChart() const { return dynamic_cast<TCustomChart*>(chart_); }

TChartSeries* TCustomChartLegend::LegendSeries() const {
  // An explicitly set series wins; otherwise the first active series in the chart's list is used,
  // or null when there is none.
  if (series_) return series_;
  if (!chart_) return nullptr;
  for (TChartSeries* s : chart_->SeriesList())
    if (s->Active()) return s;
  return nullptr;
}

// The series of a series item: among those shown in the legend, active ones only unless
// check boxes are shown.
TChartSeries* TCustomChartLegend::ItemSeries(std::int32_t index) const {
  return chart_ ? chart_->SeriesLegend(index, !showCheckBoxes_) : nullptr;
}

std::int32_t TCustomChartLegend::CountItems(TLegendStyle style) const {
  if (!chart_) return 0;
  // The values style counts the items of one series, or zero when that series is hidden from the
  // legend. Other styles count the series shown in the legend and include inactive ones only while
  // check boxes are shown, so the count follows the current drawing's showCheckBoxes_.
  if (style == lsValues) {
    const TChartSeries* s = LegendSeries();
    return s && s->ShowInLegend() ? s->CountLegendItems() : 0;
  }
  std::int32_t n = 0;
  for (const TChartSeries* s : chart_->SeriesList())
    if (s->ShowInLegend() && (showCheckBoxes_ || s->Active())) ++n;
  return n;
}

std::string TCustomChartLegend::FormattedValue(const TChartSeries* series, std::int32_t index) const {
  // An index outside the series gives empty text; lsLastValues on an empty series asks for index
  // -1.
  if (!series || index < 0 || index >= series->Count()) return {};
  std::string text = series->LegendString(index, textStyle_);
  // Line separators become spaces so that a value stays on one legend line; an empty separator
  // skips the loop.
  for (std::size_t p = 0; !LineSeparator.empty() && (p = text.find(LineSeparator, p)) != std::string::npos;)
    text.replace(p, LineSeparator.size(), " ");
  return text;
}

std::string TCustomChartLegend::Formatted(std::int32_t index) const {
  std::string text;
  // lsValues maps the item to a value index of the legend series, lsLastValues shows each series'
  // last value, and the other styles show the series title or name. OnGetLegendText may then
  // rewrite the text.
  switch (resolved_) {
    case lsValues:
      if (const TChartSeries* s = LegendSeries()) text = FormattedValue(s, s->LegendToValueIndex(index));
      break;
    case lsLastValues:
      if (const TChartSeries* s = ItemSeries(index)) text = FormattedValue(s, s->Count() - 1);
      break;
    default:
      if (const TChartSeries* s = ItemSeries(index)) text = chart_->SeriesTitleOrName(s);
      break;
  }
  if (TCustomChart* c = EventChart(); c && c->OnGetLegendText) c->OnGetLegendText(c, resolved_, index, text);
  return text;
}

int TCustomChartLegend::CalcSymbolWidth(int against) const {
  if (!symbol_->Visible()) return 0;
  // Squared symbols use itemHeight_, so the item height must be set first. Percent widths are
  // taken of against: Width 20 against 150 gives 30.
  if (symbol_->Squared()) return itemHeight_ - 5;
  if (symbol_->WidthUnits() == lcsPixels) return symbol_->Width();
  return Round(against * symbol_->Width() / 100.0);
}

void TCustomChartLegend::CalcTexts(TCanvas3D& canvas) {
  texts_.clear();
  // One entry per item from firstValue_ to lastValue_, so both must be set before the call.
  for (std::int32_t i = firstValue_; i <= lastValue_; ++i) texts_.push_back(SplitColumns(Formatted(i)));
  if (columnWidthAuto_) {
    columnWidths_ = {0, 0};
    for (const auto& t : texts_)
      for (int c = 0; c < 2; ++c) columnWidths_[c] = std::max(columnWidths_[c], canvas.TextWidth(t[c]));
  }
  // Two spaces less one pixel, plus both column widths: a space of 4 and columns of 60 and 30 give
  // 97.
  textWidth_ = 2 * canvas.TextWidth(" ") - 1 + columnWidths_[0] + columnWidths_[1];
}

void TCustomChartLegend::DrawLegend() {
  TCustomKivPanel* panel = Parent();
  if (!panel || !chart_) return;
  TCanvas3D& canvas = panel->Canvas();

  resolved_ = ResolvedStyle();
  // Check boxes appear only in series-style legends, whatever checkBoxes_ says.
  showCheckBoxes_ = checkBoxes_ && resolved_ != lsValues;
  const std::int32_t perPage = chart_->MaxPointsPerPage();
  const bool paging = resolved_ == lsValues && currentPage_ && perPage > 0;
  // Paging applies only to values legends: page 3 with 10 points per page starts at value 20.
  // Otherwise firstValue_ keeps its set value.
  if (paging) firstValue_ = (chart_->Page() - 1) * perPage;
  // Counts the items left after firstValue_, never negative and at most one page: 25 items from 20
  // with 10 per page gives 5.
  totalItems_ = std::max<std::int32_t>(0, CountItems(resolved_) - firstValue_);
  if (paging) totalItems_ = std::min(totalItems_, perPage);

  // Stored on the chart for PaintSeriesLegend, which fills with this colour.
  chart_->LegendColor = Color();
  canvas.AssignFont(*Font());
  // The item height is the font height, raised to at least 17 with check boxes, plus the spacing,
  // plus the dividing line width in vertical legends.
  itemHeight_ = canvas.FontHeight();
  if (showCheckBoxes_) itemHeight_ = std::max(itemHeight_, 17);
  itemHeight_ += vertSpacing_;
  if (Vertical() && dividingLines_->Visible()) itemHeight_ += dividingLines_->Width();
  const int framePenWidth = Frame()->Visible() ? Frame()->Width() : 0;
  // A bevel's width takes the place of the frame pen's width when spacing the legend from the
  // chart edges.
  const int frameWidth = Bevel() != bvNone ? BevelWidth() : framePenWidth;

  const TRect chartRect = panel->ChartRect();
  const TRect& bounds = panel->ChartBounds();
  TRect r = ShapeBounds();
  const bool custom = CustomPosition();
  if (Vertical()) {
    if (!custom) r.top = bounds.top + Round(topPos_ * bounds.Height() / 100.0);
    numCols_ = 1;
    // Rows that fit between the top and the chart bottom inside the frame, capped at the item
    // count: bottom 400, top 100, frame 1 and item height 20 give 14.
    numRows_ = r.top >= chartRect.bottom
                   ? 0
                   : std::min<int>((chartRect.bottom - 2 * framePenWidth - r.top) / itemHeight_, totalItems_);
    lastValue_ = firstValue_ + std::min<int>(totalItems_, numRows_) - 1;
    CalcTexts(canvas);
  } else {
    // Horizontal legends compute every text first because the column count depends on the text
    // width.
    lastValue_ = firstValue_ + totalItems_ - 1;
    CalcTexts(canvas);
    symbolWidth_ = CalcSymbolWidth(textWidth_);
    if (!custom) {
      if (alignment_ == laBottom)
        r.bottom = chartRect.bottom - panel->Shadow()->VertSize() - frameWidth - 1;
      else
        r.top = chartRect.top + frameWidth + 1;
    }
    const int itemWidth = symbolWidth_ + textWidth_ + 8 + (showCheckBoxes_ ? 27 : 0);
    numCols_ =
        std::min<int>((chartRect.Width() - 2 * framePenWidth - 8) / std::max(1, itemWidth), totalItems_);
    // Rows round up and are capped by maxNumRows_: 7 items in 3 columns need 3 rows, and zero
    // columns give zero rows.
    numRows_ = numCols_ < 1 ? 0 : std::min((totalItems_ + numCols_ - 1) / numCols_, maxNumRows_);
    lastValue_ = firstValue_ + std::min(totalItems_, numCols_ * numRows_) - 1;
  }
  // When nothing fits, the legend is neither drawn nor given room, and the chart rectangle stays
  // as it was.
  if (lastValue_ < firstValue_) return;
  // Trims the texts to the items that fit, since horizontal legends computed them for every item.
  texts_.resize(static_cast<std::size_t>(lastValue_ - firstValue_ + 1));

  const int h = itemHeight_ * numRows_ + 2;
  // A bottom-aligned legend grows upward from its bottom; the others grow downward from their top.
  if (alignment_ == laBottom && !custom)
    r.top = r.bottom - h;
  else
    r.bottom = r.top + h;

  int contentLeft;
  if (Vertical()) {
    // Vertical symbols are sized against the text width plus 10. Every alignment but laLeft
    // anchors the legend to the right edge, inside the shadow and the frame.
    symbolWidth_ = CalcSymbolWidth(textWidth_ + 10);
    const int itemWidth = textWidth_ + 10 + symbolWidth_;
    const int extra = showCheckBoxes_ ? 15 : 0;
    if (custom) {
      // keeps its left
    } else if (alignment_ == laLeft) {
      r.left = chartRect.left + (Frame()->Visible() ? frameWidth + 1 : 0);
    } else {
      r.right = chartRect.right - Shadow()->HorizSize() - (Frame()->Visible() ? frameWidth + 1 : 0);
      r.left = r.right - itemWidth - extra;
    }
    xCheck_ = r.left + 4;
    contentLeft = showCheckBoxes_ ? xCheck_ + 11 : r.left;
    r.right = contentLeft + itemWidth;
  } else {
    int w = numCols_ * (textWidth_ + symbolWidth_ + 6) + 6;
    if (showCheckBoxes_) w += numCols_ * 13 + 8;
    w = std::min(w, chartRect.Width());
    // Centres the width on the chart and shifts it by topPos_ percent of the spare width: bounds
    // 600, width 200, topPos_ 10 and centre 300 give a left of 240.
    if (!custom) r.left = Round(topPos_ * (bounds.Width() - w) / 100.0) + panel->ChartXCenter() - w / 2;
    r.right = r.left + w;
    xCheck_ = r.left + 4;
    contentLeft = showCheckBoxes_ ? r.left + 15 : r.left;
  }
  // xSymbol_ and xText_ belong to the first column; DrawItem adds each column's offset.
  if (symbol_->Position() == spLeft) {
    xSymbol_ = contentLeft + 6;
    xText_ = contentLeft + 10 + symbolWidth_;
  } else {
    xText_ = contentLeft + 6;
    xSymbol_ = contentLeft + 6 + textWidth_;
  }

  // OnGetLegendRect may change the rectangle before it is stored and drawn; item rows and Clicked
  // then use the changed one.
  if (TCustomChart* c = EventChart(); c && c->OnGetLegendRect) c->OnGetLegendRect(c, r);
  SetShapeBounds(r);
  DrawRectRotated(canvas, r);

  const int shown = lastValue_ - firstValue_ + 1;
  for (int p = 0; p < shown; ++p) {
    // Inverted legends put the last item in the first slot; p is the slot and index is the item.
    const std::int32_t index = inverted_ ? lastValue_ - p : firstValue_ + p;
    DrawItem(canvas, index, p);
  }

  // Make room.
  TRect chart = panel->ChartRect();
  // Unless the position is custom or resizing is off, the chart area is cut at the legend's side;
  // laTop also clears the panel's shadow.
  if (resizeChart_ && !custom) {
    switch (alignment_) {
      case laLeft:
        chart.left = r.right;
        break;
      case laRight:
        chart.left = chart.left, chart.right = r.left;
        break;
      case laTop:
        chart.top = r.bottom + panel->Shadow()->VertSize();
        break;
      case laBottom:
        chart.bottom = r.top;
        break;
    }
  }
  if (Vertical()) {
    // A margin is always taken on the legend's side: horizMargin_, or 3% of the chart width (15
    // pixels at 500), and likewise vertMargin_ or 4% of the height.
    const int m = horizMargin_ != 0 ? horizMargin_ : Round(0.03 * panel->ChartWidth());
    if (alignment_ == laLeft)
      chart.left += m;
    else
      chart.right -= m;
  } else {
    const int m = vertMargin_ != 0 ? vertMargin_ : Round(0.04 * panel->ChartHeight());
    if (alignment_ == laTop)
      chart.top += m;
    else
      chart.bottom -= m;
  }
  panel->SetChartRect(chart);
}

void TCustomChartLegend::DrawItem(TCanvas3D& canvas, std::int32_t index, int position) {
  if (position >= totalItems_) return;
  canvas.SetBrushColor(Color());
  canvas.SetBrushStyle(bsClear);
  // A null LegendPen leaves each series its default pen.
  chart_->LegendPen = symbol_->DefaultPen() ? nullptr : symbol_->Pen();

  const TRect& r = ShapeBounds();
  int row = position, offset = 0;
  if (!Vertical()) {
    // Horizontal legends fill row by row: with 3 columns, position 4 is row 1, column 1, offset by
    // one item width.
    row = position / numCols_;
    offset = (position % numCols_) * (textWidth_ + symbolWidth_ + 6 + (showCheckBoxes_ ? 15 : 0));
  }
  int x = xText_ + offset;
  int y = r.top + 1 + row * itemHeight_ + vertSpacing_ / 2;
  int xColor = xSymbol_ + offset;
  // OnGetLegendPos may move this item's text and symbol.
  if (TCustomChart* c = EventChart(); c && c->OnGetLegendPos) c->OnGetLegendPos(c, index, x, y, xColor);

  canvas.AssignFont(*Font());
  // The font colour follows the item's value colour in values legends and the series colour
  // otherwise.
  if (fontSeriesColor_) {
    if (resolved_ == lsValues) {
      if (const TChartSeries* s = LegendSeries())
        canvas.SetFontColor(s->LegendItemColor(s->LegendToValueIndex(index)));
    } else if (const TChartSeries* s = ItemSeries(index)) {
      canvas.SetFontColor(s->SeriesColor());
    }
  }
  canvas.SetBackMode(cbmTransparent);
  canvas.SetTextAlign(gdi::TA_LEFT);
  // texts_ is indexed by item, not by slot, so inverted order still finds the right text.
  const auto& text = texts_[static_cast<std::size_t>(index - firstValue_)];
  const int textY = showCheckBoxes_ ? y + 1 : y;
  const int space = canvas.TextWidth(" ");
  int tx = x;
  for (int c = 0; c < 2; ++c) {
    if (!text[c].empty()) {
      // Series legends are never right-aligned. Each column advances by its width plus a space,
      // even when empty, so columns line up across items.
      const bool right = resolved_ != lsSeries && RightAligned(textStyle_, c);
      canvas.TextOut(right ? tx + columnWidths_[c] - canvas.TextWidth(text[c]) : tx, textY, text[c]);
    }
    tx += columnWidths_[c] + space;
  }

  const bool continuous = symbol_->Continuous();
  const int lastPosition = lastValue_ - firstValue_;
  // Continuous symbols start at the item top after the first item and keep their full height
  // except on the last, so neighbouring symbols touch.
  TRect sym{xColor, continuous && position > 0 ? y : y + 2, xColor + symbolWidth_, y + itemHeight_ + 1};
  if (!(continuous && position != lastPosition)) sym.bottom -= vertSpacing_ + 3;
  if (symbolWidth_ > 0) DrawSymbol(canvas, index, sym, offset, y);

  // A dividing line is drawn above, or to the left of, every item after the first.
  if (position > 0 && dividingLines_->Visible()) {
    canvas.AssignVisiblePen(*dividingLines_);
    if (Vertical()) {
      const int ly = y - vertSpacing_ / 2;
      canvas.Line(r.left, ly, r.right, ly);
    } else {
      const int lx = r.left + offset + 2;
      canvas.Line(lx, r.top, lx, r.bottom);
    }
  }
}

void TCustomChartLegend::DrawSymbol(TCanvas3D& canvas, std::int32_t index, const TRect& rect, int offset,
                                    int y) {
  const TChartPen* pen = symbol_->DefaultPen() ? nullptr : symbol_->Pen();
  // A values legend without a series draws a white rectangle with the symbol pen.
  if (resolved_ == lsValues) {
    if (TChartSeries* s = LegendSeries()) {
      s->DrawLegend(canvas, s->LegendToValueIndex(index), rect, Color(), pen);
    } else {
      canvas.AssignVisiblePen(*symbol_->Pen());
      canvas.SetBrushStyle(bsSolid);
      canvas.SetBrushColor(clWhite);
      canvas.Rectangle(rect);
    }
    return;
  }
  TChartSeries* s = ItemSeries(index);
  if (!s) return;
  // The check box is centred in the item height without the spacing; index -1 is passed in place
  // of a value index.
  if (showCheckBoxes_)
    DrawCheckBox(canvas, xCheck_ + offset, y + (itemHeight_ - vertSpacing_ - 11) / 2 - 1, s->Active(),
                 Color());
  s->DrawLegend(canvas, -1, rect, Color(), pen);
}

std::int32_t TCustomChartLegend::Clicked(int x, int y) const {
  const TRect& r = ShapeBounds();
  // Points outside the last drawn bounds give -1; rows and columns come from the last DrawLegend.
  if (x < r.left || x >= r.right || y < r.top || y >= r.bottom) return -1;
  int row = -1;
  for (int i = 0; i < numRows_; ++i) {
    const int top = r.top + i * itemHeight_ + 1;
    if (y >= top && y <= top + itemHeight_) {
      // Each row spans itemHeight_ + 1 pixels, so a shared boundary pixel belongs to the upper
      // row; inverted legends count rows from the bottom.
      row = inverted_ ? numRows_ - i - 1 : i;
      break;
    }
  }
  if (Vertical()) return row;
  if (numCols_ <= 0) return -1;
  // Columns are equal shares of the width; a boundary pixel matches two columns and the later one
  // wins.
  const int columnWidth = r.Width() / numCols_;
  std::int32_t result = -1;
  for (int d = 0; d < numCols_; ++d) {
    const int left = r.left + d * columnWidth + 1;
    if (x < left || x > left + columnWidth) continue;
    if (row == -1) {
      result = -1;
      continue;
    }
    // With 3 columns, row 1 and column 2 give item 5, or 3 when inverted; items past the count
    // give -1.
    const std::int32_t item = inverted_ ? (row + 1) * numCols_ - d - 1 : d + row * numCols_;
    result = item > totalItems_ - 1 ? -1 : item;
  }
  return result;
}

bool TCustomChartLegend::CheckBoxClicked(int x, int y) {
  if (!showCheckBoxes_ || !chart_) return false;
  // A click anywhere in the item counts, not only one on the box.
  const std::int32_t position = Clicked(x, y);
  if (position < 0) return false;
  // Inactive series are included, as a check-box legend shows them.
  TChartSeries* s = chart_->SeriesLegend(firstValue_ + position, false);
  if (!s) return false;
  s->SetActive(!s->Active());
  return true;
}

void PaintSeriesLegend(TChartSeries& series, TCanvas3D& canvas, const TRect& rect) {
  // A series of no chart draws as a new chart would show it, without joining it.
  std::unique_ptr<TChart> temporary;
  TCustomAxisPanel* chart = series.ParentChart();
  if (chart == nullptr) {
    temporary = std::make_unique<TChart>();
    chart = temporary.get();
  }
  // Fills with the colour the chart's legend last stored; a temporary chart is destroyed when the
  // function returns.
  const TColor back = chart->LegendColor;
  canvas.SetBrushStyle(bsSolid);
  canvas.SetBrushColor(back);
  chart->DrawSeriesSymbol(series, canvas, rect, back);
}

}  // namespace kiv
