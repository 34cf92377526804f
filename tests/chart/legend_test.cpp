// The legend: style resolution, items of series and of points, paging, check boxes, rows and
// columns, inversion and clicks, column alignment, room taken from the chart rectangle; on
// the recording canvas.
#include "chart/legend.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "canvas/recording_canvas.h"
#include "core/exceptions.h"
#include "engine/axispanel.h"
#include "support/recording_chart.h"

namespace kiv {
namespace {

// The legend stands alone on a bare axis panel, drawn flat onto a recording canvas whose chart
// rectangle is 600 by 400.
class LegendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &testing_support::UseRecordingCanvas(chart);
    chart.SetView3D(false);
    Reset();
  }
  // Drawing shrinks the chart rectangle to make room for the legend, so each new draw starts from
  // the full 600 by 400 again and from an empty call list.
  void Reset() {
    chart.SetChartRect({0, 0, 600, 400});
    canvas->Clear();
  }
  // The series have no owner: the fixture owns them, and TearDown takes them out of the chart
  // before the vector deletes them.
  TChartSeries* AddSeries(int points, const std::string& title = "") {
    auto* s = new TChartSeries(nullptr);
    owned.emplace_back(s);
    if (!title.empty()) s->SetTitle(title);
    for (int i = 0; i < points; ++i) s->AddXY(i, 10 + i, "p" + std::to_string(i));
    chart.AddSeries(s);
    return s;
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const TCanvasCall* c : canvas->Find("TextOut")) out.push_back(c->Text);
    return out;
  }
  void TearDown() override {
    for (auto& s : owned) chart.RemoveSeries(s.get());
  }

  TCustomAxisPanel chart;
  TRecordingCanvas* canvas = nullptr;
  TChartLegend legend{&chart, &chart};
  std::vector<std::unique_ptr<TChartSeries>> owned;
};

// One series resolves lsAuto to its points' labels; two resolve it to the series' titles; an
// inactive series drops out.
TEST_F(LegendFixture, OneSeriesListsItsPointsTwoListTheSeries) {
  TChartSeries* a = AddSeries(3, "A");
  legend.SetTextStyle(ltsPlain);
  legend.DrawLegend();
  EXPECT_EQ(legend.ResolvedStyle(), lsValues);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"p0", "p1", "p2"}));

  AddSeries(5, "B");
  Reset();
  legend.DrawLegend();
  EXPECT_EQ(legend.ResolvedStyle(), lsSeries);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B"}));
  // Each item's symbol is the series' filled rectangle in its colour.
  const auto rects = canvas->Find("Rectangle");
  ASSERT_EQ(rects.size(), 4u);  // the box's shadow, the box and two symbols
  EXPECT_EQ(rects[2]->Brush.Color, a->SeriesColor());
  EXPECT_EQ(rects[3]->Brush.Color, chart.Series(1)->SeriesColor());

  a->SetActive(false);
  Reset();
  legend.SetLegendStyle(lsSeries);
  legend.DrawLegend();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"B"}));
}

// With check boxes an inactive series is still listed; yB is the middle of the second row, one
// pixel below the top frame, so it clicks B and switches it on.
TEST_F(LegendFixture, CheckBoxesListInactiveSeriesAndClickActivates) {
  AddSeries(3, "A");
  TChartSeries* b = AddSeries(3, "B");
  b->SetActive(false);
  legend.SetCheckBoxes(true);
  legend.DrawLegend();
  EXPECT_EQ(legend.ResolvedStyle(), lsSeries);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A", "B"}));
  EXPECT_GE(legend.ItemHeight(), 17);
  const TRect r = legend.ShapeBounds();
  const int yB = r.top + 1 + legend.ItemHeight() + legend.ItemHeight() / 2;
  EXPECT_EQ(legend.Clicked(r.left + 5, yB), 1);
  EXPECT_TRUE(legend.CheckBoxClicked(r.left + 5, yB));
  EXPECT_TRUE(b->Active());
  EXPECT_FALSE(legend.CheckBoxClicked(r.right + 5, yB));
}

// 100 points at 10 per page: page 3 holds points 20 to 29, and the value legend lists exactly
// those ten.
TEST_F(LegendFixture, ValueLegendFollowsThePage) {
  AddSeries(100);
  legend.SetTextStyle(ltsPlain);
  chart.SetMaxPointsPerPage(10);
  chart.SetPage(3);
  ASSERT_EQ(chart.Page(), 3);
  legend.DrawLegend();
  EXPECT_EQ(legend.FirstValue(), 20);
  EXPECT_EQ(legend.LastValue(), 29);
  const auto texts = Texts();
  ASSERT_EQ(texts.size(), 10u);
  EXPECT_EQ(texts.front(), "p20");
  EXPECT_EQ(texts.back(), "p29");
}

