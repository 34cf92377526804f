#include "engine/function.h"

#include "engine/series.h"

namespace kiv {

constinit const TClassInfo TKivFunction::Info{
    .Name = "TKivFunction", .Parent = &TComponent::Info, .Props = {}};

TKivFunction::TKivFunction(TComponent* owner) : TComponent(owner) {}

TKivFunction::~TKivFunction() {
  if (parentSeries_ != nullptr && parentSeries_->function_ == this) parentSeries_->function_ = nullptr;
}

void TKivFunction::SetParentSeries(TChartSeries* series) {
  if (series == parentSeries_) return;
  if (parentSeries_ != nullptr) {
    parentSeries_->function_ = nullptr;
    RemoveFreeNotification(parentSeries_);
    parentSeries_ = nullptr;
  }
  if (series != nullptr) series->SetFunction(this);
}

bool TKivFunction::IsValidSource(const TChartSeries*) const { return true; }

void TKivFunction::AddPoints(TChartSeries*) {}

void TKivFunction::Recalculate() {
  if (!updating_ && parentSeries_ != nullptr) parentSeries_->CheckDataSource();
}

void TKivFunction::EndUpdate() {
  if (!updating_) return;
  updating_ = false;
  Recalculate();
}

}  // namespace kiv
