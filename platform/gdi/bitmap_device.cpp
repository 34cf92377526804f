// The device drawing into a Bitmap: cairo without anti-aliasing for areas, wide pens and
// text; the device's own line algorithm for one-pixel pens; plain loops for block
// transfers and solid rectangle fills.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/gdi/fonts.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/line_raster.h"
#include "platform/gdi/text_layout.h"

namespace kiv::gdi {

using detail::ArcKind;
using detail::PathData;
using detail::PointF;

namespace {

// Device coordinates are kept within this range so that cairo's 24.8 fixed-point numbers
// and the line algorithm's 64-bit products never overflow; pens are at most this wide.
constexpr std::int64_t kMaxCoord = std::int64_t{1} << 22;
constexpr double kMaxPenWidth = 65536;

// Example: 5,000,000 clamps to 4,194,304, and -5,000,000 to -4,194,304.
std::int32_t ClampCoord(std::int64_t v) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, -kMaxCoord, kMaxCoord));
}

// Resolves system colours and returns the 0x00RRGGBB word the rows hold, top byte cleared.
std::uint32_t Pixel(TColor c) { return ColorToPixel(ColorToRGB(c)) & 0xFFFFFFu; }

void SetSource(cairo_t* cr, TColor color) {
  const TColor c = ColorToRGB(color);
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

// Combines pattern P, source S and destination D by a ternary raster operation.
std::uint32_t Rop3(std::uint32_t rop, std::uint32_t p, std::uint32_t s, std::uint32_t d) {
  // Bits 16 to 23 hold the truth table: bit m gives the result for input combination m, where bit
  // 2 of m is P, bit 1 is S and bit 0 is D. The loop ORs the selected minterms over all 24 colour
  // bits at once. Example: index 0xCC sets bits 2, 3, 6 and 7, exactly the combinations with S
  // set, so the result is S.
  const unsigned index = (rop >> 16) & 0xFFu;
  std::uint32_t r = 0;
  for (unsigned m = 0; m < 8; ++m)
    if (index & (1u << m)) r |= ((m & 4) ? p : ~p) & ((m & 2) ? s : ~s) & ((m & 1) ? d : ~d);
  return r & 0xFFFFFFu;
}

// On/off runs of the cosmetic styles, in pixels.
struct StyleRuns {
  // Alternating on and off lengths, starting with on; count says how many of the six are used.
  std::uint8_t runs[6];
  int count;
};
// Null for styles without a run pattern; CosmeticPaint then draws them solid.
const StyleRuns* CosmeticRuns(PenStyle style) {
  static const StyleRuns dash{{18, 6}, 2}, dot{{3, 3}, 2}, dashDot{{9, 6, 3, 6}, 4},
      dashDotDot{{9, 3, 3, 3, 3, 3}, 6}, alternate{{1, 1}, 2};
  switch (style) {
    case PenStyle::Dash:
      return &dash;
    case PenStyle::Dot:
      return &dot;
    case PenStyle::DashDot:
      return &dashDot;
    case PenStyle::DashDotDot:
      return &dashDotDot;
    case PenStyle::Alternate:
      return &alternate;
    default:
      return nullptr;
  }
}

// Dash lengths of geometric styles in pen widths.
int GeometricDashes(PenStyle style, double* out) {
  // StrokeOutline multiplies these by the pen width: a 4-pixel Dash pen gives 12 on and 4 off.
  static const double dash[] = {3, 1}, dot[] = {1, 1}, dashDot[] = {3, 1, 1, 1},
                      dashDotDot[] = {3, 1, 1, 1, 1, 1};
  const double* src = nullptr;
  int n = 0;
  switch (style) {
    case PenStyle::Dash:
      src = dash, n = 2;
      break;
    case PenStyle::Dot:
      src = dot, n = 2;
      break;
    case PenStyle::DashDot:
      src = dashDot, n = 4;
      break;
    case PenStyle::DashDotDot:
      src = dashDotDot, n = 6;
      break;
    default:
      // Any other style gets no dashes and out is left untouched.
      return 0;
  }
  std::copy(src, src + n, out);
  return n;
}

TRect Normalize(TRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// A value-initialised rectangle stands for no overlap, so empty results compare equal wherever the
// inputs lay.
TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
          std::min(a.bottom, b.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return {};
  return r;
}

bool IsEmptyRect(const TRect& r) { return r.left >= r.right || r.top >= r.bottom; }

// Adds a region's shapes to cairo's clip, the coordinates moved by (dx, dy).
void ClipToRegion(cairo_t* cr, const Region& region, double dx, double dy) {
  // A region with no shapes clips everything: a zero-size rectangle leaves no drawable area.
  if (region.Shapes().empty()) {
    cairo_rectangle(cr, 0, 0, 0, 0);
    cairo_clip(cr);
    return;
  }
  for (const Region::Shape& s : region.Shapes()) {
    // Each cairo_clip intersects the clip already in place, so a region of several shapes clips to
    // the intersection of their outlines.
    cairo_new_path(cr);
    const TRect& b = s.Bounds;
    PathData p;
    switch (s.Type) {
      case Region::Kind::Rect:
        // Rectangles go straight to cairo with the offset added here; the other kinds are built as
        // PathData and moved by Translate below.
        cairo_rectangle(cr, b.left + dx, b.top + dy, b.Width(), b.Height());
        break;
      case Region::Kind::Ellipse:
        p.AddEllipse(b.left, b.top, b.right, b.bottom);
        break;
      case Region::Kind::RoundRect:
        p.AddRoundRect(b.left, b.top, b.right, b.bottom, s.CornerW, s.CornerH);
        break;
      case Region::Kind::Polygons:
        for (const auto& poly : s.Polys) {
          for (std::size_t i = 0; i < poly.size(); ++i)
            i == 0 ? p.MoveTo(poly[i].x, poly[i].y) : p.LineTo(poly[i].x, poly[i].y);
          p.Close();
        }
        break;
    }
    if (!p.Empty()) {
      p.Translate(dx, dy);
      detail::ToCairo(cr, p, 0);
    }
    // Even-odd applies only to polygon shapes in ALTERNATE mode; rectangles and ellipses clip the
    // same under either rule.
    cairo_set_fill_rule(cr, s.Type == Region::Kind::Polygons && s.FillMode == ALTERNATE
                                ? CAIRO_FILL_RULE_EVEN_ODD
                                : CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
  // Puts the rule back to winding so later drawing on this context starts from it.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

}  // namespace

// Drawing state behind BitmapDevice: a cairo context bound to the bitmap's pixels and rebuilt when
// they move, the clip box and its lazily built mask, the path under construction, a cached brush
// pattern, a glyph buffer reused between text calls, and the snapshots of open layers.
struct BitmapDevice::Impl {
  BitmapDevice& dc;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // What the current context was built for; boundGen starts at the largest value so a first
  // comparison never matches.
  const void* boundData = nullptr;
  int boundW = -1, boundH = -1;
  std::uint64_t boundGen = ~std::uint64_t{0};

  TRect clipBox;  // device pixels where drawing can land
  bool clipIsRect = true;
  std::vector<std::uint8_t> mask;  // over clipBox, for clip regions that are not one rectangle
  // Mask() rebuilds mask when this is false; UpdateClip clears it whenever the clip or bitmap
  // changes.
  bool maskValid = false;

  PathData path;  // the path being built or last ended
  // Set by EndPath and cleared by AbortPath; the stroke, fill, widen and clip-path calls do
  // nothing until it is set.
  bool pathReady = false;

  cairo_pattern_t* brushPattern = nullptr;
  // The brush, background colour and mode the cached pattern was built from; a change in any of
  // them rebuilds it.
  Brush patternBrush;
  TColor patternBk = 0;
  int patternMode = 0;
  cairo_surface_t* patternSurface = nullptr;

  // PlaceText swaps freshly laid-out glyphs into this buffer, so its capacity is kept between
  // calls.
  std::vector<cairo_glyph_t> glyphs;
  std::vector<Bitmap> layers;  // the pixels under each open layer

  explicit Impl(BitmapDevice& d) : dc(d) {}
  ~Impl() {
    ReleasePattern();
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
  }

  Bitmap& Target() { return *dc.target_; }

  // The cairo context over the bitmap's current pixels, or null for an empty bitmap.
  cairo_t* Cr() {
    Bitmap& b = Target();
    if (b.Empty()) return nullptr;
    // The context is reused only while the pixel pointer, size and generation all match. Data()
    // may allocate the bitmap's storage on this first call, which is why it is queried only after
    // the Empty check.
    if (cr != nullptr && boundData == b.Data() && boundW == b.Width() && boundH == b.Height() &&
        boundGen == b.Generation()) {
      // A context in an error state is rebuilt rather than returned.
      if (cairo_status(cr) == CAIRO_STATUS_SUCCESS) return cr;
    }
    if (cr != nullptr) cairo_destroy(cr);
    if (surface != nullptr) cairo_surface_destroy(surface);
    // CAIRO_FORMAT_RGB24 uses 32-bit words with an unused top byte, matching the bitmap's xRGB
    // rows and its Width() * 4 stride, so cairo draws into the pixels in place.
    surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(b.Data()),
                                                  CAIRO_FORMAT_RGB24, b.Width(), b.Height(), b.Stride());
    cr = cairo_create(surface);
    cairo_set_antialias(cr, dc.antialias_ ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    boundData = b.Data();
    boundW = b.Width();
    boundH = b.Height();
    boundGen = b.Generation();
    // A new context starts without a clip, so the region's clip has to be applied to it again.
    UpdateClip();
    return cr;
  }

  // Recomputes the clip box and cairo's clip after the region or the bitmap changed.
  void UpdateClip() {
    Bitmap& b = Target();
    const TRect whole{0, 0, b.Width(), b.Height()};
    maskValid = false;
    mask.clear();
    if (!dc.clip_) {
      clipBox = whole;
      clipIsRect = true;
    } else {
      // For a region that is not one rectangle, clipBox becomes its bounds cut to the bitmap, and
      // Mask() later marks which pixels inside the box are in.
      TRect r;
      clipIsRect = dc.clip_->IsRect(&r);
      clipBox = Intersect(whole, clipIsRect ? r : dc.clip_->Bounds());
    }
    // Without a context the cairo clip is set later, when Cr() builds one and calls this again.
    if (cr != nullptr) {
      cairo_reset_clip(cr);
      if (dc.clip_) ClipToRegion(cr, *dc.clip_, 0, 0);
    }
  }

  // The clip mask over clipBox, or null when the clip is one rectangle.
  const std::uint8_t* Mask() {
    if (clipIsRect || IsEmptyRect(clipBox)) return nullptr;
    if (!maskValid) {
      const int w = clipBox.Width(), h = clipBox.Height();
      // A8 rows are padded to cairo's stride, so buf is indexed by stride while mask is packed at
      // w bytes per row.
      const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
      std::vector<std::uint8_t> buf(static_cast<std::size_t>(stride) * h, 0);
      cairo_surface_t* s = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_A8, w, h, stride);
      cairo_t* c = cairo_create(s);
      cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
      // Moving the region by the clip box's negative corner puts the box's top-left pixel at (0,
      // 0) of the scratch surface.
      ClipToRegion(c, *dc.clip_, -clipBox.left, -clipBox.top);
      cairo_paint(c);
      cairo_destroy(c);
      cairo_surface_flush(s);
      cairo_surface_destroy(s);
      mask.assign(static_cast<std::size_t>(w) * h, 0);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          mask[static_cast<std::size_t>(y) * w + x] = buf[static_cast<std::size_t>(y) * stride + x] >= 128;
      maskValid = true;
    }
    return mask.data();
  }

  bool Visible(int x, int y) {
    // Points outside clipBox are rejected before the mask is read, so the mask index below stays
    // in range.
    if (x < clipBox.left || x >= clipBox.right || y < clipBox.top || y >= clipBox.bottom) return false;
    const std::uint8_t* m = Mask();
    return m == nullptr ||
           m[static_cast<std::size_t>(y - clipBox.top) * clipBox.Width() + (x - clipBox.left)] != 0;
  }

  // Before and after writing the pixels directly.
  void BeginDirect() {
    // Flushing makes cairo finish pending drawing into the pixels before they are written
    // directly; mark_dirty afterwards tells cairo the pixels changed behind it.
    if (surface != nullptr) cairo_surface_flush(surface);
  }
  void EndDirect() {
    if (surface != nullptr) cairo_surface_mark_dirty(surface);
  }

  // ---- Mapping ----
  bool Identity() const { return dc.winExt_ == dc.vpExt_; }
  double ScaleX() const { return static_cast<double>(dc.vpExt_.cx) / dc.winExt_.cx; }
  double ScaleY() const { return static_cast<double>(dc.vpExt_.cy) / dc.winExt_.cy; }
  TPoint D(int x, int y) const {
    // Equal extents mean a pure shift, done in 64 bits so the sum cannot overflow int before
    // clamping.
    if (Identity())
      return {ClampCoord(std::int64_t{x} - dc.winOrg_.x + dc.vpOrg_.x),
              ClampCoord(std::int64_t{y} - dc.winOrg_.y + dc.vpOrg_.y)};
    // Scaled coordinates are rounded to the nearest integer under the current rounding mode,
    // clamped to plus or minus 1e12 so the integer conversion is defined, and then clamped to
    // kMaxCoord. Example: x = 10, winOrg 0, scale 1.5 and vpOrg 2 give nearbyint(15) + 2 = 17.
    const double dx = std::nearbyint((static_cast<double>(x) - dc.winOrg_.x) * ScaleX()) + dc.vpOrg_.x;
    const double dy = std::nearbyint((static_cast<double>(y) - dc.winOrg_.y) * ScaleY()) + dc.vpOrg_.y;
    return {ClampCoord(static_cast<std::int64_t>(std::clamp(dx, -1e12, 1e12))),
            ClampCoord(static_cast<std::int64_t>(std::clamp(dy, -1e12, 1e12)))};
  }
  TRect DRect(int l, int t, int r, int b) const {
    const TPoint a = D(l, t), c = D(r, b);
    // Normalize restores left <= right and top <= bottom when a negative scale mirrors the
    // corners.
    return Normalize({a.x, a.y, c.x, c.y});
  }
  std::vector<TPoint> DPoints(const TPoint* pts, int n) const {
    // A negative count yields an empty vector.
    std::vector<TPoint> out(static_cast<std::size_t>(std::max(n, 0)));
    for (int i = 0; i < n; ++i) out[i] = D(pts[i].x, pts[i].y);
    return out;
  }

  // ---- Pens ----
  bool PenVisible() const { return dc.pen_.Style != PenStyle::Clear && dc.rop2_ != R2_NOP; }
  // The device width of a geometric pen, or 0 for a cosmetic (one-pixel) pen.
  double PenWidth() const {
    const Pen& p = dc.pen_;
    // Pens of width 0 or 1 and the Alternate style are cosmetic, and so is a wider pen that scales
    // below 1.5 device pixels. Only ScaleX sets the width. Example: width 2 at scale 0.5 gives
    // 1.0, so the pen is cosmetic.
    if (p.Width <= 1 || p.Style == PenStyle::Alternate) return 0;
    const double w = p.Width * std::abs(ScaleX());
    return w < 1.5 ? 0 : std::min(w, kMaxPenWidth);
  }
  // Inset of the outline of closed shapes: an inside-frame pen stays within the box.
  double Inset() const {
    const double w = PenWidth();
    // Example: a 5-pixel InsideFrame pen moves the centre line in by 2, so its outer edge meets
    // the box; other styles straddle the outline.
    return dc.pen_.Style == PenStyle::InsideFrame && w > 1 ? (w - 1) / 2 : 0;
  }

  // ---- Brushes ----
  bool BrushVisible() const { return dc.brush_.Style != BrushStyle::Clear && dc.rop2_ != R2_NOP; }

  void ReleasePattern() {
    if (brushPattern != nullptr) cairo_pattern_destroy(brushPattern);
    if (patternSurface != nullptr) cairo_surface_destroy(patternSurface);
    brushPattern = nullptr;
    patternSurface = nullptr;
  }

  // Sets cairo's source to the brush.
  void SetBrushSource(cairo_t* c) {
    const Brush& br = dc.brush_;
    // A pattern brush without an image falls back to a solid fill in its colour.
    if (br.Style == BrushStyle::Solid ||
        (br.Style == BrushStyle::Pattern && (!br.Pattern || br.Pattern->Empty()))) {
      SetSource(c, br.Color);
      return;
    }
    if (brushPattern == nullptr || !(patternBrush == br) || patternBk != dc.bkColor_ ||
        patternMode != dc.bkMode_) {
      ReleasePattern();
      patternBrush = br;
      patternBk = dc.bkColor_;
      patternMode = dc.bkMode_;
      if (br.Style == BrushStyle::Hatch) {
        patternSurface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
        // cairo needs a flush before its image data is written directly and mark_dirty after.
        cairo_surface_flush(patternSurface);
        auto* data = cairo_image_surface_get_data(patternSurface);
        const int stride = cairo_image_surface_get_stride(patternSurface);
        const std::uint32_t fg = 0xFF000000u | Pixel(br.Color);
        // A transparent background leaves the gaps at alpha 0, so the destination shows through
        // the hatch.
        const std::uint32_t bg = dc.bkMode_ == OPAQUE ? 0xFF000000u | Pixel(dc.bkColor_) : 0u;
        for (int y = 0; y < 8; ++y) {
          auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
          // Bits are indexed by position in the 8 x 8 cell; the repeating pattern starts from
          // user-space origin, so hatches from separate fills line up.
          for (int x = 0; x < 8; ++x) row[x] = detail::HatchBit(br.Hatch, x, y) ? fg : bg;
        }
        cairo_surface_mark_dirty(patternSurface);
      } else {
        const Bitmap& img = *br.Pattern;
        patternSurface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, img.Width(), img.Height());
        cairo_surface_flush(patternSurface);
        auto* data = cairo_image_surface_get_data(patternSurface);
        const int stride = cairo_image_surface_get_stride(patternSurface);
        for (int y = 0; y < img.Height(); ++y) std::memcpy(data + y * stride, img.Row(y), img.Width() * 4);
        cairo_surface_mark_dirty(patternSurface);
      }
      brushPattern = cairo_pattern_create_for_surface(patternSurface);
      // REPEAT extend tiles the cell, and NEAREST filtering keeps every tile pixel exact.
      cairo_pattern_set_extend(brushPattern, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(brushPattern, CAIRO_FILTER_NEAREST);
    }
    cairo_set_source(c, brushPattern);
  }

  // ---- Raster operations through a coverage mask ----
  // Renders with draw (which builds a path and fills or strokes it with an opaque source)
  // into a coverage mask over the clip box, then combines colour with every covered pixel
  // by the binary raster operation.
  template <class Draw>
  void WithCoverage(std::uint32_t color, int rop, const TRect* extraClip, Draw draw) {
    // Work is confined to the clip box, optionally cut by extraClip; when nothing is left, draw is
    // never called.
    TRect box = clipBox;
    if (extraClip != nullptr) box = Intersect(box, *extraClip);
    if (IsEmptyRect(box)) return;
    const int w = box.Width(), h = box.Height();
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_A8, w);
    std::vector<std::uint8_t> buf(static_cast<std::size_t>(stride) * h, 0);
    cairo_surface_t* s = cairo_image_surface_create_for_data(buf.data(), CAIRO_FORMAT_A8, w, h, stride);
    cairo_t* c = cairo_create(s);
    cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
    // The scratch surface covers only box, so user space is shifted so that draw can keep using
    // device coordinates.
    cairo_translate(c, -box.left, -box.top);
    // The clip region is rendered into the mask as well, so non-rectangular clips need no separate
    // test below.
    if (dc.clip_) ClipToRegion(c, *dc.clip_, 0, 0);
    cairo_set_source_rgba(c, 0, 0, 0, 1);
    draw(c);
    cairo_destroy(c);
    cairo_surface_flush(s);
    cairo_surface_destroy(s);
    // Cr() is called only to bind the context, so that BeginDirect flushes the right surface.
    Cr();
    BeginDirect();
    Bitmap& b = Target();
    for (int y = 0; y < h; ++y) {
      std::uint32_t* row = b.Row(box.top + y) + box.left;
      const std::uint8_t* cov = buf.data() + static_cast<std::size_t>(y) * stride;
      for (int x = 0; x < w; ++x)
        if (cov[x] >= 128) row[x] = detail::Rop2(rop, color, row[x]);
    }
    EndDirect();
  }

  // ---- Filling and stroking ----
  // Fills a path with the brush; its coordinates are pixel corners moved by offset.
  void FillPathArea(const PathData& p, bool winding, double offset = 0) {
    if (!BrushVisible() || p.Empty()) return;
    cairo_t* c = Cr();
    if (c == nullptr) return;
    const auto rule = winding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD;
    // A plain copy lets cairo fill directly with the brush source, pattern brushes included. Any
    // other operation goes through a coverage mask with only the brush colour, so hatches and
    // images are drawn solid then.
    if (dc.rop2_ == R2_COPYPEN) {
      cairo_new_path(c);
      detail::ToCairo(c, p, offset);
      cairo_set_fill_rule(c, rule);
      SetBrushSource(c);
      cairo_fill(c);
      // The context is shared with later drawing, so the rule goes back to winding.
      cairo_set_fill_rule(c, CAIRO_FILL_RULE_WINDING);
      return;
    }
    WithCoverage(Pixel(dc.brush_.Color), dc.rop2_, nullptr, [&](cairo_t* m) {
      detail::ToCairo(m, p, offset);
      cairo_set_fill_rule(m, rule);
      cairo_fill(m);
    });
  }

  // pattern receives the expanded style and must outlive the returned paint, which points into it.
  detail::LinePaint CosmeticPaint(std::vector<std::uint8_t>& pattern) const {
    detail::LinePaint paint;
    paint.color = Pixel(dc.pen_.Color);
    paint.bk = Pixel(dc.bkColor_);
    paint.rop = dc.rop2_;
    if (const StyleRuns* runs = CosmeticRuns(dc.pen_.Style)) {
      for (int i = 0; i < runs->count; ++i)
        pattern.insert(pattern.end(), runs->runs[i], (i & 1) == 0 ? 1 : 0);
      paint.pattern = pattern.data();
      paint.patternLen = static_cast<int>(pattern.size());
      paint.opaqueGaps = dc.bkMode_ == OPAQUE;
    } else if (dc.antialias_) {
      // Under anti-aliasing only solid cosmetic lines are smoothed; styled ones stay pixel-exact.
      paint.smoothWidth = 1;
    }
    return paint;
  }

  detail::LineTarget LineTargetNow() {
    detail::LineTarget t;
    t.pixels = Target().Data();
    t.width = Target().Width();
    t.clip = clipBox;
    // Mask() is null for a rectangular clip, so the rasterizer then clips to clipBox alone.
    t.mask = Mask();
    return t;
  }

  // Strokes figures of device points with the cosmetic pen. Open figures leave out their
  // last pixel; closed figures draw every pixel.
  void CosmeticStroke(const std::vector<detail::Polyline>& figures) {
    if (Cr() == nullptr || IsEmptyRect(clipBox)) return;
    std::vector<std::uint8_t> pattern;
    detail::LineRasterizer raster(LineTargetNow(), CosmeticPaint(pattern));
    BeginDirect();
    for (const auto& f : figures) {
      if (f.points.empty()) continue;
      std::int64_t px = std::llround(f.points[0].x), py = std::llround(f.points[0].y);
      const std::int64_t sx = px, sy = py;
      bool moved = false;
      for (std::size_t i = 1; i < f.points.size(); ++i) {
        const std::int64_t x = std::llround(f.points[i].x), y = std::llround(f.points[i].y);
        // Flattened curves have fractional points; after rounding to pixels, repeats are skipped
        // so no zero-length segment is drawn.
        if (x == px && y == py) continue;
        raster.Segment(px, py, x, y);
        px = x, py = y;
        moved = true;
      }
      if (f.closed) {
        // Closing adds a segment back to the start unless the figure already ends there.
        if (px != sx || py != sy)
          raster.Segment(px, py, sx, sy);
        else if (!moved)
          raster.Pixel(sx, sy);  // a closed figure of one pixel
      }
    }
    EndDirect();
  }

  void SetPenStroke(cairo_t* c, double width) {
    const Pen& p = dc.pen_;
    cairo_set_line_width(c, width);
    cairo_set_line_cap(c, p.EndCap == PenEndCap::Round    ? CAIRO_LINE_CAP_ROUND
                          : p.EndCap == PenEndCap::Square ? CAIRO_LINE_CAP_SQUARE
                                                          : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c, p.Join == PenJoin::Round   ? CAIRO_LINE_JOIN_ROUND
                           : p.Join == PenJoin::Bevel ? CAIRO_LINE_JOIN_BEVEL
                                                      : CAIRO_LINE_JOIN_MITER);
    // Joins whose miter would exceed ten times the half width are drawn beveled.
    cairo_set_miter_limit(c, 10);
  }

  // Strokes a path whose coordinates are pixel centres, with the current pen.
  void StrokeOutline(const PathData& p) {
    if (!PenVisible() || p.Empty()) return;
    const double width = PenWidth();
    // A cosmetic pen uses the line algorithm when direct lines are requested, the style is not
    // solid, or the operation is not a plain copy; only a solid copying pen with direct lines off
    // reaches cairo, stroked at width 1.
    if (width == 0 && (directLines() || dc.pen_.Style != PenStyle::Solid || dc.rop2_ != R2_COPYPEN)) {
      CosmeticStroke(detail::Flatten(p, 0.2));
      return;
    }
    cairo_t* c = Cr();
    if (c == nullptr) return;
    // A cosmetic pen that reaches cairo is stroked 1 pixel wide with square caps and no dashes.
    const double w = width == 0 ? 1 : width;
    double dashes[6];
    const int n = width == 0 ? 0 : GeometricDashes(dc.pen_.Style, dashes);
    for (int i = 0; i < n; ++i) dashes[i] *= w;
    auto stroke = [&](cairo_t* t, bool dashed) {
      cairo_new_path(t);
      // Adding 0.5 moves pixel-centre coordinates onto cairo's pixel centres, so a 1-pixel
      // horizontal line covers exactly one row.
      detail::ToCairo(t, p, 0.5);
      SetPenStroke(t, w);
      if (width == 0) cairo_set_line_cap(t, CAIRO_LINE_CAP_SQUARE);
      cairo_set_dash(t, dashed ? dashes : nullptr, dashed ? n : 0, 0);
      cairo_stroke(t);
      cairo_set_dash(t, nullptr, 0, 0);
    };
    if (dc.rop2_ == R2_COPYPEN) {
      // With an opaque background, an undashed stroke in the background colour goes down first so
      // that the dash gaps show it.
      if (n > 0 && dc.bkMode_ == OPAQUE) {
        SetSource(c, dc.bkColor_);
        stroke(c, false);
      }
      SetSource(c, dc.pen_.Color);
      stroke(c, n > 0);
      return;
    }
    // Other operations build a coverage mask of the stroke and combine the pen colour per covered
    // pixel.
    WithCoverage(Pixel(dc.pen_.Color), dc.rop2_, nullptr, [&](cairo_t* m) { stroke(m, n > 0); });
  }

  bool directLines() const { return dc.directLines_; }

  // A closed shape: the fill figure in pixel corners and the outline in pixel centres.
  // Under a visible pen the brush fills the inside of the outline, so that it never shows
  // beyond the pen; without one it fills the figure, as FillRect does.
  void Shape(const PathData& fill, const PathData& outline, bool winding) {
    // While a path is open, only the outline joins it and nothing is drawn.
    if (dc.pathOpen_) {
      path.ops.insert(path.ops.end(), outline.ops.begin(), outline.ops.end());
      return;
    }
    // At offset 0.5 the outline's pixel-centre coordinates lie on the same grid as the stroke, so
    // fill and pen meet without a gap.
    if (PenVisible())
      FillPathArea(outline, winding, 0.5);
    else
      FillPathArea(fill, winding);
    StrokeOutline(outline);
  }

  // Solid fill of a device rectangle, clipped, straight into the rows.
  void SolidFill(const TRect& r, std::uint32_t pixel) {
    // Cr() runs first because it rebinds and recomputes the clip if the bitmap moved, so clipBox
    // and Mask() are current.
    if (Cr() == nullptr) return;
    const TRect box = Intersect(r, clipBox);
    if (IsEmptyRect(box)) return;
    BeginDirect();
    SolidFillDirect(box, Mask(), pixel);
    EndDirect();
  }

  // Many logical rectangles, each as SolidFill fills it, with one flush of cairo's view.
  void SolidFills(const TRect* rects, int count, std::uint32_t pixel) {
    if (Cr() == nullptr) return;
    // The mask is fetched once for all rectangles, which all share the same clip box.
    const std::uint8_t* m = Mask();
    BeginDirect();
    for (int i = 0; i < count; ++i) {
      const TRect& l = rects[i];
      const TRect r = DRect(l.left, l.top, l.right, l.bottom);
      if (IsEmptyRect(r)) continue;
      const TRect box = Intersect(r, clipBox);
      if (!IsEmptyRect(box)) SolidFillDirect(box, m, pixel);
    }
    EndDirect();
  }

  // Fills a device box inside the clip box, where the clip mask (if any) lets it.
  void SolidFillDirect(const TRect& box, const std::uint8_t* m, std::uint32_t pixel) {
    Bitmap& b = Target();
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint32_t* row = b.Row(y);
      if (m == nullptr) {
        std::fill(row + box.left, row + box.right, pixel);
      } else {
        // mrow is offset by -clipBox.left so it can be indexed by device x; box lies inside
        // clipBox, so every index is in range.
        const std::uint8_t* mrow =
            m + static_cast<std::size_t>(y - clipBox.top) * clipBox.Width() - clipBox.left;
        for (int x = box.left; x < box.right; ++x)
          if (mrow[x]) row[x] = pixel;
      }
    }
  }

  // Applies a ternary raster operation over a device rectangle with the brush colour as
  // the pattern and no source.
  void RopFill(const TRect& r, std::uint32_t rop) {
    if (Cr() == nullptr) return;
    const TRect box = Intersect(r, clipBox);
    if (IsEmptyRect(box)) return;
    const std::uint32_t pat = Pixel(dc.brush_.Color);
    BeginDirect();
    Bitmap& b = Target();
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint32_t* row = b.Row(y);
      for (int x = box.left; x < box.right; ++x)
        if (Visible(x, y)) row[x] = Rop3(rop, pat, 0, row[x]);
    }
    EndDirect();
  }

  // Copies src of the image into dest (device pixels; a reversed side mirrors), nearest
  // pixel, by the raster operation, skipping the transparent colour when asked.
  void Blit(TRect dest, const Bitmap& img, TRect src, std::uint32_t rop, bool useTransparent,
            std::uint32_t transparent) {
    if (Cr() == nullptr || img.Empty()) return;
    // Mirroring applies when exactly one of dest and src is reversed on an axis; if both are
    // reversed, the reversals cancel.
    const bool mirrorX = (dest.right < dest.left) != (src.right < src.left);
    const bool mirrorY = (dest.bottom < dest.top) != (src.bottom < src.top);
    dest = Normalize(dest);
    src = Normalize(src);
    const std::int64_t dw = dest.Width(), dh = dest.Height(), sw = src.Width(), sh = src.Height();
    if (dw == 0 || dh == 0 || sw == 0 || sh == 0) return;
    const TRect box = Intersect(dest, clipBox);
    if (IsEmptyRect(box)) return;
    const std::uint8_t* m = Mask();
    const std::uint32_t pat = Pixel(dc.brush_.Color);
    std::vector<int> columns(box.Width());
    for (int x = box.left; x < box.right; ++x) {
      // Maps the centre of destination column x into the source: i = floor((2 * dx + 1) * sw / (2
      // * dw)). Example: a destination 4 wide over a source 2 wide gives i = 0, 0, 1, 1 for dx = 0
      // to 3.
      std::int64_t i = (2 * (x - dest.left) + 1) * sw / (2 * dw);
      if (mirrorX) i = sw - 1 - i;
      columns[x - box.left] = static_cast<int>(src.left + i);
    }
    BeginDirect();
    Bitmap& b = Target();
    for (int y = box.top; y < box.bottom; ++y) {
      std::int64_t j = (2 * (y - dest.top) + 1) * sh / (2 * dh);
      if (mirrorY) j = sh - 1 - j;
      const std::int64_t sy = src.top + j;
      // Source rows and columns outside the image, as when src reaches past its edges, are
      // skipped, leaving those destination pixels unchanged.
      if (sy < 0 || sy >= img.Height()) continue;
      const std::uint32_t* srow = img.Row(static_cast<int>(sy));
      std::uint32_t* row = b.Row(y);
      const std::uint8_t* mrow =
          m == nullptr ? nullptr
                       : m + static_cast<std::size_t>(y - clipBox.top) * clipBox.Width() - clipBox.left;
      for (int x = box.left; x < box.right; ++x) {
        const int sx = columns[x - box.left];
        if (sx < 0 || sx >= img.Width() || (mrow != nullptr && !mrow[x])) continue;
        const std::uint32_t s = srow[sx] & 0xFFFFFFu;
        if (useTransparent && s == transparent) continue;
        // SRCCOPY writes the source directly; other codes go through Rop3 with the brush colour as
        // the pattern.
        row[x] = rop == SRCCOPY ? s : Rop3(rop, pat, s, row[x] & 0xFFFFFFu);
      }
    }
    EndDirect();
  }

  // Arc, Pie and Chord: the radials are taken from the centre of the fill box.
  void ArcShapeOp(ArcKind kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    const TRect r = DRect(left, top, right, bottom);
    if (IsEmptyRect(r)) return;
    const TPoint s = D(xs, ys), e = D(xe, ye);
    double start, sweep;
    // The radial points are moved by 0.5 to pixel centres before their angles are taken against
    // the box.
    detail::ArcAngles(r.left, r.top, r.right, r.bottom, s.x + 0.5, s.y + 0.5, e.x + 0.5, e.y + 0.5, start,
                      sweep);
    // Open arcs have no interior and so take no inset.
    const double i = kind == ArcKind::Open ? 0 : Inset();
    PathData fill, outline;
    // The outline runs through pixel centres, ending at right - 1 and bottom - 1 so that it stays
    // inside the box; the fill uses the full box corners.
    outline.AddArc(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, start, sweep, kind);
    if (kind == ArcKind::Open) {
      if (dc.pathOpen_)
        path.ops.insert(path.ops.end(), outline.ops.begin(), outline.ops.end());
      else
        StrokeOutline(outline);
      return;
    }
    fill.AddArc(r.left, r.top, r.right, r.bottom, start, sweep, kind);
    Shape(fill, outline, true);
  }

  // ---- Text ----
  struct TextPlacement {
    detail::ScaledFont* font;
    double width;   // device pixels
    TPoint ref;     // device reference point
    double angle;   // radians, counter-clockwise
    double ox, oy;  // baseline start in the text's own frame
  };

  TextPlacement PlaceText(int x, int y, std::string_view text, std::vector<cairo_glyph_t>* out) {
    detail::TextLine line =
        detail::LayoutLine(dc.font_, dc.textAlign_, dc.charExtra_, ScaleX(), ScaleY(), text, out != nullptr);
    if (out != nullptr) out->swap(line.glyphs);
    // With TA_UPDATECP the text starts at the current position and x and y are ignored.
    const TPoint ref = (dc.textAlign_ & TA_UPDATECP) ? D(dc.pos_.x, dc.pos_.y) : D(x, y);
    return {line.font, line.width, ref, line.angle, line.ox, line.oy};
  }

  void SetTextFrame(cairo_t* c, const TextPlacement& tp) {
    cairo_translate(c, tp.ref.x, tp.ref.y);
    // The angle counts counter-clockwise while device y points down, hence the negation.
    if (tp.angle != 0) cairo_rotate(c, -tp.angle);
  }

  void SetFont(cairo_t* c, const detail::ScaledFont& f) {
    cairo_set_font_face(c, f.face);
    cairo_set_font_size(c, f.em);
    cairo_set_font_options(c, f.options);
  }

  // Paths of the glyphs and of the underline and strike-out bars, in the text's frame.
  void TextShapes(cairo_t* c, const TextPlacement& tp, bool glyphsToo) {
    const auto& f = *tp.font;
    if (glyphsToo && f.face != nullptr && !glyphs.empty()) {
      // Glyph positions are moved to the baseline start for the path and then moved back, so the
      // buffer stays relative to the frame.
      for (auto& g : glyphs) g.x += tp.ox, g.y += tp.oy;
      SetFont(c, f);
      cairo_glyph_path(c, glyphs.data(), static_cast<int>(glyphs.size()));
      for (auto& g : glyphs) g.x -= tp.ox, g.y -= tp.oy;
    }
    // Bars span the rounded text width, the same width as the background cell drawn in DrawText.
    const double w = std::round(tp.width);
    if (dc.font_.Underline) cairo_rectangle(c, tp.ox, tp.oy + f.underlinePos, w, f.underlineThickness);
    if (dc.font_.StrikeOut) cairo_rectangle(c, tp.ox, tp.oy - f.strikePos, w, f.strikeThickness);
  }

  void DrawText(int x, int y, unsigned options, const TRect* rect, std::string_view text) {
    cairo_t* c = Cr();
    // With an open path the text is still laid out without a context, since only its outlines are
    // collected.
    if (c == nullptr && !dc.pathOpen_) return;
    TextPlacement tp = PlaceText(x, y, text, &glyphs);
    const auto& f = *tp.font;
    std::optional<TRect> devRect;
    if (rect != nullptr) devRect = DRect(rect->left, rect->top, rect->right, rect->bottom);

    if (dc.pathOpen_) {
      // The glyph outlines join the path, in device coordinates.
      detail::TextLine line{tp.font, glyphs, tp.width, tp.angle, tp.ox, tp.oy};
      detail::AddTextOutline(path, line, dc.font_, {double(tp.ref.x), double(tp.ref.y)});
      AdvancePosition(tp);
      return;
    }

    // The opaque rectangle and the text cell's background.
    if ((options & ETO_OPAQUE) && devRect) SolidFill(*devRect, Pixel(dc.bkColor_));
    // ETO_CLIPPED without a rectangle has nothing to clip to and is ignored.
    const bool clipped = (options & ETO_CLIPPED) && devRect;
    if (dc.bkMode_ == OPAQUE) {
      // save and restore confine the extra clip and the text frame transform to this block.
      cairo_save(c);
      if (clipped) {
        cairo_rectangle(c, devRect->left, devRect->top, devRect->Width(), devRect->Height());
        cairo_clip(c);
      }
      SetTextFrame(c, tp);
      cairo_new_path(c);
      // In the text's rotated frame, the background cell starts ascent above the baseline and is
      // one font height tall.
      cairo_rectangle(c, tp.ox, tp.oy - f.metrics.Ascent, std::round(tp.width), f.metrics.Height);
      SetSource(c, dc.bkColor_);
      cairo_fill(c);
      cairo_restore(c);
    }

    if (dc.rop2_ == R2_COPYPEN) {
      cairo_save(c);
      if (clipped) {
        cairo_rectangle(c, devRect->left, devRect->top, devRect->Width(), devRect->Height());
        cairo_clip(c);
      }
      SetTextFrame(c, tp);
      SetSource(c, dc.textColor_);
      if (f.face != nullptr && !glyphs.empty()) {
        // The glyphs are not moved back here; the next PlaceText replaces the buffer.
        for (auto& g : glyphs) g.x += tp.ox, g.y += tp.oy;
        SetFont(c, f);
        cairo_show_glyphs(c, glyphs.data(), static_cast<int>(glyphs.size()));
      }
      cairo_new_path(c);
      TextShapes(c, tp, false);
      cairo_fill(c);
      cairo_restore(c);
    } else {
      // Other operations render glyphs and bars into a coverage mask and combine the text colour
      // per pixel; ETO_CLIPPED becomes the mask's extra clip.
      WithCoverage(Pixel(dc.textColor_), dc.rop2_, clipped ? &*devRect : nullptr, [&](cairo_t* m) {
        SetTextFrame(m, tp);
        TextShapes(m, tp, true);
        cairo_fill(m);
      });
    }
    AdvancePosition(tp);
  }

  // With TA_UPDATECP the current position moves past the text.
  void AdvancePosition(const TextPlacement& tp) {
    if (!(dc.textAlign_ & TA_UPDATECP)) return;
    const int align = dc.textAlign_ & TA_CENTER;
    // Centred text leaves the current position where it was.
    if (align == TA_CENTER) return;
    // Example: a width of 40 at angle 0 moves the position 40 device pixels right, or left for
    // TA_RIGHT, before it is converted back to logical units.
    const double w = std::round(tp.width) * (align == TA_RIGHT ? -1 : 1);
    const TPoint to{Round(tp.ref.x + w * std::cos(tp.angle)), Round(tp.ref.y - w * std::sin(tp.angle))};
    dc.pos_ = dc.DPtoLP(to);
  }
};

