// The recording device (metafile): keeps every call as a record, replays the records onto
// any device, 1:1 or scaled into a target rectangle, and knows the bounds of what it drew.
// The record list is public so that file writers (EMF, WMF) can walk it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/device.h"

namespace kiv::gdi {

// One record per device call, named after the call.
enum class RecordType : std::uint8_t {
  SetPixelsPerInch,        // Args[0] ppi
  SelectPen,               // PenObj
  SelectBrush,             // BrushObj
  SelectFont,              // FontObj
  SetTextColor,            // Args[0] colour
  SetBkColor,              // Args[0] colour
  SetBkMode,               // Args[0] mode
  SetTextAlign,            // Args[0] flags
  SetTextCharacterExtra,   // Args[0] extra
  SetROP2,                 // Args[0] mode
  SetPolyFillMode,         // Args[0] mode
  SetWindowOrg,            // Args[0..1] x, y
  SetWindowExt,            // Args[0..1] cx, cy
  SetViewportOrg,          // Args[0..1] x, y
  SetViewportExt,          // Args[0..1] cx, cy
  SaveDC,                  //
  RestoreDC,               // Args[0] saved
  MoveTo,                  // Args[0..1] x, y
  LineTo,                  // Args[0..1] x, y
  Polyline,                // Points
  Polygon,                 // Points
  PolyPolygon,             // Points, Counts
  PolyBezier,              // Points
  Rectangle,               // Args[0..3] left, top, right, bottom
  Ellipse,                 // Args[0..3]
  RoundRect,               // Args[0..5] left, top, right, bottom, corner width, corner height
  Arc,                     // Args[0..7] left, top, right, bottom, x start, y start, x end, y end
  Pie,                     // Args[0..7]
  Chord,                   // Args[0..7]
  FillRect,                // Args[0..3]
  PatBlt,                  // Args[0..3] rect, Args[4] rop
  SetPixel,                // Args[0..2] x, y, colour
  ExtTextOut,              // Args[0..1] x, y, Args[2] options, Args[3] has rect, Args[4..7] rect, Text
  IntersectClipRect,       // Args[0..3]
  IntersectClipEllipse,    // Args[0..3]
  IntersectClipRoundRect,  // Args[0..5]
  IntersectClipPolygon,    // Points, Args[0] fill mode
  SelectClipRegion,        // RegionObj (device pixels), none to remove clipping
  BeginPath,
  EndPath,
  AbortPath,
  CloseFigure,
  StrokePath,
  FillPath,
  StrokeAndFillPath,
  WidenPath,
  SelectClipPath,
  DrawBitmap,       // Args[0..1] x, y, Image
  StretchDraw,      // Args[0..3] dest, Counts the source rect (4 values) when given, Image
  TransparentDraw,  // as StretchDraw, Args[4] the transparent colour
  BitBlt,           // Args[0..3] x, y, w, h, Args[4..5] sx, sy, Args[6] rop, Image
  BeginLayer,       //
  EndLayer,         // Args[0] transparency
};

const char* RecordTypeName(RecordType type);

struct Record {
  RecordType Type = RecordType::SaveDC;
  std::array<std::int32_t, 8> Args{};
  std::vector<TPoint> Points;
  std::vector<std::int32_t> Counts;
  std::string Text;
  std::shared_ptr<const Pen> PenObj;
  std::shared_ptr<const Brush> BrushObj;
  std::shared_ptr<const Font> FontObj;
  std::shared_ptr<const Region> RegionObj;
  std::shared_ptr<const Bitmap> Image;
};

class MetafileDevice final : public DeviceContext {
 public:
  // A metafile whose bounds are what its records reach.
  MetafileDevice();
  // A metafile with a fixed frame (in its device pixels), used as its bounds.
  explicit MetafileDevice(const TRect& frame);
  ~MetafileDevice() override;

  const std::vector<Record>& Records() const { return records_; }
  // The frame when one was given, else the smallest rectangle (right and bottom exclusive)
  // holding every pixel the records may have touched; empty when nothing was drawn.
  TRect Bounds() const;
  // Forgets every record and the reached bounds (attributes stay as they are).
  void Clear();

  // Replays the records onto the target with their own coordinates.
  void Play(DeviceContext& target) const;
  // Replays the records scaled so that Bounds() fills dest. The target's attributes,
  // mapping and clip region are saved before and restored after.
  void Play(DeviceContext& target, const TRect& dest) const;

  void SetPixelsPerInch(int ppi) override;
  void SelectPen(const Pen& pen) override;
  void SelectBrush(const Brush& brush) override;
  void SelectFont(const Font& font) override;
  void SetTextColor(TColor color) override;
  void SetBkColor(TColor color) override;
  void SetBkMode(int mode) override;
  void SetTextAlign(unsigned flags) override;
  void SetTextCharacterExtra(int extra) override;
  void SetROP2(int mode) override;
  void SetPolyFillMode(int mode) override;
  void SetWindowOrg(int x, int y) override;
  void SetWindowExt(int cx, int cy) override;
  void SetViewportOrg(int x, int y) override;
  void SetViewportExt(int cx, int cy) override;
  int SaveDC() override;
  bool RestoreDC(int saved = -1) override;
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
  TColor GetPixel(int x, int y) const override;  // always clInvalid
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
  void BeginLayer() override;
  void EndLayer(int transparency) override;

 private:
  Record& Add(RecordType type);
  // Grows the reached bounds by a logical rectangle (right and bottom exclusive), widened
  // by the pen when outlined.
  void Reach(TRect logical, bool outlined);
  void ReachPoints(const TPoint* points, int count, bool outlined);
  void EndPathReach(bool stroked);

  std::vector<Record> records_;
  bool hasFrame_ = false;
  TRect frame_;
  bool reached_ = false;
  TRect reach_;
  // Path bounds wait for the path to be drawn.
  bool pathReached_ = false;
  TRect pathReach_;
};

}  // namespace kiv::gdi
