// Message texts of the standard functions: their gallery names and the errors of their
// settings (the gallery pages are the registry's, chart/messages.h). Each is a process-wide
// string holding its English text, set at start-up, so that a translation can replace it. A
// carriage return splits a gallery name in two lines.
#pragma once

#include <string>

namespace kiv {

// Gallery names
extern std::string KivMsg_FunctionAdd;
extern std::string KivMsg_FunctionSubtract;
extern std::string KivMsg_FunctionMultiply;
extern std::string KivMsg_FunctionDivide;
extern std::string KivMsg_FunctionHigh;
extern std::string KivMsg_FunctionLow;
extern std::string KivMsg_FunctionAverage;
extern std::string KivMsg_FunctionCount;
extern std::string KivMsg_FunctionCumulative;
extern std::string KivMsg_FunctionMovingAverage;
extern std::string KivMsg_FunctionExpAverage;
extern std::string KivMsg_FunctionExpMovAve;
extern std::string KivMsg_FunctionMomentum;
extern std::string KivMsg_FunctionMomentumDiv;
extern std::string KivMsg_FunctionRSI;
extern std::string KivMsg_FunctionStdDeviation;
extern std::string KivMsg_FunctionRMS;
extern std::string KivMsg_FunctionTrend;
extern std::string KivMsg_FunctionExpTrend;
extern std::string KivMsg_FunctionCurveFitting;
extern std::string KivMsg_FunctionSmoothing;
extern std::string KivMsg_FunctionCustom;

// Errors
extern std::string KivMsg_ExpAverageWeight;
extern std::string KivMsg_PolyDegreeRange;
extern std::string KivMsg_FittingError;

}  // namespace kiv