// A right legend lists only the rows that fit below its top in 400 pixels; for example a top of 20
// and rows of 16 give (400 - 2 - 20) / 16 = 23 rows, last index 22.
TEST_F(LegendFixture, RightLegendListsOnlyTheRowsThatFit) {
  AddSeries(100);
  legend.DrawLegend();
  const int rows = (400 - 2 * 1 - legend.ShapeBounds().top) / legend.ItemHeight();
  EXPECT_EQ(legend.NumRows(), rows);
  EXPECT_EQ(legend.LastValue(), rows - 1);
  EXPECT_LE(legend.ShapeBounds().bottom, 400);
}

// Four columns: 30 points need ceil(30 / 4) = 8 rows, last 29; 50 points are capped at the default
// ten rows, so 40 items show and the last is 39.
TEST_F(LegendFixture, BottomLegendColumnsAndRowLimit) {
  legend.SetAlignment(laBottom);
  legend.SetTextStyle(ltsPlain);
  struct Case {
    int points, rows, last;
  };
  for (const Case c : {Case{30, 8, 29}, Case{50, 10, 39}}) {
    for (auto& s : owned) chart.RemoveSeries(s.get());
    owned.clear();
    AddSeries(c.points);
    // Measure an item, then make the chart exactly four items wide.
    Reset();
    legend.DrawLegend();
    // Width of one item as measured: symbol plus text plus 8; the chart is then made exactly four
    // such items wide plus 8 + 2.
    const int itemWidth = legend.SymbolWidth() + legend.TextWidth() + 8;
    chart.SetChartRect({0, 0, 4 * itemWidth + 8 + 2, 400});
    legend.DrawLegend();
    EXPECT_EQ(legend.NumColumns(), 4) << c.points;
    EXPECT_EQ(legend.NumRows(), c.rows) << c.points;
    EXPECT_EQ(legend.LastValue(), c.last) << c.points;
  }
}

// Inverted, the first drawn row is the last series: row 0 answers 2, row 2 answers 0, and a point
// on the right edge answers -1.
TEST_F(LegendFixture, InvertedListsLastFirstAndClickedAnswersTheDrawnItem) {
  AddSeries(4, "A");
  AddSeries(4, "B");
  AddSeries(4, "C");
  legend.SetInverted(true);
  legend.DrawLegend();
  EXPECT_EQ(Texts(), (std::vector<std::string>{"C", "B", "A"}));
  const TRect r = legend.ShapeBounds();
  const int h = legend.ItemHeight();
  EXPECT_EQ(legend.Clicked(r.left + 2, r.top + 1 + h / 2), 2);
  EXPECT_EQ(legend.Clicked(r.left + 2, r.top + 1 + 2 * h + h / 2), 0);
  EXPECT_EQ(legend.Clicked(r.right, r.top + 2), -1);
}

// In ltsLeftValue each item writes its value, then its label: the values' right ends match (length
// times the fixed char width), and the labels share one left x.
TEST_F(LegendFixture, LeftValueRightAlignsTheValueColumn) {
  TChartSeries* s = AddSeries(0);
  s->Add(5, "five");
  s->Add(1234, "big");
  legend.SetTextStyle(ltsLeftValue);
  legend.DrawLegend();
  const auto calls = canvas->Find("TextOut");
  ASSERT_EQ(calls.size(), 4u);  // value and label of two items
  const int cw = canvas->CharWidth();
  // Column 0 holds the values, right-aligned to one edge; column 1 the labels, left-aligned.
  EXPECT_EQ(calls[0]->Args[0] + int(calls[0]->Text.size()) * cw,
            calls[2]->Args[0] + int(calls[2]->Text.size()) * cw);
  EXPECT_EQ(calls[1]->Text, "five");
  EXPECT_EQ(calls[1]->Args[0], calls[3]->Args[0]);
}

// Worked example: the chart's right edge sits Round(0.03 * 600) = 18 pixels left of the legend;
// without ResizeChart it is only the horizontal margin, 600 - 7 = 593.
TEST_F(LegendFixture, TakesItsRoomFromTheChartRectangle) {
  AddSeries(3, "A");
  AddSeries(3, "B");
  legend.DrawLegend();
  // Right of the legend's left edge, less 3 % of the chart width.
  EXPECT_EQ(chart.ChartRect().right, legend.ShapeBounds().left - Round(0.03 * 600));

  legend.SetResizeChart(false);
  legend.SetHorizMargin(7);
  Reset();
  legend.DrawLegend();
  EXPECT_EQ(chart.ChartRect().right, 600 - 7);
}

