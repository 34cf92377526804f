// Summary functions: the highest and lowest value, the average, the number of points and the
// running total, over a range of points or across series at each index.
#pragma once

#include "engine/function.h"

namespace kiv {

class THighKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;
};

class TLowKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;
};

// The mean; without IncludeNulls, null points take no part.
class TAverageKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  bool IncludeNulls() const { return includeNulls_; }
  void SetIncludeNulls(bool value) { Change(includeNulls_, value); }

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;

 private:
  bool includeNulls_ = true;
};

class TCountKivFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivFunction::TKivFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;
};

// The running total: each group of Period points (1 by default) adds its sum to the parent's
// last value.
class TCumulative : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TCumulative(TComponent* owner = nullptr);

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
  double CalculateAcross(const std::vector<TChartSeries*>& sources, std::int32_t index) override;
};

}  // namespace kiv
