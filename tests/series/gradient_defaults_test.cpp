// Gradients whose owner starts them with other values than a plain gradient's (the legend's
// and the marks' run right to left from silver to white, a horizontal area's right to left):
// a value equal to the plain gradient's default is still a change and is stored, and the
// owner's own values are not.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "canvas/gradient.h"
#include "chart/chart.h"
#include "chart/legend.h"
#include "core/persistent.h"
#include "series/line.h"

namespace kiv {
namespace {

TEST(GradientDefaults, OwnerDefaultsDecideWhatIsStored) {
  TChart chart;
  TLineSeries series;
  THorizAreaSeries area;
  struct Case {
    const char* owner;
    TKivGradient* gradient;
    const char* property;
    std::int64_t plainDefault;  // the value of a plain gradient
  };
  const Case cases[] = {
      {"legend", chart.Legend()->Gradient(), "Direction", gdTopBottom},
      {"legend", chart.Legend()->Gradient(), "StartColor", clWhite},
      {"legend", chart.Legend()->Gradient(), "EndColor", clYellow},
      {"marks", series.Marks()->Gradient(), "Direction", gdTopBottom},
      {"marks", series.Marks()->Gradient(), "StartColor", clWhite},
      {"marks", series.Marks()->Gradient(), "EndColor", clYellow},
      {"horizontal area", area.Gradient(), "Direction", gdTopBottom},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.owner) + " " + c.property);
    const TPropInfo& prop = *c.gradient->ClassInfo().FindProperty(c.property);
    EXPECT_FALSE(IsPropertyStored(prop, *c.gradient));
    const std::int64_t own = prop.GetOrd(*c.gradient);
    prop.SetOrd(*c.gradient, c.plainDefault);
    EXPECT_TRUE(IsPropertyStored(prop, *c.gradient));
    prop.SetOrd(*c.gradient, own);
  }
}

}  // namespace
}  // namespace kiv
