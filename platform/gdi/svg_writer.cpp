// SVG of a recording. Shapes are written with the figures the bitmap device fills and
// strokes (fills on pixel corners, outlines on pixel centres) and drawn with crisp edges,
// so that a renderer paints the pixels the bitmap device paints. Text stays text, in the
// font's family, with every character at the position of our own layout. Clip regions
// become nested groups, one per shape of the region.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <numbers>
#include <span>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/gdi/record_writer.h"
#include "platform/image/image.h"

namespace kiv::gdi {

namespace {

using detail::ArcKind;
using detail::PathData;
using detail::PathOp;

void AppendNumber(std::string& out, double v) {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, -1e9, 1e9);
  char buf[32];
  const double r = std::round(v);
  // Values within 0.005 of a whole number are written as integers; otherwise two decimals with
  // trailing zeros removed, so 2.5 is written as "2.5" and 3.996 as "4".
  if (std::abs(v - r) < 0.005) {
    const auto res = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(r));
    out.append(buf, res.ptr);
    return;
  }
  auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  char* end = res.ptr;
  while (end[-1] == '0') --end;
  out.append(buf, end);
}

std::string Number(double v) {
  std::string s;
  AppendNumber(s, v);
  return s;
}

std::string Hex(TColor color) {
  static const char* digits = "0123456789abcdef";
  // ColorRef has red in the low byte, so the digits come out as #rrggbb; for example, 0x00336699
  // gives "#996633".
  const std::uint32_t c = detail::ColorRef(color);
  const std::uint8_t rgb[3] = {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                               static_cast<std::uint8_t>(c >> 16)};
  std::string s = "#";
  for (std::uint8_t v : rgb) {
    s += digits[v >> 4];
    s += digits[v & 15];
  }
  return s;
}

void AppendEscaped(std::string& out, std::u32string_view text) {
  for (char32_t c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        continue;
      case '<':
        out += "&lt;";
        continue;
      case '>':
        out += "&gt;";
        continue;
      case '"':
        out += "&quot;";
        continue;
      default:
        break;
    }
    // Characters below 0x20, surrogate code points and U+FFFE/U+FFFF are written as U+FFFD, since
    // XML 1.0 does not accept most of them.
    if (c < 0x20 || (c >= 0xD800 && c <= 0xDFFF) || c == 0xFFFE || c == 0xFFFF) c = 0xFFFD;
    // Code points are then encoded as UTF-8 in 1 to 4 bytes.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
}

std::string Escaped(std::string_view utf8) {
  std::string s;
  AppendEscaped(s, detail::DecodeUtf8(utf8));
  return s;
}

// Path data, every point moved by offset.
std::string PathText(const PathData& p, double offset) {
  // last starts as Close so that the first Line after a Move gets its own L.
  std::string d;
  PathOp::Kind last = PathOp::Close;
  for (const PathOp& op : p.ops) {
    switch (op.kind) {
      case PathOp::Move:
        d += 'M';
        break;
      case PathOp::Line:
        // Lines that follow lines share one L command, for example "M0 0L10 0 10 10Z".
        if (last == PathOp::Line)
          d += ' ';
        else
          d += 'L';
        break;
      case PathOp::Curve:
        d += 'C';
        for (int i = 0; i < 2; ++i) {
          AppendNumber(d, op.p[i].x + offset);
          d += ' ';
          AppendNumber(d, op.p[i].y + offset);
          d += ' ';
        }
        AppendNumber(d, op.p[2].x + offset);
        d += ' ';
        AppendNumber(d, op.p[2].y + offset);
        last = op.kind;
        continue;
      case PathOp::Close:
        d += 'Z';
        last = op.kind;
        continue;
    }
    AppendNumber(d, op.p[0].x + offset);
    d += ' ';
    AppendNumber(d, op.p[0].y + offset);
    last = op.kind;
  }
  return d;
}

