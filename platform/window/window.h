// The headless window: a rectangle of pixels with a position, a parent, a shape, a
// cursor and a background colour. It repaints by asking its owner to paint (OnPaint)
// onto its own device, and reports simulated mouse input to its owner. Nothing is shown
// on any display; the pixels are the window's surface.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/types.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/window/input.h"

namespace kiv::win {

class EventLoop;

class Window {
 public:
  Window();
  virtual ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // -- Position and size, relative to the parent's client area (the screen without one).
  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.Width(); }
  int Height() const { return bounds_.Height(); }
  TRect BoundsRect() const { return bounds_; }
  // Negative sizes count as 0. A change of size resizes the surface, calls OnResize and
  // invalidates the window.
  void SetBounds(int left, int top, int width, int height);
  TRect ClientRect() const { return {0, 0, Width(), Height()}; }

  Window* Parent() const { return parent_; }
  // A window destroyed before its children leaves them without parent.
  void SetParent(Window* parent);

  TPoint ClientToScreen(TPoint p) const;
  TPoint ScreenToClient(TPoint p) const;

  bool Visible() const { return visible_; }
  void SetVisible(bool value);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }

  TCursor Cursor() const { return cursor_; }
  // A change of cursor is reported to OnCursorChanged (a presenter shows it).
  void SetCursor(TCursor cursor);
  TCursor DragCursor() const { return dragCursor_; }
  void SetDragCursor(TCursor cursor) { dragCursor_ = cursor; }
  TDragMode DragMode() const { return dragMode_; }
  void SetDragMode(TDragMode mode) { dragMode_ = mode; }

  // The colour of the window's background brush.
  TColor Color() const { return color_; }
  void SetColor(TColor color) { color_ = color; }

  // The window's shape in client pixels; none is the whole rectangle.
  const std::optional<gdi::Region>& Shape() const { return shape_; }
  void SetShape(const gdi::Region* shape);

  // -- Painting. Invalidate asks for a paint, which the event loop runs (or Update now).
  void Invalidate();
  bool NeedsPaint() const { return needsPaint_; }
  // Paints now when the window waits for a paint and is visible.
  void Update();
  // Invalidates and paints now.
  void Repaint();
  // How many paints ran.
  int PaintCount() const { return paintCount_; }
  // Tells OnPresented that the pixels of rect changed outside a paint (drawing straight on
  // the window, such as a rubber band); each paint reports the whole client rectangle.
  void Present(const TRect& rect);

  // The pixels the window shows, and its own device that draws on them.
  const gdi::Bitmap& Surface() const { return surface_; }
  gdi::DeviceContext& Canvas() { return *device_; }

  // -- Notifications to the owner.
  // Before a paint the window fills itself with its colour unless this answers true
  // (erasing handled).
  std::function<bool()> OnEraseBackground;
  std::function<void(gdi::DeviceContext& dc)> OnPaint;
  std::function<void()> OnResize;
  std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
  std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseUp;
  std::function<void(TShiftState shift, int x, int y)> OnMouseMove;
  std::function<void()> OnMouseLeave;
  // wheelDelta: WheelDelta per notch, positive when turned up (away from the user).
  std::function<void(TShiftState shift, int wheelDelta, int x, int y)> OnMouseWheel;
  std::function<void(TKey key, TShiftState shift)> OnKeyDown;
  std::function<void(TKey key, TShiftState shift)> OnKeyUp;
  // Focus gained (OnEnter) and lost (OnExit).
  std::function<void()> OnEnter;
  std::function<void()> OnExit;
  std::function<void(TCursor cursor)> OnCursorChanged;
  // After each paint and each Present: the pixels of the rectangle are ready to be shown.
  std::function<void(const TRect& dirty)> OnPresented;

  // -- Simulated input, in client pixels: moves the screen's cursor there and tells the
  //    owner. A disabled window ignores it.
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
  void MouseMove(TShiftState shift, int x, int y);
  void MouseLeave();
  // A second press of a double click: a press with ssDouble added.
  void DoubleClick(TMouseButton button, TShiftState shift, int x, int y);
  void MouseWheel(TShiftState shift, int wheelDelta, int x, int y);
  // Keys pressed and released; the modifier keys held are added to the shift state of the
  // mouse input that follows (a presenter that knows the real state passes it instead).
  void KeyDown(TKey key, TShiftState shift = 0);
  void KeyUp(TKey key, TShiftState shift = 0);
  TShiftState KeyState() const { return keyState_; }
  bool Focused() const { return focused_; }
  void SetFocus();
  void KillFocus();

 private:
  EventLoop& loop_;
  TRect bounds_{0, 0, 0, 0};
  Window* parent_ = nullptr;
  std::vector<Window*> children_;
  bool visible_ = true;
  bool enabled_ = true;
  TCursor cursor_ = crDefault;
  TCursor dragCursor_ = crDrag;
  TDragMode dragMode_ = dmManual;
  TColor color_ = clBtnFace;
  std::optional<gdi::Region> shape_;
  bool needsPaint_ = false;
  bool focused_ = false;
  TShiftState keyState_ = 0;
  int paintCount_ = 0;
  gdi::Bitmap surface_;
  std::unique_ptr<gdi::BitmapDevice> device_;
};

}  // namespace kiv::win
