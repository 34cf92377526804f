#include "cli/picture.h"

#include <sys/stat.h>

#include <sstream>

#include "chart/chart.h"
#include "control/register_all.h"
#include "core/exceptions.h"
#include "exchange/export_png.h"
#include "exchange/messages.h"

namespace kiv::cli {

namespace {
// zlib level 3: a quarter faster than the default level 6 on charts, whose flat colours
// compress well at any level, for files about a quarter larger.
constexpr int kPngCompression = 3;
}  // namespace

std::unique_ptr<TKivExportFormat> PictureFormatFor(const std::string& output) {
  RegisterAll();  // the formats, also where the program's start did not register them
  if (auto format = ExportFormatForFile(output)) return format;
  // Devices and pipes have no extension to go by: they get PNG.
  struct stat info;
  if (::stat(output.c_str(), &info) == 0 &&
      (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)))
    return std::make_unique<TPNGExportFormat>();
  std::string extensions;
  for (const std::string& e : ExportFileExtensions()) extensions += (extensions.empty() ? "" : ", ") + e;
  throw KivException(FormatMessage(KivMsg_ExportUnknownFormat, {output, extensions}));
}

std::vector<std::uint8_t> EncodePicture(TCustomChart& chart, TKivExportFormat& format, int width,
                                        int height) {
  if (auto* png = dynamic_cast<TPNGExportOptions*>(format.Options(true)))
    png->SetCompressionLevel(kPngCompression);
  format.SetPanel(&chart);
  format.SetWidth(width);
  format.SetHeight(height);
  std::ostringstream picture(std::ios::binary);
  format.SaveToStream(picture);
  format.SetPanel(nullptr);
  const std::string bytes = std::move(picture).str();
  return {bytes.begin(), bytes.end()};
}

}  // namespace kiv::cli
