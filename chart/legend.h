// The legend: the framed box listing either the chart's series (symbol and title) or the
// points of one series (symbol and a one- or two-column text). It lays itself out beside,
// above or below the chart rectangle and takes its room from it, pages with the chart, can
// show a check box per series, and answers which item lies under the mouse.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "chart/titles.h"
#include "core/notify.h"
#include "engine/series.h"

namespace kiv {

class TCustomAxisPanel;

enum TLegendAlignment : std::uint8_t { laLeft = 0, laRight = 1, laTop = 2, laBottom = 3 };
enum TLegendStyle : std::uint8_t { lsAuto = 0, lsSeries = 1, lsValues = 2, lsLastValues = 3 };
enum TLegendSymbolSize : std::uint8_t { lcsPercent = 0, lcsPixels = 1 };
enum TLegendSymbolPosition : std::uint8_t { spLeft = 0, spRight = 1 };

inline constexpr const char* LegendAlignmentNames[] = {"laLeft", "laRight", "laTop", "laBottom"};
static_assert(std::size(LegendAlignmentNames) == laBottom + 1);
inline constexpr const char* LegendStyleNames[] = {"lsAuto", "lsSeries", "lsValues", "lsLastValues"};
static_assert(std::size(LegendStyleNames) == lsLastValues + 1);
inline constexpr const char* LegendTextStyleNames[] = {
    "ltsPlain",  "ltsLeftValue", "ltsRightValue", "ltsLeftPercent", "ltsRightPercent",
    "ltsXValue", "ltsValue",     "ltsPercent",    "ltsXAndValue",   "ltsXAndPercent"};
static_assert(std::size(LegendTextStyleNames) == ltsXAndPercent + 1);
inline constexpr const char* LegendSymbolSizeNames[] = {"lcsPercent", "lcsPixels"};
static_assert(std::size(LegendSymbolSizeNames) == lcsPixels + 1);
inline constexpr const char* LegendSymbolPositionNames[] = {"spLeft", "spRight"};
static_assert(std::size(LegendSymbolPositionNames) == spRight + 1);

class TCustomChart;

// The legend's events, published by the chart (the sender).
using TOnGetLegendText =
    std::function<void(TCustomChart* sender, TLegendStyle style, std::int32_t index, std::string& text)>;
using TOnGetLegendPos =
    std::function<void(TCustomChart* sender, std::int32_t index, int& x, int& y, int& xColor)>;
using TOnGetLegendRect = std::function<void(TCustomChart* sender, TRect& rect)>;

// The legend's gradient: right to left, silver to white.
class TChartLegendGradient : public TKivGradient {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  explicit TChartLegendGradient(TNotifyEvent onChange = {});
};
// Makes those the defaults of a gradient (the legend's own).
void SetLegendGradientDefaults(TCustomKivGradient& gradient);

// How the colour symbol of each item looks.
class TLegendSymbol : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TLegendSymbol(TNotifyEvent onChange = {});
  ~TLegendSymbol() override;

  bool Visible() const { return visible_; }
  void SetVisible(bool v) { Store(visible_, v); }
  // In WidthUnits: percent of the text width, or pixels.
  int Width() const { return width_; }
  void SetWidth(int v) { Store(width_, v); }
  TLegendSymbolSize WidthUnits() const { return widthUnits_; }
  void SetWidthUnits(TLegendSymbolSize v) { Store(widthUnits_, v); }
  TLegendSymbolPosition Position() const { return position_; }
  void SetPosition(TLegendSymbolPosition v) { Store(position_, v); }
  // Square symbols: item height - 5 pixels wide.
  bool Squared() const { return squared_; }
  void SetSquared(bool v) { Store(squared_, v); }
  // The symbols of consecutive items touch.
  bool Continuous() const { return continuous_; }
  void SetContinuous(bool v) { Store(continuous_, v); }
  // Symbols use the series' own pen; off: Pen.
  bool DefaultPen() const { return defaultPen_; }
  void SetDefaultPen(bool v) { Store(defaultPen_, v); }
  TChartPen* Pen() const { return pen_.get(); }
  void SetPen(TChartPen* v);

