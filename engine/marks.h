// Series marks: the small framed labels a series draws next to its points, optionally joined
// to the point by a callout (an arrow line with an optional head and pointer symbol).
//
// TSeriesMarks computes the text of each mark from the point data, remembers where each mark
// was drawn (so that marks can be dragged to custom places and hit-tested), keeps per-point
// appearance overrides, and can move a mark away from the marks drawn before it.
#pragma once

#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "canvas/pointer_shape.h"
#include "core/types.h"
#include "panel/shapes.h"

namespace kiv {

class TCanvas3D;
class TChartSeries;
class TSeriesMarks;

// The text of each mark.
enum TSeriesMarksStyle : std::uint8_t {
  smsValue = 0,
  smsPercent = 1,
  smsLabel = 2,
  smsLabelPercent = 3,
  smsLabelValue = 4,
  smsLegend = 5,
  smsPercentTotal = 6,
  smsLabelPercentTotal = 7,
  smsXValue = 8,
  smsXY = 9,
};
inline constexpr const char* SeriesMarksStyleNames[] = {
    "smsValue",      "smsPercent", "smsLabel",        "smsLabelPercent",
    "smsLabelValue", "smsLegend",  "smsPercentTotal", "smsLabelPercentTotal",
    "smsXValue",     "smsXY"};
static_assert(std::size(SeriesMarksStyleNames) == smsXY + 1);

enum TArrowHeadStyle : std::uint8_t { ahNone = 0, ahLine = 1, ahSolid = 2 };
inline constexpr const char* ArrowHeadStyleNames[] = {"ahNone", "ahLine", "ahSolid"};
static_assert(std::size(ArrowHeadStyleNames) == ahSolid + 1);

// Where the mark of one point was drawn: the box (LeftTop, Width x Height) and the callout
// from ArrowFrom (at the point) to ArrowTo (at the box). A Custom position was placed by the
// user and is kept; ArrowFix keeps a proposed ArrowFrom when a custom position is applied.
class TSeriesMarkPosition {
 public:
  TPoint ArrowFrom;
  bool ArrowFix = false;
  TPoint ArrowTo;
  bool Custom = false;
  std::int32_t Height = 0;
  TPoint LeftTop;
  std::int32_t Width = 0;

  // Copies the geometry, not the two flags.
  void Assign(const TSeriesMarkPosition& source);
  TRect Bounds() const { return {LeftTop.x, LeftTop.y, LeftTop.x + Width, LeftTop.y + Height}; }
};

// The stored mark positions, one per point index; entries may be empty.
class TSeriesMarksPositions {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // The entry of a point; null beyond the end or for an empty entry.
  TSeriesMarkPosition* Position(std::int32_t index) const;
  // Stores a copy of the position (flags included) at index, extending the list with empty
  // entries; null empties the entry.
  void SetPosition(std::int32_t index, const TSeriesMarkPosition* position);
  // The entry of a point, created (not custom) when absent.
  TSeriesMarkPosition& Ensure(std::int32_t index);
  // Clears Custom of one entry: the mark returns to its automatic place.
  void Automatic(std::int32_t index);
  // True when some entry is Custom.
  bool ExistCustom() const;
  // Removes count entries from index on (those that exist), shifting later ones.
  void Delete(std::int32_t index, std::int32_t count = 1);
  void Clear() { items_.clear(); }

 private:
  std::vector<std::unique_ptr<TSeriesMarkPosition>> items_;
};

// The appearance of the mark of one point, replacing the marks' own.
class TMarksItem : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TMarksItem(TSeriesMarks* marks = nullptr);

  // Repaints the series of the marks.
  void Repaint() override;

 private:
  TSeriesMarks* marks_;
};

// The per-point items; entries may be empty.
class TMarksItems {
 public:
  explicit TMarksItems(TSeriesMarks* marks) : marks_(marks) {}

  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  // The item of a point, created (extending the list with empty entries) when absent.
  // A negative index raises ChartException.
  TMarksItem* Item(std::int32_t index);
  // The item of a point, or null.
  TMarksItem* Peek(std::int32_t index) const;
  void Delete(std::int32_t index, std::int32_t count = 1);
  void Clear() { items_.clear(); }

  // Set by the chart file reader after it created items: clearing the series then keeps them.
  bool KeepOnClear() const { return keepOnClear_; }
  void SetKeepOnClear(bool value) { keepOnClear_ = value; }

