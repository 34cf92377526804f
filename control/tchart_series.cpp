// The chart-level operations of the control: series made, replaced, copied, exchanged and
// removed by position, the chart cleared and reset, free colours, date-time steps, the labels
// series of an axis and the editor dialogs.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/factory.h"
#include "control/tchart.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "engine/axis.h"
#include "engine/axis_math.h"
#include "platform/com/guarded.h"
#include "platform/window/dialogs.h"

namespace kiv {

using com::FromVariantBool;
using com::ToVariantBool;

namespace {

template <class F>
HRESULT Guard(F&& body) {
  return com::GuardedCall(TTChart::ProgId, std::forward<F>(body));
}

// The class an ESeriesClass value names; "Class %s not found" when this library does not
// build it (or registers no class of that name).
const TClassInfo& SeriesClassOf(ESeriesClass kind) {
  if (kind < 0 || kind >= static_cast<std::int32_t>(std::size(SeriesClassNames)))
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(kind)}));
  return GetClass(SeriesClassNames[kind]);
}

// A data source that is a database query: its class or one of its ancestors is the query
// class of the database layer.
bool IsDatabaseQuery(const TComponent& source) {
  for (const TClassInfo* c = &source.ClassInfo(); c != nullptr; c = c->Parent)
    if (SameText(c->Name, "TKivADOQuery")) return true;
  return false;
}

win::TModalResult ShowNamedDialog(const char* name, TPersistent* subject, std::string value = {}) {
  win::DialogRequest r;
  r.Kind = win::DialogKind::Named;
  r.Name = name;
  r.Subject = subject;
  r.Value = std::move(value);
  return win::ShowDialog(r);
}

}  // namespace

TChartSeries& TTChart::SeriesAt(std::int32_t index) const {
  if (index < 0 || index >= chart_->SeriesCount())
    throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(index)}));
  return *chart_->Series(index);
}

TChartSeries* TTChart::LabelsSeries(std::int32_t axisType) const {
  TChartAxis* axis;
  switch (axisType) {
    case atLeft:
      axis = chart_->LeftAxis();
      break;
    case atTop:
      axis = chart_->TopAxis();
      break;
    case atRight:
      axis = chart_->RightAxis();
      break;
    default:
      axis = chart_->BottomAxis();
      break;
  }
  if (axis == nullptr) return nullptr;
  for (TChartSeries* s : chart_->SeriesList())
    if (s->Active() && axis->AssociatedToSeries(s)) return s;
  return nullptr;
}

void TTChart::FreeSeriesSources(TChartSeries& series) {
  const std::vector<TComponent*> sources = series.DataSources();
  if (sources.empty()) return;
  series.SetDataSource(nullptr);
  for (TComponent* source : sources)
    if (source->Owner() == chart_.get() && IsDatabaseQuery(*source)) delete source;
}

// ---- ITChart ------------------------------------------------------------------------------

HRESULT TTChart::AddSeries(ESeriesClass seriesClass, std::int32_t* index) {
  if (!index) return com::E_POINTER;
  return Guard([&] {
    const TClassInfo& kind = SeriesClassOf(seriesClass);
    TChartSeries* series = CreateSeriesOfClass(chart_.get(), chart_.get(), kind);
    HookSeriesEvents(*series);
    *index = chart_->SeriesCount() - 1;
  });
}

HRESULT TTChart::ChangeSeriesType(std::int32_t index, ESeriesClass seriesClass) {
  return Guard([&] {
    TChartSeries* series = &SeriesAt(index);
    const TClassInfo& kind = SeriesClassOf(seriesClass);
    if (&series->ClassInfo() == &kind) return;
    ReplaceSeriesClass(series, kind);
    HookSeriesEvents(*series);
  });
}

HRESULT TTChart::CloneSeries(std::int32_t index, std::int32_t* copyIndex) {
  if (!copyIndex) return com::E_POINTER;
  return Guard([&] {
    TChartSeries* copy = DuplicateSeries(SeriesAt(index));
    HookSeriesEvents(*copy);
    *copyIndex = chart_->SeriesIndexOf(copy);
  });
}

