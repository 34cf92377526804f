// Shows a headless window (window.h) in a top-level window of an X display, through Xlib. The
// headless window stays the model: its surface is the picture, its entry points take the input.
// The presenter puts the surface's changed pixels on the display after each paint (and each
// exposure), turns X input into the window's mouse, wheel, key and focus input, resizes the
// window with the X window, shows its cursor shapes, and reads the display connection through
// the event loop's descriptor watch, so timers keep running.
//
// Buttons 1, 2 and 3 are left, middle and right; 4 and 5 turn the wheel. A second press of the
// same button within 400 ms and 4 pixels is a double click.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/window/window.h"

namespace kiv::win {

// The display cannot be opened or cannot show the picture.
class DisplayError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class X11Presenter {
 public:
  // Opens the display (null: the DISPLAY variable) and maps a top-level window of the
  // window's size with the title. Raises DisplayError when there is no display or its visual
  // is not 24-bit TrueColor.
  X11Presenter(Window& window, const std::string& title, const char* display = nullptr);
  ~X11Presenter();
  X11Presenter(const X11Presenter&) = delete;
  X11Presenter& operator=(const X11Presenter&) = delete;

  // Runs the calling thread's event loop until the window is closed or Close is called.
  void Run();
  // Ends Run (the window stays on the display until the presenter goes).
  void Close() { closed_ = true; }
  bool Closed() const { return closed_; }
  // The X window's identifier.
  unsigned long WindowId() const;
  // Reads and handles everything the display sent so far.
  void Pump();
  // Waits until the server has handled every request sent so far.
  void Sync();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  bool closed_ = false;
};

// True when the X display can be opened (DISPLAY set and a server answering).
bool DisplayAvailable(const char* display = nullptr);

}  // namespace kiv::win
