// The chart's parts other than series: framed boxes (titles, legend), walls, axes, the panel,
// the 3D aspect, zooming, scrolling and paging.
#include "automation/interfaces.h"
#include "engine/axispanel.h"

namespace kiv::automation {

namespace {

// ---- Framed boxes
constexpr TInterfaceDef kIKivCustomShape{
    .Name = "IKivCustomShape", .EngineClass = "TKivCustomShape", .Derive = true, .Doc = "a framed box"};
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
constexpr TInterfaceDef kILegendSymbol{
    .Name = "ILegendSymbol", .EngineClass = "TLegendSymbol", .Derive = true, .Doc = "the legend's symbols"};

// ---- Walls
constexpr TInterfaceDef kIWall{
    .Name = "IWall", .Base = "IKivCustomShape", .EngineClass = "TChartWall", .Derive = true, .Doc = "a wall"};
constexpr TMember kIWallsRows[] = {
    Alias("Back", "BackWall"),   Alias("Bottom", "BottomWall"),   Alias("Left", "LeftWall"),
    Alias("Right", "RightWall"), Alias("Visible", "View3DWalls"),
};
constexpr TInterfaceDef kIWalls{
    .Name = "IWalls", .EngineClass = "TCustomChart", .Members = kIWallsRows, .Doc = "the chart's walls"};

// ---- Axes
constexpr TInterfaceDef kIAxisTitle{.Name = "IAxisTitle",
                                    .Base = "IKivCustomShape",
                                    .EngineClass = "TChartAxisTitle",
                                    .Derive = true,
                                    .Doc = "an axis title"};
constexpr TInterfaceDef kIAxis{
    .Name = "IAxis", .EngineClass = "TChartAxis", .Derive = true, .Doc = "an axis"};
constexpr TMember kIAxesRows[] = {
    Alias("Left", "LeftAxis"),
    Alias("Top", "TopAxis"),
    Alias("Right", "RightAxis"),
    Alias("Bottom", "BottomAxis"),
    Alias("Depth", "DepthAxis"),
    Alias("Visible", "AxisVisible"),
    Alias("DrawAxesBeforeSeries", "AxisBehind"),
};
constexpr TInterfaceDef kIAxes{
    .Name = "IAxes", .EngineClass = "TCustomAxisPanel", .Members = kIAxesRows, .Doc = "the chart's axes"};

// ---- Panel, aspect, zoom, scroll, page
constexpr TMember kIPanelRows[] = {Exclude("Name"), Exclude("View3DOptions"), Exclude("Zoom")};
constexpr TInterfaceDef kIPanel{.Name = "IPanel",
                                .EngineClass = "TCustomKivPanelExtended",
                                .Derive = true,
                                .Members = kIPanelRows,
                                .Doc = "the chart panel: background, border, bevels and margins"};
constexpr TMember kIAspectRows[] = {Property("View3D"), Property("Chart3DPercent")};
constexpr TInterfaceDef kIAspect{.Name = "IAspect",
                                 .EngineClass = "TCustomKivPanel",
                                 .Derive = true,
                                 .DerivePath = "View3DOptions",
                                 .Members = kIAspectRows,
                                 .Doc = "the chart's 3D view"};
constexpr TInterfaceDef kIZoom{
    .Name = "IZoom", .EngineClass = "TKivZoom", .Derive = true, .Doc = "zooming with the mouse"};
constexpr TMember kIScrollRows[] = {Alias("Enable", "AllowPanning"),
                                    Alias("MouseButton", "ScrollMouseButton")};
constexpr TInterfaceDef kIScroll{.Name = "IScroll",
                                 .EngineClass = "TCustomChart",
                                 .Members = kIScrollRows,
                                 .Doc = "scrolling with the mouse"};

void PageCount(TCall& c) { c.Return(c.As<TCustomAxisPanel>().PageCount()); }
void PageNext(TCall& c) { c.As<TCustomAxisPanel>().NextPage(); }
void PagePrevious(TCall& c) { c.As<TCustomAxisPanel>().PreviousPage(); }
constexpr TMember kIPageRows[] = {
    Alias("Current", "Page"),  Property("MaxPointsPerPage"),
    Property("ScaleLastPage"), Computed("Count", PageCount, nullptr, com::VT_I4),
    Method("Next", PageNext),  Method("Previous", PagePrevious),
};
constexpr TInterfaceDef kIPage{.Name = "IPage",
                               .EngineClass = "TCustomAxisPanel",
                               .Members = kIPageRows,
                               .Doc = "paging of long series"};

constexpr const TInterfaceDef* kAll[] = {
    &kIKivCustomShape, &kIKivShapePosition, &kITitles, &kILegend, &kILegendSymbol, &kIWall,
    &kIWalls,          &kIAxisTitle,        &kIAxis,   &kIAxes,   &kIPanel,        &kIAspect,
    &kIZoom,           &kIScroll,           &kIPage,
};

}  // namespace

std::span<const TInterfaceDef* const> ChartInterfaces() { return kAll; }

}  // namespace kiv::automation
