// The 3D projection, its inverse and the frame settings, observed through the recording
// canvas (which projects exactly as the device canvas does).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"

using namespace kiv;

namespace {

// A canvas with a frame over (0, 0, 400, 300): chart centre (200, 150).
class Projection : public ::testing::Test {
 protected:
  void Frame(bool is3D, int maxDepth = 0) {
    canvas.BeginFrame(canvas.Device(), &options, clWhite, is3D, {0, 0, 400, 300});
    canvas.SetupProjection(maxDepth, {0, 0, 400, 300});
  }
  void Rotated(int rotation, int elevation, int tilt, int perspective = 0) {
    options.SetOrthogonal(false);
    options.SetRotation(rotation);
    options.SetElevation(elevation);
    options.SetTilt(tilt);
    options.SetPerspective(perspective);
  }

  TView3DOptions options;
  TRecordingCanvas canvas;
};

TEST_F(Projection, DefaultOrthogonalMovesDepthRightAndUp) {
  Frame(true);
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), (TPoint{110, 90}));
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 0), (TPoint{100, 100}));
}

struct OrthoCase {
  int angle;
  double dx, dy;
};

class OrthoAngle : public Projection, public ::testing::WithParamInterface<OrthoCase> {};

TEST_P(OrthoAngle, GivesDepthShift) {
  options.SetOrthoAngle(GetParam().angle);
  Frame(true);
  EXPECT_TRUE(canvas.IsOrthogonal());
  EXPECT_DOUBLE_EQ(canvas.OrthoDx(), GetParam().dx);
  EXPECT_NEAR(canvas.OrthoDy(), GetParam().dy, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Angles, OrthoAngle,
                         ::testing::Values(OrthoCase{45, 1, 1}, OrthoCase{90, 1, 1},  // cos below 0.01
                                           OrthoCase{135, -1, 1},                     // 180 - 135 = 45
                                           OrthoCase{0, 1, 0}, OrthoCase{60, 1, std::tan(60 * M_PI / 180)}));

TEST_F(Projection, ZoomAndOffsetsScaleAroundTheCentre) {
  options.SetZoom(200);
  options.SetHorizOffset(7);
  options.SetVertOffset(-3);
  Frame(true);
  // ((10 + 100 - 200) * 2 + 207, (100 - 150 - 10) * 2 + 147)
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), (TPoint{27, 27}));
  EXPECT_DOUBLE_EQ(canvas.ZoomFactor(), 2.0);
}

TEST_F(Projection, UnrotatedViewLeavesPointsWhereTheyAre) {
  Rotated(0, 0, 0);
  options.SetHorizOffset(5);
  Frame(true, 100);
  EXPECT_FALSE(canvas.IsOrthogonal());
  for (int z : {0, 50, 100}) EXPECT_EQ(canvas.ProjectPoint(30, 40, z), (TPoint{35, 40})) << z;
}

TEST_F(Projection, PerspectiveZeroSwitchesItOff) {
  Rotated(0, 0, 0, 0);
  Frame(true, 100);
  EXPECT_FALSE(canvas.IsPerspective());
  EXPECT_EQ(canvas.PerspectiveFactor(), 0);

  Rotated(0, 0, 0, 15);
  Frame(true, 100);
  EXPECT_TRUE(canvas.IsPerspective());
  EXPECT_DOUBLE_EQ(canvas.PerspectiveFactor(), 15 * 1.0 / 150 / 400);
  // With r = e = t = 0 the depth factor is cos r cos e = 1: the back shrinks towards the centre.
  const TPoint back = canvas.ProjectPoint(0, 0, 100);
  EXPECT_GT(back.x, 0);
  EXPECT_GT(back.y, 0);
}

TEST_F(Projection, ChartRectWithoutWidthHasNoPerspective) {
  Rotated(20, 10, 0, 15);
  canvas.BeginFrame(canvas.Device(), &options, clWhite, true, {0, 0, 400, 300});
  canvas.SetupProjection(100, {50, 0, 50, 300});
  EXPECT_EQ(canvas.PerspectiveFactor(), 0);
  const TPoint p = canvas.ProjectPoint(10, 10, 10);  // finite, no trap
  EXPECT_LT(std::abs(p.x), 10000);
}

TEST_F(Projection, TwoDFrameIgnoresDepth) {
  Frame(false);
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 50), (TPoint{100, 100}));
  canvas.RectangleWithZ({10, 20, 30, 40}, 50);
  const TCanvasCall* four = canvas.First("PolygonFour");
  ASSERT_NE(four, nullptr);
  EXPECT_EQ(four->Points, (std::vector<TPoint>{{10, 20}, {30, 20}, {30, 40}, {10, 40}}));
  canvas.Clear();
  canvas.ZLine3D(5, 6, 0, 80);
  canvas.TextOut3D(5, 6, 80, "a");
  EXPECT_EQ(canvas.Find("TextOut")[0]->ToString(), "TextOut(5, 6, \"a\")");
}

