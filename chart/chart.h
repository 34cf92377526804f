// TCustomChart: the axis panel with its legend, four titles and four walls; it fills the
// title, legend and wall steps of the drawing pipeline. TChart publishes its properties.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

#include "chart/legend.h"
#include "chart/titles.h"
#include "chart/walls.h"
#include "engine/axispanel.h"

namespace kiv {

class TKivBlend;

// Whether wheel turns scroll the vertical axes (on).
extern bool WheelScrollEnabled;
// Keys that must be held to start drag scrolling (none).
extern TShiftState ScrollKeyShift;

// The part of a chart under a point.
enum TChartPartKind : std::uint8_t {
  pkNone,
  pkLegend,
  pkAxis,
  pkSeries,
  pkTitle,
  pkFoot,
  pkChartRect,
  pkSeriesMarks,
  pkSubTitle,
  pkSubFoot
};
inline constexpr const char* ChartPartKindNames[] = {"pkNone",     "pkLegend", "pkAxis",      "pkSeries",
                                                     "pkTitle",    "pkFoot",   "pkChartRect", "pkSeriesMarks",
                                                     "pkSubTitle", "pkSubFoot"};
static_assert(std::size(ChartPartKindNames) == pkSubFoot + 1);

struct TChartPartHit {
  TChartPartKind Part = pkNone;
  std::int32_t PointIndex = -1;  // legend item, series point or mark
  TChartSeries* Series = nullptr;
  TChartAxis* Axis = nullptr;
};

// The scale of one axis as it was before the first zoom or scroll.
struct TAxisSavedScales {
  bool Automatic = true;
  bool AutomaticMinimum = true;
  bool AutomaticMaximum = true;
  double Minimum = 0;
  double Maximum = 0;
};
using TAllAxisSavedScales = std::vector<TAxisSavedScales>;

class TCustomChart : public TCustomAxisPanel {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  using TClickAxis = std::function<void(TCustomChart* sender, TChartAxis* axis, TMouseButton button,
                                        TShiftState shift, int x, int y)>;
  using TClickNotify =
      std::function<void(TCustomChart* sender, TMouseButton button, TShiftState shift, int x, int y)>;
  using TClickSeries = std::function<void(TCustomChart* sender, TChartSeries* series, std::int32_t valueIndex,
                                          TMouseButton button, TShiftState shift, int x, int y)>;
  using TClickTitle = std::function<void(TCustomChart* sender, TChartTitle* title, TMouseButton button,
                                         TShiftState shift, int x, int y)>;
  using TAllowScroll = std::function<void(TChartAxis* sender, double& min, double& max, bool& allowScroll)>;

  // Creates the title, sub-title, foot, sub-foot, the walls and the legend.
  explicit TCustomChart(TComponent* owner = nullptr);
  // Frees the titles, walls and legend; the axis panel then destroys the series it holds.
  ~TCustomChart() override;

  // ---- Owned objects; setting one copies the given object's settings.
  TChartLegend* Legend() const { return legend_.get(); }
  void SetLegend(TChartLegend* v);
  TChartTitle* Title() const { return title_.get(); }
  void SetTitle(TChartTitle* v);
  TChartTitle* SubTitle() const { return subTitle_.get(); }
  void SetSubTitle(TChartTitle* v);
  TChartFootTitle* Foot() const { return foot_.get(); }
  void SetFoot(TChartFootTitle* v);
  TChartFootTitle* SubFoot() const { return subFoot_.get(); }
  void SetSubFoot(TChartFootTitle* v);
  TChartBackWall* BackWall() const { return &walls_->Back(); }
  void SetBackWall(TChartBackWall* v);
  TChartWall* LeftWall() const { return &walls_->Left(); }
  void SetLeftWall(TChartWall* v);
  TChartWall* BottomWall() const { return &walls_->Bottom(); }
  void SetBottomWall(TChartWall* v);
  TChartRightWall* RightWall() const { return &walls_->Right(); }
  void SetRightWall(TChartRightWall* v);
  // The back wall's pen.
  TChartPen* Frame() const { return BackWall()->Pen(); }
  void SetFrame(TChartPen* v);

  TMouseButton ScrollMouseButton() const { return scrollMouseButton_; }
  void SetScrollMouseButton(TMouseButton v) { scrollMouseButton_ = v; }

  // The legacy "BackColor" of older chart files: the back wall's colour (and a solid
  // brush when the chart is in a window and not loading).
  void SetBackColor(TColor color);
  // The colour behind the series: the chart's when the back wall is transparent.
  TColor GetBackColor() const override;

  // ---- Series
  using TCustomAxisPanel::AddSeries;
  // A new series of the class, owned by the chart's owner, appended to the list. Raises
  // "Cannot create %s" for a class that is not a creatable series class.
  TChartSeries* AddSeries(const TClassInfo& seriesClass);
  // The first active series in list order; null when none.
  TChartSeries* FirstActiveSeries() const;
  // No series active, or one active series uses axes.
  bool ShowsAxes() const;
  // Neither used by a series nor (when asked) the chart's or the back wall's colour.
  bool IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const override;
  // The legend's value text of the point, in the legend's text style.
  std::string FormattedValueLegend(const TChartSeries& series, std::int32_t index) const override;
  // A series leaving the chart is no longer the legend's series.
  void BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series) override;
  // The legend counts as shown: visible, and with check boxes or an active series.
  bool LegendShown() const;

