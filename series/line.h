// The series that join their points in order: line, point and area series and their
// horizontal variants. One drawing routine serves them all; the classes differ in their
// defaults (a line series draws lines and hides its pointer, a point series shows only
// pointers, an area series fills down to an origin).
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/brush.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "series/pointer.h"

namespace kiv {

class TCanvas3D;
class TChartHiddenPen;
class TKivGradient;
struct TGalleryLook;

enum TCustomSeriesStack : std::uint8_t { cssNone = 0, cssOverlap = 1, cssStack = 2, cssStack100 = 3 };
enum TMultiArea : std::uint8_t { maNone = 0, maStacked = 1, maStacked100 = 2 };

inline constexpr const char* CustomSeriesStackNames[] = {"cssNone", "cssOverlap", "cssStack", "cssStack100"};
static_assert(std::size(CustomSeriesStackNames) == cssStack100 + 1);
// Plain 2D lines are drawn as one polyline per colour run (on by default; off draws them
// segment by segment, the same pixels, kept for comparison).
extern bool LineSeriesBatching;
// Plain 2D square pointers without outline are filled many at a time, each position once
// (on by default; off draws them one by one, the same pixels, kept for comparison).
extern bool PointerBatching;
inline constexpr const char* MultiAreaNames[] = {"maNone", "maStacked", "maStacked100"};
static_assert(std::size(MultiAreaNames) == maStacked100 + 1);

class TCustomSeries;

using TOnClickPointer =
    std::function<void(TCustomSeries* sender, std::int32_t valueIndex, std::int32_t x, std::int32_t y)>;
using TOnGetPointerStyle = std::function<TSeriesPointerStyle(TChartSeries* sender, std::int32_t valueIndex)>;

// The series whose pen is the pen of its line (fast line series derive from it too).
class TCustomLineSeries : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomLineSeries(TComponent* owner = nullptr);

  TChartPen* LinePen() const { return Pen(); }
  void SetLinePen(TChartPen* value) { SetPen(value); }
};