BitmapDevice::BitmapDevice(Bitmap& target) : target_(&target), impl_(std::make_unique<Impl>(*this)) {
  // Only the clip box is computed here; no cairo context exists until the first drawing call.
  impl_->UpdateClip();
}

BitmapDevice::~BitmapDevice() = default;

void BitmapDevice::SetAntialias(bool on) {
  antialias_ = on;
  // An existing context is updated in place; a later one reads antialias_ when Cr() creates it.
  if (impl_->cr != nullptr) cairo_set_antialias(impl_->cr, on ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
}

void BitmapDevice::ClipChanged() { impl_->UpdateClip(); }

// ---- Lines ----

void BitmapDevice::MoveTo(int x, int y) {
  // The base class records the current position; the path receives the point only while one is
  // open.
  DeviceContext::MoveTo(x, y);
  if (pathOpen_) {
    const TPoint p = impl_->D(x, y);
    impl_->path.MoveTo(p.x, p.y);
  }
}

bool BitmapDevice::DrawCosmeticSegments(const TPoint* pts, int count) {
  // False means the caller must stroke through StrokeOutline: the pen is geometric, or it is a
  // solid copying pen with direct lines off. True means the segments were handled, even when
  // nothing could be drawn.
  if (impl_->PenWidth() != 0 || !(directLines_ || pen_.Style != PenStyle::Solid || rop2_ != R2_COPYPEN))
    return false;
  if (impl_->Cr() == nullptr || IsEmptyRect(impl_->clipBox)) return true;
  std::vector<std::uint8_t> pattern;
  detail::LineRasterizer raster(impl_->LineTargetNow(), impl_->CosmeticPaint(pattern));
  impl_->BeginDirect();
  for (int i = 1; i < count; ++i) raster.Segment(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
  impl_->EndDirect();
  return true;
}

void BitmapDevice::LineTo(int x, int y) {
  // Both ends are mapped before the base LineTo moves the current position to (x, y).
  const TPoint a = impl_->D(pos_.x, pos_.y), b = impl_->D(x, y);
  DeviceContext::LineTo(x, y);
  if (pathOpen_) {
    // A path with no current point starts at the old position, so LineTo right after BeginPath
    // still draws from it.
    if (!impl_->path.HasCurrent()) impl_->path.MoveTo(a.x, a.y);
    impl_->path.LineTo(b.x, b.y);
    return;
  }
  if (!impl_->PenVisible()) return;
  const TPoint ends[2] = {a, b};
  if (DrawCosmeticSegments(ends, 2)) return;
  PathData p;
  p.MoveTo(a.x, a.y);
  p.LineTo(b.x, b.y);
  impl_->StrokeOutline(p);
}

void BitmapDevice::Polyline(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  const auto pts = impl_->DPoints(points, count);
  if (pathOpen_) {
    impl_->path.AddPolygon(pts.data(), count, false);
    return;
  }
  if (!impl_->PenVisible()) return;
  if (DrawCosmeticSegments(pts.data(), count)) return;
  PathData p;
  p.AddPolygon(pts.data(), count, false);
  impl_->StrokeOutline(p);
}

void BitmapDevice::PolyBezier(const TPoint* points, int count) {
  if (points == nullptr || count < 4) return;
  const auto pts = impl_->DPoints(points, count);
  PathData p;
  p.MoveTo(pts[0].x, pts[0].y);
  // Each Bezier takes three points after the shared start; leftover points are ignored. Example: 7
  // points give two curves, 5 give one.
  for (int i = 1; i + 2 < count; i += 3)
    p.CurveTo({double(pts[i].x), double(pts[i].y)}, {double(pts[i + 1].x), double(pts[i + 1].y)},
              {double(pts[i + 2].x), double(pts[i + 2].y)});
  if (pathOpen_) {
    impl_->path.ops.insert(impl_->path.ops.end(), p.ops.begin(), p.ops.end());
    return;
  }
  impl_->StrokeOutline(p);
}

// ---- Closed shapes ----

void BitmapDevice::Polygon(const TPoint* points, int count) {
  if (points == nullptr || count < 2) return;
  const auto pts = impl_->DPoints(points, count);
  PathData p;
  p.AddPolygon(pts.data(), count, true);
  impl_->Shape(p, p, fillMode_ == WINDING);
}

void BitmapDevice::PolyPolygon(const TPoint* points, const int* counts, int polygons) {
  if (points == nullptr || counts == nullptr || polygons <= 0) return;
  PathData p;
  int offset = 0;
  for (int i = 0; i < polygons; ++i) {
    // A negative count stops the whole call without drawing; counts of 0 or 1 add no polygon but
    // still advance the offset.
    if (counts[i] < 0) return;
    if (counts[i] >= 2) {
      const auto pts = impl_->DPoints(points + offset, counts[i]);
      p.AddPolygon(pts.data(), counts[i], true);
    }
    offset += counts[i];
  }
  impl_->Shape(p, p, fillMode_ == WINDING);
}

void BitmapDevice::Rectangle(int left, int top, int right, int bottom) {
  const TRect r = impl_->DRect(left, top, right, bottom);
  if (IsEmptyRect(r)) return;
  const double i = impl_->Inset();
  PathData outline;
  // The outline shrinks by one pixel on the right and bottom because it runs through pixel
  // centres.
  outline.AddRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
  // Inside a path, Shape adds only the outline.
  if (pathOpen_) {
    impl_->Shape(outline, outline, true);
    return;
  }
  if (impl_->BrushVisible()) {
    // A solid brush with a plain copy skips cairo and fills the rows directly.
    if (brush_.Style == BrushStyle::Solid && rop2_ == R2_COPYPEN)
      impl_->SolidFill(r, Pixel(brush_.Color));
    else {
      PathData fill;
      fill.AddRect(r.left, r.top, r.right, r.bottom);
      impl_->FillPathArea(fill, true);
    }
  }
  impl_->StrokeOutline(outline);
}

void BitmapDevice::Ellipse(int left, int top, int right, int bottom) {
  const TRect r = impl_->DRect(left, top, right, bottom);
  if (IsEmptyRect(r)) return;
  const double i = impl_->Inset();
  PathData fill, outline;
  fill.AddEllipse(r.left, r.top, r.right, r.bottom);
  outline.AddEllipse(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i);
  impl_->Shape(fill, outline, true);
}

void BitmapDevice::RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) {
  const TRect r = impl_->DRect(left, top, right, bottom);
  if (IsEmptyRect(r)) return;
  // Corner sizes are scaled and made positive, as DRect does for the box.
  const double cw = std::abs(cornerW * impl_->ScaleX()), ch = std::abs(cornerH * impl_->ScaleY());
  const double i = impl_->Inset();
  PathData fill, outline;
  fill.AddRoundRect(r.left, r.top, r.right, r.bottom, cw, ch);
  outline.AddRoundRect(r.left + i, r.top + i, r.right - 1 - i, r.bottom - 1 - i, cw, ch);
  impl_->Shape(fill, outline, true);
}

void BitmapDevice::Arc(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  impl_->ArcShapeOp(ArcKind::Open, left, top, right, bottom, xs, ys, xe, ye);
}
void BitmapDevice::Pie(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  impl_->ArcShapeOp(ArcKind::Pie, left, top, right, bottom, xs, ys, xe, ye);
}
void BitmapDevice::Chord(int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
  impl_->ArcShapeOp(ArcKind::Chord, left, top, right, bottom, xs, ys, xe, ye);
}

void BitmapDevice::FillRect(const TRect& rect) {
  const TRect r = impl_->DRect(rect.left, rect.top, rect.right, rect.bottom);
  if (IsEmptyRect(r) || brush_.Style == BrushStyle::Clear) return;
  if (brush_.Style == BrushStyle::Solid) {
    impl_->SolidFill(r, Pixel(brush_.Color));
    return;
  }
  // Fills are not affected by the pen's raster operation.
  const int rop = rop2_;
  rop2_ = R2_COPYPEN;
  PathData fill;
  fill.AddRect(r.left, r.top, r.right, r.bottom);
  impl_->FillPathArea(fill, true);
  rop2_ = rop;
}

void BitmapDevice::FillRects(const TRect* rects, int count) {
  if (rects == nullptr || count <= 0) return;
  // Only solid brushes take the batched row fill.
  if (brush_.Style != BrushStyle::Solid) {
    DeviceContext::FillRects(rects, count);
    return;
  }
  impl_->SolidFills(rects, count, Pixel(brush_.Color));
}

void BitmapDevice::PatBlt(const TRect& rect, std::uint32_t rop) {
  // PATCOPY is an ordinary brush fill, so FillRect handles hatch and image brushes.
  if (rop == PATCOPY) {
    FillRect(rect);
    return;
  }
  impl_->RopFill(impl_->DRect(rect.left, rect.top, rect.right, rect.bottom), rop);
}

// ---- Pixels ----

TColor BitmapDevice::GetPixel(int x, int y) const {
  const TPoint p = impl_->D(x, y);
  const TColor c = target_->GetPixel(p.x, p.y);
  // A point outside the bitmap reports clInvalid.
  return c == clNone ? clInvalid : c;
}

void BitmapDevice::SetPixel(int x, int y, TColor color) {
  const TPoint p = impl_->D(x, y);
  // Clipped points are dropped; Bitmap::SetPixel alone would check only the bounds.
  if (impl_->Cr() == nullptr || !impl_->Visible(p.x, p.y)) return;
  impl_->BeginDirect();
  target_->Row(p.y)[p.x] = Pixel(color);
  impl_->EndDirect();
}

// ---- Text ----

void BitmapDevice::ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text) {
  impl_->DrawText(x, y, options, rect, text);
}

