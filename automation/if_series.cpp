// Series and their parts: the common series interface with its points, value lists, marks,
// function and data sources, and the "as..." views onto the interfaces of each series kind.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "automation/class_tables.h"
#include "automation/interfaces.h"
#include "automation/messages.h"
#include "automation/series_ops.h"
#include "chart/factory.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/messages.h"
#include "engine/series.h"
#include "engine/valuelist.h"
#include "platform/com/guarded.h"

namespace kiv::automation {

namespace {

// A point index of the series (argument arg).
std::int32_t PointIndex(const TCall& c, const TChartSeries& s, std::size_t arg = 0) {
  // CheckIndex returns the index it accepted, so this reads and checks in one step; with 5 points,
  // 0 to 4 pass.
  return CheckIndex(c.Int(arg), s.Count());
}

TChartSeries& Series(const TCall& c) { return c.As<TChartSeries>(); }

// Screen positions and the mouse need a chart, so a series that is not on a chart fails here with
// "no parent chart".
TCustomAxisPanel& ChartOf(const TChartSeries& s) {
  if (!s.ParentChart()) throw ChartException(KivMsg_NoParentChart);
  return *s.ParentChart();
}

// ---- Points

void Add(TCall& c) { c.Return(Series(c).Add(c.Real(0), c.Text(1), static_cast<TColor>(c.Int(2)))); }
void AddXY(TCall& c) {
  // The colour crosses as an integer and is cast to TColor; Label and Color are optional (see
  // kAddXY).
  c.Return(Series(c).AddXY(c.Real(0), c.Real(1), c.Text(2), static_cast<TColor>(c.Int(3))));
}
void AddNull(TCall& c) { c.Return(Series(c).AddNull(c.Text(0))); }
void AddNullXY(TCall& c) { c.Return(Series(c).AddNullXY(c.Real(0), c.Real(1), c.Text(2))); }
void Clear(TCall& c) { Series(c).Clear(); }
void Count(TCall& c) { c.Return(Series(c).Count()); }
void VisibleCount(TCall& c) { c.Return(Series(c).VisibleCount()); }
void FirstValueIndex(TCall& c) { c.Return(Series(c).FirstValueIndex()); }
void LastValueIndex(TCall& c) { c.Return(Series(c).LastValueIndex()); }
void Delete(TCall& c) {
  auto& s = Series(c);
  s.Delete(PointIndex(c, s));
}
// Start and Quantity go to the series as given; the range rules are the series' own.
void DeleteRange(TCall& c) { Series(c).DeleteRange(c.Int(0), c.Int(1)); }
void SwapValues(TCall& c) {
  auto& s = Series(c);
  // Both indexes are checked before the swap, so an out-of-range one throws with nothing swapped.
  s.SwapValues(PointIndex(c, s, 0), PointIndex(c, s, 1));
}
void SortByLabels(TCall& c) {
  const std::int32_t order = c.Int(0);
  // The order must lie between loNone and loDescending, inclusive.
  if (order < loNone || order > loDescending) throw KivException(KivMsg_InvalidPropertyValue);
  Series(c).SortByLabels(static_cast<TChartListOrder>(order));
}
// NumValues defaults to 0 (see kNumValues); what 0 means is up to the series.
void FillSampleValues(TCall& c) { Series(c).FillSampleValues(c.Int(0)); }
void GetPointValue(TCall& c) {
  const auto& s = Series(c);
  c.Return(s.PointValue(PointIndex(c, s)));
}
void PutPointValue(TCall& c) {
  auto& s = Series(c);
  // The point index is argument 0 and the new value argument 1.
  s.SetPointValue(PointIndex(c, s), c.Real(1));
}
void GetPointLabel(TCall& c) {
  const auto& s = Series(c);
  c.Return(s.PointLabel(PointIndex(c, s)));
}
void PutPointLabel(TCall& c) {
  auto& s = Series(c);
  s.SetPointLabel(PointIndex(c, s), c.Text(1));
}
// The colour the point is drawn with: its own, else the palette's or the series' colour.
void GetPointColor(TCall& c) {
  const auto& s = Series(c);
  c.Return(static_cast<std::int32_t>(s.PointColor(PointIndex(c, s))));
}
void PutPointColor(TCall& c) {
  auto& s = Series(c);
  // The colour arrives as an integer and is stored as the point's own colour.
  s.SetPointColor(PointIndex(c, s), static_cast<TColor>(c.Int(1)));
}
void ValueMarkText(TCall& c) {
  const auto& s = Series(c);
  c.Return(s.ValueMarkText(PointIndex(c, s)));
}
void IsNull(TCall& c) {
  const auto& s = Series(c);
  c.Return(s.IsNull(PointIndex(c, s)));
}
void SetNull(TCall& c) {
  auto& s = Series(c);
  s.SetNull(PointIndex(c, s));
}
// isfinite is false for NaN and for both infinities, so all three give true; the series itself is
// not used.
void IsNan(TCall& c) { c.Return(!std::isfinite(c.Real(0))); }

// ---- Arrays

// The series gets exactly n points: X and Y from the arrays (X 0, 1, 2 ... without one).
void AddArray(TCall& c) {
  auto& s = Series(c);
  const std::int32_t n = c.Int(0);
  // A negative size is rejected before any array is read or any point is changed.
  if (n < 0) throw com::ComError(com::E_INVALIDARG, "The array size must not be negative");
  // The copies are declared before lists, so any storage the spans point into lives until
  // SetPoints returns.
  std::vector<double> yCopy, xCopy;
  const TListValues lists[] = {
      {s.YValues(), ArrayNumbers(c, 1, static_cast<std::size_t>(n), yCopy)},
      {s.XValues(),
       c.Array(2) ? ArrayNumbers(c, 2, static_cast<std::size_t>(n), xCopy) : std::span<const double>()},
  };
  SetPoints(s, n, lists);
}

// ---- Screen positions and texts

void CalcXPos(TCall& c) {
  const auto& s = Series(c);
  // Called only for its check: without a parent chart the call fails before any position is
  // computed.
  ChartOf(s);
  c.Return(s.CalcXPos(PointIndex(c, s)));
}
void CalcYPos(TCall& c) {
  const auto& s = Series(c);
  ChartOf(s);
  c.Return(s.CalcYPos(PointIndex(c, s)));
}
// One handler for the four Calc*Value rows; the member pointer picks the series method.
template <std::int32_t (TChartSeries::*F)(double) const>
void PositionOfValue(TCall& c) {
  const auto& s = Series(c);
  ChartOf(s);
  c.Return((s.*F)(c.Real(0)));
}
// One handler for X and Y screen-to-value conversion; the chart check comes first, as with
// positions.
template <double (TChartSeries::*F)(std::int32_t) const>
void ValueOfPosition(TCall& c) {
  const auto& s = Series(c);
  ChartOf(s);
  c.Return((s.*F)(c.Int(0)));
}
// Converting a value to text needs no chart, so no check is made.
template <std::string (TChartSeries::*F)(double) const>
void TextOfValue(TCall& c) {
  c.Return((Series(c).*F)(c.Real(0)));
}
void Clicked(TCall& c) {
  const auto& s = Series(c);
  // Without a parent chart the answer is -1 instead of an error.
  c.Return(s.ParentChart() ? s.Clicked(c.Int(0), c.Int(1)) : -1);
}
void GetMousePoint(TCall& c) {
  const auto& s = Series(c);
  // The cursor position comes from the chart, so without one the call fails; the point is then
  // hit-tested like Clicked.
  const TPoint p = ChartOf(s).GetCursorPos();
  c.Return(s.Clicked(p.x, p.y));
}
void MouseValues(TCall& c) {
  const auto& s = Series(c);
  const TPoint p = ChartOf(s).GetCursorPos();
  // The cursor is converted to X and Y values through the series' own axes and returned as a new
  // point object.
  c.Return(com::Variant(NewPoint2D(s.XScreenToValue(p.x), s.YScreenToValue(p.y)).Get()));
}

// ---- Legend

void LegendString(TCall& c) {
  const auto& s = Series(c);
  const std::int32_t style = c.Int(1);
  // The style must lie between ltsPlain and ltsXAndPercent, inclusive.
  if (style < ltsPlain || style > ltsXAndPercent) throw KivException(KivMsg_InvalidPropertyValue);
  c.Return(s.LegendString(PointIndex(c, s), static_cast<TLegendTextStyle>(style)));
}
void LegendItemColor(TCall& c) {
  const auto& s = Series(c);
  c.Return(static_cast<std::int32_t>(s.LegendItemColor(PointIndex(c, s))));
}
void CountLegendItems(TCall& c) { c.Return(Series(c).CountLegendItems()); }
void LegendToValueIndex(TCall& c) {
  const auto& s = Series(c);
  // The index is checked against the count of legend items, which need not equal the count of
  // points.
  c.Return(s.LegendToValueIndex(CheckIndex(c.Int(0), s.CountLegendItems())));
}

// The largest (or smallest) value of a value list among the displayed points; 0 without any.
template <bool Max>
void VisibleExtreme(TCall& c) {
  const auto& s = Series(c);
  // The list number is checked against how many value lists the series has: 0 is X and 1 is Y,
  // then the others.
  const TChartValueList& list = *s.ValuesList()[CheckIndex(c.Int(0), s.ValuesList().Count())];
  // First and last are clamped to the list; with first -1, last 9 and 5 values, points 0 to 4 are
  // scanned, and when first passes last the result stays 0.
  const std::int32_t first = std::max(0, s.FirstValueIndex());
  const std::int32_t last = std::min(s.LastValueIndex(), list.Count() - 1);
  double out = 0;
  for (std::int32_t i = first; i <= last; ++i)
    if (i == first || (Max ? list.Value(i) > out : list.Value(i) < out)) out = list.Value(i);
  c.Return(out);
}

// ---- Other series and axes

void AssignValues(TCall& c) {
  auto& s = Series(c);
  const TCustomAxisPanel& chart = ChartOf(s);
  // The series copies its values from another series, picked by its position in the same chart.
  s.AssignValues(chart.Series(CheckIndex(c.Int(0), chart.SeriesCount())));
}
void CheckDataSource(TCall& c) { Series(c).CheckDataSource(); }
void RefreshSeries(TCall& c) { Series(c).RefreshSeries(); }

template <bool Horizontal>
void GetAxisCustom(TCall& c) {
  const auto& s = Series(c);
  const TChartAxis* axis = Horizontal ? s.CustomHorizAxis() : s.CustomVertAxis();
  const TChartCustomAxes* axes = s.ParentChart() ? s.ParentChart()->CustomAxes() : nullptr;
  // -1 when the series has no custom axis of that kind or is not on a chart; otherwise the axis'
  // position among the chart's custom axes.
  c.Return(axis && axes ? axes->IndexOf(axis) : -1);
}
template <bool Horizontal>
void PutAxisCustom(TCall& c) {
  auto& s = Series(c);
  const TChartCustomAxes* axes = ChartOf(s).CustomAxes();
  // The index is checked against the chart's custom axes, or against 0 when the chart has none, so
  // an index is only accepted when there are axes.
  const std::int32_t i = CheckIndex(c.Int(0), axes ? axes->Count() : 0);
  if (Horizontal) {
    s.SetCustomHorizAxis(axes->Items(i));
  } else {
    s.SetCustomVertAxis(axes->Items(i));
  }
}
void DisconnectAxisCustom(TCall& c) {
  auto& s = Series(c);
  // True detaches the horizontal custom axis and false the vertical one; only one is cleared per
  // call.
  if (c.Bool(0)) {
    s.SetCustomHorizAxis(nullptr);
  } else {
    s.SetCustomVertAxis(nullptr);
  }
}

// ---- Data sources and functions

// The names of the series the series is computed from, joined by ","; empty otherwise.
void GetDataSource(TCall& c) {
  std::string names;
  for (const TComponent* source : Series(c).DataSources()) {
    // Sources that are not series are skipped, so two series sources give "Series1,Series2".
    if (!dynamic_cast<const TChartSeries*>(source)) continue;
    if (!names.empty()) names += ',';
    names += source->Name();
  }
  c.Return(names);
}

// Replaces the series' sources; on a failure the earlier sources are restored.
void SetSources(TChartSeries& s, const std::vector<TComponent*>& sources) {
  // The old list is copied first because clearing the sources below changes what DataSources
  // returns.
  const std::vector<TComponent*> old = s.DataSources();
  try {
    s.SetDataSource(nullptr);
    for (TComponent* source : sources) s.AddDataSource(source);
  } catch (...) {
    s.SetDataSource(nullptr);
    for (TComponent* source : old) s.AddDataSource(source);
    // The caller still receives the original error after the restore.
    throw;
  }
}

void PutDataSource(TCall& c) {
  auto& s = Series(c);
  const com::Variant& v = c.Value();
  // An object must wrap a series; it becomes the only source.
  if (com::IDispatch* object = ObjectOf(v)) {
    auto* source = dynamic_cast<TChartSeries*>(EngineObjectOf(object));
    if (!source) throw ChartException(KivMsg_DataSourceNotSeries);
    SetSources(s, {source});
    return;
  }
  // An empty or null value clears every source.
  if (v.IsEmpty() || v.Type() == com::VT_NULL) {
    s.SetDataSource(nullptr);
    return;
  }
  const std::string text = v.ToString();
  // A "DSN=" prefix, in any letter case, asks for a database, which fails here.
  if (text.size() >= 4 && SameText(text.substr(0, 4), "DSN="))
    throw ChartException(KivMsg_DatabaseNotAvailable);
  std::vector<TComponent*> sources;
  std::size_t start = 0;
  // Splitting runs while start is at most the length, so a trailing comma yields a final empty
  // name, which is skipped; "a,,b" gives "a", then "", then "b".
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string name = text.substr(start, comma - start);
    name.erase(0, name.find_first_not_of(' '));
    // Only spaces are trimmed; an all-space name ends up empty and is skipped.
    name.erase(name.find_last_not_of(' ') + 1);
    // Names are looked up in the series' owner; unknown names are skipped, and without an owner
    // the series ends up with no sources.
    if (!name.empty() && s.Owner())
      if (TComponent* found = s.Owner()->FindComponent(name)) sources.push_back(found);
    start = comma + 1;
  }
  SetSources(s, sources);
}

// No database query is ever attached in this library: nothing to free.
void FreeDatasource(TCall& c) { Series(c); }

void SetFunction(TCall& c) {
  auto& s = Series(c);
  const std::int32_t kind = c.Int(0);
  // The kind must be an index of FunctionClassNames.
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(FunctionClassNames)))
    throw KivException(KivMsg_InvalidPropertyValue);
  // Kind 0 removes the function instead of creating one.
  if (kind == 0) {
    s.SetFunction(nullptr);
    return;
  }
  const TClassInfo* cls = FindClass(FunctionClassNames[kind]);
  if (!cls) throw KivException(FormatMessage(KivMsg_ClassNotFound, {FunctionClassNames[kind]}));
  TKivFunction* function = CreateFunctionOfClass(s, *cls);
  // The host, if there is one, is told about the new function.
  if (c.Host) c.Host->FunctionCreated(*function);
}

