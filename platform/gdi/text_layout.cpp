/*
 * Lays out one line of text and turns it into path outlines. LayoutLine picks the scaled font and
 * measures the text, optionally keeping glyph positions. It also converts the escapement to
 * radians and derives the baseline offset (ox, oy) from the alignment flags. AddTextOutline
 * replays those glyphs, shifted by that offset, through cairo, translated to the reference point
 * and rotated about it, then copies cairo's path into a PathData. Glyph outlines are added only if
 * the line was laid out with withGlyphs set; otherwise only the underline and strike-out bars are.
 */
#include "platform/gdi/text_layout.h"

#include <cmath>
#include <numbers>

namespace kiv::gdi::detail {

TextLine LayoutLine(const Font& font, unsigned align, int charExtra, double scaleX, double scaleY,
                    std::string_view text, bool withGlyphs) {
  TextLine t;
  // The absolute scales are used so that a mirrored mapping still gives a positive font size and a
  // non-negative character spacing.
  t.font = &GetScaledFont(font, std::abs(scaleY));
  t.width = LayoutText(*t.font, text, charExtra * std::abs(scaleX), withGlyphs ? &t.glyphs : nullptr);
  // Escapement is in tenths of a degree, so 900 gives 90 degrees, which is pi/2.
  t.angle = font.Escapement / 10.0 * std::numbers::pi / 180.0;
  const double w = std::round(t.width);
  // The horizontal choice is read by masking with TA_CENTER, and anything other than centre or
  // right counts as left. For a width of 101.4, rounded to 101 and centred, ox is -50.
  switch (align & TA_CENTER) {
    case TA_CENTER:
      t.ox = -std::floor(w / 2);
      break;
    case TA_RIGHT:
      t.ox = -w;
      break;
    default:
      t.ox = 0;
      break;
  }
  // The y axis points down. Bottom alignment puts the baseline one descent above the reference
  // point, and top alignment (the default) puts it one ascent below.
  switch (align & TA_BASELINE) {
    case TA_BASELINE:
      t.oy = 0;
      break;
    case TA_BOTTOM:
      t.oy = -t.font->metrics.Descent;
      break;
    default:
      t.oy = t.font->metrics.Ascent;
      break;
  }
  return t;
}

void AddTextOutline(PathData& path, const TextLine& line, const Font& font, PointF ref) {
  const ScaledFont& f = *line.font;
  // An unbounded surface: an image surface would drop glyphs far outside its pixels.
  cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_ALPHA, nullptr);
  cairo_t* c = cairo_create(s);
  cairo_translate(c, ref.x, ref.y);
  // The angle is counter-clockwise but device y grows downward, hence the negated rotation.
  if (line.angle != 0) cairo_rotate(c, -line.angle);
  if (f.face != nullptr && !line.glyphs.empty()) {
    // Copied so that the offset can be applied without changing the const line.
    std::vector<cairo_glyph_t> glyphs = line.glyphs;
    for (auto& g : glyphs) g.x += line.ox, g.y += line.oy;
    cairo_set_font_face(c, f.face);
    cairo_set_font_size(c, f.em);
    cairo_set_font_options(c, f.options);
    cairo_glyph_path(c, glyphs.data(), static_cast<int>(glyphs.size()));
  }
  const double w = std::round(line.width);
  // The bars use the same rounded width as the alignment offset, so they match the aligned text.
  if (font.Underline) cairo_rectangle(c, line.ox, line.oy + f.underlinePos, w, f.underlineThickness);
  if (font.StrikeOut) cairo_rectangle(c, line.ox, line.oy - f.strikePos, w, f.strikeThickness);
  // Resetting the matrix makes cairo_copy_path return points with the translation and rotation
  // already applied, in device pixels.
  cairo_identity_matrix(c);
  cairo_path_t* cp = cairo_copy_path(c);
  if (cp->status == CAIRO_STATUS_SUCCESS) {
    // Each record spans header.length entries, its header plus its points, so stepping by it lands
    // on the next header.
    for (int i = 0; i < cp->num_data; i += cp->data[i].header.length) {
      const cairo_path_data_t* d = &cp->data[i];
      switch (d->header.type) {
        case CAIRO_PATH_MOVE_TO:
          path.MoveTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_LINE_TO:
          path.LineTo(d[1].point.x, d[1].point.y);
          break;
        case CAIRO_PATH_CURVE_TO:
          path.CurveTo({d[1].point.x, d[1].point.y}, {d[2].point.x, d[2].point.y},
                       {d[3].point.x, d[3].point.y});
          break;
        case CAIRO_PATH_CLOSE_PATH:
          path.Close();
          break;
      }
    }
  }
  // The copied path is destroyed whatever its status, before the context and surface that made it.
  cairo_path_destroy(cp);
  cairo_destroy(c);
  cairo_surface_destroy(s);
}

}  // namespace kiv::gdi::detail
