// The walls framing the plotting area: back, left, bottom and right. In 2D only the back
// wall is drawn, as the background of the chart rectangle; in 3D the walls are planes, or
// cubes of a given thickness. The chart draws them (chart/chart.h); these are their settings.
#pragma once

#include <cstdint>

#include "panel/shapes.h"

namespace kiv {

class TCustomChartWall : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // defaultColor is the wall's own colour, stored only when changed.
  TCustomChartWall(TCustomKivPanel* parent, TColor defaultColor);

  // Thickness in pixels; 0 draws a plane.
  int Size() const { return size_; }
  void SetSize(int v);
  // Darkened sides of a thick wall.
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool v);
  TColor DefaultColor() const { return defaultColor_; }
  // Dark sides only with Dark3D, a brush that is not clear and no brush image.
  bool ApplyDark() const;

 private:
  TColor defaultColor_;
  int size_ = 0;
  bool dark3D_ = true;
};

class TChartWall : public TCustomChartWall {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomChartWall::TCustomChartWall;
};

// Silver and transparent: the chart's own colour shows through.
class TChartBackWall : public TChartWall {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TChartBackWall(TCustomKivPanel* parent = nullptr);
};

// Silver and hidden.
class TChartRightWall : public TChartWall {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TChartRightWall(TCustomKivPanel* parent = nullptr);
};

// The four walls of a chart; owns them.
class TChartWalls {
 public:
  explicit TChartWalls(TCustomKivPanel* parent);
  TChartWalls(const TChartWalls&) = delete;
  TChartWalls& operator=(const TChartWalls&) = delete;

  TChartBackWall& Back() { return back_; }
  TChartWall& Left() { return left_; }
  TChartWall& Bottom() { return bottom_; }
  TChartRightWall& Right() { return right_; }

  void Assign(const TChartWalls& source);

 private:
  TChartBackWall back_;
  TChartWall left_;
  TChartWall bottom_;
  TChartRightWall right_;
};

}  // namespace kiv
