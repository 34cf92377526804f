/*
 * Records drawing calls as a list of records while tracking the device-pixel area they touch, and
 * replays them onto another device. Attribute, mapping and state calls update the base
 * DeviceContext before or with their record, so later measurements see them; drawing calls record
 * their logical arguments and grow the reach through Reach. While a path is open, reach collects
 * apart and joins the total only when the path is stroked or filled. Player replays the records in
 * order, keeping its own copy of the recording's window and viewport mapping and sending every
 * point through it and a fit scale and offset into the target's logical units.
 */
#include "platform/gdi/metafile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/fonts.h"

namespace kiv::gdi {

namespace {

// Swaps edges so left <= right and top <= bottom, as a flipped mapping can reverse the corners.
TRect Normalize(TRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

TRect Union(const TRect& a, const TRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

// Names are indexed by the enum's value, so their order must follow RecordType; the static_assert
// checks only the count. Out-of-range values give "?".
const char* RecordTypeName(RecordType type) {
  static const char* const names[] = {"SetPixelsPerInch",
                                      "SelectPen",
                                      "SelectBrush",
                                      "SelectFont",
                                      "SetTextColor",
                                      "SetBkColor",
                                      "SetBkMode",
                                      "SetTextAlign",
                                      "SetTextCharacterExtra",
                                      "SetROP2",
                                      "SetPolyFillMode",
                                      "SetWindowOrg",
                                      "SetWindowExt",
                                      "SetViewportOrg",
                                      "SetViewportExt",
                                      "SaveDC",
                                      "RestoreDC",
                                      "MoveTo",
                                      "LineTo",
                                      "Polyline",
                                      "Polygon",
                                      "PolyPolygon",
                                      "PolyBezier",
                                      "Rectangle",
                                      "Ellipse",
                                      "RoundRect",
                                      "Arc",
                                      "Pie",
                                      "Chord",
                                      "FillRect",
                                      "PatBlt",
                                      "SetPixel",
                                      "ExtTextOut",
                                      "IntersectClipRect",
                                      "IntersectClipEllipse",
                                      "IntersectClipRoundRect",
                                      "IntersectClipPolygon",
                                      "SelectClipRegion",
                                      "BeginPath",
                                      "EndPath",
                                      "AbortPath",
                                      "CloseFigure",
                                      "StrokePath",
                                      "FillPath",
                                      "StrokeAndFillPath",
                                      "WidenPath",
                                      "SelectClipPath",
                                      "DrawBitmap",
                                      "StretchDraw",
                                      "TransparentDraw",
                                      "BitBlt",
                                      "BeginLayer",
                                      "EndLayer"};
  static_assert(std::size(names) == static_cast<std::size_t>(RecordType::EndLayer) + 1);
  const auto i = static_cast<std::size_t>(type);
  return i < std::size(names) ? names[i] : "?";
}

MetafileDevice::MetafileDevice() = default;
// A fixed frame, normalized here, makes Bounds report it instead of the drawn reach.
MetafileDevice::MetafileDevice(const TRect& frame) : hasFrame_(true), frame_(Normalize(frame)) {}
MetafileDevice::~MetafileDevice() = default;

Record& MetafileDevice::Add(RecordType type) {
  records_.emplace_back();
  records_.back().Type = type;
  return records_.back();
}

// Without a frame the result stays empty until something has reached the device.
TRect MetafileDevice::Bounds() const {
  if (hasFrame_) return frame_;
  return reached_ ? reach_ : TRect{};
}

// Drops the records and both reaches; the attributes, mapping, frame and open-path flag stay as
// they are.
void MetafileDevice::Clear() {
  records_.clear();
  reached_ = pathReached_ = false;
  reach_ = pathReach_ = {};
}

// Maps the logical box's corners to device pixels and, when outlined by a pen wider than one,
// grows it by half the pen width scaled into device pixels; e.g. width 5 at a 2:1 viewport ratio
// grows each side by ceil(5 * 2 / 2) = 5. Empty results add nothing. While a path is open the area
// goes to the path reach instead.
void MetafileDevice::Reach(TRect logical, bool outlined) {
  const TPoint a = LPtoDP({logical.left, logical.top}), b = LPtoDP({logical.right, logical.bottom});
  TRect r = Normalize({a.x, a.y, b.x, b.y});
  if (outlined && pen_.Style != PenStyle::Clear && pen_.Width > 1) {
    const int grow = static_cast<int>(std::ceil(pen_.Width * std::abs(double(vpExt_.cx) / winExt_.cx) / 2));
    r = {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
  }
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (pathOpen_) {
    pathReach_ = pathReached_ ? Union(pathReach_, r) : r;
    pathReached_ = true;
    return;
  }
  reach_ = reached_ ? Union(reach_, r) : r;
  reached_ = true;
}

// Takes the points' bounding box and bumps right and bottom by one, so a single point still covers
// a pixel; e.g. (3, 4) alone gives {3, 4, 4, 5}.
void MetafileDevice::ReachPoints(const TPoint* points, int count, bool outlined) {
  if (points == nullptr || count <= 0) return;
  TRect r{points[0].x, points[0].y, points[0].x, points[0].y};
  for (int i = 1; i < count; ++i)
    r = {std::min(r.left, points[i].x), std::min(r.top, points[i].y), std::max(r.right, points[i].x),
         std::max(r.bottom, points[i].y)};
  r.right += 1;
  r.bottom += 1;
  Reach(r, outlined);
}

// ---- Attributes ----

void MetafileDevice::SetPixelsPerInch(int ppi) {
  // Each setter passes to the base state before recording, so text measurement and mapping in
  // later calls see the new value.
  DeviceContext::SetPixelsPerInch(ppi);
  Add(RecordType::SetPixelsPerInch).Args[0] = ppi;
}
void MetafileDevice::SelectPen(const Pen& pen) {
  DeviceContext::SelectPen(pen);
  // The pen is copied into a shared const object owned by the record, so later changes to the
  // caller's pen leave it alone.
  Add(RecordType::SelectPen).PenObj = std::make_shared<const Pen>(pen);
}
void MetafileDevice::SelectBrush(const Brush& brush) {
  DeviceContext::SelectBrush(brush);
  Add(RecordType::SelectBrush).BrushObj = std::make_shared<const Brush>(brush);
}
void MetafileDevice::SelectFont(const Font& font) {
  DeviceContext::SelectFont(font);
  Add(RecordType::SelectFont).FontObj = std::make_shared<const Font>(font);
}
void MetafileDevice::SetTextColor(TColor color) {
  DeviceContext::SetTextColor(color);
  Add(RecordType::SetTextColor).Args[0] = color;
}
void MetafileDevice::SetBkColor(TColor color) {
  DeviceContext::SetBkColor(color);
  Add(RecordType::SetBkColor).Args[0] = color;
}
void MetafileDevice::SetBkMode(int mode) {
  DeviceContext::SetBkMode(mode);
  Add(RecordType::SetBkMode).Args[0] = mode;
}
void MetafileDevice::SetTextAlign(unsigned flags) {
  DeviceContext::SetTextAlign(flags);
  Add(RecordType::SetTextAlign).Args[0] = static_cast<std::int32_t>(flags);
}
void MetafileDevice::SetTextCharacterExtra(int extra) {
  DeviceContext::SetTextCharacterExtra(extra);
  Add(RecordType::SetTextCharacterExtra).Args[0] = extra;
}
void MetafileDevice::SetROP2(int mode) {
  DeviceContext::SetROP2(mode);
  Add(RecordType::SetROP2).Args[0] = mode;
}
void MetafileDevice::SetPolyFillMode(int mode) {
  DeviceContext::SetPolyFillMode(mode);
  Add(RecordType::SetPolyFillMode).Args[0] = mode;
}
void MetafileDevice::SetWindowOrg(int x, int y) {
  DeviceContext::SetWindowOrg(x, y);
  Record& r = Add(RecordType::SetWindowOrg);
  r.Args[0] = x, r.Args[1] = y;
}
void MetafileDevice::SetWindowExt(int cx, int cy) {
  DeviceContext::SetWindowExt(cx, cy);
  Record& r = Add(RecordType::SetWindowExt);
  r.Args[0] = cx, r.Args[1] = cy;
}
void MetafileDevice::SetViewportOrg(int x, int y) {
  DeviceContext::SetViewportOrg(x, y);
  Record& r = Add(RecordType::SetViewportOrg);
  r.Args[0] = x, r.Args[1] = y;
}
void MetafileDevice::SetViewportExt(int cx, int cy) {
  DeviceContext::SetViewportExt(cx, cy);
  Record& r = Add(RecordType::SetViewportExt);
  r.Args[0] = cx, r.Args[1] = cy;
}
int MetafileDevice::SaveDC() {
  Add(RecordType::SaveDC);
  // The record goes in before the base save; replay pairs it with its own mapping stack.
  return DeviceContext::SaveDC();
}
bool MetafileDevice::RestoreDC(int saved) {
  // A restore is recorded only when the base accepts it; the argument is kept as given, a negative
  // one counting back from the latest save.
  if (!DeviceContext::RestoreDC(saved)) return false;
  Add(RecordType::RestoreDC).Args[0] = saved;
  return true;
}

// ---- Drawing ----

void MetafileDevice::MoveTo(int x, int y) {
  DeviceContext::MoveTo(x, y);
  Record& r = Add(RecordType::MoveTo);
  r.Args[0] = x, r.Args[1] = y;
}

void MetafileDevice::LineTo(int x, int y) {
  // The start is taken from pos_ before the base call moves it, so the reach covers the whole
  // segment.
  const TPoint pts[2] = {pos_, {x, y}};
  DeviceContext::LineTo(x, y);
  Record& r = Add(RecordType::LineTo);
  r.Args[0] = x, r.Args[1] = y;
  ReachPoints(pts, 2, true);
}

void MetafileDevice::Polyline(const TPoint* points, int count) {
  // Fewer than two points are not recorded; unlike LineTo, the call is not passed to the base
  // device.
  if (points == nullptr || count < 2) return;
  Add(RecordType::Polyline).Points.assign(points, points + count);
  ReachPoints(points, count, true);
}

void MetafileDevice::Polygon(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  Add(RecordType::Polygon).Points.assign(points, points + count);
  ReachPoints(points, count, true);
}

void MetafileDevice::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons <= 0) return;
  // The point total is summed from the counts, and any negative count drops the whole call; points
  // are stored as one flat array with the counts beside it, as replay passes them back.
  int total = 0;
  for (int i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return;
    total += counts[i];
  }
  Record& r = Add(RecordType::PolyPolygon);
  r.Points.assign(points, points + total);
  r.Counts.assign(counts, counts + polygons);
  ReachPoints(points, total, true);
}

void MetafileDevice::PolyBezier(const TPoint* points, int count) {
  // Fewer than four points make no curve and are not recorded.
  if (points == nullptr || count < 4) return;
  Add(RecordType::PolyBezier).Points.assign(points, points + count);
  ReachPoints(points, count, true);  // a Bézier curve lies within its control points
}

namespace {
// Writes the values into Args from index 0 in order; later slots keep their defaults.
void SetArgs(Record& r, std::initializer_list<int> args) {
  std::size_t i = 0;
  for (int a : args) r.Args[i++] = a;
}
}  // namespace

void MetafileDevice::Rectangle(int left, int top, int right, int bottom) {
  // Shapes record their box exactly as given; only the reach uses the normalized box.
  SetArgs(Add(RecordType::Rectangle), {left, top, right, bottom});
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::Ellipse(int left, int top, int right, int bottom) {
  SetArgs(Add(RecordType::Ellipse), {left, top, right, bottom});
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
  SetArgs(Add(RecordType::RoundRect), {left, top, right, bottom, cornerW, cornerH});
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  SetArgs(Add(RecordType::Arc), {left, top, right, bottom, xs, ys, xe, ye});
  // The reach is the whole ellipse box, not only the part the arc or pie covers.
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  SetArgs(Add(RecordType::Pie), {left, top, right, bottom, xs, ys, xe, ye});
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  SetArgs(Add(RecordType::Chord), {left, top, right, bottom, xs, ys, xe, ye});
  Reach(Normalize({left, top, right, bottom}), true);
}

void MetafileDevice::FillRect(const TRect& rect) {
  SetArgs(Add(RecordType::FillRect), {rect.left, rect.top, rect.right, rect.bottom});
  // Still recorded with a clear brush, but then it reaches nothing.
  if (brush_.Style != BrushStyle::Clear) Reach(Normalize(rect), false);
}

void MetafileDevice::PatBlt(const TRect& rect, std::uint32_t rop) {
  SetArgs(Add(RecordType::PatBlt), {rect.left, rect.top, rect.right, rect.bottom, static_cast<int>(rop)});
  Reach(Normalize(rect), false);
}

// A recording has no pixels to read, so every query returns clInvalid.
TColor MetafileDevice::GetPixel(int, int) const { return clInvalid; }

void MetafileDevice::SetPixel(int x, int y, TColor color) {
  SetArgs(Add(RecordType::SetPixel), {x, y, color});
  Reach({x, y, x + 1, y + 1}, false);
}

// ---- Text ----

void MetafileDevice::ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text) {
  Record& r = Add(RecordType::ExtTextOut);
  // Args holds x, y, options and a flag for the rectangle in slots 0 to 3, and the rectangle in
  // slots 4 to 7 when there is one.
  SetArgs(r, {x, y, static_cast<int>(options), rect != nullptr});
  if (rect != nullptr)
    r.Args[4] = rect->left, r.Args[5] = rect->top, r.Args[6] = rect->right, r.Args[7] = rect->bottom;
  r.Text.assign(text);

  // The reach of the text cell, turned by the escapement about the reference point.
  const Size ext = GetTextExtent(text);
  const TextMetrics m = GetTextMetrics();
  // With TA_UPDATECP the text starts at the current position, and x and y play no part in the
  // reach.
  const TPoint ref = (textAlign_ & TA_UPDATECP) ? pos_ : TPoint{x, y};
  double ox = 0, oy = 0;
  // Masking with TA_CENTER picks the horizontal alignment: centre shifts the cell left by half its
  // width rounded down, right by its whole width.
  switch (textAlign_ & TA_CENTER) {
    case TA_CENTER:
      ox = -std::floor(ext.cx / 2.0);
      break;
    case TA_RIGHT:
      ox = -ext.cx;
      break;
    default:
      break;
  }
  // Baseline alignment lifts the cell by the ascent and bottom alignment by its full height; top
  // leaves it.
  switch (textAlign_ & TA_BASELINE) {
    case TA_BASELINE:
      oy = -m.Ascent;
      break;
    case TA_BOTTOM:
      oy = -ext.cy;
      break;
    default:
      break;
  }
  // Escapement is in tenths of a degree; e.g. 900 turns the cell a quarter turn counter-clockwise
  // on screen, since the rotation below subtracts px * s from y, which grows downward.
  const double a = font_.Escapement / 10.0 * std::numbers::pi / 180.0, c = std::cos(a), s = std::sin(a);
  double l = 1e18, t = 1e18, rr = -1e18, b = -1e18;
  for (const auto& [px, py] :
       {std::pair{ox, oy}, {ox + ext.cx, oy}, {ox, oy + ext.cy}, {ox + ext.cx, oy + ext.cy}}) {
    const double qx = ref.x + px * c + py * s, qy = ref.y - px * s + py * c;
    l = std::min(l, qx), rr = std::max(rr, qx), t = std::min(t, qy), b = std::max(b, qy);
  }
  // The rotated box is rounded outward and given one more unit on the right and bottom; empty text
  // adds no text reach, but an opaque rectangle still counts.
  if (ext.cx > 0)
    Reach({static_cast<int>(std::floor(l)), static_cast<int>(std::floor(t)),
           static_cast<int>(std::ceil(rr)) + 1, static_cast<int>(std::ceil(b)) + 1},
          false);
  if ((options & ETO_OPAQUE) && rect != nullptr) Reach(Normalize(*rect), false);
  // The current position advances by the text width along the escapement, backward for right
  // alignment and not at all when centred; e.g. width 40 with no escapement moves pos_ 40 right,
  // or 40 left with TA_RIGHT.
  if ((textAlign_ & TA_UPDATECP) && (textAlign_ & TA_CENTER) != TA_CENTER) {
    const double w = (textAlign_ & TA_CENTER) == TA_RIGHT ? -ext.cx : ext.cx;
    pos_ = {Round(pos_.x + w * c), Round(pos_.y - w * s)};
  }
}

Size MetafileDevice::GetTextExtent(std::string_view text) const {
  // Lays the text out with the font scaled by the vertical viewport-to-window ratio and spacing by
  // the horizontal one, then divides back into logical units; e.g. at 2:1 a 100-pixel run reports
  // 50.
  const double sx = std::abs(double(vpExt_.cx) / winExt_.cx), sy = std::abs(double(vpExt_.cy) / winExt_.cy);
  auto& f = detail::GetScaledFont(font_, sy);
  const double w = detail::LayoutText(f, text, charExtra_ * sx, nullptr);
  return {Round(std::round(w) / sx), Round(f.metrics.Height / sy)};
}

TextMetrics MetafileDevice::GetTextMetrics() const {
  const double sx = std::abs(double(vpExt_.cx) / winExt_.cx), sy = std::abs(double(vpExt_.cy) / winExt_.cy);
  TextMetrics m = detail::GetScaledFont(font_, sy).metrics;
  // Metrics come back in device pixels and are converted to logical units only when a scale is in
  // effect.
  if (sx != 1 || sy != 1)
    m = {Round(m.Height / sy),          Round(m.Ascent / sy),       Round(m.Descent / sy),
         Round(m.InternalLeading / sy), Round(m.AveCharWidth / sx), Round(m.MaxCharWidth / sx)};
  return m;
}

// ---- Clipping ----

namespace {
TRect DeviceRect(const DeviceContext& dc, const TRect& r) {
  const TPoint a = dc.LPtoDP({r.left, r.top}), b = dc.LPtoDP({r.right, r.bottom});
  return Normalize({a.x, a.y, b.x, b.y});
}
}  // namespace

void MetafileDevice::IntersectClipRect(const TRect& rect) {
  SetArgs(Add(RecordType::IntersectClipRect), {rect.left, rect.top, rect.right, rect.bottom});
  // Clip shapes are recorded in logical units but intersected into clip_ in device pixels, which
  // is what GetClipBox reads.
  Region::IntersectClip(clip_, Region::FromRect(DeviceRect(*this, rect)));
}

void MetafileDevice::IntersectClipEllipse(const TRect& rect) {
  SetArgs(Add(RecordType::IntersectClipEllipse), {rect.left, rect.top, rect.right, rect.bottom});
  Region::IntersectClip(clip_, Region::FromEllipse(DeviceRect(*this, rect)));
}

void MetafileDevice::IntersectClipRoundRect(const TRect& rect, int cornerW, int cornerH) {
  SetArgs(Add(RecordType::IntersectClipRoundRect),
          {rect.left, rect.top, rect.right, rect.bottom, cornerW, cornerH});
  Region::IntersectClip(clip_, Region::FromRoundRect(DeviceRect(*this, rect), cornerW, cornerH));
}

void MetafileDevice::IntersectClipPolygon(const TPoint* points, int count, int fillMode) {
  // A null array or negative count is not recorded; zero points are still recorded and
  // intersected.
  if (points == nullptr || count < 0) return;
  Record& r = Add(RecordType::IntersectClipPolygon);
  r.Points.assign(points, points + count);
  r.Args[0] = fillMode;
  std::vector<TPoint> dev(points, points + count);
  for (auto& p : dev) p = LPtoDP(p);
  Region::IntersectClip(clip_, Region::FromPolygon(dev.data(), count, fillMode));
}

void MetafileDevice::SelectClipRegion(const Region* region) {
  Record& r = Add(RecordType::SelectClipRegion);
  if (region != nullptr) r.RegionObj = std::make_shared<const Region>(*region);
  // A null region removes the clip, and its record carries no region, which replay reads as a
  // return to the target's starting clip.
  if (region == nullptr)
    clip_.reset();
  else
    clip_ = *region;
}

TRect MetafileDevice::GetClipBox() const {
  // Starts from the frame, or a square of plus or minus 2^24 device pixels without one, and trims
  // it by the clip's bounds; a clip that misses the box leaves an empty box at the device origin,
  // mapped back to logical units like the rest.
  TRect box = hasFrame_ ? frame_ : TRect{-(1 << 24), -(1 << 24), 1 << 24, 1 << 24};
  if (clip_) {
    const TRect c = clip_->Bounds();
    box = {std::max(box.left, c.left), std::max(box.top, c.top), std::min(box.right, c.right),
           std::min(box.bottom, c.bottom)};
    if (box.left >= box.right || box.top >= box.bottom) box = {};
  }
  const TPoint a = DPtoLP({box.left, box.top}), b = DPtoLP({box.right, box.bottom});
  return Normalize({a.x, a.y, b.x, b.y});
}

// ---- Paths ----

void MetafileDevice::BeginPath() {
  Add(RecordType::BeginPath);
  pathOpen_ = true;
  // Each path starts with no reach; figures drawn until EndPath collect into pathReach_.
  pathReached_ = false;
}
void MetafileDevice::EndPath() {
  Add(RecordType::EndPath);
  // The path's reach is kept for the stroke or fill that follows.
  pathOpen_ = false;
}
void MetafileDevice::AbortPath() {
  Add(RecordType::AbortPath);
  pathOpen_ = false;
  // An abandoned path's reach is discarded.
  pathReached_ = false;
}
void MetafileDevice::CloseFigure() { Add(RecordType::CloseFigure); }

void MetafileDevice::StrokePath() {
  Add(RecordType::StrokePath);
  EndPathReach(true);
}
void MetafileDevice::FillPath() {
  Add(RecordType::FillPath);
  EndPathReach(false);
}
void MetafileDevice::StrokeAndFillPath() {
  Add(RecordType::StrokeAndFillPath);
  EndPathReach(true);
}

// A drawn path reaches what its figures reached, widened by the pen when stroked.
void MetafileDevice::EndPathReach(bool stroked) {
  // Merges the path's reach once and then clears it, so drawing the same path again adds nothing
  // more.
  if (pathReached_) {
    TRect r = pathReach_;
    if (stroked && pen_.Style != PenStyle::Clear && pen_.Width > 1) {
      const int grow = static_cast<int>(std::ceil(pen_.Width * std::abs(double(vpExt_.cx) / winExt_.cx) / 2));
      r = {r.left - grow, r.top - grow, r.right + grow, r.bottom + grow};
    }
    reach_ = reached_ ? Union(reach_, r) : r;
    reached_ = true;
  }
  pathReached_ = false;
}
void MetafileDevice::WidenPath() { Add(RecordType::WidenPath); }
void MetafileDevice::SelectClipPath() {
  Add(RecordType::SelectClipPath);
  // A path turned into a clip draws nothing, so its reach is dropped.
  pathReached_ = false;
}

// ---- Images ----

void MetafileDevice::DrawBitmap(int x, int y, const Bitmap& image) {
  // Empty images are not recorded; the record holds its own shared copy of the image.
  if (image.Empty()) return;
  Record& r = Add(RecordType::DrawBitmap);
  SetArgs(r, {x, y});
  r.Image = std::make_shared<const Bitmap>(image);
  Reach({x, y, x + image.Width(), y + image.Height()}, false);
}

void MetafileDevice::StretchDraw(const TRect& dest, const Bitmap& image, const TRect* src) {
  if (image.Empty()) return;
  Record& r = Add(RecordType::StretchDraw);
  SetArgs(r, {dest.left, dest.top, dest.right, dest.bottom});
  // The optional source rectangle is carried in Counts as four values; replay treats a Counts of
  // any other size as no source.
  if (src != nullptr) r.Counts = {src->left, src->top, src->right, src->bottom};
  r.Image = std::make_shared<const Bitmap>(image);
  Reach(Normalize(dest), false);
}

void MetafileDevice::TransparentDraw(const TRect& dest, const Bitmap& image, TColor transparent,
                                     const TRect* src) {
  if (image.Empty()) return;
  Record& r = Add(RecordType::TransparentDraw);
  SetArgs(r, {dest.left, dest.top, dest.right, dest.bottom, transparent});
  if (src != nullptr) r.Counts = {src->left, src->top, src->right, src->bottom};
  r.Image = std::make_shared<const Bitmap>(image);
  Reach(Normalize(dest), false);
}

void MetafileDevice::BitBlt(int x, int y, int w, int h, const Bitmap& image, int sx, int sy,
                            std::uint32_t rop) {
  if (w <= 0 || h <= 0) return;
  // These operations read no source, so they are recorded as a PatBlt of the destination
  // rectangle.
  if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    PatBlt({x, y, x + w, y + h}, rop);  // no source is read
    return;
  }
  // Keep only the part of the image the transfer reads; pixels outside the image are
  // never drawn.
  const int l = std::max(sx, 0), t = std::max(sy, 0);
  // The read window is cut to the image, with sx + w added in 64 bits; e.g. sx = -10 and w = 50 on
  // a 30-wide image keep columns 0 to 30, drawn 10 pixels right of x.
  const int r = static_cast<int>(std::min<std::int64_t>(std::int64_t{sx} + w, image.Width()));
  const int b = static_cast<int>(std::min<std::int64_t>(std::int64_t{sy} + h, image.Height()));
  if (l >= r || t >= b) return;
  auto part = std::make_shared<Bitmap>(r - l, b - t);
  for (int j = t; j < b; ++j) std::copy(image.Row(j) + l, image.Row(j) + r, part->Row(j - t));
  const int dx = x + (l - sx), dy = y + (t - sy);
  Record& rec = Add(RecordType::BitBlt);
  // The stored bitmap is already the part read, so its recorded source offset is 0, 0.
  SetArgs(rec, {dx, dy, r - l, b - t, 0, 0, static_cast<int>(rop)});
  rec.Image = std::move(part);
  Reach({dx, dy, dx + (r - l), dy + (b - t)}, false);
}

void MetafileDevice::BeginLayer() { Add(RecordType::BeginLayer); }
void MetafileDevice::EndLayer(int transparency) { Add(RecordType::EndLayer).Args[0] = transparency; }

}  // namespace kiv::gdi

// ---- Replay ----

namespace kiv::gdi {

namespace {

// Replays records onto a target, converting the recording's logical coordinates through
// its own mapping into its device pixels, and those by the fit transform into the
// target's logical coordinates.
class Player {
 public:
  // kx and ky scale recording device pixels into target logical units, and ox, oy shift them.
  Player(DeviceContext& target, double kx, double ky, double ox, double oy)
      : t_(target), kx_(kx), ky_(ky), ox_(ox), oy_(oy) {}

