// The writer of GDI-style metafile records (EMF and WMF): a vector device that emits the
// device's state lazily, just before something is drawn with it. Objects (pens, brushes,
// fonts) are created when first needed, selected, and deleted when replaced. A clip region
// is written as the intersection of its shapes; when the clip must widen again, the
// writer returns to the state saved before the clip began (SaveDC / RestoreDC), which
// every reader honours, and carries on from there. The format's own encoding is a sink.
#pragma once

#include <string>
#include <vector>

#include "platform/gdi/vector_device.h"

namespace kiv::gdi::detail {

// The device width of a pen when it is geometric, 0 when it is cosmetic (one pixel wide).
double PenDeviceWidth(const Pen& pen);

// Little-endian bytes of a file being written.
struct LeBytes {
  std::vector<std::uint8_t> data;
  std::size_t Size() const { return data.size(); }
  void U8(std::uint32_t v) { data.push_back(static_cast<std::uint8_t>(v)); }
  void U16(std::uint32_t v) {
    U8(v);
    U8(v >> 8);
  }
  void U32(std::uint32_t v) {
    U16(v);
    U16(v >> 16);
  }
  void I16(std::int32_t v) { U16(static_cast<std::uint32_t>(v)); }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void Zeros(std::size_t n) { data.resize(data.size() + n, 0); }
  void Bytes(const std::vector<std::uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); }
  void Set16(std::size_t at, std::uint32_t v) {
    data[at] = static_cast<std::uint8_t>(v);
    data[at + 1] = static_cast<std::uint8_t>(v >> 8);
  }
  void Set32(std::size_t at, std::uint32_t v) {
    Set16(at, v);
    Set16(at + 2, v >> 16);
  }
};

// A device-independent bitmap of part of an image: the 40-byte information header and the
// 24-bit pixels, bottom-up rows padded to 4 bytes. The part is mirrored as asked.
struct Dib {
  std::vector<std::uint8_t> header;
  std::vector<std::uint8_t> bits;
  int width = 0, height = 0;
};
Dib MakeDib(const Bitmap& image, const TRect& src, bool mirrorX = false, bool mirrorY = false,
            std::int64_t replace = -1, std::uint32_t by = 0);

// A region of one shape.
Region RegionOf(const Region::Shape& shape);

// The colour a file stores for a TColor: system colours resolved, 0x00BBGGRR.
std::uint32_t ColorRef(TColor color);

// Code points of a UTF-8 text with the advance of each in whole pixels (the rounded
// positions of the layout, so that no error adds up along the line).
struct TextChars {
  std::u32string chars;
  std::vector<int> advances;
};
TextChars CharsOf(const TextRun& run);

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // The first slot of the object table (EMF keeps slot 0 for the file itself).
  virtual int FirstSlot() const = 0;
  virtual void CreatePen(int slot, const Pen& pen) = 0;
  virtual void CreateBrush(int slot, const Brush& brush) = 0;
  virtual void CreateFont(int slot, const Font& font) = 0;
  virtual void SelectObject(int slot) = 0;
  virtual void DeleteObject(int slot) = 0;
  virtual void SetTextColor(TColor color) = 0;
  virtual void SetBkColor(TColor color) = 0;
  virtual void SetBkMode(int mode) = 0;
  virtual void SetTextAlign(unsigned align) = 0;
  virtual void SetROP2(int mode) = 0;
  virtual void SetPolyFillMode(int mode) = 0;
  virtual void SaveDC() = 0;
  virtual void RestoreDC() = 0;
  virtual void IntersectClipRect(const TRect& rect) = 0;
  // Intersects the clip with a shape that is not a rectangle, also given as its outline
  // flattened into closed figures, filled by the current fill mode.
  virtual void IntersectClipShape(const Region::Shape& shape,
                                  const std::vector<std::vector<TPoint>>& figures) = 0;
  virtual void MoveTo(TPoint p) = 0;
  virtual void LineTo(TPoint p) = 0;
  virtual void Polyline(const TPoint* points, int count) = 0;
  virtual void Polygon(const TPoint* points, int count) = 0;
  virtual void PolyPolygon(const TPoint* points, const int* counts, int polygons) = 0;
  virtual void PolyBezier(const TPoint* points, int count) = 0;
  virtual void Rectangle(const TRect& r) = 0;
  virtual void Ellipse(const TRect& r) = 0;
  virtual void RoundRect(const TRect& r, int cornerW, int cornerH) = 0;
  virtual void ArcShape(ArcKind kind, const TRect& r, TPoint start, TPoint end) = 0;
  virtual void PatBlt(const TRect& r, std::uint32_t rop) = 0;
  virtual void SetPixel(int x, int y, TColor color) = 0;
  virtual void TextOut(TPoint ref, unsigned options, const TRect* rect, const TextChars& text) = 0;
  virtual void Image(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
                     std::int64_t transparent) = 0;
};

