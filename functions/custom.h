// The user formula y = f(x): NumPoints points from StartX in steps of Period, each y given by
// the OnCalculate handler. It needs no source series.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/function.h"

namespace kiv {

class TCustomKivFunction;

// Sets y for x; y keeps the value of the previous call unless the handler sets it.
using TCalculateEvent = std::function<void(TCustomKivFunction* sender, double x, double& y)>;

class TCustomKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TCustomKivFunction(TComponent* owner = nullptr);

  std::int32_t NumPoints() const { return numPoints_; }
  void SetNumPoints(std::int32_t value) { Change(numPoints_, value); }
  double StartX() const { return startX_; }
  void SetStartX(double value) { Change(startX_, value); }
  // The x being calculated, for handlers that read it from the function.
  double X() const { return x_; }

  const TCalculateEvent& OnCalculate() const { return onCalculate_; }
  void SetOnCalculate(TCalculateEvent handler);

  // Without an OnCalculate handler nothing happens; otherwise the parent is cleared and gets
  // the points of the formula (the source, if any, is not read).
  void AddPoints(TChartSeries* source) override;

 private:
  std::int32_t numPoints_ = 100;
  double startX_ = 0;
  double x_ = 0;
  TCalculateEvent onCalculate_;
};

}  // namespace kiv
