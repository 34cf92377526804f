/*
 * Holds the axis panel: the standard and custom axes, the ordered series list, the tools, paging
 * and the drawing of one frame. Series enter and leave the list through InternalAddSeries and
 * InternalRemoveSeries; countedColors_ marks list membership and colorUse_ counts series per
 * colour, and Notification and ForgetSeries keep both maps and zSlots_ in line with the list.
 * InternalDraw fixes the order of a frame: z slots, 3D depth, walls, axis room, series depths,
 * axis margins, then walls, axes, series and titles. Pages split the points of the series on the
 * bottom/top or left/right axes into MaxPointsPerPage chunks.
 */
#include "engine/axispanel.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/view3d.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/function.h"
#include "engine/marks.h"
#include "engine/messages.h"
#include "engine/series.h"
#include "platform/print/printer.h"

namespace kiv {

namespace {

// Twenty default series colours. DefaultSeriesColor reads them cyclically by index.
constexpr TColor kDefaultColors[20] = {
    RGB(255, 0, 0),     RGB(0, 128, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 255),
    RGB(128, 128, 128), RGB(255, 0, 255),   RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 0, 0),
    RGB(0, 255, 0),     RGB(128, 128, 0),   RGB(128, 0, 128),   RGB(192, 192, 192), RGB(0, 255, 255),
    RGB(0, 0, 0),       RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
};

// Pixels from a computed size, bounded so that any setting gives a valid coordinate.
std::int32_t PixelRound(double v) {
  // Results are bounded to the same limit as the axis mapping, so a huge size or depth still gives
  // a usable coordinate.
  constexpr double limit = MaxPixelCoordinate;
  // Written as a negated comparison so that NaN falls in this branch too and maps to
  // -MaxPixelCoordinate, like any value at or below -limit.
  if (!(v > -limit)) return -MaxPixelCoordinate;
  if (v > limit) return MaxPixelCoordinate;
  return Round(v);
}

// A series with depth values of its own draws at its own depths, outside the z slots.
bool HasOwnZValues(const TChartSeries* series) {
  // A value list named "Z" (compared without case) means the series has depths of its own, so
  // z-order grouping leaves it alone.
  for (const TChartValueList* list : series->ValuesList())
    if (SameText(list->Name(), "Z")) return true;
  return false;
}

// The widest line of a (multi-line) text in the canvas' current font.
std::int32_t WidestLine(TCanvas3D& canvas, const std::string& text) {
  // With no separator defined, the text is measured as one line.
  if (LineSeparator.empty()) return canvas.TextWidth(text);
  std::int32_t width = 0;
  // Splits on each separator and keeps the widest piece; empty pieces are skipped. An empty text
  // gives 0. For "ab", separator, "wxyz" the result is the width of "wxyz".
  for (std::size_t start = 0; start <= text.size();) {
    std::size_t end = text.find(LineSeparator, start);
    if (end == std::string::npos) end = text.size();
    if (end > start)
      width = std::max(width, canvas.TextWidth(std::string_view(text).substr(start, end - start)));
    if (end == text.size()) break;
    start = end + LineSeparator.size();
  }
  return width;
}

// Restores AutoRepaint when the drawing ends, also when an event handler raised.
class RepaintSuspension {
 public:
  // Saves the current AutoRepaint and turns it off, so invalidations made by handlers during the
  // drawing do not start another paint.
  explicit RepaintSuspension(TCustomKivPanel& panel) : panel_(panel), saved_(panel.AutoRepaint()) {
    panel_.SetAutoRepaint(false);
  }
  // Runs on every exit from the drawing, including an exception from a handler.
  ~RepaintSuspension() { panel_.SetAutoRepaint(saved_); }
  // Copying is deleted so the saved flag is restored exactly once.
  RepaintSuspension(const RepaintSuspension&) = delete;
  RepaintSuspension& operator=(const RepaintSuspension&) = delete;

 private:
  TCustomKivPanel& panel_;
  bool saved_;
};

}  // namespace

// Maps any index, negative included, into the 20 colours.
TColor DefaultSeriesColor(std::int32_t index) {
  // In C++ the remainder keeps the sign of the index, so -3 gives -3, and adding 20 turns it into
  // 17. Index 21 gives 1.
  std::int32_t i = index % 20;
  return kDefaultColors[i < 0 ? i + 20 : i];
}

// ---------------------------------------------------------------- Description

