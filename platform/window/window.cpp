/*
 * Implements the headless window: its bounds and parent links, painting onto its own surface, and
 * simulated input passed to the owner's handlers. Invalidate marks the window and posts it to the
 * event loop. Update clears the mark, erases, calls OnPaint with the window's device and reports
 * the whole client rectangle through Present. Mouse calls move the screen cursor to the point in
 * screen pixels and add the modifier keys held since KeyDown to the shift state.
 */
#include "platform/window/window.h"

#include <algorithm>

#include "platform/window/event_loop.h"
#include "platform/window/screen.h"

namespace kiv::win {

// The loop is the one current when the window is made. surface_ is declared before device_, so the
// surface exists before the device that draws on it is built.
Window::Window() : loop_(EventLoop::Current()), device_(std::make_unique<gdi::BitmapDevice>(surface_)) {}

Window::~Window() {
  loop_.RemoveWindow(this);
  // Children are only detached, not destroyed, and the window leaves its parent's list so the
  // parent keeps no pointer to it.
  for (Window* child : children_) child->parent_ = nullptr;
  if (parent_) std::erase(parent_->children_, this);
}

void Window::SetBounds(int left, int top, int width, int height) {
  // Example: SetBounds(10, 20, -5, 30) makes the width 0 and the bounds {10, 20, 10, 50}. A move
  // that keeps the size only stores the bounds.
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool resized = width != Width() || height != Height();
  bounds_ = {left, top, left + width, top + height};
  if (!resized) return;
  // A window of colour clNone gets a white surface on resize.
  surface_.Resize(width, height, color_ == clNone ? clWhite : color_);
  if (OnResize) OnResize();
  Invalidate();
}

void Window::SetParent(Window* parent) {
  if (parent == parent_) return;
  // Walks up from the new parent. Example: with A the parent of B, A.SetParent(&B) finds A on B's
  // chain and does nothing. A null parent detaches the window.
  for (Window* p = parent; p; p = p->parent_)
    if (p == this) return;  // a window cannot become its own ancestor
  if (parent_) std::erase(parent_->children_, this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
}

TPoint Window::ClientToScreen(TPoint p) const {
  // Adds the Left and Top of this window and of every ancestor. Example: a child at (5, 5) in a
  // top window at (100, 200) maps (1, 1) to (106, 206).
  for (const Window* w = this; w; w = w->parent_) {
    p.x += w->Left();
    p.y += w->Top();
  }
  return p;
}

TPoint Window::ScreenToClient(TPoint p) const {
  const TPoint origin = ClientToScreen({0, 0});
  return {p.x - origin.x, p.y - origin.y};
}

void Window::SetVisible(bool value) {
  if (visible_ == value) return;
  visible_ = value;
  // Hiding does not ask for a paint; only showing does.
  if (visible_) Invalidate();
}

void Window::SetShape(const gdi::Region* shape) {
  if (shape)
    shape_ = *shape;
  else
    shape_.reset();
}

void Window::SetCursor(TCursor cursor) {
  if (cursor_ == cursor) return;
  cursor_ = cursor;
  if (OnCursorChanged) OnCursorChanged(cursor);
}

void Window::Present(const TRect& rect) {
  if (OnPresented) OnPresented(rect);
}

void Window::Invalidate() {
  needsPaint_ = true;
  loop_.PostPaint(this);
}

void Window::Update() {
  // An invisible window keeps needsPaint_ set, so a later Update after it is shown still paints.
  if (!needsPaint_ || !visible_) return;
  needsPaint_ = false;
  loop_.RemoveWindow(this);
  ++paintCount_;
  // Windows of colour clNone are never filled, whatever OnEraseBackground answers.
  if ((!OnEraseBackground || !OnEraseBackground()) && color_ != clNone) surface_.Fill(color_);
  if (OnPaint) OnPaint(*device_);
  Present(ClientRect());
}

void Window::Repaint() {
  Invalidate();
  Update();
}

void Window::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  if (!enabled_) return;
  SetCursorPos(ClientToScreen({x, y}));
  // Modifier keys held through KeyDown are added to the caller's shift state.
  if (OnMouseDown) OnMouseDown(button, shift | keyState_, x, y);
}

void Window::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (!enabled_) return;
  SetCursorPos(ClientToScreen({x, y}));
  if (OnMouseUp) OnMouseUp(button, shift | keyState_, x, y);
}

void Window::MouseMove(TShiftState shift, int x, int y) {
  if (!enabled_) return;
  SetCursorPos(ClientToScreen({x, y}));
  if (OnMouseMove) OnMouseMove(shift | keyState_, x, y);
}

void Window::MouseLeave() {
  if (!enabled_) return;
  if (OnMouseLeave) OnMouseLeave();
}

void Window::DoubleClick(TMouseButton button, TShiftState shift, int x, int y) {
  // Goes through MouseDown, so the enabled check and the cursor move apply to it as well.
  MouseDown(button, shift | ssDouble, x, y);
}

void Window::MouseWheel(TShiftState shift, int wheelDelta, int x, int y) {
  if (!enabled_ || wheelDelta == 0) return;
  SetCursorPos(ClientToScreen({x, y}));
  if (OnMouseWheel) OnMouseWheel(shift | keyState_, wheelDelta, x, y);
}

void Window::KeyDown(TKey key, TShiftState shift) {
  if (!enabled_) return;
  // Only the bits ShiftOfKey gives for the key change the held state.
  keyState_ |= ShiftOfKey(key);
  if (OnKeyDown) OnKeyDown(key, shift | keyState_);
}

void Window::KeyUp(TKey key, TShiftState shift) {
  if (!enabled_) return;
  keyState_ &= static_cast<TShiftState>(~ShiftOfKey(key));
  if (OnKeyUp) OnKeyUp(key, shift | keyState_);
}

void Window::SetFocus() {
  // A disabled window cannot gain the focus, but KillFocus still works on it.
  if (focused_ || !enabled_) return;
  focused_ = true;
  if (OnEnter) OnEnter();
}

void Window::KillFocus() {
  if (!focused_) return;
  focused_ = false;
  keyState_ = 0;  // keys released elsewhere are not seen any more
  if (OnExit) OnExit();
}

}  // namespace kiv::win
