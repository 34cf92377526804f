/*
 * Registers the library's series kinds with the chart gallery through one RegisterGallerySeries
 * call per kind. Each call passes the class description, a caption message, a page message, a
 * count and the class's GalleryLooks. The calls run in a fixed order: eight kinds on the standard
 * page, then the donut on the extended page. A new kind is added by inserting its call at the
 * place it should take.
 */
#include "series/register.h"

#include "chart/messages.h"
#include "chart/registry.h"
#include "series/bar.h"
#include "series/line.h"
#include "series/messages.h"
#include "series/pie.h"

namespace kiv {

void RegisterSeriesKinds() {
  // Page "Standard"
  RegisterGallerySeries(TLineSeries::Info, &KivMsg_KindLine, &KivMsg_GalleryPageStandard, 2,
                        TLineSeries::GalleryLooks);
  RegisterGallerySeries(TBarSeries::Info, &KivMsg_KindBar, &KivMsg_GalleryPageStandard, 2,
                        TBarSeries::GalleryLooks);
  RegisterGallerySeries(THorizBarSeries::Info, &KivMsg_KindHorizBar, &KivMsg_GalleryPageStandard, 2,
                        THorizBarSeries::GalleryLooks);
  RegisterGallerySeries(TAreaSeries::Info, &KivMsg_KindArea, &KivMsg_GalleryPageStandard, 2,
                        TAreaSeries::GalleryLooks);
  RegisterGallerySeries(TPointSeries::Info, &KivMsg_KindPoint, &KivMsg_GalleryPageStandard, 2,
                        TPointSeries::GalleryLooks);
  // The pie, horizontal line and horizontal area kinds pass 1 as the count, where the five kinds
  // before them pass 2.
  RegisterGallerySeries(TPieSeries::Info, &KivMsg_KindPie, &KivMsg_GalleryPageStandard, 1,
                        TPieSeries::GalleryLooks);
  RegisterGallerySeries(THorizLineSeries::Info, &KivMsg_KindHorizLine, &KivMsg_GalleryPageStandard, 1,
                        THorizLineSeries::GalleryLooks);
  RegisterGallerySeries(THorizAreaSeries::Info, &KivMsg_KindHorizArea, &KivMsg_GalleryPageStandard, 1,
                        THorizAreaSeries::GalleryLooks);
  // Page "Extended"
  RegisterGallerySeries(TDonutSeries::Info, &KivMsg_KindDonut, &KivMsg_GalleryPageExtended, 1,
                        TDonutSeries::GalleryLooks);
}

}  // namespace kiv
