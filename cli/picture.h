// The pictures the commands write: the format comes from the output name's extension, among
// the registered export formats (PNG, JPEG, GIF, BMP, PCX, EMF, WMF, SVG).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "exchange/export_format.h"

namespace kiv {
class TCustomChart;
}

namespace kiv::cli {

// The format that writes files with the output name's extension (in any case), prepared for
// it; a device or a pipe without a picture extension gets PNG. Raises KivException naming
// every extension there is when the name has another or none.
std::unique_ptr<TKivExportFormat> PictureFormatFor(const std::string& output);

// The chart drawn at width x height by the format: the bytes of the file. PNG is written at
// a low zlib level: nearly as small, several times faster.
std::vector<std::uint8_t> EncodePicture(TCustomChart& chart, TKivExportFormat& format, int width, int height);

// Writes a whole file so that it appears complete or not at all: into a new file beside it,
// renamed over it once written; on any failure the new file goes and an earlier one stays.
// Devices and pipes are written in place.
void WriteFileWhole(const std::string& path, const std::vector<std::uint8_t>& bytes);

}  // namespace kiv::cli
