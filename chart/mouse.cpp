// The chart's mouse handling: every press, move and release goes to the panel first (its
// listeners), then to the chart's tools, which may claim it through MouseStopped, and only then
// to the chart's own reaction: click events on the part under the mouse, legend check boxes,
// rubber-band zooming, drag scrolling and wheel scrolling. The zoom operations and the scales
// saved for undo live here too.
#include <cmath>
#include <cstdlib>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "chart/chart.h"
#include "engine/axis.h"
#include "engine/marks.h"
#include "engine/series.h"
#include "platform/gdi/device.h"

namespace kiv {

// Read by WheelScroll on every notch; false stops the chart's wheel scrolling, while the panel's
// own wheel handling still runs.
bool WheelScrollEnabled = true;
// Keys that must all be held with ScrollMouseButton for a press to start drag scrolling; 0 needs
// no keys.
TShiftState ScrollKeyShift = 0;

namespace {

// True when every key in keys is down in shift, whatever else is held: shift = ssCtrl|ssShift
// passes keys = ssCtrl, and keys = 0 always passes.
bool HasKeys(TShiftState shift, TShiftState keys) { return (shift & keys) == keys; }

}  // namespace

// ---------------------------------------------------------------- Hit test

TChartPartHit TCustomChart::ChartPartAt(int x, int y) const { return PartAt(x, y, false); }

// Tries the parts in a fixed priority: legend items, then series points and marks, axes, titles
// and the chart rectangle; the first match wins. With listeningOnly, series that nobody listens to
// are skipped so the click falls through to what lies beneath.
TChartPartHit TCustomChart::PartAt(int x, int y, bool listeningOnly) const {
  TChartPartHit hit;
  if (legend_->Visible()) {
    if (const std::int32_t item = legend_->Clicked(x, y); item != -1) {
      hit.Part = pkLegend;
      hit.PointIndex = item;
      return hit;
    }
  }

  // Last series first: it is drawn over the earlier ones.
  for (std::int32_t i = SeriesCount() - 1; i >= 0; --i) {
    TChartSeries* s = Series(i);
    if (!s->Active()) continue;
    if (listeningOnly && !s->OnClick && !s->OnDblClick && !OnClickSeries) continue;
    if (const std::int32_t index = s->Clicked(x, y); index != -1) {
      hit = {pkSeries, index, s, nullptr};
      return hit;
    }
    // Each series' marks are tried right after its points, so they win over the series below it.
    if (s->Marks() && s->Marks()->Visible()) {
      if (const std::int32_t index = s->Marks()->Clicked(x, y); index != -1) {
        hit = {pkSeriesMarks, index, s, nullptr};
        return hit;
      }
    }
  }

  for (TChartAxis* axis : Axes()) {
    if (axis->Clicked(x, y)) {
      hit.Part = pkAxis;
      hit.Axis = axis;
      return hit;
    }
  }

  const std::pair<const TChartTitle*, TChartPartKind> titles[] = {{title_.get(), pkTitle},
                                                                  {subTitle_.get(), pkSubTitle},
                                                                  {foot_.get(), pkFoot},
                                                                  {subFoot_.get(), pkSubFoot}};
  for (const auto& [title, kind] : titles) {
    if (title->Clicked(x, y)) {
      hit.Part = kind;
      return hit;
    }
  }

  // The bare chart rectangle counts only while some series is active; otherwise the hit keeps its
  // default part.
  if (PointInRect(ChartRect(), x, y) && FirstActiveSeries() != nullptr) hit.Part = pkChartRect;
  return hit;
}

// ---------------------------------------------------------------- Press, move, release

void TCustomChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomAxisPanel::MouseDown(button, shift, x, y);
  // Nothing more happens when a panel listener stopped the press or when a zoom band or drag
  // scroll is already running, for example when a second button goes down mid-drag.
  if (MouseStopped() || Zoom()->Active || Panning().Active) return;
  // Cleared before the tools hear the press, and again afterwards, so this press's claim does not
  // block the moves that follow.
  SetMouseStopped(false);
  if (!BroadcastMouseEvent(tmDown, button, shift, x, y)) ChartMouseDown(button, shift, x, y);
  SetMouseStopped(false);
}

