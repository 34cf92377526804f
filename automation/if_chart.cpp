// The chart's parts other than series: framed boxes (titles, legend), walls, axes, the panel,
// the 3D aspect, zooming, scrolling and paging.
#include <cmath>
#include <string>

#include "automation/adapter.h"
#include "automation/interfaces.h"
#include "chart/chart.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axis.h"
#include "engine/axispanel.h"

namespace kiv::automation {

namespace {

// ---- Framed boxes

// A box's bounds as the last drawing placed them, read and written in place.
const TRect& Bounds(const TCall& c) { return c.As<TKivCustomShape>().ShapeBounds(); }
// The pointer-to-member template argument picks the side, so one function is instantiated per
// side.
template <int TRect::*Side>
void GetSide(TCall& c) {
  c.Return(Bounds(c).*Side);
}
// Copies the bounds, changes one side and writes the whole rectangle back, so the other three
// sides stay. Bounds {10,20,110,60} with Left set to 30 become {30,20,110,60}: the box narrows
// instead of moving.
template <int TRect::*Side>
void PutSide(TCall& c) {
  TRect r = Bounds(c);
  r.*Side = c.Int(0);
  c.As<TKivCustomShape>().SetShapeBounds(r);
}
constexpr TMember kIKivRectRows[] = {
    Computed("Left", GetSide<&TRect::left>, PutSide<&TRect::left>, com::VT_I4),
    Computed("Top", GetSide<&TRect::top>, PutSide<&TRect::top>, com::VT_I4),
    Computed("Right", GetSide<&TRect::right>, PutSide<&TRect::right>, com::VT_I4),
    Computed("Bottom", GetSide<&TRect::bottom>, PutSide<&TRect::bottom>, com::VT_I4),
};
// Has no Derive, so only the four computed sides are published, served on the shape object itself.
constexpr TInterfaceDef kIKivRect{.Name = "IKivRect",
                                  .EngineClass = "TKivCustomShape",
                                  .Members = kIKivRectRows,
                                  .Doc = "a rectangle of an engine object"};

// Returns the same target under IKivRect, so each read or write of a side goes to the shape's live
// bounds, not to a copy.
void ShapeBounds(TCall& c) { c.ReturnObject(c.Target, "IKivRect"); }
constexpr TMember kIKivCustomShapeRows[] = {
    Computed("ShapeBounds", ShapeBounds, nullptr, com::VT_DISPATCH, "IKivRect")};
// Derive, as in the other definitions, publishes the engine class's own properties beside the
// listed members.
constexpr TInterfaceDef kIKivCustomShape{.Name = "IKivCustomShape",
                                         .EngineClass = "TKivCustomShape",
                                         .Derive = true,
                                         .Members = kIKivCustomShapeRows,
                                         .Doc = "a framed box"};
// Titles and the legend build on this, and through it on IKivCustomShape, so both offer
// ShapeBounds.
constexpr TInterfaceDef kIKivShapePosition{.Name = "IKivShapePosition",
                                           .Base = "IKivCustomShape",
                                           .EngineClass = "TKivCustomShapePosition",
                                           .Derive = true,
                                           .Doc = "a framed box the user may place"};
constexpr TInterfaceDef kITitles{.Name = "ITitles",
                                 .Base = "IKivShapePosition",
                                 .EngineClass = "TChartTitle",
                                 .Derive = true,
                                 .Doc = "a title or footer"};
constexpr TInterfaceDef kILegend{.Name = "ILegend",
                                 .Base = "IKivShapePosition",
                                 .EngineClass = "TChartLegend",
                                 .Derive = true,
                                 .Doc = "the legend"};
// A positioned box shown as a panel of its own. No engine object is such a panel yet: the
// interface serves any positioned box with the members of IKivShapePosition.
constexpr TInterfaceDef kIKivShapePanel{
    .Name = "IKivShapePanel", .Base = "IKivShapePosition", .Doc = "a framed box shown as a panel"};
// Lists no members of its own, so only the derived properties of TLegendSymbol are published.
constexpr TInterfaceDef kILegendSymbol{
    .Name = "ILegendSymbol", .EngineClass = "TLegendSymbol", .Derive = true, .Doc = "the legend's symbols"};

// ---- Walls
constexpr TInterfaceDef kIWall{
    .Name = "IWall", .Base = "IKivCustomShape", .EngineClass = "TChartWall", .Derive = true, .Doc = "a wall"};
// Short names for chart properties; Visible maps to View3DWalls, which shows or hides all walls at
// once.
constexpr TMember kIWallsRows[] = {
    Alias("Back", "BackWall"),   Alias("Bottom", "BottomWall"),   Alias("Left", "LeftWall"),
    Alias("Right", "RightWall"), Alias("Visible", "View3DWalls"),
};
// Served on the chart itself without Derive, so only the five aliases are published.
constexpr TInterfaceDef kIWalls{
    .Name = "IWalls", .EngineClass = "TCustomChart", .Members = kIWallsRows, .Doc = "the chart's walls"};

// ---- Axes
constexpr TInterfaceDef kIAxisTitle{.Name = "IAxisTitle",
                                    .Base = "IKivCustomShape",
                                    .EngineClass = "TChartAxisTitle",
                                    .Derive = true,
                                    .Doc = "an axis title"};

// Never returns; the message carries the offending index as text.
[[noreturn]] void IndexOutOfBounds(std::int32_t index) {
  throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(index)}));
}

