#include "cli/picture.h"

#include <sstream>

#include "chart/chart.h"
#include "core/exceptions.h"
#include "exchange/export_png.h"
#include "exchange/messages.h"

namespace kiv::cli {

namespace {
constexpr int kPngCompression = 3;
}  // namespace

std::unique_ptr<TKivExportFormat> PictureFormatFor(const std::string& output) {
  if (auto format = ExportFormatForFile(output)) return format;
  std::string extensions;
  for (const std::string& e : ExportFileExtensions()) extensions += (extensions.empty() ? "" : ", ") + e;
  throw KivException(FormatMessage(MsgExportUnknownFormat, {output, extensions}));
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
