/*
 * Saves the chart as PCX. The panel is checked, then rendered to a bitmap, which the image encoder
 * turns into PCX bytes for the stream. The class info gives the format a factory and no properties
 * of its own.
 */
#include "exchange/export_pcx.h"

#include "core/propbuild.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv {

constinit const TClassInfo TPCXExportFormat::Info{.Name = "TPCXExportFormat",
                                                  .Parent = &TKivExportFormat::Info,
                                                  .Create = prop::NewOwned<TPCXExportFormat>,
                                                  .Props = {}};

void TPCXExportFormat::SaveToStream(std::ostream& stream) {
  CheckPanel();
  Write(stream, image::EncodePcx(*RenderBitmap()));
}

}  // namespace kiv
