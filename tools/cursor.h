// TCursorTool: a cross-hair of a horizontal line, a vertical line or both over the chart, in
// the axis values of its series (or of the chart's bottom and left axes). The lines follow
// the mouse (always, or while the user drags them) and can snap to the nearest point of the
// series. They are drawn in exclusive-or on top of the finished chart, so that moving them
// never redraws the chart: drawing them twice at the same place restores every pixel.
#pragma once

#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "core/types.h"
#include "engine/tools.h"

namespace kiv {

enum TCursorToolStyle : std::uint8_t { cssHorizontal = 0, cssVertical = 1, cssBoth = 2 };
inline constexpr const char* CursorToolStyleNames[] = {"cssHorizontal", "cssVertical", "cssBoth"};
static_assert(std::size(CursorToolStyleNames) == cssBoth + 1);

// Which line the mouse holds (or is over).
enum TCursorHit : std::uint8_t { chNone = 0, chHorizontal = 1, chVertical = 2, chBoth = 3 };

class TCursorTool;
struct TGalleryLook;

// The cursor moved: its pixels, its values, its series and the index of the point it snapped
// to (-1 when it did not snap).
using TCursorToolChangeEvent =
    std::function<void(TCursorTool* sender, std::int32_t x, std::int32_t y, double xValue, double yValue,
                       TChartSeries* series, std::int32_t valueIndex)>;

class TCursorTool : public TKivCustomToolSeries {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCursorTool(TComponent* owner = nullptr);

  std::string EditorClassName() const override { return "TCursorToolEditor"; }
  std::string ToolCaption() const override;
  // The gallery picture: a cross-hair snapped to a point of a line.
  static std::vector<TGalleryLook> GalleryLooks();

  // The lines follow every mouse move inside the cursor rectangle, without a press.
  bool FollowMouse() const { return followMouse_; }
  void SetFollowMouse(bool value) { followMouse_ = value; }
  // After each move the cursor jumps to the nearest point of Series.
  bool Snap() const { return snap_; }
  void SetSnap(bool value) { snap_ = value; }
  // Setting another style snaps and repaints. Values past cssBoth raise "Invalid property value".
  TCursorToolStyle Style() const { return style_; }
  void SetStyle(TCursorToolStyle value);

  // The position in the values of the tool's horizontal and vertical axes. A new value moves
  // the lines (the pixels follow) and repaints.
  double XValue() const { return xValue_; }
  void SetXValue(double value);
  double YValue() const { return yValue_; }
  void SetYValue(double value);
  // The position in pixels; -1 until the cursor is placed in the middle of its axes, at the
  // first drawing (or when its series is set once the chart has drawn).
  std::int32_t XPos() const { return xPos_; }
  std::int32_t YPos() const { return yPos_; }
  // The line the mouse holds while dragging.
  TCursorHit DragState() const { return dragging_; }

  // Sets the series and, outside loading, snaps to it (the lines move in exclusive-or).
  void SetSeries(TChartSeries* series) override;

  // The rectangle the lines span and the mouse moves them in: the tool's axes from start to
  // end pixel (left and top inclusive, right and bottom exclusive).
  TRect CursorRect() const;
  // The line under a pixel (within 2 pixels).
  TCursorHit CursorHitAt(std::int32_t x, std::int32_t y) const;
  // The index of the point of Series nearest to the cursor, in axis values and along the
  // style's direction, among the visible points; the lowest index on equal distances; -1
  // without points.
  std::int32_t NearestPoint() const;
  // With Snap and Series: moves the values onto the nearest point and returns its index;
  // else -1 and nothing changes.
  std::int32_t SnapToPoint();
  // The pixels from the values; an unplaced cursor is placed first (which fires OnChange).
  void CalcScreenPositions();
  // Draws the lines in exclusive-or at the current pixels (nothing without a parent chart).
  void RedrawCursor();

  // Fires OnChange with the current position.
  virtual void DoChange(std::int32_t valueIndex);
  TCursorToolChangeEvent OnChange;

  // The cursor is drawn on top of the finished chart.
  void NotifyDrawing(TToolDrawStage stage) override;
  void ToolMouseEvent(TToolMouseKind kind, TMouseButton button, TShiftState shift, std::int32_t x,
                      std::int32_t y) override;

 private:
  // The values from pixels: a drag of the horizontal line keeps XValue, a drag of the
  // vertical line keeps YValue.
  void CalcValuePositions(std::int32_t x, std::int32_t y);
  bool InsideRect(std::int32_t x, std::int32_t y) const;

  bool followMouse_ = false;
  bool snap_ = false;
  TCursorToolStyle style_ = cssBoth;
  TCursorHit dragging_ = chNone;
  double xValue_ = 0;
  double yValue_ = 0;
  std::int32_t xPos_ = -1;
  std::int32_t yPos_ = -1;
  // Placed once its pixels were computed; values the host set before are kept by the placing.
  bool placed_ = false;
  bool givenX_ = false;
  bool givenY_ = false;
};

}  // namespace kiv
