// The "solids" demo: every 3D solid of the canvas seen orthogonally and rotated
// (solids.png), and the framed text boxes in every frame style (shapes.png).
#include <numbers>
#include <string>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/view3d.h"
#include "cli/demo.h"
#include "panel/shapes.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

// Pie angles are given to Pie3D in radians: degrees times kPi / 180, so 30° becomes about 0.524.
constexpr double kPi = std::numbers::pi;

// Every call sets the font, colour, back mode and alignment again, so a caption looks the same
// whatever the drawing before it left set. The text is centred on x with its top at y, so callers
// pass a cell's middle and its bottom edge.
void Caption(TKivCanvas3D& c, int x, int y, const std::string& text, bool bold = false) {
  gdi::Font f;
  f.Height = -12;
  f.Bold = bold;
  c.SetFont(f);
  c.SetFontColor(clNavy);
  c.SetBackMode(cbmTransparent);
  c.SetTextAlign(gdi::TA_CENTER | gdi::TA_TOP);
  c.TextOut(x, y, text);
}

// ---- solids.png --------------------------------------------------------------------------

constexpr int kCell = 150;
// Space under each cell for its caption; a row is kCell + kCaption = 168 pixels high.
constexpr int kCaption = 18;

using SolidFn = void (*)(TKivCanvas3D& c, const TRect& r);

// One table entry: the caption, the brush colour RenderSolids sets before drawing, and a function
// that draws the solid in the box it is given.
struct Solid {
  const char* name;
  TColor color;
  SolidFn draw;
};

// Each solid fills its cell's box (r) from depth 0 to kDepth.
constexpr int kDepth = 50;

// Fourteen entries, so with seven columns each view takes two rows. The lambdas capture nothing,
// so they convert to SolidFn, and kDepth, being constexpr, can be used without capture.
const Solid kSolids[] = {
    {"Cube", RGB(220, 80, 60),
     [](TKivCanvas3D& c, const TRect& r) { c.Cube(r.left, r.right, r.top, r.bottom, 0, kDepth, true); }},
    {"Cylinder", RGB(60, 140, 220),
     [](TKivCanvas3D& c, const TRect& r) {
       // The first argument is true here and false for the lying cylinder, whose box is also 15
       // pixels shorter at top and bottom.
       c.Cylinder(true, r.left, r.top, r.right, r.bottom, 0, kDepth, true);
     }},
    {"Cone", RGB(240, 180, 40),
     [](TKivCanvas3D& c, const TRect& r) {
       // The last argument is 0 here and 40 in the next entry; nothing else differs.
       c.Cone(true, r.left, r.top, r.right, r.bottom, 0, kDepth, true, 0);
     }},
    {"Cone 40%", RGB(240, 140, 60),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Cone(true, r.left, r.top, r.right, r.bottom, 0, kDepth, true, 40);
     }},
    {"Lying cylinder", RGB(90, 190, 120),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Cylinder(false, r.left, r.top + 15, r.right, r.bottom - 15, 0, kDepth, true);
     }},
    {"Pyramid", RGB(200, 90, 200),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Pyramid(true, r.left, r.top, r.right, r.bottom, 0, kDepth, true);
     }},
    {"Upside-down", RGB(150, 110, 230),
     [](TKivCanvas3D& c, const TRect& r) {
       // Same as the pyramid, but with the bottom edge passed where the top goes and the top where
       // the bottom goes.
       c.Pyramid(true, r.left, r.bottom, r.right, r.top, 0, kDepth, true);
     }},
    {"Lying pyramid", RGB(230, 110, 150),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Pyramid(false, r.left, r.top + 10, r.right, r.bottom - 10, 0, kDepth, true);
     }},
    {"Truncated", RGB(120, 170, 60),
     [](TKivCanvas3D& c, const TRect& r) {
       // With the 75-pixel-wide box RenderSolids passes, this is 75 / 4 = 18 (integer division)
       // and kDepth / 4 = 12.
       c.PyramidTrunc(r, 0, kDepth, (r.right - r.left) / 4, kDepth / 4);
     }},
    {"Pie slice", RGB(250, 120, 40),
     [](TKivCanvas3D& c, const TRect& r) {
       const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
       // The angles run from 30° (about 0.52) to 300° (about 5.24), around the middle of the box.
       c.Pie3D(cx, cy, 50, 35, 0, 20, 30 * kPi / 180, 300 * kPi / 180, true, false);
     }},
    {"Donut slice", RGB(40, 160, 160),
     [](TKivCanvas3D& c, const TRect& r) {
       const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
       // The end angle, 480°, is past a full turn, so the slice spans 280°. The extra last
       // argument, 45, is passed in the same place where DrawPieView passes its donut value.
       c.Pie3D(cx, cy, 50, 35, 0, 20, 200 * kPi / 180, 480 * kPi / 180, true, false, 45);
     }},
    {"Arrows", RGB(220, 60, 60),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Arrow(true, {r.left, r.bottom}, {r.right, r.top + 20}, 24, 26, kDepth / 2);
       c.Arrow(false, {r.left, r.top + 10}, {r.right - 30, r.top}, 14, 12, 0);
       // The start and end points are the same.
       c.Arrow(true, {r.left + 20, r.bottom - 10}, {r.left + 20, r.bottom - 10}, 24, 26, 0);  // nothing
     }},
    {"Sphere", RGB(100, 120, 240),
     [](TKivCanvas3D& c, const TRect& r) {
       c.Sphere((r.left + r.right) / 2, (r.top + r.bottom) / 2, kDepth / 2, 40);
     }},
    {"Planes", RGB(180, 180, 180),
     [](TKivCanvas3D& c, const TRect& r) {
       c.RectangleWithZ(r, kDepth);                         // back
       c.RectangleZ(r.left, r.top, r.bottom, 0, kDepth);    // left side
       c.RectangleY(r.left, r.bottom, r.right, 0, kDepth);  // floor
       // The earlier planes use the table's colour; a new brush colour sets the shelf apart.
       c.SetBrushColor(RGB(250, 220, 120));
       const int middle = (r.top + r.bottom) / 2;
       c.Plane3D({r.left, middle}, {r.right, middle}, 0, kDepth);  // a shelf half way up
     }},
};

