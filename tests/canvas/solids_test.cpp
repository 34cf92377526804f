// The 3D solids: which faces are drawn, in which order and shade, the arc and cross-section
// point counts, the degenerate cases; observed on the recording canvas, with a few pixel
// probes on the device canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "canvas/colors.h"
#include "canvas/recording_canvas.h"
#include "canvas/view3d.h"
#include "platform/gdi/bitmap.h"

using namespace kiv;

namespace {

constexpr double kPi = std::numbers::pi;
constexpr TColor kBase = RGB(200, 100, 50);

// A 3D frame over (0, 0, 400, 300) with the rotation centre at (200, 150, 0) and a solid
// brush in kBase.
class Solids : public ::testing::Test {
 protected:
  void Frame(bool is3D = true) {
    canvas.BeginFrame(canvas.Device(), &options, clWhite, is3D, {0, 0, 400, 300});
    canvas.SetupProjection(0, {0, 0, 400, 300});
    canvas.SetBrushColor(kBase);
    canvas.Clear();
  }
  void Rotated(int rotation, int elevation) {
    options.SetOrthogonal(false);
    options.SetRotation(rotation);
    options.SetElevation(elevation);
    options.SetPerspective(0);
  }
  // The calls the solid made on the canvas itself (a cylinder is a cone: one level more).
  std::vector<TCanvasCall> Inner(int depth = 1) const {
    std::vector<TCanvasCall> out;
    for (const TCanvasCall& c : canvas.Calls())
      if (c.Depth == depth) out.push_back(c);
    return out;
  }
  std::vector<TPoint> Projected(std::initializer_list<TPoint3D> points) {
    std::vector<TPoint> out;
    for (const TPoint3D& p : points) out.push_back(canvas.ProjectPoint(p.x, p.y, p.z));
    return out;
  }
  static std::set<std::pair<int, int>> AsSet(const std::vector<TPoint>& points) {
    std::set<std::pair<int, int>> s;
    for (const TPoint& p : points) s.insert({p.x, p.y});
    return s;
  }

  TView3DOptions options;
  TRecordingCanvas canvas;
};

// ---- Cube ---------------------------------------------------------------------------------

struct CubeView {
  const char* name;
  bool orthogonal;
  int orthoAngleOrRotation;
  int elevation;
  std::vector<std::string> faces;  // in drawing order
};

class CubeFaces : public Solids, public ::testing::WithParamInterface<CubeView> {};

TEST_P(CubeFaces, DrawsTheFacesTurnedTowardsTheViewerInOrder) {
  const CubeView& v = GetParam();
  if (v.orthogonal)
    options.SetOrthoAngle(v.orthoAngleOrRotation);
  else
    Rotated(v.orthoAngleOrRotation, v.elevation);
  Frame();
  const int L = 150, R = 250, T = 100, B = 200, z0 = 0, z1 = 60;
  const std::vector<std::pair<std::string, std::vector<TPoint>>> faces = {
      {"front", Projected({{L, T, z0}, {R, T, z0}, {R, B, z0}, {L, B, z0}})},
      {"back", Projected({{L, T, z1}, {R, T, z1}, {R, B, z1}, {L, B, z1}})},
      {"right", Projected({{R, T, z0}, {R, T, z1}, {R, B, z1}, {R, B, z0}})},
      {"left", Projected({{L, T, z0}, {L, T, z1}, {L, B, z1}, {L, B, z0}})},
      {"top", Projected({{L, T, z0}, {R, T, z0}, {R, T, z1}, {L, T, z1}})},
      {"bottom", Projected({{L, B, z0}, {L, B, z1}, {R, B, z1}, {R, B, z0}})},
  };
  canvas.Cube(L, R, T, B, z0, z1, true);

  std::vector<std::string> drawn;
  for (const TCanvasCall& c : Inner()) {
    ASSERT_EQ(c.Name, "PolygonFour");
    for (const auto& [name, points] : faces)
      if (AsSet(points) == AsSet(c.Points)) drawn.push_back(name);
  }
  EXPECT_EQ(drawn, v.faces);
}

INSTANTIATE_TEST_SUITE_P(
    Views, CubeFaces,
    ::testing::Values(CubeView{"Orthogonal45", true, 45, 0, {"front", "right", "top"}},
                      CubeView{"Orthogonal135", true, 135, 0, {"front", "left", "top"}},
                      CubeView{"RotatedFromAbove", false, 345, 345, {"front", "right", "top"}},
                      CubeView{"RotatedFromBelow", false, 345, 15, {"front", "right", "bottom"}},
                      CubeView{"RotatedToTheLeft", false, 15, 345, {"front", "left", "top"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Solids, CubeDarkensSidesBy128AndTopBy64AndRestoresTheBrush) {
  Frame();
  canvas.Cube(150, 250, 100, 200, 0, 60, true);
  const auto calls = Inner();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].Brush.Color, kBase);
  EXPECT_EQ(calls[1].Brush.Color, RGB(72, 0, 0));    // right side: 128 less per channel
  EXPECT_EQ(calls[2].Brush.Color, RGB(136, 36, 0));  // top: 64 less
  EXPECT_EQ(canvas.Brush().Color, kBase);

  canvas.Clear();
  canvas.Cube(150, 250, 100, 200, 0, 60, false);
  for (const TCanvasCall& c : Inner()) EXPECT_EQ(c.Brush.Color, kBase);
}

TEST_F(Solids, ShadesStartFromTheBackColourWhenTheBrushIsNotSolid) {
  Frame();
  canvas.SetBrushStyle(bsCross);
  canvas.SetBackColor(RGB(100, 100, 100));
  canvas.Cube(150, 250, 100, 200, 0, 60, true);
  const auto calls = Inner();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].BackColor, RGB(0, 0, 0));
  EXPECT_EQ(calls[2].BackColor, RGB(36, 36, 36));
  EXPECT_EQ(canvas.BackColor(), RGB(100, 100, 100));
}

