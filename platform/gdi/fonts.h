// Font faces and scaled fonts for the device: names resolved through fontconfig, faces
// loaded with FreeType and kept for the life of the process, scaled fonts and glyph
// advances cached by size, because text is drawn thousands of times per chart.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gdi/device.h"

namespace kiv::gdi::detail {

// A font at one pixel size, with its metrics in whole pixels.
struct ScaledFont {
  cairo_font_face_t* face = nullptr;  // null when no font is installed at all
  cairo_scaled_font_t* font = nullptr;
  cairo_font_options_t* options = nullptr;
  double em = 0;  // em height in pixels
  TextMetrics metrics;
  int underlinePos = 0, underlineThickness = 1;  // below the baseline, pixels
  int strikePos = 0, strikeThickness = 1;        // above the baseline, pixels
  bool antialias = true;

  struct Glyph {
    unsigned long index = 0;
    double advance = 0;
  };
  const Glyph& GetGlyph(char32_t codePoint);

 private:
  std::unordered_map<char32_t, Glyph> glyphs_;
};

// The scaled font for a logical font whose height is multiplied by scale (the mapping's
// vertical scale). Never null; never throws.
ScaledFont& GetScaledFont(const Font& font, double scale);

// The family name a requested font name resolves to ("Arial" -> "Liberation Sans").
std::string ResolvedFamily(const std::string& name, bool bold = false, bool italic = false);

// Lays out one line of UTF-8 text along the baseline from x = 0, with extra pixels after
// each character. Fills glyphs when given; returns the advance width in pixels.
double LayoutText(ScaledFont& font, std::string_view text, double extra, std::vector<cairo_glyph_t>* glyphs);

// The font file and face index the font match cache holds for a request (the family after
// aliasing), when the cache is on and the entry is still valid.
bool CachedFontMatch(const std::string& family, bool bold, bool italic, std::string& file, int& index);
// Records a request's match in the cache when the cache is on.
void RememberFontMatch(const std::string& family, bool bold, bool italic, const std::string& file, int index);

// Decodes UTF-8, invalid bytes becoming U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace kiv::gdi::detail