// An axis' labels: the same axis, its label settings under their short names.
void AxisLabels(TCall& c) { c.ReturnObject(c.Target, "IAxisLabels"); }
// Returns the same axis under IAxisLabels instead of a separate object.
constexpr TMember kIAxisRows[] = {Computed("Labels", AxisLabels, nullptr, com::VT_DISPATCH, "IAxisLabels")};
constexpr TInterfaceDef kIAxis{
    .Name = "IAxis", .EngineClass = "TChartAxis", .Derive = true, .Members = kIAxisRows, .Doc = "an axis"};

// The custom labels are found again by their index at every call: the list only grows, or
// empties at once, so an index names one label for as long as it exists.
TPersistent* AxisLabelAt(TPersistent& axis, std::int32_t index) {
  // Gives null once the index is out of range, for example after Clear, so a held item sees that
  // its label is gone instead of reaching another one. The cast relies on the place's object being
  // a TChartAxis.
  TAxisItems& items = static_cast<TChartAxis&>(axis).Items();
  return index >= 0 && index < items.Count() ? items.Item(index) : nullptr;
}
void LabelsCount(TCall& c) { c.Return(c.As<TChartAxis>().Items().Count()); }
// Unlike AxisLabelAt, an index out of range throws here. The adapter is a child place that finds
// the label again through AxisLabelAt on each call rather than holding the item.
void LabelsItem(TCall& c) {
  const TAxisItems& items = c.As<TChartAxis>().Items();
  const std::int32_t index = c.Int(0);
  if (index < 0 || index >= items.Count()) IndexOutOfBounds(index);
  c.Return(com::Variant(
      NewAdapter(GetInterface("IAxisLabelsItem"),
                 c.Place->Child({.Item = AxisLabelAt, .Index = index, .Name = "Labels.Item"}), c.Host)
          .Get()));
}
// Returns the new label's index, Count - 1 after the add: with two labels already present it
// returns 2.
void LabelsAdd(TCall& c) {
  TAxisItems& items = c.As<TChartAxis>().Items();
  items.Add(c.Real(0), c.Text(1));
  c.Return(items.Count() - 1);
}
// Any item adapter held before the clear then finds no label.
void LabelsClear(TCall& c) { c.As<TChartAxis>().Items().Clear(); }
constexpr TParam kLabelIndex[] = {{"Index", com::VT_I4}};
// Text is optional, so Add can be called with just a value.
constexpr TParam kLabelAdd[] = {{"Value", com::VT_R8}, {"Text", com::VT_BSTR, nullptr, ""}};
// Short names for the axis' label properties; Visible maps to Labels, the axis property that shows
// or hides them.
constexpr TMember kIAxisLabelsRows[] = {
    Alias("Align", "LabelsAlign"),
    Alias("Angle", "LabelsAngle"),
    Property("DateTimeFormat"),
    Alias("Exponent", "LabelsExponent"),
    Alias("Font", "LabelsFont"),
    Alias("MultiLine", "LabelsMultiLine"),
    Alias("OnAxis", "LabelsOnAxis"),
    Property("RoundFirstLabel"),
    Alias("Separation", "LabelsSeparation"),
    Alias("Size", "LabelsSize"),
    Alias("Style", "LabelStyle"),
    Alias("ValueFormat", "AxisValuesFormat"),
    Alias("Visible", "Labels"),
    Computed("Count", LabelsCount, nullptr, com::VT_I4),
    Computed("Item", LabelsItem, nullptr, com::VT_DISPATCH, "IAxisLabelsItem", kLabelIndex),
    Method("Add", LabelsAdd, kLabelAdd, com::VT_I4),
    Method("Clear", LabelsClear),
};
// Without Derive, only the listed rows are published, even though the target is the axis itself.
constexpr TInterfaceDef kIAxisLabels{.Name = "IAxisLabels",
                                     .EngineClass = "TChartAxis",
                                     .Members = kIAxisLabelsRows,
                                     .Doc = "an axis' labels and its custom labels"};
