/*
 * Tests the gradient fill routine and the gradient attribute classes against a sink that logs
 * every primitive call and paints fills and frames into a pixel grid. The GradientFill tests pass
 * rectangles, colours, directions and balances, then compare band counts, band rectangles and
 * pixel colours with Linear, an integer reference mix. The later tests drive TKivGradient::Draw
 * for the mid colour, radial ellipses and monochrome greys. The last test reads the property table
 * and ordinal defaults of TKivFontGradient and checks what Assign copies from a plain gradient.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "canvas/gradient.h"
#include "core/types.h"

using namespace kiv;

namespace {

// Records the primitive fills and paints the rectangles into a pixel grid (clNone where
// nothing was painted), so tests can look at both the calls and the result.
class RecordingSink : public TGradientSink {
 public:
  // One logged primitive: op names it, and the clip and unclip entries carry clNone as their
  // colour.
  struct Call {
    std::string op;
    TRect r;
    TColor color;
  };

  // Every pixel starts as clNone, so AllPainted can detect any gap that the bands leave.
  RecordingSink(int width, int height) : width_(width), height_(height), pixels_(width * height, clNone) {}

  void FillRect(const TRect& r, TColor color) override {
    calls.push_back({"fill", r, color});
    Paint(r, color);
  }
  void FrameRect(const TRect& r, TColor color) override {
    calls.push_back({"frame", r, color});
    // The frame is painted as four one-pixel strips: top row, bottom row, left column and right
    // column.
    Paint({r.left, r.top, r.right, r.top + 1}, color);
    Paint({r.left, r.bottom - 1, r.right, r.bottom}, color);
    Paint({r.left, r.top, r.left + 1, r.bottom}, color);
    Paint({r.right - 1, r.top, r.right, r.bottom}, color);
  }
  // Ellipses and clips are only logged, never painted, so the radial tests inspect calls rather
  // than pixels.
  void FillEllipse(const TRect& r, TColor color) override { calls.push_back({"ellipse", r, color}); }
  void ClipRect(const TRect& r) override { calls.push_back({"clip", r, clNone}); }
  void ClipRoundRect(const TRect& r, int) override { calls.push_back({"cliproundrect", r, clNone}); }
  void UnClip() override { calls.push_back({"unclip", {}, clNone}); }
  bool Monochrome() const override { return monochrome; }

  // No bounds check: x and y must lie inside the grid.
  TColor Pixel(int x, int y) const { return pixels_[y * width_ + x]; }
  bool AllPainted() const {
    for (TColor c : pixels_)
      if (c == clNone) return false;
    return true;
  }
  int Count(const std::string& op) const {
    int n = 0;
    for (const Call& c : calls) n += c.op == op;
    return n;
  }

  std::vector<Call> calls;
  bool monochrome = false;
  // Paint increments this for each pixel outside the grid; the ring and diagonal tests require it
  // to stay 0.
  int outside = 0;  // pixels painted outside the grid

 private:
  // The rectangle is half-open, so an empty or inverted rectangle paints nothing.
  void Paint(const TRect& r, TColor color) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        if (x < 0 || y < 0 || x >= width_ || y >= height_)
          ++outside;
        else
          pixels_[y * width_ + x] = color;
      }
  }

  int width_;
  int height_;
  std::vector<TColor> pixels_;
};

// start + c * d / (n - 1) per channel, as the linear bands mix.
TColor Linear(TColor s, TColor e, int c, int n) {
  // Integer division truncates toward zero. For white to yellow with c = 4 and n = 10, blue is 255
  // + 4 * (-255) / 9 = 255 - 113 = 142. n must be at least 2.
  auto ch = [&](int a, int b) { return a + c * (b - a) / (n - 1); };
  return RGB(ch(GetRValue(s), GetRValue(e)), ch(GetGValue(s), GetGValue(e)), ch(GetBValue(s), GetBValue(e)));
}

}  // namespace

TEST(GradientFill, VerticalBandsInBothDirections) {
  // White to yellow over 10 rows: ten one-pixel bands; gdTopBottom has the start colour at the bottom.
  RecordingSink down(4, 10);
  GradientFill(down, {0, 0, 4, 10}, clWhite, clYellow, gdTopBottom, 50);
  ASSERT_EQ(down.Count("fill"), 10);
  EXPECT_TRUE(down.AllPainted());
  for (int row = 0; row < 10; ++row) {
    // Row 9 holds band 0, the start colour, so the colour index for a row is 9 - row.
    const TColor expected = Linear(clWhite, clYellow, 9 - row, 10);
    EXPECT_EQ(down.Pixel(0, row), expected) << row;
    EXPECT_EQ(down.Pixel(3, row), expected) << row;
  }
  EXPECT_EQ(down.Pixel(0, 9), clWhite);
  EXPECT_EQ(down.Pixel(0, 0), clYellow);
  // The first fill call is the bottom band.
  EXPECT_EQ(down.calls.front().r, (TRect{0, 9, 4, 10}));

  RecordingSink up(4, 10);
  // The rectangle has top greater than bottom; the expected pixels are the same as for a normal
  // rectangle, with the colours reversed by gdBottomTop.
  GradientFill(up, {0, 10, 4, 0}, clWhite, clYellow, gdBottomTop, 50);  // oriented first
  EXPECT_EQ(up.Pixel(0, 9), clYellow);
  EXPECT_EQ(up.Pixel(0, 0), clWhite);
}

TEST(GradientFill, HorizontalBandsStartAtTheRightEdge) {
  RecordingSink ltr(8, 2), rtl(8, 2);
  GradientFill(ltr, {0, 0, 8, 2}, clBlack, clWhite, gdLeftRight, 50);
  GradientFill(rtl, {0, 0, 8, 2}, clBlack, clWhite, gdRightLeft, 50);
  EXPECT_TRUE(ltr.AllPainted());
  EXPECT_EQ(ltr.Pixel(7, 1), clBlack);
  EXPECT_EQ(ltr.Pixel(0, 0), clWhite);
  EXPECT_EQ(rtl.Pixel(7, 1), clWhite);
  EXPECT_EQ(rtl.Pixel(0, 0), clBlack);
}

TEST(GradientFill, TallRectsUse256BandsOfOneOrTwoPixels) {
  RecordingSink sink(1, 300);
  GradientFill(sink, {0, 0, 1, 300}, clBlack, clWhite, gdTopBottom, 50);
  // 256 bands over 300 rows, each one or two rows high, means 44 bands of two rows and 212 of one
  // (88 + 212 = 300).
  ASSERT_EQ(sink.Count("fill"), 256);
  EXPECT_TRUE(sink.AllPainted());
  int expectedBottom = 300;
  // The calls run upward from the bottom, so each band's bottom must equal the previous band's
  // top.
  for (const auto& call : sink.calls) {
    EXPECT_EQ(call.r.bottom, expectedBottom);  // bands follow each other without gaps
    EXPECT_TRUE(call.r.Height() == 1 || call.r.Height() == 2);
    expectedBottom = call.r.top;
  }
  EXPECT_EQ(expectedBottom, 0);
  EXPECT_EQ(sink.calls.back().color, clWhite);
}

TEST(GradientFill, BalanceBendsTheColourCurve) {
  RecordingSink sink(1, 10);
  GradientFill(sink, {0, 0, 1, 10}, RGB(0, 0, 0), RGB(200, 100, 0), gdTopBottom, 100);
  ASSERT_EQ(sink.calls.size(), 10u);
  for (int c = 0; c < 10; ++c) {
    // For c = 0, t = 0.01, so the channels are 200 * 0.01 = 2 and 100 * 0.01 = 1, which matches
    // the check on calls[0] below.
    const double t = std::pow((c + 1) / 10.0, 2.0);  // balance 100: t = ((c + 1) / N)^2
    EXPECT_EQ(sink.calls[c].color, RGB(Round(200 * t), Round(100 * t), 0)) << c;
  }
  EXPECT_EQ(sink.calls[0].color, RGB(2, 1, 0));
  EXPECT_EQ(sink.calls[9].color, RGB(200, 100, 0));
  // Balance 0 is expected to use the square-root curve: band 0 of 2 gives t = sqrt(0.5), and 255 *
  // 0.707 rounds to 180.
  EXPECT_EQ(GradientBandColor(clBlack, clWhite, 0, 2, 0), RGB(Round(255 * std::sqrt(0.5)), 180, 180));
  // A balance far outside 0..100 keeps the colours between start and end.
  EXPECT_EQ(GradientBandColor(clBlack, clWhite, 0, 256, -1000), clWhite);
  EXPECT_EQ(GradientBandColor(clBlack, clWhite, 0, 256, 1000), clBlack);
}

// The rectangles are one row high for a vertical direction, one column wide for a horizontal one,
// empty, and 1x1 for the centre rings. Each must produce no call at all.
TEST(GradientFill, TooSmallAlongItsDirectionPaintsNothing) {
  RecordingSink sink(10, 10);
  GradientFill(sink, {0, 0, 10, 1}, clBlack, clWhite, gdTopBottom, 50);
  GradientFill(sink, {0, 0, 1, 10}, clBlack, clWhite, gdRightLeft, 50);
  GradientFill(sink, {0, 0, 0, 0}, clBlack, clWhite, gdRadial, 50);
  GradientFill(sink, {0, 0, 1, 1}, clBlack, clWhite, gdFromCenter, 50);
  EXPECT_TRUE(sink.calls.empty());
}

TEST(GradientFill, FromCenterRingsEndColourAtTheRim) {
  // The sizes cover odd by odd, even and short, and narrow and tall.
  for (const TRect r : {TRect{0, 0, 9, 7}, TRect{0, 0, 10, 4}, TRect{0, 0, 3, 12}}) {
    RecordingSink sink(r.right, r.bottom);
    GradientFill(sink, r, clBlack, clWhite, gdFromCenter, 50);
    EXPECT_TRUE(sink.AllPainted()) << r.right << "x" << r.bottom;
    EXPECT_EQ(sink.outside, 0);
    EXPECT_EQ(sink.Pixel(0, 0), clWhite);  // colour 0 after the exchange: the end colour
    EXPECT_EQ(sink.calls.front().op, "frame");
    // The first frame is the full rectangle itself.
    EXPECT_EQ(sink.calls.front().r, r);
  }
  // Ring k (insets i = j = k) has colour index 2k of a + b + 1.
  RecordingSink sink(9, 7);
  GradientFill(sink, {0, 0, 9, 7}, clBlack, clWhite, gdFromCenter, 50);
  // Pixel (4, 3) lies on ring 3, so its colour index is 6 of 8: 255 + 6 * (-255) / 7 = 255 - 218 =
  // 37 per channel.
  EXPECT_EQ(sink.Pixel(4, 3), Linear(clWhite, clBlack, 6, 4 + 3 + 1));
}

TEST(GradientFill, DiagonalBandsFromTheirCorner) {
  struct Case {
    TGradientDirection direction;
    int cornerY;  // row of the corner that holds the end colour
  };
  for (const Case c : {Case{gdFromBottomLeft, 5}, Case{gdFromTopLeft, 0}}) {
    for (const TRect r : {TRect{0, 0, 8, 6}, TRect{0, 0, 3, 6}, TRect{0, 0, 6, 6}}) {
      RecordingSink sink(r.right, r.bottom);
      GradientFill(sink, r, clBlack, clWhite, c.direction, 50);
      SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(r.right));
      EXPECT_TRUE(sink.AllPainted());
      EXPECT_EQ(sink.outside, 0);
      // The colour count is width + height + 1, for example 15 for the 8x6 rectangle.
      const int n = r.right + r.bottom + 1;
      EXPECT_EQ(sink.Pixel(0, c.cornerY), clWhite);
      // Pixel (dx, dy) from the corner lies on the band max(dx, dy): colour index 2 max(dx, dy).
      const int farY = c.cornerY == 0 ? r.bottom - 1 : 0;
      // For 8x6, k = max(7, 5) = 7 and index = min(7, 8) + min(7, 6) = 13 of 15. For 3x6, k = 5
      // and index = 3 + 5 = 8 of 10.
      const int k = std::max(r.right - 1, r.bottom - 1);
      const int index = std::min(k, r.right) + std::min(k, r.bottom);
      EXPECT_EQ(sink.Pixel(r.right - 1, farY), Linear(clWhite, clBlack, index, n));
    }
  }
}

TEST(GradientDraw, MidColourSplitsLinearFills) {
  TKivGradient g;
  g.SetStartColor(clBlue);
  g.SetEndColor(clLime);
  g.SetMidColor(clRed);
  g.SetBalance(90);  // ignored with a mid colour
  RecordingSink sink(2, 10);
  g.Draw(sink, {0, 0, 2, 10});
  EXPECT_TRUE(sink.AllPainted());
  EXPECT_EQ(sink.Pixel(0, 9), clBlue);  // start at the bottom
  // Rows 9 to 5 run from blue to red, and rows 4 to 0 run from red to lime.
  EXPECT_EQ(sink.Pixel(0, 5), clRed);   // the bottom half ends with the mid colour...
  EXPECT_EQ(sink.Pixel(0, 4), clRed);   // ... the top half starts with it...
  EXPECT_EQ(sink.Pixel(0, 0), clLime);  // ... and runs to the end colour at the top

  g.SetDirection(gdRightLeft);
  RecordingSink h(10, 1);
  g.Draw(h, {0, 0, 10, 1});
  // Right-to-left puts the start colour in column 0 and the mid colour at column 4.
  EXPECT_EQ(h.Pixel(0, 0), clBlue);
  EXPECT_EQ(h.Pixel(4, 0), clRed);
  EXPECT_EQ(h.Pixel(9, 0), clLime);

  // Other directions ignore the mid colour.
  g.SetDirection(gdFromCenter);
  RecordingSink c(6, 6);
  g.Draw(c, {0, 0, 6, 6});
  // No recorded call may carry the mid colour.
  for (const auto& call : c.calls) EXPECT_NE(call.color, clRed);
}

TEST(GradientDraw, RadialEllipsesFromTheRimInward) {
  TKivGradient g;
  g.SetDirection(gdRadial);
  g.SetStartColor(clBlack);
  g.SetEndColor(clWhite);
  RecordingSink sink(101, 51);
  g.Draw(sink, {0, 0, 101, 51});
  ASSERT_EQ(sink.Count("ellipse"), 101);  // k = 100 down to 0: 101 is odd
  // The expected order is: clip, a background fill in the end colour, the ellipses from the
  // largest down, then unclip.
  EXPECT_EQ(sink.calls[0].op, "clip");
  EXPECT_EQ(sink.calls[1].op, "fill");
  EXPECT_EQ(sink.calls[1].color, clWhite);
  EXPECT_EQ(sink.calls.back().op, "unclip");
  // The largest: half width 100 * 50.5 / 101 = 50, half height 100 * 25.5 / 101, round the
  // centre (1 + 50.5, 1 + 25.5).
  const auto& largest = sink.calls[2];
  EXPECT_EQ(largest.r, (TRect{Round(51.5 - 50), Round(26.5 - 2550.0 / 101), Round(51.5 + 50),
                              Round(26.5 + 2550.0 / 101)}));
  // The largest ellipse is at k = 100 of 101, so each channel is 255 * 100 / 101 = 252.48, which
  // rounds to 252.
  EXPECT_EQ(largest.color, RGB(Round(255 * 100 / 101.0), Round(255 * 100 / 101.0), Round(255 * 100 / 101.0)));
  const auto& centre = sink.calls[sink.calls.size() - 2];
  EXPECT_EQ(centre.color, clBlack);
  // The innermost ellipse is a zero-size rectangle at the centre, painted in the start colour.
  EXPECT_EQ(centre.r, (TRect{52, 26, 52, 26}));

  g.SetRadialX(10);
  RecordingSink moved(101, 51);
  // The extra argument makes Draw clip with a rounded rectangle instead of a plain one.
  g.Draw(moved, {0, 0, 101, 51}, 8);
  EXPECT_EQ(moved.calls.front().op, "cliproundrect");
  // The compared ellipse's left edge is the unshifted largest ellipse's left edge moved right by
  // RadialX.
  EXPECT_EQ(moved.calls[3].r.left, largest.r.left + 10);
}

TEST(GradientDraw, MonochromeUsesGreys) {
  TKivGradient g;
  g.SetStartColor(RGB(30, 60, 90));
  g.SetEndColor(RGB(0, 0, 3));
  RecordingSink sink(1, 2);
  sink.monochrome = true;
  g.Draw(sink, {0, 0, 1, 2});
  // The expected greys equal the channel means: (30 + 60 + 90) / 3 = 60 at the bottom and 3 / 3 =
  // 1 at the top.
  EXPECT_EQ(sink.Pixel(0, 1), RGB(60, 60, 60));
  EXPECT_EQ(sink.Pixel(0, 0), RGB(1, 1, 1));
}

TEST(GradientDescription, PropertiesAndDefaults) {
  TKivFontGradient fg;
  std::vector<std::string> names;
  std::vector<std::int64_t> defaults;
  for (const TPropInfo* p : TKivFontGradient::Info.Properties()) {
    names.push_back(p->Name);
    defaults.push_back(OrdinalDefault(*p, fg));
  }
  // The names come back in the order of the property table.
  EXPECT_EQ(names, (std::vector<std::string>{"Visible", "Direction", "StartColor", "EndColor", "MidColor",
                                             "Balance", "RadialX", "RadialY", "Outline"}));
  // Visible defaults to 0 (false), MidColor to clNone, and Balance to 50.
  EXPECT_EQ(defaults, (std::vector<std::int64_t>{0, gdTopBottom, clWhite, clYellow, clNone, 50, 0, 0, 0}));
  TKivGradient plain;
  plain.SetVisible(true);
  plain.SetBalance(70);
  fg.SetOutline(true);
  // Assigning from the base class is expected to copy Visible and Balance.
  fg.Assign(plain);
  EXPECT_TRUE(fg.Visible());
  EXPECT_EQ(fg.Balance(), 70);
  EXPECT_TRUE(fg.Outline());  // a plain gradient has no outline setting to copy
}
