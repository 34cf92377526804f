// Chart tools as the chart sees them: the three tool base classes and the tool list. A tool is
// a small chart element in the chart's tool list; the drawing pipeline tells every active tool
// when a drawing stage is reached, and the chart's mouse handling offers every press, move and
// release to the active tools, in list order, before it reacts itself. A tool claims a mouse
// action by setting the panel's MouseStopped, which stops the remaining tools and the chart.
//
// The concrete tools live in tools/; their classes are registered in tools/register.cpp.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/series.h"
#include "platform/window/input.h"

namespace kiv {

class TChartAxis;
class TCustomAxisPanel;

// The drawing stages the chart tells its tools about.
enum TToolDrawStage : std::uint8_t {
  tdAfterDraw = 0,        // everything is drawn; the canvas frame is not finished yet
  tdBeforeSeries = 1,     // after the walls and the axes behind the series, before the series
  tdAfterBackground = 2,  // right after the panel background
};
enum TToolMouseKind : std::uint8_t { tmDown = 0, tmMove = 1, tmUp = 2 };

// The base of every chart tool.
class TKivCustomTool : public TCustomChartElement {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivCustomTool(TComponent* owner = nullptr);
  // Leaves the chart's tool list.
  ~TKivCustomTool() override;

  // Leaves the old chart's tool list (repainting it when the tool is detached) and joins the
  // end of the new one's.
  void SetParentChart(TCustomAxisPanel* chart) override;

  // The class name of the tool's editor dialog (editors are not part of the engine).
  virtual std::string EditorClassName() const { return {}; }
  // The caption of the tool's class in galleries and editors (ToolCaptionOf asks the class).
  virtual std::string ToolCaption() const { return {}; }

  // A drawing stage was reached (active tools only).
  virtual void NotifyDrawing(TToolDrawStage) {}
  // A mouse press, move (button mbLeft) or release over the chart (active tools only).
  virtual void ToolMouseEvent(TToolMouseKind, TMouseButton, TShiftState, std::int32_t, std::int32_t) {}

  // Copies the published settings of another tool.
  void Assign(const TPersistent& source) override;
};

// A tool bound to one series (which it does not own; it may have none).
class TKivCustomToolSeries : public TKivCustomTool {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivCustomToolSeries(TComponent* owner = nullptr);
  ~TKivCustomToolSeries() override;

  std::string EditorClassName() const override { return "TSeriesToolEditor"; }

  TChartSeries* Series() const { return series_; }
  // Watches the series for its destruction, which sets none through this same slot.
  virtual void SetSeries(TChartSeries* series);

  // The axes the tool works in: the series' axes, else the chart's bottom and left axes
  // (none without either).
  TChartAxis* GetHorizAxis() const;
  TChartAxis* GetVertAxis() const;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TChartSeries* series_ = nullptr;
};

// A tool bound to one axis (which it does not own). The chart file names the axis by its
// index in the chart's list of all axes ("AxisID").
class TKivCustomToolAxis : public TKivCustomTool {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivCustomToolAxis(TComponent* owner = nullptr);

  std::string EditorClassName() const override { return "TAxisToolEditor"; }

  TChartAxis* Axis() const { return axis_; }
  // Joins the axis' chart (none detaches the tool from its chart), then repaints.
  virtual void SetAxis(TChartAxis* axis);
  // An axis of the chart is being destroyed: the tool forgets it and stays in the list.
  void AxisDestroyed(const TChartAxis* axis);

  // The index of Axis in the parent chart's list of all axes (-1 without one). Setting an
  // index takes that axis of the parent chart; an index read before the tool has a chart is
  // applied when it joins one, an index outside the list is ignored.
  std::int32_t AxisID() const;
  void SetAxisID(std::int32_t index);
  bool IsAxisIDStored() const { return axis_ != nullptr; }

  void SetParentChart(TCustomAxisPanel* chart) override;

 private:
  TChartAxis* axis_ = nullptr;
  std::int32_t pendingAxisID_ = -1;
};

// The tools of a chart, in the order they were attached; owns them.
class TChartTools {
 public:
  explicit TChartTools(TCustomAxisPanel* chart) : chart_(chart) {}
  ~TChartTools() { Clear(); }
  TChartTools(const TChartTools&) = delete;
  TChartTools& operator=(const TChartTools&) = delete;

  TCustomAxisPanel* Chart() const { return chart_; }
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  TKivCustomTool* operator[](std::int32_t index) const { return items_[index]; }
  std::int32_t IndexOf(const TKivCustomTool* tool) const;
  // Attaches the tool to the list's chart; returns it.
  TKivCustomTool* Add(TKivCustomTool* tool);
  // Destroys every tool (each leaves the list as it goes).
  void Clear();

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  friend class TKivCustomTool;
  TCustomAxisPanel* chart_;
  std::vector<TKivCustomTool*> items_;
};

// The caption of a tool class, answered without a tool of the caller's (empty for a class
// that is not a creatable tool class).
std::string ToolCaptionOf(const TClassInfo& toolClass);

}  // namespace kiv
