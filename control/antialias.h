// The reduction step of anti-aliased drawing: a picture rendered at twice the size becomes
// one of the normal size, every pixel the average of its 2 x 2 block.
#pragma once

#include "platform/gdi/bitmap.h"

namespace kiv {

// Each colour channel is the sum of the block's four channels divided by 4, truncated. An
// odd last row or column of the source is dropped.
gdi::Bitmap HalveBitmap(const gdi::Bitmap& source);

}  // namespace kiv