Size BitmapDevice::GetTextExtent(std::string_view text) const {
  auto& f = detail::GetScaledFont(font_, std::abs(impl_->ScaleY()));
  const double w = detail::LayoutText(f, text, charExtra_ * std::abs(impl_->ScaleX()), nullptr);
  // Measured at device scale and converted back: 37.6 device pixels at scale 2 round to 38 and
  // then to 19 logical units.
  return {Round(std::round(w) / std::abs(impl_->ScaleX())),
          Round(f.metrics.Height / std::abs(impl_->ScaleY()))};
}

TextMetrics BitmapDevice::GetTextMetrics() const {
  const auto& f = detail::GetScaledFont(font_, std::abs(impl_->ScaleY()));
  TextMetrics m = f.metrics;
  // The font is scaled by ScaleY, so its metrics are divided back into logical units whenever the
  // mapping scales.
  if (!impl_->Identity()) {
    const double sx = std::abs(impl_->ScaleX()), sy = std::abs(impl_->ScaleY());
    m = {Round(m.Height / sy),          Round(m.Ascent / sy),       Round(m.Descent / sy),
         Round(m.InternalLeading / sy), Round(m.AveCharWidth / sx), Round(m.MaxCharWidth / sx)};
  }
  return m;
}

// ---- Clipping ----