TEST_F(Projection, Begin2DFlattensUntilEnd2D) {
  Frame(true);
  canvas.Begin2D();
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), (TPoint{100, 100}));
  canvas.End2D();
  EXPECT_EQ(canvas.ProjectPoint(100, 100, 10), (TPoint{110, 90}));
}

TEST_F(Projection, UnprojectInvertsOrthogonalProjection) {
  for (int angle : {45, 30, 120}) {
    options.SetOrthoAngle(angle);
    Frame(true, 60);
    for (const TPoint3D p : {TPoint3D{100, 100, 10}, TPoint3D{0, 290, 60}, TPoint3D{399, 7, 0}}) {
      int x = p.x, y = p.y;
      canvas.Project3D(x, y, p.z);
      canvas.Unproject(x, y, p.z);
      EXPECT_EQ((TPoint{x, y}), (TPoint{p.x, p.y})) << angle;
    }
  }
}

TEST_F(Projection, UnprojectInvertsRotationWithoutPerspective) {
  Rotated(0, 0, 0);
  options.SetZoom(150);
  Frame(true, 100);
  int x = 123, y = 45;
  canvas.Project3D(x, y, 70);
  canvas.Unproject(x, y, 70);
  EXPECT_EQ((TPoint{x, y}), (TPoint{123, 45}));

  // A zoom of 0 leaves the point alone.
  options.SetZoom(0);
  Frame(true);
  x = 3, y = 4;
  canvas.Unproject(x, y, 10);
  EXPECT_EQ((TPoint{x, y}), (TPoint{3, 4}));
}

TEST_F(Projection, RotatedMatrixIsClampedAwayFromZero) {
  Rotated(90, 90, 0);
  Frame(true, 100);
  // At 90 degrees both diagonal terms are about 1e-16; clamped at 0.00001, Unproject's
  // divisions move an off-centre point far away but within an int (unclamped, the quotients
  // are near 1e18 and the conversion gives INT_MIN).
  int x = 250, y = 160;
  canvas.Unproject(x, y, 50);
  EXPECT_GT(std::abs(std::int64_t{x} - 250), 1000);
  EXPECT_LT(std::abs(std::int64_t{x}), std::int64_t{1} << 30);
  EXPECT_LT(std::abs(std::int64_t{y}), std::int64_t{1} << 30);
}

TEST_F(Projection, RotationCenterMovesTheCentre) {
  canvas.SetRotationCenter({10.5, -4, 20});
  Frame(true, 100);
  EXPECT_EQ(canvas.XCenter(), 210);  // 10.5 rounds half to even
  EXPECT_EQ(canvas.YCenter(), 146);
  EXPECT_EQ(canvas.ZCenter(), 70);
}

TEST_F(Projection, ThreeDHelpersProjectTheCorners) {
  Frame(true);
  EXPECT_EQ(canvas.Calc3DRect({0, 10, 20, 30}, 5), (TRect{5, 5, 25, 25}));
  const TFourPoints four = canvas.FourPointsFromRect({0, 10, 20, 30}, 5);
  EXPECT_EQ(four[1], (TPoint{25, 5}));
  EXPECT_EQ(canvas.CalcRect3D({0, 10, 20, 30}, 5), (TRect{5, 5, 26, 26}));
}

// ClipCube: in 2D the rect less a pixel; in the default 3D view the hexagon of the box.
TEST_F(Projection, ClipCubeOutlines) {
  Frame(false);
  canvas.ClipCube({10, 10, 50, 50}, 0, 20);
  EXPECT_EQ(canvas.Find("ClipRectangle")[0]->ToString(), "ClipRectangle(11, 11, 50, 49)");
  canvas.UnClipRectangle();

  Frame(true);
  canvas.Clear();
  canvas.ClipCube({10, 10, 50, 50}, 0, 20);
  const TCanvasCall* clip = canvas.First("ClipPolygon");
  ASSERT_NE(clip, nullptr);
  // (l,b,0) (l,t,0) higher of (r,t,0)/(l,t,20) (r,t,20) righter of (r,t,0)/(r,b,20) (r,b,0)
  EXPECT_EQ(clip->Points,
            (std::vector<TPoint>{{10, 50}, {10, 10}, {30, -10}, {70, -10}, {70, 30}, {50, 50}}));
  canvas.UnClipRectangle();

  // Rotated views below 270 degrees are not clipped.
  Rotated(30, 345, 0);
  Frame(true);
  canvas.Clear();
  canvas.ClipCube({10, 10, 50, 50}, 0, 20);
  EXPECT_EQ(canvas.Count("ClipPolygon") + canvas.Count("ClipRectangle"), 0);
  EXPECT_FALSE(canvas.Device().ClipRegion().has_value());
}

}  // namespace
