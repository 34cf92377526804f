/*
 * Presents a headless Window on an X display. It opens a connection, creates a matching X window,
 * copies the window's surface to it whenever the window reports presented pixels, and shows the
 * window's cursor. Impl puts itself in front of the window's OnPresented and OnCursorChanged
 * handlers and restores them in the destructor. The thread's event loop watches the X connection's
 * descriptor and calls Pump, which hands each X event to Impl::Handle; Handle turns it into the
 * window's simulated input calls. Run drives that loop until the window manager asks to close the
 * window.
 */
#include "platform/window/x11.h"

#include "platform/window/event_loop.h"
// Xlib last: its headers define macros (None, Status, Bool ...).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>

namespace kiv::win {

namespace {

// The event kinds Handle reacts to; a kind not selected here is never delivered to the X window.
constexpr long kEventMask = ExposureMask | StructureNotifyMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask;

// Two presses of the same button count as a double click when they are at most 400 ms apart and at
// most 4 pixels apart on each axis.
constexpr int kDoubleClickMs = 400;
constexpr int kDoubleClickPixels = 4;

// Maps X modifier and button bits to the shift state; Mod1 is taken as Alt, and button 2 is the
// middle button.
TShiftState ShiftOf(unsigned state) {
  TShiftState s = 0;
  if (state & ShiftMask) s |= ssShift;
  if (state & ControlMask) s |= ssCtrl;
  if (state & Mod1Mask) s |= ssAlt;
  if (state & Button1Mask) s |= ssLeft;
  if (state & Button2Mask) s |= ssMiddle;
  if (state & Button3Mask) s |= ssRight;
  return s;
}

// Wheel buttons 4 and 5 and any other button answer false and leave *button untouched, so callers
// drop the event.
bool ButtonOf(unsigned x, TMouseButton* button) {
  switch (x) {
    case Button1:
      *button = mbLeft;
      return true;
    case Button2:
      *button = mbMiddle;
      return true;
    case Button3:
      *button = mbRight;
      return true;
    default:
      return false;
  }
}

// The key code of a key symbol; 0 for keys the charts do not know.
TKey KeyOf(KeySym sym) {
  // Lower-case letters map to upper-case codes, so 'a' and 'A' give the same key. Upper-case
  // letters and digits keep their keysym, which equals their character code.
  if (sym >= XK_a && sym <= XK_z) return static_cast<TKey>('A' + (sym - XK_a));
  if (sym >= XK_A && sym <= XK_Z) return static_cast<TKey>(sym);
  if (sym >= XK_0 && sym <= XK_9) return static_cast<TKey>(sym);
  switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
      return vkShift;
    case XK_Control_L:
    case XK_Control_R:
      return vkControl;
    case XK_Alt_L:
    case XK_Alt_R:
    case XK_Meta_L:
    case XK_Meta_R:
      return vkMenu;
    case XK_BackSpace:
      return vkBack;
    case XK_Tab:
      return vkTab;
    case XK_Return:
    case XK_KP_Enter:
      return vkReturn;
    case XK_Escape:
      return vkEscape;
    case XK_space:
      return vkSpace;
    case XK_Left:
      return vkLeft;
    case XK_Up:
      return vkUp;
    case XK_Right:
      return vkRight;
    case XK_Down:
      return vkDown;
    case XK_Delete:
      return vkDelete;
    case XK_plus:
    case XK_KP_Add:
      return vkAdd;
    case XK_minus:
    case XK_KP_Subtract:
      return vkSubtract;
    default:
      return 0;
  }
}

// Each cursor maps to a standard X font cursor; a cursor with no match gets the left pointer.
unsigned FontCursorOf(TCursor c) {
  switch (c) {
    case crCross:
      return XC_crosshair;
    case crIBeam:
      return XC_xterm;
    case crSizeNESW:
      return XC_bottom_left_corner;
    case crSizeNWSE:
      return XC_bottom_right_corner;
    case crSizeNS:
    case crVSplit:
      return XC_sb_v_double_arrow;
    case crSizeWE:
    case crHSplit:
      return XC_sb_h_double_arrow;
    case crUpArrow:
      return XC_sb_up_arrow;
    case crHourGlass:
    case crSQLWait:
    case crAppStart:
      return XC_watch;
    case crDrag:
    case crMultiDrag:
      return XC_hand1;
    case crNoDrop:
    case crNo:
      return XC_X_cursor;
    case crHelp:
      return XC_question_arrow;
    case crHandPoint:
    case 2020:  // the chart's hand cursor (crKivHand)
      return XC_hand2;
    case crSizeAll:
      return XC_fleur;
    default:
      return XC_left_ptr;
  }
}

}  // namespace

