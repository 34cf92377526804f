#include "canvas/geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kiv;

namespace {

struct LineCase {
  TPoint p;
  TPoint a, b;
  int tolerance;
  bool hit;
};

class PointInLineTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(PointInLineTest, Hits) {
  const LineCase& c = GetParam();
  EXPECT_EQ(PointInLine(c.p, c.a, c.b, c.tolerance), c.hit);
  // The test does not depend on the direction of the segment.
  EXPECT_EQ(PointInLine(c.p, c.b, c.a, c.tolerance), c.hit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointInLineTest,
    ::testing::Values(LineCase{{5, 5}, {0, 0}, {10, 10}, 0, true},   // on the diagonal
                      LineCase{{5, 6}, {0, 0}, {10, 10}, 0, false},  // one pixel off a diagonal
                      LineCase{{5, 0}, {0, 0}, {10, 0}, 0, true},    // on a horizontal
                      LineCase{{5, 1}, {0, 0}, {10, 0}, 0, false},   // a pixel above
                      LineCase{{0, 0}, {0, 0}, {10, 0}, 0, true},    // an end
                      LineCase{{12, 0}, {0, 0}, {10, 0}, 0, false},  // beyond the end
                      LineCase{{12, 0}, {0, 0}, {10, 0}, 2, true},   // within the tolerance
                      LineCase{{13, 0}, {0, 0}, {10, 0}, 2, false},  // past the tolerance
                      LineCase{{-2, 0}, {0, 0}, {10, 0}, 2, true},   // before the start
                      LineCase{{0, 15}, {0, 0}, {0, 10}, 4, false},  // vertical, past the end
                      LineCase{{3, 3}, {3, 3}, {3, 3}, 5, false},    // zero-length segment
                      LineCase{{100000, 100000}, {0, 0}, {200000, 200000}, 0, true}));  // no overflow

TEST(PointInPolygon, EvenOdd) {
  const std::vector<TPoint> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  EXPECT_TRUE(PointInPolygon({5, 5}, square));
  EXPECT_TRUE(PointInPolygon({0, 0}, square));    // top-left edge belongs
  EXPECT_FALSE(PointInPolygon({10, 5}, square));  // right edge does not
  EXPECT_FALSE(PointInPolygon({5, 10}, square));  // nor the bottom edge
  EXPECT_FALSE(PointInPolygon({-1, 5}, square));
  EXPECT_FALSE(PointInPolygon({5, 5}, {}));  // empty polygon
  // A self-overlapping star: the centre is covered twice, hence outside.
  const std::vector<TPoint> star{{0, 4}, {10, 4}, {2, 10}, {5, 0}, {8, 10}};
  EXPECT_FALSE(PointInPolygon({5, 5}, star));
  EXPECT_TRUE(PointInPolygon({5, 2}, star));
}

TEST(PointInTriangle, VerticalAndHorizontal) {
  // (0, 10), (5, 0), (10, 10)
  EXPECT_TRUE(PointInTriangle({5, 5}, 0, 10, 10, 0));
  EXPECT_FALSE(PointInTriangle({1, 2}, 0, 10, 10, 0));
  // (0, 0), (10, 5), (0, 10)
  EXPECT_TRUE(PointInHorizTriangle({5, 5}, 0, 10, 0, 10));
  EXPECT_FALSE(PointInHorizTriangle({9, 1}, 0, 10, 0, 10));
}

TEST(PointInEllipse, InsideBorderAndDegenerate) {
  const TRect r{0, 0, 20, 10};  // centre (10, 5), radii 10 and 5
  EXPECT_TRUE(PointInEllipse({10, 5}, r));
  EXPECT_TRUE(PointInEllipse({0, 5}, r));  // on the rim
  EXPECT_TRUE(PointInEllipse({10, 0}, r));
  EXPECT_FALSE(PointInEllipse({1, 1}, r));
  EXPECT_FALSE(PointInEllipse({3, 3}, TRect{3, 0, 4, 10}));  // width 1: no horizontal radius
  EXPECT_FALSE(PointInEllipse({5, 5}, TRect{0, 5, 10, 5}));  // no height
}

TEST(Rects, FromPolygonCentreSizeOrient) {
  const std::vector<TPoint> pts{{3, 9}, {-2, 4}, {7, 1}};
  EXPECT_EQ(RectFromPolygon(pts), (TRect{-2, 1, 8, 10}));
  EXPECT_EQ(RectFromPolygon({}), TRect{});
  EXPECT_EQ(OrientRect({10, 20, 0, 5}), (TRect{0, 5, 10, 20}));
  EXPECT_EQ(RectCenter({0, 0, 5, 5}), (TPoint{2, 2}));
  EXPECT_EQ(RectCenter({-5, -5, 0, 0}), (TPoint{-2, -2}));  // truncated toward zero
  int w = 0, h = 0;
  RectSize({1, 2, 11, 32}, w, h);
  EXPECT_EQ(w, 10);
  EXPECT_EQ(h, 30);
  EXPECT_TRUE(PointInRect({0, 0, 10, 10}, 0, 9));
  EXPECT_FALSE(PointInRect({0, 0, 10, 10}, 10, 5));
}

TEST(Points, BackFaceDistance) {
  // Screen y grows downwards: (0,0) -> (10,0) -> (10,10) turns clockwise on screen.
  EXPECT_TRUE(IsBackFace({0, 0}, {10, 0}, {10, 10}));
  EXPECT_FALSE(IsBackFace({10, 10}, {10, 0}, {0, 0}));
  EXPECT_FALSE(IsBackFace({0, 0}, {5, 5}, {10, 10}));  // collinear
  EXPECT_DOUBLE_EQ(Distance({0, 0}, {3, 4}), 5.0);
  EXPECT_EQ(PointAtDistance({0, 0}, {10, 0}, 4), (TPoint{6, 0}));
  EXPECT_EQ(PointAtDistance({0, 0}, {0, -20}, 5), (TPoint{0, -15}));
  EXPECT_EQ(PointAtDistance({3, 3}, {3, 3}, 5), (TPoint{3, 3}));
}

}  // namespace
