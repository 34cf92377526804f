// The tool framework: the tool list and parent chart, the series and axis links of tools, and
// the drawing and mouse dispatch to the active tools.
#include "engine/tools.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/propbuild.h"
#include "engine/axis.h"
#include "test_chart.h"

namespace kiv {
namespace {

using testing_chart::BoxSeries;
using testing_chart::TestChart;
using Log = std::vector<std::string>;

// Counts the repaint requests of the chart.
class CountingChart : public TestChart {
 public:
  void Invalidate() override {
    ++invalidated;
    TestChart::Invalidate();
  }
  int invalidated = 0;
};

// Logs the mouse events it hears and claims the ones it is told to.
class MouseTool : public TKivCustomTool {
 public:
  MouseTool(Log* log, std::string name, bool claims = false)
      : log_(log), name_(std::move(name)), claims_(claims) {}
  void ToolMouseEvent(TToolMouseKind kind, TMouseButton, TShiftState, std::int32_t x, std::int32_t) override {
    log_->push_back(name_ + " " + std::to_string(kind) + " " + std::to_string(x));
    if (claims_) ParentChart()->SetMouseStopped(true);
  }

 private:
  Log* log_;
  std::string name_;
  bool claims_;
};

class SeriesTool : public TKivCustomToolSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivCustomToolSeries::TKivCustomToolSeries;
  void SetSeries(TChartSeries* series) override {
    ++setCalls;
    TKivCustomToolSeries::SetSeries(series);
  }
  int setCalls = 0;
};
constinit const TClassInfo SeriesTool::Info{.Name = "SeriesTool",
                                            .Parent = &TKivCustomToolSeries::Info,
                                            .Create = prop::NewOwned<SeriesTool>,
                                            .Props = {}};

class AxisTool : public TKivCustomToolAxis {
 public:
  using TKivCustomToolAxis::TKivCustomToolAxis;
};

TEST(ToolList, AttachingDetachingAndDestroying) {
  TComponent form;
  CountingChart chart;
  auto* a = new AxisTool(&form);
  auto* b = new AxisTool(&form);
  EXPECT_EQ(chart.Tools().Add(a), a);
  chart.Tools().Add(b);
  EXPECT_EQ(a->ParentChart(), &chart);
  EXPECT_EQ(chart.Tools().IndexOf(b), 1);

  // Detaching repaints the chart it left; the tool lives on with its owner.
  chart.invalidated = 0;
  a->SetParentChart(nullptr);
  EXPECT_EQ(chart.Tools().Count(), 1);
  EXPECT_EQ(chart.invalidated, 1);
  // Attaching again appends.
  chart.Tools().Add(a);
  EXPECT_EQ(chart.Tools().IndexOf(a), 1);

  // Destroying a tool removes it from the list and repaints; clearing destroys the rest.
  chart.invalidated = 0;
  delete b;
  EXPECT_EQ(chart.Tools().Count(), 1);
  EXPECT_EQ(chart.invalidated, 1);
  chart.Tools().Clear();
  EXPECT_EQ(chart.Tools().Count(), 0);
  EXPECT_EQ(form.ComponentCount(), 0);

  // A chart that goes destroys the tools still attached to it.
  {
    TestChart other;
    other.Tools().Add(new AxisTool(&form));
    other.Tools().Add(new AxisTool(&form));
  }
  EXPECT_EQ(form.ComponentCount(), 0);
}

TEST(ToolList, EditorNamesAndCaptions) {
  EXPECT_EQ(TKivCustomTool().EditorClassName(), "");
  EXPECT_EQ(SeriesTool().EditorClassName(), "TSeriesToolEditor");
  EXPECT_EQ(AxisTool().EditorClassName(), "TAxisToolEditor");
  // A class that cannot be made answers no caption.
  EXPECT_EQ(ToolCaptionOf(TKivCustomToolAxis::Info), "");
  EXPECT_EQ(ToolCaptionOf(SeriesTool::Info), "");
}

TEST(SeriesTools, LoseTheirSeriesWhenItIsDestroyed) {
  TestChart chart;
  auto* series = new BoxSeries;
  chart.AddSeries(series);
  series->SetHorizAxis(aTopAxis);
  series->SetVertAxis(aRightAxis);
  auto* tool = new SeriesTool;
  chart.Tools().Add(tool);
  EXPECT_EQ(tool->GetHorizAxis(), chart.BottomAxis());
  EXPECT_EQ(tool->GetVertAxis(), chart.LeftAxis());

  tool->SetSeries(series);
  tool->SetSeries(series);  // the same series: nothing happens
  EXPECT_EQ(tool->setCalls, 2);
  EXPECT_EQ(tool->GetHorizAxis(), chart.TopAxis());
  EXPECT_EQ(tool->GetVertAxis(), chart.RightAxis());

  delete series;  // through the virtual slot
  EXPECT_EQ(tool->Series(), nullptr);
  EXPECT_EQ(tool->setCalls, 3);
  EXPECT_EQ(tool->GetHorizAxis(), chart.BottomAxis());
  EXPECT_EQ(tool->GetVertAxis(), chart.LeftAxis());
}

TEST(AxisTools, AxisLinkAndItsStoredIndex) {
  TComponent form;
  TestChart chart;
  TChartAxis* custom = chart.CustomAxes()->Add();
  auto* tool = new AxisTool(&form);
  const TPropInfo* axisID = tool->ClassInfo().FindProperty("AxisID");
  ASSERT_NE(axisID, nullptr);

  // Setting the axis joins its chart; the index is stored only while there is an axis.
  EXPECT_FALSE(IsPropertyStored(*axisID, *tool));
  tool->SetAxis(chart.RightAxis());
  EXPECT_EQ(tool->ParentChart(), &chart);
  EXPECT_EQ(tool->AxisID(), 3);
  EXPECT_TRUE(IsPropertyStored(*axisID, *tool));
  tool->SetAxisID(5);
  EXPECT_EQ(tool->Axis(), custom);
  tool->SetAxisID(99);  // no such axis: ignored
  EXPECT_EQ(tool->Axis(), custom);

  // A custom axis that goes away leaves the tool in the list without an axis.
  delete custom;
  EXPECT_EQ(tool->Axis(), nullptr);
  EXPECT_EQ(chart.Tools().Count(), 1);

  // No axis detaches the tool.
  tool->SetAxis(chart.LeftAxis());
  tool->SetAxis(nullptr);
  EXPECT_EQ(chart.Tools().Count(), 0);
  EXPECT_EQ(tool->ParentChart(), nullptr);

  // An index read before the tool has a chart waits for the chart.
  auto* loaded = new AxisTool(&form);
  loaded->SetAxisID(2);
  EXPECT_EQ(loaded->Axis(), nullptr);
  chart.Tools().Add(loaded);
  EXPECT_EQ(loaded->Axis(), chart.LeftAxis());
}

TEST(ToolDispatch, ActiveToolsInListOrderUntilOneClaims) {
  Log log;
  TestChart chart;
  chart.Tools().Add(new MouseTool(&log, "off"))->SetActive(false);
  chart.Tools().Add(new MouseTool(&log, "first"));
  chart.Tools().Add(new MouseTool(&log, "claims", true));
  chart.Tools().Add(new MouseTool(&log, "last"));

  EXPECT_TRUE(chart.BroadcastMouseEvent(tmDown, mbLeft, {}, 7, 0));
  EXPECT_EQ(log, (Log{"first 0 7", "claims 0 7"}));
  log.clear();
  chart.SetMouseStopped(false);
  chart.Tools()[2]->SetActive(false);
  EXPECT_FALSE(chart.BroadcastMouseEvent(tmUp, mbLeft, {}, 8, 0));
  EXPECT_EQ(log, (Log{"first 2 8", "last 2 8"}));
}

}  // namespace
}  // namespace kiv
