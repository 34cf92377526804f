#include "engine/axispanel.h"

#include <algorithm>

#include "canvas/canvas3d.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/function.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

namespace {

constexpr TColor kDefaultColors[20] = {
    RGB(255, 0, 0),     RGB(0, 128, 0),     RGB(255, 255, 0),   RGB(0, 0, 255),     RGB(255, 255, 255),
    RGB(128, 128, 128), RGB(255, 0, 255),   RGB(0, 128, 128),   RGB(0, 0, 128),     RGB(128, 0, 0),
    RGB(0, 255, 0),     RGB(128, 128, 0),   RGB(128, 0, 128),   RGB(192, 192, 192), RGB(0, 255, 255),
    RGB(0, 0, 0),       RGB(192, 220, 192), RGB(166, 202, 240), RGB(255, 251, 240), RGB(160, 160, 164),
};

}  // namespace

TColor DefaultSeriesColor(std::int32_t index) {
  std::int32_t i = index % 20;
  return kDefaultColors[i < 0 ? i + 20 : i];
}

namespace {

using P = TCustomAxisPanel;

constexpr TPropInfo kPanelProps[] = {
    prop::Object<P, &P::BottomAxis, &P::SetBottomAxis>("BottomAxis", TChartAxis::Info),
    prop::Object<P, &P::CustomAxes, &P::SetCustomAxes>("CustomAxes", TChartCustomAxes::Info)
        .WithStored(prop::Stored<P, &P::IsCustomAxesStored>),
    prop::Object<P, &P::DepthAxis, &P::SetDepthAxis>("DepthAxis", TChartDepthAxis::Info),
    prop::Object<P, &P::LeftAxis, &P::SetLeftAxis>("LeftAxis", TChartAxis::Info),
    prop::Int<P, &P::MaxPointsPerPage, &P::SetMaxPointsPerPage>("MaxPointsPerPage", 0),
    prop::Int<P, &P::Page, &P::SetPage>("Page", 1),
    prop::Object<P, &P::RightAxis, &P::SetRightAxis>("RightAxis", TChartAxis::Info),
    prop::Bool<P, &P::ScaleLastPage, &P::SetScaleLastPage>("ScaleLastPage", true),
    prop::Object<P, &P::TopAxis, &P::SetTopAxis>("TopAxis", TChartAxis::Info),
};

}  // namespace

constinit const TClassInfo TCustomAxisPanel::Info{
    .Name = "TCustomAxisPanel", .Parent = &TComponent::Info, .Props = kPanelProps};

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner)
    : TComponent(owner),
      customAxes_(std::make_unique<TChartCustomAxes>(this)),
      axes_(std::make_unique<TChartAxes>(this)) {
  // The standard axes, in the order of the list of all axes.
  bottomAxis_ = new TChartAxis(this, true);
  topAxis_ = new TChartAxis(this, true);
  topAxis_->SetOtherSide(true);
  topAxis_->SetDefaultZPosition(100);
  leftAxis_ = new TChartAxis(this, false);
  rightAxis_ = new TChartAxis(this, false);
  rightAxis_->SetOtherSide(true);
  rightAxis_->SetDefaultZPosition(100);
  depthAxis_ = new TChartDepthAxis(this);
}

TCustomAxisPanel::~TCustomAxisPanel() {
  RemoveAllSeries();
  axes_->Clear();
}

void TCustomAxisPanel::SetBottomAxis(TChartAxis* value) {
  if (value != nullptr) bottomAxis_->Assign(*value);
}

void TCustomAxisPanel::SetTopAxis(TChartAxis* value) {
  if (value != nullptr) topAxis_->Assign(*value);
}

void TCustomAxisPanel::SetLeftAxis(TChartAxis* value) {
  if (value != nullptr) leftAxis_->Assign(*value);
}

void TCustomAxisPanel::SetRightAxis(TChartAxis* value) {
  if (value != nullptr) rightAxis_->Assign(*value);
}

void TCustomAxisPanel::SetDepthAxis(TChartAxis* value) {
  if (value != nullptr) depthAxis_->Assign(*value);
}

void TCustomAxisPanel::SetCustomAxes(TChartCustomAxes* value) {
  if (value == nullptr)
    customAxes_->Clear();
  else
    customAxes_->Assign(*value);
}

bool TCustomAxisPanel::IsCustomAxesStored() const { return customAxes_->Count() > 0; }

void TCustomAxisPanel::SetMaxPointsPerPage(std::int32_t value) {
  if (value < 0) throw ChartException(KivMsg_MaxPointsPerPage);
  if (maxPointsPerPage_ == value) return;
  maxPointsPerPage_ = value;
  Invalidate();
}

void TCustomAxisPanel::SetPage(std::int32_t value) {
  if (page_ == value) return;
  page_ = value;
  Invalidate();
}

void TCustomAxisPanel::SetScaleLastPage(bool value) {
  if (scaleLastPage_ == value) return;
  scaleLastPage_ = value;
  Invalidate();
}

TCanvas3D& TCustomAxisPanel::Canvas() const {
  if (!canvas_) canvas_ = std::make_unique<TKivCanvas3D>();
  return *canvas_;
}

void TCustomAxisPanel::SetCanvas(std::unique_ptr<TCanvas3D> canvas) { canvas_ = std::move(canvas); }

std::string TCustomAxisPanel::SeriesTitleOrName(const TChartSeries* series) const {
  if (!series->Title().empty()) return series->Title();
  if (!series->Name().empty()) return series->Name();
  return KivMsg_DefaultSeriesTitle + std::to_string(SeriesIndexOf(series) + 1);
}

