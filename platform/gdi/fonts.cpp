/*
 * Turns a requested font into a loaded face and then into a face at one pixel size. A request is
 * lowercased and aliased, matched to a file through the match cache file or fontconfig, and opened
 * with FreeType; the resulting cairo face and its font-unit metrics are kept for the life of the
 * process. GetScaledFont turns those metrics into whole pixels and caches the result per face,
 * size and antialiasing. Every entry point holds the Cache mutex, and the match cache's own lock
 * is taken while it is held.
 */
#include "platform/gdi/fonts.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>

// Fontconfig loses a few hundred bytes while it parses its configuration, once per process;
// the leak checker of sanitized builds is told so.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace kiv::gdi::detail {

namespace {

// Names of the platform's common faces and the installed faces that stand in for them
// (the Liberation faces share their metrics; DejaVu Sans is the wide sans face).
struct Alias {
  const char* name;
  const char* family;
};
// GetFace compares the lowercased request against each name, so names here must be lower case or
// they never match.
constexpr Alias kAliases[] = {
    {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},
    {"arial narrow", "Liberation Sans Narrow"},
    {"times new roman", "Liberation Serif"},
    {"times", "Liberation Serif"},
    {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},
    {"verdana", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
    {"ms sans serif", "DejaVu Sans"},
    {"microsoft sans serif", "DejaVu Sans"},
    {"segoe ui", "DejaVu Sans"},
    {"lucida console", "DejaVu Sans Mono"},
};

// Works byte by byte, so "Arial" and "ARIAL" share one face entry.
std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Metrics are in font units and are scaled by em / upem in GetScaledFont. A face that failed to
// load keeps ft and face null and has fallback ascent and descent.
struct FaceEntry {
  FT_Face ft = nullptr;
  cairo_font_face_t* face = nullptr;
  std::string family;
  double upem = 2048;
  double ascent = 0, descent = 0;  // font units, descent positive
  double avgWidth = 0, maxWidth = 0;
  double underlinePos = 0, underlineThickness = 0;  // below the baseline
  double strikePos = 0, strikeSize = 0;             // above the baseline
};

// Faces are never removed, so a FaceEntry pointer stays valid and can serve as part of the key in
// scaled. The em part of that key is in 1/64 pixel.
struct Cache {
  std::mutex lock;
  FT_Library library = nullptr;
  bool fcReady = false;
  std::map<std::tuple<std::string, bool, bool>, std::unique_ptr<FaceEntry>> faces;
  std::map<std::tuple<const FaceEntry*, long, bool>, std::unique_ptr<ScaledFont>> scaled;
  ScaledFont none;  // used when no face can be loaded at all
};

// Never destroyed: fonts live as long as the process.
Cache& TheCache() {
  static Cache* cache = new Cache;
  return *cache;
}

// Finds the font file for a request through fontconfig, or through the cache file, which
// spares a short process the loading of the font configuration.
bool MatchFile(Cache& c, const std::string& family, bool bold, bool italic, std::string& file, int& index) {
  // A cache hit skips FcInit entirely. If FcInit fails, fcReady stays false and every later miss
  // tries it again.
  if (CachedFontMatch(family, bold, italic, file, index)) return true;
  if (!c.fcReady) c.fcReady = FcInit() == FcTrue;
  if (!c.fcReady) return false;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  // The generic family comes second, so the requested family is preferred and sans-serif is used
  // only when it is absent.
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  // Both substitutions must run before FcFontMatch, or configured aliases and default properties
  // are ignored.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  // The path read below points into match, so match is freed only after file has copied it.
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcChar8* path = nullptr;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path != nullptr;
  if (ok) {
    file = reinterpret_cast<const char*>(path);
    if (FcPatternGetInteger(match, FC_INDEX, 0, &index) != FcResultMatch) index = 0;
    // Only successful matches are written to the cache file.
    RememberFontMatch(family, bold, italic, file, index);
  }
  FcPatternDestroy(match);
  return ok;
}

const FaceEntry* GetFace(Cache& c, const std::string& name, bool bold, bool italic) {
  // The key keeps the requested name, and aliasing changes only the family that is searched for.
  auto key = std::make_tuple(Lower(name), bold, italic);
  if (auto it = c.faces.find(key); it != c.faces.end()) return it->second.get();
  std::string family = name;
  for (const auto& a : kAliases)
    if (std::get<0>(key) == a.name) family = a.family;
  auto entry = std::make_unique<FaceEntry>();
  std::string file;
  int index = 0;
  // A failed FreeType start is tried again on the next face that is not cached.
  if (c.library == nullptr && FT_Init_FreeType(&c.library) != 0) c.library = nullptr;
  if (c.library != nullptr && MatchFile(c, family, bold, italic, file, index) &&
      FT_New_Face(c.library, file.c_str(), index, &entry->ft) == 0) {
    FT_Face ft = entry->ft;
    entry->face = cairo_ft_font_face_create_for_ft_face(ft, 0);
    unsigned synth = 0;
    // Style is synthesized only when the file lacks it, for example a bold request that matched a
    // regular file.
    if (bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD)) synth |= CAIRO_FT_SYNTHESIZE_BOLD;
    if (italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC)) synth |= CAIRO_FT_SYNTHESIZE_OBLIQUE;
    if (synth != 0) cairo_ft_font_face_set_synthesize(entry->face, synth);
    entry->family = ft->family_name != nullptr ? ft->family_name : family;
    entry->upem = ft->units_per_EM > 0 ? ft->units_per_EM : 2048;
    entry->ascent = ft->ascender;
    // FreeType's descender is negative, and it is stored here as a positive value.
    entry->descent = -ft->descender;
    entry->maxWidth = ft->bbox.xMax - ft->bbox.xMin;
    // These are placeholders that the OS/2 table overrides when it has values.
    entry->avgWidth = entry->upem / 2;
    entry->underlinePos = -ft->underline_position;
    entry->underlineThickness = ft->underline_thickness;
    entry->strikePos = entry->ascent / 3;
    entry->strikeSize = ft->underline_thickness;
    // The Windows metrics of the OS/2 table decide the cell height, as on the platform.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        os2 != nullptr && os2->version != 0xFFFF) {
      // The Windows ascent and descent are used only when their sum is positive; otherwise
      // FreeType's values stay.
      if (os2->usWinAscent + os2->usWinDescent > 0) {
        entry->ascent = os2->usWinAscent;
        entry->descent = os2->usWinDescent;
      }
      if (os2->xAvgCharWidth > 0) entry->avgWidth = os2->xAvgCharWidth;
      if (os2->yStrikeoutSize > 0) {
        entry->strikePos = os2->yStrikeoutPosition;
        entry->strikeSize = os2->yStrikeoutSize;
      }
    }
  } else {
    // This is a fixed fallback based on upem: with 2048, ascent is 1853.44 and descent is 434.176.
    entry->ft = nullptr;
    entry->family = family;
    entry->ascent = 0.905 * entry->upem;
    entry->descent = 0.212 * entry->upem;
  }
  const FaceEntry* result = entry.get();
  // Failures are cached too, so a font installed later is not found by this process.
  c.faces.emplace(std::move(key), std::move(entry));
  return result;
}

}  // namespace

