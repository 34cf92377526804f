/*
 * The cursor tool's behaviour, from its property table and class record to its setters, mouse
 * handling and drawing. Values in axis units and pixels are kept in step: CalcValuePositions turns
 * pixels into values, SnapToPoint may move the values onto a series point, and CalcScreenPositions
 * turns values back into pixels. CalcScreenPositions also places the cursor on its first call once
 * the axes have a size. RedrawCursor draws in exclusive-or, so each move erases at the old place,
 * updates, and draws at the new place. OnChange fires through DoChange when the cursor is placed
 * and on each mouse move that moves it.
 */
#include "tools/cursor.h"

#include <algorithm>
#include <cmath>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "chart/chart.h"
#include "chart/gallery.h"
#include "core/exceptions.h"
#include "core/messages.h"
#include "core/propbuild.h"
#include "core/propvalue.h"
#include "engine/axis.h"
#include "engine/axispanel.h"
#include "platform/gdi/device.h"
#include "tools/messages.h"

namespace kiv {

namespace {

using C = TCursorTool;
// Properties for streaming and editors, each with its getter, setter and default; Style is
// streamed by the names in CursorToolStyleNames and defaults to cssBoth.
constexpr TPropInfo kCursorProps[] = {
    prop::Bool<C, &C::FollowMouse, &C::SetFollowMouse>("FollowMouse", false),
    prop::Bool<C, &C::Snap, &C::SetSnap>("Snap", false),
    prop::Enum<C, &C::Style, &C::SetStyle>("Style", CursorToolStyleNames, cssBoth),
};

// Rejects NaN and infinities, so the axis conversions only ever get finite values; any other value
// is returned unchanged.
double CheckedValue(double value) {
  if (!std::isfinite(value)) throw KivException(KivMsg_InvalidPropertyValue);
  return value;
}

}  // namespace

constinit const TClassInfo TCursorTool::Info{.Name = "TCursorTool",
                                             .Parent = &TKivCustomToolSeries::Info,
                                             .Create = prop::NewOwned<TCursorTool>,
                                             .Props = kCursorProps};

TCursorTool::TCursorTool(TComponent* owner) : TKivCustomToolSeries(owner) {}

std::string TCursorTool::ToolCaption() const { return KivMsg_ToolCursor; }

void TCursorTool::SetStyle(TCursorToolStyle value) {
  // The enum's underlying type is unsigned, so only values above cssBoth can be out of range.
  if (value > cssBoth) throw KivException(KivMsg_InvalidPropertyValue);
  if (value == style_) return;
  style_ = value;
  // A new style can change which coordinates the snap takes from the point: cssHorizontal takes
  // only y and cssVertical only x.
  SnapToPoint();
  Repaint();
}

void TCursorTool::SetXValue(double value) {
  // An equal value returns before givenX_ is set, so it does not count as given.
  if (CheckedValue(value) == xValue_) return;
  xValue_ = value;
  givenX_ = true;
  // Before placing there are no pixels yet; the first placing keeps this value because givenX_ is
  // set.
  if (placed_) CalcScreenPositions();
  Repaint();
}

void TCursorTool::SetYValue(double value) {
  if (CheckedValue(value) == yValue_) return;
  yValue_ = value;
  givenY_ = true;
  if (placed_) CalcScreenPositions();
  Repaint();
}

void TCursorTool::SetSeries(TChartSeries* series) {
  const bool changed = series != Series();
  TKivCustomToolSeries::SetSeries(series);
  // An unchanged series, a null series or loading leaves only the base class's work done.
  if (!changed || series == nullptr || IsLoading()) return;
  // Exclusive-or: drawing at the old place erases the lines there before they move.
  if (Active()) RedrawCursor();
  SnapToPoint();
  CalcScreenPositions();
  if (Active()) RedrawCursor();
}

TRect TCursorTool::CursorRect() const {
  const TChartAxis* h = GetHorizAxis();
  const TChartAxis* v = GetVertAxis();
  if (h == nullptr || v == nullptr) return {};
  return OrientRect({h->IStartPos(), v->IStartPos(), h->IEndPos(), v->IEndPos()});
}

bool TCursorTool::InsideRect(std::int32_t x, std::int32_t y) const {
  const TRect r = CursorRect();
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TCursorHit TCursorTool::CursorHitAt(std::int32_t x, std::int32_t y) const {
  if (!InsideRect(x, y)) return chNone;
  // Widened to 64 bits so that subtracting xPos_ (-1 before placing) from an extreme x cannot
  // overflow.
  const std::int64_t dx = std::abs(static_cast<std::int64_t>(x) - xPos_);
  const std::int64_t dy = std::abs(static_cast<std::int64_t>(y) - yPos_);
  // Order matters: with cssBoth, dx 1 and dy 2 give chBoth, while dx 5 and dy 2 give chHorizontal;
  // the horizontal line wins when both lines are within 2 pixels.
  if (style_ == cssBoth && dy < 3 && dx < 3) return chBoth;
  if (style_ != cssVertical && dy <= 2) return chHorizontal;
  if (style_ != cssHorizontal && dx <= 2) return chVertical;
  return chNone;
}

void TCursorTool::CalcValuePositions(std::int32_t x, std::int32_t y) {
  const TChartAxis* h = GetHorizAxis();
  const TChartAxis* v = GetVertAxis();
  if (h == nullptr || v == nullptr) return;
  // A held horizontal line changes only y and a held vertical line only x; chNone (follow mouse)
  // and chBoth change both.
  if (dragging_ != chHorizontal) xValue_ = h->CalcPosPoint(x);
  if (dragging_ != chVertical) yValue_ = v->CalcPosPoint(y);
}

std::int32_t TCursorTool::NearestPoint() const {
  const TChartSeries* s = Series();
  if (s == nullptr || s->Count() == 0) return -1;
  const std::int32_t count = s->Count();
  std::int32_t last = s->LastValueIndex();
  // An unset or stale last index falls back to the series' last point.
  if (last < 0 || last >= count) last = count - 1;
  std::int32_t first = std::max(s->FirstValueIndex(), 0);
  if (first > last) first = 0;  // a visible range from before points were removed
  std::int32_t best = -1;
  double bestDistance = 0;
  // Distances are in axis values, not pixels, so with hypot an axis with a larger range weighs
  // more.
  for (std::int32_t i = first; i <= last; ++i) {
    const double dx = xValue_ - s->XValues()->Value(i);
    const double dy = yValue_ - s->YValues()->Value(i);
    double d;
    switch (style_) {
      case cssHorizontal:
        d = std::abs(dy);
        break;
      case cssVertical:
        d = std::abs(dx);
        break;
      default:
        d = std::hypot(dx, dy);
        break;
    }
    // Strictly nearer only: on equal distances the lowest index stays.
    if (best == -1 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

std::int32_t TCursorTool::SnapToPoint() {
  // Without a series or with Snap off, the values are left as they are.
  if (Series() == nullptr || !snap_) return -1;
  const std::int32_t i = NearestPoint();
  if (i < 0) return -1;
  if (style_ != cssVertical) yValue_ = Series()->YValues()->Value(i);
  if (style_ != cssHorizontal) xValue_ = Series()->XValues()->Value(i);
  return i;
}

void TCursorTool::CalcScreenPositions() {
  const TChartAxis* h = GetHorizAxis();
  const TChartAxis* v = GetVertAxis();
  if (h == nullptr || v == nullptr) return;
  if (!placed_) {
    // Placed in the middle of its axes, once they have been laid out (the chart has drawn);
    // values the host set beforehand are kept.
    if (h->IStartPos() == h->IEndPos() || v->IStartPos() == v->IEndPos()) return;
    placed_ = true;
    // For example, an axis from pixel 40 to 440 puts x at 240.
    const std::int32_t x = (h->IStartPos() + h->IEndPos()) / 2;
    const std::int32_t y = (v->IStartPos() + v->IEndPos()) / 2;
    // CalcValuePositions overwrites both values, so values the host gave are saved and restored.
    const double xGiven = xValue_, yGiven = yValue_;
    CalcValuePositions(x, y);
    if (givenX_) xValue_ = xGiven;
    if (givenY_) yValue_ = yGiven;
    const std::int32_t index = SnapToPoint();
    xPos_ = h->CalcXPosValue(xValue_);
    yPos_ = v->CalcYPosValue(yValue_);
    // Placing fires OnChange once, with the snapped index or -1.
    DoChange(index);
    return;
  }
  xPos_ = h->CalcXPosValue(xValue_);
  yPos_ = v->CalcYPosValue(yValue_);
}

void TCursorTool::RedrawCursor() {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr || !placed_) return;
  TCanvas3D& canvas = chart->Canvas();
  // clKivColor stands for the default colour, whose background is taken as clBtnFace.
  const TColor back = chart->Color() == clKivColor ? clBtnFace : chart->Color();
  // Drawn in exclusive-or, this colour shows as the pen's colour over the chart's background.
  const TColor color = (gdi::ColorToRGB(Pen()->Color()) ^ gdi::ColorToRGB(back)) & 0xFFFFFF;
  canvas.AssignVisiblePen(*Pen(), color);
  canvas.SetBrushStyle(bsClear);
  gdi::DeviceContext& dc = canvas.WorkingCanvas();
  dc.SetROP2(gdi::R2_XORPEN);
  const TRect r = CursorRect();
  const bool is3D = chart->View3D();
  if (style_ != cssVertical) {
    if (is3D)
      canvas.HorizLine3D(r.left, r.right, yPos_, 0);
    else
      canvas.HorizLine(r.left, r.right, yPos_);
  }
  if (style_ != cssHorizontal) {
    if (is3D)
      canvas.VertLine3D(xPos_, r.top, r.bottom, 0);
    else
      canvas.VertLine(xPos_, r.top, r.bottom);
  }
  // Restores normal copying so that later drawing on this context is not exclusive-or.
  dc.SetROP2(gdi::R2_COPYPEN);
  // The off-screen buffer no longer matches what is shown.
  canvas.Invalidate();
}

void TCursorTool::DoChange(std::int32_t valueIndex) {
  if (OnChange) OnChange(this, xPos_, yPos_, xValue_, yValue_, Series(), valueIndex);
}

void TCursorTool::NotifyDrawing(TToolDrawStage stage) {
  // The repaint already wiped the previous lines, so a single draw shows them without erasing.
  if (stage != tdAfterDraw) return;
  CalcScreenPositions();
  RedrawCursor();
}

void TCursorTool::ToolMouseEvent(TToolMouseKind kind, TMouseButton, TShiftState, std::int32_t x,
                                 std::int32_t y) {
  TCustomAxisPanel* chart = ParentChart();
  if (chart == nullptr) return;
  switch (kind) {
    case tmDown:
      // With FollowMouse on, a press grabs no line, because moves move the cursor anyway.
      if (followMouse_) return;
      dragging_ = CursorHitAt(x, y);
      // A held line is the tool's: the chart neither zooms nor scrolls nor clicks.
      if (dragging_ != chNone) chart->SetMouseStopped(true);
      return;
    case tmMove: {
      // Outside the rectangle the cursor stays put, and moves only update the mouse pointer's
      // shape.
      if ((dragging_ != chNone || followMouse_) && InsideRect(x, y)) {
        RedrawCursor();
        CalcValuePositions(x, y);
        // Set before CalcScreenPositions so that it computes pixels instead of placing the cursor
        // in the middle.
        placed_ = true;  // the mouse gave the values
        const std::int32_t index = SnapToPoint();
        CalcScreenPositions();
        RedrawCursor();
        DoChange(index);
        return;
      }
      const TCursorHit hit = CursorHitAt(x, y);
      switch (hit) {
        case chHorizontal:
          chart->SetCursor(crVSplit);
          break;
        case chVertical:
          chart->SetCursor(crHSplit);
          break;
        case chBoth:
          chart->SetCursor(crSizeAll);
          break;
        case chNone:
          break;
      }
      // The chart's own mouse handling is stopped only while the pointer is over a line.
      chart->SetMouseStopped(hit != chNone);
      return;
    }
    case tmUp:
      dragging_ = chNone;
      return;
  }
}

std::vector<TGalleryLook> TCursorTool::GalleryLooks() {
  return {{"cursor-tool", "Cursor tool snapped to a point", false, [](TCustomChart& chart) {
             // If TLineSeries is not registered, the tool gets no series and shows an unsnapped
             // cross-hair.
             const TClassInfo* line = FindClass("TLineSeries");
             TChartSeries* series =
                 line != nullptr ? AddGallerySeries(chart, *line, "Price", 16, 0.8) : nullptr;
             // The points show where the cursor can snap.
             if (series != nullptr && series->ClassInfo().FindProperty("Pointer") != nullptr)
               SetPropValue(*series, "Pointer.Visible", true);
             auto* tool = new TCursorTool;
             chart.Tools().Add(tool);
             tool->Pen()->SetColor(clBlue);
             tool->SetSeries(series);
             tool->SetSnap(true);
             // Near point 10: the first drawing places the cursor there and snaps it.
             tool->SetXValue(9.6);
             tool->SetYValue(GalleryWave(10, 0.8) + 1.5);
           }}};
}

}  // namespace kiv