TPersistent* FunctionOf(TPersistent& series, std::int32_t) {
  // The index is ignored; the result is null while the series has no function.
  return static_cast<TChartSeries&>(series).FunctionType();
}

// The series' function with the interface of its class; without one, an adapter that finds
// the function the series has at each call (and fails while it has none).
void GetFunctionType(TCall& c) {
  auto& s = Series(c);
  if (TKivFunction* f = s.FunctionType()) {
    c.ReturnObject(f);
    return;
  }
  // The child place runs FunctionOf at each call, so the adapter follows whatever function the
  // series has at that time.
  c.Return(com::Variant(NewAdapter(GetInterface("IKivFunction"),
                                   c.Place->Child({.Item = FunctionOf, .Index = -1, .Name = "FunctionType"}),
                                   c.Host)
                            .Get()));
}

// The last entry of the series class table that the series belongs to; 0 for none.
void SeriesType(TCall& c) {
  const auto& s = Series(c);
  std::int32_t kind = 0;
  for (std::int32_t k = 0; k < static_cast<std::int32_t>(std::size(SeriesClassNames)); ++k)
    if (const TClassInfo* cls = FindClass(SeriesClassNames[k]); cls && s.InheritsFrom(*cls)) kind = k;
  c.Return(kind);
}

void SeriesLink(TCall& c) { c.Return(ComponentLinkOf(Series(c))); }