namespace {

using P = TCustomAxisPanel;

// Streamed properties with their defaults. CustomAxes is written only when IsCustomAxesStored
// reports at least one custom axis.
constexpr TPropInfo kPanelProps[] = {
    prop::Bool<P, &P::AxisBehind, &P::SetAxisBehind>("AxisBehind", true),
    prop::Bool<P, &P::AxisVisible, &P::SetAxisVisible>("AxisVisible", true),
    prop::Object<P, &P::BottomAxis, &P::SetBottomAxis>("BottomAxis", TChartAxis::Info),
    prop::Bool<P, &P::ClipPoints, &P::SetClipPoints>("ClipPoints", true),
    prop::Object<P, &P::CustomAxes, &P::SetCustomAxes>("CustomAxes", TChartCustomAxes::Info)
        .WithStored(prop::Stored<P, &P::IsCustomAxesStored>),
    prop::Object<P, &P::DepthAxis, &P::SetDepthAxis>("DepthAxis", TChartDepthAxis::Info),
    prop::Object<P, &P::LeftAxis, &P::SetLeftAxis>("LeftAxis", TChartAxis::Info),
    prop::Int<P, &P::MaxPointsPerPage, &P::SetMaxPointsPerPage>("MaxPointsPerPage", 0),
    prop::Int<P, &P::Page, &P::SetPage>("Page", 1),
    prop::Object<P, &P::RightAxis, &P::SetRightAxis>("RightAxis", TChartAxis::Info),
    prop::Bool<P, &P::ScaleLastPage, &P::SetScaleLastPage>("ScaleLastPage", true),
    prop::Object<P, &P::TopAxis, &P::SetTopAxis>("TopAxis", TChartAxis::Info),
    prop::Bool<P, &P::View3DWalls, &P::SetView3DWalls>("View3DWalls", true),
};

}  // namespace

constinit const TClassInfo TCustomAxisPanel::Info{
    .Name = "TCustomAxisPanel", .Parent = &TCustomKivPanelExtended::Info, .Props = kPanelProps};

// ---------------------------------------------------------------- Life

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner)
    : TCustomKivPanelExtended(owner),
      customAxes_(std::make_unique<TChartCustomAxes>(this)),
      axes_(std::make_unique<TChartAxes>(this)),
      tools_(std::make_unique<TChartTools>(this)) {
  // The standard axes, in the order of the list of all axes.
  bottomAxis_ = new TChartAxis(this, true);
  // The top and right axes are set on the other side, at depth position 100 for themselves and
  // their grids. The left and right titles get default angles of 90 and 270.
  topAxis_ = new TChartAxis(this, true);
  topAxis_->SetOtherSide(true);
  topAxis_->SetDefaultZPosition(100);
  topAxis_->Grid()->SetDefaultZPosition(100);
  leftAxis_ = new TChartAxis(this, false);
  leftAxis_->Title()->SetDefaultAngle(90);
  rightAxis_ = new TChartAxis(this, false);
  rightAxis_->SetOtherSide(true);
  rightAxis_->SetDefaultZPosition(100);
  rightAxis_->Grid()->SetDefaultZPosition(100);
  rightAxis_->Title()->SetDefaultAngle(270);
  depthAxis_ = new TChartDepthAxis(this);
}

// Series go first, so that each leaves the list while the tools and axes still exist; the tools
// and axes are cleared after.
TCustomAxisPanel::~TCustomAxisPanel() {
  RemoveAllSeries();
  tools_->Clear();
  axes_->Clear();
}

// ---------------------------------------------------------------- Settings

namespace {

template <class T>
void StoreAndRepaint(TCustomAxisPanel& chart, T& field, T value) {
  // Equal values return early, so setting a property to its current value causes no repaint.
  if (field == value) return;
  field = value;
  chart.Invalidate();
}

}  // namespace

void TCustomAxisPanel::SetAxisBehind(bool value) { StoreAndRepaint(*this, axisBehind_, value); }
void TCustomAxisPanel::SetAxisVisible(bool value) { StoreAndRepaint(*this, axisVisible_, value); }
void TCustomAxisPanel::SetClipPoints(bool value) { StoreAndRepaint(*this, clipPoints_, value); }
void TCustomAxisPanel::SetView3DWalls(bool value) { StoreAndRepaint(*this, view3DWalls_, value); }
void TCustomAxisPanel::SetScaleLastPage(bool value) { StoreAndRepaint(*this, scaleLastPage_, value); }

// The panel keeps its own axis objects. The argument's settings are copied into them and a null
// argument is ignored.
void TCustomAxisPanel::SetBottomAxis(TChartAxis* value) {
  if (value != nullptr && bottomAxis_ != nullptr) bottomAxis_->Assign(*value);
}

void TCustomAxisPanel::SetTopAxis(TChartAxis* value) {
  if (value != nullptr && topAxis_ != nullptr) topAxis_->Assign(*value);
}

void TCustomAxisPanel::SetLeftAxis(TChartAxis* value) {
  if (value != nullptr && leftAxis_ != nullptr) leftAxis_->Assign(*value);
}

void TCustomAxisPanel::SetRightAxis(TChartAxis* value) {
  if (value != nullptr && rightAxis_ != nullptr) rightAxis_->Assign(*value);
}

void TCustomAxisPanel::SetDepthAxis(TChartAxis* value) {
  if (value != nullptr && depthAxis_ != nullptr) depthAxis_->Assign(*value);
}

// A null collection clears the custom axes; otherwise their contents are copied.
void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes* value) {
  if (value == nullptr)
    customAxes_->Clear();
  else
    customAxes_->Assign(*value);
}

bool TCustomAxisPanel::IsCustomAxesStored() const { return customAxes_->Count() > 0; }