// Pie slices in the view pies are drawn in: whole pies, a slice with its radial sides as an
// exploded slice shows them, and a donut.
void DrawPieView(TKivCanvas3D& c, int top, int width) {
  // One colour per quarter slice.
  const TColor colors[] = {RGB(250, 120, 40), RGB(60, 140, 220), RGB(90, 190, 120), RGB(240, 200, 60)};
  // Draws four quarter slices around (cx, cy): slice k spans k·90° to (k+1)·90°. Only the last
  // slice has its start moved by gap, and only it gets sides when sides is true.
  const auto slices = [&](int cx, int cy, int donut, bool sides, double gap) {
    for (int k = 0; k < 4; ++k) {
      gdi::Brush b;
      b.Color = colors[k];
      c.SetBrush(b);
      // With gap kPi / 8, slice 3 spans 3π/2 + π/8 (292.5°) to 2π (360°), leaving a 22.5° opening.
      const double start = k * kPi / 2 + (k == 3 ? gap : 0), end = (k + 1) * kPi / 2;
      c.Pie3D(cx, cy, 60, 60, 0, 20, start, end, true, sides && k == 3, donut);
    }
  };
  // The vertical middle of the row, top + 75.
  const int y = top + kCell / 2;
  // Three equal cells across the picture; with a width of 7 × 150 = 1050, each is 350 wide.
  const TRect cells[3] = {{0, top, width / 3, top + kCell},
                          {width / 3, top, 2 * width / 3, top + kCell},
                          {2 * width / 3, top, width, top + kCell}};
  const char* names[3] = {"Pie", "Slice with sides", "Donut"};
  for (int i = 0; i < 3; ++i) {
    // The depth of 20 matches the 0 and 20 passed to Pie3D.
    c.SetupProjection(20, cells[i]);
    const int cx = (cells[i].left + cells[i].right) / 2;
    // Cell 0 is a whole pie, cell 1 moves the last slice by π/8 and shows its sides, and cell 2
    // passes 50 as the donut value.
    slices(cx, y, i == 2 ? 50 : 0, i == 1, i == 1 ? kPi / 8 : 0);
    Caption(c, cx, top + kCell, names[i]);
  }
}

