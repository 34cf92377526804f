// The graphics device: pens, brushes, fonts, clip regions, paths and the drawing
// operations the canvas needs, with two implementations: a device drawing into a Bitmap
// and a recording device (metafile, see platform/gdi/metafile.h).
//
// Conventions, in device pixels with y growing downwards:
// - Fills exclude the right and bottom edges: FillRect(0, 0, 10, 10) fills x, y in 0..9.
// - Outlines include them, inside the box: Rectangle(0, 0, 10, 10) with a 1-pixel pen
//   outlines x = 0 and x = 9 (and y = 0, y = 9) and fills the inside with the brush.
//   With a clear pen the brush fills the same pixels as FillRect.
// - LineTo draws from the current position up to, but not including, its end pixel.
// - Arc, Pie and Chord run counter-clockwise (as seen on screen) from the radial through
//   the start point to the radial through the end point; equal radials give a full turn.
// - Coordinates are logical units, mapped to device pixels by the window-to-viewport
//   mapping (identity by default).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/types.h"

namespace kiv::gdi {

class Bitmap;

// The colour that GetPixel returns where there is no pixel.
constexpr TColor clInvalid = static_cast<TColor>(0xFFFFFFFFu);

// Resolves system colours (negative values) to plain colours from a fixed table of the
// classic light-grey desktop scheme (button face 0xC0C0C0, window white, highlight navy...).
// Plain colours pass through with the top byte cleared; clNone and clKivColor pass unchanged.
TColor ColorToRGB(TColor color);

struct Size {
  std::int32_t cx = 0;
  std::int32_t cy = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// ---- Pens ------------------------------------------------------------------------------

enum class PenStyle : std::uint8_t {
  Solid = 0,        // PS_SOLID
  Dash = 1,         // PS_DASH
  Dot = 2,          // PS_DOT
  DashDot = 3,      // PS_DASHDOT
  DashDotDot = 4,   // PS_DASHDOTDOT
  Clear = 5,        // PS_NULL: draws nothing
  InsideFrame = 6,  // PS_INSIDEFRAME: solid, kept inside the bounding box of closed shapes
  Alternate = 8,    // PS_ALTERNATE: every other pixel, always 1 pixel wide
};

enum class PenEndCap : std::uint8_t { Round = 0, Square = 1, Flat = 2 };
enum class PenJoin : std::uint8_t { Round = 0, Bevel = 1, Miter = 2 };

// A pen of Width 0 or 1 is cosmetic: one device pixel wide whatever the mapping, drawn
// with the device's own line algorithm. Wider pens are geometric: the width is in logical
// units, the caps and joins apply and dashes scale with the width.
struct Pen {
  PenStyle Style = PenStyle::Solid;
  std::int32_t Width = 1;
  TColor Color = clBlack;
  PenEndCap EndCap = PenEndCap::Round;
  PenJoin Join = PenJoin::Round;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// ---- Brushes ---------------------------------------------------------------------------

enum class BrushStyle : std::uint8_t { Solid, Clear, Hatch, Pattern };

enum class HatchStyle : std::uint8_t {
  Horizontal = 0,  // HS_HORIZONTAL  -----
  Vertical = 1,    // HS_VERTICAL    |||||
  FDiagonal = 2,   // HS_FDIAGONAL   \\\\\ (top-left to bottom-right)
  BDiagonal = 3,   // HS_BDIAGONAL   ///// (bottom-left to top-right)
  Cross = 4,       // HS_CROSS       +++++
  DiagCross = 5,   // HS_DIAGCROSS   xxxxx
};

// Hatches repeat every 8 pixels, patterns every pattern-size pixels, both anchored at the
// device origin. Hatch lines use the brush colour; the gaps get the background colour
// when the background mode is opaque and stay untouched when it is transparent.
struct Brush {
  BrushStyle Style = BrushStyle::Solid;
  TColor Color = clWhite;
  HatchStyle Hatch = HatchStyle::Horizontal;
  std::shared_ptr<const Bitmap> Pattern;  // for BrushStyle::Pattern
  friend bool operator==(const Brush&, const Brush&) = default;
};

// ---- Fonts -----------------------------------------------------------------------------

enum class FontQuality : std::uint8_t {
  Default = 0,         // DEFAULT_QUALITY: greyscale anti-aliased text
  Draft = 1,           // DRAFT_QUALITY: as Default
  Proof = 2,           // PROOF_QUALITY: as Default
  NonAntialiased = 3,  // NONANTIALIASED_QUALITY: black-and-white glyphs
  Antialiased = 4,     // ANTIALIASED_QUALITY
  ClearType = 5,       // CLEARTYPE_QUALITY: drawn greyscale
};

// A logical font. Height follows the platform's sign rule: negative is the character
// (em) height in logical units, positive the cell height (ascent + descent), 0 the
// default height. Escapement and Orientation are tenths of a degree counter-clockwise;
// text is drawn along the escapement.
struct Font {
  std::string Name = "Arial";
  std::int32_t Height = -11;  // 8 points at 96 pixels per inch
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  bool StrikeOut = false;
  std::uint8_t Charset = 1;  // DEFAULT_CHARSET
  std::int32_t Escapement = 0;
  std::int32_t Orientation = 0;
  FontQuality Quality = FontQuality::Default;

