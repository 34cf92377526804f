/*
 * Implements the drawing calls of a vector output device on top of a path state and Draw* hooks.
 * Each shape call normalizes its box and either adds a figure to path_ while a path is open
 * (between BeginPath and EndPath) or, if the pen or brush is visible, hands the shape to its Draw*
 * method. After EndPath the path is ready: the stroke, fill and clip calls consume it through
 * AbortPath, while WidenPath replaces it and leaves it ready. Clipping is kept in the optional
 * clip_, and an empty clip_ means unclipped. Text is laid out with LayoutLine at scale 1 and goes
 * either into the path as outlines or to DrawText.
 */
#include "platform/gdi/vector_device.h"

#include <algorithm>
#include <cmath>

#include "platform/gdi/bitmap.h"

namespace kiv::gdi::detail {

namespace {

// Swaps reversed edges, so {10,5,2,8} becomes {2,5,10,8}.
TRect Normalize(TRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// A box with zero width or height counts as empty.
bool IsEmptyRect(const TRect& r) { return r.left >= r.right || r.top >= r.bottom; }

}  // namespace

double VectorDevice::GeometricPenWidth() const {
  // Widths of 1 or less and alternate pens are treated as cosmetic, which gives 0. Larger widths
  // are capped at 65536.
  if (pen_.Width <= 1 || pen_.Style == PenStyle::Alternate) return 0;
  const double w = pen_.Width;
  return w < 1.5 ? 0 : std::min(w, 65536.0);
}

// ---- Lines and shapes: figures of the path while it is open, drawings otherwise ----

void VectorDevice::MoveTo(int x, int y) {
  DeviceContext::MoveTo(x, y);
  if (pathOpen_) path_.MoveTo(x, y);
}

void VectorDevice::LineTo(int x, int y) {
  // The old position must be read before the base call moves pos_ to (x, y).
  const TPoint from = pos_;
  DeviceContext::LineTo(x, y);
  if (pathOpen_) {
    // A LineTo into a path with no current point starts the figure at the previous position.
    if (!path_.HasCurrent()) path_.MoveTo(from.x, from.y);
    path_.LineTo(x, y);
    return;
  }
  if (PenVisible()) DrawLine(from, {x, y});
}

void VectorDevice::Polyline(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  if (pathOpen_)
    path_.AddPolygon(points, count, false);
  else if (PenVisible())
    DrawPolyline(points, count);
}

void VectorDevice::Polygon(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  if (pathOpen_)
    path_.AddPolygon(points, count, true);
  else if (PenVisible() || BrushVisible())
    DrawPolygon(points, count);
}

void VectorDevice::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons <= 0) return;
  // A single negative count rejects the whole call before anything is added.
  for (int i = 0; i < polygons; ++i)
    if (counts[i] < 0) return;
  if (pathOpen_) {
    int offset = 0;
    for (int i = 0; i < polygons; ++i) {
      // Polygons of 0 or 1 points are skipped, but their points are still stepped over: for counts
      // {3,1,4} the third polygon starts at points+4.
      if (counts[i] >= 2) path_.AddPolygon(points + offset, counts[i], true);
      offset += counts[i];
    }
    return;
  }
  if (PenVisible() || BrushVisible()) DrawPolyPolygon(points, counts, polygons);
}

void VectorDevice::PolyBezier(const TPoint* points, int count) {
  // A Bezier needs a start point plus at least one triple of points.
  if (points == nullptr || count < 4) return;
  if (!pathOpen_) {
    if (PenVisible()) DrawBezier(points, count);
    return;
  }
  path_.MoveTo(points[0].x, points[0].y);
  // Points that do not complete a triple are ignored: with count 6, only points 1 to 3 form a
  // curve.
  for (int i = 1; i + 2 < count; i += 3)
    path_.CurveTo({double(points[i].x), double(points[i].y)},
                  {double(points[i + 1].x), double(points[i + 1].y)},
                  {double(points[i + 2].x), double(points[i + 2].y)});
}

