// Enhanced metafiles (EMF): the header, the records of the record writer, the end record.
// Points use the 16-bit record forms whenever they fit. Clipping by other shapes than
// rectangles goes through a clip path of polygons, which readers handle better than
// region data or curves in paths.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/gdi/record_writer.h"

namespace kiv::gdi {

namespace {

using detail::LeBytes;

// EMF record type codes; Begin writes one as the first field of each record.
enum : std::uint32_t {
  EMR_HEADER = 1,
  EMR_POLYBEZIER = 2,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_POLYPOLYGON = 8,
  EMR_EOF = 14,
  EMR_SETPIXELV = 15,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETROP2 = 20,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_INTERSECTCLIPRECT = 30,
  EMR_SAVEDC = 33,
  EMR_RESTOREDC = 34,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_ARC = 45,
  EMR_CHORD = 46,
  EMR_PIE = 47,
  EMR_LINETO = 54,
  EMR_BEGINPATH = 59,
  EMR_ENDPATH = 60,
  EMR_SELECTCLIPPATH = 67,
  EMR_BITBLT = 76,
  EMR_STRETCHDIBITS = 81,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYBEZIER16 = 85,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
  EMR_POLYPOLYGON16 = 91,
  EMR_CREATEDIBPATTERNBRUSHPT = 94,
  EMR_EXTCREATEPEN = 95,
  EMR_TRANSPARENTBLT = 116,
};

constexpr std::uint32_t PS_GEOMETRIC = 0x00010000;
constexpr std::uint32_t PS_COSMETIC_ALTERNATE = 8;
constexpr std::uint32_t RGN_AND = 1;

// Cosmetic pens keep their style bits unchanged; geometric pens add the geometric flag plus cap
// and join bits, where round caps and joins add nothing. E.g. a flat cap with a miter join yields
// style | 0x10000 | 0x200 | 0x2000.
std::uint32_t PenStyleBits(const Pen& pen, bool geometric) {
  std::uint32_t style = static_cast<std::uint32_t>(pen.Style);
  if (!geometric) return style;
  style |= PS_GEOMETRIC;
  style |= pen.EndCap == PenEndCap::Square ? 0x100u : pen.EndCap == PenEndCap::Flat ? 0x200u : 0u;
  style |= pen.Join == PenJoin::Bevel ? 0x1000u : pen.Join == PenJoin::Miter ? 0x2000u : 0u;
  return style;
}

// Any coordinate outside the signed 16-bit range forces the 32-bit record form; an empty list
// fits.
bool Fits16(const TPoint* points, int count) {
  for (int i = 0; i < count; ++i)
    if (points[i].x < -32768 || points[i].x > 32767 || points[i].y < -32768 || points[i].y > 32767)
      return false;
  return true;
}

TRect BoundsOf(const TPoint* points, int count) {
  // No points gives an inverted rectangle instead of reading points[0].
  if (count <= 0) return {0, 0, -1, -1};
  // Inclusive bounds; e.g. points (5,2) and (1,7) give {1,2,5,7}.
  TRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i)
    r = {std::min(r.left, points[i].x), std::min(r.top, points[i].y), std::max(r.right, points[i].x),
         std::max(r.bottom, points[i].y)};
  return r;
}

// Each override appends whole records to b_ through Begin and End, counting them in count_; Finish
// then adds the end record and puts the header in front.
class EmfSink final : public detail::RecordSink {
 public:
  // Object slots are numbered from 1.
  int FirstSlot() const override { return 1; }