void BitmapDevice::IntersectClipRect(const TRect& rect) {
  // Clip regions are kept in device coordinates, so the rectangle is mapped first.
  Region::IntersectClip(clip_, Region::FromRect(impl_->DRect(rect.left, rect.top, rect.right, rect.bottom)));
  impl_->UpdateClip();
}

void BitmapDevice::IntersectClipEllipse(const TRect& rect) {
  Region::IntersectClip(clip_,
                        Region::FromEllipse(impl_->DRect(rect.left, rect.top, rect.right, rect.bottom)));
  impl_->UpdateClip();
}

void BitmapDevice::IntersectClipRoundRect(const TRect& rect, int cornerW, int cornerH) {
  Region::IntersectClip(clip_,
                        Region::FromRoundRect(impl_->DRect(rect.left, rect.top, rect.right, rect.bottom),
                                              Round(cornerW * std::abs(impl_->ScaleX())),
                                              Round(cornerH * std::abs(impl_->ScaleY()))));
  impl_->UpdateClip();
}

void BitmapDevice::IntersectClipPolygon(const TPoint* points, int count, int fillMode) {
  if (points == nullptr || count < 0) return;
  const auto pts = impl_->DPoints(points, count);
  Region::IntersectClip(clip_, Region::FromPolygon(pts.data(), count, fillMode));
  impl_->UpdateClip();
}