// A custom label offers its TAxisItem properties plus the framed-box members.
constexpr TInterfaceDef kIAxisLabelsItem{.Name = "IAxisLabelsItem",
                                         .Base = "IKivCustomShape",
                                         .EngineClass = "TAxisItem",
                                         .Derive = true,
                                         .Doc = "one custom label of an axis"};

// The custom axes follow the standard five in the chart's axis list; a custom index counts
// from the first of them.
void AxesCustomCount(TCall& c) { c.Return(c.As<TCustomAxisPanel>().Axes().Count() - 5); }
// An index out of range returns no object instead of failing, unlike LabelsItem and RemoveCustom.
// With seven axes, CustomCount is 2, Custom(1) is the last axis and Custom(2) returns nothing.
void AxesCustom(TCall& c) {
  TCustomAxisPanel& chart = c.As<TCustomAxisPanel>();
  const std::int32_t index = c.Int(0);
  if (index < 0 || index >= chart.Axes().Count() - 5) {
    c.ReturnObject(nullptr);  // no such axis: no object, and no failure
    return;
  }
  // Custom index 0 is list position 5, the first axis after the standard five.
  TChartAxis* axis = chart.Axes()[index + 5];
  // The adapter holds the axis itself: it keeps following it when an axis before it goes.
  c.Return(com::Variant(
      NewAdapter(
          GetInterface("IAxis"),
          c.Place->Child({.Index = index, .Name = "Custom", .Object = axis, .Alive = axis->LivenessToken()}),
          c.Host)
          .Get()));
}
// The index is read back from the axis list, so the first custom axis, at position 5, returns 0.
void AxesAddCustom(TCall& c) {
  TCustomAxisPanel& chart = c.As<TCustomAxisPanel>();
  TChartAxis* axis = chart.CustomAxes()->Add();
  axis->SetHorizontal(c.Bool(0));
  c.Return(chart.Axes().IndexOf(axis) - 5);
}
// Destroying an axis detaches the series that used it as their custom axis (they return to
// the bottom or left axis).
void AxesRemoveCustom(TCall& c) {
  // A negative index does nothing, while an index past the last custom axis throws. The chart is
  // invalidated so the next paint no longer shows the removed axis.
  TCustomAxisPanel& chart = c.As<TCustomAxisPanel>();
  const std::int32_t index = c.Int(0);
  if (index < 0) return;
  if (index >= chart.Axes().Count() - 5) IndexOutOfBounds(index);
  delete chart.Axes()[index + 5];
  chart.Invalidate();
}
// Deleting from the end relies on each delete taking the axis out of Axes(), which makes the count
// fall until only the standard five remain.
void AxesRemoveAllCustom(TCall& c) {
  TCustomAxisPanel& chart = c.As<TCustomAxisPanel>();
  while (chart.Axes().Count() > 5) delete chart.Axes()[chart.Axes().Count() - 1];
  chart.Invalidate();
}
constexpr TParam kCustomIndex[] = {{"CustomAxisIndex", com::VT_I4}};
constexpr TParam kIsHorizontal[] = {{"IsHorizontal", com::VT_BOOL}};
// The standard axes are aliases for the chart's axis properties; Visible maps to AxisVisible and
// DrawAxesBeforeSeries to AxisBehind.
constexpr TMember kIAxesRows[] = {
    Alias("Left", "LeftAxis"),
    Alias("Top", "TopAxis"),
    Alias("Right", "RightAxis"),
    Alias("Bottom", "BottomAxis"),
    Alias("Depth", "DepthAxis"),
    Alias("Visible", "AxisVisible"),
    Alias("DrawAxesBeforeSeries", "AxisBehind"),
    Method("AddCustom", AxesAddCustom, kIsHorizontal, com::VT_I4),
    Computed("Custom", AxesCustom, nullptr, com::VT_DISPATCH, "IAxis", kCustomIndex),
    Computed("CustomCount", AxesCustomCount, nullptr, com::VT_I4),
    Method("RemoveCustom", AxesRemoveCustom, kCustomIndex),
    Method("RemoveAllCustom", AxesRemoveAllCustom),
};
constexpr TInterfaceDef kIAxes{
    .Name = "IAxes", .EngineClass = "TCustomAxisPanel", .Members = kIAxesRows, .Doc = "the chart's axes"};