// ---- Value lists

TPersistent* ValueListAt(TPersistent& series, std::int32_t index) {
  const TChartValueLists& lists = static_cast<TChartSeries&>(series).ValuesList();
  // An index past the end gives null rather than a list.
  return index < lists.Count() ? lists[index] : nullptr;
}

void GetValueLists(TCall& c) {
  // Called only to check that the object is a series before it is wrapped.
  Series(c);
  // The IValueLists adapter sits on the series' own place, which is why that interface names
  // TChartSeries as its engine class.
  c.Return(com::Variant(NewAdapter(GetInterface("IValueLists"), *c.Place, c.Host).Get()));
}
void ValueListsCount(TCall& c) { c.Return(Series(c).ValuesList().Count()); }
void ValueListsItem(TCall& c) {
  // The index is checked against the series' value lists before the adapter is made.
  const std::int32_t i = CheckIndex(c.Int(0), Series(c).ValuesList().Count());
  c.Return(
      com::Variant(NewAdapter(GetInterface("IValueList"),
                              c.Place->Child({.Item = ValueListAt, .Index = i, .Name = "ValueLists"}), c.Host)
                       .Get()));
}

TChartValueList& List(const TCall& c) { return c.As<TChartValueList>(); }
void ValueCount(TCall& c) { c.Return(List(c).Count()); }
void GetValue(TCall& c) {
  const auto& list = List(c);
  // The value index is checked against the list's count.
  c.Return(list.Value(CheckIndex(c.Int(0), list.Count())));
}
void PutValue(TCall& c) {
  auto& list = List(c);
  // The index is checked against the list's count before the value is written.
  list.SetValue(CheckIndex(c.Int(0), list.Count()), c.Real(1));
}
void ListName(TCall& c) { c.Return(List(c).Name()); }
// One handler for the five statistic properties; the member pointer picks the one.
template <double (TChartValueList::*F)() const>
void ListStatistic(TCall& c) {
  c.Return((List(c).*F)());
}
void Locate(TCall& c) { c.Return(List(c).Locate(c.Real(0))); }
void FillSequence(TCall& c) { List(c).FillSequence(); }
void Sort(TCall& c) { List(c).Sort(); }

