/*
 * Setting a different graphic notifies through Changed, while Assign gives the copy its own bitmap
 * and the source's transparency.
 */
#include "canvas/picture.h"

#include "platform/gdi/bitmap.h"

namespace kiv {

constinit const TClassInfo TPicture::Info{
    .Name = "TPicture", .Parent = &TNotifyPersistent::Info, .Props = {}};

TPicture::TPicture(TNotifyEvent onChange) : TNotifyPersistent(std::move(onChange)) {}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::shared_ptr<gdi::Bitmap> graphic) {
  // The same pointer, including null over null, leaves the picture unchanged and sends no
  // notification.
  if (graphic == graphic_) return;
  graphic_ = std::move(graphic);
  Changed();
}

bool TPicture::HasGraphic() const { return graphic_ && !graphic_->Empty(); }

void TPicture::Assign(const TPersistent& source) {
  if (&source == this) return;
  if (!source.InheritsFrom(Info)) return TNotifyPersistent::Assign(source);
  const auto& other = static_cast<const TPicture&>(source);
  BeginUpdate();
  // Builds a new bitmap from the source's pixels, so the two pictures never share one.
  SetGraphic(other.graphic_ ? std::make_shared<gdi::Bitmap>(*other.graphic_) : nullptr);
  SetTransparent(other.transparent_);
  EndUpdate();
}

}  // namespace kiv