  void CreatePen(int slot, const Pen& pen) override {
    const double width = detail::PenDeviceWidth(pen);
    // Pens with a device width, and the alternate style, use the extended pen record; all others
    // become a plain cosmetic pen of width 1.
    if (width > 0 || pen.Style == PenStyle::Alternate) {
      Begin(EMR_EXTCREATEPEN);
      b_.U32(static_cast<std::uint32_t>(slot));
      b_.Zeros(16);  // no brush bitmap
      b_.U32(pen.Style == PenStyle::Alternate ? PS_COSMETIC_ALTERNATE : PenStyleBits(pen, true));
      // Width is rounded; an alternate pen with no width gets 1.
      b_.U32(width > 0 ? static_cast<std::uint32_t>(std::lround(width)) : 1);
      b_.U32(0);  // BS_SOLID
      b_.U32(detail::ColorRef(pen.Color));
      b_.U32(0);  // hatch
      b_.U32(0);  // no style entries
      End();
      return;
    }
    Begin(EMR_CREATEPEN);
    b_.U32(static_cast<std::uint32_t>(slot));
    b_.U32(PenStyleBits(pen, false));
    // The width is stored as a point: x is 1, y is unused and 0.
    b_.I32(1);
    b_.I32(0);
    b_.U32(detail::ColorRef(pen.Color));
    End();
  }

