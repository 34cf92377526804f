/*
 * Fills the parent series from a user handler. AddPoints clears the parent and asks OnCalculate
 * for y at each of NumPoints x values, adding each point in the parent's orientation. Setting a
 * handler recalculates at once, and the constructor sets the period to 1 and marks that no source
 * is needed.
 */
#include "functions/custom.h"

#include "core/propbuild.h"
#include "engine/series.h"

namespace kiv {

namespace {

using C = TCustomKivFunction;
constexpr TPropInfo kCustomProps[] = {
    prop::Int<C, &C::NumPoints, &C::SetNumPoints>("NumPoints", 100),
    prop::Float<C, &C::StartX, &C::SetStartX>("StartX"),
};

}  // namespace

constinit const TClassInfo TCustomKivFunction::Info{.Name = "TCustomKivFunction",
                                                    .Parent = &TKivFunction::Info,
                                                    .Create = prop::NewOwned<TCustomKivFunction>,
                                                    .Props = kCustomProps};

TCustomKivFunction::TCustomKivFunction(TComponent* owner) : TKivFunction(owner) {
  InitPeriod(1);
  SetNoSourceRequired(true);
}

void TCustomKivFunction::SetOnCalculate(TCalculateEvent handler) {
  onCalculate_ = std::move(handler);
  Recalculate();
}

void TCustomKivFunction::AddPoints(TChartSeries*) {
  TChartSeries* parent = ParentSeries();
  // While updating, or without a parent or a handler, the parent is left as it is and not cleared.
  if (Updating() || parent == nullptr || !onCalculate_) return;
  parent->Clear();
  // y starts at 0 and lives outside the loop, so a handler that never sets it gives 0 for every
  // point.
  double y = 0;
  for (std::int32_t i = 0; i < numPoints_; ++i) {
    // From StartX by multiples of Period: adding Period again and again would drift.
    const double x = startX_ + i * Period();
    // x_ is set before the handler runs, so X() returns the same x the handler receives. With
    // StartX 2 and Period 0.5, the values of x are 2, 2.5, 3 and so on.
    x_ = x;
    onCalculate_(this, x, y);
    // With horizontal values, x and y trade places in AddXY.
    if (parent->VerticalValues())
      parent->AddXY(x, y);
    else
      parent->AddXY(y, x);
  }
}

}  // namespace kiv
