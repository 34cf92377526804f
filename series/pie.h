// The series drawn inside a circle instead of against axes (TCircledSeries: the circle's
// rectangle, centre and radii, angles and screen points, and the 3D view they need), the pie
// (TPieSeries: one slice per point, exploded slices, small slices grouped into one "other"
// slice with a legend of its own, half pies and any angle, patterns, shadow, 3D slices) and
// the donut (TDonutSeries: a pie with a hole).
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/gradient.h"
#include "canvas/shadow.h"
#include "engine/marks.h"
#include "engine/series.h"

namespace kiv {

class TCanvas3D;
class TChartLegend;
class TCustomAxisPanel;
struct TGalleryLook;
class TPieSeries;
class TView3DOptions;

class TCircledSeries : public TChartSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCircledSeries(TComponent* owner = nullptr);
  // Puts back the chart's 3D view when the series still is in a chart.
  ~TCircledSeries() override;

  // ---- Settings; Circled and the custom radii are set on every series of the chart of
  // which this series is an instance.
  // A true circle on the screen (else the ellipse that fills the rectangle).
  bool Circled() const { return circled_; }
  void SetCircled(bool value);
  // Fixed radii in pixels; 0 computes them.
  std::int32_t CustomXRadius() const { return customXRadius_; }
  void SetCustomXRadius(std::int32_t value);
  std::int32_t CustomYRadius() const { return customYRadius_; }
  void SetCustomYRadius(std::int32_t value);
  // Rotation in degrees, stored modulo 360.
  std::int32_t RotationAngle() const { return rotationAngle_; }
  void SetRotationAngle(std::int32_t value);
  // Background inside the circle; clKivColor: the back wall's or the chart's colour.
  TColor CircleBackColor() const { return circleBackColor_; }
  void SetCircleBackColor(TColor value);
  TKivGradient* CircleGradient() const { return circleGradient_.get(); }
  void SetCircleGradient(TKivGradient* value);

  // ---- The circle of the last drawing
  const TRect& CircleRect() const { return circleRect_; }
  std::int32_t CircleWidth() const { return circleWidth_; }
  std::int32_t CircleHeight() const { return circleHeight_; }
  std::int32_t CircleXCenter() const { return xCenter_; }
  std::int32_t CircleYCenter() const { return yCenter_; }
  std::int32_t XRadius() const { return xRadius_; }
  std::int32_t YRadius() const { return yRadius_; }
  double RotationRadians() const { return rotationRadians_; }
  // Computes the circle from the chart rectangle (before the values are drawn).
  void CalcCircle();
  // Sets the circle's rectangle: normalised, radii and centre recomputed.
  void SetCircleRect(const TRect& rect);
  // The colour behind the circle: CircleBackColor, or white while printing, the back
  // wall's colour, else the chart's.
  TColor CalcCircleBackColor() const;

  // ---- Angles and points
  // The screen point at an angle (radians, before rotation) on an ellipse of radii rx, ry
  // around the centre.
  TPoint AngleToPos(double angle, double xRadius, double yRadius) const;
  // The angle (0 .. 2 pi, rotation removed) of a screen point seen from the centre.
  double PointToAngle(std::int32_t x, std::int32_t y) const;

  // ---- Series hooks
  bool UseAxis() const override { return false; }
  // A circle has no axis direction: always first to last.
  bool DrawValuesForward() const override { return true; }
  // The axes' current range: the series does not scale them.
  double MaxXValue() const override;
  double MinXValue() const override;
  double MaxYValue() const override;
  double MinYValue() const override;
  void SetActive(bool value) override;
  void AddedToChart() override;
  void RemovedFromChart() override;
  void DoBeforeDrawValues() override;

  void Assign(const TPersistent& source) override;

 protected:
  // Sets the chart's 3D view for circles (keeping the old one to put back), and puts it back.
  void SetCircled3DView();
  void RestoreChart3DView();
  // The point at a radius around another centre (exploded slices).
  TPoint AngleToPosFrom(double angle, double xRadius, double yRadius, std::int32_t xCenter,
                        std::int32_t yCenter) const;
  double PointToAngleFrom(std::int32_t x, std::int32_t y, std::int32_t xCenter, std::int32_t yCenter) const;

 private:
  // Every series of the chart that this series is an instance of.
  template <class F>
  void ForEachInstanceOf(F&& f);
  void DrawCircleGradient();

