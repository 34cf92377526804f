// The common part of the devices that turn a recording into a vector file (EMF, WMF, SVG):
// they are driven only by MetafileDevice::Play, so their mapping is the identity and every
// coordinate is a device pixel. This base keeps the clip region and the path as the bitmap
// device does (paths get the same figures, text the same layout), and hands every drawing
// operation to the file format through the Draw hooks, with the state it needs in the
// device's attributes.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/gdi/device.h"
#include "platform/gdi/geometry.h"
#include "platform/gdi/text_layout.h"

namespace kiv::gdi::detail {

// A text ready to write: its reference point (the current position already resolved), the
// layout with one advance per code point, and what ExtTextOut was asked.
struct TextRun {
  TPoint ref;
  unsigned options = 0;
  std::optional<TRect> rect;
  std::string_view text;
  TextLine line;
};

class VectorDevice : public DeviceContext {
 public:
  VectorDevice() = default;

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
  void PatBlt(const TRect& rect, std::uint32_t rop) override;
  TColor GetPixel(int, int) const override { return clInvalid; }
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

  // The device width of the current pen when it is geometric, 0 when it is cosmetic (one
  // pixel), as the bitmap device decides.
  double GeometricPenWidth() const;
  bool PenVisible() const { return pen_.Style != PenStyle::Clear && rop2_ != R2_NOP; }
  bool BrushVisible() const { return brush_.Style != BrushStyle::Clear && rop2_ != R2_NOP; }

 protected:
  // Hooks, called outside paths only, with arguments in device pixels.
  virtual void DrawLine(TPoint from, TPoint to) = 0;
  virtual void DrawPolyline(const TPoint* points, int count) = 0;
  virtual void DrawPolygon(const TPoint* points, int count) = 0;
  virtual void DrawPolyPolygon(const TPoint* points, const int* counts, int polygons) = 0;
  virtual void DrawBezier(const TPoint* points, int count) = 0;
  virtual void DrawRectangle(const TRect& r) = 0;
  virtual void DrawEllipse(const TRect& r) = 0;
  virtual void DrawRoundRect(const TRect& r, int cornerW, int cornerH) = 0;
  virtual void DrawArc(ArcKind kind, const TRect& r, TPoint start, TPoint end) = 0;
  virtual void DrawFillRect(const TRect& r) = 0;
  virtual void DrawPatBlt(const TRect& r, std::uint32_t rop) = 0;
  virtual void DrawPixel(int x, int y, TColor color) = 0;
  virtual void DrawText(const TextRun& run) = 0;
  // A finished path (figures in pixel centres, as the bitmap device keeps them), filled
  // and/or stroked; winding says the fill rule.
  virtual void DrawPath(const PathData& path, bool fill, bool stroke, bool winding) = 0;
  // src within the image, dest may be mirrored (reversed sides); transparent is a pixel
  // word (0x00RRGGBB) or -1.
  virtual void DrawImage(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
                         std::int64_t transparent) = 0;

  const PathData& Path() const { return path_; }

 private:
  PathData path_;
  bool pathReady_ = false;
};

}  // namespace kiv::gdi::detail
