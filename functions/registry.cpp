/*
 * Keeps one list of gallery entries for the whole process, filled by RegisterStandardFunctions
 * through two helpers that are local to this file. Each helper also passes the class to
 * RegisterClass so chart files can name it. A class whose TClassInfo address is already listed is
 * not added again, so a repeated run leaves the list as it was. FunctionGallery hands out that
 * list read-only.
 */
#include "functions/registry.h"

#include "functions/arithmetic.h"
#include "functions/custom.h"
#include "functions/deviation.h"
#include "functions/fitting.h"
#include "functions/messages.h"
#include "functions/moving.h"
#include "functions/summary.h"
#include "functions/trend.h"

namespace kiv {

namespace {

// A function-local static is built on first use, so it exists before any registration runs,
// whatever order static objects are initialized in.
std::vector<TFunctionGalleryEntry>& Gallery() {
  static std::vector<TFunctionGalleryEntry> gallery;
  return gallery;
}

void RegisterGalleryFunction(const TClassInfo& info, const std::string& caption, const std::string& page,
                             std::int32_t sampleSeriesCount) {
  // RegisterClass runs before the duplicate check, so it is reached on every call, repeats
  // included.
  RegisterClass(info);
  // Linear search by TClassInfo address: with n entries listed, each call compares up to n
  // entries. The first registration of a class fixes its caption, page and count.
  for (const TFunctionGalleryEntry& e : Gallery()) {
    if (e.FunctionClass == &info) return;
  }
  // Only the addresses of caption and page are kept, so the strings passed must outlive the list.
  Gallery().push_back({&info, &caption, &page, sampleSeriesCount});
}

// The arithmetic and statistic functions of the "Standard" page show two sample series.
void RegisterStandardFunction(const TClassInfo& info, const std::string& caption) {
  // The standard page's previews use two sample series, against the 1 the other pages pass.
  RegisterGalleryFunction(info, caption, KivMsg_GalleryStandard, 2);
}

}  // namespace

// The order of these calls is the gallery's order, since FunctionGallery returns entries in
// insertion order.
void RegisterStandardFunctions() {
  RegisterStandardFunction(TAddKivFunction::Info, KivMsg_FunctionAdd);
  RegisterStandardFunction(TSubtractKivFunction::Info, KivMsg_FunctionSubtract);
  RegisterStandardFunction(TMultiplyKivFunction::Info, KivMsg_FunctionMultiply);
  RegisterStandardFunction(TDivideKivFunction::Info, KivMsg_FunctionDivide);
  RegisterStandardFunction(THighKivFunction::Info, KivMsg_FunctionHigh);
  RegisterStandardFunction(TLowKivFunction::Info, KivMsg_FunctionLow);
  RegisterStandardFunction(TAverageKivFunction::Info, KivMsg_FunctionAverage);
  RegisterStandardFunction(TCountKivFunction::Info, KivMsg_FunctionCount);
  RegisterGalleryFunction(TCumulative::Info, KivMsg_FunctionCumulative, KivMsg_GalleryExtended, 1);
  RegisterGalleryFunction(TMovingAverageFunction::Info, KivMsg_FunctionMovingAverage, KivMsg_GalleryFinancial,
                          1);
  RegisterGalleryFunction(TExpAverageFunction::Info, KivMsg_FunctionExpAverage, KivMsg_GalleryExtended, 1);
  RegisterGalleryFunction(TExpMovAveFunction::Info, KivMsg_FunctionExpMovAve, KivMsg_GalleryFinancial, 1);
  RegisterGalleryFunction(TMomentumFunction::Info, KivMsg_FunctionMomentum, KivMsg_GalleryFinancial, 1);
  RegisterGalleryFunction(TMomentumDivFunction::Info, KivMsg_FunctionMomentumDiv, KivMsg_GalleryFinancial, 1);
  RegisterGalleryFunction(TRSIFunction::Info, KivMsg_FunctionRSI, KivMsg_GalleryFinancial, 1);
  RegisterGalleryFunction(TStdDeviationFunction::Info, KivMsg_FunctionStdDeviation, KivMsg_GalleryExtended,
                          1);
  RegisterGalleryFunction(TRMSFunction::Info, KivMsg_FunctionRMS, KivMsg_GalleryExtended, 1);
  RegisterGalleryFunction(TTrendFunction::Info, KivMsg_FunctionTrend, KivMsg_GalleryExtended, 1);
  RegisterGalleryFunction(TExpTrendFunction::Info, KivMsg_FunctionExpTrend, KivMsg_GalleryExtended, 1);
  RegisterGalleryFunction(TCurveFittingFunction::Info, KivMsg_FunctionCurveFitting, KivMsg_GalleryExtended,
                          1);
  RegisterGalleryFunction(TSmoothingFunction::Info, KivMsg_FunctionSmoothing, KivMsg_GalleryExtended, 1);
  RegisterStandardFunction(TCustomKivFunction::Info, KivMsg_FunctionCustom);
}

// The list is empty until RegisterStandardFunctions has run.
const std::vector<TFunctionGalleryEntry>& FunctionGallery() { return Gallery(); }

}  // namespace kiv
