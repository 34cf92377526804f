// The series factory: series of a class with a unique component name, functions attached to
// series, duplicates of series, and a series replaced by one of another class that keeps its
// data, links, place and name.
//
// Every routine leaves the chart as it was when it fails: a series or function made on the way
// is destroyed again before the error goes on.
#pragma once

#include <string>
#include <string_view>

#include "core/persistent.h"

namespace kiv {

class TChartSeries;
class TComponent;
class TCustomAxisPanel;
class TKivFunction;

// A new series of the class without a name, owned by owner when one is given. Raises "Cannot
// create %s" for a class that is not a creatable series class.
TChartSeries* NewSeriesOfClass(const TClassInfo& seriesClass, TComponent* owner);

// The first of prefix0, prefix1, ... that names no component owned by owner (prefix0 when
// there is no owner).
std::string UniqueComponentName(const TComponent* owner, std::string_view prefix);

// A new series of the class, named "Series<n>" uniquely among its owner's components and
// appended to the chart (when one is given), with a function of functionClass attached (when
// one is given). The owner is the given one, or the chart without one; but a chart that owns
// one of its series owns the new one too. A series made with neither owner nor chart belongs
// to the caller. Raises "Cannot create %s" for a class that is not a creatable series (or
// function) class.
TChartSeries* CreateSeriesOfClass(TComponent* owner, TCustomAxisPanel* chart, const TClassInfo& seriesClass,
                                  const TClassInfo* functionClass = nullptr);
// The same by class names, resolved through the class registry: "Class %s not found" for a
// name that no registered class has (such as a kind not built into this library). An empty
// function name attaches no function.
TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart, std::string_view seriesClassName,
                              std::string_view functionClassName = {});

// A new function of the class, owned by the series' owner, named "KivFunction<n>" and
// attached to the series (which frees a function it had).
TKivFunction* CreateFunctionOfClass(TChartSeries& series, const TClassInfo& functionClass);

// A copy of the series with its settings and values, of its class and with a function of its
// function's class, at the end of its chart's list.
TChartSeries* DuplicateSeries(TChartSeries& series);

// Replaces the series by a new one of another class: the new series takes over its settings,
// values, event handlers, data sources, the series computed from it, the tools pointing at it,
// its place in the chart's list and its name; the old series is destroyed and the reference
// designates the new one. Nothing happens when the class is the series' own.
void ReplaceSeriesClass(TChartSeries*& series, const TClassInfo& newClass);

}  // namespace kiv
