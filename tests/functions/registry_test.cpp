/*
 * Checks the function kinds that are registered alongside the series kinds: which gallery entries
 * are functions, in what order, and with which captions, pages and sample counts. It also checks
 * that each registered name resolves back through FindClass. FunctionGallery registers both series
 * and function kinds before reading KivSeriesTypes, so every test can call it first no matter
 * which order the tests run in. Later tests create each function by class name through
 * CreateClass, then read its published properties and its gallery looks.
 */
#include "chart/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart.h"
#include "chart/gallery.h"
#include "core/component.h"
#include "engine/function.h"
#include "engine/series.h"
#include "functions/messages.h"
#include "functions/register.h"
#include "series/register.h"

namespace kiv {
namespace {

// The function-only entries of the registry, in order.
std::vector<const TKivSeriesType*> FunctionGallery() {
  // Both registrations run again on each call. Later tests depend on a repeated registration
  // adding no duplicate entry, which the first test checks.
  RegisterSeriesKinds();
  RegisterFunctionKinds();
  std::vector<const TKivSeriesType*> entries;
  for (const auto& e : KivSeriesTypes()) {
    // An entry with a function class but no chart series class counts as function-only. Plain
    // series, and series paired with a function, are left out.
    if (e->ChartSeriesClass == nullptr && e->CalcFunctionClass != nullptr) entries.push_back(e.get());
  }
  return entries;
}

TEST(FunctionRegistry, ListsTheStandardFunctionsInGalleryOrder) {
  RegisterFunctionKinds();  // twice: still one entry each
  const struct {
    const char* className;
    const char* caption;
    const char* page;
  } expected[] = {
      {"TAddKivFunction", "Add", "Standard"},
      {"TSubtractKivFunction", "Subtract", "Standard"},
      {"TMultiplyKivFunction", "Multiply", "Standard"},
      {"TDivideKivFunction", "Divide", "Standard"},
      {"THighKivFunction", "High", "Standard"},
      {"TLowKivFunction", "Low", "Standard"},
      {"TAverageKivFunction", "Average", "Standard"},
      {"TCountKivFunction", "Count", "Standard"},
      {"TCumulative", "Cumulative", "Extended"},
      {"TMovingAverageFunction", "Moving\rAverage", "Financial"},
      {"TExpAverageFunction", "Exponential\rAverage", "Extended"},
      {"TExpMovAveFunction", "Exp.Moving\rAverage", "Financial"},
      {"TMomentumFunction", "Momentum", "Financial"},
      {"TMomentumDivFunction", "Momentum\rDivision", "Financial"},
      {"TRSIFunction", "R.S.I.", "Financial"},
      {"TStdDeviationFunction", "Standard\rDeviation", "Extended"},
      {"TRMSFunction", "Root Mean\rSquare", "Extended"},
      {"TTrendFunction", "Trend", "Extended"},
      {"TExpTrendFunction", "Exponential\rTrend", "Extended"},
      {"TCurveFittingFunction", "Curve Fitting", "Extended"},
      {"TSmoothingFunction", "Smoothing", "Extended"},
      {"TCustomKivFunction", "y = f(x)", "Standard"},
  };
  // FunctionGallery registers once more, so the size check below also shows that the extra
  // RegisterFunctionKinds call added nothing.
  const auto gallery = FunctionGallery();
  ASSERT_EQ(gallery.size(), std::size(expected));
  for (std::size_t i = 0; i < gallery.size(); ++i) {
    EXPECT_STREQ(gallery[i]->CalcFunctionClass->Name, expected[i].className);
    EXPECT_EQ(gallery[i]->Caption(), expected[i].caption);
    EXPECT_EQ(gallery[i]->Page(), expected[i].page);
    // Entries on the Standard page take two sample series and all others take one. For example,
    // Add expects 2 and Cumulative expects 1.
    EXPECT_EQ(gallery[i]->SampleSeriesCount, gallery[i]->Page() == "Standard" ? 2 : 1);
    // The class registered under the name must be the very class object the entry holds, not
    // merely one with the same name.
    EXPECT_EQ(FindClass(expected[i].className), gallery[i]->CalcFunctionClass);
  }
}

// A new function of each class holds what its description declares: defaults are written
// nowhere else, and a new function stores none of its properties.
TEST(FunctionRegistry, NewFunctionsHoldTheirDeclaredDefaults) {
  for (const TKivSeriesType* entry : FunctionGallery()) {
    SCOPED_TRACE(entry->CalcFunctionClass->Name);
    // Creating by name goes through the registry's factory for every gallery entry.
    std::unique_ptr<TPersistent> f = CreateClass(entry->CalcFunctionClass->Name);
    ASSERT_TRUE(f->InheritsFrom(TKivFunction::Info));
    for (const TPropInfo* p : entry->CalcFunctionClass->Properties()) {
      SCOPED_TRACE(p->Name);
      // Only ordinal properties carry an integer Default to compare with. Every property, of any
      // kind, is still checked for storage below.
      if (p->IsOrdinal() && p->HasDefault) {
        EXPECT_EQ(p->GetOrd(*f), p->Default);
      }
      EXPECT_FALSE(IsPropertyStored(*p, *f));
    }
  }
}

TEST(FunctionRegistry, PublishedDefaultsOfTheFunctions) {
  const struct {
    const char* className;
    const char* property;
    double value;
  } cases[] = {
      {"TAverageKivFunction", "IncludeNulls", 1},
      {"TCumulative", "Period", 1},
      {"TMovingAverageFunction", "Period", 1},
      {"TMovingAverageFunction", "Weighted", 0},
      {"TMovingAverageFunction", "WeightedIndex", 0},
      {"TExpAverageFunction", "Weight", 0.2},
      {"TExpMovAveFunction", "Period", 10},
      {"TRSIFunction", "Style", 0},
      {"TStdDeviationFunction", "Complete", 0},
      {"TRMSFunction", "Complete", 0},
      {"TCurveFittingFunction", "PolyDegree", 5},
      {"TCurveFittingFunction", "Factor", 1},
      {"TCurveFittingFunction", "FirstPoint", -1},
      {"TCurveFittingFunction", "LastPoint", -1},
      {"TCurveFittingFunction", "FirstCalcPoint", -1},
      {"TCurveFittingFunction", "LastCalcPoint", -1},
      {"TCurveFittingFunction", "TypeFitting", 0},
      {"TSmoothingFunction", "Interpolate", 1},
      {"TSmoothingFunction", "Factor", 4},
      {"TCustomKivFunction", "NumPoints", 100},
      {"TCustomKivFunction", "StartX", 0},
      {"TCustomKivFunction", "Period", 1},
      {"TTrendFunction", "PeriodStyle", 0},
      {"TTrendFunction", "PeriodAlign", 1},
  };
  // Called only so the kinds get registered; CreateClass below needs the class names known.
  FunctionGallery();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.property);
    std::unique_ptr<TPersistent> f = CreateClass(c.className);
    const TPropInfo* p = f->ClassInfo().FindProperty(c.property);
    ASSERT_NE(p, nullptr);
    // Float properties are read as double and all others through their ordinal value. So flags
    // such as Weighted compare as 0 or 1, and enumerations such as Style by their ordinal.
    EXPECT_EQ(p->Kind == TPropKind::Float ? p->GetFloat(*f) : static_cast<double>(p->GetOrd(*f)), c.value);
  }
  // release moves ownership to the raw pointer, so the delete below is its only cleanup. The cast
  // relies on the created object being a TKivFunction, which the previous test asserts for every
  // gallery entry.
  auto* cf = static_cast<TKivFunction*>(CreateClass("TCurveFittingFunction").release());
  EXPECT_FALSE(cf->CanUsePeriod());
  EXPECT_TRUE(cf->SingleSource());
  delete cf;
}

// The gallery pictures: a moving average over a line and a curve fitted through points.
TEST(FunctionRegistry, GalleryLooksCalculateTheirSeries) {
  std::vector<std::string> names;
  for (const TKivSeriesType* entry : FunctionGallery()) {
    // Only looks attached to function entries are gathered. The final comparison expects exactly
    // two across the whole gallery, in gallery order.
    for (const TGalleryLook& look : GalleryLooksOf(*entry)) {
      SCOPED_TRACE(look.Name);
      names.push_back(look.Name);
      TChart chart;
      // Each look fills a fresh chart, so no look can lean on series left behind by another.
      look.Fill(chart);
      ASSERT_EQ(chart.SeriesCount(), 2);
      const TChartSeries* source = chart.Series(0);
      const TChartSeries* calculated = chart.Series(1);
      // The second series must take the first as its data source, so it is calculated from it
      // rather than filled directly.
      EXPECT_EQ(calculated->DataSource(), source);
      EXPECT_GT(calculated->Count(), 10);
    }
  }
  EXPECT_EQ(names, (std::vector<std::string>{"function-moving-average", "function-curve-fitting"}));
}

}  // namespace
}  // namespace kiv
