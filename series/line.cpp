// The line series and the horizontal line series.
#include "series/line.h"

#include "series/custom_series_rows.h"
#include "series/messages.h"

namespace kiv {

namespace {

using namespace custom_series_rows;

constexpr TPropInfo kLineProps[] = {kClickableLine, kColorEachLine, kDark3D,  kInvertedStairs,
                                    kLineBrush,     kLineHeight,    kLinePen, kOutLine,
                                    kPointer,       kStacked,       kStairs};

}  // namespace

constinit const TClassInfo TLineSeries::Info{.Name = "TLineSeries",
                                             .Parent = &TCustomSeries::Info,
                                             .Create = prop::NewOwned<TLineSeries>,
                                             .Props = kLineProps};
constinit const TClassInfo THorizLineSeries::Info{.Name = "THorizLineSeries",
                                                  .Parent = &TLineSeries::Info,
                                                  .Create = prop::NewOwned<THorizLineSeries>,
                                                  .Props = {}};

// ---------------------------------------------------------------- TLineSeries

TLineSeries::TLineSeries(TComponent* owner) : TCustomSeries(owner) { Pointer()->SetDefaultVisible(false); }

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
      SetLineBrush(bsClear);
      break;
    case 5:
      SetColorEachPoint(true);
      break;
    case 6:
      Marks()->SetVisible(true);
      break;
    case 7:
      Pen()->SetVisible(false);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------- THorizLineSeries

THorizLineSeries::THorizLineSeries(TComponent* owner) : TLineSeries(owner) {
  SetHorizontal();
  XValues()->SetOrder(loNone);
  YValues()->SetOrder(loAscending);
  SetClipToAxisRange(false);
}

}  // namespace kiv
