/*
 * Wraps an owned platform window. Position, size, visibility, enabled state and cursor are
 * forwarded to it, and the constructor routes its paint, resize, mouse, wheel, key and focus
 * callbacks into the panel's handlers and events. Colour, bevel and width setters store the value
 * and repaint only on change; the widths throw on negatives. A click is made from a single left
 * press followed by a left release inside the client area. TKivEventListeners keeps listener
 * pointers without duplicates.
 */
#include <algorithm>
#include <utility>

#include "canvas/geometry.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "core/propbuild.h"
#include "panel/panel.h"
#include "platform/window/window.h"

namespace kiv {

namespace {
using W = TCustomPanelNoCaption;
constexpr TPropInfo kPanelWindowProps[] = {
    prop::Enum<W, &W::BevelInner, &W::SetBevelInner>("BevelInner", PanelBevelNames, bvNone),
    prop::Enum<W, &W::BevelOuter, &W::SetBevelOuter>("BevelOuter", PanelBevelNames, bvRaised),
    prop::Int<W, &W::BevelWidth, &W::SetBevelWidth>("BevelWidth", 1),
    prop::Int<W, &W::BorderWidth, &W::SetBorderWidth>("BorderWidth", 0),
    prop::Color<W, &W::Color, &W::SetColor>("Color", clBtnFace),
};
}  // namespace

constinit const TClassInfo TCustomPanelNoCaption::Info{
    .Name = "TCustomPanelNoCaption", .Parent = &TComponent::Info, .Props = kPanelWindowProps};

TCustomPanelNoCaption::TCustomPanelNoCaption(TComponent* owner)
    : TComponent(owner), window_(std::make_unique<win::Window>()) {
  // The window starts with the panel's default colour, so the two agree before any SetColor.
  window_->SetColor(color_);
  window_->OnEraseBackground = [] { return !KivEraseBackground; };
  window_->OnPaint = [this](gdi::DeviceContext& dc) { Paint(dc); };
  window_->OnResize = [this] { Resize(); };
  window_->OnMouseDown = [this](TMouseButton b, TShiftState s, int x, int y) {
    // Every press resets the flag, which is true only for a single left press. A double left press
    // fires OnDblClick before MouseDown and never yields a click.
    clickPending_ = b == mbLeft && (s & ssDouble) == 0;
    if (b == mbLeft && (s & ssDouble) != 0 && OnDblClick) OnDblClick(this);
    MouseDown(b, s, x, y);
  };
  window_->OnMouseUp = [this](TMouseButton b, TShiftState s, int x, int y) {
    // On a left release, exchange always clears the flag, so one press gives at most one OnClick;
    // a release outside the client rect drops the click. Releases of other buttons leave the flag
    // alone.
    if (b == mbLeft && std::exchange(clickPending_, false) && PointInRect(window_->ClientRect(), x, y) &&
        OnClick)
      OnClick(this);
    MouseUp(b, s, x, y);
  };
  window_->OnMouseMove = [this](TShiftState s, int x, int y) { MouseMove(s, x, y); };
  window_->OnMouseLeave = [this] { MouseLeave(); };
  window_->OnMouseWheel = [this](TShiftState s, int delta, int x, int y) {
    // Whole notches, at least one, in the direction of the turn.
    const int notches = std::max(1, (delta < 0 ? -delta : delta) / WheelDelta);
    for (int i = 0; i < notches; ++i) {
      if (delta < 0)
        MouseWheelDown(s, {x, y});
      else
        MouseWheelUp(s, {x, y});
    }
  };
  window_->OnKeyDown = [this](TKey key, TShiftState s) { KeyDown(key, s); };
  window_->OnKeyUp = [this](TKey key, TShiftState s) { KeyUp(key, s); };
  window_->OnEnter = [this] {
    if (OnEnter) OnEnter(this);
  };
  window_->OnExit = [this] {
    if (OnExit) OnExit(this);
  };
}

TCustomPanelNoCaption::~TCustomPanelNoCaption() = default;

// Geometry is read straight from the window; the panel keeps no copy.
int TCustomPanelNoCaption::Left() const { return window_->Left(); }
int TCustomPanelNoCaption::Top() const { return window_->Top(); }
int TCustomPanelNoCaption::Width() const { return window_->Width(); }
int TCustomPanelNoCaption::Height() const { return window_->Height(); }
// Each single-value setter passes the other three current values, so every geometry change goes
// through SetBounds.
void TCustomPanelNoCaption::SetLeft(int v) { SetBounds(v, Top(), Width(), Height()); }
void TCustomPanelNoCaption::SetTop(int v) { SetBounds(Left(), v, Width(), Height()); }
void TCustomPanelNoCaption::SetWidth(int v) { SetBounds(Left(), Top(), v, Height()); }
void TCustomPanelNoCaption::SetHeight(int v) { SetBounds(Left(), Top(), Width(), v); }
void TCustomPanelNoCaption::SetBounds(int left, int top, int width, int height) {
  window_->SetBounds(left, top, width, height);
}

win::Window* TCustomPanelNoCaption::ParentWindow() const { return window_->Parent(); }
void TCustomPanelNoCaption::SetParentWindow(win::Window* parent) { window_->SetParent(parent); }

bool TCustomPanelNoCaption::Visible() const { return window_->Visible(); }
void TCustomPanelNoCaption::SetVisible(bool v) { window_->SetVisible(v); }
bool TCustomPanelNoCaption::Enabled() const { return window_->Enabled(); }
void TCustomPanelNoCaption::SetEnabled(bool v) { window_->SetEnabled(v); }
TCursor TCustomPanelNoCaption::Cursor() const { return window_->Cursor(); }
void TCustomPanelNoCaption::SetCursor(TCursor v) { window_->SetCursor(v); }

void TCustomPanelNoCaption::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  // The window gets the colour as well, since it was given color_ at construction.
  window_->SetColor(v);
  Invalidate();
}

