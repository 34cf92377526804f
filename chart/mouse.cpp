// The chart's mouse handling: every press, move and release goes to the panel first (its
// listeners), then to the chart's tools, which may claim it through MouseStopped, and only then
// to the chart's own reaction.
#include "chart/chart.h"

namespace kiv {

void TCustomChart::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomAxisPanel::MouseDown(button, shift, x, y);
  if (MouseStopped() || Zoom()->Active || Panning().Active) return;
  SetMouseStopped(false);
  if (!BroadcastMouseEvent(tmDown, button, shift, x, y)) ChartMouseDown(button, shift, x, y);
  SetMouseStopped(false);
}

void TCustomChart::MouseMove(TShiftState shift, int x, int y) {
  TCustomAxisPanel::MouseMove(shift, x, y);
  if (!IsDesigning()) BroadcastMouseEvent(tmMove, mbLeft, shift, x, y);
  // A claimed move stays claimed until the next press or release.
  if (MouseStopped()) return;
  ChartMouseMove(shift, x, y);
}

void TCustomChart::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  SetMouseStopped(false);
  TCustomAxisPanel::MouseUp(button, shift, x, y);
  ChartMouseUp(button, shift, x, y);
  BroadcastMouseEvent(tmUp, button, shift, x, y);
}

void TCustomChart::ChartMouseDown(TMouseButton, TShiftState, int, int) {}

void TCustomChart::ChartMouseMove(TShiftState, int x, int y) {
  // Over nothing that shows its own cursor, the chart's normal cursor comes back (a tool may
  // have shown another one over its lines).
  if (!CheckMouseSeries(x, y)) RestoreCursor();
}

void TCustomChart::ChartMouseUp(TMouseButton, TShiftState, int, int) {}

}  // namespace kiv
