/*
 * Implements the moving functions of moving.h and registers each one with the property system
 * through a class record holding its name, parent record, factory and persisted properties. Most
 * classes supply only CalculateRange, which computes one window from scratch. The moving average
 * and the RSI also override DoCalculation, which produces every window in one pass with
 * fn::SlideWindows and hands each result to a TResults that is flushed at the end. The exponential
 * moving average skips windows and writes one result per source point in AddPoints.
 */
#include "functions/moving.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <limits>
#include <vector>

#include "chart/chart.h"
#include "chart/gallery.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/messages.h"
#include "functions/numeric.h"

namespace kiv {

// Indexed by TRSIStyle. The static_assert ties the array's length to the last enumerator, so
// adding a style without its name stops the build.
const char* const RSIStyleNames[] = {"rsiOpenClose", "rsiClose"};
static_assert(std::size(RSIStyleNames) == rsiClose + 1);

namespace {

using MA = TMovingAverageFunction;
constexpr TPropInfo kMovingAverageProps[] = {
    prop::Bool<MA, &MA::Weighted, &MA::SetWeighted>("Weighted", false),
    prop::Bool<MA, &MA::WeightedIndex, &MA::SetWeightedIndex>("WeightedIndex", false),
};

using EA = TExpAverageFunction;
constexpr TPropInfo kExpAverageProps[] = {
    prop::Float<EA, &EA::Weight, &EA::SetWeight>("Weight", 0.2),
};

using RSI = TRSIFunction;
constexpr TPropInfo kRSIProps[] = {
    prop::Enum<RSI, &RSI::Style, &RSI::SetStyle>("Style", RSIStyleNames, rsiOpenClose),
};

// The relative strength from the sums of rises and falls over a window: 100 - 100 / (1 + the
// average rise / the average fall), the averages' common divisor cancelling out. Taken as
// 100 |U| / (|U| + |D|), the same value with one division, unless that sum overflows.
double RelativeStrength(double up, double down) {
  // A zero fall sum gives 100, even for a flat window where both sums are 0. Example: up 6 and
  // down 2 give 100 * 6 / 8 = 75, and 100 - 100 / (1 + 3) is also 75.
  if (down == 0) return 100;
  const double u = std::fabs(up);
  const double total = u + std::fabs(down);
  // An overflowing sum becomes infinity, which fails this test. The ratio form then never adds the
  // two magnitudes, and the clamp bounds its result to 0..100.
  if (total <= std::numeric_limits<double>::max()) [[likely]]
    return 100 * (u / total);
  return std::clamp(100 - 100 / (std::fabs(up / down) + 1), 0.0, 100.0);
}

// The close and open values of a candle-like source (its main list when it has none).
const TChartValueList* NamedList(const TChartSeries* source, const char* name) {
  // Without a list of that name the main list is used, so for a source lacking OPEN both names
  // give the same list. In rsiOpenClose no candle then has its open above its close, and every
  // close counts as a rise.
  const TChartValueList* list = fn::FindValueList(source, name);
  return list != nullptr ? list : source->MainValueList();
}

}  // namespace

constinit const TClassInfo TMovingAverageFunction::Info{.Name = "TMovingAverageFunction",
                                                        .Parent = &TKivMovingFunction::Info,
                                                        .Create = prop::NewOwned<TMovingAverageFunction>,
                                                        .Props = kMovingAverageProps};
constinit const TClassInfo TExpAverageFunction::Info{.Name = "TExpAverageFunction",
                                                     .Parent = &TKivMovingFunction::Info,
                                                     .Create = prop::NewOwned<TExpAverageFunction>,
                                                     .Props = kExpAverageProps};
constinit const TClassInfo TExpMovAveFunction::Info{.Name = "TExpMovAveFunction",
                                                    .Parent = &TKivFunction::Info,
                                                    .Create = prop::NewOwned<TExpMovAveFunction>,
                                                    .Props = {}};
constinit const TClassInfo TMomentumFunction::Info{.Name = "TMomentumFunction",
                                                   .Parent = &TKivMovingFunction::Info,
                                                   .Create = prop::NewOwned<TMomentumFunction>,
                                                   .Props = {}};
constinit const TClassInfo TMomentumDivFunction::Info{.Name = "TMomentumDivFunction",
                                                      .Parent = &TKivMovingFunction::Info,
                                                      .Create = prop::NewOwned<TMomentumDivFunction>,
                                                      .Props = {}};
constinit const TClassInfo TRSIFunction::Info{.Name = "TRSIFunction",
                                              .Parent = &TKivMovingFunction::Info,
                                              .Create = prop::NewOwned<TRSIFunction>,
                                              .Props = kRSIProps};

// ---------------------------------------------------------------- Moving average

double TMovingAverageFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  // Returns 0 when clamping to the list leaves the range empty, for example first 5 on a list of 3
  // points.
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  const std::int32_t n = last - first + 1;
  // Weighted wins over WeightedIndex when both are set. Example: values 2 and 4 with X values 1
  // and 3 give (2 + 12) / 4 = 3.5. A zero X sum gives 0 instead of a division.
  if (weighted_) {
    const TChartValueList* x = source->XValues();
    fn::TCompensatedSum vx, sx;
    for (std::int32_t i = first; i <= last; ++i) {
      vx.Add(list->Value(i) * x->Value(i));
      sx.Add(x->Value(i));
    }
    return sx.Value() == 0 ? 0 : vx.Value() / sx.Value();
  }
  if (weightedIndex_) {
    fn::TCompensatedSum sum;
    for (std::int32_t i = first; i <= last; ++i) sum.Add((i - first + 1) * list->Value(i));
    // The weights 1..n sum to n(n + 1) / 2, computed in double so that a large n cannot overflow.
    // Example: values 1, 2, 3 give (1 + 4 + 9) / 6 = 2.33.
    return sum.Value() / (0.5 * n * (n + 1.0));
  }
  const double total = fn::Sum(fn::Values(list).subspan(first, n));
  if (std::isfinite(total)) return total / n;
  // Values near the largest double overflow their sum while their mean is fine.
  fn::TCompensatedSum scaled;
  for (std::int32_t i = first; i <= last; ++i) scaled.Add(list->Value(i) / n);
  return scaled.Value();
}

