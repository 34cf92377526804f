/*
 * Defines each engine message as a process-wide string holding its English text, plus the
 * replaceable error hook. ShowErrorMessage passes caption and text to ErrorMessageHandler, which
 * by default prints them on standard error.
 */
#include "engine/messages.h"

#include <cstdio>

namespace kiv {

std::string KivMsg_ObsoleteMultiplier =
    "Error: Multiplier property is obsolete.\rModify KivDefs (enable Multiplier) and recompile.";

std::string KivMsg_SeriesDelete = "Series Delete: ValueIndex %d out of bounds (0 to %d).";
std::string KivMsg_FillSample = "FillSampleValues NumValues must be > 0";
std::string KivMsg_NoParentChart = "No ParentChart to validate DataSource";
std::string KivMsg_NoValidDataSource = "No valid DataSource: %s";
std::string KivMsg_CircularSeries = "Circular Series dependences are not allowed";
std::string KivMsg_DataDamaged = "Damaged series data: %s";
// PercentText fills the two slots with the formatted percent and the formatted total. The
// multi-line variant puts a carriage return (the mark line separator) before "of".
std::string KivMsg_PercentOfTotal = "%s of %s";
std::string KivMsg_PercentOfTotalMultiLine = "%s\rof %s";
std::string KivMsg_DefaultSeriesTitle = "Series";

std::string KivMsg_FunctionPeriod = "Function Period should be >= 0";

std::string KivMsg_AxisLogDateTime = "DateTime Axis cannot be Logarithmic";
std::string KivMsg_AxisLogNotPositive = "Logarithmic Axis Min and Max values should be >= 0";
std::string KivMsg_AxisLabelSep = "Labels Separation % must be greater than 0";
std::string KivMsg_AxisIncrementNeg = "Axis increment must be >= 0";
std::string KivMsg_AxisMinMax = "Axis Minimum Value must be <= Maximum";
std::string KivMsg_AxisMaxMin = "Axis Maximum Value must be >= Minimum";
std::string KivMsg_MaxPointsPerPage = "MaxPointsPerPage must be >= 0";

std::string KivMsg_MarksDrawEvery = "Marks DrawEvery must be greater than zero";
std::string KivMsg_PointerSize = "Pointer size must be greater than zero";
std::string KivMsg_MarkIndex = "Mark index %d out of range";

namespace {

void WriteToStandardError(const std::string& caption, const std::string& text) {
  // Writes caption, ": " and text on one line. An empty caption drops the colon and space, so ("",
  // "Bad") prints just "Bad".
  std::fprintf(stderr, "%s%s%s\n", caption.c_str(), caption.empty() ? "" : ": ", text.c_str());
}

}  // namespace

TMessageBoxHandler ErrorMessageHandler = WriteToStandardError;

void ShowErrorMessage(const std::string& caption, const std::string& text) {
  // When the handler has been set empty, the message is dropped rather than calling an empty
  // std::function, which would throw.
  if (ErrorMessageHandler) ErrorMessageHandler(caption, text);
}

}  // namespace kiv
