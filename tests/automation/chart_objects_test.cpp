// The chart's parts through late binding: custom axes, axis labels, zoom operations, the
// canvas, the environment and the printer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "automation/adapter.h"
#include "control/tchart.h"
#include "engine/axis.h"
#include "platform/com/dispatch.h"
#include "series/line.h"

namespace kiv {
namespace {

using com::ComPtr;
using com::Disp;
using com::Variant;

struct Outcome {
  com::HRESULT status = com::S_OK;
  com::ExcepInfo excep;
  Variant result;
};

class ChartObjects : public ::testing::Test {
 protected:
  ChartObjects() : control_(com::MakeCom<TTChart>()), chart_(static_cast<ITChart*>(control_.Get())) {}

  static Outcome Call(const Disp& object, const char* name, std::uint16_t kind, std::vector<Variant> args) {
    Outcome o;
    o.status = object.Object()->Invoke(object.IdOf(name), kind, args, &o.result, &o.excep, nullptr);
    return o;
  }

  TChartChart& Chart() { return control_->Chart(); }
  TLineSeries& AddLine() {
    auto* s = static_cast<TLineSeries*>(Chart().AddSeries(TLineSeries::Info));
    for (int i = 0; i < 10; ++i) s->AddXY(i, i * 10);
    return *s;
  }

  ComPtr<TTChart> control_;
  Disp chart_;
};

// ---- Axes -----------------------------------------------------------------------------------

TEST_F(ChartObjects, CustomAxesWithoutAnyAnswerNothingAndSucceed) {
  Disp axes = chart_.Get("Axis");
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 0);
  for (const int index : {0, -1, 3}) {
    const Outcome o = Call(axes, "Custom", com::DISPATCH_PROPERTYGET, {Variant(index)});
    EXPECT_EQ(o.status, com::S_OK) << index;
    EXPECT_EQ(o.result.Type(), com::VT_DISPATCH) << index;
    EXPECT_EQ(o.result.ToDispatch(), nullptr) << index;
  }
  // Removing a custom axis that is not there: a negative index does nothing, a high one fails.
  EXPECT_EQ(Call(axes, "RemoveCustom", com::DISPATCH_METHOD, {Variant(-1)}).status, com::S_OK);
  const Outcome high = Call(axes, "RemoveCustom", com::DISPATCH_METHOD, {Variant(0)});
  EXPECT_EQ(high.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(high.excep.Description, "List index out of bounds (0)");
  EXPECT_EQ(Chart().Axes().Count(), 5);
}

TEST_F(ChartObjects, CustomAxesAreAddedUsedAndRemoved) {
  TLineSeries& line = AddLine();
  Disp axes = chart_.Get("Axis");
  EXPECT_EQ(axes.Call("AddCustom", true).ToI4(), 0);
  EXPECT_EQ(axes.Call("AddCustom", false).ToI4(), 1);
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 2);
  Disp first = axes.Get("Custom", 0);
  Disp second = axes.Get("Custom", 1);
  EXPECT_EQ(first.Type()->Name, "IAxis");
  EXPECT_TRUE(first.Get("Horizontal").ToBool());
  EXPECT_FALSE(second.Get("Horizontal").ToBool());
  second.Put("Inverted", true);
  EXPECT_TRUE((*Chart().CustomAxes())[1]->Inverted());