class TCustomSeries : public TCustomLineSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomSeries(TComponent* owner = nullptr);
  ~TCustomSeries() override;

  // ---- Settings
  TSeriesPointer* Pointer() const { return pointer_.get(); }
  void SetPointer(TSeriesPointer* value);
  // The style of the series Brush, which fills the 3D line ribbon.
  TBrushStyle LineBrush() const;
  void SetLineBrush(TBrushStyle value);
  // Thickness of a 3D line drawn as a band.
  std::int32_t LineHeight() const { return lineHeight_; }
  void SetLineHeight(std::int32_t value);
  // Join points by a step along the position axis, then along the value axis; with
  // InvertedStairs the other way round.
  bool Stairs() const { return stairs_; }
  void SetStairs(bool value);
  bool InvertedStairs() const { return invertedStairs_; }
  void SetInvertedStairs(bool value);
  // The segments between points count for the hit test.
  bool ClickableLine() const { return clickableLine_; }
  void SetClickableLine(bool value);
  // Each segment takes the colour of the point it ends at.
  bool ColorEachLine() const { return colorEachLine_; }
  void SetColorEachLine(bool value);
  // Darkens the faces of the 3D ribbon that face down.
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool value);
  // A second, wider pen drawn under the line.
  TChartHiddenPen* OutLine() const { return outLine_.get(); }
  void SetOutLine(TChartHiddenPen* value);
  // Stacking mode; setting it sets it on every series of the chart of which this series
  // is an instance.
  TCustomSeriesStack Stacked() const { return stacked_; }
  void SetStacked(TCustomSeriesStack value);
  // Transparency of the area fill in percent (clamped to 0..100).
  std::int32_t Transparency() const { return transparency_; }
  void SetTransparency(std::int32_t value);
  // Fill down to the origin.
  bool DrawArea() const { return drawArea_; }
  void SetDrawArea(bool value);
  TChartBrush* AreaChartBrush() const { return areaBrush_.get(); }
  void SetAreaChartBrush(TChartBrush* value);
  TBrushStyle AreaBrush() const { return areaBrush_->Style(); }
  void SetAreaBrush(TBrushStyle value) { areaBrush_->SetStyle(value); }
  // clKivColor: the point's colour.
  TColor AreaColor() const { return areaColor_; }
  void SetAreaColor(TColor value);
  TChartPen* AreaLinesPen() const { return areaLinesPen_.get(); }
  void SetAreaLinesPen(TChartPen* value);
  TKivGradient* Gradient() const { return gradient_.get(); }
  void SetGradient(TKivGradient* value);
  // Lines are drawn between the points.
  bool DrawLine() const { return drawLine_; }

  TOnClickPointer OnClickPointer;
  TOnGetPointerStyle OnGetPointerStyle;

  // ---- Points
  // The pixel of point i, with stacking.
  TPoint PointPosition(std::int32_t index) const;
  // The pixel along the value axis of the baseline of the area under point i.
  std::int32_t OriginPosition(std::int32_t index) const;
  // The pointer style of a point: OnGetPointerStyle's answer, else Style.
  TSeriesPointerStyle PointerStyle(std::int32_t index) const;

  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;

  std::int32_t Clicked(std::int32_t x, std::int32_t y) const override;
  void CalcHorizMargins(std::int32_t& left, std::int32_t& right) const override;
  void CalcVerticalMargins(std::int32_t& top, std::int32_t& bottom) const override;

  // ---- Drawing
  void CalcZOrder() override;
  void DoBeforeDrawValues() override;
  void DrawPoints() override;
  void DrawPoint(std::int32_t index) override;
  void DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position) override;

  // ---- Gallery variants: entry 0 is "Normal" and changes nothing.
  virtual std::vector<std::string> SubGalleryCaptions() const;
  virtual void SetSubGallery(std::int32_t index);

  void Assign(const TPersistent& source) override;

  // Whether two series are of one kind (one is an instance of the other's class).
  static bool SameKind(const TChartSeries& a, const TChartSeries& b);

 protected:
  void SetDrawLine(bool value) { drawLine_ = value; }
  void DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                       const TLegendSymbolInfo& info) override;
  // The value the area of an area series falls to instead of the axis edge.
  virtual bool YOriginValue(double& value) const {
    (void)value;
    return false;
  }

 private:
  struct DrawState;

  // Stacking: the sum of the positive values at index of the series of this kind before
  // this one (or of all of them), and the value the point is drawn at.
  double StackSum(std::int32_t index, bool all) const;
  bool StackedValue(std::int32_t index, double value, double& result) const;
  std::int32_t ValuePixel(double value) const;
  std::int32_t BaselinePixel() const;
  std::int32_t ClampToBaseline(std::int32_t pixel) const;
  double StackedMaximum() const;
  // The range of the value dimension with stacking and the origin.
  void ValueRange(double& minimum, double& maximum) const;
  // The chart's 3D depth of one series slot, horizontally and vertically (0 in 2D).
  void Series3DSize(std::int32_t& width, std::int32_t& height) const;
  TPoint Screen(std::int32_t pos, std::int32_t val) const;
  // The corner of the step from one point to the next.
  TPoint StairCorner(const TPoint& from, const TPoint& to) const;
  TColor AreaColorFor(TColor color) const;

  void ResetDrawState();
  void DrawPass();
  // Plain 2D lines with a one-pixel solid pen, drawn in one go.
  bool CanBatchLines() const;
  void DrawBatchedLines(TCanvas3D& canvas);
  // Plain 2D squares without outline, straight into a bitmap: filled in batches; false (and
  // nothing drawn) when the canvas cannot take them so.
  bool CanBatchPointers(const TCanvas3D& canvas) const;
  bool DrawBatchedPointers(TCanvas3D& canvas);
  TPoint FirstSegmentStart(std::int32_t index, std::int32_t& origin) const;
  void DrawSegment(TCanvas3D& canvas, const TPoint& from, const TPoint& to, std::int32_t fromOrigin,
                   std::int32_t toOrigin, TColor color, std::int32_t index, bool pointers, bool last);
  void DrawRibbon3D(TCanvas3D& canvas, const TPoint& from, const TPoint& to, TColor color, bool last);
  void DrawAreaUnder(TCanvas3D& canvas, const TPoint& from, const TPoint& to, std::int32_t fromOrigin,
                     std::int32_t toOrigin, TColor color, bool last);
  void DrawClosingSide(TCanvas3D& canvas, const TPoint& at, std::int32_t origin);
  void DrawPointerAt(TCanvas3D& canvas, std::int32_t index, const TPoint& at, TColor color);
  // Selects the line pen (or the outline pen during the outline pass) in a colour.
  void SelectLinePen(TCanvas3D& canvas, TColor color) const;
  bool LinePenVisible() const;

  std::unique_ptr<TSeriesPointer> pointer_;
  std::unique_ptr<TChartHiddenPen> outLine_;
  std::unique_ptr<TChartBrush> areaBrush_;
  std::unique_ptr<TChartPen> areaLinesPen_;
  std::unique_ptr<TKivGradient> gradient_;
  std::int32_t lineHeight_ = 0;
  bool stairs_ = false;
  bool invertedStairs_ = false;
  bool clickableLine_ = true;
  bool colorEachLine_ = true;
  bool dark3D_ = true;
  TCustomSeriesStack stacked_ = cssNone;
  std::int32_t transparency_ = 0;
  bool drawArea_ = false;
  TColor areaColor_ = clKivColor;
  bool drawLine_ = true;

  std::unique_ptr<DrawState> state_;
};

