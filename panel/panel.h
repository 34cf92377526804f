// The chart panel: the window-level frame of every chart. TCustomKivPanel owns the canvas,
// the 3D view settings, margins, border, bevels, shadow, listeners, drag state and print
// settings, and turns a request to draw into one frame; TCustomKivPanelExtended adds the
// background gradient and image, the zoom settings and the drawing of the panel
// background. The chart classes derive from it and draw the chart inside the frame
// (InternalDraw).
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/picture.h"
#include "canvas/shadow.h"
#include "canvas/view3d.h"
#include "core/component.h"
#include "core/notify.h"
#include "core/types.h"
#include "panel/events.h"
#include "panel/zoom.h"
#include "platform/window/input.h"

namespace kiv {

class TCanvas3D;
class TChartBrush;

namespace gdi {
class Bitmap;
class DeviceContext;
class MetafileDevice;
}  // namespace gdi

namespace win {
class Window;
}

namespace print {
class Printer;
}

enum TPanelBevel : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TMarginUnits : std::uint8_t { muPercent, muPixels };
enum TKivBackImageMode : std::uint8_t { pbmStretch, pbmTile, pbmCenter };

inline constexpr const char* PanelBevelNames[] = {"bvNone", "bvLowered", "bvRaised", "bvSpace"};
static_assert(std::size(PanelBevelNames) == bvSpace + 1);
inline constexpr const char* MarginUnitsNames[] = {"muPercent", "muPixels"};
static_assert(std::size(MarginUnitsNames) == muPixels + 1);
inline constexpr const char* BackImageModeNames[] = {"pbmStretch", "pbmTile", "pbmCenter"};
static_assert(std::size(BackImageModeNames) == pbmCenter + 1);

// The JPEG library's choice between quality and speed.
enum TJPEGPerformance : std::uint8_t { jpegBestQuality, jpegBestSpeed };
inline constexpr const char* JPEGPerformanceNames[] = {"jpegBestQuality", "jpegBestSpeed"};
static_assert(std::size(JPEGPerformanceNames) == jpegBestSpeed + 1);

// Process-wide switches of the panel, set at load time.
extern bool KivEraseBackground;     // the window erases its background before painting (off)
extern bool KivPrintBackground;     // printing fills the panel background and bevels (off)
extern bool KivClipWhenPrinting;    // charts clip while printing (on)
extern bool KivClipWhenMetafiling;  // charts clip while drawing into a metafile (on)
extern bool KivCheckPenWidth;       // printed dashed and dotted pens are the thinnest (on)

// The cursor number of the hand cursor ("crKivHand").
constexpr TCursor crKivHand = 2020;

// A picture recorded by CreateMetafile: the drawing calls, replayable onto any device.
struct TKivMetafile {
  std::shared_ptr<gdi::MetafileDevice> Records;
  bool Enhanced = true;
  int Width = 1;
  int Height = 1;
};

// A windowed panel whose caption is never painted: bounds, parent window, colour, bevels,
// cursor and the standard mouse notifications over a window of the window system.
class TCustomPanelNoCaption : public TComponent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TMouseNotify =
      std::function<void(TPersistent* sender, TMouseButton button, TShiftState shift, int x, int y)>;
  using TMouseMoveNotify = std::function<void(TPersistent* sender, TShiftState shift, int x, int y)>;
  // A wheel notch turned at a position in panel pixels.
  using TMouseWheelNotify = std::function<void(TPersistent* sender, TShiftState shift, TPoint mousePos)>;
  using TKeyNotify = std::function<void(TPersistent* sender, TKey& key, TShiftState shift)>;
  // Drag and drop: source is the object dragged (none when it is not an engine object),
  // target the object it was dropped on.
  using TDragOverNotify = std::function<void(TPersistent* sender, TPersistent* source, int x, int y,
                                             TDragState state, bool& accept)>;
  using TDragDropNotify = std::function<void(TPersistent* sender, TPersistent* source, int x, int y)>;
  using TEndDragNotify = std::function<void(TPersistent* sender, TPersistent* target, int x, int y)>;

  explicit TCustomPanelNoCaption(TComponent* owner = nullptr);
  ~TCustomPanelNoCaption() override;