  void Run(const std::vector<Record>& records) {
    // The starting clip and a save level come first: the final RestoreDC undoes every change the
    // records make, and restores in the records are counted from depth0_.
    baseClip_ = t_.ClipRegion();
    depth0_ = t_.SaveDC();
    // A replay starts from the attributes a new device has, as the recording did.
    Font font;
    // The default font height is scaled as recorded fonts are.
    font.Height = ScaleLen(font.Height, SY());
    t_.SelectPen(Pen{});
    t_.SelectBrush(Brush{});
    t_.SelectFont(font);
    t_.SetTextColor(clBlack);
    t_.SetBkColor(clWhite);
    t_.SetBkMode(OPAQUE);
    t_.SetTextAlign(TA_LEFT | TA_TOP);
    t_.SetTextCharacterExtra(0);
    t_.SetROP2(R2_COPYPEN);
    t_.SetPolyFillMode(ALTERNATE);
    // The current position starts at the recording's logical origin, mapped onto the target.
    const TPoint origin = P(0, 0);
    t_.MoveTo(origin.x, origin.y);
    for (const Record& r : records) Play(r);
    t_.RestoreDC(depth0_);
  }

 private:
  // The recording's window and viewport, starting as identity; only replayed records change it.
  struct Mapping {
    TPoint wo{0, 0};
    Size we{1, 1};
    TPoint vo{0, 0};
    Size ve{1, 1};
  };

