// The area series and the horizontal area series, and the drawing of the filled area under a
// segment.
#include <memory>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "chart/chart.h"
#include "chart/gallery.h"
#include "engine/axispanel.h"
#include "series/custom_series_rows.h"
#include "series/line.h"
#include "series/messages.h"

namespace kiv {

namespace {

using namespace custom_series_rows;

using A = TAreaSeries;
// Property rows of TAreaSeries. MultiArea reads and writes Stacked, which has its own row, so it
// is neither stored nor copied by Assign; otherwise the stacking would be saved and copied twice.
constexpr TPropInfo kAreaProps[] = {
    kAreaBrush,
    kAreaChartBrush,
    kAreaColor,
    kAreaLinesPen,
    kClickableLine,
    kColorEachLine,
    kDark3D,
    kDrawArea,
    kGradient,
    kInvertedStairs,
    kLinePen,
    // Another name of Stacked.
    prop::Enum<A, &A::MultiArea, &A::SetMultiArea>("MultiArea", MultiAreaNames, maNone)
        .WithStored(StoredNever)
        .WithoutAssign(),
    kOutLine,
    kPointer,
    kStacked,
    kStairs,
    kTransparency,
    prop::Bool<A, &A::UseYOrigin, &A::SetUseYOrigin>("UseYOrigin", false),
    prop::Float<A, &A::YOrigin, &A::SetYOrigin>("YOrigin"),
};

}  // namespace

// Class records naming each class, its parent record, how to create it and its property rows; the
// horizontal series adds no rows of its own.
constinit const TClassInfo TAreaSeries::Info{.Name = "TAreaSeries",
                                             .Parent = &TCustomSeries::Info,
                                             .Create = prop::NewOwned<TAreaSeries>,
                                             .Props = kAreaProps};
constinit const TClassInfo THorizAreaSeries::Info{.Name = "THorizAreaSeries",
                                                  .Parent = &TAreaSeries::Info,
                                                  .Create = prop::NewOwned<THorizAreaSeries>,
                                                  .Props = {}};

// ---------------------------------------------------------------- TAreaSeries

TAreaSeries::TAreaSeries(TComponent* owner) : TCustomSeries(owner) {
  // An area series starts with the area filled, the line off and the pointer hidden by default.
  Pointer()->SetDefaultVisible(false);
  SetDrawArea(true);
  SetDrawLine(false);
  SetOnePointPerRange(false);
}

// Only cssStack and cssStack100 have MultiArea names; every other stacking reads as maNone.
TMultiArea TAreaSeries::MultiArea() const {
  switch (Stacked()) {
    case cssStack:
      return maStacked;
    case cssStack100:
      return maStacked100;
    default:
      return maNone;
  }
}

// Any value other than the two stacked ones, maNone included, sets cssNone.
void TAreaSeries::SetMultiArea(TMultiArea value) {
  switch (value) {
    case maStacked:
      SetStacked(cssStack);
      break;
    case maStacked100:
      SetStacked(cssStack100);
      break;
    default:
      SetStacked(cssNone);
      break;
  }
}

// Setting the value it already has does not repaint.
void TAreaSeries::SetUseYOrigin(bool value) {
  if (useYOrigin_ == value) return;
  useYOrigin_ = value;
  Repaint();
}

void TAreaSeries::SetYOrigin(double value) {
  if (yOrigin_ == value) return;
  yOrigin_ = value;
  Repaint();
}

// Only when stacked does the drawing order depend on whether the axis chosen by !VerticalValues()
// is inverted; other modes keep the base class's order.
bool TAreaSeries::DrawValuesForward() const {
  if (Stacked() == cssStack || Stacked() == cssStack100) return !AxisInverted(!VerticalValues());
  return TCustomSeries::DrawValuesForward();
}

// With UseYOrigin off this returns false and leaves value untouched; with it on the area is filled
// down to YOrigin.
bool TAreaSeries::YOriginValue(double& value) const {
  if (!useYOrigin_) return false;
  value = yOrigin_;
  return true;
}

void TAreaSeries::Assign(const TPersistent& source) {
  TCustomSeries::Assign(source);
  // An area series made from any series draws its line too.
  if (dynamic_cast<const TChartSeries*>(&source) != nullptr) SetDrawLine(true);
}

std::vector<std::string> TAreaSeries::SubGalleryCaptions() const {
  return {KivMsg_GalleryNormal, KivMsg_GalleryStairs,  KivMsg_GalleryMarks, KivMsg_GalleryColors,
          KivMsg_GalleryHollow, KivMsg_GalleryNoLines, KivMsg_GalleryStack, KivMsg_GalleryStack100,
          KivMsg_GalleryPoints, KivMsg_GalleryGradient};
}

// The index matches SubGalleryCaptions: 0 (Normal) and any index past 9 change nothing, and 6
// (Stack) goes through SetMultiArea to SetStacked(cssStack).
void TAreaSeries::SetSubGallery(std::int32_t index) {
  switch (index) {
    case 1:
      SetStairs(true);
      break;
    case 2:
      Marks()->SetVisible(true);
      break;
    case 3:
      SetColorEachPoint(true);
      break;
    case 4:
      SetAreaBrush(bsClear);
      break;
    case 5:
      AreaLinesPen()->SetVisible(false);
      break;
    case 6:
      SetMultiArea(maStacked);
      break;
    case 7:
      SetMultiArea(maStacked100);
      break;
    case 8:
      Pointer()->SetVisible(true);
      break;
    case 9:
      Gradient()->SetVisible(true);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- THorizAreaSeries

THorizAreaSeries::THorizAreaSeries(TComponent* owner) : TAreaSeries(owner) {
  // Horizontal: X values keep no default order, Y values default to ascending, and the gradient
  // runs right to left.
  SetHorizontal();
  XValues()->SetDefaultOrder(loNone);
  YValues()->SetDefaultOrder(loAscending);
  Gradient()->SetDefaultDirection(gdRightLeft);
}

// ---------------------------------------------------------------- The area under a segment

void TCustomSeries::DrawClosingSide(TCanvas3D& canvas, const TPoint& at, std::int32_t origin) {
  // The end face at the last point, from the point to its origin, spans StartZ to EndZ; RectangleZ
  // is used for vertical values and RectangleY otherwise.
  if (VerticalValues())
    canvas.RectangleZ(at.x, at.y, origin, StartZ(), EndZ());
  else
    canvas.RectangleY(at.x, at.y, origin, StartZ(), EndZ());
}

// Fills the area between the segment from→to and the origins under its two ends, given in pixels
// along the value axis: as a rectangle when stairs are on, otherwise as a four-point polygon.
// clKivColor in the lines pen or brush means the point's colour or the series colour.
void TCustomSeries::DrawAreaUnder(TCanvas3D& canvas, const TPoint& from, const TPoint& to,
                                  std::int32_t fromOrigin, std::int32_t toOrigin, TColor color, bool last) {
  const bool is3D = ParentChart()->View3D();
  const bool vertical = VerticalValues();
  const std::int32_t z0 = StartZ(), z1 = EndZ();
  const bool fullRotation = canvas.SupportsFullRotation();

  const TChartPen& linesPen = *areaLinesPen_;
  const auto selectLinesPen = [&] {
    canvas.AssignVisiblePen(linesPen, linesPen.Color() == clKivColor ? color : linesPen.Color());
  };
  selectLinesPen();
  const TColor back = areaBrush_->Color() == clKivColor ? SeriesColor() : areaBrush_->Color();
  canvas.AssignBrush(*areaBrush_, AreaColorFor(color), back);

  // In 3D the end face is drawn only for the last segment, before the front face so the front face
  // paints over it.
  if (is3D && last) DrawClosingSide(canvas, to, toOrigin);

  // Transparency 0 draws directly. In 3D the blended area is the rectangle projected at the front
  // depth z0.
  const auto blendOver = [&](const TRect& r) -> std::unique_ptr<TKivBlend> {
    if (transparency_ <= 0) return nullptr;
    return canvas.BeginBlending(is3D ? canvas.CalcRect3D(r, z0) : r, transparency_);
  };
  const auto endBlend = [&](std::unique_ptr<TKivBlend> blend) {
    if (blend) canvas.EndBlending(std::move(blend));
  };
  const auto fillGradient = [&](const TRect& r) {
    TCanvasGradientSink sink(canvas);
    gradient_->Draw(sink, r);
  };

  if (stairs_) {
    // The step's height comes from the starting point, or from the end point when inverted.
    // Vertical, from (10,50), to (30,80), origin 200: the rectangle spans x 10–30 and y 50–200;
    // inverted, it spans y 80–200.
    const std::int32_t level = invertedStairs_ ? (vertical ? to.y : to.x) : (vertical ? from.y : from.x);
    const TRect rect =
        OrientRect(vertical ? TRect{from.x, level, to.x, toOrigin} : TRect{level, from.y, toOrigin, to.y});
    auto blend = blendOver(rect);
    if (is3D) {
      canvas.RectangleWithZ(rect, z0);
      if (fullRotation) canvas.RectangleWithZ(rect, z1);
    } else if (gradient_->Visible()) {
      fillGradient(rect);
      selectLinesPen();
      // After the gradient, the outline is drawn with a clear brush so the gradient is not painted
      // over, and only when the lines pen is not clear.
      if (!canvas.PenClear()) {
        canvas.SetBrushStyle(bsClear);
        canvas.Rectangle(rect);
      }
    } else {
      canvas.Rectangle(rect);
    }
    endBlend(std::move(blend));
    // When the area lines pen is visible, the rectangle's outline already traces the step; only
    // when it is hidden is the step drawn separately, through its corner, with the series line
    // pen.
    if (LinePenVisible() && !linesPen.Visible()) {
      SelectLinePen(canvas, LinePen()->Color());
      const TPoint corner = StairCorner(from, to);
      canvas.LineWithZ(from.x, from.y, corner.x, corner.y, z0);
      canvas.LineWithZ(corner.x, corner.y, to.x, to.y, z0);
    }
    return;
  }

  const std::int32_t fromPos = vertical ? from.x : from.y, toPos = vertical ? to.x : to.y;
  // The polygon runs origin under from, from, to, origin under to, which closes the area down to
  // the baseline.
  const TPoint quad[4] = {Screen(fromPos, fromOrigin), from, to, Screen(toPos, toOrigin)};
  auto blend = blendOver(RectFromPolygon(quad));
  if (is3D) {
    if (gradient_->Visible()) {
      TPoint projected[4];
      for (int k = 0; k < 4; ++k) projected[k] = canvas.ProjectPoint(quad[k].x, quad[k].y, z0);
      TCanvasGradientSink sink(canvas);
      gradient_->DrawPolygon(sink, projected);
    } else {
      canvas.PlaneWithZ(quad[0], quad[1], quad[2], quad[3], z0);
    }
  } else if (gradient_->Visible()) {
    {
      // The gradient spans the series' whole value range, clipped to this piece.
      TCanvasGradientSink sink(canvas);
      // The gradient is laid over the value pixels of the series' lowest to highest value and
      // clipped to this segment's polygon. With values 0–100 at pixels 300–50, every segment
      // paints the same 50–300 band, so neighbouring segments match in colour.
      sink.ClipPolygon(quad, 4);
      double lo, hi;
      ValueRange(lo, hi);
      const std::int32_t a = ValuePixel(hi), b = ValuePixel(lo);
      gradient_->Draw(sink, OrientRect(vertical ? TRect{fromPos, a, toPos, b} : TRect{b, fromPos, a, toPos}));
      sink.UnClip();
    }
    selectLinesPen();
    // Only the edge from the point down to its origin is outlined, since a gradient fill draws no
    // polygon outline.
    if (!canvas.PenClear()) canvas.Line(from, quad[0]);
  } else {
    canvas.Polygon(quad);
  }
  endBlend(std::move(blend));
  // With full rotation a back face at EndZ is drawn too, outside the blending.
  if (fullRotation) canvas.PlaneWithZ(quad[0], quad[1], quad[2], quad[3], z1);
  // The series line is drawn last so it lies on top of the fill.
  if (LinePenVisible()) {
    SelectLinePen(canvas, LinePen()->Color());
    canvas.LineWithZ(from.x, from.y, to.x, to.y, z0);
  }
}

// ---------------------------------------------------------------- Gallery looks

std::vector<TGalleryLook> TAreaSeries::GalleryLooks() {
  // Three stacked series; setting the stacking on one sets it on every area of the chart.
  auto stacked = [](TCustomChart& c, std::int32_t points, TMultiArea mode) {
    AddGallerySeries<TAreaSeries>(c, "Coal", points, 0, 40);
    AddGallerySeries<TAreaSeries>(c, "Gas", points, 1.7, 30);
    AddGallerySeries<TAreaSeries>(c, "Wind", points, 3.1, 25)->SetMultiArea(mode);
  };
  // Each look gives an identifier, a caption, whether it is shown in 3D, and the function that
  // fills a chart with its series.
  return {
      {"area", "Area", false,
       [](TCustomChart& c) {
         AddGallerySeries<TAreaSeries>(c, "North", 30, 0)->SetTransparency(30);
         AddGallerySeries<TAreaSeries>(c, "South", 30, 2.5, 30)->SetTransparency(30);
       }},
      {"area-stairs", "Area with stairs", false,
       [](TCustomChart& c) { AddGallerySeries<TAreaSeries>(c, "Stock", 18, 1.0)->SetStairs(true); }},
      {"area-gradient", "Area with a gradient", false,
       [](TCustomChart& c) {
         auto* s = AddGallerySeries<TAreaSeries>(c, "Level", 30, 0.3);
         s->Gradient()->SetVisible(true);
         s->Gradient()->SetStartColor(RGB(220, 235, 255));
         s->Gradient()->SetEndColor(RGB(30, 90, 200));
         s->AreaLinesPen()->SetVisible(false);
       }},
      {"area-stacked", "Stacked areas", false, [stacked](TCustomChart& c) { stacked(c, 20, maStacked); }},
      {"area-stacked100", "Areas stacked to 100 %", false,
       [stacked](TCustomChart& c) { stacked(c, 20, maStacked100); }},
      {"area-3d", "Stacked areas in 3D", true, [stacked](TCustomChart& c) { stacked(c, 16, maStacked); }},
      {"area-3d-side", "Areas side by side in 3D", true,
       [](TCustomChart& c) {
         AddGallerySeries<TAreaSeries>(c, "North", 16, 0);
         AddGallerySeries<TAreaSeries>(c, "South", 16, 2.5, 30);
       }},
  };
}

std::vector<TGalleryLook> THorizAreaSeries::GalleryLooks() {
  return {
      {"horiz-area", "Horizontal area", false,
       [](TCustomChart& c) {
         AddGallerySeries<THorizAreaSeries>(c, "North", 20, 0)->SetTransparency(30);
         AddGallerySeries<THorizAreaSeries>(c, "South", 20, 2.5, 30)->SetTransparency(30);
       }},
      {"horiz-area-3d", "Horizontal area in 3D", true,
       [](TCustomChart& c) {
         AddGallerySeries<THorizAreaSeries>(c, "North", 14, 0);
         AddGallerySeries<THorizAreaSeries>(c, "South", 14, 2.5, 30);
       }},
  };
}

}  // namespace kiv
