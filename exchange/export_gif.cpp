/*
 * Registers the GIF options, the GIF format and its control variant with their property tables,
 * and turns each one's settings into the codec's. The plain format reads its settings from an
 * options object created on first use; the control variant reads its own fields. Both render the
 * chart into a bitmap and hand it to the GIF encoder.
 */
#include "exchange/export_gif.h"

#include <iterator>

#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv {

namespace {
using O = TGIFExportOptions;
// The defaults match the field initialisers of TGIFExportOptions.
const TPropInfo kOptionsProps[] = {
    prop::Enum<O, &O::Compression, &O::SetCompression>("Compression", GIFCompressionNames, gcRLE),
    prop::Enum<O, &O::DitherMode, &O::SetDitherMode>("DitherMode", GIFDitherModeNames, dmNearest),
    prop::Enum<O, &O::ColorReduction, &O::SetColorReduction>("ColorReduction", GIFColorReductionNames,
                                                             rmNone),
};
using AX = TAXGIFExportFormat;
const TPropInfo kAXProps[] = {
    prop::Enum<AX, &AX::Compression, &AX::SetCompression>("Compression", GIFCompressionNames, gcRLE),
    prop::Enum<AX, &AX::DitherMode, &AX::SetDitherMode>("DitherMode", GIFDitherModeNames, dmNearest),
    prop::Enum<AX, &AX::ColorReduction, &AX::SetColorReduction>("ColorReduction", GIFColorReductionNames,
                                                                rmNone),
};

// The engine's settings as the codec's; values out of range fall back to the defaults.
image::GifOptions Codec(TGIFCompression compression, TGIFDitherMode dither, TGIFColorReduction reduction) {
  image::GifOptions g;
  // Only gcLZW selects LZW; every other value gives run lengths.
  g.Compression = compression == gcLZW ? image::GifCompression::Lzw : image::GifCompression::Rle;
  // Mapped by numeric value, so the engine's and the codec's enums must list the modes in the same
  // order.
  g.Dither = dither <= dmBurkes ? static_cast<image::DitherMode>(dither) : image::DitherMode::Nearest;
  g.Reduction = reduction <= rmQuantize256 ? static_cast<image::ColorReduction>(reduction)
                                           : image::ColorReduction::None;
  return g;
}
}  // namespace

constinit const TClassInfo TGIFExportOptions::Info{.Name = "TGIFExportOptions",
                                                   .Parent = &TKivExportOptions::Info,
                                                   .Create = prop::New<TGIFExportOptions>,
                                                   .Props = kOptionsProps};
constinit const TClassInfo TGIFExportFormat::Info{.Name = "TGIFExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TGIFExportFormat>,
                                                  .Props = {}};
constinit const TClassInfo TAXGIFExportFormat::Info{.Name = "TAXGIFExportFormat",
                                                    .Parent = &TGIFExportFormat::Info,
                                                    .Create = prop::NewOwned<TAXGIFExportFormat>,
                                                    .Props = kAXProps};

TKivExportOptions* TGIFExportFormat::Options(bool create) {
  // Lazy: Options(false) returns null until the first Options(true).
  if (!options_ && create) options_ = std::make_unique<TGIFExportOptions>();
  return options_.get();
}

image::GifOptions TGIFExportFormat::Settings() {
  // The qualified call skips virtual dispatch, so subclasses whose Options returns null still get
  // this class's options object.
  const auto& o = static_cast<const TGIFExportOptions&>(*TGIFExportFormat::Options(true));
  // The options object's Compression always reports gcRLE.
  return Codec(o.Compression(), o.DitherMode(), o.ColorReduction());
}

// The fields go through unchanged, so gcLZW is honoured here.
image::GifOptions TAXGIFExportFormat::Settings() { return Codec(compression_, ditherMode_, colorReduction_); }

void TGIFExportFormat::SaveToStream(std::ostream& stream) {
  // Checked before RenderBitmap, which dereferences the panel.
  CheckPanel();
  Write(stream, image::EncodeGif(*RenderBitmap(), Settings()));
}

}  // namespace kiv