// Holds every X resource of one presenter and the double click state; owner is used to set
// closed_.
struct X11Presenter::Impl {
  Window& window;
  X11Presenter& owner;
  Display* display = nullptr;
  ::Window xwindow = 0;
  GC gc = nullptr;
  Visual* visual = nullptr;
  int depth = 0;
  Atom deleteWindow = 0;
  std::map<unsigned, Cursor> cursors;
  Cursor blank = 0;
  // The last press, for double clicks.
  unsigned lastButton = 0;
  Time lastTime = 0;
  // These start far from any point, and with button 0, which no X button has, so the first press
  // is never taken for a double click.
  int lastX = -100, lastY = -100;
  // The window's notifications before the presenter took them.
  std::function<void(const TRect&)> previousPresented;
  std::function<void(TCursor)> previousCursor;

  Impl(Window& w, X11Presenter& o) : window(w), owner(o) {}

  // Copies part of the surface to the X window. The rectangle is first clipped to the surface:
  // {-5, 10, 3000, 20} on an 800 by 600 surface becomes {0, 10, 800, 20}, and an empty result puts
  // nothing. The image wraps the whole surface, and XPutImage copies only the rectangle, to the
  // same place in the window.
  void Put(TRect r) {
    const gdi::Bitmap& surface = window.Surface();
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, surface.Width());
    r.bottom = std::min(r.bottom, surface.Height());
    if (r.right <= r.left || r.bottom <= r.top) return;
    // The surface's rows are 0x00RRGGBB words: a 32-bit ZPixmap of a 24-bit TrueColor visual
    // in the machine's byte order, put without conversion.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(const_cast<std::uint32_t*>(surface.Data())),
                                 static_cast<unsigned>(surface.Width()),
                                 static_cast<unsigned>(surface.Height()), 32, surface.Width() * 4);
    if (!image) return;
    XPutImage(display, xwindow, gc, image, r.left, r.top, r.left, r.top, static_cast<unsigned>(r.Width()),
              static_cast<unsigned>(r.Height()));
    image->data = nullptr;  // the surface's pixels are not the image's to free
    XDestroyImage(image);
    // Flushed so the pixels reach the server without waiting for the next event read.
    XFlush(display);
  }

  // Cursors are created on first use and kept: font cursors by shape, so a shape shared by several
  // TCursor values is made once. The destructor frees them all.
  void ShowCursor(TCursor c) {
    Cursor cursor;
    if (c == crNone) {
      if (!blank) {
        // A 1 by 1 bitmap of zero bits is both source and mask, so the cursor draws nothing and
        // the pointer is hidden.
        static char none[1] = {0};
        const Pixmap p = XCreateBitmapFromData(display, xwindow, none, 1, 1);
        XColor black{};
        blank = XCreatePixmapCursor(display, p, p, &black, &black, 0, 0);
        XFreePixmap(display, p);
      }
      cursor = blank;
    } else {
      const unsigned shape = FontCursorOf(c);
      auto it = cursors.find(shape);
      if (it == cursors.end()) it = cursors.emplace(shape, XCreateFontCursor(display, shape)).first;
      cursor = it->second;
    }
    XDefineCursor(display, xwindow, cursor);
    XFlush(display);
  }

  // Turns one X event into calls on the window; events of other kinds are dropped.
  void Handle(XEvent& e) {
    switch (e.type) {
      case Expose:
        // An exposed area is restored from the surface as it stands, with no new paint.
        Put({e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width, e.xexpose.y + e.xexpose.height});
        break;
      case ConfigureNotify:
        // Only a change of size is passed on, and the window keeps its own Left and Top; SetBounds
        // then resizes the surface and asks for a paint.
        if (e.xconfigure.width != window.Width() || e.xconfigure.height != window.Height())
          window.SetBounds(window.Left(), window.Top(), e.xconfigure.width, e.xconfigure.height);
        break;
      case ButtonPress: {
        const auto& b = e.xbutton;
        // Each wheel press is one notch: button 4 gives +WheelDelta and button 5 gives
        // -WheelDelta.
        if (b.button == Button4 || b.button == Button5) {
          window.MouseWheel(ShiftOf(b.state), b.button == Button4 ? WheelDelta : -WheelDelta, b.x, b.y);
          break;
        }
        TMouseButton button;
        if (!ButtonOf(b.button, &button)) break;
        // Example: a left press at time 1000 at (100, 50) and another at 1300 at (102, 51) differ
        // by 300 ms, 2 pixels and 1 pixel, so the second press is a double click.
        const bool dbl = b.button == lastButton && b.time - lastTime <= static_cast<Time>(kDoubleClickMs) &&
                         std::abs(b.x - lastX) <= kDoubleClickPixels &&
                         std::abs(b.y - lastY) <= kDoubleClickPixels;
        if (dbl) {
          lastButton = 0;  // a third press starts again
          window.DoubleClick(button, ShiftOf(b.state), b.x, b.y);
        } else {
          // Any press that is not the second of a pair becomes the first of a possible next pair.
          lastButton = b.button;
          lastTime = b.time;
          lastX = b.x;
          lastY = b.y;
          window.MouseDown(button, ShiftOf(b.state), b.x, b.y);
        }
        break;
      }
      case ButtonRelease: {
        TMouseButton button;
        if (ButtonOf(e.xbutton.button, &button))
          window.MouseUp(button, ShiftOf(e.xbutton.state), e.xbutton.x, e.xbutton.y);
        break;
      }
      case MotionNotify: {
        // Only the last of the moves already queued.
        while (XCheckTypedWindowEvent(display, xwindow, MotionNotify, &e)) {
        }
        // XCheckTypedWindowEvent overwrites e with each queued motion for this window, leaving the
        // newest, while other events keep their place in the queue.
        window.MouseMove(ShiftOf(e.xmotion.state), e.xmotion.x, e.xmotion.y);
        break;
      }
      case LeaveNotify:
        // Crossings caused by grabs and ungrabs are ignored.
        if (e.xcrossing.mode == NotifyNormal) window.MouseLeave();
        break;
      case FocusIn:
        window.SetFocus();
        break;
      case FocusOut:
        window.KillFocus();
        break;
      case KeyPress:
      case KeyRelease: {
        // A release followed at once by a press of the same key is the keyboard's repeat.
        if (e.type == KeyRelease && XEventsQueued(display, QueuedAfterReading)) {
          // The queue check keeps XPeekEvent from blocking. Only the release is skipped and the
          // following press is still handled, so a held key gives a run of KeyDown calls and one
          // KeyUp.
          XEvent next;
          XPeekEvent(display, &next);
          if (next.type == KeyPress && next.xkey.time == e.xkey.time && next.xkey.keycode == e.xkey.keycode)
            break;
        }
        // Index 0 gives the unshifted keysym. XLookupString replaces shifted with the keysym that
        // the modifiers select, and that one is tried first, so a key whose shifted symbol is '+'
        // still gives vkAdd with Shift held.
        const KeySym sym = XLookupKeysym(&e.xkey, 0);
        KeySym shifted = sym;
        char text[8];
        XLookupString(&e.xkey, text, sizeof text, &shifted, nullptr);
        TKey key = KeyOf(shifted);
        if (key == 0) key = KeyOf(sym);
        if (key == 0) break;
        // The modifiers' own keys are held in the window's key state; others carry the state.
        const TShiftState shift = ShiftOf(e.xkey.state) & (ssShift | ssCtrl | ssAlt);
        if (e.type == KeyPress)
          window.KeyDown(key, shift);
        else
          window.KeyUp(key, shift);
        break;
      }
      case ClientMessage:
        // The close request only sets closed_, which ends Run; the X window stays until the
        // presenter is destroyed.
        if (static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) owner.closed_ = true;
        break;
      default:
        break;
    }
  }
};

