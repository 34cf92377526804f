// Pictures a host hands to the canvas. A picture answers "Type" (the platform's picture kinds:
// 1 bitmap, 2 metafile, 3 icon, 4 enhanced metafile) and "Handle" through late binding, as
// any picture object of the host may; the handles of the pictures made here name their images
// in a process-wide table for as long as the picture lives.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/com/dispatch.h"

namespace kiv::gdi {
class Bitmap;
}

namespace kiv::automation {

enum TPictureType : std::int16_t {
  ptNone = 0,
  ptBitmap = 1,
  ptMetafile = 2,
  ptIcon = 3,
  ptEnhMetafile = 4,
};

// A new picture of a type over an image (an enhanced metafile picture holds its rendering).
com::ComPtr<com::IDispatch> NewPicture(TPictureType type, std::shared_ptr<const gdi::Bitmap> image);

// The image of a bitmap or enhanced metafile picture object (its "Type" and "Handle" read
// through late binding); raises "Picture not valid" for any other picture, an unknown handle or
// an object that is no picture.
std::shared_ptr<const gdi::Bitmap> PictureImage(com::IDispatch* picture);

}  // namespace kiv::automation
