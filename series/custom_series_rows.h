// The description rows the line, point and area series share (each class lists the rows it
// publishes). Included only by the series' own source files.
#pragma once

#include "canvas/brush.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "core/propbuild.h"
#include "series/line.h"

namespace kiv::custom_series_rows {

using CS = TCustomSeries;

// The area brush's style, stored and copied with AreaChartBrush.
inline constexpr TPropInfo kAreaBrush =
    prop::Enum<CS, &CS::AreaBrush, &CS::SetAreaBrush>("AreaBrush", BrushStyleNames, bsSolid)
        .WithStored(StoredNever)
        .WithoutAssign();
inline constexpr TPropInfo kAreaChartBrush =
    prop::Object<CS, &CS::AreaChartBrush, &CS::SetAreaChartBrush>("AreaChartBrush", TChartBrush::Info);
inline constexpr TPropInfo kAreaColor =
    prop::Color<CS, &CS::AreaColor, &CS::SetAreaColor>("AreaColor", clKivColor);
inline constexpr TPropInfo kAreaLinesPen =
    prop::Object<CS, &CS::AreaLinesPen, &CS::SetAreaLinesPen>("AreaLinesPen", TChartPen::Info);
inline constexpr TPropInfo kClickableLine =
    prop::Bool<CS, &CS::ClickableLine, &CS::SetClickableLine>("ClickableLine", true);
inline constexpr TPropInfo kColorEachLine =
    prop::Bool<CS, &CS::ColorEachLine, &CS::SetColorEachLine>("ColorEachLine", true);
inline constexpr TPropInfo kDark3D = prop::Bool<CS, &CS::Dark3D, &CS::SetDark3D>("Dark3D", true);
inline constexpr TPropInfo kDrawArea = prop::Bool<CS, &CS::DrawArea, &CS::SetDrawArea>("DrawArea", true);
inline constexpr TPropInfo kGradient =
    prop::Object<CS, &CS::Gradient, &CS::SetGradient>("Gradient", TKivGradient::Info);
inline constexpr TPropInfo kInvertedStairs =
    prop::Bool<CS, &CS::InvertedStairs, &CS::SetInvertedStairs>("InvertedStairs", false);
// The line brush is the style of the series Brush and the line pen is its Pen, both stored
// and copied under their own names.
inline constexpr TPropInfo kLineBrush =
    prop::Enum<CS, &CS::LineBrush, &CS::SetLineBrush>("LineBrush", BrushStyleNames, bsSolid)
        .WithStored(StoredNever)
        .WithoutAssign();
inline constexpr TPropInfo kLineHeight = prop::Int<CS, &CS::LineHeight, &CS::SetLineHeight>("LineHeight", 0);
inline constexpr TPropInfo kLinePen =
    prop::Object<CS, &CS::LinePen, &CS::SetLinePen>("LinePen", TChartPen::Info)
        .WithStored(StoredNever)
        .WithoutAssign();
inline constexpr TPropInfo kOutLine =
    prop::Object<CS, &CS::OutLine, &CS::SetOutLine>("OutLine", TChartHiddenPen::Info);
inline constexpr TPropInfo kPointer =
    prop::Object<CS, &CS::Pointer, &CS::SetPointer>("Pointer", TSeriesPointer::Info);
inline constexpr TPropInfo kStacked =
    prop::Enum<CS, &CS::Stacked, &CS::SetStacked>("Stacked", CustomSeriesStackNames, cssNone);
inline constexpr TPropInfo kStairs = prop::Bool<CS, &CS::Stairs, &CS::SetStairs>("Stairs", false);
inline constexpr TPropInfo kTransparency =
    prop::Int<CS, &CS::Transparency, &CS::SetTransparency>("Transparency", 0);

// The settings of the shared part, copied between any two kinds of the family whether or not
// both publish them (a point series keeps the stairs it does not show). DrawArea is the
// kind's own look; LineBrush, AreaBrush and LinePen are other names of what is listed.
inline constexpr const TPropInfo* kShared[] = {
    &kAreaChartBrush, &kAreaColor, &kAreaLinesPen,   &kClickableLine, &kColorEachLine,
    &kDark3D,         &kGradient,  &kInvertedStairs, &kLineHeight,    &kOutLine,
    &kPointer,        &kStacked,   &kStairs,         &kTransparency,
};

}  // namespace kiv::custom_series_rows
