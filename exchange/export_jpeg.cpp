/*
 * Registers the JPEG options, the JPEG format and its control variant, and turns each one's
 * settings into the library's JpegOptions. The plain format takes quality, grey and speed from an
 * options object created on first use. The control variant uses its own quality and grey fields
 * and never asks for speed. SaveToStream renders the chart into a bitmap and encodes it.
 */
#include "exchange/export_jpeg.h"

#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv {

namespace {
using O = TJPEGExportOptions;
// The defaults match the field initialisers of TJPEGExportOptions.
const TPropInfo kOptionsProps[] = {
    prop::Int<O, &O::Quality, &O::SetQuality>("Quality", 95),
    prop::Bool<O, &O::GrayScale, &O::SetGrayScale>("GrayScale", false),
    prop::Enum<O, &O::Performance, &O::SetPerformance>("Performance", JPEGPerformanceNames, jpegBestQuality),
};
using AX = TAXJPEGExportFormat;
// The control variant's quality defaults to 90, as its field does.
const TPropInfo kAXProps[] = {
    prop::Int<AX, &AX::Quality, &AX::SetQuality>("Quality", 90),
    prop::Bool<AX, &AX::GrayScale, &AX::SetGrayScale>("GrayScale", false),
};
}  // namespace

constinit const TClassInfo TJPEGExportOptions::Info{.Name = "TJPEGExportOptions",
                                                    .Parent = &TKivExportOptions::Info,
                                                    .Create = prop::New<TJPEGExportOptions>,
                                                    .Props = kOptionsProps};
constinit const TClassInfo TJPEGExportFormat::Info{.Name = "TJPEGExportFormat",
                                                   .Parent = &TKivExportFormat::Info,
                                                   .Create = prop::NewOwned<TJPEGExportFormat>,
                                                   .Props = {}};
constinit const TClassInfo TAXJPEGExportFormat::Info{.Name = "TAXJPEGExportFormat",
                                                     .Parent = &TJPEGExportFormat::Info,
                                                     .Create = prop::NewOwned<TAXJPEGExportFormat>,
                                                     .Props = kAXProps};

TKivExportOptions* TJPEGExportFormat::Options(bool create) {
  // Lazy: Options(false) returns null until the first Options(true).
  if (!options_ && create) options_ = std::make_unique<TJPEGExportOptions>();
  return options_.get();
}

image::JpegOptions TJPEGExportFormat::Settings() {
  const auto& o = static_cast<const TJPEGExportOptions&>(*TJPEGExportFormat::Options(true));
  // Only jpegBestSpeed sets the speed flag; every other performance value asks for best quality.
  return {o.Quality(), o.GrayScale(), o.Performance() == jpegBestSpeed};
}

image::JpegOptions TAXJPEGExportFormat::Settings() { return {quality_, grayScale_, false}; }

void TJPEGExportFormat::SaveToStream(std::ostream& stream) {
  // Checked before RenderBitmap, which dereferences the panel.
  CheckPanel();
  Write(stream, image::EncodeJpeg(*RenderBitmap(), Settings()));
}

}  // namespace kiv