void TMovingAverageFunction::DoCalculation(TChartSeries* source, TChartValueList* positions) {
  const std::int32_t w = WindowLength();
  const std::int32_t n = positions->Count();
  const double* p = positions->Data();
  const double* v = ValueList(source)->Data();
  // The number of complete windows: 10 positions with a window of 4 give 7. The 64-bit subtraction
  // cannot overflow.
  ReserveResults(std::int64_t{n} - w + 1);
  TResults results(*this, source);
  if (weighted_) {
    const double* x = source->XValues()->Data();
    fn::SlideWindows<2>(
        n, w,
        [&](std::int32_t k) {
          return std::array<double, 2>{v[k] * x[k], x[k]};
        },
        [&](std::int32_t i, const double* s) {
          const double r = std::isfinite(s[0]) && std::isfinite(s[1]) ? (s[1] == 0 ? 0 : s[0] / s[1])
                                                                      : CalculateRange(source, i - w + 1, i);
          results.Add(p[i], r);
        });
    results.Flush();
    return;
  }
  if (weightedIndex_) {
    // The window a..i weighs v[k] by k - a + 1. As in SlideWindows, it is cut into the tail
    // a..e of one block and the head e+1..i of the next: the tail's weighted sums come
    // backwards (each step back adds the tail's plain sum once more), the head's forwards,
    // weighing v[k] by k - (e + 1) and adding the head's plain sum (e - a + 2) times.
    const double weights = 0.5 * w * (w + 1.0);
    std::vector<double> tails(static_cast<std::size_t>(w));
    const auto emit = [&](std::int32_t i, double sum) {
      results.Add(p[i], std::isfinite(sum) ? sum / weights : CalculateRange(source, i - w + 1, i));
    };
    for (std::int32_t b = 0; n - b >= w; b += w) {
      double plain = 0, weighted = 0;
      // Builds tails[j], the weighted sum of v[b + j..b + w - 1] with weights starting at 1.
      // Example: w = 3 and values 1, 2, 3, 4 give tails 14, 8, 3, and tails[0] is the first
      // window's sum.
      for (std::int32_t j = w - 1; j >= 0; --j) {
        plain += v[b + j];
        weighted += plain;
        tails[j] = weighted;
      }
      emit(b + w - 1, tails[0]);
      double headPlain = 0, headWeighted = 0;
      // Head windows end at most w - 1 points past the block. The window ending at b + 2w - 1 is
      // emitted whole by the next block, and n - 1 cuts off the last, partial block.
      const std::int32_t end = std::min(n - 1, b + 2 * w - 2);
      for (std::int32_t i = b + w; i <= end; ++i) {
        const std::int32_t a = i - w + 1;
        headWeighted += (i - (b + w)) * v[i];
        headPlain += v[i];
        // Continuing the example at i = 3: a = 1, headPlain 4 and headWeighted 0 give 8 + 0 + 3 *
        // 4 = 20, which equals 2 + 2 * 3 + 3 * 4. Dividing by 6 gives 3.33.
        emit(i, tails[a - b] + headWeighted + (b + w - a + 1) * headPlain);
      }
    }
    results.Flush();
    return;
  }
  fn::SlideWindows<1>(
      n, w, [&](std::int32_t k) { return std::array<double, 1>{v[k]}; },
      [&](std::int32_t i, const double* s) {
        results.Add(p[i], std::isfinite(s[0]) ? s[0] / w : CalculateRange(source, i - w + 1, i));
      });
  results.Flush();
}