  void Assign(const TPersistent& source) override;

 private:
  bool visible_ = true;
  int width_ = 20;
  TLegendSymbolSize widthUnits_ = lcsPercent;
  TLegendSymbolPosition position_ = spLeft;
  bool squared_ = false;
  bool continuous_ = false;
  bool defaultPen_ = true;
  std::unique_ptr<TChartPen> pen_;
};

class TCustomChartLegend : public TKivCustomShapePosition {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // panel draws and gives the chart rectangle; chart gives the series and the page (both
  // are the chart itself once it is a panel).
  TCustomChartLegend(TCustomKivPanel* panel, TCustomAxisPanel* chart);
  ~TCustomChartLegend() override;

  TCustomAxisPanel* Chart() const { return chart_; }

  TLegendAlignment Alignment() const { return alignment_; }
  void SetAlignment(TLegendAlignment v) { Set(alignment_, v); }
  TLegendStyle LegendStyle() const { return legendStyle_; }
  void SetLegendStyle(TLegendStyle v);
  // The Visible and LegendStyle that are not stored: a chart's legend shows in the automatic
  // style, a pie's legend of grouped slices starts hidden and lists values. Sets both too.
  bool DefaultVisible() const { return defaultVisible_; }
  TLegendStyle DefaultLegendStyle() const { return defaultLegendStyle_; }
  void SetDefaults(bool visible, TLegendStyle style);
  TLegendTextStyle TextStyle() const { return textStyle_; }
  void SetTextStyle(TLegendTextStyle v) { Set(textStyle_, v); }
  bool CheckBoxes() const { return checkBoxes_; }
  void SetCheckBoxes(bool v) { Set(checkBoxes_, v); }
  bool CurrentPage() const { return currentPage_; }
  void SetCurrentPage(bool v) { Set(currentPage_, v); }
  // Items before this index are skipped. Negative values raise LegendException.
  std::int32_t FirstValue() const { return firstValue_; }
  void SetFirstValue(std::int32_t v);
  bool Inverted() const { return inverted_; }
  void SetInverted(bool v) { Set(inverted_, v); }
  int MaxNumRows() const { return maxNumRows_; }
  void SetMaxNumRows(int v) { Set(maxNumRows_, v); }
  // Percent along the free side: from the top of a left or right legend, from the centred
  // place of a top or bottom one.
  int TopPos() const { return topPos_; }
  void SetTopPos(int v) { Set(topPos_, v); }
  // Gaps to the chart; 0: 3 % of the chart width, 4 % of its height.
  int HorizMargin() const { return horizMargin_; }
  void SetHorizMargin(int v) { Set(horizMargin_, v); }
  int VertMargin() const { return vertMargin_; }
  void SetVertMargin(int v) { Set(vertMargin_, v); }
  int VertSpacing() const { return vertSpacing_; }
  void SetVertSpacing(int v) { Set(vertSpacing_, v); }
  bool ResizeChart() const { return resizeChart_; }
  void SetResizeChart(bool v) { Set(resizeChart_, v); }
  bool FontSeriesColor() const { return fontSeriesColor_; }
  void SetFontSeriesColor(bool v) { Set(fontSeriesColor_, v); }
  TChartHiddenPen* DividingLines() const { return dividingLines_.get(); }
  void SetDividingLines(TChartPen* v);
  TLegendSymbol* Symbol() const { return symbol_.get(); }
  void SetSymbol(TLegendSymbol* v);
  int ColorWidth() const { return symbol_->Width(); }
  void SetColorWidth(int v) { symbol_->SetWidth(v); }

  // The series whose points a value legend lists; null: the first active series.
  TChartSeries* Series() const { return series_; }
  void SetSeries(TChartSeries* v) { Set(series_, v); }
  bool ColumnWidthAuto() const { return columnWidthAuto_; }
  void SetColumnWidthAuto(bool v) { Set(columnWidthAuto_, v); }
  const std::array<int, 2>& ColumnWidths() const { return columnWidths_; }
  void SetColumnWidths(int first, int second);

