// One line of text placed for drawing: the glyphs along the baseline, the start of the
// baseline relative to the reference point by the alignment flags, and the outlines of the
// glyphs for paths. Shared by the bitmap device and the metafile file writers, so that a
// text lands on the same pixels whichever of them draws it.
#pragma once

#include <cairo.h>

#include <string_view>
#include <vector>

#include "platform/gdi/device.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/geometry.h"

namespace kiv::gdi::detail {

struct TextLine {
  ScaledFont* font = nullptr;
  std::vector<cairo_glyph_t> glyphs;  // x along the baseline from its start, y 0
  double width = 0;                   // advance width, device pixels
  double angle = 0;                   // radians, counter-clockwise (the font's escapement)
  double ox = 0, oy = 0;              // baseline start relative to the reference point, in the text's frame
};

// Lays out the text in the font scaled by (scaleX, scaleY), with extra logical units after
// each character, placed by the alignment flags (TA_LEFT/RIGHT/CENTER, TA_TOP/BASELINE/BOTTOM).
TextLine LayoutLine(const Font& font, unsigned align, int charExtra, double scaleX, double scaleY,
                    std::string_view text, bool withGlyphs);

// Adds the outlines of the glyphs and of the underline and strike-out bars of a line whose
// reference point is ref (device pixels) to the path.
void AddTextOutline(PathData& path, const TextLine& line, const Font& font, PointF ref);

}  // namespace kiv::gdi::detail
