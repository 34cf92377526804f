// The "canvas" demo: gradients in every direction, text with shadow, outline and gradient,
// rotated labels, and a box drawn through the 3D projection in two views.
#include <string>

#include "canvas/canvas3d.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/view3d.h"
#include "cli/demo.h"
#include "platform/gdi/bitmap.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

// Draws the canvas demo onto one 860 by 700 white bitmap through a single TKivCanvas3D with
// buffering turned off, then writes it as canvas.png. The first frame covers the whole bitmap with
// no view options: gradients, texts, rotated labels and bevels, each section ending with
// ResetState before the next one starts. Two more frames follow. Each is limited to its own area
// of the lower right, is given its own view options, and draws the same box through the 3D
// projection.
constexpr int kWidth = 860;
constexpr int kHeight = 700;

// Sets up a bold navy 9-point font, a transparent background and left-top alignment before the
// text, then calls ForgetFont, so later text must assign its own font first.
void Caption(TKivCanvas3D& c, int x, int y, const std::string& text) {
  TKivFont font;
  font.SetSize(9);
  font.SetStyle(FontStyle(fsBold));
  font.SetColor(clNavy);
  c.AssignFont(font);
  c.SetBackMode(cbmTransparent);
  c.SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
  c.TextOut(x, y, text);
  c.ForgetFont();
}

void Gradients(TKivCanvas3D& c, int x0, int y0) {
  Caption(c, x0, y0, "Gradients: white to navy, every direction, balance 50");
  const char* names[] = {"TopBottom",  "BottomTop",   "LeftRight",      "RightLeft",
                         "FromCenter", "FromTopLeft", "FromBottomLeft", "Radial"};
  TKivFont small;
  small.SetSize(7);
  // Eight cells 102 pixels apart, each 94 by 70; for example d = 3 starts at x0 + 306. Casting d
  // to TGradientDirection relies on the enum's first eight values following the order of names.
  for (int d = 0; d < 8; ++d) {
    const int x = x0 + d * 102;
    const TRect r{x, y0 + 20, x + 94, y0 + 90};
    c.GradientFill(r, clWhite, clNavy, static_cast<TGradientDirection>(d), 50);
    c.AssignFont(small);
    c.TextOut(x, y0 + 92, names[d]);
  }
  Caption(c, x0, y0 + 112,
          "Balance 10, 30, 50, 70, 90 (top to bottom), mid colour, gradient through the chart's own class");
  // The balance runs 10 + 20 * i, giving 10, 30, 50, 70 and 90 for the five cells.
  for (int i = 0; i < 5; ++i) {
    const int x = x0 + i * 102;
    c.GradientFill({x, y0 + 132, x + 94, y0 + 202}, clYellow, clRed, gdTopBottom, 10 + 20 * i);
  }
  TKivGradient mid;
  mid.SetVisible(true);
  mid.SetStartColor(clWhite);
  mid.SetMidColor(clRed);
  mid.SetEndColor(clBlue);
  mid.SetDirection(gdLeftRight);
  TKivGradient radial;
  radial.SetVisible(true);
  radial.SetDirection(gdRadial);
  radial.SetStartColor(clYellow);
  radial.SetEndColor(clGreen);
  radial.SetRadialX(-15);
  radial.SetRadialY(-10);
  // The sink lets the gradient objects paint onto c; the two last cells sit right of the five
  // balance cells, in the same row.
  TCanvasGradientSink sink(c);
  mid.Draw(sink, {x0 + 510, y0 + 132, x0 + 604, y0 + 202});
  radial.Draw(sink, {x0 + 612, y0 + 132, x0 + 706, y0 + 202}, 20);
  c.ResetState();
}

// One font object is reused: after each change to its shadow it is assigned again, so the next
// TextOut uses the new settings.
void Texts(TKivCanvas3D& c, int x0, int y0) {
  Caption(c, x0, y0, "Text: shadow, transparent shadow, moved text, outline, gradient");
  c.SetBackMode(cbmTransparent);
  TKivFont font;
  font.SetSize(20);
  font.SetStyle(FontStyle(fsBold));
  font.SetColor(clMaroon);
  font.Shadow()->SetColor(clSilver);
  font.Shadow()->SetHorizSize(3);
  font.Shadow()->SetVertSize(3);
  c.AssignFont(font);
  c.TextOut(x0, y0 + 22, "Shadow");

  font.Shadow()->SetColor(clBlue);
  font.Shadow()->SetTransparency(60);
  c.AssignFont(font);
  c.TextOut(x0 + 120, y0 + 22, "Transparent");

  font.Shadow()->SetTransparency(0);
  font.Shadow()->SetColor(clGray);
  // Negative sizes put the shadow up and to the left of the text instead of down and to the right.
  font.Shadow()->SetHorizSize(-4);
  font.Shadow()->SetVertSize(-4);
  c.AssignFont(font);
  c.TextOut(x0 + 290, y0 + 22, "Moved");

  TKivFont outline;
  outline.SetSize(24);
  outline.SetStyle(FontStyle(fsBold));
  outline.SetColor(clYellow);
  outline.OutLine()->SetVisible(true);
  outline.OutLine()->SetColor(clRed);
  c.AssignFont(outline);
  c.TextOut(x0 + 400, y0 + 20, "Outline");

  TKivFont gradient;
  gradient.SetSize(24);
  gradient.SetStyle(FontStyle(fsBold));
  gradient.Gradient()->SetVisible(true);
  gradient.Gradient()->SetStartColor(clRed);
  gradient.Gradient()->SetEndColor(clBlue);
  c.AssignFont(gradient);
  c.TextOut(x0 + 530, y0 + 20, "Gradient");

  // Adds an outline to the gradient font that is already set up, so the last word shows both
  // effects.
  gradient.OutLine()->SetVisible(true);
  gradient.OutLine()->SetColor(clBlack);
  c.AssignFont(gradient);
  c.TextOut(x0 + 670, y0 + 20, "Both");
  c.ResetState();
}