std::vector<TGalleryLook> TMovingAverageFunction::GalleryLooks() {
  return {{"function-moving-average", "Moving average over a line", false, [](TCustomChart& c) {
             const TClassInfo& line = GetClass("TLineSeries");
             TChartSeries* prices = AddGallerySeries(c, line, "Prices", 80, 0.4);
             TChartSeries* average = c.AddSeries(line);
             average->SetTitle("Average of 10");
             auto* f = new TMovingAverageFunction;
             f->SetPeriod(10);
             average->SetFunction(f);
             average->SetDataSource(prices);
           }}};
}

// ---------------------------------------------------------------- Exponential average

void TExpAverageFunction::SetWeight(double value) {
  // The negated range test also rejects NaN, which fails every comparison. The bounds 0 and 1
  // themselves are accepted.
  if (!(value >= 0 && value <= 1)) throw KivException(KivMsg_ExpAverageWeight);
  Change(weight_, value);
}

double TExpAverageFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  // Only the last two points of the window count, whatever its length. Example: weight 0.2,
  // previous 10 and last 20 give 0.8 * 10 + 0.2 * 20 = 12. A range ending at point 0 returns that
  // point alone.
  if (last == 0) return list->Value(0);
  return (1 - weight_) * list->Value(last - 1) + weight_ * list->Value(last);
}

// ---------------------------------------------------------------- Exponential moving average

TExpMovAveFunction::TExpMovAveFunction(TComponent* owner) : TKivFunction(owner) {
  InitPeriod(10);
  SetCanUsePeriod(false);
  SetSingleSource(true);
}

void TExpMovAveFunction::AddPoints(TChartSeries* source) {
  TChartSeries* parent = ParentSeries();
  if (Updating() || parent == nullptr || source == nullptr) return;
  // The clear comes before the period and count checks, so a period of 0 or less, or a source of
  // at most one point, leaves the series empty.
  parent->Clear();
  const std::int32_t n = source->Count();
  if (Period() <= 0 || n <= 1) return;
  const double* x = source->PositionValueList()->Data();
  const double* v = ValueList(source)->Data();
  const double k = 2 / (Period() + 1);
  ReserveResults(n);
  TResults results(*this, nullptr);  // (position, value) whatever the orientation
  // Seeding with the first value makes the first result equal to it. Each later result moves from
  // the previous one toward the new value by the fraction k of the gap.
  double e = v[0];
  results.Add(x[0], e);
  for (std::int32_t i = 1; i < n; ++i) {
    e = k * v[i] + (1 - k) * e;
    results.Add(x[i], e);
  }
  results.Flush();
}