void RenderSolids(const std::string& dir) {
  constexpr int columns = 7;
  // Rounds up: (14 + 6) / 7 = 2 rows.
  constexpr int rowsPerView = (std::size(kSolids) + columns - 1) / columns;
  const int width = columns * kCell, rowHeight = kCell + kCaption;
  // Each of the two views is 2 × 168 + 26 = 362 high, and the pie view is 168 + 26 = 194, so 724 +
  // 194 = 918.
  const int height = 2 * (rowsPerView * rowHeight + 26) + rowHeight + 26;
  gdi::Bitmap image(width, height, clWhite);
  gdi::BitmapDevice device(image);
  TKivCanvas3D c;
  c.SetUseBuffer(false);

  // Left at its defaults; the caption test below takes Orthogonal() to be true for it.
  TView3DOptions orthogonal;
  TView3DOptions rotated;
  rotated.SetOrthogonal(false);
  rotated.SetRotation(335);
  rotated.SetElevation(340);
  rotated.SetPerspective(15);

  int top = 0;
  // Both views are drawn into the same bitmap, one below the other, with top moving down after
  // each.
  for (TView3DOptions* options : {&orthogonal, &rotated}) {
    c.BeginFrame(device, options, clWhite, true, {0, 0, width, height});
    c.ResetState();
    Caption(c, width / 2, top + 4,
            options->Orthogonal() ? "Orthogonal 45\xC2\xB0" : "Rotated 335\xC2\xB0, elevation 340\xC2\xB0",
            true);
    // 26 pixels for the view's heading, the same 26 used in the height.
    top += 26;
    for (std::size_t i = 0; i < std::size(kSolids); ++i) {
      // The column is i % 7 and the row i / 7. For example, i = 9 gives column 2, row 1, so x =
      // 300 and y = top + 168.
      const int x = static_cast<int>(i % columns) * kCell,
                y = top + static_cast<int>(i / columns) * rowHeight;
      const TRect cell{x, y, x + kCell, y + kCell};
      // Each solid turns around its own cell, its box leaving room for the depth.
      c.SetupProjection(kDepth, cell);
      // Insets of 30 at the left, 45 at the top, 45 at the right and 20 at the bottom give a 75 ×
      // 85 box in the 150-pixel cell.
      const TRect box{x + 30, y + 45, x + kCell - 45, y + kCell - 20};
      // A new pen and brush for each solid, so a colour a draw function changes (as Planes does)
      // does not carry over to the next solid.
      c.SetPen(gdi::Pen{});
      gdi::Brush b;
      b.Color = kSolids[i].color;
      c.SetBrush(b);
      kSolids[i].draw(c, box);
      Caption(c, x + kCell / 2, y + kCell, kSolids[i].name);
    }
    top += rowsPerView * rowHeight;
  }

  TView3DOptions pies;
  pies.SetOrthogonal(false);
  pies.SetRotation(360);
  pies.SetElevation(315);
  pies.SetPerspective(0);
  // The third frame, for the pie row, is set up the same way as the two solid views, with its own
  // options.
  c.BeginFrame(device, &pies, clWhite, true, {0, 0, width, height});
  c.ResetState();
  Caption(c, width / 2, top + 4, "Pie view: rotation 360\xC2\xB0, elevation 315\xC2\xB0", true);
  DrawPieView(c, top + 26, width);
  image::WritePng(image, dir + "/solids.png");
}

// ---- shapes.png --------------------------------------------------------------------------

struct Box {
  // The caption, which is also the text drawn inside the box.
  const char* name;
  // The turn in degrees, given both to DrawRectRotated and to RotateLabel.
  double angle;
  // Applies the look to a newly made shape before it is drawn.
  void (*setup)(TKivShape& s);
};

// Twelve entries, so with four columns there are three rows.
const Box kBoxes[] = {
    {"Plain", 0, [](TKivShape& s) { s.Shadow()->SetSize(0); }},
    {"Rounded", 0,
     [](TKivShape& s) {
       s.SetShapeStyle(fosRoundRectangle);
       // Entries that want no shadow set its size to 0; Shadowed, and any entry that leaves the
       // shadow alone, keeps a new shape's own shadow.
       s.Shadow()->SetSize(0);
       s.SetColor(RGB(255, 255, 200));
     }},
    {"Shadowed", 0, [](TKivShape& s) { s.Pen()->SetWidth(2); }},
    {"Soft shadow", 0,
     [](TKivShape& s) {
       s.Shadow()->SetSize(6);
       s.Shadow()->SetTransparency(60);
       s.SetShapeStyle(fosRoundRectangle);
     }},
    {"Gradient", 0,
     [](TKivShape& s) {
       s.Gradient()->SetVisible(true);
       s.Gradient()->SetStartColor(RGB(255, 255, 255));
       s.Gradient()->SetEndColor(RGB(90, 150, 230));
     }},
    {"Rounded gradient", 0,
     [](TKivShape& s) {
       s.SetShapeStyle(fosRoundRectangle);
       s.Gradient()->SetVisible(true);
       s.Gradient()->SetDirection(gdLeftRight);
       s.Gradient()->SetStartColor(RGB(255, 230, 150));
       s.Gradient()->SetEndColor(RGB(230, 90, 40));
     }},
    {"Raised bevel", 0,
     [](TKivShape& s) {
       s.SetBevel(bvRaised);
       s.SetColor(gdi::ColorToRGB(clBtnFace));
       s.Shadow()->SetSize(0);
     }},
    {"Lowered bevel", 0,
     [](TKivShape& s) {
       s.SetBevel(bvLowered);
       s.SetBevelWidth(3);
       s.SetColor(gdi::ColorToRGB(clBtnFace));
       s.Shadow()->SetSize(0);
     }},
    {"Rotated 30\xC2\xB0", 30, [](TKivShape& s) { s.SetColor(RGB(220, 240, 255)); }},
    {"Rotated 90\xC2\xB0", 90,
     [](TKivShape& s) {
       s.Gradient()->SetVisible(true);
       // Only the end colour is set; the start colour stays the gradient's own.
       s.Gradient()->SetEndColor(RGB(150, 230, 150));
     }},
    {"Transparency 50%", 0,
     [](TKivShape& s) {
       // Partial transparency, unlike the last entry, which sets the shape to transparent.
       s.SetTransparency(50);
       s.SetColor(RGB(255, 255, 160));
     }},
    {"Transparent", 0, [](TKivShape& s) { s.SetTransparent(true); }},
};