void BitmapDevice::SelectClipRegion(const Region* region) {
  if (region == nullptr)
    clip_.reset();
  else
    clip_ = *region;
  impl_->UpdateClip();
}

TRect BitmapDevice::GetClipBox() const {
  const TRect& b = impl_->clipBox;
  const TPoint a = DPtoLP({b.left, b.top}), c = DPtoLP({b.right, b.bottom});
  return Normalize({a.x, a.y, c.x, c.y});
}

// ---- Paths ----

void BitmapDevice::BeginPath() {
  impl_->path.Clear();
  impl_->pathReady = false;
  // Starting a path discards any ended path that was not used.
  pathOpen_ = true;
}

void BitmapDevice::EndPath() {
  // EndPath without an open path leaves pathReady unchanged.
  if (!pathOpen_) return;
  pathOpen_ = false;
  impl_->pathReady = true;
}

void BitmapDevice::AbortPath() {
  pathOpen_ = false;
  impl_->pathReady = false;
  impl_->path.Clear();
}

void BitmapDevice::CloseFigure() {
  if (pathOpen_) impl_->path.Close();
}

void BitmapDevice::StrokePath() {
  if (!impl_->pathReady) return;
  impl_->StrokeOutline(impl_->path);
  // Each use consumes the path: AbortPath clears it and both flags.
  AbortPath();
}

