// A picture: an optional bitmap graphic held by an attribute (a brush's image, a panel's
// back image).
#pragma once

#include <memory>

#include "core/notify.h"

namespace kiv {

namespace gdi {
class Bitmap;
}

class TPicture : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TPicture(TNotifyEvent onChange = {});
  ~TPicture() override;

  // The graphic, or null when the picture is empty.
  const std::shared_ptr<gdi::Bitmap>& Graphic() const { return graphic_; }
  void SetGraphic(std::shared_ptr<gdi::Bitmap> graphic);
  // True when the picture holds a graphic with pixels.
  bool HasGraphic() const;
  void Clear() { SetGraphic(nullptr); }

  // Whether the graphic is drawn with its transparent colour left out.
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { Store(transparent_, v); }

  // Copies another picture: its own copy of the graphic's pixels and the transparency.
  void Assign(const TPersistent& source) override;

 private:
  std::shared_ptr<gdi::Bitmap> graphic_;
  bool transparent_ = false;
};

}  // namespace kiv