void RotatedLabels(TKivCanvas3D& c, int cx, int cy) {
  Caption(c, cx - 90, cy - 110, "RotateLabel: 0, 45, 90 ... 315 degrees; 450 draws at 90");
  TKivFont font;
  font.SetSize(10);
  // Eight labels at 45-degree steps around the same point; the two leading spaces keep the text
  // off the centre, which is marked by the red dot drawn afterwards.
  for (int angle = 0; angle < 360; angle += 45) {
    font.SetColor(angle == 90 ? clRed : clBlack);
    c.AssignFont(font);
    c.RotateLabel(cx, cy, "  " + std::to_string(angle) + " deg", angle);
  }
  font.SetColor(clBlue);
  c.AssignFont(font);
  c.RotateLabel(cx - 150, cy + 60, "450 deg", 450);
  c.SetPenColor(clRed);
  c.Ellipse(cx - 2, cy - 2, cx + 3, cy + 3);
  c.ResetState();
}

// The outline of a box (left, top, right, bottom) x (0, depth) with its depth edges.
void BoxOutline(TKivCanvas3D& c, const TRect& r, int depth, TColor front, TColor back) {
  // Draws back to front: the back rectangle at full depth, the grey depth edges from each corner,
  // the thicker front rectangle at z 0, then a filled ellipse halfway deep.
  c.SetBrushStyle(bsClear);
  c.SetPenWidth(1);
  c.SetPenColor(back);
  c.RectangleWithZ(r, depth);
  c.SetPenColor(clGray);
  for (const TPoint p :
       {TPoint{r.left, r.top}, TPoint{r.right, r.top}, TPoint{r.right, r.bottom}, TPoint{r.left, r.bottom}})
    c.ZLine3D(p.x, p.y, 0, depth);
  c.SetPenColor(front);
  c.SetPenWidth(2);
  c.RectangleWithZ(r, 0);
  c.SetPenWidth(1);
  c.SetBrushStyle(bsSolid);
  c.SetBrushColor(clYellow);
  c.SetPenColor(clOlive);
  c.EllipseWithZ(r.left + 20, r.top + 20, r.right - 20, r.bottom - 20, depth / 2);
  TKivFont font;
  font.SetSize(9);
  c.AssignFont(font);
  c.SetBackMode(cbmTransparent);
  c.TextOut3D(r.left, r.bottom + 4, 0, "front (z 0)");
  c.TextOut3D(r.right - 40, r.top - 16, depth, "back");
  c.ForgetFont();
}

void Box(gdi::BitmapDevice& device, TKivCanvas3D& c, TView3DOptions& options, const TRect& area,
         const std::string& title) {
  // Starts a frame limited to area, using these view options; the chart rectangle leaves room for
  // the caption above and for the depth to the right.
  c.BeginFrame(device, &options, clWhite, true, area);
  const TRect chart{area.left + 30, area.top + 110, area.right - 110, area.bottom - 40};
  // The depth of 100 matches the depth that BoxOutline is given, so the back face falls at the
  // back of the projection.
  c.SetupProjection(100, chart);
  // The caption is drawn between Begin2D and End2D, so it is placed flat in the area and not
  // projected.
  c.Begin2D();
  Caption(c, area.left + 4, area.top + 4, title);
  c.End2D();
  BoxOutline(c, chart, 100, clBlue, clTeal);
  c.EndFrame(device, device, area);
}

void Render(const std::string& dir) {
  gdi::Bitmap bitmap(kWidth, kHeight, clWhite);
  gdi::BitmapDevice device(bitmap);
  TKivCanvas3D c;
  c.SetUseBuffer(false);

  c.BeginFrame(device, nullptr, clWhite, false, {0, 0, kWidth, kHeight});
  c.ResetState();
  Gradients(c, 14, 10);
  Texts(c, 14, 240);
  RotatedLabels(c, 160, 450);
  Caption(c, 14, 600, "Frame3D, width 1, 2 and 4");
  for (int i = 0; i < 3; ++i) {
    // Each bevel is 85 by 58 pixels; 1 << i gives widths 1, 2 and 4.
    TRect bevel{14 + i * 95, 622, 99 + i * 95, 680};
    c.Frame3D(bevel, clSilver, clBlack, 1 << i);
  }
  c.EndFrame(device, device, {0, 0, kWidth, kHeight});

  TView3DOptions ortho;
  ortho.SetOrthoAngle(35);
  Box(device, c, ortho, {330, 300, 590, 690}, "Orthogonal, 35 degrees");

  TView3DOptions rotated;
  // Leaves the orthogonal view so that rotation, elevation, perspective and zoom apply.
  rotated.SetOrthogonal(false);
  rotated.SetRotation(330);
  rotated.SetElevation(340);
  rotated.SetPerspective(40);
  rotated.SetZoom(85);
  Box(device, c, rotated, {600, 300, 860, 690}, "Rotated 330/340, perspective 40");

  // Saves once, after all three frames have drawn into the same bitmap.
  image::WritePng(bitmap, dir + "/canvas.png");
}

const bool registered = RegisterDemo("canvas", Render);

}  // namespace

}  // namespace kiv::cli
