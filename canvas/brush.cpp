/*
 * Gives TChartBrush its class info and a property table of Color, Style and Image, and manages the
 * brush's image, which is created on first read and freed when none is set.
 */
#include "canvas/brush.h"

#include "core/propbuild.h"

namespace kiv {

namespace {

using B = TChartBrush;

// The defaults clKivColor and bsSolid match the field initializers, and Image is read through
// PeekImage, so reading the properties does not create an empty picture.
constexpr TPropInfo kBrushProps[] = {
    prop::Color<B, &B::Color, &B::SetColor>("Color", clKivColor),
    prop::Enum<B, &B::Style, &B::SetStyle>("Style", BrushStyleNames, bsSolid),
    prop::Object<B, &B::Image, &B::SetImage, &B::PeekImage>("Image", TPicture::Info),
};

}  // namespace

constinit const TClassInfo TChartBrush::Info{.Name = "TChartBrush",
                                             .Parent = &TNotifyPersistent::Info,
                                             .Create = prop::New<TChartBrush>,
                                             .Props = kBrushProps};

TChartBrush::TChartBrush(TNotifyEvent onChange) : TNotifyPersistent(std::move(onChange)) {}

TChartBrush::~TChartBrush() = default;

TPicture* TChartBrush::Image() const {
  // const_cast is needed because the const getter creates the image, which is given the brush's
  // ForwardTo() value.
  if (!image_) image_ = std::make_unique<TPicture>(const_cast<TChartBrush*>(this)->ForwardTo());
  return image_.get();
}

// A picture is copied into the image, creating it first if needed; null frees the image and calls
// Changed only if it held a graphic, so clearing an empty image notifies nothing.
void TChartBrush::SetImage(TPicture* picture) {
  if (picture) {
    Image()->Assign(*picture);
  } else if (image_) {
    const bool hadGraphic = image_->HasGraphic();
    image_.reset();
    if (hadGraphic) Changed();
  }
}

void TChartBrush::Assign(const TPersistent& source) {
  // Falls back to the base class Assign when AssignFrom with this class info returns false.
  if (!AssignFrom(source, Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