// ---- Cylinder and cone --------------------------------------------------------------------

TEST_F(Solids, CylinderShadesItsSidesStepByStepAndCapsItsTop) {
  Frame();
  canvas.Cylinder(true, 100, 100, 200, 250, 0, 40, true);
  const auto calls = Inner(2);
  ASSERT_GE(calls.size(), 2u);
  const TCanvasCall& cap = calls.back();
  ASSERT_EQ(cap.Name, "Polygon");
  EXPECT_EQ(cap.Points.size(), 16u);
  EXPECT_EQ(cap.Brush.Color, ApplyDark(kBase, 64));
  // The cap lies on the top plane: the point at angle 0 is the front-most one.
  EXPECT_EQ(cap.Points[3], canvas.ProjectPoint(150, 100, 0));
  // Side faces: darkened by a multiple of 16, never more than 128, never lighter later on.
  int last = -1;
  for (std::size_t i = 0; i + 1 < calls.size(); ++i) {
    ASSERT_EQ(calls[i].Name, "PolygonFour");
    int dark = -1;
    for (int d = 0; d <= 128; d += 16)
      if (calls[i].Brush.Color == ApplyDark(kBase, d)) dark = d;
    ASSERT_GE(dark, 0) << i;
    EXPECT_GE(dark, last);
    last = dark;
  }
}

TEST_F(Solids, ConeWithPercentZeroHasItsApexAtTheTopOrTheRightEnd) {
  Frame();
  canvas.Cone(true, 100, 100, 200, 250, 0, 40, true, 0);
  const TPoint top = canvas.ProjectPoint(150, 100, 20);
  for (const TCanvasCall& c : Inner())
    for (const TPoint& p : c.Name == "PolygonFour" ? std::vector<TPoint>{c.Points[0], c.Points[3]} : c.Points)
      EXPECT_EQ(p, top) << c.ToString();

  canvas.Clear();
  canvas.Cone(false, 100, 100, 250, 200, 0, 40, true, 0);
  const TPoint right = canvas.ProjectPoint(250, 150, 20);
  for (const TCanvasCall& c : Inner()) {
    if (c.Name == "PolygonFour") {
      EXPECT_EQ(c.Points[0], right) << c.ToString();
    }
  }
}

TEST_F(Solids, ConeClosesItsMantleWhereTheSeamFacesTheViewer) {
  // Seen from the left the face between the last and the first cross-section point shows.
  options.SetOrthoAngle(135);
  Frame();
  for (int percent : {0, 50, 100}) {
    canvas.Clear();
    canvas.Cone(true, 100, 100, 200, 250, 0, 40, false, percent);
    const TPoint last = canvas.ProjectPoint(100, 250, 20);            // angle 270 degrees
    const TPoint first = canvas.ProjectPoint(150 - 46, 250, 20 - 8);  // angle -67.5 degrees
    bool closed = false;
    for (const TCanvasCall& c : Inner())
      if (c.Name == "PolygonFour" && c.Points[1] == last && c.Points[2] == first) closed = true;
    EXPECT_TRUE(closed) << percent;
  }
}