// ---- Panel, aspect, zoom, scroll, page
constexpr TMember kIPanelRows[] = {Exclude("Name"), Exclude("View3DOptions"), Exclude("Zoom")};
// Drops Name, View3DOptions and Zoom from the derived properties; the 3D options and zooming are
// covered by IAspect and IZoom.
constexpr TInterfaceDef kIPanel{.Name = "IPanel",
                                .EngineClass = "TCustomKivPanelExtended",
                                .Derive = true,
                                .Members = kIPanelRows,
                                .Doc = "the chart panel: background, border, bevels and margins"};
constexpr TMember kIAspectRows[] = {Property("View3D"), Property("Chart3DPercent")};
// DerivePath takes the derived properties from the View3DOptions object; View3D and Chart3DPercent
// are listed as rows beside them.
constexpr TInterfaceDef kIAspect{.Name = "IAspect",
                                 .EngineClass = "TCustomKivPanel",
                                 .Derive = true,
                                 .DerivePath = "View3DOptions",
                                 .Members = kIAspectRows,
                                 .Doc = "the chart's 3D view"};
// The zoom settings belong to the chart the adapter is anchored on; the operations act on it.
TCustomChart& ZoomChart(const TCall& c) {
  // Uses the anchor when it is a chart and the host's chart when it is not, or when there is no
  // place.
  auto* chart = c.Place ? dynamic_cast<TCustomChart*>(c.Place->Anchor) : nullptr;
  return chart ? *chart : c.Host->HostChart();
}
void ZoomZoomed(TCall& c) { c.Return(ZoomChart(c).Zoomed()); }
void ZoomUndo(TCall& c) { ZoomChart(c).UndoZoom(); }
// The four integers are Left, Top, Right and Bottom, in that order.
void ZoomRect(TCall& c) { ZoomChart(c).ZoomRect(TRect{c.Int(0), c.Int(1), c.Int(2), c.Int(3)}); }
void ZoomPercent(TCall& c) {
  const double percent = c.Real(0);
  // NaN and infinities are rejected before they reach the engine; every finite value, negative or
  // zero included, is passed on.
  if (!std::isfinite(percent)) throw ChartException(KivMsg_InvalidPropertyValue);
  ZoomChart(c).ZoomPercent(percent);
}
constexpr TParam kZoomRect[] = {
    {"Left", com::VT_I4}, {"Top", com::VT_I4}, {"Right", com::VT_I4}, {"Bottom", com::VT_I4}};