std::string ResolvedFamily(const std::string& name, bool bold, bool italic) {
  Cache& c = TheCache();
  std::lock_guard guard(c.lock);
  return GetFace(c, name, bold, italic)->family;
}

// Callers hold the Cache lock because glyphs_ is shared; LayoutText does this. A character the
// face lacks gets glyph index 0.
const ScaledFont::Glyph& ScaledFont::GetGlyph(char32_t codePoint) {
  if (auto it = glyphs_.find(codePoint); it != glyphs_.end()) return it->second;
  Glyph g;
  if (font != nullptr) {
    // The FT_Face of a scaled font may be used only between lock and unlock.
    FT_Face ft = cairo_ft_scaled_font_lock_face(font);
    if (ft != nullptr) {
      g.index = FT_Get_Char_Index(ft, codePoint);
      cairo_ft_scaled_font_unlock_face(font);
    }
    cairo_glyph_t glyph{g.index, 0, 0};
    cairo_text_extents_t ext;
    cairo_scaled_font_glyph_extents(font, &glyph, 1, &ext);
    g.advance = ext.x_advance;
  } else {
    // With no font, every character advances by half an em: em 13 gives 6.5, which rounds to 7.
    g.advance = std::round(em * 0.5);
  }
  return glyphs_.emplace(codePoint, g).first->second;
}