  // The Height for a size in points at the resolution: -round(points * ppi / 72).
  static std::int32_t HeightFromPoints(double points, int pixelsPerInch);
  // The size in points of this font at the resolution (the em height for a positive Height
  // is approximated by the cell height).
  double Points(int pixelsPerInch) const;
  friend bool operator==(const Font&, const Font&) = default;
};

struct TextMetrics {
  std::int32_t Height = 0;  // ascent + descent
  std::int32_t Ascent = 0;
  std::int32_t Descent = 0;
  std::int32_t InternalLeading = 0;  // cell height minus the em height
  std::int32_t AveCharWidth = 0;
  std::int32_t MaxCharWidth = 0;
};

// Text alignment flags, with the platform's values.
constexpr unsigned TA_NOUPDATECP = 0;
constexpr unsigned TA_UPDATECP = 1;
constexpr unsigned TA_LEFT = 0;
constexpr unsigned TA_RIGHT = 2;
constexpr unsigned TA_CENTER = 6;
constexpr unsigned TA_TOP = 0;
constexpr unsigned TA_BOTTOM = 8;
constexpr unsigned TA_BASELINE = 24;

// ExtTextOut options.
constexpr unsigned ETO_OPAQUE = 2;
constexpr unsigned ETO_CLIPPED = 4;

// Background modes.
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Polygon fill modes.
constexpr int ALTERNATE = 1;
constexpr int WINDING = 2;

// Binary raster operations of pens and brushes (the result from pen P and destination D).
constexpr int R2_BLACK = 1;
constexpr int R2_NOTMERGEPEN = 2;
constexpr int R2_MASKNOTPEN = 3;
constexpr int R2_NOTCOPYPEN = 4;
constexpr int R2_MASKPENNOT = 5;
constexpr int R2_NOT = 6;
constexpr int R2_XORPEN = 7;
constexpr int R2_NOTMASKPEN = 8;
constexpr int R2_MASKPEN = 9;
constexpr int R2_NOTXORPEN = 10;
constexpr int R2_NOP = 11;
constexpr int R2_MERGENOTPEN = 12;
constexpr int R2_COPYPEN = 13;
constexpr int R2_MERGEPENNOT = 14;
constexpr int R2_MERGEPEN = 15;
constexpr int R2_WHITE = 16;

// Ternary raster operations of block transfers (source S, destination D, pattern P = brush).
constexpr std::uint32_t SRCCOPY = 0x00CC0020;
constexpr std::uint32_t SRCPAINT = 0x00EE0086;
constexpr std::uint32_t SRCAND = 0x008800C6;
constexpr std::uint32_t SRCINVERT = 0x00660046;
constexpr std::uint32_t SRCERASE = 0x00440328;
constexpr std::uint32_t NOTSRCCOPY = 0x00330008;
constexpr std::uint32_t NOTSRCERASE = 0x001100A6;
constexpr std::uint32_t MERGEPAINT = 0x00BB0226;
constexpr std::uint32_t DSTINVERT = 0x00550009;
constexpr std::uint32_t PATCOPY = 0x00F00021;
constexpr std::uint32_t PATINVERT = 0x005A0049;
constexpr std::uint32_t BLACKNESS = 0x00000042;
constexpr std::uint32_t WHITENESS = 0x00FF0062;

// ---- Regions ---------------------------------------------------------------------------

// A clip region in device pixels: the intersection of a list of shapes. A pixel belongs to
// a shape when its centre lies inside it (rectangles: left <= x < right).
class Region {
 public:
  struct PointF {
    double x = 0;
    double y = 0;
    friend bool operator==(const PointF&, const PointF&) = default;
  };
  enum class Kind : std::uint8_t { Rect, Ellipse, RoundRect, Polygons };
  struct Shape {
    Kind Type = Kind::Rect;
    TRect Bounds;                            // Rect, Ellipse, RoundRect
    std::int32_t CornerW = 0, CornerH = 0;   // RoundRect
    std::vector<std::vector<PointF>> Polys;  // Polygons: closed figures
    int FillMode = ALTERNATE;                // Polygons
    friend bool operator==(const Shape&, const Shape&) = default;
  };