HRESULT TTChart::ExchangeSeries(std::int32_t index1, std::int32_t index2) {
  return Guard([&] {
    SeriesAt(index1);
    SeriesAt(index2);
    chart_->ExchangeSeries(index1, index2);
  });
}

HRESULT TTChart::RemoveSeries(std::int32_t index) {
  return Guard([&] {
    TChartSeries& series = SeriesAt(index);
    FreeSeriesSources(series);
    delete &series;
    chart_->Repaint();
  });
}

HRESULT TTChart::RemoveAllSeries() {
  return Guard([&] {
    for (std::int32_t i = 0; i < chart_->SeriesCount(); ++i) FreeSeriesSources(*chart_->Series(i));
    chart_->RemoveAllSeries();
  });
}

HRESULT TTChart::ClearChart() {
  return Guard([&] {
    for (std::int32_t i = 0; i < chart_->SeriesCount(); ++i) FreeSeriesSources(*chart_->Series(i));
    chart_->RemoveAllSeries();
    chart_->Tools().Clear();
    // Every setting back to its default: copied from a chart just made.
    const std::unique_ptr<TChartChart> fresh = CreateHostedChart();
    fresh->SetControl(this);
    chart_->Assign(*fresh);
  });
}

HRESULT TTChart::RefreshData() {
  return Guard([&] { chart_->RefreshData(); });
}

HRESULT TTChart::GetFreeSeriesColor(VARIANT_BOOL checkBackground, std::int32_t* color) {
  if (!color) return com::E_POINTER;
  return Guard([&] { *color = chart_->GetFreeSeriesColor(FromVariantBool(checkBackground)); });
}

HRESULT TTChart::IsFreeSeriesColor(std::int32_t color, VARIANT_BOOL checkBackground, VARIANT_BOOL* isFree) {
  if (!isFree) return com::E_POINTER;
  return Guard([&] {
    *isFree = ToVariantBool(
        chart_->IsFreeSeriesColor(static_cast<TColor>(color), FromVariantBool(checkBackground)));
  });
}

HRESULT TTChart::GetDateTimeStep(std::int32_t step, double* days) {
  if (!days) return com::E_POINTER;
  // The host's step names start at one millisecond while the table starts at one microsecond:
  // the value is a plain index into the table, so every name reads the step below its own.
  if (step < 0 || step > dtOneYear) return com::E_INVALIDARG;
  *days = DateTimeStep[step];
  return com::S_OK;
}

HRESULT TTChart::GetLabelsSeries(std::int32_t axis, com::IDispatch** series) {
  if (!series) return com::E_POINTER;
  *series = nullptr;
  return Guard([&] {
    TChartSeries* s = LabelsSeries(axis);
    if (s == nullptr) return;
    *series = automation::NewAdapter(*s, this).Detach();
  });
}

HRESULT TTChart::SeriesTitleLegend(std::int32_t index, std::string* title) {
  if (!title) return com::E_POINTER;
  return Guard([&] {
    const TChartSeries* s = chart_->SeriesLegend(index, false);
    if (s == nullptr)
      throw ChartException(FormatMessage(KivMsg_ListIndexOutOfBounds, {std::to_string(index)}));
    *title = chart_->SeriesTitleOrName(s);
  });
}

HRESULT TTChart::ShowEditor(std::int32_t seriesIndex) {
  return Guard([&] {
    if (seriesIndex != -1) SeriesAt(seriesIndex);
    ShowNamedDialog("ChartEditor", chart_.get(),
                    seriesIndex == -1 ? std::string() : std::to_string(seriesIndex));
  });
}

HRESULT TTChart::EditOneSeries(std::int32_t index) {
  return Guard([&] { ShowNamedDialog("SeriesEditor", &SeriesAt(index)); });
}

HRESULT TTChart::get_SeriesCount(std::int32_t* count) {
  if (!count) return com::E_POINTER;
  *count = chart_->SeriesCount();
  return com::S_OK;
}

}  // namespace kiv