// ---- Tables

constexpr TParam kIndex[] = {{"Index", com::VT_I4}};
// Label and Color may be left out; their defaults are written as text.
constexpr TParam kAdd[] = {
    {"Value", com::VT_R8}, {"Label", com::VT_BSTR, nullptr, ""}, {"Color", com::VT_I4, nullptr, "536870912"}};
constexpr TParam kAddXY[] = {{"X", com::VT_R8},
                             {"Y", com::VT_R8},
                             {"Label", com::VT_BSTR, nullptr, ""},
                             {"Color", com::VT_I4, nullptr, "536870912"}};
constexpr TParam kLabel[] = {{"Label", com::VT_BSTR, nullptr, ""}};
constexpr TParam kNullXY[] = {{"X", com::VT_R8}, {"Y", com::VT_R8}, {"Label", com::VT_BSTR, nullptr, ""}};
constexpr TParam kNumValues[] = {{"NumValues", com::VT_I4, nullptr, "0"}};
// XArray defaults to "", which is not an array, so AddArray falls back to numbering X.
constexpr TParam kAddArray[] = {
    {"ArraySize", com::VT_I4}, {"YArray", com::VT_VARIANT}, {"XArray", com::VT_VARIANT, nullptr, ""}};
constexpr TParam kRange[] = {{"Start", com::VT_I4}, {"Quantity", com::VT_I4}};
constexpr TParam kSwap[] = {{"A", com::VT_I4}, {"B", com::VT_I4}};
constexpr TParam kOrder[] = {{"Order", com::VT_I4, "EValueListOrder"}};
constexpr TParam kValue[] = {{"Value", com::VT_R8}};
constexpr TParam kPixel[] = {{"Pixel", com::VT_I4}};
constexpr TParam kXYPixels[] = {{"X", com::VT_I4}, {"Y", com::VT_I4}};
constexpr TParam kLegendString[] = {{"Index", com::VT_I4}, {"Style", com::VT_I4, "ELegendTextStyle"}};
constexpr TParam kList[] = {{"List", com::VT_I4}};
constexpr TParam kSeriesIndex[] = {{"SeriesIndex", com::VT_I4}};
constexpr TParam kIsHorizontal[] = {{"IsHorizontal", com::VT_BOOL}};
// SurePrompt defaults to 0 and is not read by FreeDatasource.
constexpr TParam kSurePrompt[] = {{"SurePrompt", com::VT_BOOL, nullptr, "0"}};
constexpr TParam kFunction[] = {{"Function", com::VT_I4, "EFunctionType"}};