// ---------------------------------------------------------------- Momentum

double TMomentumFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  // Example: a window over 5, 7, 4 gives 4 - 5 = -1. The points between the two ends do not count.
  return list->Value(last) - list->Value(first);
}

double TMomentumDivFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  const double base = list->Value(first);
  return base == 0 ? 0 : list->Value(last) * 100 / base;
}

// ---------------------------------------------------------------- RSI

void TRSIFunction::SetStyle(TRSIStyle value) {
  if (value > rsiClose) return;
  Change(style_, value);
}

bool TRSIFunction::IsValidSource(const TChartSeries* source) const { return fn::IsOHLCSource(source); }

double TRSIFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* close = NamedList(source, "CLOSE");
  const TChartValueList* open = NamedList(source, "OPEN");
  if (!fn::ResolveRange(close->Count(), first, last)) return 0;
  fn::TCompensatedSum up, down;
  if (style_ == rsiOpenClose) {
    // A candle whose open is above its close adds its close to the falls. Every other candle, flat
    // ones included, adds its close to the rises.
    for (std::int32_t k = first; k <= last; ++k)
      (open->Value(k) > close->Value(k) ? down : up).Add(close->Value(k));
  } else {
    // A window of k points holds k - 1 moves. Example: closes 10, 12, 11, 14 give rises of 5 and
    // falls of 1, so the result is 100 * 5 / 6 = 83.3.
    for (std::int32_t k = first + 1; k <= last; ++k) {
      const double d = close->Value(k) - close->Value(k - 1);
      if (d < 0)
        down.Add(-d);
      else
        up.Add(d);
    }
  }
  return RelativeStrength(up.Value(), down.Value());
}

void TRSIFunction::DoCalculation(TChartSeries* source, TChartValueList* positions) {
  const std::int32_t w = WindowLength();
  const std::int32_t n = positions->Count();
  const double* p = positions->Data();
  const double* c = NamedList(source, "CLOSE")->Data();
  const double* o = NamedList(source, "OPEN")->Data();
  ReserveResults(std::int64_t{n} - w + 1);
  TResults results(*this, source);
  // Each candle becomes a (rise, fall) pair with its close in one slot and 0 in the other, so the
  // slid sums match the loop of CalculateRange.
  if (style_ == rsiOpenClose) {
    fn::SlideWindows<2>(
        n, w,
        [&](std::int32_t k) {
          return o[k] > c[k] ? std::array<double, 2>{0, c[k]} : std::array<double, 2>{c[k], 0};
        },
        [&](std::int32_t i, const double* s) { results.Add(p[i], RelativeStrength(s[0], s[1])); });
    results.Flush();
    return;
  }
  // The constant 100 is what RelativeStrength returns for a zero fall sum, and it avoids sliding
  // over windows that hold no moves.
  if (w == 1) {  // a window of one point has no move
    for (std::int32_t i = 0; i < n; ++i) results.Add(p[i], 100);
    results.Flush();
    return;
  }
  // The w - 1 moves of each window, move q going from point q to point q + 1.
  fn::SlideWindows<2>(
      n - 1, w - 1,
      [&](std::int32_t q) {
        // The window of moves ending at move q spans points q - w + 2..q + 1, so its result sits
        // at p[q + 1]. With w = 3, moves 0 and 1 cover points 0..2 and land on p[2].
        const double d = c[q + 1] - c[q];
        return d < 0 ? std::array<double, 2>{0, -d} : std::array<double, 2>{d, 0};
      },
      [&](std::int32_t q, const double* s) { results.Add(p[q + 1], RelativeStrength(s[0], s[1])); });
  results.Flush();
}

}  // namespace kiv
