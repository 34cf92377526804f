// TKivCanvas: the 2D state every canvas shares (the working device with its pen, brush and
// font, the chart font last applied, blending) and the helpers that apply the chart's
// drawing attributes to the device.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "canvas/brush.h"
#include "canvas/pen.h"
#include "core/types.h"
#include "platform/gdi/device.h"

namespace kiv {

class TKivBlend;
class TKivFont;

namespace gdi {
class Bitmap;
class BitmapDevice;
}  // namespace gdi

enum TCanvasBackMode : std::uint8_t { cbmNone = 0, cbmTransparent = 1, cbmOpaque = 2 };

class TKivCanvas {
 public:
  TKivCanvas();
  virtual ~TKivCanvas();
  TKivCanvas(const TKivCanvas&) = delete;
  TKivCanvas& operator=(const TKivCanvas&) = delete;

  // ---- The working canvas -------------------------------------------------------------
  // Where primitives are drawn: the buffer bitmap's device while buffering, else the
  // destination. Before any is given, a small private bitmap device stands in, so that
  // text can be measured at any time. The device is not owned and must outlive its use.
  gdi::DeviceContext& WorkingCanvas() const { return *working_; }
  void SetWorkingCanvas(gdi::DeviceContext* canvas);

  // Set by the panel while it draws into a metafile or a foreign canvas; the panel reads it
  // to decide whether clipping is allowed.
  bool Metafiling() const { return metafiling_; }
  void SetMetafiling(bool value) { metafiling_ = value; }

  // ---- Pen, brush and font of the working canvas -----------------------------------------
  // Setters select a new device object only when a value actually differs.
  const gdi::Pen& Pen() const { return working_->GetPen(); }
  void SetPen(const gdi::Pen& pen);
  void SetPenColor(TColor color);
  void SetPenWidth(int width);
  void SetPenStyle(TPenStyle style);
  TPenStyle PenStyle() const;

  const gdi::Brush& Brush() const { return working_->GetBrush(); }
  void SetBrush(const gdi::Brush& brush);
  void SetBrushColor(TColor color);
  void SetBrushStyle(TBrushStyle style);
  TBrushStyle BrushStyle() const;
  bool BrushClear() const { return Brush().Style == gdi::BrushStyle::Clear; }
  bool PenClear() const { return Pen().Style == gdi::PenStyle::Clear; }

  const gdi::Font& Font() const { return working_->GetFont(); }
  void SetFont(const gdi::Font& font);
  // The colour text is drawn in (the device text colour is set from it by TextOut).
  TColor FontColor() const { return fontColor_; }
  void SetFontColor(TColor color) { fontColor_ = color; }
  // The device font's size in points.
  double FontSize() const;
  void SetFontSize(double points);

  // ---- Operations every canvas shares (virtual slots of TCanvas3D) -----------------------
  virtual TColor BackColor() const;
  virtual void SetBackColor(TColor color);  // system colours resolved
  virtual TCanvasBackMode BackMode() const;
  virtual void SetBackMode(TCanvasBackMode mode);

  // Captures the pixels under rect; EndBlending mixes them back over what was drawn since,
  // letting transparency percent of the captured background show through.
  virtual std::unique_ptr<TKivBlend> BeginBlending(const TRect& rect, int transparency);
  virtual void EndBlending(std::unique_ptr<TKivBlend> blend);

  // Device text extent plus the absolute shadow size of the current chart font.
  virtual int TextWidth(std::string_view text);
  virtual int TextHeight(std::string_view text);
  int FontHeight() { return TextHeight("W"); }

  virtual bool Monochrome() const = 0;

  // ---- Helpers applying the chart's attributes ------------------------------------------
  // Pen black 1 pixel solid, brush white solid, font black 10 points, back colour white,
  // transparent back mode, text aligned left-top. The current chart font is forgotten.
  void ResetState();

  // The brush's colour becomes the given one (white when monochrome); an image brush fills
  // with its picture as pattern. Back colour clNone means a transparent back mode.
  void AssignBrush(const TChartBrush& brush, TColor color, TColor backColor);
  void AssignBrush(const TChartBrush& brush, TColor backColor);

  // An invisible pen clears the device pen; small dots give a one-pixel alternate pen; a
  // width of 2 or more a geometric pen with the pen's end style.
  void AssignVisiblePen(const TChartPen& pen, TColor color);
  void AssignVisiblePen(const TChartPen& pen);

  // Applies the chart font (scaled by FontZoom) to the device and remembers it as the
  // current font: its shadow, outline and gradient drive TextOut. The font must stay alive
  // while it is current; ResetState forgets it.
  void AssignFont(TKivFont& font);
  TKivFont* CurrentFont() const { return currentFont_; }
  void ForgetFont() { currentFont_ = nullptr; }

  // Percent applied to font sizes by AssignFont.
  double FontZoom() const { return fontZoom_; }
  void SetFontZoom(double percent) { fontZoom_ = percent; }

  // Darkens the brush colour (the back colour when the brush is not solid) by the amount
  // per channel.
  void ApplyDark(TColor color, int amount);

  // The transparency given to the last BeginBlending.
  int PendingTransparency() const { return pendingTransparency_; }

 protected:
  // The device's text extent of one line, without the shadow.
  gdi::Size DeviceTextExtent(std::string_view text) const;
  // Called when the working canvas changes.
  virtual void WorkingCanvasChanged() {}

 private:
  gdi::DeviceContext* working_;
  std::unique_ptr<gdi::Bitmap> fallbackBitmap_;
  std::unique_ptr<gdi::BitmapDevice> fallback_;
  TKivFont* currentFont_ = nullptr;
  TColor fontColor_ = clBlack;
  double fontZoom_ = 100;
  int pendingTransparency_ = 0;
  bool metafiling_ = false;
};

// Mixes a rectangle of the working surface with what it held when the blend was made.
class TKivBlend {
 public:
  // Captures rect (oriented, negative coordinates moved to 0) of the canvas's working
  // surface. Without pixels to read (a recording) the device is asked to draw what follows
  // as a layer, mixed when the blend is done; with no area the blend does nothing.
  TKivBlend(TKivCanvas& canvas, const TRect& rect);
  ~TKivBlend();
  TKivBlend(const TKivBlend&) = delete;
  TKivBlend& operator=(const TKivBlend&) = delete;

  // Recaptures another rectangle.
  void SetRectangle(const TRect& rect);
  // Each channel becomes after + transparency * (before - after) / 100 (transparency 0 to
  // 100, truncated toward zero); the result stays on the working surface.
  void DoBlend(int transparency);

  const TRect& Rect() const { return rect_; }
  bool Valid() const { return valid_; }

 private:
  TKivCanvas& canvas_;
  TRect rect_;  // logical rectangle on the working canvas
  bool valid_ = false;
  std::unique_ptr<gdi::Bitmap> before_;
  gdi::DeviceContext* layer_ = nullptr;  // the device drawing a layer for this blend
};

}  // namespace kiv