constexpr TMember kISeriesRows[] = {
    // Released members keep their numbers: new ones only ever come after them.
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
    Computed("FirstValueIndex", FirstValueIndex, nullptr, com::VT_I4),
    Computed("LastValueIndex", LastValueIndex, nullptr, com::VT_I4),
    Computed("ValueLists", GetValueLists, nullptr, com::VT_DISPATCH, "IValueLists"),
    Computed("FunctionType", GetFunctionType, nullptr, com::VT_DISPATCH, "IKivFunction"),
    Method("ValueMarkText", ValueMarkText, kIndex, com::VT_BSTR),
    Method("AddArray", AddArray, kAddArray, com::VT_I4),
    Method("DeleteRange", DeleteRange, kRange),
    Method("SwapValues", SwapValues, kSwap),
    Method("SortByLabels", SortByLabels, kOrder),
    Method("CheckDataSource", CheckDataSource),
    Method("RefreshSeries", RefreshSeries),
    Method("CalcXPos", CalcXPos, kIndex, com::VT_I4),
    Method("CalcYPos", CalcYPos, kIndex, com::VT_I4),
    Method("CalcXPosValue", PositionOfValue<&TChartSeries::CalcXPosValue>, kValue, com::VT_I4),
    Method("CalcYPosValue", PositionOfValue<&TChartSeries::CalcYPosValue>, kValue, com::VT_I4),
    Method("CalcXSizeValue", PositionOfValue<&TChartSeries::CalcXSizeValue>, kValue, com::VT_I4),
    Method("CalcYSizeValue", PositionOfValue<&TChartSeries::CalcYSizeValue>, kValue, com::VT_I4),
    Method("XScreenToValue", ValueOfPosition<&TChartSeries::XScreenToValue>, kPixel, com::VT_R8),
    Method("YScreenToValue", ValueOfPosition<&TChartSeries::YScreenToValue>, kPixel, com::VT_R8),
    Method("XValueToText", TextOfValue<&TChartSeries::XValueToText>, kValue, com::VT_BSTR),
    Method("YValueToText", TextOfValue<&TChartSeries::YValueToText>, kValue, com::VT_BSTR),
    Method("Clicked", Clicked, kXYPixels, com::VT_I4),
    Method("GetMousePoint", GetMousePoint, {}, com::VT_I4),
    Method("MouseValues", MouseValues, {}, com::VT_DISPATCH, "IKivPoint2D"),
    Method("LegendString", LegendString, kLegendString, com::VT_BSTR),
    Method("LegendItemColor", LegendItemColor, kIndex, com::VT_I4),
    Method("CountLegendItems", CountLegendItems, {}, com::VT_I4),
    Method("LegendToValueIndex", LegendToValueIndex, kIndex, com::VT_I4),
    Method("MaxVisibleValue", VisibleExtreme<true>, kList, com::VT_R8),
    Method("MinVisibleValue", VisibleExtreme<false>, kList, com::VT_R8),
    Method("AssignValues", AssignValues, kSeriesIndex),
    Computed("HorizontalAxisCustom", GetAxisCustom<true>, PutAxisCustom<true>, com::VT_I4),
    Computed("VerticalAxisCustom", GetAxisCustom<false>, PutAxisCustom<false>, com::VT_I4),
    Method("DisconnectAxisCustom", DisconnectAxisCustom, kIsHorizontal),
    Computed("DataSource", GetDataSource, PutDataSource, com::VT_VARIANT),
    Alias("DatasourceType", "Tag"),
    Method("FreeDatasource", FreeDatasource, kSurePrompt),
    Method("SetFunction", SetFunction, kFunction),
    Computed("SeriesType", SeriesType, nullptr, com::VT_I4, "ESeriesClass"),
    Computed("SeriesLink", SeriesLink, nullptr, com::VT_I4),
    Method("IsNan", IsNan, kValue, com::VT_BOOL),
#define KIV_VIEW(Name, Class, Interface) View("as" #Name, Class, Interface),
#include "automation/series_views.def"
#undef KIV_VIEW
};
// Derive is set for ISeries, the interface every series object is shown through.
constexpr TInterfaceDef kISeries{.Name = "ISeries",
                                 .EngineClass = "TChartSeries",
                                 .Derive = true,
                                 .Members = kISeriesRows,
                                 .Doc = "a series of the chart"};

