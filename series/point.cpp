// The point series: pointers only, no lines.
#include "canvas/gradient.h"
#include "chart/chart.h"
#include "chart/gallery.h"
#include "engine/axispanel.h"
#include "series/custom_series_rows.h"
#include "series/line.h"
#include "series/messages.h"

namespace kiv {

namespace {

using namespace custom_series_rows;

// ClickableLine defaults to 0 here because the constructor turns it off.
constexpr TPropInfo kPointProps[] = {kClickableLine.WithDefault(0), kPointer};

}  // namespace

// Registers the class with TCustomSeries as its parent and a factory through prop::NewOwned.
constinit const TClassInfo TPointSeries::Info{.Name = "TPointSeries",
                                              .Parent = &TCustomSeries::Info,
                                              .Create = prop::NewOwned<TPointSeries>,
                                              .Props = kPointProps};

// ---------------------------------------------------------------- TPointSeries

TPointSeries::TPointSeries(TComponent* owner) : TCustomSeries(owner) {
  // Turns off the line and line clicks, so only pointers draw and respond; marks default to no
  // callout, so they sit on their point.
  SetDrawLine(false);
  SetClickableLine(false);
  Marks()->Callout()->SetDefaultLength(0);
}

// Turning colours per point on resets the pointer brush to clKivColor; turning it off leaves the
// brush colour as it was.
void TPointSeries::SetColorEachPoint(bool value) {
  TCustomSeries::SetColorEachPoint(value);
  if (value) Pointer()->Brush()->SetColor(clKivColor);
}

std::vector<std::string> TPointSeries::SubGalleryCaptions() const {
  return {KivMsg_GalleryNormal,   KivMsg_GalleryColors,   KivMsg_GalleryMarks,        KivMsg_GalleryHollow,
          KivMsg_GalleryNoBorder, KivMsg_GalleryGradient, KivMsg_GalleryPoint2D,      KivMsg_GalleryTriangle,
          KivMsg_GalleryStar,     KivMsg_GalleryCircle,   KivMsg_GalleryDownTriangle, KivMsg_GalleryCross,
          KivMsg_GalleryDiamond};
}

// The index is the position of a caption in SubGalleryCaptions; 9 also enlarges the circles to
// half sizes of 8, and unknown indexes change nothing.
void TPointSeries::SetSubGallery(std::int32_t index) {
  TSeriesPointer& p = *Pointer();
  switch (index) {
    case 1:
      SetColorEachPoint(true);
      break;
    case 2:
      Marks()->SetVisible(true);
      break;
    case 3:
      p.Brush()->SetStyle(bsClear);
      break;
    case 4:
      p.Pen()->SetVisible(false);
      break;
    case 5:
      p.Gradient()->SetVisible(true);
      break;
    case 6:
      p.SetDraw3D(false);
      break;
    case 7:
      p.SetStyle(psTriangle);
      break;
    case 8:
      p.SetStyle(psStar);
      break;
    case 9:
      p.SetStyle(psCircle);
      p.SetHorizSize(8);
      p.SetVertSize(8);
      break;
    case 10:
      p.SetStyle(psDownTriangle);
      break;
    case 11:
      p.SetStyle(psCross);
      break;
    case 12:
      p.SetStyle(psDiamond);
      break;
    default:
      break;
  }
}

void TPointSeries::PrepareForGallery(std::int32_t chartWidth) {
  // A width of 50 gives half sizes of 6; a width of 49 gives 4.
  const std::int32_t size = chartWidth > 49 ? 6 : 4;
  Pointer()->SetHorizSize(size);
  Pointer()->SetVertSize(size);
  // Only the series at index 1 switches to triangles, so two series in one preview look different.
  if (ParentChart() != nullptr && ParentChart()->SeriesIndexOf(this) == 1) Pointer()->SetStyle(psTriangle);
}

// ---------------------------------------------------------------- Gallery looks

std::vector<TGalleryLook> TPointSeries::GalleryLooks() {
  return {
      {"point", "Points", false,
       [](TCustomChart& c) {
         AddGallerySeries<TPointSeries>(c, "Squares", 25, 0);
         AddGallerySeries<TPointSeries>(c, "Triangles", 25, 2.2, 30)->Pointer()->SetStyle(psTriangle);
         auto* s = AddGallerySeries<TPointSeries>(c, "Circles", 25, 4.1, 70);
         s->Pointer()->SetStyle(psCircle);
         s->Pointer()->Gradient()->SetVisible(true);
       }},
      {"point-styles", "Pointer styles", false,
       [](TCustomChart& c) {
         // Eleven styles, one series each. Series number row has six points at x 0 to 5 and y 10 -
         // row, so the rows run from 10 down to 0.
         const TSeriesPointerStyle styles[] = {psRectangle,    psCircle,        psTriangle, psDownTriangle,
                                               psLeftTriangle, psRightTriangle, psDiamond,  psCross,
                                               psDiagCross,    psStar,          psSmallDot};
         int row = 0;
         for (TSeriesPointerStyle style : styles) {
           auto* s = static_cast<TPointSeries*>(c.AddSeries(TPointSeries::Info));
           // The series title is the style's name, looked up by the enum value.
           s->SetTitle(SeriesPointerStyleNames[style]);
           s->Pointer()->SetStyle(style);
           s->Pointer()->SetHorizSize(5);
           s->Pointer()->SetVertSize(5);
           for (int i = 0; i < 6; ++i) s->AddXY(i, 10 - row);
           ++row;
         }
       }},
      {"point-3d", "Points in 3D: cubes, pyramids and flat shapes", true,
       [](TCustomChart& c) {
         AddGallerySeries<TPointSeries>(c, "Cubes", 12, 0);
         AddGallerySeries<TPointSeries>(c, "Pyramids", 12, 2.2, 30)->Pointer()->SetStyle(psTriangle);
         AddGallerySeries<TPointSeries>(c, "Down", 12, 4.0, 70)->Pointer()->SetStyle(psDownTriangle);
         AddGallerySeries<TPointSeries>(c, "Diamonds", 12, 5.0, 100)->Pointer()->SetStyle(psDiamond);
       }},
  };
}

}  // namespace kiv