// The depth axis depends only on 3D view. Another axis is hidden by the first active series, in
// list order, that uses no axes, unless an earlier active series is associated with it. With no
// active series at all, the axis shows.
bool TCustomAxisPanel::IsAxisVisible(const TChartAxis* axis) const {
  if (!axisVisible_ || axis == nullptr || !axis->Visible()) return false;
  if (axis->IsDepthAxis()) return View3D();
  bool anyActive = false;
  for (const TChartSeries* s : seriesList_) {
    if (!s->Active()) continue;
    anyActive = true;
    if (!s->UseAxis()) return false;
    if (axis->AssociatedToSeries(s)) return true;
  }
  return !anyActive;
}

// ---------------------------------------------------------------- Paging

namespace {

// Pages the series on an axis need: the point count of the active series with most points
// that uses the axis, in pages.
std::int64_t AxisPageCount(const TCustomAxisPanel& chart, const TChartAxis* axis, std::int64_t perPage) {
  // n is the largest point count among the active series associated with the axis.
  std::int64_t n = 0;
  if (axis != nullptr) {
    for (const TChartSeries* s : chart.SeriesList())
      if (s->Active() && axis->AssociatedToSeries(s)) n = std::max<std::int64_t>(n, s->Count());
  }
  // Rounds up, so 25 points at 10 per page make 3 pages. An axis with no points still counts as
  // one page.
  return n <= 0 ? 1 : (n + perPage - 1) / perPage;
}

}  // namespace

std::int32_t TCustomAxisPanel::PageCount() const {
  // Paging is off when MaxPointsPerPage is 0, and then there is a single page.
  if (maxPointsPerPage_ < 1 || seriesList_.empty()) return 1;
  // The first series decides the pair of axes that carries the paged points: bottom and top when
  // its values are vertical, left and right otherwise. The larger page count of the two wins.
  const bool vertical = seriesList_.front()->VerticalValues();
  const TChartAxis* a = vertical ? bottomAxis_ : leftAxis_;
  const TChartAxis* b = vertical ? topAxis_ : rightAxis_;
  return static_cast<std::int32_t>(
      std::max(AxisPageCount(*this, a, maxPointsPerPage_), AxisPageCount(*this, b, maxPointsPerPage_)));
}

// Tells listeners first, then the user handler.
void TCustomAxisPanel::PageChanged() {
  BroadcastEvent(TChartChangePage(this));
  if (OnPageChange) OnPageChange(this);
}

void TCustomAxisPanel::SetPage(std::int32_t value) {
  // While loading, only the lower bound applies, because the series and their points may not be
  // there yet to count pages.
  if (IsLoading()) {
    page_ = std::max(1, value);
    return;
  }
  // Clamps into 1..PageCount. With 3 pages, 7 becomes 3 and -2 becomes 1. PageCount is never below
  // 1, so the order of the two steps does not matter.
  value = std::min(value, PageCount());
  if (value <= 0) value = 1;
  if (page_ == value) return;
  page_ = value;
  Invalidate();
  PageChanged();
}

void TCustomAxisPanel::SetMaxPointsPerPage(std::int32_t value) {
  // Negative counts are refused with an exception and nothing changes.
  if (value < 0) throw ChartException(KivMsg_MaxPointsPerPage);
  if (maxPointsPerPage_ == value) return;
  maxPointsPerPage_ = value;
  if (IsLoading()) return;
  Invalidate();
  // A page past the new end is pulled back to the last page; that call also reports the page
  // change.
  if (PageCount() < page_) SetPage(PageCount());
  // Listeners are told even when the current page stays, because the number of pages may have
  // changed.
  BroadcastEvent(TChartChangePage(this));
}

void TCustomAxisPanel::NextPage() {
  if (maxPointsPerPage_ > 0 && page_ < PageCount()) SetPage(page_ + 1);
}

void TCustomAxisPanel::PreviousPage() {
  if (maxPointsPerPage_ > 0 && page_ > 1) SetPage(page_ - 1);
}

// A page bound of 0 means the first page (fromPage) or the last page (toPage).
void TCustomAxisPanel::PrintPages(std::int32_t fromPage, std::int32_t toPage) {
  print::Printer& printer = print::GetPrinter();
  if (!Name().empty()) printer.SetTitle(Name());
  printer.BeginDoc();
  // The page shown before printing is put back on both paths.
  const std::int32_t saved = page_;
  try {
    if (toPage == 0) toPage = PageCount();
    if (fromPage == 0) fromPage = 1;
    for (std::int32_t p = fromPage; p <= toPage; ++p) {
      SetPage(p);
      PrintPartialCanvas(printer.Canvas(), PrintRect());
      // A new sheet goes only between pages, never after the last one.
      if (p < toPage) printer.NewPage();
    }
    SetPage(saved);
    printer.EndDoc();
  } catch (...) {
    SetPage(saved);
    printer.Abort();
    if (printer.Printing()) printer.EndDoc();
    throw;
  }
}

// ---------------------------------------------------------------- Series list

std::string TCustomAxisPanel::SeriesTitleOrName(const TChartSeries* series) const {
  // Falls back from the title to the component name, then to a numbered default. The number is the
  // 1-based list position, and 0 for a series that is not in the list.
  if (!series->Title().empty()) return series->Title();
  if (!series->Name().empty()) return series->Name();
  return KivMsg_DefaultSeriesTitle + std::to_string(SeriesIndexOf(series) + 1);
}

