#include "series/register.h"

#include "chart/messages.h"
#include "chart/registry.h"
#include "series/line.h"
#include "series/messages.h"

namespace kiv {

void RegisterSeriesKinds() {
  // Page "Standard"
  RegisterGallerySeries(TLineSeries::Info, &KivMsg_KindLine, &KivMsg_GalleryPageStandard, 2);
  RegisterGallerySeries(TAreaSeries::Info, &KivMsg_KindArea, &KivMsg_GalleryPageStandard, 2);
  RegisterGallerySeries(TPointSeries::Info, &KivMsg_KindPoint, &KivMsg_GalleryPageStandard, 2);
  RegisterGallerySeries(THorizLineSeries::Info, &KivMsg_KindHorizLine, &KivMsg_GalleryPageStandard, 1);
  RegisterGallerySeries(THorizAreaSeries::Info, &KivMsg_KindHorizArea, &KivMsg_GalleryPageStandard, 1);
}

}  // namespace kiv
