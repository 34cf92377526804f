// Files of a recording: enhanced metafile (EMF), placeable Windows metafile (WMF) and SVG.
// Each replays the records (MetafileDevice::Play) into a writer, so the file holds the
// same vector drawing as the recording, at the size of its bounds (the frame given to the
// recording), one logical unit per pixel.
//
// EMF keeps everything the device draws. WMF has 16-bit coordinates, 8-bit text (Windows-1252,
// other characters become "?"), no paths (they become polygons) and clips by rectangles only:
// an ellipse or a polygon clips as its bounding rectangle less rectangles of the pixels
// outside it. SVG draws the same
// pixels as the bitmap device wherever it can (crisp edges, the same figures and glyph
// positions), with text as text in the font's family.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::gdi {

class MetafileDevice;

std::vector<std::uint8_t> EncodeEmf(const MetafileDevice& metafile, const std::string& description = "");
std::vector<std::uint8_t> EncodeWmf(const MetafileDevice& metafile);
std::string EncodeSvg(const MetafileDevice& metafile, const std::string& title = "");

}  // namespace kiv::gdi
