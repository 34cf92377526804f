/*
 * Creates series and functions from class records, names them uniquely within their owner, and
 * swaps a series for one of another class. NewOfClass is the single creation point.
 * CreateSeriesOfClass builds on it and is used by CreateNewSeries, DuplicateSeries and
 * ReplaceSeriesClass. Each routine keeps its new object in a std::unique_ptr while setting it up
 * and hands out the raw pointer afterwards. ReplaceSeriesClass moves the old series' dependents
 * over through ReplaceSource and the chart's tools through RetargetTools before it destroys the
 * old series.
 */
#include "chart/factory.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/series.h"

namespace kiv {

namespace {

// A new object of the class, which must derive from T; owned by owner when one is given.
template <class T>
std::unique_ptr<T> NewOfClass(const TClassInfo& info, TComponent* owner) {
  // A class with no Create function, or one not derived from T's class record, is refused before
  // anything is built.
  if (!info.Create || !info.InheritsFrom(T::Info))
    throw KivException(FormatMessage(KivMsg_CannotCreateClass, {info.Name}));
  std::unique_ptr<TPersistent> object = info.Create(owner);
  auto* typed = dynamic_cast<T*>(object.get());
  if (typed == nullptr) throw KivException(FormatMessage(KivMsg_CannotCreateClass, {info.Name}));
  // Ownership moves from the TPersistent pointer to the typed one; without the release both
  // pointers would delete the object.
  object.release();
  return std::unique_ptr<T>(typed);
}

// Every published reference of the tools of the chart that designates from designates to.
void RetargetTools(TCustomAxisPanel& chart, TChartSeries* from, TChartSeries* to) {
  // Every property of each tool's class record is checked, and only reference properties with both
  // a getter and a setter are compared and rewritten, so any published tool reference to from
  // moves to to.
  for (TKivCustomTool* tool : chart.Tools())
    for (const TPropInfo* p : tool->ClassInfo().Properties())
      if (p->Kind == TPropKind::Reference && p->GetObject && p->SetObject && p->GetObject(*tool) == from)
        p->SetObject(*tool, to);
}

// Puts to in from's place among the series' sources (from only leaves when to is one already),
// with the links of all three updated, and lets the series compute again.
void ReplaceSource(TChartSeries& series, TChartSeries* from, TChartSeries* to) {
  // Rebuilds the source list in order, with to in from's slot and repeats dropped so the first
  // occurrence wins: sources [A, from, B] give [A, B] when to is B and [A, C, B] when to is C.
  std::vector<TComponent*> sources;
  for (TComponent* c : series.DataSources()) {
    TComponent* s = c == from ? to : c;
    if (std::find(sources.begin(), sources.end(), s) == sources.end()) sources.push_back(s);
  }
  // The catch ends the update before rethrowing so BeginUpdate and EndUpdate stay paired;
  // CheckDataSource runs only after a complete refill.
  series.BeginUpdate();
  try {
    series.SetDataSource(nullptr);
    for (TComponent* s : sources) series.AddDataSource(s);
  } catch (...) {
    series.EndUpdate();
    throw;
  }
  series.EndUpdate();
  series.CheckDataSource();
}

void CopyEventHandlers(TChartSeries& to, const TChartSeries& from) {
  to.AfterDrawValues = from.AfterDrawValues;
  to.BeforeDrawValues = from.BeforeDrawValues;
  to.OnAfterAdd = from.OnAfterAdd;
  to.OnBeforeAdd = from.OnBeforeAdd;
  to.OnClearValues = from.OnClearValues;
  to.OnClick = from.OnClick;
  to.OnDblClick = from.OnDblClick;
  to.OnGetMarkText = from.OnGetMarkText;
  to.OnMouseEnter = from.OnMouseEnter;
  to.OnMouseLeave = from.OnMouseLeave;
}

}  // namespace

TChartSeries* NewSeriesOfClass(const TClassInfo& seriesClass, TComponent* owner) {
  return NewOfClass<TChartSeries>(seriesClass, owner).release();
}

std::string UniqueComponentName(const TComponent* owner, std::string_view prefix) {
  // Counts up from 0 until the owner has no component of that name: with Series0 and Series1 taken
  // the result is Series2. A null owner always yields the prefix followed by 0.
  for (int i = 0;; ++i) {
    std::string name = std::string(prefix) + std::to_string(i);
    if (owner == nullptr || owner->FindComponent(name) == nullptr) return name;
  }
}

TChartSeries* CreateSeriesOfClass(TComponent* owner, TCustomAxisPanel* chart, const TClassInfo& seriesClass,
                                  const TClassInfo* functionClass) {
  // A missing owner falls back to the chart, and the loop then makes the chart the owner as soon
  // as the chart owns any of its series, even over a given owner.
  if (owner == nullptr) owner = chart;
  if (chart != nullptr)
    for (const TChartSeries* s : chart->SeriesList())
      if (s->Owner() == chart) {
        owner = chart;
        break;
      }
  std::unique_ptr<TChartSeries> series = NewOfClass<TChartSeries>(seriesClass, owner);
  series->SetName(UniqueComponentName(owner, "Series"));
  if (chart != nullptr) chart->AddSeries(series.get());
  // Until the release, an exception from naming, adding or attaching the function destroys the
  // series.
  if (functionClass != nullptr) CreateFunctionOfClass(*series, *functionClass);
  return series.release();
}

TChartSeries* CreateNewSeries(TComponent* owner, TCustomAxisPanel* chart, std::string_view seriesClassName,
                              std::string_view functionClassName) {
  const TClassInfo& seriesClass = GetClass(seriesClassName);
  const TClassInfo* functionClass = functionClassName.empty() ? nullptr : &GetClass(functionClassName);
  return CreateSeriesOfClass(owner, chart, seriesClass, functionClass);
}

TKivFunction* CreateFunctionOfClass(TChartSeries& series, const TClassInfo& functionClass) {
  std::unique_ptr<TKivFunction> function = NewOfClass<TKivFunction>(functionClass, series.Owner());
  function->SetName(UniqueComponentName(series.Owner(), "KivFunction"));
  function->SetParentSeries(&series);
  return function.release();
}

TChartSeries* DuplicateSeries(TChartSeries& series) {
  const TKivFunction* function = series.FunctionType();
  std::unique_ptr<TChartSeries> copy(
      CreateSeriesOfClass(series.Owner(), series.ParentChart(), series.ClassInfo(),
                          function != nullptr ? &function->ClassInfo() : nullptr));
  copy->Assign(series);
  return copy.release();
}

void ReplaceSeriesClass(TChartSeries*& series, const TClassInfo& newClass) {
  if (series == nullptr || &series->ClassInfo() == &newClass) return;
  TChartSeries* old = series;
  TCustomAxisPanel* chart = old->ParentChart();
  std::unique_ptr<TChartSeries> fresh(CreateSeriesOfClass(old->Owner(), chart, newClass));
  fresh->Assign(*old);
  CopyEventHandlers(*fresh, *old);
  // The name is kept by value because the old series is destroyed before the name is applied;
  // until then the fresh series keeps its generated name, so the two never carry it at the same
  // time.
  const std::string name = old->Name();

  // The series computed from the old one compute from the new one, in the old one's place
  // among their sources.
  const std::vector<TChartSeries*> dependents = old->LinkedSeries();
  for (TChartSeries* d : dependents) ReplaceSource(*d, old, fresh.get());

  // From here on no unique_ptr guards the fresh series. ExchangeSeries puts it in the old one's
  // list position before the old series is deleted.
  TChartSeries* replacement = fresh.release();
  if (chart != nullptr) {
    RetargetTools(*chart, old, replacement);
    chart->ExchangeSeries(old, replacement);
  }
  delete old;
  replacement->SetName(name);
  // Listeners hear of the title change, and hear of a data change only when the replacement still
  // has a data source after CheckDataSource.
  if (chart != nullptr) chart->BroadcastSeriesEvent(sekTitleChanged, replacement);
  replacement->CheckDataSource();
  if (chart != nullptr && replacement->DataSource() != nullptr)
    chart->BroadcastSeriesEvent(sekDataChanged, replacement);
  series = replacement;
}

}  // namespace kiv