  Region() = default;  // an empty region: nothing inside
  static Region FromRect(const TRect& r);
  static Region FromEllipse(const TRect& r);
  static Region FromRoundRect(const TRect& r, int cornerWidth, int cornerHeight);
  static Region FromPolygon(const TPoint* points, int count, int fillMode = ALTERNATE);
  static Region FromPolygons(std::vector<std::vector<PointF>> polys, int fillMode);

  // This region becomes its intersection with the other.
  void Intersect(const Region& other);
  // A clip that is absent (no clipping) becomes the shape; a present one is intersected with it.
  static void IntersectClip(std::optional<Region>& clip, Region shape);
  // Whether the pixel (x, y) lies inside.
  bool Contains(int x, int y) const;
  // The smallest rectangle holding the region (empty when nothing is inside).
  TRect Bounds() const;
  // True when the region is one rectangle, given in rect.
  bool IsRect(TRect* rect = nullptr) const;
  bool IsEmpty() const;
  const std::vector<Shape>& Shapes() const { return shapes_; }
  // Moves the region by (dx, dy) pixels.
  void Offset(int dx, int dy);

  friend bool operator==(const Region&, const Region&) = default;

 private:
  std::vector<Shape> shapes_;
  bool empty_ = true;  // a default region has no shapes and nothing inside
};

// ---- The device ------------------------------------------------------------------------

class DeviceContext;

// The 32-bit handle by which a host names a device context in late-bound calls (the
// control's Draw): given out on the first request, forgotten when the device context is
// destroyed. -1 for none.
std::int32_t DeviceContextHandle(DeviceContext* dc);
// The device context a handle names, or null for unknown handles.
DeviceContext* DeviceContextFromHandle(std::int32_t handle);

// The abstract device context. Setters store state; drawing operations use it. All
// operations accept any input: empty shapes, counts below what they need and null pointers
// draw nothing, and never throw.
class DeviceContext {
 public:
  DeviceContext();
  virtual ~DeviceContext();
  DeviceContext(const DeviceContext&) = delete;
  DeviceContext& operator=(const DeviceContext&) = delete;

  // -- Resolution and attributes ------------------------------------------------------
  int PixelsPerInch() const { return ppi_; }
  virtual void SetPixelsPerInch(int ppi);

  const Pen& GetPen() const { return pen_; }
  virtual void SelectPen(const Pen& pen);
  const Brush& GetBrush() const { return brush_; }
  virtual void SelectBrush(const Brush& brush);
  const Font& GetFont() const { return font_; }
  virtual void SelectFont(const Font& font);

