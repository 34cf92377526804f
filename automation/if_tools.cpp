// Chart tools: the chart's tool list, which creates tools of the tool class table, and one
// interface per tool kind, each the published properties of its class.
#include <array>
#include <iterator>
#include <memory>
#include <string>

#include "automation/adapter.h"
#include "automation/class_tables.h"
#include "automation/interfaces.h"
#include "automation/series_ops.h"
#include "chart/factory.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axispanel.h"
#include "engine/tools.h"

namespace kiv::automation {

namespace {

// Every handler reaches the chart through this accessor, so a call on an object that is not a
// TCustomAxisPanel raises "Invalid class typecast" before any work is done.
TCustomAxisPanel& Chart(const TCall& c) { return c.As<TCustomAxisPanel>(); }

void ToolCount(TCall& c) { c.Return(Chart(c).Tools().Count()); }
void ToolItem(TCall& c) {
  const TChartTools& tools = Chart(c).Tools();
  // No interface name is passed, so ReturnObject picks one from the tool's class: a cursor tool
  // comes back through ICursorTool, since its Kind row sets ShowsClass.
  c.ReturnObject(tools[CheckIndex(c.Int(0), tools.Count())]);
}

// A new tool of the class table's class, owned by the chart and added to its tools; its index.
void AddTool(TCall& c) {
  TCustomAxisPanel& chart = Chart(c);
  const std::int32_t kind = c.Int(0);
  // The argument indexes ToolClassNames directly, so with a table of five names only 0 to 4 pass
  // and anything else raises an invalid-value error.
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(ToolClassNames)))
    throw KivException(KivMsg_InvalidPropertyValue);
  const TClassInfo* cls = FindClass(ToolClassNames[kind]);
  if (!cls) throw KivException(FormatMessage(KivMsg_ClassNotFound, {ToolClassNames[kind]}));
  // A class without a Create function cannot be instantiated, and a class outside the
  // TKivCustomTool tree cannot be added to the tool list.
  if (!cls->Create || !cls->InheritsFrom(TKivCustomTool::Info))
    throw KivException(FormatMessage(KivMsg_CannotCreateClass, {cls->Name}));
  std::unique_ptr<TPersistent> object = cls->Create(&chart);
  // Create hands back a TPersistent, so the cast is checked again at run time before the object is
  // treated as a tool.
  auto* tool = dynamic_cast<TKivCustomTool*>(object.get());
  if (!tool) throw KivException(FormatMessage(KivMsg_CannotCreateClass, {cls->Name}));
  object.release();
  // Ownership moves into a typed pointer, so if naming throws, the new tool is destroyed rather
  // than leaked.
  std::unique_ptr<TKivCustomTool> owned(tool);
  tool->SetName(UniqueComponentName(&chart, "ChartTool"));
  // The list takes the pointer here; tool stays usable below for the host notification and the
  // index lookup.
  chart.Tools().Add(owned.release());
  // Calls without a host skip the notification.
  if (c.Host) c.Host->ToolCreated(*tool);
  c.Return(chart.Tools().IndexOf(tool));
}
void DeleteTool(TCall& c) {
  TChartTools& tools = Chart(c).Tools();
  delete tools[CheckIndex(c.Int(0), tools.Count())];
}
void ClearTools(TCall& c) { Chart(c).Tools().Clear(); }

constexpr TParam kIndex[] = {{"Index", com::VT_I4}};
// The argument is declared as the EToolClass enumeration, whose values are the indexes into
// ToolClassNames.
constexpr TParam kToolClass[] = {{"ToolClass", com::VT_I4, "EToolClass"}};
// Count and Items have no put handler, so they are read-only; the Index parameter makes Items an
// indexed property.
constexpr TMember kIToolListRows[] = {
    Computed("Count", ToolCount, nullptr, com::VT_I4),
    Computed("Items", ToolItem, nullptr, com::VT_DISPATCH, "ITools", kIndex),
    Method("Add", AddTool, kToolClass, com::VT_I4),
    Method("Delete", DeleteTool, kIndex),
    Method("Clear", ClearTools),
};

// One tool kind: the interface shows the objects of its class.
constexpr TInterfaceDef Kind(const char* name, const char* base, const char* engineClass) {
  // Derive makes the class's published properties the interface's members, and ShowsClass hands
  // out objects of that class through this interface.
  return {.Name = name,
          .Base = base,
          .EngineClass = engineClass,
          .Derive = true,
          .Doc = "a tool kind",
          .ShowsClass = true};
}

// Every interface named as a Base appears earlier in this table than the interfaces that extend
// it.
constexpr TInterfaceDef kDefs[] = {
    {.Name = "IToolList",
     .EngineClass = "TCustomAxisPanel",
     .Members = kIToolListRows,
     .Doc = "the chart's tools"},
    Kind("ITools", nullptr, "TKivCustomTool"),
    Kind("ICustomToolSeries", "ITools", "TKivCustomToolSeries"),
    Kind("ICustomToolAxis", "ITools", "TKivCustomToolAxis"),
    Kind("ICursorTool", "ICustomToolSeries", "TCursorTool"),
    Kind("IDragMarksTool", "ICustomToolSeries", "TDragMarksTool"),
    Kind("IAxisArrowTool", "ICustomToolAxis", "TAxisArrowTool"),
    Kind("IDrawLineTool", "ICustomToolSeries", "TDrawLineTool"),
    Kind("INearestTool", "ICustomToolSeries", "TNearestTool"),
    Kind("IColorBandTool", "ICustomToolAxis", "TColorBandTool"),
    Kind("IColorLineTool", "ICustomToolAxis", "TColorLineTool"),
    Kind("IRotateTool", "ITools", "TRotateTool"),
    Kind("IMarksTipTool", "ICustomToolSeries", "TMarksTipTool"),
    Kind("IChartImageTool", "ICustomToolSeries", "TChartImageTool"),
    Kind("IAnnotationTool", "ITools", "TAnnotationTool"),
    Kind("IPageNumTool", "IAnnotationTool", "TPageNumTool"),
    Kind("IGridTransposeTool", "ITools", "TGridTransposeTool"),
    Kind("IExtraLegendTool", "ICustomToolSeries", "TExtraLegendTool"),
    Kind("ISeriesAnimationTool", "ICustomToolSeries", "TSeriesAnimationTool"),
    Kind("IGanttTool", "ICustomToolSeries", "TGanttTool"),
    Kind("IGridBandTool", "ICustomToolAxis", "TGridBandTool"),
    Kind("IPieTool", "ICustomToolSeries", "TPieTool"),
    Kind("IDragPointTool", "ICustomToolSeries", "TDragPointTool"),
};

// The pointers are built at compile time, and ToolInterfaces returns them as a span.
constexpr auto kAll = Addresses(kDefs);

}  // namespace

std::span<const TInterfaceDef* const> ToolInterfaces() { return kAll; }

}  // namespace kiv::automation