namespace {
// The outline of closed shapes stays inside their box with an inside-frame pen.
double InsetOf(const Pen& pen, double width) {
  // A pen of width 5 gives an inset of 2.
  return pen.Style == PenStyle::InsideFrame && width > 1 ? (width - 1) / 2 : 0;
}
}  // namespace

void VectorDevice::Rectangle(int left, int top, int right, int bottom) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_) {
    const double i = InsetOf(pen_, GeometricPenWidth());
    // The right and bottom edges are exclusive, so {0,0,10,10} with inset 2 becomes the figure
    // (2,2)-(7,7).
    path_.AddRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
  } else if (PenVisible() || BrushVisible()) {
    DrawRectangle(r);
  }
}

void VectorDevice::Ellipse(int left, int top, int right, int bottom) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_) {
    const double i = InsetOf(pen_, GeometricPenWidth());
    path_.AddEllipse(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
  } else if (PenVisible() || BrushVisible()) {
    DrawEllipse(r);
  }
}

void VectorDevice::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_) {
    const double i = InsetOf(pen_, GeometricPenWidth());
    // Negative corner sizes are taken as their magnitudes, both here and when drawing.
    path_.AddRoundRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, std::abs(cornerW),
                       std::abs(cornerH));
  } else if (PenVisible() || BrushVisible()) {
    DrawRoundRect(r, std::abs(cornerW), std::abs(cornerH));
  }
}

namespace {
void AddArcFigure(PathData& path, ArcKind kind, const TRect& r, TPoint s, TPoint e, double inset) {
  double start, sweep;
  // The start and end points are aimed at pixel centres, hence the +0.5.
  ArcAngles(r.left, r.top, r.right, r.bottom, s.x + 0.5, s.y + 0.5, e.x + 0.5, e.y + 0.5, start, sweep);
  // An open arc has no inside to keep the pen within, so it never gets an inset.
  const double i = kind == ArcKind::Open ? 0 : inset;
  path.AddArc(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, start, sweep, kind);
}
}  // namespace

void VectorDevice::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_)
    AddArcFigure(path_, ArcKind::Open, r, {xs, ys}, {xe, ye}, 0);
  else if (PenVisible())
    DrawArc(ArcKind::Open, r, {xs, ys}, {xe, ye});
}

void VectorDevice::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_)
    AddArcFigure(path_, ArcKind::Pie, r, {xs, ys}, {xe, ye}, InsetOf(pen_, GeometricPenWidth()));
  else if (PenVisible() || BrushVisible())
    DrawArc(ArcKind::Pie, r, {xs, ys}, {xe, ye});
}

void VectorDevice::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  const TRect r = Normalize({left, top, right, bottom});
  if (IsEmptyRect(r)) return;
  if (pathOpen_)
    AddArcFigure(path_, ArcKind::Chord, r, {xs, ys}, {xe, ye}, InsetOf(pen_, GeometricPenWidth()));
  else if (PenVisible() || BrushVisible())
    DrawArc(ArcKind::Chord, r, {xs, ys}, {xe, ye});
}

void VectorDevice::FillRect(const TRect& rect) {
  const TRect r = Normalize(rect);
  // A clear brush fills nothing.
  if (IsEmptyRect(r) || brush_.Style == BrushStyle::Clear) return;
  DrawFillRect(r);
}

void VectorDevice::PatBlt(const TRect& rect, std::uint32_t rop) {
  // PATCOPY is a plain brush fill, so it goes through FillRect and is skipped for a clear brush.
  if (rop == PATCOPY) {
    FillRect(rect);
    return;
  }
  const TRect r = Normalize(rect);
  if (!IsEmptyRect(r)) DrawPatBlt(r, rop);
}

void VectorDevice::SetPixel(int x, int y, TColor color) { DrawPixel(x, y, color); }

// ---- Text ----