  bool circled_ = false;
  std::int32_t customXRadius_ = 0;
  std::int32_t customYRadius_ = 0;
  std::int32_t rotationAngle_ = 0;
  TColor circleBackColor_ = clKivColor;
  std::unique_ptr<TKivGradient> circleGradient_;

  TRect circleRect_;
  std::int32_t circleWidth_ = 0;
  std::int32_t circleHeight_ = 0;
  std::int32_t xCenter_ = 0;
  std::int32_t yCenter_ = 0;
  std::int32_t xRadius_ = 0;
  std::int32_t yRadius_ = 0;
  double rotationRadians_ = 0;
  std::unique_ptr<TView3DOptions> saved3DView_;
};

enum TPieOtherStyle : std::uint8_t { poNone = 0, poBelowPercent = 1, poBelowValue = 2 };
inline constexpr const char* PieOtherStyleNames[] = {"poNone", "poBelowPercent", "poBelowValue"};
static_assert(std::size(PieOtherStyleNames) == poBelowValue + 1);

// The shadow under the pie: grey (160, 160, 160), no offset.
class TPieShadow : public TKivShadow {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TPieShadow(TNotifyEvent onChange = {});
};

// How small slices are grouped into one "other" slice.
class TPieOtherSlice : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TPieOtherSlice(TPieSeries* series = nullptr, TNotifyEvent onChange = {});
  ~TPieOtherSlice() override;

  TPieOtherStyle Style() const { return style_; }
  void SetStyle(TPieOtherStyle v) { Store(style_, v); }
  // The threshold: a percentage of the total (poBelowPercent) or a value (poBelowValue).
  double Value() const { return value_; }
  void SetValue(double v) { Store(value_, v); }
  // The other slice's label; empty reads as "Other" where it is shown.
  const std::string& Text() const { return text_; }
  void SetText(const std::string& v) { Store(text_, v); }
  TColor Color() const { return color_; }
  void SetColor(TColor v) { Store(color_, v); }
  // The legend of the grouped points: created on first read, invisible, bound to the
  // series. Setting none frees it; another legend is copied.
  TChartLegend* Legend() const;
  TChartLegend* PeekLegend() const { return legend_.get(); }
  void SetLegend(TChartLegend* value);

  // The label the other slice gets.
  std::string SliceText() const;
  // Makes the legend again for another chart (or none), keeping its settings.
  void Rebind(TCustomAxisPanel* chart);

  void Assign(const TPersistent& source) override;

 private:
  void MakeLegend(TCustomAxisPanel* chart) const;

  TPieSeries* series_;
  TPieOtherStyle style_ = poNone;
  double value_ = 0;
  std::string text_;
  TColor color_ = clKivColor;
  mutable std::unique_ptr<TChartLegend> legend_;
};

// The start, middle and end angle of a slice, in radians, before rotation.
struct TPieAngle {
  double StartAngle = 0;
  double MidAngle = 0;
  double EndAngle = 0;
};
using TPieAngles = std::vector<TPieAngle>;