void TCustomChart::MouseMove(TShiftState shift, int x, int y) {
  TCustomAxisPanel::MouseMove(shift, x, y);
  // Tools hear moves only at run time, not while designing.
  if (!IsDesigning()) BroadcastMouseEvent(tmMove, mbLeft, shift, x, y);
  // A claimed move stays claimed until the next press or release.
  if (MouseStopped()) return;
  ChartMouseMove(shift, x, y);
}

void TCustomChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  // Cleared first, so a release always reaches ChartMouseUp and ends any zoom or scroll, even
  // after a tool claimed the moves.
  SetMouseStopped(false);
  TCustomAxisPanel::MouseUp(button, shift, x, y);
  // The chart reacts before the tools here, the reverse of a press, so a band is finished before
  // the tools hear of the release.
  ChartMouseUp(button, shift, x, y);
  BroadcastMouseEvent(tmUp, button, shift, x, y);
}

// The stop flag is set before the handler runs, so the click counts as handled unless the handler
// clears the flag.
void TCustomChart::FireClickBackground(TMouseButton button, TShiftState shift, int x, int y, bool& handled) {
  if (!OnClickBackground) return;
  SetMouseStopped(true);
  OnClickBackground(this, button, shift, x, y);
  handled = MouseStopped();
}

// Only parts with a listener are hit-tested. Each click event decides handled through the stop
// flag, and an unhandled press may start zooming or scrolling and finally reaches the background
// handler.
void TCustomChart::ChartMouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  const TChartPartHit hit = PartAt(x, y, true);
  bool handled = false;
  // Parts whose click event may leave the press to zooming and scrolling. A drag started
  // this way does not count as handling the click: the background still hears of it.
  const auto startUnlessHandled = [&] {
    if (!handled) StartZoomOrScroll(button, shift, x, y);
  };

  switch (hit.Part) {
    case pkLegend:
      // Toggling a check box counts as handling; OnClickLegend then replaces that with its own
      // result. A legend press never starts a zoom or scroll.
      handled = legend_->CheckBoxClicked(x, y);
      if (OnClickLegend) {
        SetMouseStopped(true);
        OnClickLegend(this, button, shift, x, y);
        handled = MouseStopped();
      }
      break;
    case pkAxis:
      if (OnClickAxis) {
        SetMouseStopped(true);
        OnClickAxis(this, hit.Axis, button, shift, x, y);
        handled = MouseStopped();
      }
      startUnlessHandled();
      break;
    case pkSeries: {
      // Series handlers start with the flag clear, so they handle the click only by setting it,
      // the reverse of the other click events.
      SetMouseStopped(false);
      TChartSeries* s = hit.Series;
      if (shift & ssDouble) {
        if (s->OnDblClick) s->OnDblClick(s, hit.PointIndex, button, shift, x, y);
      } else if (s->OnClick) {
        s->OnClick(s, hit.PointIndex, button, shift, x, y);
      }
      handled = MouseStopped();
      if (OnClickSeries) {
        SetMouseStopped(true);
        OnClickSeries(this, s, hit.PointIndex, button, shift, x, y);
        handled = MouseStopped();
      }
      // A series click that starts a zoom or scroll is handled: the background hears only of
      // series clicks that start neither.
      if (!handled) handled = StartZoomOrScroll(button, shift, x, y);
      break;
    }
    case pkTitle:
    case pkSubTitle:
    case pkFoot:
    case pkSubFoot:
      if (OnClickTitle) {
        // Maps the hit kind back to its title; the cast gives the conditional branches one common
        // pointer type.
        TChartTitle* title = hit.Part == pkTitle      ? title_.get()
                             : hit.Part == pkSubTitle ? subTitle_.get()
                             : hit.Part == pkFoot     ? static_cast<TChartTitle*>(foot_.get())
                                                      : subFoot_.get();
        SetMouseStopped(true);
        OnClickTitle(this, title, button, shift, x, y);
        handled = MouseStopped();
      }
      startUnlessHandled();
      break;
    case pkChartRect:
      // The background fires before any drag starts, and the return keeps the final call below
      // from firing it a second time.
      FireClickBackground(button, shift, x, y, handled);
      startUnlessHandled();
      return;  // the background has had its click
    // Marks and empty space start no drag and only reach the background handler.
    case pkNone:
    case pkSeriesMarks:
      break;
  }
  if (!handled) FireClickBackground(button, shift, x, y, handled);
}