  void CreateBrush(int slot, const Brush& brush) override {
    // Only a pattern brush with a non-empty bitmap gets a DIB brush; any other pattern brush falls
    // through to the indirect record with style 0.
    if (brush.Style == BrushStyle::Pattern && brush.Pattern && !brush.Pattern->Empty()) {
      const detail::Dib dib =
          detail::MakeDib(*brush.Pattern, {0, 0, brush.Pattern->Width(), brush.Pattern->Height()});
      Begin(EMR_CREATEDIBPATTERNBRUSHPT);
      b_.U32(static_cast<std::uint32_t>(slot));
      b_.U32(0);  // DIB_RGB_COLORS
      // 32 is the size of the fixed part (type, size, slot, usage and four offset or size fields),
      // so the bitmap header starts there and the bits follow it directly.
      b_.U32(32);
      b_.U32(static_cast<std::uint32_t>(dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(32 + dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(dib.bits.size()));
      b_.Bytes(dib.header);
      b_.Bytes(dib.bits);
      End();
      return;
    }
    Begin(EMR_CREATEBRUSHINDIRECT);
    b_.U32(static_cast<std::uint32_t>(slot));
    // Clear maps to 1, Hatch to 2 and every other style to 0 (solid).
    const std::uint32_t style = brush.Style == BrushStyle::Clear   ? 1
                                : brush.Style == BrushStyle::Hatch ? 2
                                                                   : 0;
    b_.U32(style);
    b_.U32(detail::ColorRef(brush.Color));
    b_.U32(brush.Style == BrushStyle::Hatch ? static_cast<std::uint32_t>(brush.Hatch) : 0);
    End();
  }

  void CreateFont(int slot, const Font& font) override {
    Begin(EMR_EXTCREATEFONTINDIRECTW);
    b_.U32(static_cast<std::uint32_t>(slot));
    b_.I32(font.Height);
    b_.I32(0);  // width: the font's own
    b_.I32(font.Escapement);
    b_.I32(font.Orientation);
    // Bold is weight 700, otherwise 400.
    b_.I32(font.Bold ? 700 : 400);
    b_.U8(font.Italic);
    b_.U8(font.Underline);
    b_.U8(font.StrikeOut);
    b_.U8(font.Charset);
    b_.U8(0);  // out precision
    b_.U8(0);  // clip precision
    b_.U8(static_cast<std::uint32_t>(font.Quality));
    b_.U8(0);  // pitch and family
    const std::u32string name = detail::DecodeUtf8(font.Name);
    std::size_t written = 0;
    // Up to 31 UTF-16 units are copied and the rest of the 32-unit field is zero, so a terminator
    // always remains; copying stops at the first character above 0xFFFF. E.g. a 5-character name
    // is followed by 27 zero units.
    for (char32_t c : name) {
      if (written == 31 || c > 0xFFFF) break;
      b_.U16(c);
      ++written;
    }
    b_.Zeros((32 - written) * 2);
    End();
  }

  void SelectObject(int slot) override { Simple(EMR_SELECTOBJECT, static_cast<std::uint32_t>(slot)); }
  void DeleteObject(int slot) override { Simple(EMR_DELETEOBJECT, static_cast<std::uint32_t>(slot)); }
  void SetTextColor(TColor color) override { Simple(EMR_SETTEXTCOLOR, detail::ColorRef(color)); }
  void SetBkColor(TColor color) override { Simple(EMR_SETBKCOLOR, detail::ColorRef(color)); }
  void SetBkMode(int mode) override { Simple(EMR_SETBKMODE, static_cast<std::uint32_t>(mode)); }
  void SetTextAlign(unsigned align) override { Simple(EMR_SETTEXTALIGN, align); }
  void SetROP2(int mode) override { Simple(EMR_SETROP2, static_cast<std::uint32_t>(mode)); }
  void SetPolyFillMode(int mode) override { Simple(EMR_SETPOLYFILLMODE, static_cast<std::uint32_t>(mode)); }

  void SaveDC() override {
    Begin(EMR_SAVEDC);
    End();
  }
  // -1 restores the most recent save, one level up.
  void RestoreDC() override { Simple(EMR_RESTOREDC, static_cast<std::uint32_t>(-1)); }

  void IntersectClipRect(const TRect& r) override { RectRecord(EMR_INTERSECTCLIPRECT, r); }

  void IntersectClipShape(const Region::Shape&, const std::vector<std::vector<TPoint>>& figures) override {
    // With no figures the clip is intersected with an empty rectangle, so nothing stays drawable.
    if (figures.empty()) {
      IntersectClipRect({0, 0, 0, 0});
      return;
    }
    // The figures are recorded as polygons inside a path bracket, and the path is then combined
    // with the current clip by AND.
    Begin(EMR_BEGINPATH);
    End();
    for (const auto& f : figures) Poly(EMR_POLYGON16, EMR_POLYGON, f.data(), static_cast<int>(f.size()));
    Begin(EMR_ENDPATH);
    End();
    Simple(EMR_SELECTCLIPPATH, RGN_AND);
  }

  void MoveTo(TPoint p) override { PointRecord(EMR_MOVETOEX, p); }
  void LineTo(TPoint p) override { PointRecord(EMR_LINETO, p); }
  void Polyline(const TPoint* points, int count) override {
    Poly(EMR_POLYLINE16, EMR_POLYLINE, points, count);
  }
  void Polygon(const TPoint* points, int count) override { Poly(EMR_POLYGON16, EMR_POLYGON, points, count); }
  void PolyBezier(const TPoint* points, int count) override {
    Poly(EMR_POLYBEZIER16, EMR_POLYBEZIER, points, count);
  }

  void PolyPolygon(const TPoint* points, const int* counts, int polygons) override {
    // The form (16 or 32 bits) and the bounds are chosen once over all points of all polygons.
    int total = 0;
    for (int i = 0; i < polygons; ++i) total += counts[i];
    const bool small = Fits16(points, total);
    Begin(small ? EMR_POLYPOLYGON16 : EMR_POLYPOLYGON);
    Rect(BoundsOf(points, total));
    b_.U32(static_cast<std::uint32_t>(polygons));
    b_.U32(static_cast<std::uint32_t>(total));
    // The per-polygon counts come before the points.
    for (int i = 0; i < polygons; ++i) b_.U32(static_cast<std::uint32_t>(counts[i]));
    Points(points, total, small);
    End();
  }

  void Rectangle(const TRect& r) override { RectRecord(EMR_RECTANGLE, r); }
  void Ellipse(const TRect& r) override { RectRecord(EMR_ELLIPSE, r); }
  void RoundRect(const TRect& r, int cornerW, int cornerH) override {
    Begin(EMR_ROUNDRECT);
    Rect(r);
    b_.I32(cornerW);
    b_.I32(cornerH);
    End();
  }
  void ArcShape(detail::ArcKind kind, const TRect& r, TPoint start, TPoint end) override {
    // Open maps to an arc, Pie to a pie, any other kind to a chord.
    Begin(kind == detail::ArcKind::Open ? EMR_ARC : kind == detail::ArcKind::Pie ? EMR_PIE : EMR_CHORD);
    Rect(r);
    b_.I32(start.x);
    b_.I32(start.y);
    b_.I32(end.x);
    b_.I32(end.y);
    End();
  }

  // A pattern fill is a bit-block record with no source bitmap. The bounds are inclusive, so r
  // {10,10,20,30} gives bounds {10,10,19,29} and a 10 x 20 size.
  void PatBlt(const TRect& r, std::uint32_t rop) override {
    Begin(EMR_BITBLT);
    Rect({r.left, r.top, r.right - 1, r.bottom - 1});
    b_.I32(r.left);
    b_.I32(r.top);
    b_.I32(r.right - r.left);
    b_.I32(r.bottom - r.top);
    b_.U32(rop);
    b_.Zeros(8);  // source origin
    Identity();
    // Background colour, usage and the four bitmap offset and size fields are all zero.
    b_.Zeros(4 + 4 + 16);  // background colour, usage, no bitmap
    End();
  }

  void SetPixel(int x, int y, TColor color) override {
    Begin(EMR_SETPIXELV);
    b_.I32(x);
    b_.I32(y);
    b_.U32(detail::ColorRef(color));
    End();
  }

  void TextOut(TPoint ref, unsigned options, const TRect* rect, const detail::TextChars& text) override {
    // Converts to UTF-16 with one advance per unit. A character above 0xFFFF becomes a surrogate
    // pair with its advance on the first unit and 0 on the second; e.g. 0x1F600 gives v = 0xF600,
    // then 0xD83D and 0xDE00.
    std::vector<std::uint16_t> units;
    std::vector<std::int32_t> dx;
    for (std::size_t i = 0; i < text.chars.size(); ++i) {
      const char32_t c = text.chars[i];
      if (c > 0xFFFF) {
        const char32_t v = c - 0x10000;
        units.push_back(static_cast<std::uint16_t>(0xD800 + (v >> 10)));
        units.push_back(static_cast<std::uint16_t>(0xDC00 + (v & 0x3FF)));
        dx.push_back(text.advances[i]);
        dx.push_back(0);
      } else {
        units.push_back(static_cast<std::uint16_t>(c));
        dx.push_back(text.advances[i]);
      }
    }
    // The string is padded to a multiple of 4 bytes; 5 units take 10 bytes, rounded up to 12.
    const std::size_t stringBytes = (units.size() * 2 + 3) & ~std::size_t{3};
    Begin(EMR_EXTTEXTOUTW);
    Rect({0, 0, -1, -1});  // bounds not computed
    b_.U32(1);             // GM_COMPATIBLE
    b_.Zeros(8);           // scales (unused in the compatible mode)
    b_.I32(ref.x);
    b_.I32(ref.y);
    b_.U32(static_cast<std::uint32_t>(units.size()));
    // 76 is the fixed part: 8 record header, 16 bounds, 4 mode, 8 scales, then 8 reference point,
    // 4 count, 4 offset, 4 options, 16 rectangle and 4 advance offset.
    b_.U32(76);  // the string follows the fixed part
    // Options only take effect together with a rectangle, so without one they are written as 0.
    b_.U32(rect != nullptr ? options : 0);
    Rect(rect != nullptr ? *rect : TRect{0, 0, 0, 0});
    b_.U32(static_cast<std::uint32_t>(76 + stringBytes));
    for (std::uint16_t u : units) b_.U16(u);
    b_.Zeros(stringBytes - units.size() * 2);
    for (std::int32_t d : dx) b_.I32(d);
    End();
  }

  void Image(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
             std::int64_t transparent) override {
    // A reversed destination edge means mirroring; the rectangle is normalised and the flip is
    // moved into the DIB.
    const bool mirrorX = dest.right < dest.left, mirrorY = dest.bottom < dest.top;
    const TRect d{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                  std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
    const detail::Dib dib = detail::MakeDib(image, src, mirrorX, mirrorY);
    // A negative value means no transparent colour; any other value selects the transparent-blit
    // record.
    if (transparent >= 0) {
      Begin(EMR_TRANSPARENTBLT);
      Rect({d.left, d.top, d.right - 1, d.bottom - 1});
      b_.I32(d.left);
      b_.I32(d.top);
      b_.I32(d.right - d.left);
      b_.I32(d.bottom - d.top);
      const auto t = static_cast<std::uint32_t>(transparent);
      // Swaps the low and third bytes; e.g. 0x123456 is written as 0x563412.
      b_.U32(((t & 0xFF) << 16) | (t & 0xFF00) | ((t >> 16) & 0xFF));  // as a colour reference
      b_.Zeros(8);                                                     // source origin
      Identity();
      b_.U32(0);  // background colour
      b_.U32(0);  // DIB_RGB_COLORS
      // 108 bytes of fixed fields precede the bitmap header: 8 header, 16 bounds, 16 destination,
      // 4 colour, 8 origin, 24 transform, 4 background, 4 usage, 16 offsets and sizes, 8 source
      // size.
      b_.U32(108);
      b_.U32(static_cast<std::uint32_t>(dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(108 + dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(dib.bits.size()));
      b_.I32(dib.width);
      b_.I32(dib.height);
    } else {
      Begin(EMR_STRETCHDIBITS);
      Rect({d.left, d.top, d.right - 1, d.bottom - 1});
      b_.I32(d.left);
      b_.I32(d.top);
      // The source origin is 0,0 and its size is the whole DIB built from src.
      b_.I32(0);
      b_.I32(0);
      b_.I32(dib.width);
      b_.I32(dib.height);
      // 80 bytes of fixed fields precede the bitmap header in this record.
      b_.U32(80);
      b_.U32(static_cast<std::uint32_t>(dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(80 + dib.header.size()));
      b_.U32(static_cast<std::uint32_t>(dib.bits.size()));
      b_.U32(0);  // DIB_RGB_COLORS
      b_.U32(rop);
      b_.I32(d.right - d.left);
      b_.I32(d.bottom - d.top);
    }
    // Both branches put the header and the bits at the offsets written above.
    b_.Bytes(dib.header);
    b_.Bytes(dib.bits);
    End();
  }

  // The whole file: the header in front of the records, and the end record.
  std::vector<std::uint8_t> Finish(int width, int height, int ppi, int slots,
                                   const std::string& description) {
    // The end record is added before the header is built, so count_ and b_.Size() below include
    // it.
    Begin(EMR_EOF);
    b_.U32(0);   // no palette entries
    b_.U32(16);  // where they would start
    b_.U32(20);  // the size of this record
    End();

    std::vector<std::uint16_t> desc;
    // The description is a fixed application name, a zero, the caller's text, then two zeros;
    // characters above 0xFFFF and embedded zeros in the text are dropped.
    for (char32_t c : detail::DecodeUtf8("Kivplot")) desc.push_back(static_cast<std::uint16_t>(c));
    desc.push_back(0);
    for (char32_t c : detail::DecodeUtf8(description))
      if (c <= 0xFFFF && c != 0) desc.push_back(static_cast<std::uint16_t>(c));
    desc.push_back(0);
    desc.push_back(0);
    const std::size_t descBytes = (desc.size() * 2 + 3) & ~std::size_t{3};
    constexpr std::size_t kHeader = 108;
    // The resolution is clamped to at least 1 to avoid dividing by zero; at 96 ppi a pixel is
    // about 0.2646 mm.
    const double mmPerPixel = 25.4 / std::max(ppi, 1);
    // A reference device of 1920 x 1080 pixels at the recording's resolution.
    const int refW = 1920, refH = 1080;

    LeBytes h;
    h.U32(EMR_HEADER);
    h.U32(static_cast<std::uint32_t>(kHeader + descBytes));
    h.I32(0);
    h.I32(0);
    // Pixel bounds are inclusive, hence the -1.
    h.I32(width - 1);
    h.I32(height - 1);
    h.I32(0);
    h.I32(0);
    // The frame is in hundredths of a millimetre; e.g. 800 pixels at 96 ppi is about 21166.7,
    // rounded to 21167, minus 1.
    h.I32(static_cast<std::int32_t>(std::lround(width * mmPerPixel * 100)) - 1);
    h.I32(static_cast<std::int32_t>(std::lround(height * mmPerPixel * 100)) - 1);
    h.U32(0x464D4520);  // " EMF"
    h.U32(0x00010000);
    // Total file size: header, description and all records.
    h.U32(static_cast<std::uint32_t>(kHeader + descBytes + b_.Size()));
    // The header itself is counted as one more record.
    h.U32(static_cast<std::uint32_t>(count_ + 1));
    // The handle count is clamped to the 16-bit field.
    h.U16(static_cast<std::uint32_t>(std::clamp(slots, 1, 0xFFFF)));
    h.U16(0);
    h.U32(static_cast<std::uint32_t>(desc.size()));
    h.U32(kHeader);
    h.U32(0);  // palette entries
    h.I32(refW);
    h.I32(refH);
    // Reference device size in millimetres; the fields after the zeros give it in micrometres (x
    // 1000).
    h.I32(static_cast<std::int32_t>(std::lround(refW * mmPerPixel)));
    h.I32(static_cast<std::int32_t>(std::lround(refH * mmPerPixel)));
    h.Zeros(12);  // no pixel format, no OpenGL
    h.I32(static_cast<std::int32_t>(std::lround(refW * mmPerPixel * 1000)));
    h.I32(static_cast<std::int32_t>(std::lround(refH * mmPerPixel * 1000)));
    for (std::uint16_t u : desc) h.U16(u);
    h.Zeros(descBytes - desc.size() * 2);
    h.data.insert(h.data.end(), b_.data.begin(), b_.data.end());
    return std::move(h.data);
  }

 private:
  // Remembers where the record starts and writes a zero size that End fills in; records cannot
  // nest because there is a single start_.
  void Begin(std::uint32_t type) {
    start_ = b_.Size();
    b_.U32(type);
    b_.U32(0);
  }
  void End() {
    while (b_.Size() % 4 != 0) b_.U8(0);
    b_.Set32(start_ + 4, static_cast<std::uint32_t>(b_.Size() - start_));
    ++count_;
  }
  void Simple(std::uint32_t type, std::uint32_t value) {
    Begin(type);
    b_.U32(value);
    End();
  }
  void Rect(const TRect& r) {
    b_.I32(r.left);
    b_.I32(r.top);
    b_.I32(r.right);
    b_.I32(r.bottom);
  }
  void RectRecord(std::uint32_t type, const TRect& r) {
    Begin(type);
    Rect(r);
    End();
  }
  void PointRecord(std::uint32_t type, TPoint p) {
    Begin(type);
    b_.I32(p.x);
    b_.I32(p.y);
    End();
  }
  // The 16-bit form is only used after Fits16 has passed, so the narrowing does not lose values.
  void Points(const TPoint* points, int count, bool small) {
    for (int i = 0; i < count; ++i) {
      if (small) {
        b_.I16(points[i].x);
        b_.I16(points[i].y);
      } else {
        b_.I32(points[i].x);
        b_.I32(points[i].y);
      }
    }
  }
  void Poly(std::uint32_t type16, std::uint32_t type32, const TPoint* points, int count) {
    const bool small = Fits16(points, count);
    Begin(small ? type16 : type32);
    Rect(BoundsOf(points, count));
    b_.U32(static_cast<std::uint32_t>(count));
    Points(points, count, small);
    End();
  }
  void Identity() {
    // An identity transform as six floats, written as their raw bits.
    const float m[6] = {1, 0, 0, 1, 0, 0};
    for (float v : m) {
      std::uint32_t bits;
      std::memcpy(&bits, &v, 4);
      b_.U32(bits);
    }
  }

  LeBytes b_;
  std::size_t start_ = 0;
  int count_ = 0;
};

}  // namespace

std::vector<std::uint8_t> EncodeEmf(const MetafileDevice& metafile, const std::string& description) {
  const TRect b = metafile.Bounds();
  // The picture is at least 1 x 1 pixel, even for empty or inverted bounds.
  const int w = std::max(1, b.right - b.left), h = std::max(1, b.bottom - b.top);
  EmfSink sink;
  detail::RecordWriter writer(sink);
  // Replays the recorded drawing through the writer into the sink, which gathers the records
  // before Finish adds the header.
  metafile.Play(writer, {0, 0, w, h});
  return sink.Finish(w, h, metafile.PixelsPerInch(), std::max(writer.SlotCount(), 1), description);
}

}  // namespace kiv::gdi