class TPieSeries : public TCircledSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // The X value that marks the appended other slice.
  static constexpr double OtherSliceMarker = 2147483647;

  explicit TPieSeries(TComponent* owner = nullptr);
  ~TPieSeries() override;

  // ---- Settings
  // The whole pie's angle in degrees (180: a half pie).
  std::int32_t AngleSize() const { return angleSize_; }
  void SetAngleSize(std::int32_t value);
  // Explode percentage given to the largest slice at each drawing.
  std::int32_t ExplodeBiggest() const { return explodeBiggest_; }
  void SetExplodeBiggest(std::int32_t value);
  bool AutoMarkPosition() const { return autoMarkPosition_; }
  void SetAutoMarkPosition(bool value);
  bool Dark3D() const { return dark3D_; }
  void SetDark3D(bool value);
  // Slice borders in a darker shade of the slice's colour.
  bool DarkPen() const { return darkPen_; }
  void SetDarkPen(bool value);
  // A hatch pattern per slice.
  bool UsePatterns() const { return usePatterns_; }
  void SetUsePatterns(bool value);
  TChartPen* PiePen() const { return Pen(); }
  void SetPiePen(TChartPen* value) { SetPen(value); }
  TChartValueList* PieValues() const { return YValues(); }
  void SetPieValues(TChartValueList* value) { SetYValues(value); }
  TPieShadow* Shadow() const { return shadow_.get(); }
  void SetShadow(TPieShadow* value);
  TPieOtherSlice* OtherSlice() const { return otherSlice_.get(); }
  void SetOtherSlice(TPieOtherSlice* value);

  // Explode percentage of point index; 0 beyond the list. Setting extends the list.
  std::int32_t ExplodedSlice(std::int32_t index) const;
  void SetExplodedSlice(std::int32_t index, std::int32_t percent);

  // ---- The slices of the last drawing
  const TPieAngles& Angles() const { return angles_; }
  // Whether point index went into the other slice.
  bool IsGrouped(std::int32_t index) const;
  // The index of the appended other slice, or -1.
  std::int32_t OtherSliceIndex() const;
  std::int32_t DrawingOnlyPoint() const override { return OtherSliceIndex(); }
  // The shift of an exploded slice's centre (dy upwards).
  void ExplodeOffset(std::int32_t index, std::int32_t& dx, std::int32_t& dy) const;
  // The hole's radius in percent of the pie's (0 for a pie).
  std::int32_t HolePercent() const { return donutPercent_; }
  // Sorts, renumbers and groups the points, appending the other slice (the chart does this
  // before it lays out; the legend lists the result).
  void PrepareSlices();
  // Explodes, shrinks the circle for it and computes the slice angles (before drawing).
  void CalcSlices();

  // ---- Series hooks
  double PercentTotal() const override;
  std::int32_t CountLegendItems() const override;
  std::int32_t LegendToValueIndex(std::int32_t legendIndex) const override;
  std::int32_t Clicked(std::int32_t x, std::int32_t y) const override;
  void DoBeforeDrawChart() override;
  void DoBeforeDrawValues() override;
  void DrawPoints() override;
  void DrawPoint(std::int32_t index) override;
  void DrawMark(std::int32_t valueIndex, const std::string& text, TSeriesMarkPosition& position) override;
  void AddedToChart() override;
  void RemovedFromChart() override;

  // ---- Gallery
  virtual std::vector<std::string> SubGalleryCaptions() const;
  virtual void SetSubGallery(std::int32_t index);
  // The look of a gallery preview: sample values, a deep 3D view seen from above, every
  // mark at the slice.
  void PrepareForGallery();
  // The gallery's pictures: pies flat and in 3D, exploded, grouped, half and with a shadow.
  static std::vector<TGalleryLook> GalleryLooks();

  void Assign(const TPersistent& source) override;

 protected:
  void DrawLegendShape(TCanvas3D& canvas, std::int32_t valueIndex, const TRect& rect,
                       const TLegendSymbolInfo& info) override;
  void ExchangePoints(std::int32_t a, std::int32_t b) override;
  void PointsCleared() override;
  void AddSampleValues(std::int32_t numValues) override;
  std::int32_t NumSampleValues() const override { return 8; }

  std::int32_t donutPercent_ = 0;

 private:
  // The brush and pen of slice index.
  void PrepareSlice(TCanvas3D& canvas, std::int32_t index, TColor color) const;
  void DrawOtherLegend();
  bool Exploded() const { return explodedMax_ > 0; }

  std::int32_t angleSize_ = 360;
  std::int32_t explodeBiggest_ = 0;
  bool autoMarkPosition_ = true;
  bool dark3D_ = true;
  bool darkPen_ = false;
  bool usePatterns_ = false;
  std::unique_ptr<TPieShadow> shadow_;
  std::unique_ptr<TPieOtherSlice> otherSlice_;
  std::vector<std::int32_t> explodedSlices_;

  // Per drawing: the slices' angles, the grouped points, the largest explode percentage,
  // the end point of the last 2D slice drawn and whether the other legend is drawing.
  TPieAngles angles_;
  std::vector<bool> grouped_;
  std::int32_t explodedMax_ = 0;
  TPoint lastEnd_;
  bool drawingOtherLegend_ = false;
};

class TDonutSeries : public TPieSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TDonutSeries(TComponent* owner = nullptr);

  // The hole's radius in percent of the pie's radius.
  std::int32_t DonutPercent() const { return donutPercent_; }
  void SetDonutPercent(std::int32_t value);

  static std::vector<TGalleryLook> GalleryLooks();
};

}  // namespace kiv