  // Recording logical units to target logical units along x: the viewport-to-window ratio times
  // the fit; e.g. viewport 200 over window 100 with kx 0.5 gives 1.
  double SX() const { return std::abs(double(m_.ve.cx) / m_.we.cx) * kx_; }
  double SY() const { return std::abs(double(m_.ve.cy) / m_.we.cy) * ky_; }

  // Recording device pixels to target logical units.
  double FX(double x) const { return ox_ + x * kx_; }
  double FY(double y) const { return oy_ + y * ky_; }
  TPoint P(int x, int y) const {
    // Maps a point as the recording device did, rounded to whole device pixels, then applies the
    // fit; e.g. window origin 10, extents 1 to 2 and viewport origin 5 send x = 20 to (20 - 10) *
    // 2 + 5 = 25, then to ox + 25 * kx.
    const double dx = std::nearbyint((double(x) - m_.wo.x) * m_.ve.cx / m_.we.cx) + m_.vo.x;
    const double dy = std::nearbyint((double(y) - m_.wo.y) * m_.ve.cy / m_.we.cy) + m_.vo.y;
    return {Clamp(FX(dx)), Clamp(FY(dy))};
  }
  // Limits values to plus or minus 2e9 before converting, so far points saturate within int32
  // instead of overflowing.
  static std::int32_t Clamp(double v) {
    return static_cast<std::int32_t>(std::nearbyint(std::clamp(v, -2e9, 2e9)));
  }
  TPoint P(const TPoint& p) const { return P(p.x, p.y); }
  std::vector<TPoint> Points(const std::vector<TPoint>& pts) const {
    std::vector<TPoint> out(pts.size());
    for (std::size_t i = 0; i < pts.size(); ++i) out[i] = P(pts[i]);
    return out;
  }
  TRect R(int l, int t, int r, int b) const {
    const TPoint a = P(l, t), c = P(r, b);
    return {a.x, a.y, c.x, c.y};
  }
  TRect R(const std::int32_t* a) const { return R(a[0], a[1], a[2], a[3]); }
  // Scales a length keeping its sign and never rounding a non-zero value to zero; e.g. -3 at 0.1
  // gives -1.
  int ScaleLen(int v, double s) const {
    return v == 0 ? 0 : std::max(1, Round(std::abs(v) * s)) * (v < 0 ? -1 : 1);
  }

