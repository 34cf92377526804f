#include "functions/moving.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "chart/chart.h"
#include "chart/gallery.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "engine/series.h"
#include "functions/messages.h"
#include "functions/numeric.h"

namespace kiv {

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
    prop::Float<EA, &EA::Weight, &EA::SetWeight>("Weight").WithStored(prop::Stored<EA, &EA::IsWeightStored>),
};

using RSI = TRSIFunction;
constexpr TPropInfo kRSIProps[] = {
    prop::Enum<RSI, &RSI::Style, &RSI::SetStyle>("Style", RSIStyleNames, rsiOpenClose),
};

// The relative strength from the sums of rises and falls over a window of n points.
double RelativeStrength(double up, double down, std::int32_t n) {
  const double a = down / n;
  if (a == 0) return 100;
  return std::clamp(100 - 100 / (std::fabs((up / n) / a) + 1), 0.0, 100.0);
}

// The close and open values of a candle-like source (its main list when it has none).
const TChartValueList* NamedList(const TChartSeries* source, const char* name) {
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
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
  const std::int32_t n = last - first + 1;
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
  if (weighted_) {
    const double* x = source->XValues()->Data();
    fn::SlideWindows<2>(
        n, w,
        [&](std::int32_t k) {
          return std::array<double, 2>{v[k] * x[k], x[k]};
        },
        [&](std::int32_t i, const fn::TSlidingSum* s) {
          const double r = s[0].Clean() && s[1].Clean()
                               ? (s[1].Value() == 0 ? 0 : s[0].Value() / s[1].Value())
                               : CalculateRange(source, i - w + 1, i);
          AddFunctionPoint(source, p[i], r);
        });
    return;
  }
  if (weightedIndex_) {
    // The index-weighted sum slides as I(i) = I(i-1) - P(i-1) + w v[i], P being the plain
    // window sum; both are rebuilt every w steps and whenever a value is not finite.
    const double weights = 0.5 * w * (w + 1.0);
    fn::TCompensatedSum plain, indexed;
    bool fresh = false;
    for (std::int32_t i = w - 1; i < n; ++i) {
      double r;
      if (!fresh || (i - (w - 1)) % w == 0) {
        plain = {};
        indexed = {};
        for (std::int32_t k = 0; k < w; ++k) {
          plain.Add(v[i - w + 1 + k]);
          indexed.AddProduct(k + 1, v[i - w + 1 + k]);
        }
      } else {
        // Exact products and the plain sum taken with its compensation: a huge value that
        // leaves the window leaves nothing of itself behind.
        indexed.Add(plain, -1);
        indexed.AddProduct(w, v[i]);
        plain.Add(v[i]);
        plain.Add(-v[i - w]);
      }
      fresh = std::isfinite(plain.Value()) && std::isfinite(indexed.Value());
      r = fresh ? indexed.Value() / weights : CalculateRange(source, i - w + 1, i);
      AddFunctionPoint(source, p[i], r);
    }
    return;
  }
  fn::SlideWindows<1>(
      n, w, [&](std::int32_t k) { return std::array<double, 1>{v[k]}; },
      [&](std::int32_t i, const fn::TSlidingSum* s) {
        AddFunctionPoint(source, p[i],
                         s[0].Clean() ? s[0].Value() / w : CalculateRange(source, i - w + 1, i));
      });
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
  if (!(value >= 0 && value <= 1)) throw KivException(KivMsg_ExpAverageWeight);
  Change(weight_, value);
}

double TExpAverageFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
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
  parent->Clear();
  const std::int32_t n = source->Count();
  if (Period() <= 0 || n <= 1) return;
  const double* x = source->PositionValueList()->Data();
  const double* v = ValueList(source)->Data();
  const double k = 2 / (Period() + 1);
  double e = v[0];
  parent->AddXY(x[0], e);
  for (std::int32_t i = 1; i < n; ++i) {
    e = k * v[i] + (1 - k) * e;
    parent->AddXY(x[i], e);
  }
}

// ---------------------------------------------------------------- Momentum

double TMomentumFunction::CalculateRange(TChartSeries* source, std::int32_t first, std::int32_t last) {
  const TChartValueList* list = ValueList(source);
  if (!fn::ResolveRange(list->Count(), first, last)) return 0;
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
    for (std::int32_t k = first; k <= last; ++k)
      (open->Value(k) > close->Value(k) ? down : up).Add(close->Value(k));
  } else {
    for (std::int32_t k = first + 1; k <= last; ++k) {
      const double d = close->Value(k) - close->Value(k - 1);
      if (d < 0)
        down.Add(-d);
      else
        up.Add(d);
    }
  }
  return RelativeStrength(up.Value(), down.Value(), last - first + 1);
}

void TRSIFunction::DoCalculation(TChartSeries* source, TChartValueList* positions) {
  const std::int32_t w = WindowLength();
  const std::int32_t n = positions->Count();
  const double* p = positions->Data();
  const double* c = NamedList(source, "CLOSE")->Data();
  const double* o = NamedList(source, "OPEN")->Data();
  if (style_ == rsiOpenClose) {
    fn::SlideWindows<2>(
        n, w,
        [&](std::int32_t k) {
          return o[k] > c[k] ? std::array<double, 2>{0, c[k]} : std::array<double, 2>{c[k], 0};
        },
        [&](std::int32_t i, const fn::TSlidingSum* s) {
          AddFunctionPoint(source, p[i], RelativeStrength(s[0].Value(), s[1].Value(), w));
        });
    return;
  }
  if (w == 1) {  // a window of one point has no move
    for (std::int32_t i = 0; i < n; ++i) AddFunctionPoint(source, p[i], 100);
    return;
  }
  // The w - 1 moves of each window, move q going from point q to point q + 1.
  fn::SlideWindows<2>(
      n - 1, w - 1,
      [&](std::int32_t q) {
        const double d = c[q + 1] - c[q];
        return d < 0 ? std::array<double, 2>{0, -d} : std::array<double, 2>{d, 0};
      },
      [&](std::int32_t q, const fn::TSlidingSum* s) {
        AddFunctionPoint(source, p[q + 1], RelativeStrength(s[0].Value(), s[1].Value(), w));
      });
}

}  // namespace kiv
