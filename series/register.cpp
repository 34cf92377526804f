#include "series/register.h"

#include "chart/messages.h"
#include "chart/registry.h"
#include "series/line.h"
#include "series/messages.h"

namespace kiv {

void RegisterSeriesKinds() {
  // Page "Standard"
  RegisterGallerySeries(TLineSeries::Info, &KivMsg_KindLine, &KivMsg_GalleryPageStandard, 2,
                        TLineSeries::GalleryLooks);
  RegisterGallerySeries(TAreaSeries::Info, &KivMsg_KindArea, &KivMsg_GalleryPageStandard, 2,
                        TAreaSeries::GalleryLooks);
  RegisterGallerySeries(TPointSeries::Info, &KivMsg_KindPoint, &KivMsg_GalleryPageStandard, 2,
                        TPointSeries::GalleryLooks);
  RegisterGallerySeries(THorizLineSeries::Info, &KivMsg_KindHorizLine, &KivMsg_GalleryPageStandard, 1,
                        THorizLineSeries::GalleryLooks);
  RegisterGallerySeries(THorizAreaSeries::Info, &KivMsg_KindHorizArea, &KivMsg_GalleryPageStandard, 1,
                        THorizAreaSeries::GalleryLooks);
}

}  // namespace kiv
