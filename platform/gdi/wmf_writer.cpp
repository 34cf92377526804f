// Windows metafiles (WMF) with the placeable header that readers expect: the records of
// the record writer in the 16-bit forms of the format. The object table fills the lowest
// free slot, as readers assume. What the format cannot say is approximated: Béziers are
// flattened, clipping by an ellipse or a polygon becomes its bounding rectangle less the
// rectangles of the pixels outside it, text is Windows-1252, and transparent images are
// drawn by two raster operations through a mask.
#include <algorithm>
#include <cmath>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/gdi/record_writer.h"

namespace kiv::gdi {

namespace {

using detail::LeBytes;

enum : std::uint16_t {
  META_EOF = 0x0000,
  META_SAVEDC = 0x001E,
  META_SETBKMODE = 0x0102,
  META_SETROP2 = 0x0104,
  META_SETPOLYFILLMODE = 0x0106,
  META_RESTOREDC = 0x0127,
  META_SELECTOBJECT = 0x012D,
  META_SETTEXTALIGN = 0x012E,
  META_DIBCREATEPATTERNBRUSH = 0x0142,
  META_DELETEOBJECT = 0x01F0,
  META_SETBKCOLOR = 0x0201,
  META_SETTEXTCOLOR = 0x0209,
  META_SETWINDOWORG = 0x020B,
  META_SETWINDOWEXT = 0x020C,
  META_CREATEPENINDIRECT = 0x02FA,
  META_CREATEFONTINDIRECT = 0x02FB,
  META_CREATEBRUSHINDIRECT = 0x02FC,
  META_LINETO = 0x0213,
  META_MOVETO = 0x0214,
  META_EXCLUDECLIPRECT = 0x0415,
  META_INTERSECTCLIPRECT = 0x0416,
  META_ELLIPSE = 0x0418,
  META_RECTANGLE = 0x041B,
  META_SETPIXEL = 0x041F,
  META_POLYGON = 0x0324,
  META_POLYLINE = 0x0325,
  META_POLYPOLYGON = 0x0538,
  META_ROUNDRECT = 0x061C,
  META_PATBLT = 0x061D,
  META_ARC = 0x0817,
  META_PIE = 0x081A,
  META_CHORD = 0x0830,
  META_EXTTEXTOUT = 0x0A32,
  META_STRETCHDIB = 0x0F43,
};

constexpr std::uint32_t SRCAND_ROP = 0x008800C6;
constexpr std::uint32_t SRCPAINT_ROP = 0x00EE0086;

// Clamps to the signed 16-bit range that the format's coordinates hold, so out-of-range values
// saturate instead of wrapping; for example, 40000 is written as 32767 and -40000 as -32768.
std::int32_t C16(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -32768, 32767));
}

// Windows-1252 for a code point; "?" where it has none.
std::uint8_t Cp1252(char32_t c) {
  // Code points below 0x80 and from 0xA0 to 0xFF are the same byte in Windows-1252, so they pass
  // through unchanged.
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<std::uint8_t>(c);
  static const char32_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  // The remaining code points are searched for among the 32 characters of bytes 0x80 to 0x9F,
  // where index i stands for byte 0x80 + i; the zero entries never match because code point 0 has
  // already returned above.
  for (int i = 0; i < 32; ++i)
    if (high[i] == c) return static_cast<std::uint8_t>(0x80 + i);
  return '?';
}

// Receives the record writer's calls and appends one record per call to b_ through Begin and End;
// the constructor writes the window records first, and Finish appends the end record and puts the
// headers in front.
class WmfSink final : public detail::RecordSink {
 public:
  // Records take their parameters last first, so the extent is written height before width, just
  // as points are written y before x in YX.
  WmfSink(int width, int height) : width_(width), height_(height) {
    Begin(META_SETWINDOWORG);
    b_.I16(0);
    b_.I16(0);
    End();
    Begin(META_SETWINDOWEXT);
    b_.I16(C16(height));
    b_.I16(C16(width));
    End();
  }

  // The record writer numbers object slots from 0.
  int FirstSlot() const override { return 0; }

