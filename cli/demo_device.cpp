// The "device" demo: every primitive of the graphics device on one picture.
#include <cmath>
#include <string>
#include <vector>

#include "cli/demo.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/gdi/metafile.h"
#include "platform/image/image.h"

namespace kiv::cli {

namespace {

using namespace kiv::gdi;

// Draws every primitive of the gdi device onto one 820 by 560 white bitmap and writes it as
// device.png. Render gives each section its own origin, and each section starts with a bold navy
// caption. The sections share one device context, so a section that changes the background mode,
// the raster operation or the text alignment resets it before returning. The last section records
// Shapes into a MetafileDevice at the origin and replays it at half size into a rectangle of the
// bitmap.
void Caption(DeviceContext& dc, int x, int y, const std::string& text) {
  Font f;
  f.Height = -12;
  f.Bold = true;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(clNavy);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  dc.TextOut(x, y, text);
}

// Selects a solid brush of colour c; for a solid brush the hatch and pattern fields carry no
// meaning.
void SolidBrush(DeviceContext& dc, TColor c) {
  dc.SelectBrush({BrushStyle::Solid, c, HatchStyle::Horizontal, nullptr});
}

void Pens(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Pen styles and widths");
  const PenStyle styles[] = {PenStyle::Solid,      PenStyle::Dash,       PenStyle::Dot,
                             PenStyle::DashDot,    PenStyle::DashDotDot, PenStyle::Alternate,
                             PenStyle::InsideFrame};
  int y = y0 + 24;
  dc.SetBkMode(TRANSPARENT);
  // Seven styles at width 1 and then at width 3, 7 and 9 pixels apart, so the lines end 49 + 63
  // pixels below the first one.
  for (int width : {1, 3}) {
    for (PenStyle s : styles) {
      dc.SelectPen({s, width, clBlack, PenEndCap::Flat, PenJoin::Round});
      dc.MoveTo(x0, y);
      dc.LineTo(x0 + 170, y);
      y += width == 1 ? 7 : 9;
    }
  }
  // Opaque gaps: a dashed line with a yellow background.
  dc.SetBkMode(OPAQUE);
  // In opaque mode the gaps of the dash are filled with the yellow background colour.
  dc.SetBkColor(clYellow);
  dc.SelectPen({PenStyle::Dash, 1, clRed});
  dc.MoveTo(x0, y);
  dc.LineTo(x0 + 170, y);
  dc.SetBkMode(TRANSPARENT);
  y += 10;
  // Widths and end styles.
  const PenEndCap caps[] = {PenEndCap::Round, PenEndCap::Square, PenEndCap::Flat};
  // Three thick lines, one per end cap. The thin red verticals at both endpoints show how far each
  // cap reaches past its end.
  for (int i = 0; i < 3; ++i) {
    dc.SelectPen({PenStyle::Solid, 9, clTeal, caps[i], PenJoin::Round});
    dc.MoveTo(x0 + 15, y + 8 + i * 16);
    dc.LineTo(x0 + 150, y + 8 + i * 16);
    dc.SelectPen({PenStyle::Solid, 1, clRed});
    dc.MoveTo(x0 + 15, y + i * 16);
    dc.LineTo(x0 + 15, y + 17 + i * 16);
    dc.MoveTo(x0 + 150, y + i * 16);
    dc.LineTo(x0 + 150, y + 17 + i * 16);
  }
  // A fan of one-pixel lines.
  dc.SelectPen({PenStyle::Solid, 1, clBlue});
  // Thirty-six lines of radius 45 around (x0 + 230, y0 + 80). The sine is subtracted because
  // device y grows downward.
  for (int a = 0; a < 360; a += 10) {
    const double r = a * 3.14159265358979 / 180;
    dc.MoveTo(x0 + 230, y0 + 80);
    dc.LineTo(x0 + 230 + static_cast<int>(std::lround(45 * std::cos(r))),
              y0 + 80 - static_cast<int>(std::lround(45 * std::sin(r))));
  }
}

void Brushes(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Brushes");
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  const HatchStyle hatches[] = {HatchStyle::Horizontal, HatchStyle::Vertical, HatchStyle::FDiagonal,
                                HatchStyle::BDiagonal,  HatchStyle::Cross,    HatchStyle::DiagCross};
  // Three columns and two rows of 44-pixel squares, 50 pixels apart: i % 3 picks the column and i
  // / 3 the row.
  for (int i = 0; i < 6; ++i) {
    dc.SelectBrush({BrushStyle::Hatch, clBlue, hatches[i], nullptr});
    // Even squares leave the background between hatch lines untouched, while odd ones fill it with
    // yellow.
    dc.SetBkMode(i % 2 == 0 ? TRANSPARENT : OPAQUE);
    dc.SetBkColor(clYellow);
    dc.Rectangle(x0 + (i % 3) * 50, y0 + 24 + (i / 3) * 50, x0 + (i % 3) * 50 + 44,
                 y0 + 24 + (i / 3) * 50 + 44);
  }
  auto pattern = std::make_shared<Bitmap>(8, 8, clWhite);
  // Only the top-left and bottom-right 4 by 4 blocks are coloured green, with red on the diagonal;
  // the other two blocks stay white.
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      if ((i / 4 + j / 4) % 2 == 0) pattern->SetPixel(i, j, i == j ? clRed : clGreen);
  dc.SelectBrush({BrushStyle::Pattern, clWhite, HatchStyle::Horizontal, pattern});
  dc.Rectangle(x0 + 150, y0 + 24, x0 + 194, y0 + 118);
  dc.SetBkMode(TRANSPARENT);
}

void Shapes(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Ellipse, round rect, arc, pie, chord");
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  SolidBrush(dc, clAqua);
  dc.Ellipse(x0, y0 + 24, x0 + 70, y0 + 74);
  SolidBrush(dc, clLime);
  dc.RoundRect(x0 + 80, y0 + 24, x0 + 160, y0 + 74, 20, 20);
  dc.SelectPen({PenStyle::Solid, 3, clMaroon});
  SolidBrush(dc, clYellow);
  dc.Ellipse(x0 + 170, y0 + 24, x0 + 230, y0 + 74);
  // Arcs: counter-clockwise from the first radial to the second.
  dc.SelectPen({PenStyle::Solid, 2, clRed});
  // Runs from the radial to the right middle round to the one to the top middle, a quarter arc.
  dc.Arc(x0, y0 + 84, x0 + 70, y0 + 144, x0 + 70, y0 + 114, x0 + 35, y0 + 84);  // 0 to 90 degrees
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  SolidBrush(dc, clFuchsia);
  dc.Pie(x0 + 80, y0 + 84, x0 + 150, y0 + 144, x0 + 150, y0 + 114, x0 + 115, y0 + 84);  // a quarter
  SolidBrush(dc, clSilver);
  // The same two radials as the pie above, swapped, so the rest of the ellipse is filled.
  dc.Pie(x0 + 80, y0 + 84, x0 + 150, y0 + 144, x0 + 115, y0 + 84, x0 + 150, y0 + 114);  // three quarters
  SolidBrush(dc, 0xF0CAA6);
  // The chord is cut along the line from the top-right corner of the box to its bottom-left
  // corner.
  dc.Chord(x0 + 160, y0 + 84, x0 + 230, y0 + 144, x0 + 230, y0 + 84, x0 + 160, y0 + 144);
}

void Polygons(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Fill modes, Bezier");
  std::vector<TPoint> star;
  // Five points 144 degrees apart on a circle of radius 35 make a five-pointed star drawn as
  // crossing lines.
  for (int i = 0; i < 5; ++i) {
    const double a = (90 + i * 144) * 3.14159265358979 / 180;
    star.push_back(
        {static_cast<int>(std::lround(35 * std::cos(a))), static_cast<int>(std::lround(-35 * std::sin(a)))});
  }
  dc.SelectPen({PenStyle::Solid, 1, clBlack});
  SolidBrush(dc, clRed);
  // ALTERNATE leaves the star's centre pentagon empty, while WINDING fills it; the second star is
  // 80 pixels to the right.
  for (int mode : {ALTERNATE, WINDING}) {
    std::vector<TPoint> p = star;
    const int cx = x0 + 40 + (mode == WINDING ? 80 : 0);
    for (auto& q : p) q = {q.x + cx, q.y + y0 + 64};
    dc.SetPolyFillMode(mode);
    dc.Polygon(p.data(), 5);
  }
  dc.SetPolyFillMode(ALTERNATE);
  // Seven points make a start point plus two cubic segments of three points each; the grey
  // polyline shows the control polygon.
  const TPoint bez[] = {{x0 + 170, y0 + 100}, {x0 + 180, y0 + 20},  {x0 + 230, y0 + 120}, {x0 + 240, y0 + 30},
                        {x0 + 250, y0 + 0},   {x0 + 260, y0 + 110}, {x0 + 270, y0 + 60}};
  dc.SelectPen({PenStyle::Solid, 1, clGray});
  dc.Polyline(bez, 7);
  dc.SelectPen({PenStyle::Solid, 2, clBlue});
  dc.PolyBezier(bez, 7);
}

void Clipping(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Clipping");
  // Both clips intersect, so drawing shows only where the ellipse and the rectangle overlap;
  // RestoreDC(-1) returns to the state saved here.
  dc.SaveDC();
  dc.IntersectClipEllipse({x0, y0 + 24, x0 + 110, y0 + 124});
  dc.IntersectClipRect({x0 + 10, y0 + 30, x0 + 200, y0 + 110});
  dc.SelectPen({PenStyle::Solid, 1, clGreen});
  for (int i = 0; i < 120; i += 4) {
    dc.MoveTo(x0 + i, y0 + 24);
    dc.LineTo(x0 + i + 40, y0 + 124);
  }
  SolidBrush(dc, clYellow);
  dc.SelectPen({PenStyle::Solid, 5, clRed});
  dc.Rectangle(x0 + 50, y0 + 60, x0 + 140, y0 + 140);
  dc.RestoreDC(-1);
  // A clip from a text path, filled with stripes.
  dc.SaveDC();
  Font f;
  f.Name = "Arial";
  f.Height = -48;
  f.Bold = true;
  dc.SelectFont(f);
  dc.SetTextAlign(TA_LEFT | TA_TOP);
  // The text is recorded as a path instead of being drawn; SelectClipPath turns the letter
  // outlines into the clip for the stripes.
  dc.BeginPath();
  dc.TextOut(x0 + 130, y0 + 40, "Clip");
  dc.EndPath();
  dc.SelectClipPath();
  // Six-pixel stripes every 6 pixels, alternating red and navy because i % 12 is zero on every
  // second one.
  for (int i = 0; i < 60; i += 6) {
    SolidBrush(dc, i % 12 == 0 ? clRed : clNavy);
    dc.FillRect({x0 + 120, y0 + 40 + i, x0 + 260, y0 + 46 + i});
  }
  dc.RestoreDC(-1);
}

void Texts(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Text");
  const char* names[] = {"Arial", "Times New Roman", "Courier New", "Verdana"};
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(clBlack);
  int y = y0 + 24;
  for (const char* n : names) {
    Font f;
    f.Name = n;
    // A negative height asks for that character height in pixels, not a cell height.
    f.Height = -15;
    dc.SelectFont(f);
    dc.TextOut(x0, y, std::string(n) + " 0123 Äöü");
    y += 20;
  }
  Font f;
  f.Height = -14;
  f.Bold = true;
  f.Italic = true;
  f.Underline = true;
  dc.SelectFont(f);
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(clYellow);
  dc.TextOut(x0, y, "Bold italic underline");
  y += 20;
  f = Font{};
  f.Height = -14;
  f.StrikeOut = true;
  f.Quality = FontQuality::NonAntialiased;
  dc.SelectFont(f);
  dc.SetBkMode(TRANSPARENT);
  dc.TextOut(x0, y, "Non-antialiased, struck out");
  // Alignment about a marked point.
  const int px = x0 + 120, py = y + 40;
  dc.SelectPen({PenStyle::Solid, 1, clRed});
  dc.MoveTo(px - 60, py);
  dc.LineTo(px + 60, py);
  dc.MoveTo(px, py - 20);
  dc.LineTo(px, py + 20);
  f = Font{};
  f.Height = -12;
  dc.SelectFont(f);
  dc.SetTextAlign(TA_RIGHT | TA_BOTTOM);
  dc.TextOut(px, py, "right-bottom");
  dc.SetTextAlign(TA_LEFT | TA_BASELINE);
  dc.TextOut(px, py, "left-baseline");
  dc.SetTextAlign(TA_CENTER | TA_TOP);
  dc.TextOut(px, py, "centre-top");
  dc.SetTextAlign(TA_LEFT | TA_TOP);
}

void RotatedText(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "Rotated text");
  const int cx = x0 + 110, cy = y0 + 110;
  dc.SetBkMode(TRANSPARENT);
  for (int a = 0; a < 360; a += 45) {
    Font f;
    f.Height = -13;
    // Escapement and Orientation are given in tenths of a degree, so a * 10 turns, for example, 45
    // into 450.
    f.Escapement = a * 10;
    f.Orientation = a * 10;
    dc.SelectFont(f);
    dc.SetTextColor(a == 90 ? clRed : clBlack);
    dc.SetTextAlign(TA_LEFT | TA_BASELINE);
    dc.TextOut(cx, cy, "  " + std::to_string(a) + " degrees");
  }
}

void RubberBand(DeviceContext& dc, int x0, int y0) {
  Caption(dc, x0, y0, "XOR rubber band");
  SolidBrush(dc, clYellow);
  dc.SelectPen({PenStyle::Clear, 1, clBlack});
  dc.Rectangle(x0, y0 + 24, x0 + 80, y0 + 104);
  SolidBrush(dc, clBlue);
  dc.Rectangle(x0 + 80, y0 + 24, x0 + 160, y0 + 104);
  dc.SelectBrush({BrushStyle::Clear, clWhite, HatchStyle::Horizontal, nullptr});
  dc.SelectPen({PenStyle::Dot, 1, clWhite});
  // XOR with white inverts the pixels under the pen. Drawing the same rectangle twice restores
  // them, so three passes leave one visible outline.
  dc.SetROP2(R2_XORPEN);
  dc.Rectangle(x0 + 30, y0 + 40, x0 + 130, y0 + 90);  // drawn three times: stays once
  dc.Rectangle(x0 + 30, y0 + 40, x0 + 130, y0 + 90);
  dc.Rectangle(x0 + 30, y0 + 40, x0 + 130, y0 + 90);
  dc.SelectPen({PenStyle::Solid, 3, clWhite});
  dc.MoveTo(x0 + 10, y0 + 100);
  dc.LineTo(x0 + 150, y0 + 30);
  // Restores normal copying so the sections drawn later are not XORed.
  dc.SetROP2(R2_COPYPEN);
}

void Render(const std::string& dir) {
  Bitmap image(820, 560, clWhite);
  BitmapDevice dc(image);
  Pens(dc, 10, 10);
  Brushes(dc, 300, 10);
  Shapes(dc, 520, 10);
  Polygons(dc, 10, 200);
  Clipping(dc, 300, 200);
  RubberBand(dc, 580, 200);
  Texts(dc, 10, 360);
  RotatedText(dc, 300, 340);
  // A scaled replay of the shapes through a recording.
  Caption(dc, 560, 360, "Recorded, replayed at half size");
  // Shapes is recorded at origin (0, 0), so the replay rectangle only needs half the recorded
  // width and height at its new corner.
  MetafileDevice rec;
  Shapes(rec, 0, 0);
  rec.Play(dc, {560, 384, 560 + rec.Bounds().Width() / 2, 384 + rec.Bounds().Height() / 2});
  image::WritePng(image, dir + "/device.png");
}

const bool registered = RegisterDemo("device", Render);

}  // namespace

}  // namespace kiv::cli