// Here rows = (12 + 3) / 4 = 3, so the picture is 760 × 400; the extra 40 pixels hold the check
// box line at y = 370.
void RenderShapes(const std::string& dir) {
  constexpr int columns = 4, cellW = 190, cellH = 120;
  constexpr int rows = (std::size(kBoxes) + columns - 1) / columns;
  const int width = columns * cellW, height = rows * cellH + 40;
  gdi::Bitmap image(width, height, clWhite);
  gdi::BitmapDevice device(image);
  TKivCanvas3D c;
  c.SetUseBuffer(false);
  c.BeginFrame(device, nullptr, clWhite, false, {0, 0, width, height});
  c.ResetState();

  // A striped background, so that transparency shows.
  gdi::Brush stripe;
  // Stripes 12 wide every 24 pixels, with white showing between them. Stripe 0 (x = 0) is bluish
  // and stripe 1 (x = 24) is grey.
  for (int x = 0; x < width; x += 24) {
    stripe.Color = (x / 24) % 2 ? RGB(235, 235, 235) : RGB(205, 215, 235);
    c.SetBrush(stripe);
    c.FillRect({x, 0, x + 12, height});
  }

  for (std::size_t i = 0; i < std::size(kBoxes); ++i) {
    // The column is i % 4 and the row i / 4.
    const int x = static_cast<int>(i % columns) * cellW, y = static_cast<int>(i / columns) * cellH;
    TKivShape shape;
    kBoxes[i].setup(shape);
    // The insets give a 140 × 70 box in the 190 × 120 cell.
    const TRect box{x + 25, y + 20, x + cellW - 25, y + cellH - 30};
    shape.DrawRectRotated(c, box, kBoxes[i].angle, 0);
    // The owner's text, centred in the box (turned with it).
    c.AssignFont(*shape.Font());
    c.SetBackMode(cbmTransparent);
    c.SetTextAlign(gdi::TA_CENTER | gdi::TA_BASELINE);
    // With baseline alignment, the baseline sits 4 pixels below the box's middle.
    const TPoint centre{(box.left + box.right) / 2, (box.top + box.bottom) / 2 + 4};
    // An exact comparison works here because the angles are literals in the table.
    if (kBoxes[i].angle == 0)
      c.TextOut(centre.x, centre.y, kBoxes[i].name);
    else
      c.RotateLabel(centre.x, centre.y, kBoxes[i].name, kBoxes[i].angle);
  }

  // Check boxes, ticked and not.
  const int y = rows * cellH + 10;
  // The third box passes an extra colour argument.
  DrawCheckBox(c, 20, y, true);
  DrawCheckBox(c, 40, y, false);
  DrawCheckBox(c, 60, y, true, RGB(255, 255, 200));
  // The reset comes first, so the alignment and back mode set after it hold for the label.
  c.ResetState();
  c.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
  c.SetBackMode(cbmTransparent);
  c.TextOut(80, y, "Check boxes");
  image::WritePng(image, dir + "/shapes.png");
}

// Each picture is drawn on its own canvas and bitmap.
void Render(const std::string& dir) {
  RenderSolids(dir);
  RenderShapes(dir);
}

// Runs during static initialisation and appends this demo to the list RegisterDemo keeps. Its
// place among other files' demos follows the initialisation order across translation units, which
// the language leaves unspecified.
const bool registered = RegisterDemo("solids", Render);

}  // namespace

}  // namespace kiv::cli