// Symbol width: 12 pixels; squared, the item height less 5; 50 percent of text width plus 10, for
// example a 40-pixel text gives Round(50 * 0.5) = 25.
TEST_F(LegendFixture, SymbolWidthAndPlace) {
  AddSeries(3, "Alpha");
  AddSeries(3, "Beta");
  struct Case {
    TLegendSymbolSize units;
    int width;
    bool squared;
    TLegendSymbolPosition position;
  };
  const Case cases[] = {{lcsPixels, 12, false, spLeft},
                        {lcsPixels, 12, false, spRight},
                        {lcsPercent, 50, false, spLeft},
                        {lcsPixels, 12, true, spLeft}};
  for (const Case& c : cases) {
    Reset();
    legend.Symbol()->SetWidthUnits(c.units);
    legend.Symbol()->SetWidth(c.width);
    legend.Symbol()->SetSquared(c.squared);
    legend.Symbol()->SetPosition(c.position);
    legend.DrawLegend();
    int expected = c.width;
    if (c.squared) expected = legend.ItemHeight() - 5;
    if (c.units == lcsPercent) expected = Round((legend.TextWidth() + 10) * c.width / 100.0);
    EXPECT_EQ(legend.SymbolWidth(), expected);
    const auto rects = canvas->Find("Rectangle");
    ASSERT_EQ(rects.size(), 4u);
    const TCanvasCall* symbol = rects[2];
    const TCanvasCall* text = canvas->First("TextOut");
    const int left = legend.ShapeBounds().left;
    EXPECT_EQ(symbol->Args[2] - symbol->Args[0], expected);
    // On the left the symbol starts 6 pixels in and the text 4 pixels after it; on the right the
    // text starts 6 pixels in and the symbol follows the text width.
    if (c.position == spLeft) {
      EXPECT_EQ(symbol->Args[0], left + 6);
      EXPECT_EQ(text->Args[0], left + 10 + expected);
    } else {
      EXPECT_EQ(text->Args[0], left + 6);
      EXPECT_EQ(symbol->Args[0], left + 6 + legend.TextWidth());
    }
  }
}

// Three items give two dividing lines, at the top frame plus one pixel plus one and two item
// heights (the 4 / 2 terms cancel), and each text takes its series' colour.
TEST_F(LegendFixture, DividingLinesAndSeriesColouredText) {
  TChartSeries* a = AddSeries(3, "A");
  TChartSeries* b = AddSeries(3, "B");
  AddSeries(3, "C");
  legend.DividingLines()->SetVisible(true);
  legend.SetVertSpacing(4);
  legend.SetFontSeriesColor(true);
  legend.DrawLegend();
  const TRect r = legend.ShapeBounds();
  const auto lines = canvas->Find("Line");
  ASSERT_EQ(lines.size(), 2u);  // between three items
  const int h = legend.ItemHeight();
  for (int p = 1; p <= 2; ++p) {
    const int y = r.top + 1 + p * h + 4 / 2 - 4 / 2;
    EXPECT_EQ(lines[p - 1]->ToString(), "Line(" + std::to_string(r.left) + ", " + std::to_string(y) + ", " +
                                            std::to_string(r.right) + ", " + std::to_string(y) + ")");
  }
  const auto texts = canvas->Find("TextOut");
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0]->FontColor, a->SeriesColor());
  EXPECT_EQ(texts[1]->FontColor, b->SeriesColor());
}

// With no series nothing is drawn and the chart rectangle keeps its full size.
TEST_F(LegendFixture, NothingToListLeavesTheChartAlone) {
  legend.DrawLegend();
  EXPECT_EQ(chart.ChartRect(), (TRect{0, 0, 600, 400}));
  EXPECT_EQ(canvas->Count("Rectangle"), 0);
}

// A negative first value throws and leaves the previous value, 3, in place; zero is accepted.
TEST_F(LegendFixture, NegativeFirstValueRaisesAndKeepsTheOld) {
  legend.SetFirstValue(3);
  EXPECT_THROW(legend.SetFirstValue(-1), LegendException);
  EXPECT_EQ(legend.FirstValue(), 3);
  legend.SetFirstValue(0);
  EXPECT_EQ(legend.FirstValue(), 0);
}

// A legend with neither chart nor parent can be built and reports its defaults.
TEST(Legend, Defaults) {
  TChartLegend legend(nullptr, nullptr);
  EXPECT_EQ(legend.Alignment(), laRight);
  EXPECT_EQ(legend.LegendStyle(), lsAuto);
  EXPECT_EQ(legend.TextStyle(), ltsLeftValue);
  EXPECT_EQ(legend.MaxNumRows(), 10);
  EXPECT_EQ(legend.TopPos(), 10);
  EXPECT_FALSE(legend.DividingLines()->Visible());
  EXPECT_EQ(legend.Symbol()->Width(), 20);
  EXPECT_EQ(legend.Gradient()->Direction(), gdRightLeft);
  EXPECT_EQ(legend.Gradient()->StartColor(), clSilver);
}

}  // namespace
}  // namespace kiv
