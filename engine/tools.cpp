/*
 * Tools attach to a chart through SetParentChart, which also adds them to or removes them from
 * that chart's TChartTools list. TChartTools only holds the pointers. The series variant keeps a
 * free-notification link to its series and falls back to the chart's bottom and left axes. The
 * axis variant can receive an AxisID before it has a chart; it keeps that index pending and
 * applies it once a chart is set.
 */
#include "engine/tools.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "core/propbuild.h"
#include "engine/axis.h"
#include "engine/axispanel.h"

namespace kiv {

// ---------------------------------------------------------------- TKivCustomTool

constinit const TClassInfo TKivCustomTool::Info{
    .Name = "TKivCustomTool", .Parent = &TCustomChartElement::Info, .Props = {}};

TKivCustomTool::TKivCustomTool(TComponent* owner) : TCustomChartElement(owner) {}

// Leaving the chart removes this pointer from the chart's tool list before the tool goes.
TKivCustomTool::~TKivCustomTool() { SetParentChart(nullptr); }

void TKivCustomTool::SetParentChart(TCustomAxisPanel* chart) {
  TCustomAxisPanel* old = ParentChart();
  if (chart == old) return;
  if (old != nullptr) {
    auto& items = old->Tools().items_;
    items.erase(std::remove(items.begin(), items.end(), this), items.end());
    // The old chart repaints only when the tool leaves charts altogether; otherwise the new chart
    // is invalidated below.
    if (chart == nullptr) old->Invalidate();
  }
  TCustomChartElement::SetParentChart(chart);
  if (chart != nullptr) {
    chart->Tools().items_.push_back(this);
    chart->Invalidate();
  }
}

// Properties are copied only from another tool; any other source goes to the base class.
void TKivCustomTool::Assign(const TPersistent& source) {
  if (!source.InheritsFrom(TKivCustomTool::Info)) {
    TCustomChartElement::Assign(source);
    return;
  }
  AssignProperties(*this, source);
}

std::string ToolCaptionOf(const TClassInfo& toolClass) {
  // Classes without a factory, or not derived from TKivCustomTool, give an empty caption.
  if (!toolClass.Create || !toolClass.InheritsFrom(TKivCustomTool::Info)) return {};
  // A tool without owner or chart answers for its class and is gone again.
  const std::unique_ptr<TPersistent> sample = toolClass.Create(nullptr);
  const auto* tool = dynamic_cast<const TKivCustomTool*>(sample.get());
  return tool != nullptr ? tool->ToolCaption() : std::string();
}

// ---------------------------------------------------------------- TKivCustomToolSeries

namespace {

using TS = TKivCustomToolSeries;
constexpr TPropInfo kSeriesToolProps[] = {
    prop::Reference<TS, &TS::Series, &TS::SetSeries>("Series", TChartSeries::Info),
};

}  // namespace

constinit const TClassInfo TKivCustomToolSeries::Info{
    .Name = "TKivCustomToolSeries", .Parent = &TKivCustomTool::Info, .Props = kSeriesToolProps};

TKivCustomToolSeries::TKivCustomToolSeries(TComponent* owner) : TKivCustomTool(owner) {}

TKivCustomToolSeries::~TKivCustomToolSeries() {
  // Drops the link, so the series does not notify a destroyed tool.
  if (series_ != nullptr) RemoveFreeNotification(series_);
}

void TKivCustomToolSeries::SetSeries(TChartSeries* series) {
  if (series == series_) return;
  if (series_ != nullptr) RemoveFreeNotification(series_);
  series_ = series;
  if (series_ != nullptr) FreeNotification(series_);
}

void TKivCustomToolSeries::Notification(TComponent* component, TOperation operation) {
  TKivCustomTool::Notification(component, operation);
  // Clears the series, and with it the link, once that series is being removed.
  if (operation == TOperation::opRemove && component != nullptr && component == series_) SetSeries(nullptr);
}

TChartAxis* TKivCustomToolSeries::GetHorizAxis() const {
  // Without a series, or a series without an axis, the chart's bottom axis is used, or nullptr
  // when there is no chart.
  if (series_ != nullptr && series_->GetHorizAxis() != nullptr) return series_->GetHorizAxis();
  return ParentChart() != nullptr ? ParentChart()->BottomAxis() : nullptr;
}

TChartAxis* TKivCustomToolSeries::GetVertAxis() const {
  if (series_ != nullptr && series_->GetVertAxis() != nullptr) return series_->GetVertAxis();
  return ParentChart() != nullptr ? ParentChart()->LeftAxis() : nullptr;
}

// ---------------------------------------------------------------- TKivCustomToolAxis

namespace {

using TA = TKivCustomToolAxis;
constexpr TPropInfo kAxisToolProps[] = {
    prop::Int<TA, &TA::AxisID, &TA::SetAxisID>("AxisID").WithStored(prop::Stored<TA, &TA::IsAxisIDStored>),
};

}  // namespace

constinit const TClassInfo TKivCustomToolAxis::Info{
    .Name = "TKivCustomToolAxis", .Parent = &TKivCustomTool::Info, .Props = kAxisToolProps};

TKivCustomToolAxis::TKivCustomToolAxis(TComponent* owner) : TKivCustomTool(owner) {}

void TKivCustomToolAxis::SetAxis(TChartAxis* axis) {
  if (axis == axis_) return;
  axis_ = axis;
  // An axis set directly replaces any index still waiting for a chart.
  pendingAxisID_ = -1;
  SetParentChart(axis != nullptr ? axis->ParentChart() : nullptr);
  Repaint();
}

void TKivCustomToolAxis::AxisDestroyed(const TChartAxis* axis) {
  if (axis != nullptr && axis == axis_) {
    axis_ = nullptr;
    Repaint();
  }
}

std::int32_t TKivCustomToolAxis::AxisID() const {
  if (axis_ == nullptr || ParentChart() == nullptr) return -1;
  // The ID is the axis's position in the chart's axis list, or -1 when there is no axis or no
  // chart.
  return ParentChart()->Axes().IndexOf(axis_);
}

void TKivCustomToolAxis::SetAxisID(std::int32_t index) {
  if (ParentChart() == nullptr) {
    // With no chart yet, the index is kept and applied by SetParentChart; with a chart, an
    // out-of-range index is ignored.
    pendingAxisID_ = index;
    return;
  }
  const TChartAxes& axes = ParentChart()->Axes();
  if (index >= 0 && index < axes.Count()) SetAxis(axes[index]);
}

void TKivCustomToolAxis::SetParentChart(TCustomAxisPanel* chart) {
  TKivCustomTool::SetParentChart(chart);
  // The axis is one of the chart's own: a tool moved to another chart forgets it.
  if (axis_ != nullptr && axis_->ParentChart() != chart) axis_ = nullptr;
  if (chart != nullptr && pendingAxisID_ >= 0) {
    // The pending index is cleared before the call, so SetParentChart, reached again through
    // SetAxis, finds nothing pending and does not apply it twice.
    const std::int32_t index = std::exchange(pendingAxisID_, -1);
    SetAxisID(index);
  }
}

// ---------------------------------------------------------------- TChartTools

std::int32_t TChartTools::IndexOf(const TKivCustomTool* tool) const {
  auto it = std::find(items_.begin(), items_.end(), tool);
  return it == items_.end() ? -1 : static_cast<std::int32_t>(it - items_.begin());
}

TKivCustomTool* TChartTools::Add(TKivCustomTool* tool) {
  // The tool adds itself to items_ through SetParentChart; a null tool comes back unchanged.
  if (tool != nullptr) tool->SetParentChart(chart_);
  return tool;
}

void TChartTools::Clear() {
  while (!items_.empty()) delete items_.back();
}

}  // namespace kiv
