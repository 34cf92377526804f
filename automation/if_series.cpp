// Series and their parts: the common series interface with its points, value lists and marks.
#include <string>

#include "automation/interfaces.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/series.h"
#include "engine/valuelist.h"

namespace kiv::automation {

namespace {

// A point index of the series; raises "List index out of bounds (%d)" outside 0 .. Count - 1.
std::int32_t PointIndex(const TCall& c, const TChartSeries& s, std::size_t arg = 0) {
  const std::int32_t i = c.Int(arg);
  if (i < 0 || i >= s.Count())
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(i)}));
  return i;
}

void Add(TCall& c) {
  c.Return(c.As<TChartSeries>().Add(c.Real(0), c.Text(1), static_cast<TColor>(c.Int(2))));
}
void AddXY(TCall& c) {
  c.Return(c.As<TChartSeries>().AddXY(c.Real(0), c.Real(1), c.Text(2), static_cast<TColor>(c.Int(3))));
}
void AddNull(TCall& c) { c.Return(c.As<TChartSeries>().AddNull(c.Text(0))); }
void AddNullXY(TCall& c) { c.Return(c.As<TChartSeries>().AddNullXY(c.Real(0), c.Real(1), c.Text(2))); }
void Clear(TCall& c) { c.As<TChartSeries>().Clear(); }
void Count(TCall& c) { c.Return(c.As<TChartSeries>().Count()); }
void VisibleCount(TCall& c) { c.Return(c.As<TChartSeries>().VisibleCount()); }
void Delete(TCall& c) {
  auto& s = c.As<TChartSeries>();
  s.Delete(PointIndex(c, s));
}
void FillSampleValues(TCall& c) { c.As<TChartSeries>().FillSampleValues(c.Int(0)); }
void GetPointValue(TCall& c) {
  const auto& s = c.As<TChartSeries>();
  c.Return(s.PointValue(PointIndex(c, s)));
}
void PutPointValue(TCall& c) {
  auto& s = c.As<TChartSeries>();
  s.SetPointValue(PointIndex(c, s), c.Real(1));
}
void GetPointLabel(TCall& c) {
  const auto& s = c.As<TChartSeries>();
  c.Return(s.PointLabel(PointIndex(c, s)));
}
void PutPointLabel(TCall& c) {
  auto& s = c.As<TChartSeries>();
  s.SetPointLabel(PointIndex(c, s), c.Text(1));
}
void GetPointColor(TCall& c) {
  const auto& s = c.As<TChartSeries>();
  c.Return(static_cast<std::int32_t>(s.PointColor(PointIndex(c, s))));
}
void PutPointColor(TCall& c) {
  auto& s = c.As<TChartSeries>();
  s.SetPointColor(PointIndex(c, s), static_cast<TColor>(c.Int(1)));
}
void IsNull(TCall& c) {
  const auto& s = c.As<TChartSeries>();
  c.Return(s.IsNull(PointIndex(c, s)));
}
void SetNull(TCall& c) {
  auto& s = c.As<TChartSeries>();
  s.SetNull(PointIndex(c, s));
}

constexpr TParam kIndex[] = {{"Index", com::VT_I4}};
constexpr TParam kAdd[] = {
    {"Value", com::VT_R8}, {"Label", com::VT_BSTR, nullptr, ""}, {"Color", com::VT_I4, nullptr, "536870912"}};
constexpr TParam kAddXY[] = {{"X", com::VT_R8},
                             {"Y", com::VT_R8},
                             {"Label", com::VT_BSTR, nullptr, ""},
                             {"Color", com::VT_I4, nullptr, "536870912"}};
constexpr TParam kLabel[] = {{"Label", com::VT_BSTR, nullptr, ""}};
constexpr TParam kNullXY[] = {{"X", com::VT_R8}, {"Y", com::VT_R8}, {"Label", com::VT_BSTR, nullptr, ""}};
constexpr TParam kNumValues[] = {{"NumValues", com::VT_I4, nullptr, "0"}};

constexpr TMember kISeriesRows[] = {
    Alias("Color", "SeriesColor"),
    Alias("HorizontalAxis", "HorizAxis"),
    Alias("VerticalAxis", "VertAxis"),
    Alias("LabelsSource", "XLabelsSource"),
    Computed("Count", Count, nullptr, com::VT_I4),
    Computed("VisibleCount", VisibleCount, nullptr, com::VT_I4),
    Computed("PointValue", GetPointValue, PutPointValue, com::VT_R8, nullptr, kIndex),
    Computed("PointLabel", GetPointLabel, PutPointLabel, com::VT_BSTR, nullptr, kIndex),
    Computed("PointColor", GetPointColor, PutPointColor, com::VT_I4, nullptr, kIndex),
    Method("Add", Add, kAdd, com::VT_I4),
    Method("AddXY", AddXY, kAddXY, com::VT_I4),
    Method("AddNull", AddNull, kLabel, com::VT_I4),
    Method("AddNullXY", AddNullXY, kNullXY, com::VT_I4),
    Method("Delete", Delete, kIndex),
    Method("Clear", Clear),
    Method("IsNull", IsNull, kIndex, com::VT_BOOL),
    Method("SetNull", SetNull, kIndex),
    Method("FillSampleValues", FillSampleValues, kNumValues),
};
constexpr TInterfaceDef kISeries{.Name = "ISeries",
                                 .EngineClass = "TChartSeries",
                                 .Derive = true,
                                 .Members = kISeriesRows,
                                 .Doc = "a series of the chart"};

void ValueCount(TCall& c) { c.Return(c.As<TChartValueList>().Count()); }
void GetValue(TCall& c) {
  const auto& list = c.As<TChartValueList>();
  const std::int32_t i = c.Int(0);
  if (i < 0 || i >= list.Count())
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(i)}));
  c.Return(list.Value(i));
}
void PutValue(TCall& c) {
  auto& list = c.As<TChartValueList>();
  const std::int32_t i = c.Int(0);
  if (i < 0 || i >= list.Count())
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(i)}));
  list.SetValue(i, c.Real(1));
}
constexpr TMember kIValueListRows[] = {
    Computed("Count", ValueCount, nullptr, com::VT_I4),
    Computed("Value", GetValue, PutValue, com::VT_R8, nullptr, kIndex),
};
constexpr TInterfaceDef kIValueList{.Name = "IValueList",
                                    .EngineClass = "TChartValueList",
                                    .Derive = true,
                                    .Members = kIValueListRows,
                                    .Doc = "one list of a series' values"};

constexpr TInterfaceDef kIMarks{.Name = "IMarks",
                                .Base = "IKivCustomShape",
                                .EngineClass = "TSeriesMarks",
                                .Derive = true,
                                .Doc = "a series' point marks"};

constexpr const TInterfaceDef* kAll[] = {&kISeries, &kIValueList, &kIMarks};

}  // namespace

std::span<const TInterfaceDef* const> SeriesInterfaces() { return kAll; }

}  // namespace kiv::automation
