/*
 * Holds the property tables and class records for the zoom and panning settings, plus the rubber
 * band's pen and brush. Both are created on first access with the zoom's forwarded change event.
 * Setting null frees them; setting an object fills them by copying, so the zoom keeps its own pen
 * and brush objects.
 */
#include "panel/zoom.h"

#include <utility>

#include "core/propbuild.h"

namespace kiv {

namespace {

using Z = TKivZoom;

// Pen and Brush also name their Peek accessors, which read the objects without creating them.
constexpr TPropInfo kZoomProps[] = {
    prop::Bool<Z, &Z::Allow, &Z::SetAllow>("Allow", true),
    prop::Bool<Z, &Z::Animated, &Z::SetAnimated>("Animated", false),
    prop::Int<Z, &Z::AnimatedSteps, &Z::SetAnimatedSteps>("AnimatedSteps", 8),
    prop::Object<Z, &Z::Brush, &Z::SetBrush, &Z::PeekBrush>("Brush", TKivZoomBrush::Info),
    prop::Enum<Z, &Z::Direction, &Z::SetDirection>("Direction", KivZoomDirectionNames, tzdBoth),
    prop::SetOf<Z, &Z::KeyShift, &Z::SetKeyShift>("KeyShift", ShiftStateNames, 0),
    prop::Int<Z, &Z::MinimumPixels, &Z::SetMinimumPixels>("MinimumPixels", 16),
    prop::Enum<Z, &Z::MouseButton, &Z::SetMouseButton>("MouseButton", MouseButtonNames, mbLeft),
    prop::Object<Z, &Z::Pen, &Z::SetPen, &Z::PeekPen>("Pen", TKivZoomPen::Info),
};

using ZP = TKivZoomPen;
constexpr TPropInfo kZoomPenProps[] = {prop::Color<ZP, &ZP::Color, &ZP::SetColor>("Color", clWhite)};

using ZB = TKivZoomBrush;
constexpr TPropInfo kZoomBrushProps[] = {
    prop::Color<ZB, &ZB::Color, &ZB::SetColor>("Color", clWhite),
    prop::Enum<ZB, &ZB::Style, &ZB::SetStyle>("Style", BrushStyleNames, bsClear),
};

}  // namespace

constinit const TClassInfo TZoomPanning::Info{.Name = "TZoomPanning",
                                              .Parent = &TNotifyPersistent::Info,
                                              .Create = prop::New<TZoomPanning>,
                                              .Props = {}};
constinit const TClassInfo TKivZoomPen::Info{.Name = "TKivZoomPen",
                                             .Parent = &TChartPen::Info,
                                             .Create = prop::New<TKivZoomPen>,
                                             .Props = kZoomPenProps};
constinit const TClassInfo TKivZoomBrush::Info{.Name = "TKivZoomBrush",
                                               .Parent = &TChartBrush::Info,
                                               .Create = prop::New<TKivZoomBrush>,
                                               .Props = kZoomBrushProps};
constinit const TClassInfo TKivZoom::Info{
    .Name = "TKivZoom", .Parent = &TZoomPanning::Info, .Create = prop::New<TKivZoom>, .Props = kZoomProps};

// Example: a drag from (50, 40) back to (10, 60) becomes X0 = 10 and X1 = 50, while Y stays 40 and
// 60.
void TZoomPanning::Normalize() {
  if (X1 < X0) std::swap(X0, X1);
  if (Y1 < Y0) std::swap(Y0, Y1);
}

// The defaults are set before the change event is installed, so building the brush cannot fire the
// caller's event.
TKivZoomBrush::TKivZoomBrush(TNotifyEvent onChange) {
  SetColor(clWhite);
  SetStyle(bsClear);
  SetOnChange(std::move(onChange));
}

TKivZoom::TKivZoom(TNotifyEvent onChange) : TZoomPanning(std::move(onChange)) {}
TKivZoom::~TKivZoom() = default;

// The pen is created on first read, even through a const zoom. Its changes reach the zoom through
// the event that ForwardTo returns.
TKivZoomPen* TKivZoom::Pen() const {
  if (!pen_) pen_ = std::make_unique<TKivZoomPen>(const_cast<TKivZoom*>(this)->ForwardTo());
  return pen_.get();
}

// Null frees an existing pen and reports a change only if a pen existed. A pen of any TChartPen
// class is copied into this zoom's own pen.
void TKivZoom::SetPen(TChartPen* pen) {
  if (!pen) {
    if (pen_) {
      pen_.reset();
      Changed();
    }
    return;
  }
  Pen()->Assign(*pen);
}

TKivZoomBrush* TKivZoom::Brush() const {
  if (!brush_) brush_ = std::make_unique<TKivZoomBrush>(const_cast<TKivZoom*>(this)->ForwardTo());
  return brush_.get();
}

void TKivZoom::SetBrush(TChartBrush* brush) {
  if (!brush) {
    if (brush_) {
      brush_.reset();
      Changed();
    }
    return;
  }
  Brush()->Assign(*brush);
}

// Copies only from TKivZoom or derived sources, through AssignFrom with this class's record. Other
// sources leave this zoom unchanged.
void TKivZoom::Assign(const TPersistent& source) {
  if (source.InheritsFrom(Info)) AssignFrom(source, Info);
}

}  // namespace kiv
