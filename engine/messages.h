// Message texts of the chart engine. Each is a process-wide string holding its English text,
// set at start-up, so that a translation can replace it.
#pragma once

#include <functional>
#include <string>

namespace kiv {

// Value lists
extern std::string KivMsg_ObsoleteMultiplier;

// Series core
extern std::string KivMsg_SeriesDelete;
extern std::string KivMsg_FillSample;
extern std::string KivMsg_NoParentChart;
extern std::string KivMsg_NoValidDataSource;
extern std::string KivMsg_CircularSeries;
extern std::string KivMsg_DataDamaged;
extern std::string KivMsg_PercentOfTotal;
extern std::string KivMsg_PercentOfTotalMultiLine;
extern std::string KivMsg_DefaultSeriesTitle;

// Functions
extern std::string KivMsg_FunctionPeriod;

// Axes
extern std::string KivMsg_AxisLogDateTime;
extern std::string KivMsg_AxisLogNotPositive;
extern std::string KivMsg_AxisLabelSep;
extern std::string KivMsg_AxisIncrementNeg;
extern std::string KivMsg_AxisMinMax;
extern std::string KivMsg_AxisMaxMin;
extern std::string KivMsg_MaxPointsPerPage;

// Marks and callouts
extern std::string KivMsg_MarksDrawEvery;
extern std::string KivMsg_PointerSize;
extern std::string KivMsg_MarkIndex;

// Modal error messages of the engine (caption, text). The handler is replaceable so that a
// windowed host shows a message box; the default writes to the standard error stream.
using TMessageBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;
extern TMessageBoxHandler ErrorMessageHandler;
void ShowErrorMessage(const std::string& caption, const std::string& text);

}  // namespace kiv