void BitmapDevice::FillPath() {
  if (!impl_->pathReady) return;
  // A path can force winding, overriding the device's fill mode.
  impl_->FillPathArea(impl_->path, impl_->path.forceWinding || fillMode_ == WINDING);
  AbortPath();
}

void BitmapDevice::StrokeAndFillPath() {
  if (!impl_->pathReady) return;
  impl_->FillPathArea(impl_->path, impl_->path.forceWinding || fillMode_ == WINDING);
  impl_->StrokeOutline(impl_->path);
  AbortPath();
}

void BitmapDevice::WidenPath() {
  if (!impl_->pathReady) return;
  // The width is at least one pixel, so a cosmetic pen widens the path to width 1.
  const double w = std::max(1.0, impl_->PenWidth());
  PathData widened = detail::Widen(impl_->path, w, pen_.EndCap, pen_.Join);
  widened.Translate(0.5, 0.5);  // pixel centres become the corners of the covered area
  // The widened path stays ready, so a following FillPath fills the area the pen would cover.
  impl_->path = std::move(widened);
}

void BitmapDevice::SelectClipPath() {
  if (!impl_->pathReady) return;
  std::vector<std::vector<Region::PointF>> polys;
  // Curves are flattened to polygons before the region is built from them.
  for (auto& line : detail::Flatten(impl_->path, 0.2)) polys.push_back(std::move(line.points));
  Region::IntersectClip(
      clip_, Region::FromPolygons(std::move(polys), impl_->path.forceWinding ? WINDING : fillMode_));
  impl_->UpdateClip();
  AbortPath();
}