  TColor TextColor() const { return textColor_; }
  virtual void SetTextColor(TColor color);
  TColor BkColor() const { return bkColor_; }
  virtual void SetBkColor(TColor color);
  int BkMode() const { return bkMode_; }
  virtual void SetBkMode(int mode);  // TRANSPARENT or OPAQUE
  unsigned TextAlign() const { return textAlign_; }
  virtual void SetTextAlign(unsigned flags);
  int TextCharacterExtra() const { return charExtra_; }
  virtual void SetTextCharacterExtra(int extra);  // extra logical units after each character
  int ROP2() const { return rop2_; }
  virtual void SetROP2(int mode);  // R2_*
  int PolyFillMode() const { return fillMode_; }
  virtual void SetPolyFillMode(int mode);  // ALTERNATE or WINDING

  // -- Window-to-viewport mapping: device = (logical - WindowOrg) * ViewportExt / WindowExt
  //    + ViewportOrg. Extents of 0 are ignored.
  TPoint WindowOrg() const { return winOrg_; }
  Size WindowExt() const { return winExt_; }
  TPoint ViewportOrg() const { return vpOrg_; }
  Size ViewportExt() const { return vpExt_; }
  virtual void SetWindowOrg(int x, int y);
  virtual void SetWindowExt(int cx, int cy);
  virtual void SetViewportOrg(int x, int y);
  virtual void SetViewportExt(int cx, int cy);
  TPoint LPtoDP(TPoint p) const;
  TPoint DPtoLP(TPoint p) const;

  // -- State stack: SaveDC saves every attribute, the mapping, the current position and
  //    the clip region, and returns the new depth (1 for the first save). RestoreDC(n)
  //    with n > 0 restores the state saved by the save that returned n; n < 0 counts back
  //    from the top (-1: the last save). Returns false when there is no such state.
  virtual int SaveDC();
  virtual bool RestoreDC(int saved = -1);

  // -- Current position
  TPoint CurrentPosition() const { return pos_; }
  virtual void MoveTo(int x, int y);
  virtual void LineTo(int x, int y);

  // -- Shapes: outlined with the pen, filled with the brush
  virtual void Polyline(const TPoint* points, int count) = 0;
  virtual void Polygon(const TPoint* points, int count) = 0;
  // Several closed polygons filled together by the fill mode; counts[i] points each.
  virtual void PolyPolygon(const TPoint* points, const int* counts, int polygons) = 0;
  // Cubic Bézier curves: 1 + 3n points (start, control, control, end, ...).
  virtual void PolyBezier(const TPoint* points, int count) = 0;
  virtual void Rectangle(int left, int top, int right, int bottom) = 0;
  virtual void Ellipse(int left, int top, int right, int bottom) = 0;
  virtual void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) = 0;
  virtual void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
  virtual void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) = 0;
  virtual void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd,
                     int yEnd) = 0;
  // Fills [left, right) x [top, bottom) with the current brush, without outline.
  virtual void FillRect(const TRect& rect) = 0;
  // Fills each rectangle in turn as FillRect does (many small fills at the cost of one call).
  virtual void FillRects(const TRect* rects, int count);
  // Combines the brush with the destination over the rect by the raster operation
  // (PATCOPY, PATINVERT, DSTINVERT, BLACKNESS, WHITENESS).
  virtual void PatBlt(const TRect& rect, std::uint32_t rop) = 0;

  void Rectangle(const TRect& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  void Ellipse(const TRect& r) { Ellipse(r.left, r.top, r.right, r.bottom); }

  // -- Pixels
  virtual TColor GetPixel(int x, int y) const = 0;  // clInvalid outside or unknown
  virtual void SetPixel(int x, int y, TColor color) = 0;

  // -- Text (UTF-8). TextOut places the text by the alignment flags relative to (x, y)
  //    along the font's escapement; with TA_UPDATECP it starts at the current position
  //    and moves it past the text. In OPAQUE background mode the text cell is filled with
  //    the background colour first.
  virtual void TextOut(int x, int y, std::string_view text);
  // ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips the text to rect.
  virtual void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text) = 0;
  // Width (advances plus character extra) and height (ascent + descent) of a single line,
  // in logical units, whatever the escapement.
  virtual Size GetTextExtent(std::string_view text) const = 0;
  virtual TextMetrics GetTextMetrics() const = 0;