  win::Window& Window() const { return *window_; }

  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  void SetLeft(int v);
  void SetTop(int v);
  void SetWidth(int v);
  void SetHeight(int v);
  void SetBounds(int left, int top, int width, int height);

  // The host window the panel sits in; none for a free-standing panel.
  win::Window* ParentWindow() const;
  void SetParentWindow(win::Window* parent);
  bool HasParent() const { return ParentWindow() != nullptr; }

  bool Visible() const;
  void SetVisible(bool v);
  bool Enabled() const;
  void SetEnabled(bool v);
  TCursor Cursor() const;
  void SetCursor(TCursor v);

  TColor Color() const { return color_; }
  virtual void SetColor(TColor v);
  TPanelBevel BevelInner() const { return bevelInner_; }
  void SetBevelInner(TPanelBevel v);
  TPanelBevel BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TPanelBevel v);
  // Negative widths raise "Invalid property value" and keep the old width.
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  int BorderWidth() const { return borderWidth_; }
  void SetBorderWidth(int v);

  // Asks the window for a paint.
  virtual void Invalidate();

  TMouseNotify OnMouseDown;
  TMouseNotify OnMouseUp;
  TMouseMoveNotify OnMouseMove;
  TMouseWheelNotify OnMouseWheelDown;
  TMouseWheelNotify OnMouseWheelUp;
  TKeyNotify OnKeyDown;
  TKeyNotify OnKeyUp;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TNotifyEvent OnResize;
  // A left press and release on the window (fired before OnMouseUp), and a double click
  // (fired before the press's OnMouseDown).
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnStartDrag;
  TDragOverNotify OnDragOver;
  TDragDropNotify OnDragDrop;
  TEndDragNotify OnEndDrag;

  // Drag and drop, called by the window system's drag manager. DragOver's accept goes in as
  // whether the panel accepts drops (false unless OnDragOver says so).
  void BeginDrag();
  void DragOver(TPersistent* source, int x, int y, TDragState state, bool& accept);
  void DragDrop(TPersistent* source, int x, int y);
  void EndDrag(TPersistent* target, int x, int y);

 protected:
  // Window messages.
  virtual void Paint(gdi::DeviceContext& dc) = 0;
  virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  virtual void MouseMove(TShiftState shift, int x, int y);
  virtual void MouseLeave() {}
  // One call per wheel notch: fires OnMouseWheelDown or OnMouseWheelUp.
  virtual void MouseWheelDown(TShiftState shift, TPoint mousePos);
  virtual void MouseWheelUp(TShiftState shift, TPoint mousePos);
  virtual void KeyDown(TKey& key, TShiftState shift);
  virtual void KeyUp(TKey& key, TShiftState shift);
  virtual void Resize();

 private:
  std::unique_ptr<win::Window> window_;
  bool clickPending_ = false;  // a left press waits for its release to be a click
  TColor color_ = clBtnFace;
  TPanelBevel bevelInner_ = bvNone;
  TPanelBevel bevelOuter_ = bvRaised;
  int bevelWidth_ = 1;
  int borderWidth_ = 0;
};

class TCustomKivPanel : public TCustomPanelNoCaption {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomKivPanel(TComponent* owner = nullptr);
  ~TCustomKivPanel() override;

  // ---- Settings ------------------------------------------------------------------------
  // Depth of the 3D effect in percent of the chart size, 1 to 100; other values raise
  // "3D effect percent must be between 1 and 100" and keep the old one.
  int Chart3DPercent() const { return chart3DPercent_; }
  void SetChart3DPercent(int v);
  bool ApplyZOrder() const { return applyZOrder_; }
  void SetApplyZOrder(bool v);
  // While false, invalidation requests are ignored. Setting it never repaints.
  bool AutoRepaint() const { return autoRepaint_; }
  void SetAutoRepaint(bool v) { autoRepaint_ = v; }

  TChartHiddenPen* Border() const { return border_.get(); }
  void SetBorder(TChartPen* pen);
  // Corner size of a rounded panel; above 0 the window itself gets the rounded shape.
  int BorderRound() const { return borderRound_; }
  void SetBorderRound(int v);

