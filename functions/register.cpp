/*
 * Fills the function gallery with one call per function class, in the order the gallery lists
 * them. The arithmetic and statistic classes go through RegisterStandardFunction with just a
 * caption. The others go through RegisterGalleryFunction, which also takes a page and the number
 * 1, and for two classes a set of gallery looks. Every text is passed by address, not by value.
 */
#include "functions/register.h"

#include "chart/messages.h"
#include "chart/registry.h"
#include "functions/arithmetic.h"
#include "functions/custom.h"
#include "functions/deviation.h"
#include "functions/fitting.h"
#include "functions/messages.h"
#include "functions/moving.h"
#include "functions/summary.h"
#include "functions/trend.h"

namespace kiv {

void RegisterFunctionKinds() {
  // The four arithmetic functions come first, then high, low, average and count, all on the
  // standard call.
  RegisterStandardFunction(TAddKivFunction::Info, &KivMsg_FunctionAdd);
  RegisterStandardFunction(TSubtractKivFunction::Info, &KivMsg_FunctionSubtract);
  RegisterStandardFunction(TMultiplyKivFunction::Info, &KivMsg_FunctionMultiply);
  RegisterStandardFunction(TDivideKivFunction::Info, &KivMsg_FunctionDivide);
  RegisterStandardFunction(THighKivFunction::Info, &KivMsg_FunctionHigh);
  RegisterStandardFunction(TLowKivFunction::Info, &KivMsg_FunctionLow);
  RegisterStandardFunction(TAverageKivFunction::Info, &KivMsg_FunctionAverage);
  RegisterStandardFunction(TCountKivFunction::Info, &KivMsg_FunctionCount);
  // Cumulative opens the run of gallery-page functions; each one names its page explicitly.
  RegisterGalleryFunction(TCumulative::Info, &KivMsg_FunctionCumulative, &KivMsg_GalleryPageExtended, 1);
  // Moving average is one of only two calls that pass a GalleryLooks argument; the other is curve
  // fitting.
  RegisterGalleryFunction(TMovingAverageFunction::Info, &KivMsg_FunctionMovingAverage,
                          &KivMsg_GalleryPageFinancial, 1, TMovingAverageFunction::GalleryLooks);
  RegisterGalleryFunction(TExpAverageFunction::Info, &KivMsg_FunctionExpAverage, &KivMsg_GalleryPageExtended,
                          1);
  RegisterGalleryFunction(TExpMovAveFunction::Info, &KivMsg_FunctionExpMovAve, &KivMsg_GalleryPageFinancial,
                          1);
  // Momentum and its division variant sit on the financial page, next to RSI.
  RegisterGalleryFunction(TMomentumFunction::Info, &KivMsg_FunctionMomentum, &KivMsg_GalleryPageFinancial, 1);
  RegisterGalleryFunction(TMomentumDivFunction::Info, &KivMsg_FunctionMomentumDiv,
                          &KivMsg_GalleryPageFinancial, 1);
  RegisterGalleryFunction(TRSIFunction::Info, &KivMsg_FunctionRSI, &KivMsg_GalleryPageFinancial, 1);
  RegisterGalleryFunction(TStdDeviationFunction::Info, &KivMsg_FunctionStdDeviation,
                          &KivMsg_GalleryPageExtended, 1);
  RegisterGalleryFunction(TRMSFunction::Info, &KivMsg_FunctionRMS, &KivMsg_GalleryPageExtended, 1);
  RegisterGalleryFunction(TTrendFunction::Info, &KivMsg_FunctionTrend, &KivMsg_GalleryPageExtended, 1);
  RegisterGalleryFunction(TExpTrendFunction::Info, &KivMsg_FunctionExpTrend, &KivMsg_GalleryPageExtended, 1);
  RegisterGalleryFunction(TCurveFittingFunction::Info, &KivMsg_FunctionCurveFitting,
                          &KivMsg_GalleryPageExtended, 1, TCurveFittingFunction::GalleryLooks);
  RegisterGalleryFunction(TSmoothingFunction::Info, &KivMsg_FunctionSmoothing, &KivMsg_GalleryPageExtended,
                          1);
  // The custom function closes the list, placed through the standard call like the first eight.
  RegisterStandardFunction(TCustomKivFunction::Info, &KivMsg_FunctionCustom);
}

}  // namespace kiv