class RecordWriter final : public VectorDevice {
 public:
  explicit RecordWriter(RecordSink& sink);
  // How many object slots the file needs (the highest slot used plus one).
  int SlotCount() const { return static_cast<int>(used_.size()); }

 protected:
  void DrawLine(TPoint from, TPoint to) override;
  void DrawPolyline(const TPoint* points, int count) override;
  void DrawPolygon(const TPoint* points, int count) override;
  void DrawPolyPolygon(const TPoint* points, const int* counts, int polygons) override;
  void DrawBezier(const TPoint* points, int count) override;
  void DrawRectangle(const TRect& r) override;
  void DrawEllipse(const TRect& r) override;
  void DrawRoundRect(const TRect& r, int cornerW, int cornerH) override;
  void DrawArc(ArcKind kind, const TRect& r, TPoint start, TPoint end) override;
  void DrawFillRect(const TRect& r) override;
  void DrawPatBlt(const TRect& r, std::uint32_t rop) override;
  void DrawPixel(int x, int y, TColor color) override;
  void DrawText(const TextRun& run) override;
  void DrawPath(const PathData& path, bool fill, bool stroke, bool winding) override;
  void DrawImage(const TRect& dest, const Bitmap& image, const TRect& src, std::uint32_t rop,
                 std::int64_t transparent) override;

 private:
  // What the file has said so far; slots of -1 are the reader's defaults.
  struct Emitted {
    int penSlot = -1, brushSlot = -1, fontSlot = -1;
    Pen pen;
    Brush brush;
    Font font;
    TColor textColor = clBlack;
    TColor bkColor = clWhite;
    int bkMode = OPAQUE;
    unsigned textAlign = TA_LEFT | TA_TOP;
    int rop2 = R2_COPYPEN;
    int fillMode = ALTERNATE;
    bool posKnown = true;
    TPoint pos{0, 0};
  };

  int NewSlot();
  void Release(int slot);
  bool Pinned(int slot) const;
  template <class T>
  void SyncObject(int& slot, T& written, const T& want, void (RecordSink::*create)(int, const T&));
  void SyncPen(const Pen& pen);
  void SyncBrush(const Brush& brush);
  void SyncFont();
  void SyncTextColor();
  void SyncBk();
  void SyncROP2(int mode);
  void SyncFillMode(int mode);
  void SyncClip();
  void WriteClipShapes(const Region& region, std::size_t from);
  void ShapeState(bool closed);
  // A closed shape whose outline pen is clear fills one more pixel to the right and the
  // bottom than the reader would, as our devices fill it like FillRect.
  TRect FillBox(const TRect& r) const;

  RecordSink& sink_;
  Emitted e_;
  std::optional<Emitted> saved_;  // the state before the current clip began
  std::optional<Region> clipWritten_;
  std::vector<bool> used_;
};

}  // namespace kiv::gdi::detail