  int MarginLeft() const { return margins_.left; }
  void SetMarginLeft(int v);
  int MarginTop() const { return margins_.top; }
  void SetMarginTop(int v);
  int MarginRight() const { return margins_.right; }
  void SetMarginRight(int v);
  int MarginBottom() const { return margins_.bottom; }
  void SetMarginBottom(int v);
  TMarginUnits MarginUnits() const { return marginUnits_; }
  void SetMarginUnits(TMarginUnits v);

  // Printer page margins in percent of the page.
  const TRect& PrintMargins() const { return printMargins_; }
  void SetPrintMargins(const TRect& v);
  bool IsPrintMarginsStored() const;
  bool PrintProportional() const { return printProportional_; }
  void SetPrintProportional(bool v);
  // Percent by which the logical drawing size shrinks when printing (negative values
  // enlarge it: finer detail).
  int PrintResolution() const { return printResolution_; }
  void SetPrintResolution(int v);

  TKivShadow* Shadow() const { return shadow_.get(); }
  void SetShadow(TKivShadow* shadow);
  bool View3D() const { return view3D_; }
  void SetView3D(bool v);
  TView3DOptions* View3DOptions() const { return view3DOptions_.get(); }
  void SetView3DOptions(TView3DOptions* options);

  // Kept by the canvas.
  bool BufferedDisplay() const;
  void SetBufferedDisplay(bool v);
  bool Monochrome() const;
  void SetMonochrome(bool v);

  // Legacy "BorderStyle": bsSingle shows the border, any other style hides it.
  void SetBorderStyle(std::int64_t style);

  // ---- Frame state ---------------------------------------------------------------------
  const TRect& ChartBounds() const { return chartBounds_; }
  const TRect& ChartRect() const { return chartRect_; }
  // Stores the chart rectangle and its derived sizes.
  void SetChartRect(const TRect& r);
  int ChartWidth() const { return chartWidth_; }
  int ChartHeight() const { return chartHeight_; }
  int ChartXCenter() const { return chartXCenter_; }
  int ChartYCenter() const { return chartYCenter_; }
  // Recomputes ChartWidth, ChartHeight and the centre from ChartRect.
  void RecalcWidthHeight();
  // Size of the 3D depth effect in pixels (set by the drawing pipeline).
  int Width3D() const { return width3D_; }
  void SetWidth3D(int v) { width3D_ = v; }
  int Height3D() const { return height3D_; }
  void SetHeight3D(int v) { height3D_ = v; }

  // True while drawing onto a printer or a foreign device.
  bool Printing() const { return printing_; }
  void SetPrinting(bool v) { printing_ = v; }

  bool MouseStopped() const { return mouseStopped_; }
  void SetMouseStopped(bool v) { mouseStopped_ = v; }
  // The cursor restored when the mouse leaves or a drag ends.
  TCursor SavedCursor() const { return savedCursor_; }
  void SetSavedCursor(TCursor v) { savedCursor_ = v; }
  void RestoreCursor();
  TZoomPanning& Panning() { return *panning_; }

  TNotifyEvent OnBeforePrint;

  // ---- Canvas --------------------------------------------------------------------------
  TCanvas3D& Canvas() const { return *canvas_; }
  // Installs another canvas: it works on the window canvas, takes the old canvas's
  // settings, and the old one is destroyed; then repaints when AutoRepaint.
  void SetCanvas(std::unique_ptr<TCanvas3D> canvas);

  // ---- Drawing -------------------------------------------------------------------------
  // One whole frame onto the device inside rect.
  void Draw(gdi::DeviceContext& dc, const TRect& rect);
  // When AutoRepaint: marks the canvas buffer invalid and invalidates the window.
  void Invalidate() override;
  // Repaints now (from the buffer when it is valid).
  void Repaint();
  // The client rectangle with a parent window, else (0, 0, Width, Height).
  TRect GetRectangle() const;
  // Draws with buffering off and the canvas's metafiling flag set.
  void DrawToMetaCanvas(gdi::DeviceContext& dc, const TRect& rect);
  // A bitmap of rect's size filled with the colour (unless white) and drawn.
  std::unique_ptr<gdi::Bitmap> CreateBitmap(TColor backColor, const TRect& rect);
  // A recording of the chart, at least 1 x 1, as large as rect.
  TKivMetafile CreateMetafile(bool enhanced, const TRect& rect);
  // Render over GetRectangle and write the file, replacing an existing one: a BMP, a
  // Windows metafile (WMF) and an enhanced metafile (EMF).
  void SaveToBitmapFile(const std::string& fileName);
  void SaveToMetafile(const std::string& fileName);
  void SaveToMetafileEnh(const std::string& fileName);
  // Renders width x height pixels (the panel's size where 0 or negative) on the panel's
  // colour and writes a JPEG with the settings and otherwise the library's defaults;
  // ".jpg" is appended to a name without any ".".
  void SaveToJPEGFile(const std::string& fileName, bool grayScale, TJPEGPerformance performance, int quality,
                      int width, int height);
  void CopyToClipboardBitmap();
  void CopyToClipboardMetafile(bool enhanced);