ScaledFont& GetScaledFont(const Font& font, double scale) {
  Cache& c = TheCache();
  std::lock_guard guard(c.lock);
  const FaceEntry* face = GetFace(c, font.Name, font.Bold, font.Italic);
  const double cell = face->ascent + face->descent;
  double em;
  // A negative height is the em size itself. A positive height is the cell height: height 16, upem
  // 2048 and cell 2288 give em 16 × 2048 / 2288 ≈ 14.32. A height of zero means 12 × scale.
  if (font.Height < 0)
    em = -static_cast<double>(font.Height) * scale;
  else if (font.Height > 0)
    em = font.Height * scale * face->upem / (cell > 0 ? cell : face->upem);
  else
    em = 12 * scale;
  // NaN or infinity becomes 12, and the result is then kept within 0 to 4096.
  em = std::clamp(std::isfinite(em) ? em : 12.0, 0.0, 4096.0);
  const bool antialias = font.Quality != FontQuality::NonAntialiased;
  // Sizes are keyed at 1/64 pixel, so 14.32 becomes 917 and nearby sizes share one entry.
  auto key = std::make_tuple(face, std::lround(em * 64), antialias);
  if (auto it = c.scaled.find(key); it != c.scaled.end()) return *it->second;
  if (c.scaled.size() >= 512) c.scaled.clear();  // a bound on zoom-driven sizes

  auto sf = std::make_unique<ScaledFont>();
  sf->em = em;
  sf->antialias = antialias;
  sf->face = face->face;
  const double k = em / face->upem;
  sf->metrics.Ascent = Round(face->ascent * k);
  sf->metrics.Descent = Round(face->descent * k);
  sf->metrics.Height = sf->metrics.Ascent + sf->metrics.Descent;
  // This is the part of the cell above the em, never negative.
  sf->metrics.InternalLeading = std::max(0, sf->metrics.Height - Round(em));
  sf->metrics.AveCharWidth = Round(face->avgWidth * k);
  sf->metrics.MaxCharWidth = Round(face->maxWidth * k);
  sf->underlinePos = Round(face->underlinePos * k);
  // Lines are at least one pixel thick, however small the size.
  sf->underlineThickness = std::max(1, Round(face->underlineThickness * k));
  sf->strikePos = Round(face->strikePos * k);
  sf->strikeThickness = std::max(1, Round(face->strikeSize * k));
  // Without a face or with a zero em, font stays null and GetGlyph uses half-em advances.
  if (face->face != nullptr && em > 0) {
    cairo_matrix_t fm, ctm;
    cairo_matrix_init_scale(&fm, em, em);
    cairo_matrix_init_identity(&ctm);
    sf->options = cairo_font_options_create();
    cairo_font_options_set_antialias(sf->options, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_font_options_set_hint_style(sf->options, CAIRO_HINT_STYLE_SLIGHT);
    cairo_font_options_set_hint_metrics(sf->options, CAIRO_HINT_METRICS_ON);
    sf->font = cairo_scaled_font_create(face->face, &fm, &ctm, sf->options);
    // A failed scaled font is dropped so that callers see null and fall back.
    if (cairo_scaled_font_status(sf->font) != CAIRO_STATUS_SUCCESS) {
      cairo_scaled_font_destroy(sf->font);
      sf->font = nullptr;
    }
  }
  ScaledFont& result = *sf;
  c.scaled.emplace(key, std::move(sf));
  return result;
}

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char b = s[i];
    // The lead byte decides the length: 110xxxxx gives 2, 1110xxxx gives 3, 11110xxx gives 4, and
    // anything else, continuation bytes included, gives 0.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    char32_t cp = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
    bool ok = len > 0 && i + len <= n;
    for (int k = 1; ok && k < len; ++k) {
      ok = (s[i + k] & 0xC0) == 0x80;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    // This rejects overlong forms, values above U+10FFFF and surrogates. For example, C0 80
    // decodes to 0 in two bytes, which is overlong.
    if (ok && ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) ||
               (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) || (cp >= 0xD800 && cp <= 0xDFFF)))
      ok = false;
    // Only one byte is skipped, so the next byte is examined again: E2 82 41 yields U+FFFD,
    // U+FFFD, 'A'.
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
    } else {
      out.push_back(cp);
      i += len;
    }
  }
  return out;
}

// Decoding runs outside the lock, and glyph lookups run inside it.
double LayoutText(ScaledFont& font, std::string_view text, double extra, std::vector<cairo_glyph_t>* glyphs) {
  const std::u32string cps = DecodeUtf8(text);
  if (glyphs != nullptr) {
    glyphs->clear();
    glyphs->reserve(cps.size());
  }
  double x = 0;
  {
    std::lock_guard guard(TheCache().lock);
    for (char32_t cp : cps) {
      const auto& g = font.GetGlyph(cp);
      if (glyphs != nullptr) glyphs->push_back({g.index, x, 0});
      // Extra is added after every character, the last included, so the returned width contains it
      // once per code point.
      x += g.advance + extra;
    }
  }
  return x;
}

}  // namespace kiv::gdi::detail
