/*
 * Defines the hosted chart's class record and constructors, and keeps the process-wide factory
 * that CreateHostedChart calls, which SetChartFactory can swap.
 */
#include "control/chart_chart.h"

#include <utility>

#include "core/propbuild.h"

namespace kiv {

constinit const TClassInfo TChartChart::Info{
    .Name = "TChartChart", .Parent = &TChart::Info, .Create = prop::NewOwned<TChartChart>, .Props = {}};

TChartChart::TChartChart(TComponent* owner) : TChart(owner, Info) {}

TChartChart::TChartChart(TComponent* owner, const TClassInfo& ownClass) : TChart(owner, ownClass) {}

namespace {
std::unique_ptr<TChartChart> DefaultFactory() { return std::make_unique<TChartChart>(); }
// Starts as DefaultFactory. SetChartFactory never stores null, so CreateHostedChart calls it
// without checking.
TChartFactory factory = DefaultFactory;
}  // namespace

TChartFactory SetChartFactory(TChartFactory f) { return std::exchange(factory, f ? f : DefaultFactory); }

std::unique_ptr<TChartChart> CreateHostedChart() { return factory(); }

}  // namespace kiv
