// The bar series: one bar per point from an origin to the point's value, vertical
// (TBarSeries) or horizontal (THorizBarSeries). The bar series of a chart cooperate through
// one multi-bar mode: side by side, stacked, stacked to 100 %, one after the other along the
// axis, or each stacked on itself. Bars are drawn as rectangles or as solids in 3D.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/gradient.h"
#include "engine/marks.h"
#include "engine/series.h"

namespace kiv {

class TCanvas3D;
struct TGalleryLook;

enum TBarStyle : std::uint8_t {
  bsRectangle = 0,
  bsPyramid = 1,
  bsInvPyramid = 2,
  bsCilinder = 3,
  bsEllipse = 4,
  bsArrow = 5,
  bsRectGradient = 6,
  bsCone = 7,
  bsBevel = 8,
};
inline constexpr const char* BarStyleNames[] = {"bsRectangle",    "bsPyramid", "bsInvPyramid",
                                                "bsCilinder",     "bsEllipse", "bsArrow",
                                                "bsRectGradient", "bsCone",    "bsBevel"};
static_assert(std::size(BarStyleNames) == bsBevel + 1);

enum TMultiBar : std::uint8_t {
  mbNone = 0,
  mbSide = 1,
  mbStacked = 2,
  mbStacked100 = 3,
  mbSideAll = 4,
  mbSelfStack = 5,
};
inline constexpr const char* MultiBarNames[] = {"mbNone",       "mbSide",    "mbStacked",
                                                "mbStacked100", "mbSideAll", "mbSelfStack"};
static_assert(std::size(MultiBarNames) == mbSelfStack + 1);

// Thin bars that share a pixel column are drawn as one rectangle, or one cube in 3D (on by
// default; off draws them one by one, kept for comparison).
extern bool BarSeriesMerging;

// The fill of bsRectGradient bars: visible, white to the bar's colour; with Relative the end
// colour lies between the start colour and the bar's colour in proportion to its value.
class TBarSeriesGradient : public TKivGradient {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // direction: top to bottom for vertical bars, left to right for horizontal ones.
  explicit TBarSeriesGradient(TNotifyEvent onChange = {}, TGradientDirection direction = gdTopBottom);

  bool Relative() const { return relative_; }
  void SetRelative(bool v) { Store(relative_, v); }

  // The Direction that is not stored; setting it also sets Direction.
  TGradientDirection DefaultDirection() const { return defaultDirection_; }
  void SetDefaultDirection(TGradientDirection v);
  bool IsDirectionStored() const { return Direction() != defaultDirection_; }

 private:
  bool relative_ = false;
  TGradientDirection defaultDirection_;
};

class TCustomBarSeries;

using TBarStyleEvent =
    std::function<void(TCustomBarSeries* sender, std::int32_t valueIndex, TBarStyle& barStyle)>;

class TCustomBarSeries : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomBarSeries(TComponent* owner = nullptr);
  ~TCustomBarSeries() override;