const char* Base64Digits() { return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"; }

std::string Base64(const std::vector<std::uint8_t>& data) {
  const char* digits = Base64Digits();
  std::string s;
  s.reserve((data.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Whole groups of three bytes give four digits each.
  for (; i + 2 < data.size(); i += 3) {
    const std::uint32_t v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    s += digits[v >> 18];
    s += digits[(v >> 12) & 63];
    s += digits[(v >> 6) & 63];
    s += digits[v & 63];
  }
  // A final group of one byte gives two digits and "==", and one of two bytes gives three digits
  // and "=".
  if (i < data.size()) {
    const std::uint32_t v = (data[i] << 16) | (i + 1 < data.size() ? data[i + 1] << 8 : 0);
    s += digits[v >> 18];
    s += digits[(v >> 12) & 63];
    s += i + 1 < data.size() ? digits[(v >> 6) & 63] : '=';
    s += '=';
  }
  return s;
}

// The part of an image a drawing shows, mirrored as asked.
Bitmap Part(const Bitmap& image, const TRect& src, bool mirrorX, bool mirrorY) {
  // The part has the size of src, and its rows and columns are read in reverse when mirrored.
  Bitmap part(src.right - src.left, src.bottom - src.top);
  for (int y = 0; y < part.Height(); ++y) {
    const std::uint32_t* row = image.Row(src.top + (mirrorY ? part.Height() - 1 - y : y));
    std::uint32_t* dst = part.Row(y);
    for (int x = 0; x < part.Width(); ++x) dst[x] = row[src.left + (mirrorX ? part.Width() - 1 - x : x)];
  }
  return part;
}

std::string PngData(const Bitmap& image, std::int64_t transparent) {
  return "data:image/png;base64," + Base64(image::EncodePng(image, 6, transparent));
}

// Builds the SVG as one string in out_. open_ mirrors the nested clip groups currently open,
// layers_ holds insertion offsets for opacity groups, and clips_ and patterns_ remove duplicate
// definitions by their content.
class SvgWriter final : public detail::VectorDevice {
 public:
  SvgWriter(int width, int height, const std::string& title) {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ +=
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "version=\"1.1\"";
    // The viewBox equals the width and height, so one user unit is one pixel.
    out_ += " width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
            "\" viewBox=\"0 0 " + std::to_string(width) + " " + std::to_string(height) +
            "\" shape-rendering=\"crispEdges\">\n";
    if (!title.empty()) out_ += "<title>" + Escaped(title) + "</title>\n";
  }

  // Closes every layer and then every group, and moves out_ out, so it is meant to be called once
  // at the end.
  std::string Finish() {
    while (!layers_.empty()) EndLayer(0);
    while (!open_.empty()) CloseGroup();
    out_ += "</svg>\n";
    return std::move(out_);
  }

  // A layer is a group with an opacity; the clip groups close at its edges so that the
  // groups nest.
  void BeginLayer() override {
    while (!open_.empty()) CloseGroup();
    // Clip groups are closed first so that the layer's group opens at top level; drawing inside
    // the layer reopens them through SyncClip.
    layers_.push_back(out_.size());
  }

  void EndLayer(int transparency) override {
    if (layers_.empty()) return;
    while (!open_.empty()) CloseGroup();
    const std::size_t at = layers_.back();
    layers_.pop_back();
    const int t = std::clamp(transparency, 0, 100);
    // The opacity group is inserted at the layer's start only when the layer is done and its
    // transparency is known. Transparency 0, or a layer that drew nothing, adds no group;
    // transparency 25 gives opacity 0.75. Outer layers' offsets lie before the insertion and stay
    // valid.
    if (t == 0 || at == out_.size()) return;
    out_.insert(at, "<g opacity=\"" + Number((100 - t) / 100.0) + "\">\n");
    out_ += "</g>\n";
  }

 protected:
  void DrawLine(TPoint from, TPoint to) override {
    PathData p;
    p.MoveTo(from.x, from.y);
    p.LineTo(to.x, to.y);
    Stroke(p, false);
  }

  void DrawPolyline(const TPoint* points, int count) override {
    PathData p;
    p.AddPolygon(points, count, false);
    Stroke(p, false);
  }

  void DrawPolygon(const TPoint* points, int count) override {
    PathData p;
    p.AddPolygon(points, count, true);
    // A polygon's fill and outline are the same figure; the Shape step decides the offset.
    Shape(p, p, fillMode_ == WINDING);
  }

  void DrawPolyPolygon(const TPoint* points, const int* counts, int polygons) override {
    PathData p;
    // at advances past every polygon, including those with fewer than 2 points that are skipped.
    for (int i = 0, at = 0; i < polygons; at += counts[i], ++i)
      if (counts[i] >= 2) p.AddPolygon(points + at, counts[i], true);
    Shape(p, p, fillMode_ == WINDING);
  }

  void DrawBezier(const TPoint* points, int count) override {
    PathData p;
    p.MoveTo(points[0].x, points[0].y);
    // points[0] is the start and every following group of three is one curve; an incomplete final
    // group is ignored.
    for (int i = 1; i + 2 < count; i += 3)
      p.CurveTo({double(points[i].x), double(points[i].y)},
                {double(points[i + 1].x), double(points[i + 1].y)},
                {double(points[i + 2].x), double(points[i + 2].y)});
    Stroke(p, false);
  }

  void DrawRectangle(const TRect& r) override {
    const double i = Inset();
    PathData outline;
    // The outline runs through pixel centres from left to right - 1, and PathText adds 0.5. With
    // an InsideFrame pen of width 5 on 0..20, the inset is 2, the outline lies at 2.5 and 17.5,
    // and the stroke covers 0..20.
    outline.AddRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
    // The fill covers the whole rectangle from corner to corner, and the outline is drawn on top
    // of it.
    if (BrushVisible()) FillBox(r, brush_, false);
    Stroke(outline, true);
  }

  void DrawEllipse(const TRect& r) override {
    const double i = Inset();
    PathData fill, outline;
    fill.AddEllipse(r.left, r.top, r.right, r.bottom);
    outline.AddEllipse(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
    Shape(fill, outline, true);
  }

  void DrawRoundRect(const TRect& r, int cornerW, int cornerH) override {
    const double i = Inset();
    PathData fill, outline;
    fill.AddRoundRect(r.left, r.top, r.right, r.bottom, cornerW, cornerH);
    outline.AddRoundRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, cornerW, cornerH);
    Shape(fill, outline, true);
  }

  void DrawArc(ArcKind kind, const TRect& r, TPoint s, TPoint e) override {
    double start, sweep;
    // The start and end points are taken at their pixel centres.
    detail::ArcAngles(r.left, r.top, r.right, r.bottom, s.x + 0.5, s.y + 0.5, e.x + 0.5, e.y + 0.5, start,
                      sweep);
    // Open arcs are only stroked and take no inset.
    const double i = kind == ArcKind::Open ? 0 : Inset();
    PathData fill, outline;
    outline.AddArc(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, start, sweep, kind);
    if (kind == ArcKind::Open) {
      Stroke(outline, false);
      return;
    }
    fill.AddArc(r.left, r.top, r.right, r.bottom, start, sweep, kind);
    Shape(fill, outline, true);
  }

  void DrawFillRect(const TRect& r) override { FillBox(r, brush_, true); }

  void DrawPatBlt(const TRect& r, std::uint32_t rop) override {
    SyncClip();
    std::string paint, blend;
    // Only these four raster operations are drawn; any other leaves no element.
    if (rop == WHITENESS) {
      paint = "#ffffff";
    } else if (rop == BLACKNESS) {
      paint = "#000000";
    } else if (rop == DSTINVERT || rop == PATINVERT) {
      // Inverting and exclusive-or, as the difference blend (exact for black and white).
      paint = rop == DSTINVERT ? "#ffffff" : Hex(brush_.Color);
      blend = " style=\"mix-blend-mode:difference\"";
    } else {
      return;
    }
    RectElement(r, paint, blend);
  }

  void DrawPixel(int x, int y, TColor color) override {
    SyncClip();
    RectElement({x, y, x + 1, y + 1}, Hex(color), "");
  }

  void DrawText(const detail::TextRun& run) override {
    SyncClip();
    const detail::ScaledFont& f = *run.line.font;
    if ((run.options & ETO_OPAQUE) && run.rect) RectElement(*run.rect, Hex(bkColor_), "");
    const bool clipped = (run.options & ETO_CLIPPED) && run.rect;
    if (clipped)
      OpenGroup(ShapeClip(Region::FromRect(*run.rect).Shapes()[0]));  // closed below, not a clip level
    std::string transform;
    if (run.line.angle != 0) {
      // The layout angle in radians is turned into degrees and negated, since SVG's rotate turns
      // clockwise on a y-down canvas; it rotates about the reference point.
      transform = " transform=\"rotate(" + Number(-run.line.angle * 180 / std::numbers::pi) + " " +
                  std::to_string(run.ref.x) + " " + std::to_string(run.ref.y) + ")\"";
    }
    const double x0 = run.ref.x + run.line.ox, baseline = run.ref.y + run.line.oy;
    const double width = std::round(run.line.width);
    if (bkMode_ == OPAQUE && width > 0) {
      // The opaque background spans from ascent above the baseline down through the font height,
      // across the rounded line width.
      out_ += "<rect x=\"" + Number(x0) + "\" y=\"" + Number(baseline - f.metrics.Ascent) + "\" width=\"" +
              Number(width) + "\" height=\"" + std::to_string(f.metrics.Height) + "\" fill=\"" +
              Hex(bkColor_) + "\"" + transform + "/>\n";
    }
    const std::u32string chars = detail::DecodeUtf8(run.text);
    if (!chars.empty()) {
      out_ += "<text x=\"";
      for (std::size_t i = 0; i < chars.size(); ++i) {
        if (i > 0) out_ += ' ';
        // Each character gets its own x from the layout, so the renderer places the glyphs where
        // the bitmap device does; characters beyond the glyph list get x0.
        AppendNumber(out_, x0 + (i < run.line.glyphs.size() ? run.line.glyphs[i].x : 0));
      }
      out_ += "\" y=\"" + Number(baseline) + "\" font-family=\"" + FontFamily() + "\" font-size=\"" +
              Number(f.em) + "\"";
      if (font_.Bold) out_ += " font-weight=\"bold\"";
      if (font_.Italic) out_ += " font-style=\"italic\"";
      if (font_.Underline || font_.StrikeOut)
        out_ += std::string(" text-decoration=\"") + (font_.Underline ? "underline" : "") +
                (font_.Underline && font_.StrikeOut ? " " : "") + (font_.StrikeOut ? "line-through" : "") +
                "\"";
      if (!f.antialias) out_ += " text-rendering=\"optimizeSpeed\"";
      // xml:space="preserve" keeps runs of spaces, whose positions are listed in x.
      out_ += " fill=\"" + Hex(textColor_) + "\"" + transform + " xml:space=\"preserve\">";
      AppendEscaped(out_, chars);
      out_ += "</text>\n";
    }
    if (clipped) out_ += "</g>\n";
  }

  void DrawPath(const PathData& path, bool fill, bool stroke, bool winding) override {
    // Fills lie on pixel corners (offset 0) and strokes on pixel centres.
    if (fill) Fill(path, 0, winding);
    if (stroke) Stroke(path, false);
  }

  void DrawImage(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t,
                 std::int64_t transparent) override {
    SyncClip();
    // A destination with right left of left, or bottom above top, means the image is drawn
    // mirrored; the rectangle is then normalized.
    const bool mirrorX = dest.right < dest.left, mirrorY = dest.bottom < dest.top;
    const TRect d{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                  std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
    const Bitmap part = Part(image, src, mirrorX, mirrorY);
    // The raster operation is not used; the part is embedded as a PNG stretched to the destination
    // without keeping its aspect ratio.
    out_ += "<image x=\"" + std::to_string(d.left) + "\" y=\"" + std::to_string(d.top) + "\" width=\"" +
            std::to_string(d.right - d.left) + "\" height=\"" + std::to_string(d.bottom - d.top) +
            "\" preserveAspectRatio=\"none\" image-rendering=\"optimizeSpeed\" xlink:href=\"" +
            PngData(part, transparent) + "\"/>\n";
  }

 private:
  double Inset() const {
    const double w = GeometricPenWidth();
    // Only an InsideFrame pen wider than 1 is pulled inwards, by half its width less the centre
    // pixel.
    return pen_.Style == PenStyle::InsideFrame && w > 1 ? (w - 1) / 2 : 0;
  }

  // The colour a pen or brush paints with under the raster operation.
  std::string RopColor(TColor color) const {
    switch (rop2_) {
      case R2_BLACK:
        return "#000000";
      case R2_WHITE:
        return "#ffffff";
      case R2_NOTCOPYPEN:
        return Hex(static_cast<TColor>(~detail::ColorRef(color) & 0xFFFFFFu));
      default:
        // Raster operations other than these three paint the plain colour.
        return Hex(color);
    }
  }

  // The paint of a brush: a colour or a pattern.
  std::string BrushPaint(const Brush& brush) {
    if (brush.Style == BrushStyle::Hatch) {
      // A hatch pattern is keyed by hatch, colour and, when opaque, background colour, so each
      // combination is defined once.
      std::string key = "h" + std::to_string(static_cast<int>(brush.Hatch)) + Hex(brush.Color) +
                        (bkMode_ == OPAQUE ? Hex(bkColor_) : "");
      // The id is computed from the count before insertion, so ids run p1, p2 and so on; when the
      // key exists, the new id is discarded.
      auto [it, added] = patterns_.emplace(key, "p" + std::to_string(patterns_.size() + 1));
      if (added) {
        out_ += "<defs><pattern id=\"" + it->second +
                "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"8\" height=\"8\">";
        if (bkMode_ == OPAQUE) out_ += "<rect width=\"8\" height=\"8\" fill=\"" + Hex(bkColor_) + "\"/>";
        out_ += "<path fill=\"" + Hex(brush.Color) + "\" d=\"";
        // An 8×8 tile anchored at the origin, with one 1×1 square for each set bit of the hatch.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x)
            if (detail::HatchBit(brush.Hatch, x, y))
              out_ += "M" + std::to_string(x) + " " + std::to_string(y) + "h1v1h-1z";
        out_ += "\"/></pattern></defs>\n";
      }
      return "url(#" + it->second + ")";
    }
    if (brush.Style == BrushStyle::Pattern && brush.Pattern && !brush.Pattern->Empty()) {
      const Bitmap& img = *brush.Pattern;
      // Pattern bitmaps are keyed by their address, so each bitmap object is embedded once.
      const std::string key = "b" + std::to_string(reinterpret_cast<std::uintptr_t>(&img));
      auto [it, added] = patterns_.emplace(key, "p" + std::to_string(patterns_.size() + 1));
      if (added) {
        out_ += "<defs><pattern id=\"" + it->second +
                "\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"" + std::to_string(img.Width()) +
                "\" height=\"" + std::to_string(img.Height()) + "\"><image width=\"" +
                std::to_string(img.Width()) + "\" height=\"" + std::to_string(img.Height()) +
                "\" image-rendering=\"optimizeSpeed\" xlink:href=\"" + PngData(img, -1) +
                "\"/></pattern></defs>\n";
      }
      return "url(#" + it->second + ")";
    }
    return RopColor(brush.Color);
  }

  // Stroke attributes of the pen; dashed says whether the pen leaves gaps.
  std::string StrokeAttributes(bool closed, bool* dashed) const {
    const double width = GeometricPenWidth();
    std::string a = " stroke=\"" + RopColor(pen_.Color) + "\"";
    // A cosmetic pen writes no stroke-width and keeps SVG's default of 1.
    if (width > 0) a += " stroke-width=\"" + Number(width) + "\"";
    // A cosmetic pen gets square caps on closed figures, so that corners are filled, and butt caps
    // on open ones.
    const char* cap = width == 0                         ? (closed ? "square" : "butt")
                      : pen_.EndCap == PenEndCap::Square ? "square"
                      : pen_.EndCap == PenEndCap::Flat   ? "butt"
                                                         : "round";
    const char* join = width == 0 || pen_.Join == PenJoin::Miter ? "miter"
                       : pen_.Join == PenJoin::Bevel             ? "bevel"
                                                                 : "round";
    if (std::string_view(cap) != "butt") a += std::string(" stroke-linecap=\"") + cap + "\"";
    if (std::string_view(join) != "miter") a += std::string(" stroke-linejoin=\"") + join + "\"";
    static const double dash[] = {18, 6}, dot[] = {3, 3}, dashDot[] = {9, 6, 3, 6},
                        dashDotDot[] = {9, 3, 3, 3, 3, 3}, alt[] = {1, 1}, gDash[] = {3, 1}, gDot[] = {1, 1},
                        gDashDot[] = {3, 1, 1, 1}, gDashDotDot[] = {3, 1, 1, 1, 1, 1};
    std::span<const double> runs;
    switch (pen_.Style) {
      case PenStyle::Dash:
        runs = width == 0 ? std::span<const double>(dash) : gDash;
        break;
      case PenStyle::Dot:
        runs = width == 0 ? std::span<const double>(dot) : gDot;
        break;
      case PenStyle::DashDot:
        runs = width == 0 ? std::span<const double>(dashDot) : gDashDot;
        break;
      case PenStyle::DashDotDot:
        runs = width == 0 ? std::span<const double>(dashDotDot) : gDashDotDot;
        break;
      case PenStyle::Alternate:
        runs = alt;
        break;
      default:
        break;
    }
    *dashed = !runs.empty();
    if (*dashed) {
      a += " stroke-dasharray=\"";
      for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i > 0) a += ' ';
        // Cosmetic runs are in pixels, and geometric runs scale with the width; for example, Dash
        // at width 4 gives "12 4".
        AppendNumber(a, runs[i] * (width == 0 ? 1 : width));
      }
      a += "\"";
    }
    return a;
  }

  // Strokes a figure of pixel centres with the pen.
  void Stroke(const PathData& p, bool closed) {
    if (!PenVisible() || p.Empty()) return;
    SyncClip();
    bool dashed = false;
    const std::string attributes = StrokeAttributes(closed, &dashed);
    const std::string d = PathText(p, 0.5);
    if (dashed && bkMode_ == OPAQUE) {
      // The gaps of a styled pen take the background colour.
      std::string under = attributes.substr(0, attributes.find(" stroke-dasharray"));
      under.replace(under.find("stroke=\"") + 8, 7, Hex(bkColor_));
      out_ += "<path fill=\"none\"" + under + " d=\"" + d + "\"/>\n";
    }
    out_ += "<path fill=\"none\"" + attributes + " d=\"" + d + "\"/>\n";
  }

  // Fills a figure with the brush, its points moved by offset.
  void Fill(const PathData& p, double offset, bool winding) {
    if (!BrushVisible() || p.Empty()) return;
    SyncClip();
    const std::string paint = BrushPaint(brush_);
    out_ += "<path fill=\"" + paint + "\"" + (winding ? "" : " fill-rule=\"evenodd\"") + " d=\"" +
            PathText(p, offset) + "\"/>\n";
  }

  // A closed shape as the bitmap device draws it: under a visible pen the brush fills the
  // outline's inside, without one the shape's own figure.
  void Shape(const PathData& fill, const PathData& outline, bool winding) {
    if (PenVisible()) {
      // Under a visible pen the fill uses the outline at pixel centres, the same figure the stroke
      // then follows.
      Fill(outline, 0.5, winding);
      Stroke(outline, true);
    } else {
      Fill(fill, 0, winding);
    }
  }

  void RectElement(const TRect& r, const std::string& paint, const std::string& extra) {
    out_ += "<rect x=\"" + std::to_string(r.left) + "\" y=\"" + std::to_string(r.top) + "\" width=\"" +
            std::to_string(r.right - r.left) + "\" height=\"" + std::to_string(r.bottom - r.top) +
            "\" fill=\"" + paint + "\"" + extra + "/>\n";
  }

  // A rectangle filled with a brush; fills by FillRect ignore the pen's raster operation.
  void FillBox(const TRect& r, const Brush& brush, bool plainCopy) {
    SyncClip();
    const int rop = rop2_;
    // rop2_ is reset only for this element and restored afterwards, so RopColor gives the brush's
    // own colour.
    if (plainCopy) rop2_ = R2_COPYPEN;
    RectElement(r, BrushPaint(brush), "");
    rop2_ = rop;
  }

  std::string FontFamily() const {
    auto clean = [](std::string s) {
      // Quotes and markup characters are removed so that the names cannot break the attribute or
      // its quoting.
      std::erase_if(s, [](char c) { return c == '\'' || c == '"' || c == '<' || c == '>' || c == '&'; });
      return s;
    };
    std::string family = "'" + clean(font_.Name) + "'";
    const std::string resolved = clean(detail::ResolvedFamily(font_.Name, font_.Bold, font_.Italic));
    // The resolved family is added as a fallback only when it differs from the requested name.
    if (!resolved.empty() && resolved != clean(font_.Name)) family += ", '" + resolved + "'";
    return family;
  }

  // ---- Clipping: one group per shape of the region ----

  std::string ShapeClip(const Region::Shape& s) {
    std::string body;
    const TRect& b = s.Bounds;
    PathData p;
    switch (s.Type) {
      case Region::Kind::Rect:
        body = "<rect x=\"" + std::to_string(b.left) + "\" y=\"" + std::to_string(b.top) + "\" width=\"" +
               std::to_string(std::max(b.right - b.left, 0)) + "\" height=\"" +
               std::to_string(std::max(b.bottom - b.top, 0)) + "\"/>";
        break;
      case Region::Kind::Ellipse:
        p.AddEllipse(b.left, b.top, b.right, b.bottom);
        body = "<path d=\"" + PathText(p, 0) + "\"/>";
        break;
      case Region::Kind::RoundRect:
        p.AddRoundRect(b.left, b.top, b.right, b.bottom, s.CornerW, s.CornerH);
        body = "<path d=\"" + PathText(p, 0) + "\"/>";
        break;
      case Region::Kind::Polygons:
        for (const auto& poly : s.Polys) {
          for (std::size_t k = 0; k < poly.size(); ++k)
            k == 0 ? p.MoveTo(poly[k].x, poly[k].y) : p.LineTo(poly[k].x, poly[k].y);
          p.Close();
        }
        body = std::string("<path") + (s.FillMode == ALTERNATE ? " clip-rule=\"evenodd\"" : "") + " d=\"" +
               PathText(p, 0) + "\"/>";
        break;
    }
    // Clip paths are shared by identical markup, with ids c1, c2 and so on.
    auto [it, added] = clips_.emplace(body, "c" + std::to_string(clips_.size() + 1));
    if (added) out_ += "<defs><clipPath id=\"" + it->second + "\">" + body + "</clipPath></defs>\n";
    return it->second;
  }

  void OpenGroup(const std::string& clipId) { out_ += "<g clip-path=\"url(#" + clipId + ")\">\n"; }
  void CloseGroup() {
    out_ += "</g>\n";
    // The pop is guarded because DrawText closes its own group without an entry in open_.
    if (!open_.empty()) open_.pop_back();
  }

  void SyncClip() {
    std::vector<Region::Shape> want;
    if (clip_) {
      want = clip_->Shapes();
      // An empty region becomes a zero-size rectangle, so nothing drawn under it shows.
      if (want.empty()) want.push_back({Region::Kind::Rect, {0, 0, 0, 0}, 0, 0, {}, ALTERNATE});
    }
    // Groups matching the wanted shapes from the outside in are kept; the rest are closed and the
    // new ones opened. For example, open [A,B] and wanted [A,C] closes B and opens C.
    std::size_t common = 0;
    while (common < open_.size() && common < want.size() && open_[common] == want[common]) ++common;
    while (open_.size() > common) CloseGroup();
    for (std::size_t i = common; i < want.size(); ++i) {
      OpenGroup(ShapeClip(want[i]));
      open_.push_back(want[i]);
    }
  }

  std::string out_;
  std::vector<Region::Shape> open_;  // the clip shapes of the open groups, outermost first
  std::vector<std::size_t> layers_;  // where each open layer's drawing begins in out_
  std::map<std::string, std::string> clips_, patterns_;
};

}  // namespace

std::string EncodeSvg(const MetafileDevice& metafile, const std::string& title) {
  const TRect b = metafile.Bounds();
  // The document is at least 1×1 pixel, and the recording is replayed onto a frame of that size at
  // the origin.
  const int w = std::max(1, b.right - b.left), h = std::max(1, b.bottom - b.top);
  SvgWriter writer(w, h, title);
  metafile.Play(writer, {0, 0, w, h});
  return writer.Finish();
}

}  // namespace kiv::gdi