constexpr TMember kIValueListsRows[] = {
    Computed("Count", ValueListsCount, nullptr, com::VT_I4),
    Computed("Items", ValueListsItem, nullptr, com::VT_DISPATCH, "IValueList", kIndex),
};
// The engine class is the series, because this interface works on the series' own place.
constexpr TInterfaceDef kIValueLists{.Name = "IValueLists",
                                     .EngineClass = "TChartSeries",
                                     .Members = kIValueListsRows,
                                     .Doc = "all value lists of a series: X, Y, then the others"};

// Value, Count and the statistics all act on the one list the adapter finds through its place.
constexpr TMember kIValueListRows[] = {
    Computed("Count", ValueCount, nullptr, com::VT_I4),
    Computed("Value", GetValue, PutValue, com::VT_R8, nullptr, kIndex),
    Computed("Name", ListName, nullptr, com::VT_BSTR),
    Computed("Total", ListStatistic<&TChartValueList::Total>, nullptr, com::VT_R8),
    Computed("TotalABS", ListStatistic<&TChartValueList::TotalABS>, nullptr, com::VT_R8),
    Computed("MaxValue", ListStatistic<&TChartValueList::MaxValue>, nullptr, com::VT_R8),
    Computed("MinValue", ListStatistic<&TChartValueList::MinValue>, nullptr, com::VT_R8),
    Computed("Range", ListStatistic<&TChartValueList::Range>, nullptr, com::VT_R8),
    Method("Locate", Locate, kValue, com::VT_I4),
    Method("FillSequence", FillSequence),
    Method("Sort", Sort),
};
constexpr TInterfaceDef kIValueList{.Name = "IValueList",
                                    .EngineClass = "TChartValueList",
                                    .Derive = true,
                                    .Members = kIValueListRows,
                                    .Doc = "one list of a series' values"};

// Marks take the rows of IKivCustomShape as their base.
constexpr TInterfaceDef kIMarks{.Name = "IMarks",
                                .Base = "IKivCustomShape",
                                .EngineClass = "TSeriesMarks",
                                .Derive = true,
                                .Doc = "a series' point marks"};
constexpr TInterfaceDef kIPointer{.Name = "IPointer",
                                  .EngineClass = "TSeriesPointer",
                                  .Derive = true,
                                  .Doc = "the symbol drawn at each point"};

constexpr TInterfaceDef kIPieOtherSlice{.Name = "IPieOtherSlice",
                                        .EngineClass = "TPieOtherSlice",
                                        .Derive = true,
                                        .Doc = "the slice that groups a pie's small values"};

// The six interfaces that SeriesInterfaces hands out.
constexpr const TInterfaceDef* kAll[] = {&kISeries, &kIValueLists, &kIValueList,
                                         &kIMarks,  &kIPointer,    &kIPieOtherSlice};

}  // namespace

// The span points at kAll, which lives for the whole program.
std::span<const TInterfaceDef* const> SeriesInterfaces() { return kAll; }

}  // namespace kiv::automation
