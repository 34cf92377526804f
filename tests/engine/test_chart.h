// A chart for drawing tests: 400 x 300 pixels without margins or bevels (so that the chart
// rectangle starts as the whole panel), drawing onto a recording canvas whose texts measure
// 5 pixels per character and 11 pixels per line in the default 8-point fonts; and a series
// that draws each point as a small rectangle and logs what it draws.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/series.h"
#include "support/recording_chart.h"

namespace kiv::testing_chart {

class TestChart : public TCustomAxisPanel {
 public:
  TestChart() {
    recording = &testing_support::UseRecordingCanvas(*this);
    SetBounds(0, 0, 400, 300);
    SetBevelOuter(bvNone);
    SetMarginUnits(muPixels);
    SetMarginLeft(0);
    SetMarginTop(0);
    SetMarginRight(0);
    SetMarginBottom(0);
    SetView3D(false);
  }

  // One whole frame onto the recording canvas, which forgets what it saw before.
  void Render() {
    recording->Clear();
    Draw(recording->Device(), {0, 0, 400, 300});
  }

  // The thickness of the wall behind the left axis.
  std::int32_t leftWall = 0;
  std::int32_t CalcWallSize(const TChartAxis* axis) const override {
    return axis == LeftAxis() ? leftWall : 0;
  }

  TRecordingCanvas* recording;
};

// Draws each point as a 3 x 3 rectangle around its pixel and logs "title:index".
class BoxSeries : public TChartSeries {
 public:
  explicit BoxSeries(std::vector<std::string>* log = nullptr) : log_(log) {}

  void DrawPoint(std::int32_t index) override {
    const int x = CalcXPos(index), y = CalcYPos(index);
    ParentChart()->Canvas().Rectangle(x - 1, y - 1, x + 2, y + 2);
    if (log_ != nullptr) log_->push_back(Title() + ":" + std::to_string(index));
  }

 private:
  std::vector<std::string>* log_;
};

}  // namespace kiv::testing_chart
