// The recording canvas of the drawing tests: a panel (a chart, an axis panel, a plain panel)
// given a recording canvas that also measures its texts, so that text sizes do not depend on
// the fonts of the machine (5 pixels per character and 11 per line in the default 8-point
// fonts).
#pragma once

#include <memory>

#include "canvas/recording_canvas.h"
#include "panel/panel.h"

namespace kiv::testing_support {

// Gives the panel a new recording canvas and answers it; the panel owns it.
inline TRecordingCanvas& UseRecordingCanvas(TCustomKivPanel& panel) {
  auto canvas = std::make_unique<TRecordingCanvas>();
  TRecordingCanvas& recording = *canvas;
  panel.SetCanvas(std::move(canvas));
  recording.SetWorkingCanvas(&recording.Device());
  return recording;
}

}  // namespace kiv::testing_support
