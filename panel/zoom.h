// Settings and live state of the two mouse drags of a chart panel: rubber-band zooming
// (TKivZoom) and drag scrolling (TZoomPanning), with the pen and brush of the rubber band.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>

#include "canvas/brush.h"
#include "canvas/pen.h"
#include "core/notify.h"
#include "platform/window/input.h"

namespace kiv {

enum TKivZoomDirection : std::uint8_t { tzdHorizontal, tzdVertical, tzdBoth };
enum TPanningMode : std::uint8_t { pmNone, pmHorizontal, pmVertical, pmBoth };

inline constexpr const char* KivZoomDirectionNames[] = {"tzdHorizontal", "tzdVertical", "tzdBoth"};
static_assert(std::size(KivZoomDirectionNames) == tzdBoth + 1);
inline constexpr const char* PanningModeNames[] = {"pmNone", "pmHorizontal", "pmVertical", "pmBoth"};
static_assert(std::size(PanningModeNames) == pmBoth + 1);
inline constexpr const char* MouseButtonNames[] = {"mbLeft", "mbRight", "mbMiddle"};
static_assert(std::size(MouseButtonNames) == mbMiddle + 1);
inline constexpr const char* ShiftStateNames[] = {"ssShift", "ssAlt",    "ssCtrl",  "ssLeft",
                                                  "ssRight", "ssMiddle", "ssDouble"};
static_assert(1 << (std::size(ShiftStateNames) - 1) == ssDouble);

// The state of one drag, in panel pixels.
class TZoomPanning : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TNotifyPersistent::TNotifyPersistent;

  bool Active = false;
  int X0 = 0, Y0 = 0;  // where the drag started
  int X1 = 0, Y1 = 0;  // its current point

  void Activate(int x, int y) {
    X0 = X1 = x;
    Y0 = Y1 = y;
    Active = true;
  }
  // Orders the corners so that X0 <= X1 and Y0 <= Y1.
  void Normalize();
};

// The rubber band's outline: white, and white counts as its default colour.
class TKivZoomPen : public TChartPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TKivZoomPen(TNotifyEvent onChange = {})
      : TChartPen(std::move(onChange), clWhite, 1, psSolid, true) {}
};

// The rubber band's fill: white and clear by default.
class TKivZoomBrush : public TChartBrush {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TKivZoomBrush(TNotifyEvent onChange = {});
};

// Zoom settings and the zoom drag's state.
class TKivZoom : public TZoomPanning {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivZoom(TNotifyEvent onChange = {});
  ~TKivZoom() override;

  bool Allow() const { return allow_; }
  void SetAllow(bool v) { Store(allow_, v); }
  bool Animated() const { return animated_; }
  void SetAnimated(bool v) { Store(animated_, v); }
  int AnimatedSteps() const { return animatedSteps_; }
  void SetAnimatedSteps(int v) { Store(animatedSteps_, v); }
  TKivZoomDirection Direction() const { return direction_; }
  void SetDirection(TKivZoomDirection v) { Store(direction_, v); }
  TShiftState KeyShift() const { return keyShift_; }
  void SetKeyShift(TShiftState v) { Store(keyShift_, v); }
  int MinimumPixels() const { return minimumPixels_; }
  void SetMinimumPixels(int v) { Store(minimumPixels_, v); }
  TMouseButton MouseButton() const { return mouseButton_; }
  void SetMouseButton(TMouseButton v) { Store(mouseButton_, v); }

  // Created on first access. Setting none frees them (the next access makes a default
  // one); setting an object copies it.
  TKivZoomPen* Pen() const;
  void SetPen(TChartPen* pen);
  TKivZoomPen* PeekPen() const { return pen_.get(); }
  TKivZoomBrush* Brush() const;
  void SetBrush(TChartBrush* brush);
  TKivZoomBrush* PeekBrush() const { return brush_.get(); }

  // Copies the settings (not the drag state) of another TKivZoom; a source whose pen or
  // brush was never created frees this one's. Other sources are ignored.
  void Assign(const TPersistent& source) override;

 private:
  bool allow_ = true;
  bool animated_ = false;
  int animatedSteps_ = 8;
  TKivZoomDirection direction_ = tzdBoth;
  TShiftState keyShift_ = 0;
  int minimumPixels_ = 16;
  TMouseButton mouseButton_ = mbLeft;
  mutable std::unique_ptr<TKivZoomPen> pen_;
  mutable std::unique_ptr<TKivZoomBrush> brush_;
};

}  // namespace kiv