  // A region in recording device pixels, moved into the target's device pixels.
  Region MapRegion(const Region& g) const {
    if (g.Shapes().empty()) return Region();
    auto dev = [&](double x, double y) {
      const TPoint p = t_.LPtoDP({Clamp(FX(x)), Clamp(FY(y))});
      return Region::PointF{double(p.x), double(p.y)};
    };
    auto rect = [&](const TRect& r) {
      const auto a = dev(r.left, r.top), b = dev(r.right, r.bottom);
      return TRect{int(a.x), int(a.y), int(b.x), int(b.y)};
    };
    std::optional<Region> out;
    // The shapes are intersected in order with the first as the seed, so the region reads as the
    // intersection of all its shapes.
    for (const Region::Shape& s : g.Shapes()) {
      Region part;
      switch (s.Type) {
        case Region::Kind::Rect:
          part = Region::FromRect(rect(s.Bounds));
          break;
        case Region::Kind::Ellipse:
          part = Region::FromEllipse(rect(s.Bounds));
          break;
        case Region::Kind::RoundRect:
          // Corner sizes are scaled by the fit only, not by the target's own mapping.
          part = Region::FromRoundRect(rect(s.Bounds), Round(s.CornerW * kx_), Round(s.CornerH * ky_));
          break;
        case Region::Kind::Polygons: {
          auto polys = s.Polys;
          for (auto& poly : polys)
            for (auto& p : poly) p = dev(p.x, p.y);
          part = Region::FromPolygons(std::move(polys), s.FillMode);
          break;
        }
      }
      if (!out)
        out = std::move(part);
      else
        out->Intersect(part);
    }
    return *out;
  }