bool TCustomChart::StartZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y) {
  // Charts that show no axes never zoom or scroll.
  if (!ShowsAxes()) return false;
  bool started = false;
  TKivZoom& zoom = *Zoom();
  if (zoom.Allow() && button == zoom.MouseButton() && HasKeys(shift, zoom.KeyShift())) {
    // A one-direction zoom pins its start to an edge of the chart rectangle, and ClampZoomPoint
    // pins the moving corner to the opposite edge, so the band spans the whole rectangle across
    // the fixed direction.
    if (zoom.Direction() == tzdVertical) x = ChartRect().left;
    if (zoom.Direction() == tzdHorizontal) y = ChartRect().top;
    zoom.Activate(x, y);
    ClampZoomPoint(zoom.X1, zoom.Y1);
    DrawZoomRectangle();
    started = true;
  }
  // Zoom and scroll can both start from one press when they share the button and keys.
  if (AllowPanning() != pmNone && button == ScrollMouseButton() && HasKeys(shift, ScrollKeyShift)) {
    Panning().Activate(x, y);
    started = true;
  }
  if (started) RestoreCursor();
  return started;
}

void TCustomChart::ClampZoomPoint(int& x, int& y) const {
  if (Zoom()->Direction() == tzdVertical) x = ChartRect().right;
  if (Zoom()->Direction() == tzdHorizontal) y = ChartRect().bottom;
}

// A running zoom band takes precedence over drag scrolling; with neither running, only the cursor
// is updated.
void TCustomChart::ChartMouseMove(TShiftState, int x, int y) {
  TKivZoom& zoom = *Zoom();
  if (zoom.Active) {
    ClampZoomPoint(x, y);
    // Redraws only when the clamped corner really moved, so each erase is paired with a draw.
    if (x != zoom.X1 || y != zoom.Y1) {
      DrawZoomRectangle();  // erases the band drawn before
      zoom.X1 = x;
      zoom.Y1 = y;
      DrawZoomRectangle();
    }
    return;
  }

  TZoomPanning& pan = Panning();
  if (pan.Active) {
    // Leaving the chart rectangle ends the drag for good; coming back does not resume it.
    if (!PointInRect(ChartRect(), x, y)) {
      pan.Active = false;
      return;
    }
    if (x == pan.X1 && y == pan.Y1) return;
    // The scales are saved once, before the first scroll step, so UndoZoom returns to the ranges
    // from before the drag.
    if (!scalesSaved_) SaveScales();
    const int x0 = pan.X1, y0 = pan.Y1;
    pan.X1 = x;
    pan.Y1 = y;
    // Both passes always run, since each is computed into its own variable before the test.
    const bool horizontal = ScrollPass(true, x0, x);
    const bool vertical = ScrollPass(false, y0, y);
    if (horizontal || vertical) {
      if (OnScroll) OnScroll(this);
      Invalidate();
    }
    return;
  }

  // Over nothing that shows its own cursor, the chart's normal cursor comes back (a tool may
  // have shown another one over its lines).
  if (!CheckMouseSeries(x, y)) RestoreCursor();
}

// Returns true whenever the point moved in an allowed direction, even if OnAllowScroll refused
// every axis. Example: dragging from x 100 to 110 on an axis whose values grow rightward gives a
// negative delta, so both ends drop and the data follows the mouse.
bool TCustomChart::ScrollPass(bool horizontal, int p0, int p1) {
  if (p0 == p1) return false;
  const TPanningMode mode = horizontal ? pmHorizontal : pmVertical;
  if (AllowPanning() != mode && AllowPanning() != pmBoth) return false;
  // By index: a handler may add or remove custom axes.
  for (std::int32_t i = 0; i < Axes().Count(); ++i) {
    TChartAxis* axis = Axes()[i];
    // Depth axes never scroll, and each pass moves only the axes that lie in its direction.
    if (axis->IsDepthAxis() || axis->Horizontal() != horizontal) continue;
    const double delta = axis->CalcPosPoint(p0) - axis->CalcPosPoint(p1);
    double aMin = axis->Minimum() + delta;
    double aMax = axis->Maximum() + delta;
    bool allow = true;
    // The handler may change the new ends or refuse the move for this axis.
    if (OnAllowScroll) OnAllowScroll(axis, aMin, aMax, allow);
    if (allow) axis->SetMinMax(aMin, aMax);
  }
  return true;
}