TChartSeries* TCustomAxisPanel::SeriesLegend(std::int32_t index, bool onlyActive) const {
  for (TChartSeries* s : seriesList_) {
    if (!s->ShowInLegend() || (onlyActive && !s->Active())) continue;
    if (index-- == 0) return s;
  }
  return nullptr;
}

std::int32_t TCustomAxisPanel::SeriesIndexOf(const TChartSeries* series) const {
  auto it = std::find(seriesList_.begin(), seriesList_.end(), series);
  return it == seriesList_.end() ? -1 : static_cast<std::int32_t>(it - seriesList_.begin());
}

TChartSeries* TCustomAxisPanel::AddSeries(TChartSeries* series) {
  if (series != nullptr) series->SetParentChart(this);
  return series;
}

void TCustomAxisPanel::RemoveSeries(TChartSeries* series) {
  if (series != nullptr && series->ParentChart() == this) series->SetParentChart(nullptr);
}

void TCustomAxisPanel::InternalAddSeries(TChartSeries* series) {
  if (SeriesIndexOf(series) != -1) return;
  series->parentChart_ = this;
  series->AddedToChart();
  seriesList_.push_back(series);
  BroadcastSeriesEvent(sekAdded, series);
  Invalidate();
}

void TCustomAxisPanel::InternalRemoveSeries(TChartSeries* series) {
  std::int32_t index = SeriesIndexOf(series);
  if (index == -1) return;
  BroadcastSeriesEvent(sekRemoved, series);
  series->RemovedFromChart();
  index = SeriesIndexOf(series);
  if (index != -1) seriesList_.erase(seriesList_.begin() + index);
  series->parentChart_ = nullptr;
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(std::int32_t index1, std::int32_t index2) {
  if (index1 < 0 || index2 < 0 || index1 >= SeriesCount() || index2 >= SeriesCount()) return;
  std::swap(seriesList_[index1], seriesList_[index2]);
  BroadcastSeriesEvent(sekExchanged, nullptr);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(TChartSeries* series1, TChartSeries* series2) {
  ExchangeSeries(SeriesIndexOf(series1), SeriesIndexOf(series2));
}

void TCustomAxisPanel::RemoveAllSeries() {
  while (!seriesList_.empty()) {
    TChartSeries* series = seriesList_.front();
    series->SetParentChart(nullptr);
    delete series;
  }
}

std::int32_t TCustomAxisPanel::CountActiveSeries() const {
  return static_cast<std::int32_t>(
      std::count_if(seriesList_.begin(), seriesList_.end(), [](const TChartSeries* s) { return s->Active(); }));
}

void TCustomAxisPanel::Invalidate() {}

void TCustomAxisPanel::BroadcastSeriesEvent(TKivSeriesEventStyle, TChartSeries*) {}

void TCustomAxisPanel::SetColor(TColor value) {
  if (color_ == value) return;
  color_ = value;
  Invalidate();
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool checkBackgroundColor) const {
  for (std::int32_t i = 0; i < 20; ++i) {
    TColor color = GetDefaultColor(i);
    if (IsFreeSeriesColor(color, checkBackgroundColor)) return color;
  }
  return GetDefaultColor(0);
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const {
  for (const TChartSeries* s : seriesList_) {
    if (s->SeriesColor() == color) return false;
  }
  return !(checkBackgroundColor && color == color_);
}

void TCustomAxisPanel::SetView3D(bool value) {
  if (view3D_ == value) return;
  view3D_ = value;
  Invalidate();
}

void TCustomAxisPanel::SetApplyZOrder(bool value) {
  if (applyZOrder_ == value) return;
  applyZOrder_ = value;
  Invalidate();
}

bool TCustomAxisPanel::IsValidDataSource(const TChartSeries* series, const TComponent* source) const {
  if (source == nullptr) return false;
  if (const auto* s = dynamic_cast<const TChartSeries*>(source)) {
    if (s == series || !series->IsValidSourceOf(s)) return false;
    return series->FunctionType() == nullptr || series->FunctionType()->IsValidSource(s);
  }
  if (const auto* src = dynamic_cast<const TKivSeriesSource*>(source)) return src->Available(this);
  return false;
}

void TCustomAxisPanel::CheckDatasource(TChartSeries* series) {
  if (series == nullptr || series->IsLoading()) return;
  if (TComponent* source = series->DataSource()) {
    if (auto* s = dynamic_cast<TChartSeries*>(source)) {
      series->AssignValues(s);
    } else if (auto* src = dynamic_cast<TKivSeriesSource*>(source)) {
      if (src->Active() && !src->IsLoading()) src->Refresh();
    }
  } else if (series->FunctionType() != nullptr && series->FunctionType()->NoSourceRequired()) {
    series->BeginUpdate();
    series->Clear();
    series->FunctionType()->AddPoints(nullptr);
    series->EndUpdate();
  } else if (!series->HasOwnData() && IsDesigning()) {
    series->FillSampleValues(series->DefaultSampleCount());
  }
}

void TCustomAxisPanel::RemovedDataSource(TChartSeries*, TComponent*) {}

void TCustomAxisPanel::Notification(TComponent* component, TOperation operation) {
  // A series destroyed elsewhere leaves the list without calling back into it.
  if (operation == TOperation::opRemove && component != nullptr && component->IsDestroying()) {
    auto it = std::find(seriesList_.begin(), seriesList_.end(), component);
    if (it != seriesList_.end()) seriesList_.erase(it);
  }
  TComponent::Notification(component, operation);
}

}  // namespace kiv
