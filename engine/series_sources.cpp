// Data-source links: series fed by other series, by functions and by source components.
#include <algorithm>
#include <exception>
#include <unordered_set>
#include <utility>

#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/axispanel.h"
#include "engine/function.h"
#include "engine/messages.h"
#include "engine/series.h"

namespace kiv {

// ---------------------------------------------------------------- Dependents

namespace {

// The series that a modify or refresh wave still has to refresh, each with the source that
// asked for it, and the order in which the wave visits the series downstream.
struct TRefreshWave {
  std::vector<std::pair<TChartSeries*, TChartSeries*>> dirty;
  std::vector<TChartSeries*> order;
};

// The wave in progress (the engine runs on one thread).
TRefreshWave* currentWave = nullptr;

}  // namespace

void TChartSeries::NotifyValue(TValueEvent event, std::int32_t index) {
  if (updateCount_ > 0 || linkedSeries_.empty()) return;
  if (event == veModify || event == veRefresh) {
    RefreshDependents(event);
    return;
  }
  // A dependent may change the links while it follows: walk a copy, skipping any that left.
  const std::vector<TChartSeries*> linked = linkedSeries_;
  for (TChartSeries* s : linked) {
    if (std::find(linkedSeries_.begin(), linkedSeries_.end(), s) == linkedSeries_.end()) continue;
    const TSeriesRefreshOptions options = s->refreshOptions_;
    switch (event) {
      case veClear:
        if (options & RefreshOption(roOnClear)) s->Clear();
        break;
      case veAdd:
        if ((options & RefreshOption(roOnInsert)) && s->function_ == nullptr) {
          s->AddValueFromSource(this, index);
        }
        break;
      case veDelete:
        if ((options & RefreshOption(roOnDelete)) && s->function_ == nullptr) {
          // A deleted range (index -1) has no single point to mirror: refresh fully.
          if (index >= 0 && index < s->Count()) {
            s->Delete(index);
          } else {
            s->AssignValues(this);
          }
        }
        break;
      case veModify:
      case veRefresh:
        break;
    }
  }
}

void TChartSeries::MarkDependents(TValueEvent event) {
  for (TChartSeries* s : linkedSeries_) {
    if (event == veModify && !(s->refreshOptions_ & RefreshOption(roOnModify))) continue;
    auto& dirty = currentWave->dirty;
    auto it = std::find_if(dirty.begin(), dirty.end(), [s](const auto& d) { return d.first == s; });
    if (it == dirty.end()) {
      dirty.emplace_back(s, this);
    } else if (s->DataSource() == this) {
      it->second = this;  // the first source is the one the dependent refreshes from
    }
  }
}

std::vector<TChartSeries*> TChartSeries::DownstreamOrder(const std::vector<TChartSeries*>& starts) {
  // Reverse post-order of a depth-first walk along the dependents: every series comes after
  // all the series it depends on (the links never form a cycle).
  std::vector<TChartSeries*> post;
  std::unordered_set<TChartSeries*> seen;
  std::vector<std::pair<TChartSeries*, std::size_t>> stack;
  for (TChartSeries* start : starts) {
    if (!seen.insert(start).second) continue;
    stack.emplace_back(start, 0);
    while (!stack.empty()) {
      auto& [node, next] = stack.back();
      if (next < node->linkedSeries_.size()) {
        TChartSeries* child = node->linkedSeries_[next++];
        if (seen.insert(child).second) stack.emplace_back(child, 0);
      } else {
        post.push_back(node);
        stack.pop_back();
      }
    }
  }
  return {post.rbegin(), post.rend()};
}

void TChartSeries::RefreshDependents(TValueEvent event) {
  if (currentWave != nullptr) {
    MarkDependents(event);
    return;
  }
  TRefreshWave wave;
  currentWave = &wave;
  struct Restore {
    ~Restore() { currentWave = nullptr; }
  } restore;
  MarkDependents(event);
  wave.order = DownstreamOrder({this});
  std::exception_ptr error;
  std::size_t pos = 0;
  while (!wave.dirty.empty()) {
    if (pos == wave.order.size()) {
      // Links changed while refreshing: order what is left afresh.
      std::vector<TChartSeries*> starts;
      for (const auto& d : wave.dirty) starts.push_back(d.first);
      wave.order = DownstreamOrder(starts);
      pos = 0;
    }
    TChartSeries* s = wave.order[pos++];
    auto it = std::find_if(wave.dirty.begin(), wave.dirty.end(), [s](const auto& d) { return d.first == s; });
    if (s == nullptr || it == wave.dirty.end()) continue;
    TChartSeries* from = it->second;
    wave.dirty.erase(it);
    if (std::find(s->dataSources_.begin(), s->dataSources_.end(), from) == s->dataSources_.end()) continue;
    // One failing calculation leaves the others to refresh; the first error is raised after.
    try {
      s->AssignValues(from);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  }
  if (error) std::rethrow_exception(error);
}

void TChartSeries::LeaveRefreshWave() {
  if (currentWave == nullptr) return;
  std::erase_if(currentWave->dirty, [this](const auto& d) { return d.first == this || d.second == this; });
  std::replace(currentWave->order.begin(), currentWave->order.end(), this,
               static_cast<TChartSeries*>(nullptr));
}

void TChartSeries::AddValueFromSource(const TChartSeries* source, std::int32_t i) {
  double x = source->xValues_->Value(i);
  double y = source->yValues_->Value(i);
  if (source->verticalValues_ != verticalValues_) std::swap(x, y);
  std::int32_t index = xValues_->AddInOrder(x);
  yValues_->InsertAt(index, y);
  for (std::int32_t k = 2; k < valuesList_.Count(); ++k) {
    double v = k < source->valuesList_.Count() ? source->valuesList_[k]->Value(i) : 0;
    valuesList_[k]->InsertAt(index, v);
  }
  // Colours and labels stay aligned with the points: a point without a source colour or label
  // gets an empty entry when this series already keeps a list.
  TColor color = source->StoredColor(i);
  if (colors_ || (source->colors_ && i < static_cast<std::int32_t>(source->colors_->size()))) {
    if (!colors_)
      colors_ = std::make_unique<std::vector<TColor>>(static_cast<std::size_t>(Count() - 1), clKivColor);
    colors_->insert(colors_->begin() + index, color);
  }
  labels_.Insert(index, source->labels_.Label(i));
  AfterAdd(index);
}

void TChartSeries::AssignValues(TChartSeries* source) {
  BeginUpdate();
  try {
    Clear();
    if (function_ != nullptr) {
      if (source != nullptr) {
        xValues_->SetDateTime(source->xValues_->DateTime());
        yValues_->SetDateTime(source->yValues_->DateTime());
      }
      function_->AddPoints(source);
    } else if (source != nullptr && IsValidSourceOf(source)) {
      for (std::int32_t i = 0; i < source->Count(); ++i) AddValueFromSource(source, i);
    }
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

void TChartSeries::CheckDataSource() {
  if (updateCount_ > 0 || IsLoading() || ParentChart() == nullptr) return;
  ParentChart()->CheckDatasource(this);
}

void TChartSeries::CheckCircular(const TChartSeries* source) const {
  // Every source of every series up the chain counts, not only the first: a loop through a
  // second source would make the refreshes call each other for ever.
  std::vector<const TChartSeries*> pending{source};
  std::unordered_set<const TChartSeries*> seen;
  while (!pending.empty()) {
    const TChartSeries* s = pending.back();
    pending.pop_back();
    if (!seen.insert(s).second) continue;
    for (TComponent* c : s->dataSources_) {
      if (c == this) throw ChartException(KivMsg_CircularSeries);
      if (const auto* next = dynamic_cast<const TChartSeries*>(c)) pending.push_back(next);
    }
  }
}

void TChartSeries::UnlinkFromSources() {
  for (TComponent* c : dataSources_) {
    if (auto* s = dynamic_cast<TChartSeries*>(c)) {
      std::erase(s->linkedSeries_, this);
    } else {
      if (auto* src = dynamic_cast<TKivSeriesSource*>(c); src && src->series_ == this) src->series_ = nullptr;
      c->RemoveFreeNotification(this);
    }
  }
  dataSources_.clear();
}

void TChartSeries::RemoveSource(TComponent* source) {
  auto it = std::find(dataSources_.begin(), dataSources_.end(), source);
  if (it == dataSources_.end()) return;
  dataSources_.erase(it);
  CheckDataSource();
}

void TChartSeries::AddDataSource(TComponent* source) {
  if (source == nullptr) return;
  if (ParentChart() == nullptr) throw ChartException(KivMsg_NoParentChart);
  if (!ParentChart()->IsValidDataSource(this, source))
    throw ChartException(FormatMessage(KivMsg_NoValidDataSource, {source->Name()}));
  if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end()) return;
  auto* series = dynamic_cast<TChartSeries*>(source);
  if (series != nullptr) CheckCircular(series);
  dataSources_.push_back(source);
  hasOwnData_ = false;
  if (series != nullptr) {
    if (std::find(series->linkedSeries_.begin(), series->linkedSeries_.end(), this) ==
        series->linkedSeries_.end())
      series->linkedSeries_.push_back(this);
  } else {
    source->FreeNotification(this);
    if (auto* src = dynamic_cast<TKivSeriesSource*>(source); src && src->series_ != this) {
      // The source moves over from the series it fed before.
      TChartSeries* old = src->series_;
      const bool wasActive = src->active_;
      src->active_ = false;
      if (old != nullptr) {
        std::erase(old->dataSources_, source);
        if (src->Owner() == old) InsertComponent(src);
      }
      src->series_ = this;
      src->active_ = wasActive;
    }
  }
  CheckDataSource();
}

void TChartSeries::SetDataSource(TComponent* source) {
  if (source == nullptr) {
    if (dataSources_.empty()) return;
    if (ParentChart() != nullptr) ParentChart()->RemovedDataSource(this, DataSource());
    UnlinkFromSources();
    if (!hasOwnData_) Clear();
    CheckDataSource();
    return;
  }
  if (ParentChart() == nullptr) throw ChartException(KivMsg_NoParentChart);
  if (!ParentChart()->IsValidDataSource(this, source))
    throw ChartException(FormatMessage(KivMsg_NoValidDataSource, {source->Name()}));
  if (std::find(dataSources_.begin(), dataSources_.end(), source) != dataSources_.end()) return;
  if (auto* series = dynamic_cast<TChartSeries*>(source)) CheckCircular(series);
  if (!IsLoading()) {
    UnlinkFromSources();
    if (!hasOwnData_) Clear();
  }
  AddDataSource(source);
}

void TChartSeries::SetFunction(TKivFunction* function) {
  if (function_ == function) return;
  TKivFunction* old = function_;
  function_ = nullptr;
  if (old != nullptr) {
    old->parentSeries_ = nullptr;
    delete old;
  }
  function_ = function;
  if (function_ != nullptr) {
    if (function_->parentSeries_ != nullptr && function_->parentSeries_ != this) {
      function_->parentSeries_->function_ = nullptr;
    }
    function_->parentSeries_ = this;
    function_->FreeNotification(this);
    hasOwnData_ = false;
  }
  CheckDataSource();
}

void TChartSeries::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component != nullptr) {
    // Only pointers are compared: the component may already be half destroyed.
    if (component == function_) function_ = nullptr;
    std::erase(dataSources_, component);
  }
  TCustomChartSeries::Notification(component, operation);
}

std::vector<std::string> TChartSeries::DataSourceNames() const {
  std::vector<std::string> names;
  for (const TComponent* c : dataSources_) names.push_back(c->Name());
  return names;
}

void TChartSeries::SetDataSourceNames(std::vector<std::string> names) { dataSourceNames_ = std::move(names); }

void TChartSeries::Loaded() {
  TCustomChartSeries::Loaded();
  // The sources named in the stream exist once the whole form is read.
  std::vector<std::string> names = std::move(dataSourceNames_);
  dataSourceNames_.clear();
  if (Owner() != nullptr && ParentChart() != nullptr) {
    for (const std::string& name : names) {
      TComponent* source = Owner()->FindComponent(name);
      if (source == nullptr) continue;
      try {
        AddDataSource(source);
      } catch (const ChartException&) {
        // An unsuitable or circular source from a damaged file is left out.
      }
    }
  }
  CheckDataSource();
}

// ---------------------------------------------------------------- TKivSeriesSource

namespace {

using SS = TKivSeriesSource;
constexpr TPropInfo kSeriesSourceProps[] = {
    prop::Bool<SS, &SS::Active, &SS::SetActive>("Active", false),
    prop::Reference<SS, &SS::Series, &SS::SetSeries>("Series", TChartSeries::Info),
};

}  // namespace

constinit const TClassInfo TKivSeriesSource::Info{
    .Name = "TKivSeriesSource", .Parent = &TComponent::Info, .Props = kSeriesSourceProps};

TKivSeriesSource::TKivSeriesSource(TComponent* owner) : TComponent(owner) {}

TKivSeriesSource::~TKivSeriesSource() {
  if (series_ != nullptr) {
    std::erase(series_->dataSources_, static_cast<TComponent*>(this));
    series_ = nullptr;
  }
}

void TKivSeriesSource::SetActive(bool value) {
  if (active_ == value) return;
  active_ = value;
  if (IsLoading()) return;  // loading happens once reading finishes
  if (active_) {
    if (series_ != nullptr) Refresh();
  } else if (series_ != nullptr && !IsDestroying() && !series_->IsDestroying()) {
    series_->Clear();
  }
}

void TKivSeriesSource::SetSeries(TChartSeries* series) {
  if (series_ == series) return;
  if (series != nullptr) {
    series->SetDataSource(this);
  } else if (series_ != nullptr) {
    TChartSeries* old = series_;
    old->SetDataSource(nullptr);
    series_ = nullptr;
  }
  Close();
}

bool TKivSeriesSource::Available(const TCustomAxisPanel*) const { return true; }

void TKivSeriesSource::Refresh() {
  if (series_ == nullptr) return;
  series_->BeginUpdate();
  try {
    series_->Clear();
    Load();
  } catch (...) {
    series_->EndUpdate();
    throw;
  }
  series_->EndUpdate();
}

void TKivSeriesSource::Loaded() {
  TComponent::Loaded();
  if (active_ && series_ != nullptr) Refresh();
}

void TKivSeriesSource::Notification(TComponent* component, TOperation operation) {
  if (operation == TOperation::opRemove && component == series_) series_ = nullptr;
  TComponent::Notification(component, operation);
}

}  // namespace kiv