  void CreatePen(int, const Pen& pen) override {
    const double width = detail::PenDeviceWidth(pen);
    // Alternate is written as style 2, and every other style is written as its enum value; end
    // caps and joins are added only for geometric pens (width > 0).
    std::uint32_t style = pen.Style == PenStyle::Alternate ? 2 : static_cast<std::uint32_t>(pen.Style);
    if (width > 0) {
      style |= pen.EndCap == PenEndCap::Square ? 0x100u : pen.EndCap == PenEndCap::Flat ? 0x200u : 0u;
      style |= pen.Join == PenJoin::Bevel ? 0x1000u : pen.Join == PenJoin::Miter ? 0x2000u : 0u;
    }
    Begin(META_CREATEPENINDIRECT);
    b_.U16(style);
    // A cosmetic pen is written with width 1, and a geometric width is rounded, so a width of 2.6
    // becomes 3.
    b_.I16(width > 0 ? C16(std::lround(width)) : 1);
    b_.I16(0);
    b_.U32(detail::ColorRef(pen.Color));
    End();
  }

  void CreateBrush(int, const Brush& brush) override {
    // A non-empty pattern becomes a DIB pattern brush holding the whole pattern bitmap; any other
    // brush, including a pattern brush without a bitmap, falls through to an indirect brush.
    if (brush.Style == BrushStyle::Pattern && brush.Pattern && !brush.Pattern->Empty()) {
      const detail::Dib dib =
          detail::MakeDib(*brush.Pattern, {0, 0, brush.Pattern->Width(), brush.Pattern->Height()});
      Begin(META_DIBCREATEPATTERNBRUSH);
      b_.U16(6);  // BS_DIBPATTERNPT
      b_.U16(0);  // DIB_RGB_COLORS
      b_.Bytes(dib.header);
      b_.Bytes(dib.bits);
      End();
      return;
    }
    Begin(META_CREATEBRUSHINDIRECT);
    // The style code is 1 for Clear, 2 for Hatch and 0 for everything else; the hatch index is
    // written only for hatched brushes.
    b_.U16(brush.Style == BrushStyle::Clear ? 1 : brush.Style == BrushStyle::Hatch ? 2 : 0);
    b_.U32(detail::ColorRef(brush.Color));
    b_.U16(brush.Style == BrushStyle::Hatch ? static_cast<std::uint32_t>(brush.Hatch) : 0);
    End();
  }

  void CreateFont(int, const Font& font) override {
    Begin(META_CREATEFONTINDIRECT);
    b_.I16(C16(font.Height));
    b_.I16(0);
    b_.I16(C16(font.Escapement));
    b_.I16(C16(font.Orientation));
    b_.I16(font.Bold ? 700 : 400);
    b_.U8(font.Italic);
    b_.U8(font.Underline);
    b_.U8(font.StrikeOut);
    b_.U8(0);  // ANSI_CHARSET: the text is Windows-1252
    b_.U8(0);
    b_.U8(0);
    b_.U8(static_cast<std::uint32_t>(font.Quality));
    b_.U8(0);
    std::size_t written = 0;
    // The face name is cut to 31 bytes so that, with the terminating zero, it takes at most 32
    // bytes.
    for (char32_t c : detail::DecodeUtf8(font.Name)) {
      if (written == 31) break;
      b_.U8(Cp1252(c));
      ++written;
    }
    b_.U8(0);
    End();
  }

  void SelectObject(int slot) override { Word(META_SELECTOBJECT, static_cast<std::uint32_t>(slot)); }
  void DeleteObject(int slot) override { Word(META_DELETEOBJECT, static_cast<std::uint32_t>(slot)); }
  void SetTextColor(TColor color) override { Color(META_SETTEXTCOLOR, color); }
  void SetBkColor(TColor color) override { Color(META_SETBKCOLOR, color); }
  void SetBkMode(int mode) override { Word(META_SETBKMODE, static_cast<std::uint32_t>(mode)); }
  void SetTextAlign(unsigned align) override { Word(META_SETTEXTALIGN, align); }
  void SetROP2(int mode) override { Word(META_SETROP2, static_cast<std::uint32_t>(mode)); }
  void SetPolyFillMode(int mode) override { Word(META_SETPOLYFILLMODE, static_cast<std::uint32_t>(mode)); }
  void SaveDC() override {
    Begin(META_SAVEDC);
    End();
  }
  // 0xFFFF is -1 as a signed 16-bit value, which restores the most recently saved state.
  void RestoreDC() override { Word(META_RESTOREDC, 0xFFFF); }

  void IntersectClipRect(const TRect& r) override { RectRecord(META_INTERSECTCLIPRECT, r); }

