// Deviation measures: the standard deviation and the root mean square, of the sample
// (dividing by n - 1) or of the complete population (Complete, dividing by n).
#pragma once

#include "engine/function.h"

namespace kiv {

class TStdDeviationFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  bool Complete() const { return complete_; }
  void SetComplete(bool value) { Change(complete_, value); }

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;

 private:
  bool complete_ = false;
};

class TRMSFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  bool Complete() const { return complete_; }
  void SetComplete(bool value) { Change(complete_, value); }

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;

 private:
  bool complete_ = false;
};

}  // namespace kiv