class TLineSeries : public TCustomSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TLineSeries(TComponent* owner = nullptr);
  // The pictures galleries show of the kind.
  static std::vector<TGalleryLook> GalleryLooks();

  std::vector<std::string> SubGalleryCaptions() const override;
  void SetSubGallery(std::int32_t index) override;
};

// Values along the horizontal axis, positions ascending along the vertical one.
class THorizLineSeries : public TLineSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit THorizLineSeries(TComponent* owner = nullptr);
  // The pictures galleries show of the kind.
  static std::vector<TGalleryLook> GalleryLooks();
};

class TPointSeries : public TCustomSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TPointSeries(TComponent* owner = nullptr);
  // The pictures galleries show of the kind.
  static std::vector<TGalleryLook> GalleryLooks();

  // Each point's colour shows: the pointer brush returns to the point colour.
  void SetColorEachPoint(bool value) override;

  std::vector<std::string> SubGalleryCaptions() const override;
  void SetSubGallery(std::int32_t index) override;
  // The look of a gallery preview: pointer sizes by the chart width, a triangle for the
  // chart's second series.
  void PrepareForGallery(std::int32_t chartWidth);
};

class TAreaSeries : public TCustomSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TAreaSeries(TComponent* owner = nullptr);
  // The pictures galleries show of the kind.
  static std::vector<TGalleryLook> GalleryLooks();

  // Reads Stacked as a multi-area mode and writes it.
  TMultiArea MultiArea() const;
  void SetMultiArea(TMultiArea value);
  // Fill down to YOrigin instead of the axis edge.
  bool UseYOrigin() const { return useYOrigin_; }
  void SetUseYOrigin(bool value);
  double YOrigin() const { return yOrigin_; }
  void SetYOrigin(double value);

  // Stacked areas run along the value axis' direction, whatever the 3D rotation.
  bool DrawValuesForward() const override;

  std::vector<std::string> SubGalleryCaptions() const override;
  void SetSubGallery(std::int32_t index) override;

  void Assign(const TPersistent& source) override;

 protected:
  bool YOriginValue(double& value) const override;

 private:
  bool useYOrigin_ = false;
  double yOrigin_ = 0;
};

class THorizAreaSeries : public TAreaSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit THorizAreaSeries(TComponent* owner = nullptr);
  // The pictures galleries show of the kind.
  static std::vector<TGalleryLook> GalleryLooks();

 protected:
  std::int32_t NumSampleValues() const override { return 10; }
};

}  // namespace kiv