  // ---- Layout and drawing
  bool Vertical() const { return alignment_ == laLeft || alignment_ == laRight; }
  // The style in use: lsAuto resolved by the active series and the check boxes.
  TLegendStyle ResolvedStyle() const;
  bool ShowsCheckBoxes() const { return checkBoxes_ && ResolvedStyle() != lsValues; }
  // Lays out and draws the legend on the panel's canvas and takes its room from the chart
  // rectangle.
  void DrawLegend();
  // The text of item i (after OnGetLegendText), and the value text of point i of a series.
  std::string Formatted(std::int32_t index) const;
  std::string FormattedValue(const TChartSeries* series, std::int32_t index) const;
  // The series whose points are listed: Series, else the first active one.
  TChartSeries* LegendSeries() const;

  // The item index under the point, or -1 (from the last drawing's layout).
  std::int32_t Clicked(int x, int y) const;
  // With check boxes shown, flips the Active of the series whose item is under the point.
  bool CheckBoxClicked(int x, int y);

  // Layout of the last drawing.
  std::int32_t TotalItems() const { return totalItems_; }
  std::int32_t LastValue() const { return lastValue_; }
  int NumColumns() const { return numCols_; }
  int NumRows() const { return numRows_; }
  int ItemHeight() const { return itemHeight_; }
  int SymbolWidth() const { return symbolWidth_; }
  int TextWidth() const { return textWidth_; }

 protected:
  template <class T>
  void Set(T& field, const T& v) {
    if (field == v) return;
    field = v;
    Repaint();
  }

 private:
  std::int32_t CountItems(TLegendStyle style) const;
  void CalcTexts(TCanvas3D& canvas);
  int CalcSymbolWidth(int against) const;
  void DrawItem(TCanvas3D& canvas, std::int32_t index, int position);
  void DrawSymbol(TCanvas3D& canvas, std::int32_t index, const TRect& rect, int offset, int y);
  TChartSeries* ItemSeries(std::int32_t index) const;
  // The chart whose legend events apply; null when the legend's chart is not a chart.
  TCustomChart* EventChart() const;

  TCustomAxisPanel* chart_;
  TLegendAlignment alignment_ = laRight;
  TLegendStyle legendStyle_ = lsAuto;
  TLegendStyle defaultLegendStyle_ = lsAuto;
  bool defaultVisible_ = true;
  TLegendTextStyle textStyle_ = ltsLeftValue;
  bool checkBoxes_ = false;
  bool currentPage_ = true;
  std::int32_t firstValue_ = 0;
  bool inverted_ = false;
  int maxNumRows_ = 10;
  int topPos_ = 10;
  int horizMargin_ = 0;
  int vertMargin_ = 0;
  int vertSpacing_ = 0;
  bool resizeChart_ = true;
  bool fontSeriesColor_ = false;
  std::unique_ptr<TChartHiddenPen> dividingLines_;
  std::unique_ptr<TLegendSymbol> symbol_;
  TChartSeries* series_ = nullptr;
  bool columnWidthAuto_ = true;
  std::array<int, 2> columnWidths_{0, 0};

  // Layout of the last drawing.
  TLegendStyle resolved_ = lsSeries;
  bool showCheckBoxes_ = false;
  std::int32_t totalItems_ = 0;
  std::int32_t lastValue_ = -1;
  int numCols_ = 0, numRows_ = 0;
  int itemHeight_ = 0, symbolWidth_ = 0, textWidth_ = 0;
  int xText_ = 0, xSymbol_ = 0, xCheck_ = 0;
  std::vector<std::array<std::string, 2>> texts_;  // items FirstValue .. last
};

class TChartLegend : public TCustomChartLegend {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TCustomChartLegend::TCustomChartLegend;
};

// Draws the whole-series symbol of a series into rect on any canvas (series lists and
// galleries): a series without a chart draws as a new chart would show it, and stays as it was.
void PaintSeriesLegend(TChartSeries& series, TCanvas3D& canvas, const TRect& rect);

}  // namespace kiv