  // -- Clipping. Every clip operation intersects the current region with the shape (in
  //    logical coordinates, converted to device pixels now).
  virtual void IntersectClipRect(const TRect& rect) = 0;
  virtual void IntersectClipEllipse(const TRect& rect) = 0;
  virtual void IntersectClipRoundRect(const TRect& rect, int cornerW, int cornerH) = 0;
  virtual void IntersectClipPolygon(const TPoint* points, int count, int fillMode = ALTERNATE) = 0;
  // The current clip region in device pixels, or none when the device does not clip.
  const std::optional<Region>& ClipRegion() const { return clip_; }
  // Replaces the clip region by a copy of region (device pixels); null removes clipping.
  virtual void SelectClipRegion(const Region* region) = 0;
  // The logical rectangle holding everything drawing can reach.
  virtual TRect GetClipBox() const = 0;

  // -- Paths: between BeginPath and EndPath the shape and text operations add figures to
  //    the path instead of drawing. The path is then stroked, filled, widened or made the
  //    clip; each of these except WidenPath consumes it.
  virtual void BeginPath() = 0;
  virtual void EndPath() = 0;
  virtual void AbortPath() = 0;
  virtual void CloseFigure() = 0;
  virtual void StrokePath() = 0;
  virtual void FillPath() = 0;
  virtual void StrokeAndFillPath() = 0;
  // Replaces the path by the outline of the area the current pen would cover.
  virtual void WidenPath() = 0;
  // Intersects the clip region with the path's area.
  virtual void SelectClipPath() = 0;
  bool InPath() const { return pathOpen_; }

  // -- Layers: what is drawn between BeginLayer and EndLayer is mixed as a whole over what
  //    lay under it, each channel becoming after + transparency * (before - after) / 100
  //    (transparency 0 to 100). A canvas blends the pixels of devices it can read itself;
  //    devices without pixels to read (recordings) keep the layer for their files. Layers
  //    nest. The default ignores them: the drawing stays opaque.
  virtual void BeginLayer() {}
  virtual void EndLayer(int transparency) { (void)transparency; }

  // -- Images
  // Draws the bitmap 1:1 with its top-left corner at (x, y).
  virtual void DrawBitmap(int x, int y, const Bitmap& image) = 0;
  // Draws src (the whole image when null) of the bitmap scaled into dest, nearest pixel.
  virtual void StretchDraw(const TRect& dest, const Bitmap& image, const TRect* src = nullptr) = 0;
  // As StretchDraw, leaving the destination untouched where the image has the transparent
  // colour.
  virtual void TransparentDraw(const TRect& dest, const Bitmap& image, TColor transparent,
                               const TRect* src = nullptr) = 0;
  // Block transfer of w x h pixels from the image at (sx, sy) to (x, y) by the raster
  // operation.
  virtual void BitBlt(int x, int y, int w, int h, const Bitmap& image, int sx, int sy,
                      std::uint32_t rop = SRCCOPY) = 0;
  // Block transfer from another device; false when the source has no pixels.
  bool BitBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy,
              std::uint32_t rop = SRCCOPY);
  // The pixels of a device that owns them (the bitmap device), else null.
  virtual const Bitmap* Surface() const { return nullptr; }

 protected:
  struct State;
  // Copies every attribute (not the path) into and out of a saved state.
  void CaptureState(State& s) const;
  void ApplyState(const State& s);
  // Called when the clip region changed through the state stack.
  virtual void ClipChanged() {}

  Pen pen_;
  Brush brush_;
  Font font_;
  TColor textColor_ = clBlack;
  TColor bkColor_ = clWhite;
  int bkMode_ = OPAQUE;
  unsigned textAlign_ = TA_LEFT | TA_TOP;
  bool hasHandle_ = false;
  friend std::int32_t DeviceContextHandle(DeviceContext* dc);
  int charExtra_ = 0;
  int rop2_ = R2_COPYPEN;
  int fillMode_ = ALTERNATE;
  int ppi_ = 96;
  TPoint winOrg_{0, 0};
  Size winExt_{1, 1};
  TPoint vpOrg_{0, 0};
  Size vpExt_{1, 1};
  TPoint pos_{0, 0};
  std::optional<Region> clip_;
  bool pathOpen_ = false;
  std::vector<std::unique_ptr<State>> saved_;
};

