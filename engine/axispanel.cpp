#include "engine/axispanel.h"

#include <algorithm>

#include "engine/function.h"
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

constinit const TClassInfo TCustomAxisPanel::Info{.Name = "TCustomAxisPanel", .Parent = &TComponent::Info, .Props = {}};

TCustomAxisPanel::TCustomAxisPanel(TComponent* owner) : TComponent(owner) {}

TCustomAxisPanel::~TCustomAxisPanel() { RemoveAllSeries(); }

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
