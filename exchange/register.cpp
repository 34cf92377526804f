/*
 * Hands the class info of each of the seven picture formats to RegisterExportFormat, from BMP to
 * SVG. The metafile format's single entry covers both its enhanced and plain kinds, and the AX PNG
 * variant is not registered here.
 */
#include "exchange/register.h"

#include "exchange/export_bmp.h"
#include "exchange/export_gif.h"
#include "exchange/export_jpeg.h"
#include "exchange/export_metafile.h"
#include "exchange/export_pcx.h"
#include "exchange/export_png.h"
#include "exchange/export_svg.h"

namespace kiv {

void RegisterExportFormats() {
  RegisterExportFormat(TBMPExportFormat::Info);
  RegisterExportFormat(TEMFExportFormat::Info);
  RegisterExportFormat(TJPEGExportFormat::Info);
  RegisterExportFormat(TPNGExportFormat::Info);
  RegisterExportFormat(TGIFExportFormat::Info);
  RegisterExportFormat(TPCXExportFormat::Info);
  RegisterExportFormat(TSVGExportFormat::Info);
}

}  // namespace kiv
