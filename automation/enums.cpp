// The enumerations of the type library, with their values. Values are listed in the order of
// the engine's enumeration of the same meaning (the ordinal order), each with its automation
// value: a bare name takes the next number (the ordinal), "name=value" a value of its own.
// Where the engine's enumeration has fewer values, the first ones match it name for name.
//
// The values of EKivEditorPage and EDatasourceType are ours: no published table fixes them.
#include <charconv>
#include <iterator>
#include <string_view>

#include "automation/typelib.h"

namespace kiv::automation {

namespace {

// One enumeration of the type library as written in the table below, parsed by BuildEnumerations
// into a name and its value pairs.
struct TEnumRow {
  const char* Name;
  // Space-separated names, each optionally followed by "=value"; the list's order is the engine's
  // ordinal order, which GetProperty and PutProperty rely on when they map by index.
  const char* Values;
  // Null when the enumeration carries no description; BuildEnumerations then leaves the
  // description unset.
  const char* Doc = nullptr;
};

// Order in this table is the order of the built enumerations. Names may repeat across enumerations
// and values may repeat within one (TA_LEFT and TA_TOP are both 0), since nothing here checks
// either.
constexpr TEnumRow kEnums[] = {
    {"ELegendStyle", "lsAuto lsSeries lsValues lsLastValues"},
    {"ELegendTextStyle",
     "ltsPlain ltsLeftValue ltsRightValue ltsLeftPercent ltsRightPercent ltsXValue ltsValue ltsPercent "
     "ltsXAndValue ltsXAndPercent"},
    {"ELegendAlignment", "laLeft laRight laTop laBottom"},
    {"EPointerStyle",
     "psRectangle psCircle psTriangle psDownTriangle psCross psDiagCross psStar psDiamond psSmallDot "
     "psNothing "
     "psLeftTriangle psRightTriangle"},
    {"EAxisLabelStyle", "talAuto talNone talValue talMark talText"},
    {"EBarStyle", "bsRectangle bsPyramid bsInvPyramid bsCilinder bsEllipse bsArrow bsRectGradient bsCone"},
    {"EMultiBar", "mbNone mbSide mbStacked mbStacked100 mbSideAll mbSelfStack"},
    {"EMultiArea", "maNone maStacked maStacked100"},
    {"EMarkStyle",
     "smsValue smsPercent smsLabel smsLabelPercent smsLabelValue smsLegend smsPercentTotal "
     "smsLabelPercentTotal "
     "smsXValue smsXY"},
    {"EHorizontalAxis", "aTopAxis aBottomAxis aBothHorizAxis aCustomHorizAxis"},
    {"EVerticalAxis", "aLeftAxis aRightAxis aBothVertAxis aCustomVertAxis"},
    {"EAxisType", "atLeft atTop atRight atBottom atDepth atCustom"},
    {"EValueListOrder", "loNone loAscending loDescending"},
    {"EChartPenStyle", "psSolid psDash psDot psDashDot psDashDotDot psClear psInsideFrame psSmallDots"},
    {"EBrushStyle",
     "bsSolid bsClear bsHorizontal bsVertical bsFDiagonal bsBDiagonal bsCross bsDiagCross bsFill80 bsFill60 "
     "bsFill40 bsFill20 bsFill10 bsZigZag bsVertSmall bsHorizSmall bsDiagSmall bsBackDiagSmall bsCrossSmall "
     "bsBackCrossSmall"},
    {"EGradientDirection",
     "gdTopBottom gdBottomTop gdLeftRight gdRightLeft gdFromCenter gdFromTopLeft gdFromBottomLeft gdRadial"},
    {"EMouseButton", "mbLeft=1 mbRight=2 mbMiddle=4", "engine order left, right, middle"},
    {"EShiftState", "ssNone=0 ssShift=1 ssAlt=2 ssCtrl=4", "a bit set"},
    {"EStreamType", "stJpeg stKivTemplate"},
    {"EJPEGPerformance", "jpegBestQuality jpegBestSpeed"},
    {"EGIFCompression", "gcLZW gcRLE"},
    {"EGIFDitherMode", "dmNearest dmFloydSteinberg dmStucki dmSierra dmJaJuNI dmSteveArche dmBurkes"},
    {"EGIFColorReduction",
     "rmNone rmWindows20 rmWindows256 rmWindowsGray rmMonochrome rmGrayScale rmNetscape rmQuantize "
     "rmQuantize256"},
    {"EPixelFormat", "pfDevice pf1bit pf4bit pf8bit pf15bit pf16bit pf24bit pf32bit"},
    {"EConstants", "clKivColor=536870912 clNone=536870911", "the default colour and no colour"},
    {"EPanelBevel", "bvNone bvLowered bvRaised bvSpace"},
    {"EBorderStyle", "bsNone bsSingle bsSizeable bsDialog bsToolWindow bsSizeToolWin"},
    {"EDragMode", "dmManual dmAutomatic"},
    {"EDragState", "dsDragEnter dsDragLeave dsDragMove"},
    {"EChartScroll", "pmNone pmHorizontal pmVertical pmBoth"},
    {"EDateTimeStep",
     "dtOneMillisecond dtOneSecond dtFiveSeconds dtTenSeconds dtFifteenSeconds dtThirtySeconds dtOneMinute "
     "dtFiveMinutes dtTenMinutes dtFifteenMinutes dtThirtyMinutes dtOneHour dtTwoHours dtSixHours "
     "dtTwelveHours "
     "dtOneDay dtTwoDays dtThreeDays dtOneWeek dtHalfMonth dtOneMonth dtTwoMonths dtThreeMonths dtFourMonths "
     "dtSixMonths dtOneYear",
     "GetDateTimeStep reads the step table at the value itself"},
    {"EShapeXYStyle", "xysPixels xysAxis xysAxisOrigin"},
    {"ECandleStyle", "csCandleStick csCandleBar csOpenClose csLine"},
    {"EErrorWidthUnits", "ewuPercent ewuPixels"},
    {"EShapeStyle",
     "chasRectangle chasCircle chasVertLine chasHorizLine chasTriangle chasInvertTriangle chasLine "
     "chasDiamond "
     "chasCube chasCross chasDiagCross chasStar chasPyramid chasInvertPyramid"},
    {"EPrinterOrientation", "poPortrait poLandscape"},
    {"ETypeFitting", "cfPolynomial cfLogarithmic cfExponential"},
    {"EBackImageMode", "pbmStretch pbmTile pbmCenter"},
    {"ETextAlignment", "taLeftJustify taRightJustify taCenter"},
    {"ETitleAlignment", "taLeftJustify taRightJustify taCenter", "the same values as ETextAlignment"},
    {"ECanvasBackMode", "cbmNone cbmTransparent cbmOpaque"},
    {"ECanvasTextAlign", "TA_LEFT=0 TA_UPDATECP=1 TA_RIGHT=2 TA_CENTER=6 TA_TOP=0 TA_BOTTOM=8 TA_BASELINE=24",
     "device text alignment flags, combined by adding"},
    {"EPieOtherStyle", "poNone poBelowPercent poBelowValue"},
    {"EErrorSeriesStyle", "essLeft essRight essLeftRight essTop essBottom essTopBottom"},
    {"EFunctionPeriodAlign", "paFirst paCenter paLast"},
    {"EFunctionPeriodStyle", "psNumPoints psRange"},
    {"EKivEditorPage", "epChart epSeries epTools epExport epPrint epData", "the pages of the chart editor"},
    {"ECursorToolStyle", "cssHorizontal cssVertical cssBoth"},
    {"EAxisArrowToolPosition", "aaStart aaEnd aaBoth"},
    {"ENearestToolStyle", "hsNone hsCircle hsRectangle hsDiamond"},
    {"EChartObjectShapeStyle", "fosRectangle fosRoundRectangle"},
    {"ELegendSymbolPosition", "spLeft spRight"},
    {"ELegendSymbolSize", "lcsPercent lcsPixels"},
    {"EKivZoomDirection", "tzdHorizontal tzdVertical tzdBoth"},
    {"EKivPreviewPanelOrientation", "ppoDefault ppoPortrait ppoLandscape"},
    {"ERSIStyle", "rsiOpenClose rsiClose"},
    {"ECustomSeriesStack", "cssNone cssOverlap cssStack cssStack100"},
    {"EKivVertAlign", "vaTop vaCenter vaBottom"},
    {"EAxisLabelAlign", "alDefault alOpposite"},
    {"EBezierStyle", "bsWindows bsBezier3 bsBezier4"},
    {"EPaletteStyle", "psPale psStrong psGrayScale"},
    {"EMarkToolMouseAction", "mtmMove mtmClick"},
    {"EKivCommanderControls",
     "tcbNormal tcbSeparator tcbRotate tcbMove tcbZoom tcbDepth tcbEdit tcbPrintPreview tcbCopy tcbSave "
     "tcbLabel "
     "tcb3D"},
    {"EAnnotationPosition", "ppLeftTop ppLeftBottom ppRightTop ppRightBottom"},
    {"EDatasourceType", "dstCloneRecordset dstAttachRecordset",
     "how a record set written to a series' DataSource is attached"},
    {"EPenEndStyle", "esRound esSquare esFlat"},
    {"EMarginUnits", "muPercent muPixels"},
    {"EColorLineStyle", "clCustom clMaximum clCenter clMinimum"},
    {"EArrowHeadStyle", "ahNone ahLine ahSolid"},
    {"EGanttToolPartBar", "pbStart pbAll pbEnd"},
    {"EPieToolStyle", "ptFocus ptExplode"},
    {"ECompressionPeriod", "ocDay ocWeek ocMonth ocBiMonth ocQuarter ocYear"},
    {"EHandStyle", "hsLine hsTriangle"},
    {"ETowerStyle", "tsCube tsRectangle tsCover tsCylinder tsArrow tsCone tsPyramid"},
    {"EGroupFormula", "gfCount gfSum"},
    {"EDragPointStyle", "dsX dsY dsBoth"},
    {"EPositionUnits", "puPercent puPixels"},
    {"ESeriesClass",
     "scLine scBar scHorizBar scArea scPoint scPie scFastLine scShape scGantt scBubble scArrow scCandle "
     "scPolar "
     "scSurface scVolume scErrorBar scBezier scContour scError scPoint3D scRadar scClock scWindRose scBar3D "
     "scImageBar scDonut scTriSurface scBox scHorizBox scHistogram scColorGrid scBarJoin scHighLow "
     "scWaterfall "
     "scSmith scPyramid scMap scHorizLine scFunnel scCalendar scHorizArea scPointFigure scGauge scVector3D "
     "scTower",
     "the series kinds AddSeries and ChangeSeriesType create"},
    {"EFunctionType",
     "tfCopy tfAdd tfSubtract tfMultiply tfDivide tfAverage tfHigh tfLow tfMovavg tfExpavg tfMomentum "
     "tfCurveFit "
     "tfRSI tfTrend tfStdDeviation tfCumulative tfCount tfExpTrend tfExpMovAvg tfMomentumDiv tfRMS tfMACD "
     "tfStochastic tfBollinger tfADX tfSmoothing tfCustom tfCompress tfCrossPoints tfCLV tfOBV tfCCI tfPVO "
     "tfPerformace",
     "the function kinds SetFunction creates"},
    {"EToolClass",
     "tcCursor tcDragMarks tcAxisArrow tcDrawLine tcNearest tcColorband tcColorLine tcRotate tcMarksTip "
     "tcChartImage tcAnnotate tcPageNumber tcGridTranspose tcExtraLegend tcSeriesAnimation tcGantt "
     "tcGridBand "
     "tcPie tcDragPoint",
     "the tool kinds IToolList.Add creates"},
};
// Adding or removing an enumeration fails to compile until this count is updated.
static_assert(std::size(kEnums) == 80);

}  // namespace

// Builds one description per row in table order, turning each name list into ordered (name, value)
// pairs.
std::vector<com::EnumDesc> BuildEnumerations() {
  std::vector<com::EnumDesc> out;
  out.reserve(std::size(kEnums));
  for (const TEnumRow& row : kEnums) {
    com::EnumDesc e;
    e.Name = row.Name;
    if (row.Doc) e.Doc = row.Doc;
    std::string_view rest = row.Values;
    // Numbering restarts at 0 for each enumeration.
    std::int32_t next = 0;
    while (!rest.empty()) {
      const std::size_t space = rest.find(' ');
      std::string_view item = rest.substr(0, space);
      // When no space is left, the rest becomes empty and ends the loop after this item.
      rest = space == std::string_view::npos ? std::string_view{} : rest.substr(space + 1);
      // Doubled or trailing spaces produce empty items, which are skipped without using up a
      // number.
      if (item.empty()) continue;
      std::int32_t value = next;
      if (const std::size_t eq = item.find('='); eq != std::string_view::npos) {
        // On a parse failure from_chars leaves value unchanged, so a malformed "name=" falls back
        // to the next number; the name keeps only the part before the equals sign.
        std::from_chars(item.data() + eq + 1, item.data() + item.size(), value);
        item = item.substr(0, eq);
      }
      e.Values.emplace_back(std::string(item), value);
      // A bare name after an explicit value continues from it: "a b=5 c" gives 0, 5 and 6, and
      // "mbLeft=1 mbRight=2 mbMiddle=4" gives 1, 2 and 4.
      next = value + 1;
    }
    // Every row yields a description, including one whose value list is empty.
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace kiv::automation