// index counts only series shown in the legend, and only active ones when onlyActive is set. A
// negative index or one past the end gives nullptr.
TChartSeries* TCustomAxisPanel::SeriesLegend(std::int32_t index, bool onlyActive) const {
  for (TChartSeries* s : seriesList_) {
    if (!s->ShowInLegend() || (onlyActive && !s->Active())) continue;
    if (index-- == 0) return s;
  }
  return nullptr;
}

std::int32_t TCustomAxisPanel::MaxMarkWidth() const {
  TCanvas3D& canvas = Canvas();
  std::int32_t width = 0;
  for (TChartSeries* s : seriesList_) {
    if (!s->Active()) continue;
    // The visible index range is recomputed first, so only the marks of points currently in view
    // are measured. A first index of -1 is clamped to 0.
    s->CalcFirstLastVisibleIndex();
    for (std::int32_t i = std::max(0, s->FirstValueIndex()); i <= s->LastValueIndex(); ++i)
      width = std::max(width, WidestLine(canvas, s->ValueMarkText(i)));
  }
  return width;
}

// Unlike MaxMarkWidth, this measures every point label of every series, active or not.
std::int32_t TCustomAxisPanel::MaxTextWidth() const {
  TCanvas3D& canvas = Canvas();
  std::int32_t width = 0;
  for (const TChartSeries* s : seriesList_)
    for (std::int32_t i = 0; i < s->Count(); ++i)
      width = std::max(width, WidestLine(canvas, s->PointLabel(i)));
  return width;
}

std::int32_t TCustomAxisPanel::SeriesIndexOf(const TChartSeries* series) const {
  auto it = std::find(seriesList_.begin(), seriesList_.end(), series);
  return it == seriesList_.end() ? -1 : static_cast<std::int32_t>(it - seriesList_.begin());
}

// Both add and remove go through SetParentChart. Removal happens only when the series belongs to
// this panel.
TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* series) {
  if (series != nullptr) series->SetParentChart(this);
  return series;
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* series) {
  if (series != nullptr && series->ParentChart() == this) series->SetParentChart(nullptr);
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* series) {
  // countedColors_ has an entry for each listed series, so it serves as the membership test and a
  // second add is ignored.
  if (countedColors_.contains(series)) return;  // already in the list
  // The parent is set before AddedToChart runs. The colour is counted and listeners are told only
  // after the series is in the list.
  series->parentChart_ = this;
  series->AddedToChart();
  seriesList_.push_back(series);
  CountSeriesColor(series);
  BroadcastSeriesEvent(sekAdded, series);
  Invalidate();
}

void TCustomAxisPanel::InternalRemoveSeries(TChartSeries* series) {
  std::int32_t index = SeriesIndexOf(series);
  if (index == -1) return;
  // Listeners are told while the series is still listed.
  BroadcastSeriesEvent(sekRemoved, series);
  series->RemovedFromChart();
  // The index is looked up again because the removal callbacks may already have changed the list.
  index = SeriesIndexOf(series);
  if (index != -1) seriesList_.erase(seriesList_.begin() + index);
  // Drops the series' z slot and colour count, so it no longer blocks its colour in
  // GetFreeSeriesColor.
  ForgetSeries(series);
  series->parentChart_ = nullptr;
  Invalidate();
}

void TCustomAxisPanel::ForgetSeries(const TChartSeries* series) {
  zSlots_.erase(series);
  UncountSeriesColor(series);
}

// colorUse_ holds how many listed series use each colour. A series whose colour changed is moved
// from its old count to its new one. With two red series, recolouring one to blue leaves red at 1
// and blue at 1.
void TCustomAxisPanel::CountSeriesColor(const TChartSeries* series) {
  const TColor color = series->SeriesColor();
  auto [it, added] = countedColors_.try_emplace(series, color);
  if (!added) {
    if (it->second == color) return;
    UncountSeriesColor(series);
    // UncountSeriesColor removed the entry, so it is inserted again with the new colour.
    countedColors_.emplace(series, color);
  }
  ++colorUse_[color];
}

void TCustomAxisPanel::UncountSeriesColor(const TChartSeries* series) {
  const auto it = countedColors_.find(series);
  if (it == countedColors_.end()) return;
  const auto use = colorUse_.find(it->second);
  // A colour whose count drops to 0 is erased, which makes it free again.
  if (use != colorUse_.end() && --use->second <= 0) colorUse_.erase(use);
  countedColors_.erase(it);
}

void TCustomAxisPanel::ExchangeSeries(std::int32_t index1, std::int32_t index2) {
  // Out-of-range indices, including the -1 that SeriesIndexOf returns for an unlisted series, do
  // nothing.
  if (index1 < 0 || index2 < 0 || index1 >= SeriesCount() || index2 >= SeriesCount()) return;
  std::swap(seriesList_[index1], seriesList_[index2]);
  // The stored order of the components follows the drawing order.
  TComponent::ExchangeComponentIndexes(seriesList_[index1], seriesList_[index2]);
  BroadcastSeriesEvent(sekExchanged, nullptr);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* series1, TChartSeries* series2) {
  ExchangeSeries(SeriesIndexOf(series1), SeriesIndexOf(series2));
}