// ---- Images ----

void BitmapDevice::DrawBitmap(int x, int y, const Bitmap& image) {
  const TPoint a = impl_->D(x, y), b = impl_->D(x + image.Width(), y + image.Height());
  // The destination is the image's size in logical units after mapping, so under a scaling mapping
  // Blit stretches it.
  impl_->Blit({a.x, a.y, b.x, b.y}, image, {0, 0, image.Width(), image.Height()}, SRCCOPY, false, 0);
}

void BitmapDevice::StretchDraw(const TRect& dest, const Bitmap& image, const TRect* src) {
  const TPoint a = impl_->D(dest.left, dest.top), b = impl_->D(dest.right, dest.bottom);
  impl_->Blit({a.x, a.y, b.x, b.y}, image, src ? *src : TRect{0, 0, image.Width(), image.Height()}, SRCCOPY,
              false, 0);
}

void BitmapDevice::TransparentDraw(const TRect& dest, const Bitmap& image, TColor transparent,
                                   const TRect* src) {
  const TPoint a = impl_->D(dest.left, dest.top), b = impl_->D(dest.right, dest.bottom);
  impl_->Blit({a.x, a.y, b.x, b.y}, image, src ? *src : TRect{0, 0, image.Width(), image.Height()}, SRCCOPY,
              true, Pixel(transparent));
}