constexpr TParam kZoomPercent[] = {{"PercentZoom", com::VT_R8}};
constexpr TMember kIZoomRows[] = {
    Computed("Zoomed", ZoomZoomed, nullptr, com::VT_BOOL),
    Method("Undo", ZoomUndo),
    Method("ZoomRect", ZoomRect, kZoomRect),
    Method("ZoomPercent", ZoomPercent, kZoomPercent),
};
constexpr TInterfaceDef kIZoom{.Name = "IZoom",
                               .EngineClass = "TKivZoom",
                               .Derive = true,
                               .Members = kIZoomRows,
                               .Doc = "zooming with the mouse"};
// Enable maps to AllowPanning and MouseButton to ScrollMouseButton on the chart.
constexpr TMember kIScrollRows[] = {Alias("Enable", "AllowPanning"),
                                    Alias("MouseButton", "ScrollMouseButton")};
constexpr TInterfaceDef kIScroll{.Name = "IScroll",
                                 .EngineClass = "TCustomChart",
                                 .Members = kIScrollRows,
                                 .Doc = "scrolling with the mouse"};

void PageCount(TCall& c) { c.Return(c.As<TCustomAxisPanel>().PageCount()); }
void PageNext(TCall& c) { c.As<TCustomAxisPanel>().NextPage(); }
void PagePrevious(TCall& c) { c.As<TCustomAxisPanel>().PreviousPage(); }
// Current maps to Page; Count, Next and Previous call the panel's paging.
constexpr TMember kIPageRows[] = {
    Alias("Current", "Page"),  Property("MaxPointsPerPage"),
    Property("ScaleLastPage"), Computed("Count", PageCount, nullptr, com::VT_I4),
    Method("Next", PageNext),  Method("Previous", PagePrevious),
};
constexpr TInterfaceDef kIPage{.Name = "IPage",
                               .EngineClass = "TCustomAxisPanel",
                               .Members = kIPageRows,
                               .Doc = "paging of long series"};

// ---- Callouts: the line and pointer from a mark to its point
constexpr TInterfaceDef kICallout{
    .Name = "ICallout", .EngineClass = "TCallout", .Derive = true, .Doc = "a line and pointer to a point"};
constexpr TInterfaceDef kIMarksCallout{.Name = "IMarksCallout",
                                       .Base = "ICallout",
                                       .EngineClass = "TMarksCallout",
                                       .Derive = true,
                                       .Doc = "the callout of a series' marks"};

}  // namespace

extern const TInterfaceDef kIKivPicture;  // picture.cpp

namespace {

// Each base in this list appears before the interfaces that name it as Base.
constexpr const TInterfaceDef* kAll[] = {
    &kIKivRect,       &kIKivPicture,     &kIKivCustomShape, &kIKivShapePosition,
    &kIKivShapePanel, &kITitles,         &kILegend,         &kILegendSymbol,
    &kIWall,          &kIWalls,          &kIAxisTitle,      &kIAxis,
    &kIAxisLabels,    &kIAxisLabelsItem, &kIAxes,           &kIPanel,
    &kIAspect,        &kIZoom,           &kIScroll,         &kIPage,
    &kICallout,       &kIMarksCallout,
};

}  // namespace

std::span<const TInterfaceDef* const> ChartInterfaces() { return kAll; }

}  // namespace kiv::automation
