// Moving functions: averages over a sliding window of points, the exponential averages,
// momentum and the relative strength index. Each result sits at the last point of its
// window. The window sums slide in linear time, whatever the period.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/function.h"

namespace kiv {

struct TGalleryLook;

// The mean over each window: plain, weighted by the source's X values (Weighted) or by the
// position in the window, 1 for the oldest point up to n for the newest (WeightedIndex).
class TMovingAverageFunction : public TKivMovingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivMovingFunction::TKivMovingFunction;

  bool Weighted() const { return weighted_; }
  void SetWeighted(bool value) { Change(weighted_, value); }
  bool WeightedIndex() const { return weightedIndex_; }
  void SetWeightedIndex(bool value) { Change(weightedIndex_, value); }

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;

  // Gallery pictures: a moving average over a line.
  static std::vector<TGalleryLook> GalleryLooks();

 protected:
  void DoCalculation(TChartSeries* source, TChartValueList* positions) override;

 private:
  bool weighted_ = false;
  bool weightedIndex_ = false;
};

// (1 - Weight) x the previous value + Weight x the last value of each window.
class TExpAverageFunction : public TKivMovingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivMovingFunction::TKivMovingFunction;

  double Weight() const { return weight_; }
  // Raises "ExpAverage Weight must be between 0 and 1" outside 0..1.
  void SetWeight(double value);

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;

 private:
  double weight_ = 0.2;
};

// The exponential moving average with the factor 2 / (Period + 1), one value per source point.
class TExpMovAveFunction : public TKivFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TExpMovAveFunction(TComponent* owner = nullptr);

  void AddPoints(TChartSeries* source) override;
};

// The last value minus the first value of each window.
class TMomentumFunction : public TKivMovingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivMovingFunction::TKivMovingFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
};

// The last value as a percentage of the first value of each window (0 when that is 0).
class TMomentumDivFunction : public TKivMovingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivMovingFunction::TKivMovingFunction;

  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;
};

enum TRSIStyle : std::uint8_t { rsiOpenClose = 0, rsiClose = 1 };
extern const char* const RSIStyleNames[2];

// The relative strength index of candle-like sources (open, high, low and close values):
// 100 - 100 / (1 + up / down) over each window, where rsiOpenClose sums the closes of the
// rising and the falling candles and rsiClose the rises and falls from close to close.
class TRSIFunction : public TKivMovingFunction {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivMovingFunction::TKivMovingFunction;

  TRSIStyle Style() const { return style_; }
  void SetStyle(TRSIStyle value);

  bool IsValidSource(const TChartSeries* source) const override;
  double CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) override;

 protected:
  void DoCalculation(TChartSeries* source, TChartValueList* positions) override;

 private:
  TRSIStyle style_ = rsiOpenClose;
};

}  // namespace kiv