// Each pass detaches and deletes the front series. The loop ends only once that series has left
// seriesList_.
void TCustomAxisPanel::RemoveAllSeries() {
  while (!seriesList_.empty()) {
    TChartSeries* series = seriesList_.front();
    series->SetParentChart(nullptr);
    delete series;
  }
}

// i does not move after a deletion, because the next series slides into slot i once the deleted
// one leaves the list.
void TCustomAxisPanel::RemoveAllSeries(const TClassInfo& kind) {
  for (std::size_t i = 0; i < seriesList_.size();) {
    TChartSeries* series = seriesList_[i];
    if (!series->InheritsFrom(kind)) {
      ++i;
      continue;
    }
    series->SetParentChart(nullptr);
    delete series;
  }
}

std::int32_t TCustomAxisPanel::CountActiveSeries() const {
  return static_cast<std::int32_t>(std::count_if(seriesList_.begin(), seriesList_.end(),
                                                 [](const TChartSeries* s) { return s->Active(); }));
}

std::int32_t TCustomAxisPanel::GetMaxValuesCount() const {
  std::int32_t count = 0;
  for (const TChartSeries* s : seriesList_)
    if (s->Active()) count = std::max(count, s->Count());
  return count;
}

// Ties keep the earlier series, since only a strictly larger count replaces it. A null axis gives
// nullptr.
TChartSeries* TCustomAxisPanel::GetAxisSeriesMaxPoints(const TChartAxis* axis) const {
  TChartSeries* most = nullptr;
  if (axis == nullptr) return most;
  for (TChartSeries* s : seriesList_)
    if (s->Active() && axis->AssociatedToSeries(s) && (most == nullptr || s->Count() > most->Count()))
      most = s;
  return most;
}

void TCustomAxisPanel::BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series) {
  // A colour change is recounted only for series in this panel's list.
  if (event == sekColorChanged && series != nullptr && countedColors_.contains(series))
    CountSeriesColor(series);
  BroadcastEvent(TKivSeriesEvent(this, event, series));
}

// Takes the first of the 20 default colours that no listed series uses, and, when asked, that
// differs from the panel colour. When all are taken, colour 0 is used.
TColor TCustomAxisPanel::GetFreeSeriesColor(bool checkBackgroundColor) const {
  for (std::int32_t i = 0; i < 20; ++i) {
    TColor color = GetDefaultColor(i);
    if (IsFreeSeriesColor(color, checkBackgroundColor)) return color;
  }
  return GetDefaultColor(0);
}