void VectorDevice::ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text) {
  TextRun run;
  // With TA_UPDATECP the text starts at the current position and x, y are ignored.
  run.ref = (textAlign_ & TA_UPDATECP) ? pos_ : TPoint{x, y};
  run.options = options;
  if (rect != nullptr) run.rect = Normalize(*rect);
  run.text = text;
  run.line = LayoutLine(font_, textAlign_, charExtra_, 1, 1, text, true);
  if (pathOpen_)
    AddTextOutline(path_, run.line, font_, {double(run.ref.x), double(run.ref.y)});
  else
    DrawText(run);
  // Centred text leaves the current position alone. Otherwise it moves by the rounded width along
  // the escapement, backwards for right alignment. A width of 40 at angle 0 moves x by +40, and at
  // pi/2 it moves y by -40.
  if ((textAlign_ & TA_UPDATECP) && (textAlign_ & TA_CENTER) != TA_CENTER) {
    const double w = std::round(run.line.width) * ((textAlign_ & TA_CENTER) == TA_RIGHT ? -1 : 1);
    pos_ = {Round(run.ref.x + w * std::cos(run.line.angle)), Round(run.ref.y - w * std::sin(run.line.angle))};
  }
}

Size VectorDevice::GetTextExtent(std::string_view text) const {
  // Measured with the same unscaled font and spacing as ExtTextOut, so extents match drawn text.
  auto& f = GetScaledFont(font_, 1);
  const double w = LayoutText(f, text, charExtra_, nullptr);
  return {Round(std::round(w)), f.metrics.Height};
}

TextMetrics VectorDevice::GetTextMetrics() const { return GetScaledFont(font_, 1).metrics; }

// ---- Clipping: kept as the region; the formats write it when something is drawn ----

void VectorDevice::IntersectClipRect(const TRect& rect) {
  Region::IntersectClip(clip_, Region::FromRect(rect));
}

void VectorDevice::IntersectClipEllipse(const TRect& rect) {
  Region::IntersectClip(clip_, Region::FromEllipse(rect));
}

void VectorDevice::IntersectClipRoundRect(const TRect& rect, int cornerW, int cornerH) {
  Region::IntersectClip(clip_, Region::FromRoundRect(rect, cornerW, cornerH));
}

void VectorDevice::IntersectClipPolygon(const TPoint* points, int count, int fillMode) {
  // A negative count is rejected, while zero is passed on to the region.
  if (points == nullptr || count < 0) return;
  Region::IntersectClip(clip_, Region::FromPolygon(points, count, fillMode));
}

void VectorDevice::SelectClipRegion(const Region* region) {
  // A null region removes clipping altogether.
  if (region == nullptr)
    clip_.reset();
  else
    clip_ = *region;
}

TRect VectorDevice::GetClipBox() const {
  if (clip_) return clip_->Bounds();
  // Without a clip, the box spans plus or minus 2^24 (16777216) in both directions.
  return {-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};
}

// ---- Paths ----

void VectorDevice::BeginPath() {
  // Any earlier path, whether open or ready, is discarded.
  path_.Clear();
  pathReady_ = false;
  pathOpen_ = true;
}

void VectorDevice::EndPath() {
  // Without an open path nothing changes, so a ready path stays ready.
  if (!pathOpen_) return;
  pathOpen_ = false;
  pathReady_ = true;
}

void VectorDevice::AbortPath() {
  pathOpen_ = false;
  pathReady_ = false;
  path_.Clear();
}

void VectorDevice::CloseFigure() {
  if (pathOpen_) path_.Close();
}

void VectorDevice::StrokePath() {
  // These calls act only after EndPath. While the path is still open they are ignored and the path
  // is kept.
  if (!pathReady_) return;
  if (PenVisible() && !path_.Empty()) DrawPath(path_, false, true, false);
  // The path is consumed even when nothing was drawn.
  AbortPath();
}

void VectorDevice::FillPath() {
  if (!pathReady_) return;
  if (BrushVisible() && !path_.Empty())
    DrawPath(path_, true, false, path_.forceWinding || fillMode_ == WINDING);
  AbortPath();
}