  // The format clips by rectangles: the shape's bounding rectangle (within the picture),
  // less the rectangles of its pixels outside the shape, row by row, with rows of the same
  // runs joined into bands.
  void IntersectClipShape(const Region::Shape& shape, const std::vector<std::vector<TPoint>>&) override {
    // The shape is rasterized into a region, and its bounds are clamped to the picture so that no
    // exclusion rectangles are written outside it.
    const Region region = detail::RegionOf(shape);
    TRect b = region.Bounds();
    b = {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, width_), std::min(b.bottom, height_)};
    // When nothing of the shape lies inside the picture, an empty intersection clips everything
    // away, rather than leaving the clip unchanged.
    if (b.left >= b.right || b.top >= b.bottom) {
      RectRecord(META_INTERSECTCLIPRECT, {0, 0, 0, 0});
      return;
    }
    RectRecord(META_INTERSECTCLIPRECT, b);
    std::vector<std::pair<int, int>> band, row;  // runs outside the shape
    int bandTop = b.top;
    auto flush = [&](int bottom) {
      for (const auto& [l, r] : band) RectRecord(META_EXCLUDECLIPRECT, {l, bandTop, r, bottom});
    };
    // Each row is split into runs of pixels outside the shape, and a row whose runs equal the
    // current band's only extends that band. For example, rows 0 and 1 with runs [0,3) and [7,10)
    // join into one band; a different row 2 then writes {0,0,3,2} and {7,0,10,2}.
    for (int y = b.top; y < b.bottom; ++y) {
      row.clear();
      for (int x = b.left; x < b.right;) {
        if (region.Contains(x, y)) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < b.right && !region.Contains(x, y)) ++x;
        row.push_back({start, x});
      }
      // The first row always starts a new band; its flush writes nothing because the band starts
      // empty.
      if (y > b.top && row == band) continue;
      flush(y);
      band.swap(row);
      bandTop = y;
    }
    // Closes the last band at the bottom of the bounds.
    flush(b.bottom);
  }

  void MoveTo(TPoint p) override { YX(META_MOVETO, p); }
  void LineTo(TPoint p) override { YX(META_LINETO, p); }
  void Polyline(const TPoint* points, int count) override { Poly(META_POLYLINE, points, count); }
  void Polygon(const TPoint* points, int count) override { Poly(META_POLYGON, points, count); }

  // The polygon count and each polygon's count are clamped to 32767, while `at` advances by the
  // unclamped count, so a truncated polygon does not shift where the next one starts.
  void PolyPolygon(const TPoint* points, const int* counts, int polygons) override {
    polygons = std::min(polygons, 32767);
    Begin(META_POLYPOLYGON);
    b_.U16(static_cast<std::uint32_t>(polygons));
    int total = 0;
    for (int i = 0; i < polygons; ++i) {
      b_.U16(static_cast<std::uint32_t>(std::min(counts[i], 32767)));
      total += std::min(counts[i], 32767);
    }
    for (int i = 0, at = 0; i < polygons; at += counts[i], ++i)
      for (int k = 0; k < std::min(counts[i], 32767); ++k) XY(points[at + k]);
    End();
  }

  // The format has no Bézier record: points[0] starts a path (so count must be at least 1), each
  // following triple adds a cubic segment, and any incomplete triple is ignored. For example,
  // count 7 gives two segments and count 6 gives one; each flattened line is then written as a
  // rounded polyline.
  void PolyBezier(const TPoint* points, int count) override {
    detail::PathData p;
    p.MoveTo(points[0].x, points[0].y);
    for (int i = 1; i + 2 < count; i += 3)
      p.CurveTo({double(points[i].x), double(points[i].y)},
                {double(points[i + 1].x), double(points[i + 1].y)},
                {double(points[i + 2].x), double(points[i + 2].y)});
    for (const auto& line : detail::Flatten(p, 0.2)) {
      std::vector<TPoint> pts;
      for (const auto& q : line.points) pts.push_back({Round(q.x), Round(q.y)});
      Poly(META_POLYLINE, pts.data(), static_cast<int>(pts.size()));
    }
  }

  void Rectangle(const TRect& r) override { RectRecord(META_RECTANGLE, r); }
  void Ellipse(const TRect& r) override { RectRecord(META_ELLIPSE, r); }
  void RoundRect(const TRect& r, int cornerW, int cornerH) override {
    Begin(META_ROUNDRECT);
    // The corner height comes before the corner width because parameters run last first.
    b_.I16(C16(cornerH));
    b_.I16(C16(cornerW));
    Rect(r);
    End();
  }
  void ArcShape(detail::ArcKind kind, const TRect& r, TPoint start, TPoint end) override {
    // The end point is written before the start point, and both come before the rectangle, again
    // last parameter first.
    Begin(kind == detail::ArcKind::Open ? META_ARC : kind == detail::ArcKind::Pie ? META_PIE : META_CHORD);
    b_.I16(C16(end.y));
    b_.I16(C16(end.x));
    b_.I16(C16(start.y));
    b_.I16(C16(start.x));
    Rect(r);
    End();
  }

  // The raster operation is written first, followed by height, width, top and left.
  void PatBlt(const TRect& r, std::uint32_t rop) override {
    Begin(META_PATBLT);
    b_.U32(rop);
    b_.I16(C16(r.bottom - r.top));
    b_.I16(C16(r.right - r.left));
    b_.I16(C16(r.top));
    b_.I16(C16(r.left));
    End();
  }

  void SetPixel(int x, int y, TColor color) override {
    Begin(META_SETPIXEL);
    b_.U32(detail::ColorRef(color));
    b_.I16(C16(y));
    b_.I16(C16(x));
    End();
  }

  // The text is capped at 8000 characters, and the options word is written as zero unless a
  // rectangle is given.
  void TextOut(TPoint ref, unsigned options, const TRect* rect, const detail::TextChars& text) override {
    const std::size_t n = std::min<std::size_t>(text.chars.size(), 8000);
    Begin(META_EXTTEXTOUT);
    b_.I16(C16(ref.y));
    b_.I16(C16(ref.x));
    b_.U16(static_cast<std::uint32_t>(n));
    b_.U16(rect != nullptr ? options : 0);
    if (rect != nullptr) {
      // The clip rectangle in this record runs left, top, right, bottom, unlike Rect's reversed
      // order.
      b_.I16(C16(rect->left));
      b_.I16(C16(rect->top));
      b_.I16(C16(rect->right));
      b_.I16(C16(rect->bottom));
    }
    // Each character takes one Windows-1252 byte, and an odd count gets one pad byte so the
    // advances, one word per character, start on a word boundary; for example, 3 characters take 4
    // bytes.
    for (std::size_t i = 0; i < n; ++i) b_.U8(Cp1252(text.chars[i]));
    if (n % 2 != 0) b_.U8(0);
    for (std::size_t i = 0; i < n; ++i) b_.I16(C16(text.advances[i]));
    End();
  }

  void Image(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
             std::int64_t transparent) override {
    // A mirrored destination is normalized into d, and the flip is passed to MakeDib instead.
    const bool mirrorX = dest.right < dest.left, mirrorY = dest.bottom < dest.top;
    const TRect d{std::min(dest.left, dest.right), std::min(dest.top, dest.bottom),
                  std::max(dest.left, dest.right), std::max(dest.top, dest.bottom)};
    if (transparent < 0) {
      StretchDib(d, detail::MakeDib(image, src, mirrorX, mirrorY), rop);
      return;
    }
    // Where the image is transparent the mask is white and the image black: the mask
    // clears the other pixels (AND), then the image is merged into them (OR).
    Bitmap mask(src.right - src.left, src.bottom - src.top, clBlack);
    // Only the low 24 bits of each pixel are compared with the transparent colour; every other
    // mask pixel stays black.
    for (int y = src.top; y < src.bottom; ++y)
      for (int x = src.left; x < src.right; ++x)
        if ((image.Row(y)[x] & 0xFFFFFFu) == static_cast<std::uint32_t>(transparent))
          mask.Row(y - src.top)[x - src.left] = 0xFFFFFF;
    StretchDib(d, detail::MakeDib(mask, {0, 0, mask.Width(), mask.Height()}, mirrorX, mirrorY), SRCAND_ROP);
    StretchDib(d, detail::MakeDib(image, src, mirrorX, mirrorY, transparent, 0), SRCPAINT_ROP);
  }

  // The whole file: placeable header, file header, records, end record.
  std::vector<std::uint8_t> Finish(int width, int height, int ppi, int slots) {
    // The end record is written first, so its words count toward the size and the largest record
    // in the header.
    Begin(META_EOF);
    End();
    LeBytes h;
    h.U32(0x9AC6CDD7);
    h.U16(0);  // handle
    // The bounding box is written as left, top, right, bottom, which gives 0, 0, width, height.
    h.I16(0);
    h.I16(0);
    h.I16(C16(width));
    h.I16(C16(height));
    h.U16(static_cast<std::uint32_t>(std::clamp(ppi, 1, 32767)));  // logical units per inch
    h.U32(0);
    std::uint32_t sum = 0;
    // The checksum is the XOR of the ten 16-bit words written so far, which are the first 20 bytes
    // of the placeable header.
    for (std::size_t i = 0; i < 20; i += 2) sum ^= h.data[i] | (h.data[i + 1] << 8);
    h.U16(sum);
    // The file size in words is the 9-word file header plus the records; End keeps every record at
    // an even length, and the placeable header is not counted.
    const std::size_t words = 9 + b_.Size() / 2;
    h.U16(1);  // in memory
    h.U16(9);  // header words
    h.U16(0x0300);
    h.U32(static_cast<std::uint32_t>(words));
    // The object table size is the record writer's slot count, clamped to 16 bits.
    h.U16(static_cast<std::uint32_t>(std::clamp(slots, 0, 0xFFFF)));
    h.U32(static_cast<std::uint32_t>(largest_));
    h.U16(0);
    h.data.insert(h.data.end(), b_.data.begin(), b_.data.end());
    return std::move(h.data);
  }

 private:
  // Reserves a 4-byte size field that End fills in once the record's length is known.
  void Begin(std::uint16_t function) {
    start_ = b_.Size();
    b_.U32(0);
    b_.U16(function);
  }
  // Pads the record to an even length, then stores its size in 16-bit words, counting the size and
  // function fields. For example, SetBkMode takes 4 + 2 + 2 = 8 bytes, which is 4 words; largest_
  // keeps the maximum for the header.
  void End() {
    if (b_.Size() % 2 != 0) b_.U8(0);
    const std::size_t words = (b_.Size() - start_) / 2;
    b_.Set32(start_, static_cast<std::uint32_t>(words));
    largest_ = std::max(largest_, words);
  }
  void Word(std::uint16_t function, std::uint32_t value) {
    Begin(function);
    b_.U16(value);
    End();
  }
  void Color(std::uint16_t function, TColor color) {
    Begin(function);
    b_.U32(detail::ColorRef(color));
    End();
  }
  // Points in arrays are written x then y, unlike the single-point records written by YX.
  void XY(TPoint p) {
    b_.I16(C16(p.x));
    b_.I16(C16(p.y));
  }
  void YX(std::uint16_t function, TPoint p) {
    Begin(function);
    b_.I16(C16(p.y));
    b_.I16(C16(p.x));
    End();
  }
  // Rectangles are written bottom, right, top, left.
  void Rect(const TRect& r) {
    b_.I16(C16(r.bottom));
    b_.I16(C16(r.right));
    b_.I16(C16(r.top));
    b_.I16(C16(r.left));
  }
  void RectRecord(std::uint16_t function, const TRect& r) {
    Begin(function);
    Rect(r);
    End();
  }
  // Counts above 32767 are truncated, so only the first 32767 points are written.
  void Poly(std::uint16_t function, const TPoint* points, int count) {
    count = std::min(count, 32767);
    Begin(function);
    b_.U16(static_cast<std::uint32_t>(count));
    for (int i = 0; i < count; ++i) XY(points[i]);
    End();
  }
  // The parameters are the raster operation, colour usage, source height and width, source origin
  // 0,0, then destination height, width, top and left; the whole DIB is used as the source.
  void StretchDib(const TRect& d, const detail::Dib& dib, std::uint32_t rop) {
    Begin(META_STRETCHDIB);
    b_.U32(rop);
    b_.U16(0);  // DIB_RGB_COLORS
    b_.I16(C16(dib.height));
    b_.I16(C16(dib.width));
    b_.I16(0);
    b_.I16(0);
    b_.I16(C16(d.bottom - d.top));
    b_.I16(C16(d.right - d.left));
    b_.I16(C16(d.top));
    b_.I16(C16(d.left));
    b_.Bytes(dib.header);
    b_.Bytes(dib.bits);
    End();
  }

  // b_ holds the record bytes, start_ is the offset of the record being built, largest_ is the
  // longest record in words, and width_ and height_ bound clip shapes.
  LeBytes b_;
  std::size_t start_ = 0;
  std::size_t largest_ = 0;
  int width_, height_;
};

}  // namespace

std::vector<std::uint8_t> EncodeWmf(const MetafileDevice& metafile) {
  const TRect b = metafile.Bounds();
  // Empty bounds still give a picture of at least 1 by 1 pixel.
  const int w = std::max(1, b.right - b.left), h = std::max(1, b.bottom - b.top);
  WmfSink sink(w, h);
  detail::RecordWriter writer(sink);
  // Plays the recording into a rectangle of that size at the origin; the slot count is read only
  // afterwards, once every object has been created.
  metafile.Play(writer, {0, 0, w, h});
  return sink.Finish(w, h, metafile.PixelsPerInch(), writer.SlotCount());
}

}  // namespace kiv::gdi
