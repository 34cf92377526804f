/*
 * Registers the BMP export options (a colour depth defaulting to pfDevice and a monochrome switch
 * defaulting to off) and the BMP format with the property system, and writes the rendered chart as
 * a BMP file. The format makes its options on first request. BitsPerPixel reads those options to
 * choose the depth that SaveToStream passes to the encoder along with the rendered bitmap.
 */
#include "exchange/export_bmp.h"

#include <iterator>

#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv {

namespace {
using O = TBMPExportOptions;
const TPropInfo kOptionsProps[] = {
    prop::Enum<O, &O::ColorDepth, &O::SetColorDepth>("ColorDepth", PixelFormatNames, pfDevice),
    prop::Bool<O, &O::Monochrome, &O::SetMonochrome>("Monochrome", false),
};
}  // namespace

constinit const TClassInfo TBMPExportOptions::Info{.Name = "TBMPExportOptions",
                                                   .Parent = &TKivExportOptions::Info,
                                                   .Create = prop::New<TBMPExportOptions>,
                                                   .Props = kOptionsProps};
constinit const TClassInfo TBMPExportFormat::Info{.Name = "TBMPExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TBMPExportFormat>,
                                                  .Props = {}};

TKivExportOptions* TBMPExportFormat::Options(bool create) {
  // Options(false) returns null until a call with create set has made the options, which the
  // format then owns.
  if (!options_ && create) options_ = std::make_unique<TBMPExportOptions>();
  return options_.get();
}

int TBMPExportFormat::BitsPerPixel() {
  const auto& o = static_cast<const TBMPExportOptions&>(*Options(true));
  if (o.Monochrome()) return 1;
  // Indexed by colour depth in TPixelFormat order, so index 3 gives 8 bits; the first entry, the
  // default depth, is written as 24 bits.
  static const int bits[] = {24, 1, 4, 8, 15, 16, 24, 32};
  static_assert(std::size(bits) == pf32bit + 1);
  // A depth past pf32bit would read beyond the table, so it falls back to 24 bits.
  return o.ColorDepth() <= pf32bit ? bits[o.ColorDepth()] : 24;
}

void TBMPExportFormat::SaveToStream(std::ostream& stream) {
  Write(stream, image::EncodeBmp(*RenderBitmap(), 96, BitsPerPixel()));
}

}  // namespace kiv