TEST_F(Solids, HorizontalCylinderCapsTheEndThatFacesTheViewer) {
  Frame();
  canvas.Cylinder(false, 100, 100, 250, 200, 0, 40, true);
  // The cap is drawn last; its first point lies at the top, at the middle depth.
  ASSERT_FALSE(Inner(2).empty());
  EXPECT_EQ(Inner(2).back().Points[0], canvas.ProjectPoint(250, 100, 20));  // right end
  options.SetOrthoAngle(135);
  Frame();
  canvas.Cylinder(false, 100, 100, 250, 200, 0, 40, true);
  ASSERT_FALSE(Inner(2).empty());
  EXPECT_EQ(Inner(2).back().Points[0], canvas.ProjectPoint(100, 100, 20));  // left end
}

// ---- Pyramids -----------------------------------------------------------------------------

TEST_F(Solids, PyramidDrawsFrontThenVisibleSidesDarkerThenVisibleBase) {
  Frame();
  canvas.Pyramid(true, 100, 100, 200, 250, 0, 40, true);
  auto calls = Inner();
  ASSERT_EQ(calls.size(), 2u);  // front and right; back, left and base turn away
  EXPECT_EQ(calls[0].Points, Projected({{100, 250, 0}, {200, 250, 0}, {150, 100, 20}}));
  EXPECT_EQ(calls[0].Brush.Color, kBase);
  EXPECT_EQ(calls[1].Points, Projected({{200, 250, 0}, {200, 250, 40}, {150, 100, 20}}));
  EXPECT_EQ(calls[1].Brush.Color, ApplyDark(kBase, 128));

  // Upside down, the base is on top and shows.
  canvas.Clear();
  canvas.Pyramid(true, 100, 250, 200, 100, 0, 40, true);
  calls = Inner();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().Name, "RectangleY");
  EXPECT_EQ(calls.back().Brush.Color, ApplyDark(kBase, 64));

  // Lying, the top side is darkened by 64 and the base at the left stays hidden.
  canvas.Clear();
  canvas.Pyramid(false, 100, 100, 250, 200, 0, 40, true);
  calls = Inner();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1].Points, Projected({{100, 100, 40}, {100, 100, 0}, {250, 150, 20}}));
  EXPECT_EQ(calls[1].Brush.Color, ApplyDark(kBase, 64));
}

TEST_F(Solids, TruncatedPyramidDrawsBackToFront) {
  Frame();
  canvas.PyramidTrunc({100, 100, 200, 250}, 0, 40, 20, 10);
  std::vector<std::string> names;
  for (const TCanvasCall& c : Inner()) names.push_back(c.Name);
  // Bottom, back trapezoid, front trapezoid, right side (the left one turns away), top.
  EXPECT_EQ(names, (std::vector<std::string>{"RectangleY", "PlaneFour3D", "PlaneFour3D", "PolygonFour",
                                             "RectangleY"}));
  EXPECT_EQ(Inner().front().Args, (std::vector<double>{100, 250, 200, 0, 40}));
  EXPECT_EQ(Inner().back().Args, (std::vector<double>{130, 100, 170, 10, 30}));

  // Without a top depth there is no top face.
  canvas.Clear();
  canvas.PyramidTrunc({100, 100, 200, 250}, 0, 40, 0, 0);
  EXPECT_EQ(canvas.Count("RectangleY"), 1);
}

// ---- Pie slices ---------------------------------------------------------------------------

struct PieCase {
  double degrees;
  int arcPoints;
};

class PieArc : public Solids, public ::testing::WithParamInterface<PieCase> {};

TEST_P(PieArc, FrontFaceIsTheCentreAndTheArc) {
  Frame();
  canvas.Pie3D(200, 150, 80, 50, 0, 20, 0, GetParam().degrees * kPi / 180, true, false);
  const TCanvasCall* front = canvas.First("Polygon");
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(static_cast<int>(front->Points.size()), GetParam().arcPoints + 1);
  EXPECT_EQ(front->Points[0], (TPoint{200, 150}));
  EXPECT_EQ(front->Points[1], (TPoint{280, 150}));
  EXPECT_EQ(front->Brush.Color, kBase);
}