  // ---- Events
  TClickAxis OnClickAxis;
  TClickNotify OnClickBackground;
  TClickNotify OnClickLegend;
  TClickSeries OnClickSeries;
  TClickTitle OnClickTitle;
  TAllowScroll OnAllowScroll;
  TOnGetLegendText OnGetLegendText;
  TOnGetLegendPos OnGetLegendPos;
  TOnGetLegendRect OnGetLegendRect;

  // ---- Zoom and scroll
  // The part of the chart under the point, testing every active series.
  TChartPartHit ChartPartAt(int x, int y) const;
  // Zooms the four main axes to the values under the rectangle's corners.
  void ZoomRect(const TRect& rect);
  // Zooms the four main axes around their centres: above 100 in, below 100 out.
  void ZoomPercent(double percent);
  // Sets the four main axes (left, right, top, bottom) to the value ranges, animated when
  // the zoom says so, marks the chart zoomed and fires OnZoom.
  void ZoomToValues(double leftMin, double leftMax, double rightMin, double rightMax, double topMin,
                    double topMax, double bottomMin, double bottomMax);
  // Restores the axis scales saved before the first zoom or scroll, then the panel's step.
  void UndoZoom() override;
  // The scales saved for undo (empty until the first zoom or scroll).
  const TAllAxisSavedScales& SavedScales() const { return savedScales_; }

  // ---- Walls, as the drawing pipeline and the axes use them
  std::int32_t CalcWallSize(const TChartAxis* axis) const override;
  // Whether the right (left) side wall faces the viewer in the current projection.
  bool RightWallFacesViewer();
  bool LeftWallFacesViewer();

 protected:
  // Mouse input: the panel's own handling (its listeners), then the active tools in list
  // order until one claims the action by setting MouseStopped, then the chart's own reaction
  // (a release reaches the chart before the tools).
  void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
  void MouseMove(TShiftState shift, int x, int y) override;
  void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
  // The chart's own reaction to a press and a move that no tool claimed, and to a release:
  // where click events, zooming and scrolling take their turn. A move over nothing that
  // shows a cursor of its own restores the chart's normal cursor.
  virtual void ChartMouseDown(TMouseButton button, TShiftState shift, int x, int y);
  virtual void ChartMouseMove(TShiftState shift, int x, int y);
  virtual void ChartMouseUp(TMouseButton button, TShiftState shift, int x, int y);
  // The panel's wheel event, then 3 % of their range scrolled on every vertical axis.
  void MouseWheelDown(TShiftState shift, TPoint mousePos) override;
  void MouseWheelUp(TShiftState shift, TPoint mousePos) override;

  void DrawTitlesAndLegend(bool beforeSeries) override;
  void CalcWallsRect() override;
  void DrawWalls() override;

 private:
  void DrawTitles(bool customPositioned);
  TChartPartHit PartAt(int x, int y, bool listeningOnly) const;
  // Starts the zoom or the scroll drag that the button and keys ask for; true when one did.
  bool StartZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y);
  void FireClickBackground(TMouseButton button, TShiftState shift, int x, int y, bool& handled);
  // The zoom's current point for its direction: a vertical zoom spans the chart's width, a
  // horizontal one its height.
  void ClampZoomPoint(int& x, int& y) const;
  // Moves the axes of one orientation by the values between two pixels; true when panning
  // in that direction is allowed.
  bool ScrollPass(bool horizontal, int p0, int p1);
  void WheelScroll(int sign);
  void SaveScales();
  void ApplyZoomRectangle();
  void PrepareWall(TCustomChartWall& wall);
  void DrawRightWall();
  void DrawLeftWall();
  void DrawBottomWall();
  void DrawBackWall();
  bool SideFacesViewer(int x);
  std::unique_ptr<TKivBlend> BlendAndFill(TCustomChartWall& wall, const std::array<TPoint, 4>& corners);

  std::unique_ptr<TChartTitle> title_;
  TMouseButton scrollMouseButton_ = mbRight;
  std::unique_ptr<TChartTitle> subTitle_;
  std::unique_ptr<TChartFootTitle> foot_;
  std::unique_ptr<TChartFootTitle> subFoot_;
  std::unique_ptr<TChartWalls> walls_;
  std::unique_ptr<TChartLegend> legend_;
  TAllAxisSavedScales savedScales_;
  bool scalesSaved_ = false;
};

// The chart with every property published.
class TChart : public TCustomChart {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  // Created in design state (its owner is designing), its title reads the class name.
  explicit TChart(TComponent* owner = nullptr);

 protected:
  // Classes derived from TChart pass their own description, whose name the design-state
  // title shows (a constructor cannot ask the object for its final class).
  TChart(TComponent* owner, const TClassInfo& ownClass);
};

// Registers the chart classes by name (chart, legend, titles, walls). RegisterAll
// (control/register_all.h) calls it; calling it again does no harm.
void RegisterChartClasses();

}  // namespace kiv