// Throws DisplayError when no display name is given or set, when the display cannot be opened, or
// when it lacks a 24-bit TrueColor visual with masks 0xFF0000, 0xFF00 and 0xFF, the pixel layout
// Put relies on. In the last case the connection is closed before the throw.
X11Presenter::X11Presenter(Window& window, const std::string& title, const char* displayName)
    : impl_(std::make_unique<Impl>(window, *this)) {
  Impl& x = *impl_;
  const char* name = displayName ? displayName : std::getenv("DISPLAY");
  if (!name || !*name) throw DisplayError("No X display: DISPLAY is not set");
  x.display = XOpenDisplay(name);
  if (!x.display) throw DisplayError(std::string("Cannot open the X display \"") + name + "\"");
  const int screen = DefaultScreen(x.display);
  XVisualInfo info;
  if (!XMatchVisualInfo(x.display, screen, 24, TrueColor, &info) || info.red_mask != 0xFF0000 ||
      info.green_mask != 0xFF00 || info.blue_mask != 0xFF) {
    XCloseDisplay(x.display);
    throw DisplayError("The X display has no 24-bit TrueColor visual");
  }
  x.visual = info.visual;
  x.depth = info.depth;

  XSetWindowAttributes attributes{};
  // The chosen visual need not be the root window's, and XCreateWindow refuses a visual without a
  // matching colormap, so one is made for it.
  attributes.colormap = XCreateColormap(x.display, RootWindow(x.display, screen), x.visual, AllocNone);
  attributes.background_pixel = 0;
  attributes.border_pixel = 0;
  attributes.event_mask = kEventMask;
  // X does not accept a window of zero width or height, so an empty window starts at 1 by 1.
  const unsigned w = static_cast<unsigned>(std::max(window.Width(), 1));
  const unsigned h = static_cast<unsigned>(std::max(window.Height(), 1));
  x.xwindow = XCreateWindow(x.display, RootWindow(x.display, screen), 0, 0, w, h, 0, x.depth, InputOutput,
                            x.visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  XStoreName(x.display, x.xwindow, title.c_str());
  // The title is stored both as WM_NAME and as the UTF-8 _NET_WM_NAME, which window managers use
  // for titles beyond ASCII.
  XChangeProperty(x.display, x.xwindow, XInternAtom(x.display, "_NET_WM_NAME", False),
                  XInternAtom(x.display, "UTF8_STRING", False), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XClassHint hint{const_cast<char*>("kivplot"), const_cast<char*>("Kivplot")};
  XSetClassHint(x.display, x.xwindow, &hint);
  // With WM_DELETE_WINDOW registered, the close button sends a ClientMessage that Handle turns
  // into closed_, and the connection is not killed.
  x.deleteWindow = XInternAtom(x.display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(x.display, x.xwindow, &x.deleteWindow, 1);
  x.gc = XCreateGC(x.display, x.xwindow, 0, nullptr);

  // The window's earlier handlers are kept and called first, so an owner's OnPresented or
  // OnCursorChanged still runs while the presenter shows the pixels and the cursor.
  x.previousPresented = window.OnPresented;
  x.previousCursor = window.OnCursorChanged;
  window.OnPresented = [this](const TRect& r) {
    if (impl_->previousPresented) impl_->previousPresented(r);
    impl_->Put(r);
  };
  window.OnCursorChanged = [this](TCursor c) {
    if (impl_->previousCursor) impl_->previousCursor(c);
    impl_->ShowCursor(c);
  };

  XMapWindow(x.display, x.xwindow);
  // The first cursor is shown here because OnCursorChanged reports only changes.
  x.ShowCursor(window.Cursor());
  XFlush(x.display);
  // The second callback reports events that Xlib has already read into its queue. Those would not
  // make the descriptor readable again and would otherwise wait.
  EventLoop::Current().Watch(
      ConnectionNumber(x.display), [this] { Pump(); },
      [this] { return XEventsQueued(impl_->display, QueuedAlready) > 0; });
  // Asks for a first paint, which reaches the X window through OnPresented.
  window.Invalidate();
}

X11Presenter::~X11Presenter() {
  Impl& x = *impl_;
  // The loop stops watching before the display closes. The window's handlers are restored before
  // Impl goes, so neither calls into a destroyed presenter. X resources are freed before the
  // connection is closed.
  EventLoop::Current().Unwatch(ConnectionNumber(x.display));
  x.window.OnPresented = x.previousPresented;
  x.window.OnCursorChanged = x.previousCursor;
  for (const auto& [shape, cursor] : x.cursors) XFreeCursor(x.display, cursor);
  if (x.blank) XFreeCursor(x.display, x.blank);
  XFreeGC(x.display, x.gc);
  XDestroyWindow(x.display, x.xwindow);
  XCloseDisplay(x.display);
}

unsigned long X11Presenter::WindowId() const { return impl_->xwindow; }

void X11Presenter::Pump() {
  Impl& x = *impl_;
  // XPending also flushes output and reads what the connection holds. The loop ends only on an
  // empty queue, so one wake handles a burst of events.
  while (XPending(x.display) > 0) {
    XEvent e;
    XNextEvent(x.display, &e);
    x.Handle(e);
  }
}

// Waits until the server has handled every request sent; queued events are kept.
void X11Presenter::Sync() { XSync(impl_->display, False); }

void X11Presenter::Run() {
  // Handle sets closed_ on the window manager's close request, and the loop checks it through this
  // predicate.
  EventLoop::Current().Run([this] { return closed_; });
}

// Probes a display by opening a connection and closing it at once. The name follows the
// constructor's rule.
bool DisplayAvailable(const char* displayName) {
  const char* name = displayName ? displayName : std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* d = XOpenDisplay(name);
  if (!d) return false;
  XCloseDisplay(d);
  return true;
}

}  // namespace kiv::win
