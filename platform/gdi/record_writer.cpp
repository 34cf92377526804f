/*
 * Turns device drawing calls into GDI metafile records through a RecordSink, writing pens,
 * brushes, fonts, colours, modes and clip only when a draw call needs a value that differs from
 * what the file already holds (the Emitted state e_). Each Draw method first calls the Sync steps
 * it needs and then emits one record. Object slots come from a free list in used_ that starts at
 * the sink's FirstSlot. A clip is written between SaveDC and RestoreDC, and saved_ holds the state
 * to return to. Some helpers (MakeDib, CharsOf, ColorRef, RegionOf) build data the sinks encode.
 */
#include "platform/gdi/record_writer.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/bitmap.h"

namespace kiv::gdi::detail {

// Widths of 1 or less and the Alternate style give 0, meaning a cosmetic pen; widths from 1.5 up
// are passed on, capped at 65536.
double PenDeviceWidth(const Pen& pen) {
  if (pen.Width <= 1 || pen.Style == PenStyle::Alternate) return 0;
  return pen.Width < 1.5 ? 0 : std::min<double>(pen.Width, 65536);
}

// Resolves the colour with ColorToRGB and keeps only its low 24 bits.
std::uint32_t ColorRef(TColor color) { return static_cast<std::uint32_t>(ColorToRGB(color)) & 0xFFFFFFu; }

Dib MakeDib(const Bitmap& image, const TRect& src, bool mirrorX, bool mirrorY, std::int64_t replace,
            std::uint32_t by) {
  Dib d;
  d.width = std::max(src.right - src.left, 0);
  d.height = std::max(src.bottom - src.top, 0);
  // Each row of 24-bit pixels is padded to a multiple of 4 bytes; for example, width 5 gives 15
  // bytes, rounded up to 16.
  const std::size_t rowSize = (static_cast<std::size_t>(d.width) * 3 + 3) & ~std::size_t{3};
  LeBytes h;
  h.U32(40);
  h.I32(d.width);
  h.I32(d.height);  // positive: bottom-up rows
  h.U16(1);
  h.U16(24);
  h.U32(0);  // BI_RGB
  // The image size field is the padded row size times the height, the same length as bits below.
  h.U32(static_cast<std::uint32_t>(rowSize * d.height));
  // The remaining 16 bytes of the 40-byte header (resolution and colour counts) are left as zero.
  h.Zeros(16);
  d.header = std::move(h.data);
  d.bits.assign(rowSize * d.height, 0);
  for (int y = 0; y < d.height; ++y) {
    // Output row 0 is the bottom row of the file, so it normally takes the last source row; with
    // mirrorY the rows are taken top to bottom, which flips the picture.
    const int sy = src.top + (mirrorY ? y : d.height - 1 - y);
    std::uint8_t* dst = d.bits.data() + static_cast<std::size_t>(y) * rowSize;
    const std::uint32_t* row = image.Row(sy);
    for (int x = 0; x < d.width; ++x) {
      std::uint32_t p = row[src.left + (mirrorX ? d.width - 1 - x : x)] & 0xFFFFFFu;
      // A negative replace means no colour is replaced; otherwise any pixel whose low 24 bits
      // equal it is written as by instead.
      if (replace >= 0 && p == static_cast<std::uint32_t>(replace)) p = by;
      // The three bytes of each pixel are stored low byte first.
      dst[3 * x] = static_cast<std::uint8_t>(p);
      dst[3 * x + 1] = static_cast<std::uint8_t>(p >> 8);
      dst[3 * x + 2] = static_cast<std::uint8_t>(p >> 16);
    }
  }
  return d;
}

Region RegionOf(const Region::Shape& s) {
  switch (s.Type) {
    case Region::Kind::Rect:
      return Region::FromRect(s.Bounds);
    case Region::Kind::Ellipse:
      return Region::FromEllipse(s.Bounds);
    case Region::Kind::RoundRect:
      return Region::FromRoundRect(s.Bounds, s.CornerW, s.CornerH);
    case Region::Kind::Polygons:
      return Region::FromPolygons(s.Polys, s.FillMode);
  }
  // Reached only with a Kind outside the four cases; the result is a default Region.
  return Region();
}

TextChars CharsOf(const TextRun& run) {
  TextChars t;
  t.chars = DecodeUtf8(run.text);
  const auto& g = run.line.glyphs;
  t.advances.resize(t.chars.size());
  for (std::size_t i = 0; i < t.chars.size(); ++i) {
    const double from = i < g.size() ? g[i].x : run.line.width;
    const double to = i + 1 < g.size() ? g[i + 1].x : run.line.width;
    t.advances[i] = static_cast<int>(std::lround(to) - std::lround(from));
  }
  return t;
}

RecordWriter::RecordWriter(RecordSink& sink) : sink_(sink) {}

// ---- Objects ----

int RecordWriter::NewSlot() {
  const auto first = static_cast<std::size_t>(sink_.FirstSlot());
  // Slots below FirstSlot are marked as used, so they are never handed out.
  if (used_.size() < first) used_.resize(first, true);
  // The lowest free slot is reused; only when none is free does the table grow by one.
  for (std::size_t i = first; i < used_.size(); ++i)
    if (!used_[i]) {
      used_[i] = true;
      return static_cast<int>(i);
    }
  used_.push_back(true);
  return static_cast<int>(used_.size() - 1);
}

void RecordWriter::Release(int slot) {
  // Slot -1 stands for the reader's default object and has nothing to delete.
  if (slot < 0 || Pinned(slot)) return;
  sink_.DeleteObject(slot);
  used_[static_cast<std::size_t>(slot)] = false;
}

// Objects selected when the clip began come back with RestoreDC, so they must live on.
bool RecordWriter::Pinned(int slot) const {
  // Only the three slots recorded in saved_ are pinned, and only while a clip is active.
  return saved_ && (slot == saved_->penSlot || slot == saved_->brushSlot || slot == saved_->fontSlot);
}

// A new object replaces the selected one when it differs from what the file has selected.
template <class T>
void RecordWriter::SyncObject(int& slot, T& written, const T& want,
                              void (RecordSink::*create)(int, const T&)) {
  // Nothing is written when an object is already selected and its value matches the wanted one.
  if (slot >= 0 && written == want) return;
  const int fresh = NewSlot();
  (sink_.*create)(fresh, want);
  // The new object is selected before the old one is released, so an object is deleted only once
  // it is no longer selected.
  sink_.SelectObject(fresh);
  Release(slot);
  slot = fresh;
  written = want;
}

void RecordWriter::SyncPen(const Pen& pen) { SyncObject(e_.penSlot, e_.pen, pen, &RecordSink::CreatePen); }
void RecordWriter::SyncBrush(const Brush& brush) {
  SyncObject(e_.brushSlot, e_.brush, brush, &RecordSink::CreateBrush);
}
void RecordWriter::SyncFont() { SyncObject(e_.fontSlot, e_.font, font_, &RecordSink::CreateFont); }

// ---- Attributes ----

void RecordWriter::SyncTextColor() {
  // Like the other attribute Syncs, this updates e_ and writes a record only when the value
  // differs.
  if (e_.textColor != textColor_) sink_.SetTextColor(e_.textColor = textColor_);
}

void RecordWriter::SyncBk() {
  if (e_.bkMode != bkMode_) sink_.SetBkMode(e_.bkMode = bkMode_);
  if (e_.bkColor != bkColor_) sink_.SetBkColor(e_.bkColor = bkColor_);
}

void RecordWriter::SyncROP2(int mode) {
  if (e_.rop2 != mode) sink_.SetROP2(e_.rop2 = mode);
}

void RecordWriter::SyncFillMode(int mode) {
  if (e_.fillMode != mode) sink_.SetPolyFillMode(e_.fillMode = mode);
}

// ---- Clipping ----

namespace {

// A flattened figure in whole pixels, without repeated points.
std::vector<TPoint> Rounded(const std::vector<PointF>& points) {
  std::vector<TPoint> f;
  for (const auto& p : points) {
    // Coordinates are clamped to ±1e9 before rounding, so huge or runaway points still fit into
    // whole pixels.
    const TPoint q{Round(std::clamp(p.x, -1e9, 1e9)), Round(std::clamp(p.y, -1e9, 1e9))};
    if (f.empty() || f.back() != q) f.push_back(q);
  }
  return f;
}

// The closed figures of a path, flattened.
std::vector<std::vector<TPoint>> Figures(const PathData& path) {
  std::vector<std::vector<TPoint>> out;
  for (const auto& line : Flatten(path, 0.2)) {
    auto f = Rounded(line.points);
    // Figures with fewer than three distinct points enclose nothing and are dropped.
    if (f.size() >= 3) out.push_back(std::move(f));
  }
  return out;
}

// Whether the clip written so far, intersected with the wanted region's shapes from index
// *from on, gives the wanted region.
bool Extends(const Region& written, const Region& wanted, std::size_t* from) {
  const auto& w = written.Shapes();
  const auto& d = wanted.Shapes();
  if (w.empty() || d.empty()) return false;
  // Case 1: the written shapes are a prefix of the wanted ones, so only the shapes from index
  // w.size() on are added.
  if (d.size() >= w.size() && std::equal(w.begin(), w.end(), d.begin())) {
    *from = w.size();
    return true;
  }
  // Two rectangles are kept as one: a smaller rectangle inside the written one.
  TRect a;
  // Case 2: Region::Intersect merges two rectangles into one, so a narrowed rectangle is never a
  // prefix. For example, written {0,0,100,100} and wanted first shape {10,10,50,50}: all the
  // wanted shapes are intersected again from index 0, and the larger rectangle has no further
  // effect.
  if (written.IsRect(&a) && d[0].Type == Region::Kind::Rect) {
    const TRect& b = d[0].Bounds;
    if (b.left >= a.left && b.top >= a.top && b.right <= a.right && b.bottom <= a.bottom) {
      *from = 0;
      return true;
    }
  }
  return false;
}

}  // namespace

void RecordWriter::WriteClipShapes(const Region& region, std::size_t from) {
  const auto& shapes = region.Shapes();
  if (shapes.empty()) {
    sink_.IntersectClipRect({0, 0, 0, 0});  // an empty region: nothing is drawn
    return;
  }
  for (std::size_t i = from; i < shapes.size(); ++i) {
    const Region::Shape& s = shapes[i];
    const TRect& b = s.Bounds;
    PathData p;
    switch (s.Type) {
      case Region::Kind::Rect:
        sink_.IntersectClipRect(b);
        continue;
      // The fill mode is set before IntersectClipShape because the sink fills the figures by the
      // current fill mode.
      case Region::Kind::Ellipse:
        p.AddEllipse(b.left, b.top, b.right, b.bottom);
        SyncFillMode(WINDING);
        break;
      case Region::Kind::RoundRect:
        p.AddRoundRect(b.left, b.top, b.right, b.bottom, s.CornerW, s.CornerH);
        SyncFillMode(WINDING);
        break;
      case Region::Kind::Polygons:
        for (const auto& poly : s.Polys) {
          for (std::size_t k = 0; k < poly.size(); ++k)
            k == 0 ? p.MoveTo(poly[k].x, poly[k].y) : p.LineTo(poly[k].x, poly[k].y);
          p.Close();
        }
        SyncFillMode(s.FillMode);
        break;
    }
    sink_.IntersectClipShape(s, Figures(p));
  }
}

void RecordWriter::SyncClip() {
  // Compares the optional regions themselves, so an unchanged clip, or no clip both before and
  // after, writes nothing.
  if (clipWritten_ == clip_) return;
  std::size_t from = 0;
  if (clipWritten_ && clip_ && Extends(*clipWritten_, *clip_, &from)) {
    WriteClipShapes(*clip_, from);
    clipWritten_ = clip_;
    return;
  }
  if (clipWritten_) {
    // Back to the state before the clip: the objects made since are deselected by the
    // restore and can go.
    sink_.RestoreDC();
    const Emitted now = e_;
    e_ = *saved_;
    saved_.reset();
    // Objects created while clipped are released only if the restored state has not selected them
    // again. saved_ is reset first, so Pinned no longer protects them.
    for (int slot : {now.penSlot, now.brushSlot, now.fontSlot})
      if (slot >= 0 && slot != e_.penSlot && slot != e_.brushSlot && slot != e_.fontSlot) Release(slot);
    // The current position is not tracked across the restore, so the next DrawLine writes a
    // MoveTo.
    e_.posKnown = false;
    clipWritten_.reset();
  }
  if (clip_) {
    sink_.SaveDC();
    // Saved after SaveDC and before any clip shapes are written, so saved_ matches what RestoreDC
    // brings back.
    saved_ = e_;
    WriteClipShapes(*clip_, 0);
    clipWritten_ = clip_;
  }
}

// ---- Drawing ----

void RecordWriter::ShapeState(bool closed) {
  SyncClip();
  SyncPen(pen_);
  SyncROP2(rop2_);
  // The background colour and mode matter only for the gaps of a styled pen and for the hatch of a
  // filled shape.
  if (pen_.Style != PenStyle::Solid || (closed && brush_.Style == BrushStyle::Hatch)) SyncBk();
  if (closed) {
    SyncBrush(brush_);
    SyncFillMode(fillMode_);
  }
}

TRect RecordWriter::FillBox(const TRect& r) const {
  if (PenVisible()) return r;
  // For example, {0,0,10,10} drawn with no visible pen becomes {0,0,11,11}.
  return {r.left, r.top, r.right + 1, r.bottom + 1};
}

void RecordWriter::DrawLine(TPoint from, TPoint to) {
  ShapeState(false);
  // Consecutive lines that join end to start share the position, so a chain of n lines takes one
  // MoveTo and n LineTo records.
  if (!e_.posKnown || e_.pos != from) sink_.MoveTo(from);
  sink_.LineTo(to);
  e_.posKnown = true;
  e_.pos = to;
}

void RecordWriter::DrawPolyline(const TPoint* points, int count) {
  ShapeState(false);
  sink_.Polyline(points, count);
}

void RecordWriter::DrawPolygon(const TPoint* points, int count) {
  ShapeState(true);
  sink_.Polygon(points, count);
}

void RecordWriter::DrawPolyPolygon(const TPoint* points, const int* counts, int polygons) {
  ShapeState(true);
  sink_.PolyPolygon(points, counts, polygons);
}

void RecordWriter::DrawBezier(const TPoint* points, int count) {
  ShapeState(false);
  sink_.PolyBezier(points, count);
}

void RecordWriter::DrawRectangle(const TRect& r) {
  ShapeState(true);
  sink_.Rectangle(FillBox(r));
}

void RecordWriter::DrawEllipse(const TRect& r) {
  ShapeState(true);
  sink_.Ellipse(FillBox(r));
}

void RecordWriter::DrawRoundRect(const TRect& r, int cornerW, int cornerH) {
  ShapeState(true);
  sink_.RoundRect(FillBox(r), cornerW, cornerH);
}

void RecordWriter::DrawArc(ArcKind kind, const TRect& r, TPoint start, TPoint end) {
  ShapeState(kind != ArcKind::Open);
  sink_.ArcShape(kind, kind == ArcKind::Open ? r : FillBox(r), start, end);
}

void RecordWriter::DrawFillRect(const TRect& r) {
  // A rectangle without outline; fills ignore the pen's raster operation.
  SyncClip();
  SyncPen(Pen{PenStyle::Clear, 1, clBlack, PenEndCap::Round, PenJoin::Round});
  SyncBrush(brush_);
  SyncROP2(R2_COPYPEN);
  if (brush_.Style == BrushStyle::Hatch) SyncBk();
  // Always widened by one pixel, like FillBox, because the pen here is always clear.
  sink_.Rectangle({r.left, r.top, r.right + 1, r.bottom + 1});
}

void RecordWriter::DrawPatBlt(const TRect& r, std::uint32_t rop) {
  SyncClip();
  // PatBlt paints with the brush, so only the brush and the clip are synced.
  SyncBrush(brush_);
  sink_.PatBlt(r, rop);
}

void RecordWriter::DrawPixel(int x, int y, TColor color) {
  SyncClip();
  sink_.SetPixel(x, y, color);
}

void RecordWriter::DrawText(const TextRun& run) {
  SyncClip();
  SyncFont();
  SyncTextColor();
  SyncBk();
  // TA_UPDATECP is removed so the reader never advances the current position by text; each run
  // carries its own reference point.
  const unsigned align = textAlign_ & ~TA_UPDATECP;
  if (e_.textAlign != align) sink_.SetTextAlign(e_.textAlign = align);
  sink_.TextOut(run.ref, run.options, run.rect ? &*run.rect : nullptr, CharsOf(run));
}

void RecordWriter::DrawPath(const PathData& path, bool fill, bool stroke, bool winding) {
  // The figures are built before anything is written, so a fill with no figures returns before any
  // shape record is emitted.
  const auto figures = Figures(path);
  std::vector<TPoint> points;
  std::vector<int> counts;
  for (const auto& f : figures) {
    points.insert(points.end(), f.begin(), f.end());
    counts.push_back(static_cast<int>(f.size()));
  }
  SyncClip();
  SyncROP2(rop2_);
  if (fill) {
    if (figures.empty()) return;
    // When the path is also stroked, the PolyPolygon outline uses the pen; otherwise a clear pen
    // stops the reader from drawing an outline.
    SyncPen(stroke ? pen_ : Pen{PenStyle::Clear, 1, clBlack, PenEndCap::Round, PenJoin::Round});
    SyncBrush(brush_);
    SyncFillMode(winding ? WINDING : ALTERNATE);
    if (brush_.Style == BrushStyle::Hatch || (stroke && pen_.Style != PenStyle::Solid)) SyncBk();
    sink_.PolyPolygon(points.data(), counts.data(), static_cast<int>(counts.size()));
    return;
  }
  // Stroked only: closed figures as polygons without fill, open ones as polylines.
  SyncPen(pen_);
  if (pen_.Style != PenStyle::Solid) SyncBk();
  // The path is flattened again here so that open lines are kept; Figures keeps only those with
  // three points or more.
  for (const auto& line : Flatten(path, 0.2)) {
    const auto f = Rounded(line.points);
    if (f.size() < 2) continue;
    if (line.closed) {
      // Closed figures go through Polygon with a clear brush so that their outline joins at the
      // start point.
      SyncBrush(Brush{BrushStyle::Clear, clWhite, HatchStyle::Horizontal, nullptr});
      sink_.Polygon(f.data(), static_cast<int>(f.size()));
    } else {
      sink_.Polyline(f.data(), static_cast<int>(f.size()));
    }
  }
}

void RecordWriter::DrawImage(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
                             std::int64_t transparent) {
  SyncClip();
  if (rop != SRCCOPY) SyncBrush(brush_);  // raster operations may combine the brush
  sink_.Image(dest, image, src, rop, transparent);
}

}  // namespace kiv::gdi::detail
