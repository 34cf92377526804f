// The chart a control hosts: the full chart with a reference back to its control. It is made
// by a replaceable factory, so that the control works with any chart class derived from this
// one (tests give it charts that fail).
#pragma once

#include <memory>

#include "chart/chart.h"

namespace kiv {

class TTChart;

class TChartChart : public TChart {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TChartChart(TComponent* owner = nullptr);

  // The control that hosts the chart, or none.
  TTChart* Control() const { return control_; }
  void SetControl(TTChart* control) { control_ = control; }
  // Host printing replays a snapshot refreshed when the control is saved.
  bool IEPrintWithPage() const { return ieprintWithPage_; }
  void SetIEPrintWithPage(bool v) { ieprintWithPage_ = v; }
  // Reads the series bound to database record sets again. The chart has no database
  // sources yet, so there is nothing to read.
  virtual void RefreshData() {}

 protected:
  // For classes derived from this one: a chart created in design state shows their name.
  TChartChart(TComponent* owner, const TClassInfo& ownClass);

 private:
  TTChart* control_ = nullptr;
  bool ieprintWithPage_ = false;
};

using TChartFactory = std::unique_ptr<TChartChart> (*)();

// Installs the factory of the charts that new controls host; null restores the default.
// Returns the factory installed before.
TChartFactory SetChartFactory(TChartFactory factory);
std::unique_ptr<TChartChart> CreateHostedChart();

}  // namespace kiv
