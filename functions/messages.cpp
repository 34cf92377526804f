/*
 * Defines each message string declared in functions/messages.h with its default English text.
 * Nothing in this file reads them. The setters of the function classes throw the error texts.
 */
#include "functions/messages.h"

namespace kiv {

std::string KivMsg_FunctionAdd = "Add";
std::string KivMsg_FunctionSubtract = "Subtract";
std::string KivMsg_FunctionMultiply = "Multiply";
std::string KivMsg_FunctionDivide = "Divide";
std::string KivMsg_FunctionHigh = "High";
std::string KivMsg_FunctionLow = "Low";
std::string KivMsg_FunctionAverage = "Average";
std::string KivMsg_FunctionCount = "Count";
std::string KivMsg_FunctionCumulative = "Cumulative";
std::string KivMsg_FunctionMovingAverage = "Moving\rAverage";
std::string KivMsg_FunctionExpAverage = "Exponential\rAverage";
std::string KivMsg_FunctionExpMovAve = "Exp.Moving\rAverage";
std::string KivMsg_FunctionMomentum = "Momentum";
std::string KivMsg_FunctionMomentumDiv = "Momentum\rDivision";
std::string KivMsg_FunctionRSI = "R.S.I.";
std::string KivMsg_FunctionStdDeviation = "Standard\rDeviation";
std::string KivMsg_FunctionRMS = "Root Mean\rSquare";
std::string KivMsg_FunctionTrend = "Trend";
std::string KivMsg_FunctionExpTrend = "Exponential\rTrend";
std::string KivMsg_FunctionCurveFitting = "Curve Fitting";
std::string KivMsg_FunctionSmoothing = "Smoothing";
std::string KivMsg_FunctionCustom = "y = f(x)";

// Thrown by TExpAverageFunction::SetWeight for any weight outside 0..1, NaN included.
std::string KivMsg_ExpAverageWeight = "ExpAverage Weight must be between 0 and 1";
// The text that TCustomFittingFunction::SetPolyDegree and Coefficient are documented to raise for
// an out-of-range degree or index.
std::string KivMsg_PolyDegreeRange = "Polynomial degree must be between 1 and 20";
std::string KivMsg_FittingError = "Cannot process fitting";

}  // namespace kiv
