// The class tables of the type library: the engine class that each value of ESeriesClass,
// EFunctionType and EToolClass names, by name. A class that is not built into this library is
// not registered by name, so asking for it fails with "Class %s not found"; registering the
// class is all it takes to make its value work.
#pragma once

#include <cstdint>
#include <iterator>

namespace kiv::automation {

// ESeriesClass 0 (scLine) .. 44 (scTower).
inline constexpr const char* SeriesClassNames[] = {
    "TLineSeries",      "TBarSeries",         "THorizBarSeries",  "TAreaSeries",      "TPointSeries",
    "TPieSeries",       "TFastLineSeries",    "TChartShape",      "TGanttSeries",     "TBubbleSeries",
    "TArrowSeries",     "TCandleSeries",      "TPolarSeries",     "TSurfaceSeries",   "TVolumeSeries",
    "TErrorBarSeries",  "TBezierSeries",      "TContourSeries",   "TErrorSeries",     "TPoint3DSeries",
    "TRadarSeries",     "TClockSeries",       "TWindRoseSeries",  "TBar3DSeries",     "TImageBarSeries",
    "TDonutSeries",     "TTriSurfaceSeries",  "TBoxSeries",       "THorizBoxSeries",  "THistogramSeries",
    "TColorGridSeries", "TBarJoinSeries",     "THighLowSeries",   "TWaterFallSeries", "TSmithSeries",
    "TPyramidSeries",   "TMapSeries",         "THorizLineSeries", "TFunnelSeries",    "TCalendarSeries",
    "THorizAreaSeries", "TPointFigureSeries", "TGaugeSeries",     "TVector3DSeries",  "TTowerSeries",
};
static_assert(std::size(SeriesClassNames) == 45);

// EFunctionType 0 (tfCopy, no class: the series' function is removed) .. 33 (tfPerformace).
inline constexpr const char* FunctionClassNames[] = {
    nullptr,
    "TAddKivFunction",
    "TSubtractKivFunction",
    "TMultiplyKivFunction",
    "TDivideKivFunction",
    "TAverageKivFunction",
    "THighKivFunction",
    "TLowKivFunction",
    "TMovingAverageFunction",
    "TExpAverageFunction",
    "TMomentumFunction",
    "TCurveFittingFunction",
    "TRSIFunction",
    "TTrendFunction",
    "TStdDeviationFunction",
    "TCumulative",
    "TCountKivFunction",
    "TExpTrendFunction",
    "TExpMovAveFunction",
    "TMomentumDivFunction",
    "TRMSFunction",
    "TMACDFunction",
    "TStochasticFunction",
    "TBollingerFunction",
    "TADXFunction",
    "TSmoothingFunction",
    "TCustomKivFunction",
    "TCompressFunction",
    "TCrossPointsFunction",
    "TCLVFunction",
    "TOBVFunction",
    "TCCIFunction",
    "TPVOFunction",
    "TPerformanceFunction",
};
static_assert(std::size(FunctionClassNames) == 34);

// EToolClass 0 (tcCursor) .. 18 (tcDragPoint).
inline constexpr const char* ToolClassNames[] = {
    "TCursorTool",     "TDragMarksTool", "TAxisArrowTool",     "TDrawLineTool",    "TNearestTool",
    "TColorBandTool",  "TColorLineTool", "TRotateTool",        "TMarksTipTool",    "TChartImageTool",
    "TAnnotationTool", "TPageNumTool",   "TGridTransposeTool", "TExtraLegendTool", "TSeriesAnimationTool",
    "TGanttTool",      "TGridBandTool",  "TPieTool",           "TDragPointTool",
};
static_assert(std::size(ToolClassNames) == 19);

}  // namespace kiv::automation
