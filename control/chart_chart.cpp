#include "control/chart_chart.h"

#include <utility>

#include "core/propbuild.h"

namespace kiv {

constinit const TClassInfo TChartChart::Info{.Name = "TChartChart",
                                             .Parent = &TCustomKivPanelExtended::Info,
                                             .Create = prop::NewOwned<TChartChart>,
                                             .Props = {}};

TChartChart::TChartChart(TComponent* owner) : TCustomKivPanelExtended(owner) {}

void TChartChart::SetTitleText(const std::string& text) {
  if (titleText_ == text) return;
  titleText_ = text;
  Invalidate();
}

void TChartChart::SetClipPoints(bool v) {
  if (clipPoints_ == v) return;
  clipPoints_ = v;
  Invalidate();
}

namespace {
std::unique_ptr<TChartChart> DefaultFactory() { return std::make_unique<TChartChart>(); }
TChartFactory factory = DefaultFactory;
}  // namespace

TChartFactory SetChartFactory(TChartFactory f) { return std::exchange(factory, f ? f : DefaultFactory); }

std::unique_ptr<TChartChart> CreateHostedChart() { return factory(); }

}  // namespace kiv