void TCustomPanelNoCaption::SetBevelInner(TPanelBevel v) {
  if (bevelInner_ == v) return;
  bevelInner_ = v;
  Invalidate();
}

void TCustomPanelNoCaption::SetBevelOuter(TPanelBevel v) {
  if (bevelOuter_ == v) return;
  bevelOuter_ = v;
  Invalidate();
}

void TCustomPanelNoCaption::SetBevelWidth(int v) {
  // The range check comes before the equality check, so a negative value always throws and leaves
  // the width unchanged.
  if (v < 0) throw KivException(KivMsg_InvalidPropertyValue);
  if (bevelWidth_ == v) return;
  bevelWidth_ = v;
  Invalidate();
}

void TCustomPanelNoCaption::SetBorderWidth(int v) {
  if (v < 0) throw KivException(KivMsg_InvalidPropertyValue);
  if (borderWidth_ == v) return;
  borderWidth_ = v;
  Invalidate();
}

void TCustomPanelNoCaption::Invalidate() { window_->Invalidate(); }

void TCustomPanelNoCaption::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // Each handler in this group only fires its event when one is assigned.
  if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

void TCustomPanelNoCaption::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
}

void TCustomPanelNoCaption::MouseMove(TShiftState shift, int x, int y) {
  if (OnMouseMove) OnMouseMove(this, shift, x, y);
}

void TCustomPanelNoCaption::MouseWheelDown(TShiftState shift, TPoint mousePos) {
  if (OnMouseWheelDown) OnMouseWheelDown(this, shift, mousePos);
}

void TCustomPanelNoCaption::MouseWheelUp(TShiftState shift, TPoint mousePos) {
  if (OnMouseWheelUp) OnMouseWheelUp(this, shift, mousePos);
}

// The handler receives the key by reference and may change it.
void TCustomPanelNoCaption::KeyDown(TKey& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

void TCustomPanelNoCaption::KeyUp(TKey& key, TShiftState shift) {
  if (OnKeyUp) OnKeyUp(this, key, shift);
}

void TCustomPanelNoCaption::BeginDrag() {
  if (OnStartDrag) OnStartDrag(this);
}

void TCustomPanelNoCaption::DragOver(TPersistent* source, int x, int y, TDragState state, bool& accept) {
  // With no handler, accept is left as the caller set it.
  if (OnDragOver) OnDragOver(this, source, x, y, state, accept);
}

void TCustomPanelNoCaption::DragDrop(TPersistent* source, int x, int y) {
  if (OnDragDrop) OnDragDrop(this, source, x, y);
}

void TCustomPanelNoCaption::EndDrag(TPersistent* target, int x, int y) {
  if (OnEndDrag) OnEndDrag(this, target, x, y);
}

void TCustomPanelNoCaption::Resize() {
  if (OnResize) OnResize(this);
}

int TKivEventListeners::Add(IKivEventListener* listener) {
  // Adding a listener already present returns its existing index; otherwise the new last index is
  // returned.
  if (const int i = IndexOf(listener); i >= 0) return i;
  items_.push_back(listener);
  return Count() - 1;
}

// std::erase removes every matching pointer and does nothing if the pointer is absent.
void TKivEventListeners::Remove(IKivEventListener* listener) { std::erase(items_, listener); }

int TKivEventListeners::IndexOf(const IKivEventListener* listener) const {
  // Linear search by pointer; -1 means not found.
  for (int i = 0; i < Count(); ++i)
    if (items_[i] == listener) return i;
  return -1;
}

}  // namespace kiv