// The device drawing into a Bitmap that it does not own (the bitmap must outlive it).
// Shapes go through cairo, without anti-aliasing unless asked for; cosmetic pens are drawn by an exact
// integer line algorithm straight into the rows. Text is greyscale anti-aliased unless the
// font's quality says NonAntialiased.
class BitmapDevice final : public DeviceContext {
 public:
  explicit BitmapDevice(Bitmap& target);
  ~BitmapDevice() override;

  Bitmap& Target() { return *target_; }
  const Bitmap* Surface() const override { return target_; }

  // Cosmetic solid lines are drawn by the device's own line algorithm unless this is
  // switched off (then they go through cairo's stroker; kept for comparison).
  void SetDirectLines(bool on) { directLines_ = on; }
  bool DirectLines() const { return directLines_; }
  // Anti-aliased shapes and lines (off by default): edges mix with what is under them by how
  // much of each pixel they cover. One-pixel lines stay on the device's own line path.
  void SetAntialias(bool on);
  bool Antialias() const { return antialias_; }

  void MoveTo(int x, int y) override;
  void LineTo(int x, int y) override;
  void Polyline(const TPoint* points, int count) override;
  void Polygon(const TPoint* points, int count) override;
  void PolyPolygon(const TPoint* points, const int* counts, int polygons) override;
  void PolyBezier(const TPoint* points, int count) override;
  void Rectangle(int left, int top, int right, int bottom) override;
  void Ellipse(int left, int top, int right, int bottom) override;
  void RoundRect(int left, int top, int right, int bottom, int cornerW, int cornerH) override;
  void Arc(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
  void Pie(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
  void Chord(int left, int top, int right, int bottom, int xStart, int yStart, int xEnd, int yEnd) override;
  void FillRect(const TRect& rect) override;
  void FillRects(const TRect* rects, int count) override;
  void PatBlt(const TRect& rect, std::uint32_t rop) override;
  TColor GetPixel(int x, int y) const override;
  void SetPixel(int x, int y, TColor color) override;
  void ExtTextOut(int x, int y, unsigned options, const TRect* rect, std::string_view text) override;
  Size GetTextExtent(std::string_view text) const override;
  TextMetrics GetTextMetrics() const override;
  void IntersectClipRect(const TRect& rect) override;
  void IntersectClipEllipse(const TRect& rect) override;
  void IntersectClipRoundRect(const TRect& rect, int cornerW, int cornerH) override;
  void IntersectClipPolygon(const TPoint* points, int count, int fillMode = ALTERNATE) override;
  void SelectClipRegion(const Region* region) override;
  TRect GetClipBox() const override;
  void BeginPath() override;
  void EndPath() override;
  void AbortPath() override;
  void CloseFigure() override;
  void StrokePath() override;
  void FillPath() override;
  void StrokeAndFillPath() override;
  void WidenPath() override;
  void SelectClipPath() override;
  void DrawBitmap(int x, int y, const Bitmap& image) override;
  void StretchDraw(const TRect& dest, const Bitmap& image, const TRect* src = nullptr) override;
  void TransparentDraw(const TRect& dest, const Bitmap& image, TColor transparent,
                       const TRect* src = nullptr) override;
  void BitBlt(int x, int y, int w, int h, const Bitmap& image, int sx, int sy,
              std::uint32_t rop = SRCCOPY) override;
  using DeviceContext::BitBlt;
  // Layers of a replayed recording: the pixels are kept at BeginLayer and mixed at EndLayer.
  void BeginLayer() override;
  void EndLayer(int transparency) override;

 protected:
  void ClipChanged() override;

 private:
  // Draws one-pixel pens with our own rasteriser when they should not go through cairo:
  // always for styled or raster-op pens, and for solid ones while direct lines are on.
  // Returns false when the pen must be stroked as an outline instead.
  bool DrawCosmeticSegments(const TPoint* devicePoints, int count);

  struct Impl;
  Bitmap* target_;
  bool directLines_ = true;
  bool antialias_ = false;
  std::unique_ptr<Impl> impl_;
};

}  // namespace kiv::gdi