  // Copies every item (empty entries stay empty).
  void Assign(const TMarksItems& source);

 private:
  TSeriesMarks* marks_;
  std::vector<std::unique_ptr<TMarksItem>> items_;
  bool keepOnClear_ = false;
};

// The line and pointer symbol between a point and the thing that points at it (a mark, an
// annotation). The pointer symbol is drawn flat at the callout's depth.
class TCallout : public TKivCustomShapeBrushPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TCallout(TCustomKivPanel* parent = nullptr);
  ~TCallout() override;

  TChartPen* Arrow() const { return arrow_.get(); }
  void SetArrow(TChartPen* pen);
  TArrowHeadStyle ArrowHead() const { return arrowHead_; }
  void SetArrowHead(TArrowHeadStyle value);
  std::int32_t ArrowHeadSize() const { return arrowHeadSize_; }
  void SetArrowHeadSize(std::int32_t value);
  std::int32_t Distance() const { return distance_; }
  void SetDistance(std::int32_t value);

  // The pointer symbol at the point (Visible, inherited, shows it).
  TSeriesPointerStyle Style() const { return style_; }
  void SetStyle(TSeriesPointerStyle value);
  // Half width and half height of the symbol; values below 1 raise ChartException.
  std::int32_t HorizSize() const { return horizSize_; }
  void SetHorizSize(std::int32_t value);
  std::int32_t VertSize() const { return vertSize_; }
  void SetVertSize(std::int32_t value);
  bool Draw3D() const { return draw3D_; }
  void SetDraw3D(bool value);
  bool InflateMargins() const { return inflateMargins_; }
  void SetInflateMargins(bool value);

  // Draws the callout of colour color from the point `from` to `to` at depth z: the arrow
  // line (with its head at `from`) when the Arrow pen is visible, and the pointer symbol
  // at `from` when there is no head and the pointer is Visible.
  void Draw(TCanvas3D& canvas, bool is3D, TColor color, const TPoint& from, int z, const TPoint& to) const;
  // The pointer symbol of colour color centred at (x, y), flat at depth z in 3D.
  void DrawPointer(TCanvas3D& canvas, bool is3D, TColor color, int x, int y, int z) const;

 private:
  std::unique_ptr<TWhitePen> arrow_;
  TArrowHeadStyle arrowHead_ = ahNone;
  std::int32_t arrowHeadSize_ = 8;
  std::int32_t distance_ = 0;
  TSeriesPointerStyle style_ = psRectangle;
  std::int32_t horizSize_ = 4;
  std::int32_t vertSize_ = 4;
  bool draw3D_ = false;
  bool inflateMargins_ = true;
};

// The callout of series marks: adds the length of the arrow line.
class TMarksCallout : public TCallout {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TMarksCallout(TSeriesMarks* marks = nullptr);

  std::int32_t Length() const { return length_; }
  void SetLength(std::int32_t value);
  // The Length that is not stored (0 for point series); sets the length too.
  std::int32_t DefaultLength() const { return defaultLength_; }
  void SetDefaultLength(std::int32_t value) {
    defaultLength_ = value;
    SetLength(value);
  }

  // Repaints the series of the marks.
  void Repaint() override;

 private:
  TSeriesMarks* marks_;
  std::int32_t length_ = 8;
  std::int32_t defaultLength_ = 8;
};