INSTANTIATE_TEST_SUITE_P(Angles, PieArc,
                         ::testing::Values(PieCase{90, 11}, PieCase{360, 32}, PieCase{400, 32}, PieCase{4, 2},
                                           PieCase{16, 4}));

TEST_F(Solids, PieOuterWallRunsAlongTheLowerHalf) {
  Frame();
  canvas.Pie3D(200, 150, 80, 50, 0, 20, 0, 2 * kPi, true, false);
  const auto polygons = canvas.Find("Polygon");
  ASSERT_EQ(polygons.size(), 2u);  // front face, then the one wall band
  const TCanvasCall& wall = *polygons[1];
  EXPECT_EQ(wall.Brush.Color, ApplyDark(kBase, 32));
  // The band runs from the leftmost point to the rightmost through the bottom of the arc.
  const std::size_t half = wall.Points.size() / 2;
  for (std::size_t i = 0; i < half; ++i) EXPECT_GE(wall.Points[i].y, 150) << i;
  for (std::size_t i = 1; i < half; ++i) EXPECT_GT(wall.Points[i].x, wall.Points[i - 1].x);
  EXPECT_EQ(canvas.Brush().Color, kBase);

  // A slice from 300 to 600 degrees has two rising runs: 300-360 and 540-600.
  canvas.Clear();
  canvas.Pie3D(200, 150, 80, 50, 0, 20, 300 * kPi / 180, 600 * kPi / 180, true, false);
  EXPECT_EQ(canvas.Count("Polygon"), 3);
}

TEST_F(Solids, PieSidesShowOnTheirOwnHalfOfTheScreen) {
  Frame();
  // 0 to 90 degrees: the start lies right of the centre, the end on it.
  canvas.Pie3D(200, 150, 80, 50, 0, 20, 0, kPi / 2, true, true);
  ASSERT_EQ(canvas.Count("PolygonFour"), 1);
  EXPECT_EQ(canvas.First("PolygonFour")->Points[1], (TPoint{280, 150}));
  EXPECT_EQ(canvas.First("PolygonFour")->Brush.Color, ApplyDark(kBase, 32));
  // 90 to 180 degrees: the end lies left of the centre.
  canvas.Clear();
  canvas.Pie3D(200, 150, 80, 50, 0, 20, kPi / 2, kPi, true, true);
  ASSERT_EQ(canvas.Count("PolygonFour"), 1);
  EXPECT_EQ(canvas.First("PolygonFour")->Points[1], (TPoint{120, 150}));
}

TEST_F(Solids, DonutSliceDrawsItsHoleWallFirst) {
  Frame();
  canvas.Pie3D(200, 150, 80, 50, 0, 20, 0, kPi / 2, true, false, 50);
  const auto polygons = canvas.Find("Polygon");
  ASSERT_GE(polygons.size(), 2u);
  const TCanvasCall& hole = *polygons[0];
  EXPECT_EQ(hole.Points.size(), 22u);             // 11 inner points at the front, 11 at the back
  EXPECT_EQ(hole.Points[0], (TPoint{200, 125}));  // the inner end point, 90 degrees
  EXPECT_EQ(hole.Brush.Color, ApplyDark(kBase, 32));
  const TCanvasCall& front = *polygons[1];
  EXPECT_EQ(front.Points.size(), 22u);  // outer arc, then the inner arc back
  EXPECT_EQ(front.Points.back(), (TPoint{240, 150}));
  EXPECT_EQ(front.Brush.Color, kBase);
}

// ---- Ring sector --------------------------------------------------------------------------

TEST_F(Solids, RingSectorWithoutHoleIsAPieSlice) {
  Frame(false);
  canvas.Donut(200, 150, 80, 50, 0, kPi / 2, 0);
  const TCanvasCall* p = canvas.First("Polygon");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Points.front(), (TPoint{280, 150}));
  EXPECT_EQ(p->Points[p->Points.size() - 2], (TPoint{200, 100}));
  EXPECT_EQ(p->Points.back(), (TPoint{200, 150}));

  // A hole replaces the centre by the inner arc, run backwards.
  canvas.Clear();
  canvas.Donut(200, 150, 80, 50, 0, kPi / 2, 50);
  p = canvas.First("Polygon");
  EXPECT_EQ(p->Points.back(), (TPoint{240, 150}));
  EXPECT_EQ(std::count(p->Points.begin(), p->Points.end(), TPoint{200, 150}), 0);

  // A sector without angle draws nothing.
  canvas.Clear();
  canvas.Donut(200, 150, 80, 50, 1, 1, 50);
  EXPECT_EQ(canvas.Count("Polygon"), 0);
}

