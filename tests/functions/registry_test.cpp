#include "functions/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/component.h"
#include "engine/function.h"
#include "functions/messages.h"

namespace kiv {
namespace {

TEST(FunctionRegistry, ListsTheStandardFunctionsInGalleryOrder) {
  RegisterStandardFunctions();
  RegisterStandardFunctions();  // once only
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
  const auto& gallery = FunctionGallery();
  ASSERT_EQ(gallery.size(), std::size(expected));
  for (std::size_t i = 0; i < gallery.size(); ++i) {
    EXPECT_STREQ(gallery[i].FunctionClass->Name, expected[i].className);
    EXPECT_EQ(*gallery[i].GalleryCaption, expected[i].caption);
    EXPECT_EQ(*gallery[i].GalleryPage, expected[i].page);
    EXPECT_EQ(FindClass(expected[i].className), gallery[i].FunctionClass);
  }
  // The entries refer to the message texts: a translation shows at once.
  const std::string before = KivMsg_FunctionAdd;
  KivMsg_FunctionAdd = "Addition";
  EXPECT_EQ(*gallery[0].GalleryCaption, "Addition");
  KivMsg_FunctionAdd = before;
}

// A new function of each class holds what its description declares: defaults are written
// nowhere else, and a new function stores none of its properties.
TEST(FunctionRegistry, NewFunctionsHoldTheirDeclaredDefaults) {
  RegisterStandardFunctions();
  for (const TFunctionGalleryEntry& entry : FunctionGallery()) {
    SCOPED_TRACE(entry.FunctionClass->Name);
    std::unique_ptr<TPersistent> f = CreateClass(entry.FunctionClass->Name);
    ASSERT_TRUE(f->InheritsFrom(TKivFunction::Info));
    for (const TPropInfo* p : entry.FunctionClass->Properties()) {
      SCOPED_TRACE(p->Name);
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
  RegisterStandardFunctions();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.className) + "." + c.property);
    std::unique_ptr<TPersistent> f = CreateClass(c.className);
    const TPropInfo* p = f->ClassInfo().FindProperty(c.property);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Kind == TPropKind::Float ? p->GetFloat(*f) : static_cast<double>(p->GetOrd(*f)), c.value);
  }
  auto* cf = static_cast<TKivFunction*>(CreateClass("TCurveFittingFunction").release());
  EXPECT_FALSE(cf->CanUsePeriod());
  EXPECT_TRUE(cf->SingleSource());
  delete cf;
}

}  // namespace
}  // namespace kiv