  void Play(const Record& r) {
    const auto& a = r.Args;
    switch (r.Type) {
      case RecordType::SetPixelsPerInch:
        t_.SetPixelsPerInch(a[0]);
        break;
      case RecordType::SelectPen: {
        Pen p = *r.PenObj;
        // Pens one pixel wide or less stay one-pixel pens; wider ones scale by SX but never drop
        // below one.
        if (p.Width > 1) p.Width = std::max(1, Round(p.Width * SX()));
        t_.SelectPen(p);
        break;
      }
      case RecordType::SelectBrush:
        t_.SelectBrush(*r.BrushObj);
        break;
      case RecordType::SelectFont: {
        Font f = *r.FontObj;
        f.Height = ScaleLen(f.Height, SY());
        t_.SelectFont(f);
        break;
      }
      case RecordType::SetTextColor:
        t_.SetTextColor(a[0]);
        break;
      case RecordType::SetBkColor:
        t_.SetBkColor(a[0]);
        break;
      case RecordType::SetBkMode:
        t_.SetBkMode(a[0]);
        break;
      case RecordType::SetTextAlign:
        t_.SetTextAlign(static_cast<unsigned>(a[0]));
        break;
      case RecordType::SetTextCharacterExtra:
        t_.SetTextCharacterExtra(Round(a[0] * SX()));
        break;
      case RecordType::SetROP2:
        t_.SetROP2(a[0]);
        break;
      case RecordType::SetPolyFillMode:
        t_.SetPolyFillMode(a[0]);
        break;
      case RecordType::SetWindowOrg:
        // Mapping records change only the Player's copy, since P applies the mapping itself; zero
        // extents are ignored so the divisions stay defined.
        m_.wo = {a[0], a[1]};
        break;
      case RecordType::SetWindowExt:
        if (a[0] != 0 && a[1] != 0) m_.we = {a[0], a[1]};
        break;
      case RecordType::SetViewportOrg:
        m_.vo = {a[0], a[1]};
        break;
      case RecordType::SetViewportExt:
        if (a[0] != 0 && a[1] != 0) m_.ve = {a[0], a[1]};
        break;
      case RecordType::SaveDC:
        // The mapping is pushed together with the target's save, so a restore brings back both.
        stack_.push_back(m_);
        t_.SaveDC();
        break;
      case RecordType::RestoreDC: {
        const int depth = static_cast<int>(stack_.size());
        // A negative argument counts back from the latest save; out-of-range restores are skipped.
        // E.g. depth 3 and -1 give target 3: the third mapping returns, two stay on the stack, and
        // the target restores to depth0_ + 3, never past the replay's own save.
        const int target = a[0] < 0 ? depth + a[0] + 1 : a[0];
        if (target < 1 || target > depth) break;
        m_ = stack_[target - 1];
        stack_.resize(target - 1);
        t_.RestoreDC(depth0_ + target);
        break;
      }
      case RecordType::MoveTo: {
        const TPoint p = P(a[0], a[1]);
        t_.MoveTo(p.x, p.y);
        break;
      }
      case RecordType::LineTo: {
        const TPoint p = P(a[0], a[1]);
        t_.LineTo(p.x, p.y);
        break;
      }
      case RecordType::Polyline: {
        const auto pts = Points(r.Points);
        t_.Polyline(pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case RecordType::Polygon: {
        const auto pts = Points(r.Points);
        t_.Polygon(pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case RecordType::PolyPolygon: {
        const auto pts = Points(r.Points);
        t_.PolyPolygon(pts.data(), r.Counts.data(), static_cast<int>(r.Counts.size()));
        break;
      }
      case RecordType::PolyBezier: {
        const auto pts = Points(r.Points);
        t_.PolyBezier(pts.data(), static_cast<int>(pts.size()));
        break;
      }
      case RecordType::Rectangle:
        t_.Rectangle(R(a.data()));
        break;
      case RecordType::Ellipse:
        t_.Ellipse(R(a.data()));
        break;
      case RecordType::RoundRect: {
        const TRect b = R(a.data());
        t_.RoundRect(b.left, b.top, b.right, b.bottom, Round(a[4] * SX()), Round(a[5] * SY()));
        break;
      }
      case RecordType::Arc:
      case RecordType::Pie:
      case RecordType::Chord: {
        const TRect b = R(a.data());
        const TPoint s = P(a[4], a[5]), e = P(a[6], a[7]);
        if (r.Type == RecordType::Arc)
          t_.Arc(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        else if (r.Type == RecordType::Pie)
          t_.Pie(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        else
          t_.Chord(b.left, b.top, b.right, b.bottom, s.x, s.y, e.x, e.y);
        break;
      }
      case RecordType::FillRect:
        t_.FillRect(R(a.data()));
        break;
      case RecordType::PatBlt:
        t_.PatBlt(R(a.data()), static_cast<std::uint32_t>(a[4]));
        break;
      case RecordType::SetPixel: {
        // A pixel mapping to anything other than exactly one target pixel becomes a solid fill of
        // its mapped box, with the previous brush put back afterwards.
        const TRect b = R(a[0], a[1], a[0] + 1, a[1] + 1);
        if (b.right - b.left == 1 && b.bottom - b.top == 1) {
          t_.SetPixel(b.left, b.top, a[2]);
        } else {
          const Brush saved = t_.GetBrush();
          t_.SelectBrush({BrushStyle::Solid, a[2], HatchStyle::Horizontal, nullptr});
          t_.FillRect(b);
          t_.SelectBrush(saved);
        }
        break;
      }
      case RecordType::ExtTextOut: {
        const TPoint p = P(a[0], a[1]);
        TRect rect;
        if (a[3] != 0) rect = R(a[4], a[5], a[6], a[7]);
        t_.ExtTextOut(p.x, p.y, static_cast<unsigned>(a[2]), a[3] != 0 ? &rect : nullptr, r.Text);
        break;
      }
      case RecordType::IntersectClipRect:
        t_.IntersectClipRect(R(a.data()));
        break;
      case RecordType::IntersectClipEllipse:
        t_.IntersectClipEllipse(R(a.data()));
        break;
      case RecordType::IntersectClipRoundRect:
        t_.IntersectClipRoundRect(R(a.data()), Round(a[4] * SX()), Round(a[5] * SY()));
        break;
      case RecordType::IntersectClipPolygon: {
        const auto pts = Points(r.Points);
        t_.IntersectClipPolygon(pts.data(), static_cast<int>(pts.size()), a[0]);
        break;
      }
      case RecordType::SelectClipRegion: {
        // The records clip within whatever clip the target had when the replay began.
        if (!r.RegionObj) {
          // Without a region the target returns to the clip it had when the replay began, or to
          // none.
          t_.SelectClipRegion(baseClip_ ? &*baseClip_ : nullptr);
          break;
        }
        Region g = MapRegion(*r.RegionObj);
        if (baseClip_) g.Intersect(*baseClip_);
        t_.SelectClipRegion(&g);
        break;
      }
      case RecordType::BeginPath:
        t_.BeginPath();
        break;
      case RecordType::EndPath:
        t_.EndPath();
        break;
      case RecordType::AbortPath:
        t_.AbortPath();
        break;
      case RecordType::CloseFigure:
        t_.CloseFigure();
        break;
      case RecordType::StrokePath:
        t_.StrokePath();
        break;
      case RecordType::FillPath:
        t_.FillPath();
        break;
      case RecordType::StrokeAndFillPath:
        t_.StrokeAndFillPath();
        break;
      case RecordType::WidenPath:
        t_.WidenPath();
        break;
      case RecordType::SelectClipPath:
        t_.SelectClipPath();
        break;
      case RecordType::DrawBitmap:
        // The bitmap is drawn unscaled only when the fit is 1 and the recorded extents match;
        // otherwise it is stretched over its mapped box.
        if (kx_ == 1 && ky_ == 1 && m_.ve == m_.we) {
          const TPoint p = P(a[0], a[1]);
          t_.DrawBitmap(p.x, p.y, *r.Image);
        } else {
          t_.StretchDraw(R(a[0], a[1], a[0] + r.Image->Width(), a[1] + r.Image->Height()), *r.Image);
        }
        break;
      case RecordType::StretchDraw:
      case RecordType::TransparentDraw: {
        TRect src;
        if (r.Counts.size() == 4) src = {r.Counts[0], r.Counts[1], r.Counts[2], r.Counts[3]};
        const TRect* s = r.Counts.size() == 4 ? &src : nullptr;
        if (r.Type == RecordType::StretchDraw)
          t_.StretchDraw(R(a.data()), *r.Image, s);
        else
          t_.TransparentDraw(R(a.data()), *r.Image, a[4], s);
        break;
      }
      case RecordType::BeginLayer:
        t_.BeginLayer();
        break;
      case RecordType::EndLayer:
        t_.EndLayer(a[0]);
        break;
      case RecordType::BitBlt: {
        const TRect d = R(a[0], a[1], a[0] + a[2], a[1] + a[3]);
        const int w = d.right - d.left, h = d.bottom - d.top;
        // When the mapped size matches the recorded one the image is blitted directly; a
        // destination that maps to nothing is skipped.
        if (w == a[2] && h == a[3]) {
          t_.BitBlt(d.left, d.top, w, h, *r.Image, a[4], a[5], static_cast<std::uint32_t>(a[6]));
        } else if (w > 0 && h > 0) {
          // Scaled: stretch the image to the new size first, then combine.
          Bitmap scaled(w, h);
          BitmapDevice sd(scaled);
          sd.StretchDraw({0, 0, w, h}, *r.Image);
          t_.BitBlt(d.left, d.top, w, h, scaled, 0, 0, static_cast<std::uint32_t>(a[6]));
        }
        break;
      }
    }
  }

  DeviceContext& t_;
  double kx_, ky_, ox_, oy_;
  Mapping m_;
  std::vector<Mapping> stack_;
  std::optional<Region> baseClip_;
  int depth0_ = 0;
};

}  // namespace

// Replays at the recording's own device-pixel positions and scale.
void MetafileDevice::Play(DeviceContext& target) const { Player(target, 1, 1, 0, 0).Run(records_); }

void MetafileDevice::Play(DeviceContext& target, const TRect& dest) const {
  const TRect b = Bounds();
  if (b.left >= b.right || b.top >= b.bottom) return;
  // Fits the recorded bounds onto dest: kx and ky are the size ratios, and the offsets move the
  // bounds' top left onto dest's; e.g. bounds 0 to 200 into dest 100 to 200 give kx 0.5 and an
  // offset of 100. Empty bounds draw nothing.
  const double kx = double(dest.right - dest.left) / (b.right - b.left);
  const double ky = double(dest.bottom - dest.top) / (b.bottom - b.top);
  Player(target, kx, ky, dest.left - b.left * kx, dest.top - b.top * ky).Run(records_);
}

}  // namespace kiv::gdi
