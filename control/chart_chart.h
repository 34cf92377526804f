// The chart a control hosts. It is made by a replaceable factory, so that the control
// works with any chart class derived from this one (tests give it charts that fail).
#pragma once

#include <memory>
#include <string>

#include "panel/panel.h"

namespace kiv {

class TTChart;

class TChartChart : public TCustomKivPanelExtended {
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

  // The text of the chart's title, one line per entry separated by line breaks.
  virtual std::string TitleText() const { return titleText_; }
  virtual void SetTitleText(const std::string& text);
  // Series points are clipped to the chart rectangle.
  virtual bool ClipPoints() const { return clipPoints_; }
  virtual void SetClipPoints(bool v);

 private:
  TTChart* control_ = nullptr;
  bool ieprintWithPage_ = false;
  std::string titleText_;
  bool clipPoints_ = true;
};

using TChartFactory = std::unique_ptr<TChartChart> (*)();

// Installs the factory of the charts that new controls host; null restores the default.
// Returns the factory installed before.
TChartFactory SetChartFactory(TChartFactory factory);
std::unique_ptr<TChartChart> CreateHostedChart();

}  // namespace kiv