// ---- Arrow --------------------------------------------------------------------------------

TEST_F(Solids, ArrowShapes) {
  Frame(false);
  canvas.Arrow(true, {0, 0}, {100, 0}, 20, 30, 0);
  const TCanvasCall* p = canvas.First("PolygonWithZ");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Points,
            (std::vector<TPoint>{{0, 5}, {70, 5}, {70, 10}, {100, 0}, {70, -10}, {70, -5}, {0, -5}}));

  canvas.Clear();
  canvas.Arrow(false, {0, 0}, {100, 0}, 20, 30, 7);
  const auto lines = canvas.Find("LineWithZ");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->ToString(), "LineWithZ(0, 0, 100, 0, 7)");
  EXPECT_EQ(lines[1]->ToString(), "LineWithZ(100, 0, 70, 10, 7)");
  EXPECT_EQ(lines[2]->ToString(), "LineWithZ(100, 0, 70, -10, 7)");
}

TEST_F(Solids, ArrowDegenerateCases) {
  Frame(false);
  canvas.Arrow(true, {40, 40}, {40, 40}, 20, 30, 0);
  canvas.Arrow(false, {40, 40}, {40, 40}, 20, 30, 0);
  EXPECT_TRUE(Inner().empty());

  // A head taller than the arrow covers all of it: its base lies at the tail.
  canvas.Arrow(true, {100, 100}, {100, 50}, 20, 80, 0);
  const TCanvasCall* p = canvas.First("PolygonWithZ");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->Points, (std::vector<TPoint>{
                           {105, 100}, {105, 100}, {110, 100}, {100, 50}, {90, 100}, {95, 100}, {95, 100}}));
}

// ---- Pixels -------------------------------------------------------------------------------

class SolidPixels : public ::testing::Test {
 protected:
  SolidPixels() : bitmap(120, 120, clWhite), device(bitmap) {
    canvas.SetUseBuffer(false);
    canvas.BeginFrame(device, &options, clWhite, true, {0, 0, 120, 120});
    canvas.SetupProjection(0, {0, 0, 120, 120});
    canvas.ResetState();
    canvas.SetBrushColor(kBase);
  }
  TColor At(int x, int y) const { return bitmap.GetPixel(x, y); }

  TView3DOptions options;
  gdi::Bitmap bitmap;
  gdi::BitmapDevice device;
  TKivCanvas3D canvas;
};

TEST_F(SolidPixels, CubeFacesInTheirShades) {
  canvas.Cube(20, 60, 40, 80, 0, 20, true);
  EXPECT_EQ(At(40, 60), kBase);                  // front
  EXPECT_EQ(At(70, 50), ApplyDark(kBase, 128));  // right side
  EXPECT_EQ(At(50, 30), ApplyDark(kBase, 64));   // top
  EXPECT_EQ(At(30, 25), clWhite);                // beside the top face
  EXPECT_EQ(At(70, 75), clWhite);                // below the right side
}

TEST_F(SolidPixels, CylinderCapCoversTheSides) {
  canvas.Cylinder(true, 20, 40, 80, 100, 0, 30, true);
  // The cap's centre, projected at the middle depth.
  const TPoint c = canvas.ProjectPoint(50, 40, 15);
  EXPECT_EQ(At(c.x, c.y), ApplyDark(kBase, 64));
  EXPECT_EQ(At(55, 90), ApplyDark(kBase, 48));  // the front face of the mantle
}

TEST_F(SolidPixels, FullRingKeepsItsHole) {
  canvas.Begin2D();
  canvas.Donut(60, 60, 40, 40, 0, 2 * kPi, 50);
  EXPECT_EQ(At(60, 60), clWhite);
  EXPECT_EQ(At(30, 60), kBase);
  EXPECT_EQ(At(60, 30), kBase);
  EXPECT_EQ(At(60, 90), kBase);
  EXPECT_EQ(At(5, 5), clWhite);
}

}  // namespace