class TSeriesMarks : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  // The marks of a series (fixed for their life).
  explicit TSeriesMarks(TChartSeries* series = nullptr);
  ~TSeriesMarks() override;

  TChartSeries* ParentSeries() const { return series_; }

  // ---- Settings
  // The Visible that is not stored (bar and pie series show their marks); sets Visible too.
  bool DefaultVisible() const { return defaultVisible_; }
  void SetDefaultVisible(bool value) {
    defaultVisible_ = value;
    SetVisible(value);
  }
  TSeriesMarksStyle Style() const { return style_; }
  void SetStyle(TSeriesMarksStyle value);
  // Rotation of the mark in degrees.
  std::int32_t Angle() const { return angle_; }
  void SetAngle(std::int32_t value);
  // Clip the marks to the chart rectangle (the chart applies the clip around the marks).
  bool Clip() const { return clip_; }
  void SetClip(bool value);
  // Draw the mark of every n-th point only; values below 1 raise ChartException.
  std::int32_t DrawEvery() const { return drawEvery_; }
  void SetDrawEvery(std::int32_t value);
  // Combined texts put their parts on separate lines.
  bool MultiLine() const { return multiLine_; }
  void SetMultiLine(bool value);
  TMarksCallout* Callout() const { return callout_.get(); }
  void SetCallout(TMarksCallout* value);
  // The callout's arrow pen and length.
  TChartPen* Arrow() const { return callout_->Arrow(); }
  void SetArrow(TChartPen* pen) { callout_->SetArrow(pen); }
  std::int32_t ArrowLength() const { return callout_->Length(); }
  void SetArrowLength(std::int32_t value) { callout_->SetLength(value); }
  // The same value as Color.
  TColor BackColor() const { return Color(); }
  void SetBackColor(TColor value) { SetColor(value); }
  // The depth at which the marks are drawn; the chart sets it before drawing.
  std::int32_t ZPosition() const { return zPosition_; }
  void SetZPosition(std::int32_t value) { zPosition_ = value; }

  // ---- Positions and items
  TSeriesMarksPositions& Positions() { return positions_; }
  const TSeriesMarksPositions& Positions() const { return positions_; }
  TMarksItems& Items() { return items_; }
  const TMarksItems& Items() const { return items_; }
  // The item of a point, created when absent.
  TMarksItem* Item(std::int32_t index) { return items_.Item(index); }
  // The appearance of the mark of a point: its item, else the marks themselves.
  TKivCustomShape& MarkItem(std::int32_t index);
  // Whether the chart file writes the "Items" block.
  bool IsItemsStored() const { return items_.Count() > 0; }

  // Every stored position becomes automatic again.
  void ResetPositions();
  // The position of one point becomes automatic again.
  void Automatic(std::int32_t index);

  // Forgets positions and, unless they were read from a file, items (the series is cleared).
  void Clear();
  // Removes the entries of count points from index on (the series deleted them).
  void Delete(std::int32_t index, std::int32_t count = 1);

  // ---- Texts
  // The text of a point's mark in the current Style (before the series' OnGetMarkText).
  std::string MarkText(std::int32_t index) const;
  // The widest line of a point's mark text in the chart canvas' current font; 0 without a chart.
  int TextWidth(std::int32_t index) const;

  // ---- Geometry
  // The index of the mark under the screen point, or -1.
  std::int32_t Clicked(std::int32_t x, std::int32_t y) const;
  // Moves a proposed position up by the callout's length and distance.
  void ApplyArrowLength(TSeriesMarkPosition& position) const;
  // Moves the proposed position of point index vertically off the stored positions of the
  // points first .. index - 1 that it overlaps.
  void AntiOverlap(std::int32_t first, std::int32_t index, TSeriesMarkPosition& position);

  // ---- Drawing
  // Draws the mark of point index with the point's colour at the proposed position, which a
  // custom stored position replaces: callout, box and text. The item's font is selected.
  void InternalDraw(std::int32_t index, TColor color, const std::string& text, TSeriesMarkPosition& position);

  // Repaints the series.
  void Repaint() override;

  void Assign(const TPersistent& source) override;

 private:
  friend class TChartSeries;
  TCanvas3D* ChartCanvas() const;
  bool ChartIs3D() const;
  // Selects a mark item's font, grown with the 3D zoom when text is not drawn in 3D.
  void SelectFont(TCanvas3D& canvas, TKivCustomShape& item) const;
  // The offset that moves a box drawn flat onto the projected point.
  TPoint ProjectionShift(TCanvas3D& canvas, const TPoint& arrowTo) const;
  // A position's box grown by the frame and shadow of its item, moved like the box.
  TRect OverlapRect(TCanvas3D* canvas, std::int32_t index, const TSeriesMarkPosition& position);
  void DrawText(TCanvas3D& canvas, const TKivCustomShape& item, TRect rect, const std::string& text) const;

  TChartSeries* series_;
  TSeriesMarksStyle style_ = smsLabel;
  std::int32_t angle_ = 0;
  bool clip_ = false;
  std::int32_t drawEvery_ = 1;
  bool multiLine_ = false;
  bool defaultVisible_ = false;
  std::unique_ptr<TMarksCallout> callout_;
  std::int32_t zPosition_ = 0;
  TSeriesMarksPositions positions_;
  TMarksItems items_;
};

// The parts of a mark text separated at the line separator (character code 13).
std::vector<std::string> SplitMarkLines(const std::string& text);

}  // namespace kiv
