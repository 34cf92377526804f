/*
 * Registers the pen presets, brush, font, gradients, shadow and 3D options by their class info in
 * one RegisterClasses call, so each can be looked up by its name.
 */
#include "canvas/attributes.h"

#include "canvas/brush.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/shadow.h"
#include "canvas/view3d.h"

namespace kiv {

void RegisterAttributeClasses() {
  RegisterClasses({&TChartPen::Info, &TChartHiddenPen::Info, &TDottedGrayPen::Info, &TDarkGrayPen::Info,
                   &TWhitePen::Info, &TChartAxisPen::Info, &TChartBrush::Info, &TKivFont::Info,
                   &TKivGradient::Info, &TKivFontGradient::Info, &TKivShadow::Info, &TView3DOptions::Info});
}

}  // namespace kiv