void TCustomChart::ChartMouseUp(TMouseButton button, TShiftState, int x, int y) {
  TKivZoom& zoom = *Zoom();
  // Only a release of the zoom button ends the band; releasing any other button leaves it running.
  if (zoom.Active && button == zoom.MouseButton()) {
    zoom.Active = false;
    // With the band no longer active, this draw erases the last band; the canvas then returns to
    // plain copy drawing.
    DrawZoomRectangle();
    Canvas().Handle().SetROP2(gdi::R2_COPYPEN);
    ClampZoomPoint(x, y);
    zoom.X1 = x;
    zoom.Y1 = y;
    const int minimum = zoom.MinimumPixels();
    // Both sides must exceed MinimumPixels, otherwise the drag is taken as a click. With a minimum
    // of 16, a 20 by 10 drag does nothing.
    if (std::abs(x - zoom.X0) > minimum && std::abs(y - zoom.Y0) > minimum) {
      // Dragging down and right zooms in; any other direction undoes the zoom. From (50, 40), a
      // release at (200, 150) zooms, while one at (10, 150) undoes.
      if (zoom.X0 < x && zoom.Y0 < y)
        ApplyZoomRectangle();
      else
        UndoZoom();
      Invalidate();
    }
  }
  // Any button release ends drag scrolling.
  Panning().Active = false;
}

// ---------------------------------------------------------------- Wheel

void TCustomChart::MouseWheelDown(TShiftState shift, TPoint mousePos) {
  TCustomAxisPanel::MouseWheelDown(shift, mousePos);
  // A notch down scrolls by +1 step, a notch up by -1.
  WheelScroll(1);
}

void TCustomChart::MouseWheelUp(TShiftState shift, TPoint mousePos) {
  TCustomAxisPanel::MouseWheelUp(shift, mousePos);
  WheelScroll(-1);
}

// Each notch shifts every non-horizontal axis by 3 % of its range: an axis from 0 to 200 moves by
// 6.
void TCustomChart::WheelScroll(int sign) {
  if (!WheelScrollEnabled) return;
  for (std::int32_t i = 0; i < Axes().Count(); ++i) {
    TChartAxis* axis = Axes()[i];
    if (axis->Horizontal()) continue;
    axis->Scroll(sign * (axis->Maximum() - axis->Minimum()) * 3 / 100, false);
  }
}

// ---------------------------------------------------------------- Zoom and undo

void TCustomChart::ZoomRect(const TRect& rect) {
  // The rectangle is in pixels, with corners in any order; ApplyZoomRectangle normalizes them.
  TKivZoom& zoom = *Zoom();
  zoom.X0 = rect.left;
  zoom.Y0 = rect.top;
  zoom.X1 = rect.right;
  zoom.Y1 = rect.bottom;
  ApplyZoomRectangle();
}

void TCustomChart::ApplyZoomRectangle() {
  TKivZoom& zoom = *Zoom();
  zoom.Normalize();
  const auto range = [](const TChartAxis* axis, int from, int to) {
    return std::pair{axis->CalcPosPoint(from), axis->CalcPosPoint(to)};
  };
  // Vertical axes take their minimum from Y1 and their maximum from Y0 because pixel y grows
  // downward: with Y0 = 40 and Y1 = 150, the lower edge 150 gives the smaller value.
  const auto [leftMin, leftMax] = range(LeftAxis(), zoom.Y1, zoom.Y0);
  const auto [rightMin, rightMax] = range(RightAxis(), zoom.Y1, zoom.Y0);
  const auto [topMin, topMax] = range(TopAxis(), zoom.X0, zoom.X1);
  const auto [bottomMin, bottomMax] = range(BottomAxis(), zoom.X0, zoom.X1);
  ZoomToValues(leftMin, leftMax, rightMin, rightMax, topMin, topMax, bottomMin, bottomMax);
}