  line.SetCustomHorizAxis((*Chart().CustomAxes())[0]);
  line.SetCustomVertAxis((*Chart().CustomAxes())[1]);
  axes.Call("RemoveCustom", 0);
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 1);
  EXPECT_EQ(line.CustomHorizAxis(), nullptr);  // detached: back on the bottom axis
  EXPECT_EQ(line.HorizAxis(), aBottomAxis);
  EXPECT_EQ(line.CustomVertAxis(), (*Chart().CustomAxes())[0]);
  // The adapter of the removed axis fails cleanly; the other follows its axis to index 0.
  const Outcome gone = Call(first, "Inverted", com::DISPATCH_PROPERTYGET, {});
  EXPECT_EQ(gone.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(gone.excep.Code, com::RPC_E_DISCONNECTED);
  EXPECT_TRUE(second.Get("Inverted").ToBool());

  axes.Call("AddCustom", true);
  axes.Call("RemoveAllCustom");
  EXPECT_EQ(axes.Get("CustomCount").ToI4(), 0);
  EXPECT_EQ(line.CustomVertAxis(), nullptr);
  EXPECT_EQ(line.VertAxis(), aLeftAxis);
  EXPECT_EQ(Call(second, "Inverted", com::DISPATCH_PROPERTYGET, {}).excep.Code, com::RPC_E_DISCONNECTED);
}

TEST_F(ChartObjects, AxisLabelsAndTheirCustomItems) {
  Disp labels = Disp(Disp(chart_.Get("Axis")).Get("Left")).Get("Labels");
  EXPECT_EQ(labels.Type()->Name, "IAxisLabels");
  struct Case {
    const char* name;
    Variant value;
  };
  const Case cases[] = {{"Angle", Variant(90)},      {"Visible", Variant(false)},
                        {"Separation", Variant(25)}, {"ValueFormat", Variant("0.0")},
                        {"Style", Variant(2)},       {"MultiLine", Variant(true)}};
  for (const Case& c : cases) {
    labels.Put(c.name, c.value);
    EXPECT_EQ(labels.Get(c.name), c.value) << c.name;
  }
  const TChartAxis& left = *Chart().LeftAxis();
  EXPECT_EQ(left.LabelsAngle(), 90);
  EXPECT_FALSE(left.Labels());
  EXPECT_EQ(left.AxisValuesFormat(), "0.0");
  Disp(labels.Get("Font")).Put("Size", 14);
  EXPECT_EQ(left.LabelsFont()->Size(), 14);

  EXPECT_EQ(labels.Call("Add", 5.0, "five").ToI4(), 0);
  EXPECT_EQ(labels.Call("Add", 7.5).ToI4(), 1);
  EXPECT_EQ(labels.Get("Count").ToI4(), 2);
  Disp item = labels.Get("Item", 1);
  EXPECT_EQ(item.Type()->Name, "IAxisLabelsItem");
  EXPECT_EQ(item.Get("Value").ToR8(), 7.5);
  item.Put("Text", "seven and a half");
  EXPECT_EQ(left.Items().Item(1)->Text(), "seven and a half");
  EXPECT_EQ(item.Type()->Base->Name, "IKivCustomShape");  // a framed box of its own
  EXPECT_EQ(Call(labels, "Item", com::DISPATCH_PROPERTYGET, {Variant(2)}).excep.Description,
            "List index out of bounds (2)");
  labels.Call("Clear");
  EXPECT_EQ(labels.Get("Count").ToI4(), 0);
  EXPECT_EQ(Call(item, "Text", com::DISPATCH_PROPERTYGET, {}).excep.Code, com::RPC_E_DISCONNECTED);
}

// ---- Zoom -----------------------------------------------------------------------------------

TEST_F(ChartObjects, ZoomOperations) {
  AddLine();
  Chart().SetBounds(0, 0, 400, 300);
  Chart().Repaint();
  Disp zoom = chart_.Get("Zoom");
  zoom.Put("Animated", false);
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());

  const double oldMin = Chart().BottomAxis()->Minimum(), oldMax = Chart().BottomAxis()->Maximum();
  zoom.Call("ZoomPercent", 110.0);
  EXPECT_TRUE(zoom.Get("Zoomed").ToBool());
  EXPECT_NEAR(Chart().BottomAxis()->Minimum(), oldMin + (oldMax - oldMin) * 0.1, 1e-9);
  EXPECT_NEAR(Chart().BottomAxis()->Maximum(), oldMax - (oldMax - oldMin) * 0.1, 1e-9);
  zoom.Call("Undo");
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());
  EXPECT_TRUE(Chart().BottomAxis()->Automatic());

  const TRect r = Chart().ChartRect();
  zoom.Call("ZoomRect", r.left + 10, r.top + 10, r.right - 10, r.bottom - 10);
  EXPECT_TRUE(zoom.Get("Zoomed").ToBool());
  EXPECT_GT(Chart().BottomAxis()->Minimum(), oldMin);
  EXPECT_LT(Chart().BottomAxis()->Maximum(), oldMax);
  zoom.Call("Undo");

  // A percentage that is no number changes nothing.
  const Outcome bad = Call(zoom, "ZoomPercent", com::DISPATCH_METHOD, {Variant(std::nan(""))});
  EXPECT_EQ(bad.status, com::DISP_E_EXCEPTION);
  EXPECT_EQ(bad.excep.Description, "Invalid property value");
  EXPECT_FALSE(zoom.Get("Zoomed").ToBool());
  EXPECT_EQ(Call(zoom, "Zoomed", com::DISPATCH_PROPERTYPUT, {Variant(true)}).status,
            com::DISP_E_MEMBERNOTFOUND);
}

}  // namespace
}  // namespace kiv