  // ---- Printing ------------------------------------------------------------------------
  // Prints on the current printer (the orientation forms switch it around the print).
  void Print();
  void PrintLandscape();
  void PrintPortrait();
  // Draws the chart scaled into rect of a printer or any device.
  void PrintPartialCanvas(gdi::DeviceContext& dc, const TRect& rect);
  // The printing rectangle on the current printer's page (the screen without printer).
  TRect PrintRect();
  // The same for a page of pw x ph pixels with c = horizontal / vertical pixels per inch.
  TRect CalcPrintRect(int pageWidth, int pageHeight, double pixelRatio);
  // Recomputes PrintMargins so that the chart keeps its proportions on the page.
  void CalcProportionalMargins(int pageWidth, int pageHeight, double pixelRatio);

  bool CanClip() const;
  bool IsScreenHighColor() const;
  // The mouse cursor position in panel pixels.
  TPoint GetCursorPos() const;
  // A hatched or patterned brush whose colour equals the back colour is drawn black (white
  // over black) so that it stays visible; then the canvas applies it.
  void SetBrushCanvas(TColor color, TChartBrush& brush, TColor backColor);
  // While printing with KivCheckPenWidth, a dashed or dotted 1-pixel device pen becomes the
  // thinnest pen (width 0).
  void CheckPenWidth(gdi::DeviceContext& dc) const;

  // ---- Listeners -----------------------------------------------------------------------
  int AddListener(IKivEventListener* listener) { return listeners_.Add(listener); }
  void RemoveListener(IKivEventListener* listener) { listeners_.Remove(listener); }
  const TKivEventListeners& Listeners() const { return listeners_; }
  // Sends the event to every listener in order (nothing while the panel is destroyed); a
  // mouse event stops after the listener that set MouseStopped.
  void BroadcastEvent(const TKivEvent& event);

  // Copies the panel settings of another panel.
  void Assign(const TPersistent& source) override;

  // Border and bevels drawn inside rect.
  void DrawPanelBevels(TRect rect);

 protected:
  // The chart's drawing inside the frame, between the chart rectangle and the end of the
  // frame. The default paints the panel background with AutoRepaint suspended; the chart
  // classes draw the whole chart here, starting with PanelPaint.
  virtual void InternalDraw(const TRect& bounds);
  // The panel background: the panel colour, then border and bevels.
  virtual void PanelPaint(const TRect& rect);
  // Called after each finished frame.
  virtual void AfterDraw() {}
  // Fills the rect with the panel colour (nothing for clNone or while printing without
  // KivPrintBackground).
  void FillPanelColor(const TRect& rect);

  // A picture assigned from the panel holds its rendering on the panel colour.
  void AssignTo(TPersistent& dest) const override;
  void Paint(gdi::DeviceContext& dc) override;
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseLeave() override;
  void Resize() override;
  void Loaded() override;

  // Change report of the owned attribute objects.
  void CanvasChanged(TPersistent*) { Invalidate(); }
  // Sets the window's rounded shape from BorderRound.
  void SetControlRounded();
  bool Destroying() const { return destroying_; }

 private:
  void SetMargin(std::int32_t& margin, int v);
  void CalcChartRect(const TRect& bounds);

