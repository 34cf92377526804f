// Titles: room taken from the chart rectangle, line order, alignment, frames, custom
// positions and clicks, on the recording canvas.
#include "chart/titles.h"

#include <gtest/gtest.h>

#include "canvas/recording_canvas.h"
#include "support/recording_chart.h"

namespace kiv {
namespace {

// Each test draws on a recording canvas, with the chart rectangle set to (10,20,410,320).
class TitleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = &testing_support::UseRecordingCanvas(panel);
    panel.SetChartRect({10, 20, 410, 320});
  }
  // The recorded text output calls, in the order they were drawn.
  std::vector<const TCanvasCall*> Texts() const { return canvas->Find("TextOut"); }

  TCustomKivPanel panel;
  TRecordingCanvas* canvas = nullptr;
};

TEST_F(TitleFixture, Defaults) {
  TChartTitle t(&panel);
  TChartFootTitle foot(&panel);
  EXPECT_TRUE(t.Transparent());
  EXPECT_EQ(t.Alignment(), taCenter);
  EXPECT_TRUE(t.AdjustFrame());
  EXPECT_EQ(t.Font()->Color(), clBlue);
  EXPECT_EQ(foot.Font()->Color(), clRed);
  EXPECT_TRUE(foot.Font()->HasStyle(fsItalic));
  EXPECT_TRUE(foot.IsFoot());
}

// Two 13-pixel lines take 26 pixels, plus 5 pixels of gap, which is 31. The lines are drawn at y
// 20 and at 20 + 13 = 33.
TEST_F(TitleFixture, TwoLineTopTitleTakes31Pixels) {
  TChartTitle t(&panel);
  t.Font()->SetSize(10);  // 13 pixels high
  t.Frame()->Hide();
  t.SetText({"One", "Two"});
  t.DrawTitle();
  ASSERT_EQ(canvas->CharHeight(), 13);
  EXPECT_EQ(panel.ChartRect().top, 20 + 31);
  EXPECT_EQ(panel.ChartRect().bottom, 320);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "One");
  EXPECT_EQ(texts[0]->Args[1], 20);
  EXPECT_EQ(texts[1]->Args[1], 33);
  // Centred: (10 + 410) / 2 - width / 2.
  EXPECT_EQ(texts[0]->Args[0], 210 - 3 * canvas->CharWidth() / 2);
}

// A frame 2 pixels wide adds 3 × 2 = 6 pixels on top of the 31.
TEST_F(TitleFixture, FrameWidthAddsThreeTimes) {
  TChartTitle t(&panel);
  t.Font()->SetSize(10);
  t.SetText({"One", "Two"});
  t.SetTransparent(false);
  t.Shadow()->SetSize(0);
  t.Frame()->SetWidth(2);
  t.DrawTitle();
  EXPECT_EQ(panel.ChartRect().top, 20 + 31 + 3 * 2);
  EXPECT_TRUE(canvas->First("Rectangle") != nullptr);
}

// A foot title fills the rectangle from its bottom up, so the first line sits at 320 - 13 = 307.
// The chart bottom moves up to 320 - 5 - 26 = 289.
TEST_F(TitleFixture, FootFirstLineIsLowest) {
  TChartFootTitle foot(&panel);
  foot.Font()->SetSize(10);
  foot.Frame()->Hide();
  foot.SetText({"First", "Second"});
  foot.DrawTitle();
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0]->Text, "First");
  EXPECT_GT(texts[0]->Args[1], texts[1]->Args[1]);
  EXPECT_EQ(texts[0]->Args[1], 320 - 13);
  EXPECT_EQ(panel.ChartRect().bottom, 320 - 5 - 26);
}

// Neither the empty title nor the hidden one draws anything or takes any room.
TEST_F(TitleFixture, InvisibleOrEmptyTakesNoRoom) {
  TChartTitle empty(&panel);
  empty.DrawTitle();
  TChartTitle hidden(&panel);
  hidden.SetText({"x"});
  hidden.SetVisible(false);
  hidden.DrawTitle();
  EXPECT_EQ(panel.ChartRect(), (TRect{10, 20, 410, 320}));
  EXPECT_TRUE(canvas->Calls().empty());
}

TEST_F(TitleFixture, AlignmentPlacesFrameAndText) {
  struct Case {
    TAlignment align;
    bool adjust;
    int left, right;
  };
  const int w0 = 5, textW = 4 * 5;  // "W" and "Text" at 5 pixels a character (default font)
  // Adjusted frames span 5 + 20 = 25 pixels. Left-justified gives 10..35, right-justified gives
  // 385..410, and centred gives 198..222 with integer halves. An unadjusted frame spans the full
  // 10..410.
  const Case cases[] = {
      {taLeftJustify, true, 10, 10 + w0 + textW},
      {taRightJustify, true, 410 - w0 - textW, 410},
      {taCenter, true, 210 - (w0 + textW) / 2, 210 + (w0 + textW) / 2},
      {taCenter, false, 10, 410},
  };
  for (const Case& c : cases) {
    // The rectangle is reset on every pass, because each DrawTitle takes room from it.
    panel.SetChartRect({10, 20, 410, 320});
    TChartTitle t(&panel);
    t.Frame()->Hide();
    t.SetText({"Text"});
    t.SetAlignment(c.align);
    t.SetAdjustFrame(c.adjust);
    t.DrawTitle();
    EXPECT_EQ(t.ShapeBounds().left, c.left) << int(c.align);
    EXPECT_EQ(t.ShapeBounds().right, c.right) << int(c.align);
  }
}

// Setting Left and Top turns on CustomPosition. The title then takes no room from the chart, and
// its bounds start at y 60.
TEST_F(TitleFixture, CustomPositionKeepsChartRectAndClicks) {
  TChartTitle t(&panel);
  t.Frame()->Hide();
  t.SetText({"Here"});
  t.SetLeft(50);
  t.SetTop(60);
  EXPECT_TRUE(t.CustomPosition());
  t.DrawTitle();
  EXPECT_EQ(panel.ChartRect(), (TRect{10, 20, 410, 320}));
  EXPECT_EQ(t.ShapeBounds().top, 60);
  EXPECT_EQ(t.ShapeBounds().bottom, 60 + canvas->CharHeight());
  // The hit test includes the left and top edges but excludes the right and bottom ones, and it
  // never hits while the title is hidden.
  EXPECT_TRUE(t.Clicked(t.ShapeBounds().left, 60));
  EXPECT_FALSE(t.Clicked(t.ShapeBounds().right, 60));
  EXPECT_FALSE(t.Clicked(t.ShapeBounds().left, t.ShapeBounds().bottom));
  t.SetVisible(false);
  EXPECT_FALSE(t.Clicked(t.ShapeBounds().left, 60));
}

// SetCaption splits on newlines and Caption joins the lines again. Assign copies the text, the
// alignment and the custom position along with Left.
TEST(Title, CaptionSplitsLinesAndAssignCopies) {
  TChartTitle a, b;
  a.SetCaption("one\ntwo");
  EXPECT_EQ(a.Text(), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(a.Caption(), "one\ntwo");
  a.SetAlignment(taRightJustify);
  a.SetLeft(5);
  b.Assign(a);
  EXPECT_EQ(b.Text(), a.Text());
  EXPECT_EQ(b.Alignment(), taRightJustify);
  EXPECT_TRUE(b.CustomPosition());
  EXPECT_EQ(b.Left(), 5);
}

}  // namespace
}  // namespace kiv