void BitmapDevice::BitBlt(int x, int y, int w, int h, const Bitmap& image, int sx, int sy,
                          std::uint32_t rop) {
  if (w <= 0 || h <= 0) return;
  const TPoint a = impl_->D(x, y), b = impl_->D(x + w, y + h);
  const TRect dest{a.x, a.y, b.x, b.y};
  // These codes never read the source, so they become a pattern fill and image is ignored.
  if (rop == PATCOPY || rop == PATINVERT || rop == DSTINVERT || rop == BLACKNESS || rop == WHITENESS) {
    impl_->RopFill(Normalize(dest), rop);
    return;
  }
  // The source is w x h image pixels, so a scaling mapping stretches them to the mapped
  // destination.
  impl_->Blit(dest, image, {sx, sy, sx + w, sy + h}, rop, false, 0);
}

// ---- Layers ----

void BitmapDevice::BeginLayer() {
  // Binding and flushing first ensures the snapshot includes everything cairo has drawn.
  impl_->Cr();
  impl_->BeginDirect();
  // Copying the Bitmap duplicates its pixels through PixelStore's copy constructor.
  impl_->layers.push_back(*target_);
}

void BitmapDevice::EndLayer(int transparency) {
  if (impl_->layers.empty()) return;
  const Bitmap before = std::move(impl_->layers.back());
  impl_->layers.pop_back();
  const int t = std::clamp(transparency, 0, 100);
  // Transparency 0 keeps the layer's drawing unchanged; a target resized since BeginLayer drops
  // the snapshot unused.
  if (t == 0 || before.Width() != target_->Width() || before.Height() != target_->Height()) return;
  impl_->Cr();
  impl_->BeginDirect();
  for (int y = 0; y < target_->Height(); ++y) {
    std::uint32_t* a = target_->Row(y);
    const std::uint32_t* b = before.Row(y);
    for (int x = 0; x < target_->Width(); ++x) {
      // Pixels the layer did not change are skipped.
      if (a[x] == b[x]) continue;
      std::uint32_t out = 0;
      for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((a[x] >> shift) & 0xFF),
                  cb = static_cast<int>((b[x] >> shift) & 0xFF);
        // Each channel moves t percent back toward its earlier value: at t = 25, a channel of 200
        // over a former 100 becomes 200 + 25 * -100 / 100 = 175.
        out |= static_cast<std::uint32_t>(ca + t * (cb - ca) / 100) << shift;
      }
      a[x] = out;
    }
  }
  impl_->EndDirect();
}

}  // namespace kiv::gdi
