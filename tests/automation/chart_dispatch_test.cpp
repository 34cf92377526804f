#include <gtest/gtest.h>

#include "control/tchart.h"
#include "platform/com/dispatch.h"
#include "platform/com/guarded.h"

namespace kiv {
namespace {

TEST(ChartDispatch, Smoke) {
  auto control = com::MakeCom<TTChart>();
  com::Disp chart(static_cast<com::IUnknown*>(static_cast<ITChart*>(control.Get())), true);
  chart.Put("AutoRepaint", 1);
  EXPECT_EQ(chart.Get("AutoRepaint").ToI4(), -1);
}

}  // namespace
}  // namespace kiv
