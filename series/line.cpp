// The line series and the horizontal line series.
#include "series/line.h"

#include "canvas/pen.h"
#include "chart/chart.h"
#include "chart/gallery.h"
#include "series/custom_series_rows.h"
#include "series/messages.h"

namespace kiv {

namespace {

using namespace custom_series_rows;

// Published rows of the line series. LineBrush and LinePen are never stored or assigned under
// these names, because they only alias the series Brush style and Pen. The area rows, Gradient and
// Transparency stay unpublished, yet Assign can still copy them through kShared.
constexpr TPropInfo kLineProps[] = {kClickableLine, kColorEachLine, kDark3D,  kInvertedStairs,
                                    kLineBrush,     kLineHeight,    kLinePen, kOutLine,
                                    kPointer,       kStacked,       kStairs};

}  // namespace

// The parent link lets a line series be found as an instance of TCustomSeries. That is the
// relation SameKind and SetStacked rely on when they group series.
constinit const TClassInfo TLineSeries::Info{.Name = "TLineSeries",
                                             .Parent = &TCustomSeries::Info,
                                             .Create = prop::NewOwned<TLineSeries>,
                                             .Props = kLineProps};
// The empty Props list adds no rows, so the horizontal kind publishes only what it inherits
// through Parent.
constinit const TClassInfo THorizLineSeries::Info{.Name = "THorizLineSeries",
                                                  .Parent = &TLineSeries::Info,
                                                  .Create = prop::NewOwned<THorizLineSeries>,
                                                  .Props = {}};

// ---------------------------------------------------------------- TLineSeries

TLineSeries::TLineSeries(TComponent* owner) : TCustomSeries(owner) {
  // Line series hide their pointer by default. Gallery variant 2 and several gallery looks switch
  // it back on.
  Pointer()->SetDefaultVisible(false);
  SetOnePointPerRange(false);
}

// The order of these captions must match the case numbers in SetSubGallery. Entry 0, Normal,
// changes nothing.
std::vector<std::string> TLineSeries::SubGalleryCaptions() const {
  return {KivMsg_GalleryNormal, KivMsg_GalleryStairs, KivMsg_GalleryPoints, KivMsg_GalleryHeight,
          KivMsg_GalleryHollow, KivMsg_GalleryColors, KivMsg_GalleryMarks,  KivMsg_GalleryNoBorder};
}

void TLineSeries::SetSubGallery(std::int32_t index) {
  switch (index) {
    case 1:
      SetStairs(true);
      break;
    case 2:
      Pointer()->SetVisible(true);
      break;
    case 3:
      SetLineHeight(5);
      break;
    case 4:
      // Hollow clears the style of the series Brush, which fills the 3D line ribbon, so only the
      // edges show.
      SetLineBrush(bsClear);
      break;
    case 5:
      SetColorEachPoint(true);
      break;
    case 6:
      Marks()->SetVisible(true);
      break;
    case 7:
      // NoBorder hides Pen, which is also the line pen that LinePen returns.
      Pen()->SetVisible(false);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- THorizLineSeries

THorizLineSeries::THorizLineSeries(TComponent* owner) : TLineSeries(owner) {
  // After switching to horizontal, values run along the horizontal axis. The position axis is then
  // set to ascending along the vertical axis, and X values keep their input order.
  SetHorizontal();
  XValues()->SetDefaultOrder(loNone);
  YValues()->SetDefaultOrder(loAscending);
  SetClipToAxisRange(false);
}

// ---------------------------------------------------------------- Gallery looks

std::vector<TGalleryLook> TLineSeries::GalleryLooks() {
  // Each look is an id, a caption, a flag that is true only for the 3D looks, and a routine that
  // fills the given chart with sample series.
  return {
      {"line", "Line", false,
       [](TCustomChart& c) {
         AddGallerySeries<TLineSeries>(c, "North", 30, 0);
         AddGallerySeries<TLineSeries>(c, "South", 30, 1.9);
         AddGallerySeries<TLineSeries>(c, "West", 30, 3.7, 30);
       }},
      {"line-points", "Line with points", false,
       [](TCustomChart& c) {
         // The pointer has to be turned on explicitly, because the constructor hides it.
         AddGallerySeries<TLineSeries>(c, "Squares", 16, 0)->Pointer()->SetVisible(true);
         auto* b = AddGallerySeries<TLineSeries>(c, "Circles", 16, 2.4, 20);
         b->Pointer()->SetVisible(true);
         b->Pointer()->SetStyle(psCircle);
       }},
      {"line-stairs", "Stairs and inverted stairs", false,
       [](TCustomChart& c) {
         AddGallerySeries<TLineSeries>(c, "Stairs", 14, 0, 60)->SetStairs(true);
         auto* s = AddGallerySeries<TLineSeries>(c, "Inverted", 14, 2.0, 20);
         s->SetStairs(true);
         // With InvertedStairs the step runs along the value axis first and then along the
         // position axis.
         s->SetInvertedStairs(true);
       }},
      {"line-marks", "Line with marks and an outline", false,
       [](TCustomChart& c) {
         auto* s = AddGallerySeries<TLineSeries>(c, "Sales", 10, 0.6);
         s->Marks()->SetVisible(true);
         s->Marks()->SetStyle(smsValue);
         s->LinePen()->SetWidth(2);
         s->OutLine()->SetVisible(true);
         s->OutLine()->SetColor(clSilver);
         s->Pointer()->SetVisible(true);
         s->Pointer()->SetStyle(psDiamond);
       }},
      {"line-3d", "Line in 3D", true,
       [](TCustomChart& c) {
         AddGallerySeries<TLineSeries>(c, "North", 20, 0);
         AddGallerySeries<TLineSeries>(c, "South", 20, 1.9);
         AddGallerySeries<TLineSeries>(c, "West", 20, 3.7, 30);
       }},
      {"line-3d-band", "Line bands and stairs in 3D", true,
       [](TCustomChart& c) {
         // A LineHeight of 8 draws this 3D line as a band of that thickness.
         AddGallerySeries<TLineSeries>(c, "Band", 16, 0.4)->SetLineHeight(8);
         AddGallerySeries<TLineSeries>(c, "Stairs", 16, 2.6, 20)->SetStairs(true);
       }},
  };
}

std::vector<TGalleryLook> THorizLineSeries::GalleryLooks() {
  return {
      {"horiz-line", "Horizontal line", false,
       [](TCustomChart& c) {
         AddGallerySeries<THorizLineSeries>(c, "North", 20, 0);
         AddGallerySeries<THorizLineSeries>(c, "South", 20, 2.0, 30)->Pointer()->SetVisible(true);
       }},
      {"horiz-line-3d", "Horizontal line in 3D", true,
       [](TCustomChart& c) {
         AddGallerySeries<THorizLineSeries>(c, "North", 16, 0);
         AddGallerySeries<THorizLineSeries>(c, "South", 16, 2.0, 30);
       }},
  };
}

}  // namespace kiv