void TCustomChart::ZoomToValues(double leftMin, double leftMax, double rightMin, double rightMax,
                                double topMin, double topMax, double bottomMin, double bottomMax) {
  // Only the first zoom or scroll saves, so a single undo returns to the scales from before the
  // whole series of zooms.
  if (!scalesSaved_) SaveScales();
  struct Target {
    TChartAxis* axis;
    double minimum, maximum;
  };
  const Target targets[] = {{LeftAxis(), leftMin, leftMax},
                            {RightAxis(), rightMin, rightMax},
                            {TopAxis(), topMin, topMax},
                            {BottomAxis(), bottomMin, bottomMax}};
  if (Zoom()->Animated()) {
    // Each step moves every axis a third of the way to its target and shows the chart.
    for (int step = 1; step < Zoom()->AnimatedSteps(); ++step) {
      for (const Target& t : targets) {
        TChartAxis& a = *t.axis;
        a.SetMinMax(a.Minimum() + (t.minimum - a.Minimum()) / 3, a.Maximum() - (a.Maximum() - t.maximum) / 3);
      }
      // Shows the axes at each intermediate step.
      Repaint();
    }
  }
  // The thirds never reach the target (0 toward 90 goes 30, 50, 63.3), so this pass snaps each
  // axis to it exactly.
  for (const Target& t : targets) t.axis->SetMinMax(t.minimum, t.maximum);
  SetZoomed(true);
  if (OnZoom) OnZoom(this);
}

// Above 100 zooms in and below 100 zooms out, around the range's centre. For a range of 0 to 100,
// 120 gives a = 20 and a range of 20 to 80; 50 gives a = -50 and a range of -50 to 150.
void TCustomChart::ZoomPercent(double percent) {
  struct Range {
    double minimum, maximum;
  };
  const auto target = [percent](const TChartAxis* axis) {
    double lo = axis->Minimum(), hi = axis->Maximum();
    // An automatic end starts from the range the axis would compute for itself rather than its
    // stored Minimum or Maximum.
    if (axis->Automatic() || axis->AutomaticMinimum() || axis->AutomaticMaximum()) {
      double autoLo = 0, autoHi = 0;
      axis->CalcMinMax(autoLo, autoHi);
      if (axis->Automatic() || axis->AutomaticMinimum()) lo = autoLo;
      if (axis->Automatic() || axis->AutomaticMaximum()) hi = autoHi;
    }
    const double a = (hi - lo) * (percent - 100) / 100;
    return Range{lo + a, hi - a};
  };
  const Range left = target(LeftAxis()), right = target(RightAxis()), top = target(TopAxis()),
              bottom = target(BottomAxis());
  ZoomToValues(left.minimum, left.maximum, right.minimum, right.maximum, top.minimum, top.maximum,
               bottom.minimum, bottom.maximum);
  Repaint();
}

void TCustomChart::SaveScales() {
  // One record per axis, kept at the same index as its axis; depth axes keep an empty record.
  savedScales_.assign(Axes().Count(), {});
  for (std::int32_t i = 0; i < Axes().Count(); ++i) {
    const TChartAxis& a = *Axes()[i];
    if (a.IsDepthAxis()) continue;
    savedScales_[i] = {a.Automatic(), a.AutomaticMinimum(), a.AutomaticMaximum(), a.Minimum(), a.Maximum()};
  }
  scalesSaved_ = true;
}

// Restores the saved axes when there are any, and always calls the panel's own undo afterwards.
void TCustomChart::UndoZoom() {
  if (scalesSaved_) {
    // Axes added since the save have no record and stay as they are.
    const std::int32_t n =
        std::min<std::int32_t>(Axes().Count(), static_cast<std::int32_t>(savedScales_.size()));
    for (std::int32_t i = 0; i < n; ++i) {
      TChartAxis& a = *Axes()[i];
      if (a.IsDepthAxis()) continue;
      const TAxisSavedScales& saved = savedScales_[i];
      // The ends first: setting them clears the automatic flags, which come back after.
      if (!saved.Automatic) a.SetMinMax(saved.Minimum, saved.Maximum);
      a.SetAutomatic(saved.Automatic);
      a.SetAutomaticMinimum(saved.AutomaticMinimum);
      a.SetAutomaticMaximum(saved.AutomaticMaximum);
    }
    // Cleared so the next zoom or scroll saves fresh scales.
    savedScales_.clear();
    scalesSaved_ = false;
  }
  TCustomAxisPanel::UndoZoom();
}

}  // namespace kiv