void VectorDevice::StrokeAndFillPath() {
  if (!pathReady_) return;
  if ((PenVisible() || BrushVisible()) && !path_.Empty())
    DrawPath(path_, BrushVisible(), PenVisible(), path_.forceWinding || fillMode_ == WINDING);
  AbortPath();
}

void VectorDevice::WidenPath() {
  if (!pathReady_) return;
  // The outline is widened by at least 1 pixel, so cosmetic pens still produce an area.
  PathData widened = Widen(path_, std::max(1.0, GeometricPenWidth()), pen_.EndCap, pen_.Join);
  widened.Translate(0.5, 0.5);  // pixel centres become the corners of the covered area
  // The path stays ready, so it can still be stroked, filled or clipped.
  path_ = std::move(widened);
}

void VectorDevice::SelectClipPath() {
  if (!pathReady_) return;
  std::vector<std::vector<Region::PointF>> polys;
  // Curves are flattened to polygons with a tolerance of 0.2 before becoming a region.
  for (auto& line : Flatten(path_, 0.2)) polys.push_back(std::move(line.points));
  Region::IntersectClip(clip_,
                        Region::FromPolygons(std::move(polys), path_.forceWinding ? WINDING : fillMode_));
  AbortPath();
}

// ---- Images ----

namespace {
// The source rectangle within the image (nothing outside it is ever drawn).
TRect SourceIn(const Bitmap& image, const TRect* src) {
  // The box is clamped to the image and may become empty: {-5,0,3,4} turns into {0,0,3,4}.
  TRect s = src != nullptr ? Normalize(*src) : TRect{0, 0, image.Width(), image.Height()};
  s = {std::max(s.left, 0), std::max(s.top, 0), std::min(s.right, image.Width()),
       std::min(s.bottom, image.Height())};
  return s;
}
}  // namespace

void VectorDevice::DrawBitmap(int x, int y, const Bitmap& image) {
  if (image.Empty()) return;
  DrawImage({x, y, x + image.Width(), y + image.Height()}, image, {0, 0, image.Width(), image.Height()},
            SRCCOPY, -1);
}

void VectorDevice::StretchDraw(const TRect& dest, const Bitmap& image, const TRect* src) {
  const TRect s = SourceIn(image, src);
  // dest is not normalized. Only a zero-sized dest or source is skipped.
  if (image.Empty() || IsEmptyRect(s) || dest.left == dest.right || dest.top == dest.bottom) return;
  DrawImage(dest, image, s, SRCCOPY, -1);
}

void VectorDevice::TransparentDraw(const TRect& dest, const Bitmap& image, TColor transparent,
                                   const TRect* src) {
  const TRect s = SourceIn(image, src);
  if (image.Empty() || IsEmptyRect(s) || dest.left == dest.right || dest.top == dest.bottom) return;
  // The transparent colour is passed as a 24-bit pixel value.
  DrawImage(dest, image, s, SRCCOPY, ColorToPixel(ColorToRGB(transparent)) & 0xFFFFFFu);
}

void VectorDevice::BitBlt(int x, int y, int w, int h, const Bitmap& image, int sx, int sy,
                          std::uint32_t rop) {
  if (w <= 0 || h <= 0) return;
  // These raster operations do not read the source, so they go through PatBlt.
  if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    PatBlt({x, y, x + w, y + h}, rop);
    return;
  }
  // Only the part of the source inside the image is drawn.
  const TRect want{sx, sy, sx + w, sy + h};
  const TRect s = SourceIn(image, &want);
  if (image.Empty() || IsEmptyRect(s)) return;
  // The destination is shifted by as much as the source was clipped: sx = -3 with w = 10 gives
  // s.left = 0 and dest.left = x + 3.
  const TRect dest{x + (s.left - sx), y + (s.top - sy), x + (s.right - sx), y + (s.bottom - sy)};
  DrawImage(dest, image, s, rop, -1);
}

}  // namespace kiv::gdi::detail