  // ---- Settings
  TBarStyle BarStyle() const { return barStyle_; }
  void SetBarStyle(TBarStyle value);
  // Share of the slot a group of bars fills, in percent.
  std::int32_t BarWidthPercent() const { return barWidthPercent_; }
  void SetBarWidthPercent(std::int32_t value);
  // A fixed bar width in pixels; 0 computes it (CustomBarHeight for horizontal bars).
  std::int32_t CustomBarWidth() const { return customBarWidth_; }
  void SetCustomBarWidth(std::int32_t value);
  // Shift of every bar by this percentage of the bar width.
  std::int32_t OffsetPercent() const { return offsetPercent_; }
  void SetOffsetPercent(std::int32_t value);
  // The cooperation mode and the side margins are one setting of all bar series of a chart:
  // setting either on one series sets both on every series of its kind in the chart.
  TMultiBar MultiBar() const { return multiBar_; }
  void SetMultiBar(TMultiBar value);
  bool SideMargins() const { return sideMargins_; }
  void SetSideMargins(bool value);
  // The slot width from the axis range instead of the point count.
  bool AutoBarSize() const { return autoBarSize_; }
  void SetAutoBarSize(bool value);
  // Marks are moved apart so that they do not overlap.
  bool AutoMarkPosition() const { return autoMarkPosition_; }
  void SetAutoMarkPosition(bool value);
  // Bars start at YOrigin; off: at the axis' edge.
  bool UseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool value);
  double YOrigin() const { return yOrigin_; }
  void SetYOrigin(double value);
  // Stacked bars of one group stack together.
  std::int32_t StackGroup() const { return stackGroup_; }
  void SetStackGroup(std::int32_t value);
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool value);
  // Frame width of bsBevel bars.
  std::int32_t BevelSize() const { return bevelSize_; }
  void SetBevelSize(std::int32_t value);
  // Top radius of bsCone bars, in percent.
  std::int32_t ConePercent() const { return conePercent_; }
  void SetConePercent(std::int32_t value);
  // Transparency of the bars in percent (clamped to 0..100).
  std::int32_t Transparency() const { return transparency_; }
  void SetTransparency(std::int32_t value);
  TChartBrush* BarBrush() const { return Brush(); }
  void SetBarBrush(TChartBrush* value) { SetBrush(value); }
  TChartPen* BarPen() const { return Pen(); }
  void SetBarPen(TChartPen* value) { SetPen(value); }
  TBarSeriesGradient* Gradient() const { return gradient_.get(); }
  void SetGradient(TBarSeriesGradient* value);

  TBarStyleEvent OnGetBarStyle;

  // ---- Layout of the last drawing
  // The bar groups of the chart (N), this series' 1-based place among them (O), the most
  // points of a bar series (M, with side margins one more), the points of the bar series
  // before this one (P) and the bar width in pixels (W).
  std::int32_t NumBars() const { return numBars_; }
  std::int32_t BarOrder() const { return barOrder_; }
  std::int32_t MaxBarPoints() const { return maxBarPoints_; }
  std::int32_t PointsBefore() const { return pointsBefore_; }
  std::int32_t BarWidth() const { return barWidth_; }
  // Recomputes N, O, M and P from the chart's series (the chart does it before each drawing),
  // and W from the axis (before the margins and before the values are drawn).
  void CalcBarLayout();
  void CalcBarWidth();

  // ---- Geometry of point i (valid after a layout)
  // The style of a point: OnGetBarStyle's answer, else BarStyle.
  TBarStyle PointBarStyle(std::int32_t index) const;
  // The sum of the bars below point i: of the series before this one in its stack, or of
  // all of them (the total at that place).
  double PointOrigin(std::int32_t index, bool sumAll) const;
  // The pixel along the bars' axis where the bar of point i starts (left or top edge).
  std::int32_t BarPosition(std::int32_t index) const;
  // The pixels along the value axis of the bar's value end and origin end.
  std::int32_t ValueEndPixel(std::int32_t index) const;
  std::int32_t OriginEndPixel(std::int32_t index) const;
  // The bar's rectangle on screen as drawn (left < right, top <= bottom; 2D coordinates).
  TRect BarBounds(std::int32_t index) const;
  // Whether the bar grows away from the origin towards the top (or the right).
  bool GrowsForward(std::int32_t index) const;

  // ---- Series hooks
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void CalcHorizMargins(std::int32_t& left, std::int32_t& right) const override;
  void CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const override;
  std::int32_t Clicked(std::int32_t x, std::int32_t y) const override;
  void CalcZOrder() override;
  bool DrawValuesForward() const override;
  bool DrawSeriesForward(std::int32_t valueIndex) const override;
  void DoBeforeDrawChart() override;
  void DoBeforeDrawValues() override;
  void DrawPoints() override;
  void DrawPoint(std::int32_t index) override;
  void DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position) override;
  void AddedToChart() override;

  // ---- Gallery
  virtual std::vector<std::string> SubGalleryCaptions() const;
  virtual void SetSubGallery(std::int32_t index);
  // The look of a gallery preview: wider bars, no cooperation.
  void PrepareForGallery();

  void Assign(const TPersistent& source) override;

  // Whether two series are of one kind (one is an instance of the other's class).
  static bool SameKind(const TChartSeries& a, const TChartSeries& b);
  // The bar series of the chart that cooperate with this one (itself included), in list order.
  std::vector<TCustomBarSeries*> BarsOfKind() const;

 protected:
  void DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                       const TLegendSymbolInfo& info) override;
  std::int32_t NumSampleValues() const override;

 private:
  // The axis that carries the bars' positions and the one that carries their values.
  TChartAxis* PositionAxis() const;
  TChartAxis* ValueAxis() const;
  std::int32_t PositionPixel(double value) const;
  std::int32_t ValuePixel(double value) const;
  bool ValueAxisInverted() const;
  // N, O, M and P from the chart's series, and W from the axis.
  void LayoutCounts(std::int32_t& numBars, std::int32_t& order, std::int32_t& maxPoints,
                    std::int32_t& pointsBefore) const;
  std::int32_t ComputeBarWidth() const;
  // The running sums of a self-stacked series, kept while it draws.
  void CalcSelfStackSums();
  // The value axis' end on the side of its minimum (the origin without UseYOrigin).
  std::int32_t AxisEdgePixel() const;
  // The stacked value of point i in the current mode (for the 100 % mode in percent); false
  // when the total at that place is 0.
  bool StackedEnd(std::int32_t index, double& value) const;
  bool StackedOrigin(std::int32_t index, double& value) const;
  void StackedRange(double& minimum, double& maximum) const;
  void ValueRange(double& minimum, double& maximum) const;
  void PositionRange(double& minimum, double& maximum) const;
  // Copies MultiBar and SideMargins to the other bar series of the chart.
  void SpreadMultiBar();
  // The pixels marks need beyond the value end and the origin end.
  void MarksMargins(std::int32_t& valueSide, std::int32_t& originSide) const;

  void DrawBar(TCanvas3D& canvas, std::int32_t index, const TRect& bar, TColor color);
  void DrawBar3D(TCanvas3D& canvas, TBarStyle style, const TRect& bar, bool forward);
  void DrawBar2D(TCanvas3D& canvas, TBarStyle style, const TRect& bar, bool forward);
  // The arrow of a bsArrow bar: from the origin end to the value end along the middle.
  void BarArrow(const TRect& bar, bool forward, TPoint& from, TPoint& to) const;
  void DrawBarGradient(TCanvas3D& canvas, std::int32_t index, const TRect& bar, TColor color);
  void DrawBarBevel(TCanvas3D& canvas, const TRect& bar, TColor color);
  // Thin bars that share a pixel column are drawn as one.
  bool CanMergeColumns() const;
  void DrawMergedColumns(TCanvas3D& canvas);
  void DrawMergedColumns3D(TCanvas3D& canvas);
  TColor BarBackColor() const;

  TBarStyle barStyle_ = bsRectangle;
  std::int32_t barWidthPercent_ = 70;
  std::int32_t customBarWidth_ = 0;
  std::int32_t offsetPercent_ = 0;
  TMultiBar multiBar_ = mbSide;
  bool sideMargins_ = true;
  bool autoBarSize_ = false;
  bool autoMarkPosition_ = true;
  bool useYOrigin_ = true;
  double yOrigin_ = 0;
  std::int32_t stackGroup_ = 0;
  bool dark3D_ = true;
  std::int32_t bevelSize_ = 1;
  std::int32_t conePercent_ = 0;
  std::int32_t transparency_ = 0;
  std::unique_ptr<TBarSeriesGradient> gradient_;

  std::int32_t numBars_ = 1;
  std::int32_t barOrder_ = 1;
  std::int32_t maxBarPoints_ = 0;
  std::int32_t pointsBefore_ = 0;
  std::int32_t barWidth_ = 0;
  std::vector<double> selfSums_;
};

class TBarSeries : public TCustomBarSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TBarSeries(TComponent* owner = nullptr);

  // The gallery's pictures: every multi-bar mode and every bar style, in 2D and 3D.
  static std::vector<TGalleryLook> GalleryLooks();
};

// Bars along the vertical axis, growing horizontally.
class THorizBarSeries : public TCustomBarSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit THorizBarSeries(TComponent* owner = nullptr);

  std::int32_t CustomBarHeight() const { return CustomBarWidth(); }
  void SetCustomBarHeight(std::int32_t value) { SetCustomBarWidth(value); }

  static std::vector<TGalleryLook> GalleryLooks();
};

}  // namespace kiv
