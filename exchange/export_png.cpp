/*
 * Saves the chart as PNG. SaveToStream renders a bitmap and encodes it at the level that Level
 * supplies. The plain format reads that level from an options object it creates on first demand.
 * The AX variant has no options object, keeps the level in its own field and overrides Level.
 */
#include "exchange/export_png.h"

#include <algorithm>

#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv {

namespace {
using O = TPNGExportOptions;
// The defaults here, 9 and pfDevice, match the field initialisers in the options class. The AX
// table declares only the compression level.
const TPropInfo kOptionsProps[] = {
    prop::Int<O, &O::CompressionLevel, &O::SetCompressionLevel>("CompressionLevel", 9),
    prop::Enum<O, &O::PixelFormat, &O::SetPixelFormat>("PixelFormat", PixelFormatNames, pfDevice),
};
using AX = TAXPNGExportFormat;
const TPropInfo kAXProps[] = {
    prop::Int<AX, &AX::CompressionLevel, &AX::SetCompressionLevel>("CompressionLevel", 9),
};
}  // namespace

constinit const TClassInfo TPNGExportOptions::Info{.Name = "TPNGExportOptions",
                                                   .Parent = &TKivExportOptions::Info,
                                                   .Create = prop::New<TPNGExportOptions>,
                                                   .Props = kOptionsProps};
constinit const TClassInfo TPNGExportFormat::Info{.Name = "TPNGExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TPNGExportFormat>,
                                                  .Props = {}};
constinit const TClassInfo TAXPNGExportFormat::Info{.Name = "TAXPNGExportFormat",
                                                    .Parent = &TPNGExportFormat::Info,
                                                    .Create = prop::NewOwned<TAXPNGExportFormat>,
                                                    .Props = kAXProps};

TKivExportOptions* TPNGExportFormat::Options(bool create) {
  // Options are created only on demand, so a call with create false before any call with true
  // returns null.
  if (!options_ && create) options_ = std::make_unique<TPNGExportOptions>();
  return options_.get();
}

int TPNGExportFormat::Level() {
  // The qualified call skips virtual dispatch, so a subclass's Options that returns null never
  // reaches this dereference. The cast holds because options_ only ever holds a TPNGExportOptions.
  return static_cast<const TPNGExportOptions&>(*TPNGExportFormat::Options(true)).CompressionLevel();
}

void TPNGExportFormat::SaveToStream(std::ostream& stream) {
  CheckPanel();
  // A level outside 0..9 is clamped before encoding; for example, 12 reaches the encoder as 9 and
  // -3 as 0.
  Write(stream, image::EncodePng(*RenderBitmap(), std::clamp(Level(), 0, 9)));
}

}  // namespace kiv