  int chart3DPercent_ = 15;
  bool applyZOrder_ = true;
  bool autoRepaint_ = true;
  std::unique_ptr<TChartHiddenPen> border_;
  int borderRound_ = 0;
  bool mouseStopped_ = false;
  TRect chartBounds_;
  int chartWidth_ = 0, chartHeight_ = 0;
  int chartXCenter_ = 0, chartYCenter_ = 0;
  TRect margins_{3, 4, 3, 4};
  TMarginUnits marginUnits_ = muPercent;
  TCursor savedCursor_ = crDefault;
  std::unique_ptr<TZoomPanning> panning_;
  bool printing_ = false;
  TRect printMargins_{15, 15, 15, 15};
  bool printProportional_ = true;
  int printResolution_ = 0;
  std::unique_ptr<TKivShadow> shadow_;
  bool view3D_ = true;
  std::unique_ptr<TView3DOptions> view3DOptions_;
  int height3D_ = 0, width3D_ = 0;
  TKivEventListeners listeners_;
  bool regionGuard_ = false;
  std::unique_ptr<TCanvas3D> canvas_;
  TRect chartRect_;
  bool destroying_ = false;
  bool painting_ = false;
};

class TCustomKivPanelExtended : public TCustomKivPanel {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCustomKivPanelExtended(TComponent* owner = nullptr);
  ~TCustomKivPanelExtended() override;

  TPanningMode AllowPanning() const { return allowPanning_; }
  void SetAllowPanning(TPanningMode v) { allowPanning_ = v; }
  bool BackImageInside() const { return backImageInside_; }
  void SetBackImageInside(bool v);
  TKivBackImageMode BackImageMode() const { return backImageMode_; }
  void SetBackImageMode(TKivBackImageMode v);
  // Created on first access; setting none frees it, setting one copies it.
  TKivGradient* Gradient() const;
  void SetGradient(TCustomKivGradient* gradient);
  TKivGradient* PeekGradient() const { return gradient_.get(); }
  TPicture* BackImage() const;
  void SetBackImage(TPicture* picture);
  TPicture* PeekBackImage() const { return backImage_.get(); }
  // The transparency of the back image's graphic; false without an image.
  bool BackImageTransp() const;
  void SetBackImageTransp(bool v);

  TKivZoom* Zoom() const { return zoom_.get(); }
  void SetZoom(TKivZoom* zoom);
  bool Zoomed() const { return zoomed_; }
  void SetZoomed(bool v) { zoomed_ = v; }
  // Aliases of the zoom settings (also read from older files).
  bool AllowZoom() const { return zoom_->Allow(); }
  void SetAllowZoom(bool v) { zoom_->SetAllow(v); }
  bool AnimatedZoom() const { return zoom_->Animated(); }
  void SetAnimatedZoom(bool v) { zoom_->SetAnimated(v); }
  int AnimatedZoomSteps() const { return zoom_->AnimatedSteps(); }
  void SetAnimatedZoomSteps(int v) { zoom_->SetAnimatedSteps(v); }

  // Fired by the panel after each finished frame (the chart's drawing does not fire it).
  TNotifyEvent OnAfterDraw;
  TNotifyEvent OnScroll;
  TNotifyEvent OnUndoZoom;
  TNotifyEvent OnZoom;

  // The colour the rubber band is balanced against.
  virtual TColor GetBackColor() const { return Color(); }
  // Draws the rubber band of the zoom state; drawing it twice erases it.
  void DrawZoomRectangle();
  // Fires OnUndoZoom, invalidates and clears Zoomed; the chart restores its axes first.
  virtual void UndoZoom();

  // The back image into rect at depth z, in the back image mode.
  void DrawBackImage(const TRect& rect, int z);

 protected:
  // Shadow, gradient or colour fill, back image, then border and bevels.
  void PanelPaint(const TRect& rect) override;
  void AfterDraw() override;
  // The gradient when it is visible, else the panel colour.
  void FillBackground(const TRect& rect);

 private:
  TPanningMode allowPanning_ = pmBoth;
  bool backImageInside_ = false;
  TKivBackImageMode backImageMode_ = pbmStretch;
  mutable std::unique_ptr<TKivGradient> gradient_;
  std::unique_ptr<TKivZoom> zoom_;
  bool zoomed_ = false;
  mutable std::unique_ptr<TPicture> backImage_;
};

}  // namespace kiv