void TCustomAxisPanel::DrawSeriesSymbol(TChartSeries& series, TCanvas3D& canvas, const TRect& rect,
                                        TColor backColor) {
  // A series already in a chart draws its legend symbol as usual.
  if (series.ParentChart() != nullptr) {
    series.DrawLegend(canvas, -1, rect, backColor, nullptr);
    return;
  }
  // A chartless series is given this panel as parent only for the call; the guard clears it again
  // on every exit, including an exception. The series is not added to the list.
  struct Borrowed {
    TChartSeries& series;
    ~Borrowed() { series.parentChart_ = nullptr; }
  } borrowed{series};
  series.parentChart_ = this;
  series.DrawLegend(canvas, -1, rect, backColor, nullptr);
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const {
  return !colorUse_.contains(color) && !(checkBackgroundColor && color == Color());
}

std::string TCustomAxisPanel::FormattedValueLegend(const TChartSeries&, std::int32_t) const { return {}; }

// ---------------------------------------------------------------- Data sources

bool TCustomAxisPanel::IsValidDataSource(const TChartSeries* series, const TComponent* source) const {
  // A series source must not be the series itself, must be accepted by the series and, when the
  // series has a function, by that function. A series-source component must report that it is
  // available to this panel; any other component is refused.
  if (source == nullptr) return false;
  if (const auto* s = dynamic_cast<const TChartSeries*>(source)) {
    if (s == series || !series->IsValidSourceOf(s)) return false;
    return series->FunctionType() == nullptr || series->FunctionType()->IsValidSource(s);
  }
  if (const auto* src = dynamic_cast<const TKivSeriesSource*>(source)) return src->Available(this);
  return false;
}

void TCustomAxisPanel::CheckDatasource(TChartSeries* series) {
  // Nothing happens while the series is loading.
  if (series == nullptr || series->IsLoading()) return;
  if (TComponent* source = series->DataSource()) {
    if (auto* s = dynamic_cast<TChartSeries*>(source)) {
      // A series source is copied in full. Another source is refreshed only when it is active and
      // not loading itself.
      series->AssignValues(s);
    } else if (auto* src = dynamic_cast<TKivSeriesSource*>(source)) {
      if (src->Active() && !src->IsLoading()) src->Refresh();
    }
  } else if (series->FunctionType() != nullptr && series->FunctionType()->NoSourceRequired()) {
    // A function that needs no source rebuilds the points from nothing, inside one update so
    // listeners see a single change.
    series->BeginUpdate();
    series->Clear();
    series->FunctionType()->AddPoints(nullptr);
    series->EndUpdate();
  } else if (!series->HasOwnData() && IsDesigning()) {
    // At design time a series with no data of its own gets sample values.
    series->FillSampleValues(series->DefaultSampleCount());
  }
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries*, TComponent*) {}

void TCustomAxisPanel::Notification(TComponent* component, TOperation operation) {
  // A series destroyed elsewhere leaves the list without calling back into it.
  if (operation == TOperation::opRemove && component != nullptr && component->IsDestroying()) {
    auto it = std::find(seriesList_.begin(), seriesList_.end(), component);
    if (it != seriesList_.end()) {
      ForgetSeries(*it);
      seriesList_.erase(it);
    }
  }
  TCustomKivPanelExtended::Notification(component, operation);
}

// ---------------------------------------------------------------- Tools and mouse

void TCustomAxisPanel::BroadcastToolEvent(TToolDrawStage stage) {
  // By index: a tool may detach itself while it is told.
  for (std::int32_t i = 0; i < tools_->Count(); ++i) {
    // The count is read again on every pass.
    TKivCustomTool* tool = (*tools_)[i];
    if (tool->Active()) tool->NotifyDrawing(stage);
  }
}

bool TCustomAxisPanel::BroadcastMouseEvent(TToolMouseKind kind, TMouseButton button, TShiftState shift,
                                           std::int32_t x, std::int32_t y) {
  // By index: a tool may detach itself (or others) while it handles the event.
  for (std::int32_t i = 0; i < tools_->Count(); ++i) {
    TKivCustomTool* tool = (*tools_)[i];
    if (!tool->Active()) continue;
    tool->ToolMouseEvent(kind, button, shift, x, y);
    // The first tool that stops the mouse ends the loop, and the caller learns the event was
    // taken.
    if (MouseStopped()) return true;
  }
  return false;
}

bool TCustomAxisPanel::CheckMouseSeries(std::int32_t x, std::int32_t y) {
  // Tests from the last series, which draws on top, down to the first. The bound check covers a
  // list shortened by a handler.
  for (std::int32_t i = SeriesCount() - 1; i >= 0; --i) {
    if (i >= SeriesCount()) continue;
    TChartSeries* s = seriesList_[i];
    if (s->Active() && s->CheckMouse(x, y)) return true;
  }
  return false;
}

// ---------------------------------------------------------------- Drawing

void TCustomAxisPanel::InternalDraw(const TRect& bounds) {
  RepaintSuspension suspension(*this);
  TCanvas3D& canvas = Canvas();

  // Seen from the other side, the series of a z order are drawn last to first.
  const TView3DOptions& view = *View3DOptions();
  // Orthogonal views past 90 degrees and rotations below 270 degrees count as seen from the other
  // side. For example, OrthoAngle 120 reverses the order and Rotation 345 does not.
  seriesOrderReversed_ = View3D() && (view.Orthogonal() ? view.OrthoAngle() > 90 : view.Rotation() < 270);

  // The first projection uses the sizes of the previous frame for the background and early
  // drawing. It is set again below after the sizes are recomputed.
  canvas.SetupProjection(Width3D(), ChartRect());
  PanelPaint(bounds);
  BroadcastToolEvent(tdAfterBackground);
  if (OnBeforeDrawChart) OnBeforeDrawChart(this);
  for (std::int32_t i = 0; i < SeriesCount(); ++i)
    if (seriesList_[i]->Active()) seriesList_[i]->DoBeforeDrawChart();
  // Without full rotation, titles and legend are handled with true before the chart rectangle is
  // sized.
  if (!canvas.SupportsFullRotation()) DrawTitlesAndLegend(true);

  // The order matters: the slot count sets the 3D depth, the depth trims the walls, the axes take
  // room from what remains, and series depths use the per-slot width. Axis margins are applied
  // last, on the final rectangle.
  CalcZOrders();
  CalcSize3D();
  CalcWallsRect();
  CalcAxisRect();
  CalcSeriesRect();
  for (std::int32_t i = 0; i < axes_->Count(); ++i) (*axes_)[i]->ApplyMargins();
  canvas.SetupProjection(Width3D(), ChartRect());

  if (canvas.SupportsFullRotation()) {
    // With full rotation, titles and legend are handled against the whole bounds, and the series
    // rectangle is then restored.
    const TRect saved = ChartRect();
    SetChartRect(ChartBounds());
    DrawTitlesAndLegend(true);
    SetChartRect(saved);
  }
  DrawWalls();
  if (axisBehind_) DrawAxes();
  BroadcastToolEvent(tdBeforeSeries);
  if (OnBeforeDrawSeries) OnBeforeDrawSeries(this);

  // By index: an event handler may change the list while the series draw.
  if (depthAxis_ != nullptr && depthAxis_->Inverted()) {
    // An inverted depth axis draws the list last to first. The check skips indices a handler has
    // removed.
    for (std::int32_t i = SeriesCount() - 1; i >= 0; --i)
      if (i < SeriesCount()) DrawSeries(seriesList_[i]);
  } else {
    for (std::int32_t i = 0; i < SeriesCount(); ++i) DrawSeries(seriesList_[i]);
  }

  if (!axisBehind_) DrawAxes();
  DrawTitlesAndLegend(false);
  if (Zoom()->Active) DrawZoomRectangle();
  BroadcastToolEvent(tdAfterDraw);
}

void TCustomAxisPanel::DrawTitlesAndLegend(bool) {}

// Only an orthogonal 3D view loses room to the walls: the 3D width on the right (angle up to 90)
// or on the left, and the 3D height at the top. With a width of 40 at 45 degrees, right moves in
// by 40.
void TCustomAxisPanel::CalcWallsRect() {
  if (!View3D() || !View3DOptions()->Orthogonal()) return;
  TRect r = ChartRect();
  if (View3DOptions()->OrthoAngle() <= 90)
    r.right -= std::abs(Width3D());
  else
    r.left += std::abs(Width3D());
  r.top += std::abs(Height3D());
  SetChartRect(r);
}

void TCustomAxisPanel::CalcZOrders() {
  maxZOrder_ = 0;
  // Slots apply only in 3D with ApplyZOrder. Otherwise every active series sits in slot 0.
  const bool slots = ApplyZOrder() && View3D();
  if (slots) {
    maxZOrder_ = -1;
    for (TChartSeries* s : seriesList_)
      if (s->Active()) s->CalcZOrder();
  }
  for (const TChartSeries* s : seriesList_) {
    if (!s->Active()) continue;
    if (!slots) {
      zSlots_[s] = 0;
    } else if (depthAxis_ == nullptr || !depthAxis_->Inverted()) {
      // The first series sits at the back.
      zSlots_[s] = maxZOrder_ - s->ZOrder();
    } else if (s->IsAutoZOrder()) {
      zSlots_[s] = s->ZOrder();
    } else {
      zSlots_.try_emplace(s, 0);  // keeps the slot of the last drawing
    }
  }
}

// A series with no entry, such as one never drawn, is in slot 0.
std::int32_t TCustomAxisPanel::SeriesZSlot(const TChartSeries* series) const {
  auto it = zSlots_.find(series);
  return it == zSlots_.end() ? 0 : it->second;
}

void TCustomAxisPanel::CalcSize3D() {
  if (!View3D()) {
    seriesWidth3D_ = seriesHeight3D_ = 0;
    SetWidth3D(0);
    SetHeight3D(0);
    return;
  }
  const TView3DOptions& view = *View3DOptions();
  // Chart3DPercent is in tenths of a percent of the chart width, doubled for non-orthogonal views.
  // With 150 and a width of 600 that is 90 pixels orthogonal and 180 otherwise.
  const double a = Chart3DPercent() * 0.001;
  std::int32_t width = PixelRound(ChartWidth() * (view.Orthogonal() ? a : 2 * a));
  const double ratio = view.OrthoRatio();
  // A ratio above 1 narrows the width, so the height (width x ratio) stays bounded.
  if (ratio > 1) width = PixelRound(width / ratio);
  const std::int32_t height = PixelRound(width * ratio);
  // The totals cover every slot, at least one. Three slots of 9 pixels give a 3D width of 27. The
  // product is taken in double before bounding.
  const std::int64_t slots = ApplyZOrder() ? std::max(1, maxZOrder_ + 1) : 1;
  seriesWidth3D_ = width;
  seriesHeight3D_ = height;
  SetWidth3D(PixelRound(static_cast<double>(slots) * width));
  SetHeight3D(PixelRound(static_cast<double>(slots) * height));
}

void TCustomAxisPanel::CalcAxisRect() {
  // Every axis gets its range and first positions before any takes room, because an axis' size
  // depends on its labels.
  for (std::int32_t i = 0; i < axes_->Count(); ++i) (*axes_)[i]->AdjustMaxMin();
  for (std::int32_t i = 0; i < axes_->Count(); ++i) (*axes_)[i]->InternalCalcPositions();
  TRect r = ChartRect();
  for (std::int32_t i = 0; i < axes_->Count(); ++i) {
    TChartAxis* axis = (*axes_)[i];
    if (!IsAxisVisible(axis)) continue;
    TRect q = r;
    // Each visible axis in turn cuts its room from what the earlier ones left.
    axis->CalcRect(q, axis->IsStandardAxis());
    // An axis that would leave no room keeps the rectangle as it was.
    if (std::max(r.left, q.left) < std::min(r.right, q.right) &&
        std::max(r.top, q.top) < std::min(r.bottom, q.bottom))
      r = q;
  }
  SetChartRect(r);
  // Positions are recomputed on the final rectangle.
  for (std::int32_t i = 0; i < axes_->Count(); ++i) (*axes_)[i]->InternalCalcPositions();
}

void TCustomAxisPanel::CalcSeriesRect() {
  for (TChartSeries* s : seriesList_) {
    if (!s->Active()) continue;
    // Slot s starts at s x per-slot width. A depth of -1 fills the slot. With width 10, slot 2 and
    // depth -1: start 20, middle 25, end 30. The arithmetic is in 64 bits and each result is
    // bounded by PixelRound.
    const std::int64_t start = static_cast<std::int64_t>(seriesWidth3D_) * SeriesZSlot(s);
    const std::int64_t end = start + (s->Depth() == -1 ? seriesWidth3D_ : s->Depth());
    const auto clamp = [](std::int64_t v) { return PixelRound(static_cast<double>(v)); };
    s->SetDepthPositions(clamp(start), clamp((start + end) / 2), clamp(end));
    s->Marks()->SetZPosition(s->MiddleZ());
  }
}

void TCustomAxisPanel::DrawAxes() {
  if (!axisVisible_) return;
  // The handler runs whenever axes are enabled, even if no single axis turns out visible.
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(this);
  for (std::int32_t i = 0; i < axes_->Count(); ++i) {
    TChartAxis* axis = (*axes_)[i];
    if (IsAxisVisible(axis)) axis->Draw(true);
  }
}

bool TCustomAxisPanel::ClipSeriesRect() {
  // Returns false without clipping, so callers undo the clip only when this returned true.
  if (!CanClip()) return false;
  TRect r = ChartRect();
  // The bottom edge is extended by one pixel. In 3D the clip is a cube from depth 0 to the 3D
  // width.
  ++r.bottom;
  if (View3D())
    Canvas().ClipCube(r, 0, Width3D());
  else
    Canvas().ClipRectangle(r);
  return true;
}

void TCustomAxisPanel::DrawSeriesMarks(TChartSeries* series) {
  // Series without points, or with hidden marks, draw no marks. Marks are clipped only when their
  // own Clip is set.
  if (series->Count() == 0 || !series->Marks()->Visible()) return;
  const bool clipped = series->Marks()->Clip() && ClipSeriesRect();
  series->PaintMarks();
  if (clipped) Canvas().UnClipRectangle();
}

std::vector<TChartSeries*> TCustomAxisPanel::ZOrderGroup(TChartSeries* series) const {
  // Without slots, or for a series with its own Z values, the series draws alone.
  if (!(ApplyZOrder() && View3D()) || HasOwnZValues(series)) return {series};
  const std::int32_t slot = SeriesZSlot(series);
  const auto shares = [&](const TChartSeries* s) {
    return s->Active() && !HasOwnZValues(s) && SeriesZSlot(s) == slot;
  };
  std::vector<TChartSeries*> group;
  bool found = false;
  for (TChartSeries* s : seriesList_) {
    if (s == series) {
      found = true;
      group.push_back(s);
    } else if (shares(s)) {
      // Only the first listed member returns the group; later members get an empty result and draw
      // nothing themselves. With A, B, C where A and C share a slot, A gets {A, C} and C gets {}.
      if (!found) return {};  // an earlier series draws the group
      group.push_back(s);
    }
  }
  return group;
}

void TCustomAxisPanel::DrawSeries(TChartSeries* series) {
  if (series == nullptr || !series->Active()) return;
  const std::vector<TChartSeries*> group = ZOrderGroup(series);
  if (group.empty()) return;

  if (group.size() == 1) {
    // A lone series with no visible point (first index -1) draws nothing, not even marks, and gets
    // no before/after calls.
    series->CalcFirstLastVisibleIndex();
    if (series->FirstValueIndex() == -1) return;
    series->DoBeforeDrawValues();
    const bool clipped = series->UseAxis() && clipPoints_ && ClipSeriesRect();
    series->DrawPoints();
    if (clipped) Canvas().UnClipRectangle();
    DrawSeriesMarks(series);
    series->DoAfterDrawValues();
    return;
  }

  // Series sharing a depth slot draw point by point together, so that they interleave
  // correctly at their common depth. The group spans the visible ranges of all its series;
  // each series draws only its own visible points.
  std::vector<TChartSeries*> drawn;
  // first and last span the union of the visible ranges. With A visible on 2..5 and C on 0..3,
  // points 0..5 are walked, and point 4 draws only A.
  std::int32_t first = -1, last = -1;
  bool clipped = false;
  for (TChartSeries* s : group) {
    s->CalcFirstLastVisibleIndex();
    if (s->FirstValueIndex() == -1) continue;
    first = first == -1 ? s->FirstValueIndex() : std::min(first, s->FirstValueIndex());
    last = std::max(last, s->LastValueIndex());
    s->DoBeforeDrawValues();
    // One clip covers the whole group, made by the first member that clips.
    if (clipPoints_ && s->UseAxis() && !clipped) clipped = ClipSeriesRect();
    drawn.push_back(s);
  }
  // The first series decides, point by point, whether the group draws in list order.
  const auto drawPoint = [&drawn, series](std::int32_t i) {
    const auto draw = [i](TChartSeries* s) {
      // Each series draws only points inside its own visible range.
      if (i >= s->FirstValueIndex() && i <= s->LastValueIndex()) s->DrawPoint(i);
    };
    if (series->DrawSeriesForward(i))
      std::for_each(drawn.begin(), drawn.end(), draw);
    else
      std::for_each(drawn.rbegin(), drawn.rend(), draw);
  };
  if (first != -1) {
    // The walk direction over the points comes from the first member; the order of members at each
    // point comes from DrawSeriesForward.
    if (series->DrawValuesForward()) {
      for (std::int32_t i = first; i <= last; ++i) drawPoint(i);
    } else {
      for (std::int32_t i = last; i >= first; --i) drawPoint(i);
    }
  }
  // The clip is undone before the marks, which clip on their own.
  if (clipped) Canvas().UnClipRectangle();
  for (TChartSeries* s : drawn) {
    DrawSeriesMarks(s);
    s->DoAfterDrawValues();
  }
}

}  // namespace kiv
