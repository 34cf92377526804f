/*
 * Implements the chart around the axis panel. It builds and frees the titles, walls and legend.
 * Its setters copy settings into those owned objects rather than replacing them. Drawing runs in
 * two passes around the series. DrawWalls draws the walls that face away from the viewer. After
 * the series, DrawTitlesAndLegend draws custom-positioned titles and legend, then any side walls
 * that face the viewer, with their axes redrawn on top. CalcWallsRect shrinks the chart rectangle
 * to leave room for orthogonal depth and wall thickness.
 */
#include "chart/chart.h"

#include <array>
#include <cstdlib>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "chart/factory.h"
#include "core/propbuild.h"
#include "engine/axis.h"

namespace kiv {

namespace {

using CC = TCustomChart;

// The chart's own published properties; the axis panel and the panel publish theirs.
constexpr TPropInfo kChartProps[] = {
    prop::Object<CC, &CC::BackWall, &CC::SetBackWall>("BackWall", TChartBackWall::Info),
    prop::Object<CC, &CC::BottomWall, &CC::SetBottomWall>("BottomWall", TChartWall::Info),
    prop::Object<CC, &CC::Foot, &CC::SetFoot>("Foot", TChartFootTitle::Info),
    // Another name of BackWall.Pen.
    prop::Object<CC, &CC::Frame, &CC::SetFrame>("Frame", TChartPen::Info).WithoutAssign(),
    prop::Object<CC, &CC::LeftWall, &CC::SetLeftWall>("LeftWall", TChartWall::Info),
    prop::Object<CC, &CC::Legend, &CC::SetLegend>("Legend", TChartLegend::Info),
    prop::Object<CC, &CC::RightWall, &CC::SetRightWall>("RightWall", TChartRightWall::Info),
    prop::Enum<CC, &CC::ScrollMouseButton, &CC::SetScrollMouseButton>("ScrollMouseButton", MouseButtonNames,
                                                                      mbRight),
    prop::Object<CC, &CC::SubFoot, &CC::SetSubFoot>("SubFoot", TChartFootTitle::Info),
    prop::Object<CC, &CC::SubTitle, &CC::SetSubTitle>("SubTitle", TChartTitle::Info),
    prop::Object<CC, &CC::Title, &CC::SetTitle>("Title", TChartTitle::Info),
    prop::LegacyOrdinal<CC, &CC::SetBackColor>("BackColor", TPropKind::Color),
};

// This is the Create entry of TChart::Info; the chart is built with the given owner.
std::unique_ptr<TPersistent> NewChart(TComponent* owner) { return std::make_unique<TChart>(owner); }

}  // namespace

constinit const TClassInfo TCustomChart::Info{
    .Name = "TCustomChart", .Parent = &TCustomAxisPanel::Info, .Props = kChartProps};
// TChart adds no properties; the Parent chain gives it TCustomChart's and the axis panel's.
constinit const TClassInfo TChart::Info{
    .Name = "TChart", .Parent = &TCustomChart::Info, .Create = NewChart, .Props = {}};

void RegisterChartClasses() {
  RegisterClasses({&TChart::Info, &TChartTitle::Info, &TChartFootTitle::Info, &TChartLegend::Info,
                   &TLegendSymbol::Info, &TChartLegendGradient::Info, &TChartWall::Info,
                   &TChartBackWall::Info, &TChartRightWall::Info, &TAxisItem::Info});
}

// ---- Construction ------------------------------------------------------------------------------

TCustomChart::TCustomChart(TComponent* owner)
    : TCustomAxisPanel(owner), title_(std::make_unique<TChartTitle>(this)) {
  // Each part is built with the chart. The legend receives the chart for both of its constructor
  // arguments.
  subTitle_ = std::make_unique<TChartTitle>(this);
  foot_ = std::make_unique<TChartFootTitle>(this);
  subFoot_ = std::make_unique<TChartFootTitle>(this);
  walls_ = std::make_unique<TChartWalls>(this);
  legend_ = std::make_unique<TChartLegend>(this, this);
}

TChart::TChart(TComponent* owner) : TChart(owner, Info) {}

TChart::TChart(TComponent* owner, const TClassInfo& ownClass) : TCustomChart(owner) {
  // A chart gets a default title only under a designing owner. It shows the name from ownClass, so
  // a derived class passing its own Info sees its own name.
  if (owner && owner->IsDesigning()) Title()->SetText({ownClass.Name});
}

// The owned parts are freed in this fixed order before the axis panel's destructor runs.
TCustomChart::~TCustomChart() {
  subTitle_.reset();
  title_.reset();
  subFoot_.reset();
  foot_.reset();
  walls_.reset();
  legend_.reset();
}

// Each setter copies the given object's settings into the one the chart owns. Null is ignored, and
// the argument is never taken over.
void TCustomChart::SetLegend(TChartLegend* v) {
  if (v) legend_->Assign(*v);
}
void TCustomChart::SetTitle(TChartTitle* v) {
  if (v) title_->Assign(*v);
}
void TCustomChart::SetSubTitle(TChartTitle* v) {
  if (v) subTitle_->Assign(*v);
}
void TCustomChart::SetFoot(TChartFootTitle* v) {
  if (v) foot_->Assign(*v);
}
void TCustomChart::SetSubFoot(TChartFootTitle* v) {
  if (v) subFoot_->Assign(*v);
}
void TCustomChart::SetBackWall(TChartBackWall* v) {
  if (v) BackWall()->Assign(*v);
}
void TCustomChart::SetLeftWall(TChartWall* v) {
  if (v) LeftWall()->Assign(*v);
}
void TCustomChart::SetBottomWall(TChartWall* v) {
  if (v) BottomWall()->Assign(*v);
}
void TCustomChart::SetRightWall(TChartRightWall* v) {
  if (v) RightWall()->Assign(*v);
}
// Frame() is the back wall's pen, so both this setter and SetBackWall write the same object.
void TCustomChart::SetFrame(TChartPen* v) {
  if (v) Frame()->Assign(*v);
}

void TCustomChart::SetBackColor(TColor color) {
  BackWall()->SetColor(color);
  // The brush is forced solid only for a chart in a window that is not loading, so loading a file
  // keeps its stored brush style.
  if (HasParent() && !IsLoading()) BackWall()->Brush()->SetStyle(bsSolid);
}

TColor TCustomChart::GetBackColor() const {
  // When the back wall is transparent, the colour behind the series is the chart's own Color().
  return BackWall()->Transparent() ? Color() : BackWall()->Color();
}

// ---- Series -----------------------------------------------------------------------------------

TChartSeries* TCustomChart::AddSeries(const TClassInfo& seriesClass) {
  // The unique_ptr frees the new series if the panel's AddSeries throws; ownership is released
  // only once the list holds it.
  std::unique_ptr<TChartSeries> series(NewSeriesOfClass(seriesClass, Owner()));
  TCustomAxisPanel::AddSeries(series.get());
  return series.release();
}

TChartSeries* TCustomChart::FirstActiveSeries() const {
  for (TChartSeries* s : SeriesList())
    if (s->Active()) return s;
  return nullptr;
}

// With no series, axes show. With two active series where neither uses axes, they do not. Inactive
// series never count.
bool TCustomChart::ShowsAxes() const {
  bool anyActive = false;
  for (const TChartSeries* s : SeriesList()) {
    if (!s->Active()) continue;
    anyActive = true;
    if (s->UseAxis()) return true;
  }
  return !anyActive;
}

bool TCustomChart::IsFreeSeriesColor(TColor color, bool checkBackgroundColor) const {
  // When asked, the back wall's colour is treated as taken in addition to the panel's checks.
  return TCustomAxisPanel::IsFreeSeriesColor(color, checkBackgroundColor) &&
         !(checkBackgroundColor && color == BackWall()->Color());
}

std::string TCustomChart::FormattedValueLegend(const TChartSeries& series, std::int32_t index) const {
  // Without a legend, the value text is empty.
  return legend_ != nullptr ? legend_->FormattedValue(&series, index) : std::string();
}

void TCustomChart::BroadcastSeriesEvent(TKivSeriesEventStyle event, TChartSeries* series) {
  // The legend drops the leaving series before the panel broadcasts, so it keeps no pointer to it.
  if (event == sekRemoved && legend_ && legend_->Series() == series) legend_->SetSeries(nullptr);
  TCustomAxisPanel::BroadcastSeriesEvent(event, series);
}

bool TCustomChart::LegendShown() const {
  return legend_->Visible() && (legend_->CheckBoxes() || CountActiveSeries() > 0);
}

// ---- Titles and legend --------------------------------------------------------------------------

void TCustomChart::DrawTitles(bool customPositioned) {
  // The foot titles go through the TChartTitle list; only titles whose CustomPosition equals the
  // flag are drawn in this pass.
  for (TChartTitle* t : {title_.get(), subTitle_.get(), static_cast<TChartTitle*>(foot_.get()),
                         static_cast<TChartTitle*>(subFoot_.get())})
    if (t->CustomPosition() == customPositioned) t->DrawTitle();
}

void TCustomChart::DrawTitlesAndLegend(bool beforeSeries) {
  TCanvas3D& canvas = Canvas();
  canvas.Begin2D();
  const bool shown = LegendShown();
  // Before the series, a vertical legend is drawn ahead of the titles and a horizontal one after
  // them. A custom-positioned legend waits for the pass after the series.
  if (beforeSeries) {
    if (!shown || legend_->CustomPosition()) {
      DrawTitles(false);
    } else if (legend_->Vertical()) {
      legend_->DrawLegend();
      DrawTitles(false);
    } else {
      DrawTitles(false);
      legend_->DrawLegend();
    }
  } else {
    if (shown && legend_->CustomPosition()) legend_->DrawLegend();
    DrawTitles(true);
  }
  canvas.End2D();

  // The side walls that face the viewer go over the series, each with its axis again.
  if (beforeSeries || !ShowsAxes() || !View3D() || !View3DWalls()) return;
  // A facing side wall covers the series, so its axis is drawn again over it with Draw(true).
  if (RightWall()->Visible() && RightWallFacesViewer()) {
    DrawRightWall();
    if (IsAxisVisible(RightAxis())) RightAxis()->Draw(true);
  }
  if (LeftWall()->Visible() && LeftWallFacesViewer()) {
    DrawLeftWall();
    if (IsAxisVisible(LeftAxis())) LeftAxis()->Draw(true);
  }
}

// ---- Walls --------------------------------------------------------------------------------------

void TCustomChart::CalcWallsRect() {
  // Only orthogonal 3D needs this space. Example: right edge 500, Width3D 30, back wall size 5,
  // angle 45. The right edge becomes 465, then 460 if a visible right wall has size 4. The top
  // moves down by 5 + |Height3D|.
  if (!View3D() || !View3DOptions()->Orthogonal()) return;
  // When axes are hidden, the back wall's thickness is not reserved.
  const int s = ShowsAxes() ? BackWall()->Size() : 0;
  const int w3 = std::abs(Width3D());
  TRect r = ChartRect();
  if (View3DOptions()->OrthoAngle() <= 90) {
    r.right -= w3 + s;
    if (RightWall()->Visible()) r.right -= RightWall()->Size() + 1;
  } else {
    r.left += w3 + s;
    if (LeftWall()->Visible()) r.left += LeftWall()->Size() + 1;
  }
  r.top += s + std::abs(Height3D());
  SetChartRect(r);
}

// The left, bottom and right axes map to their own walls. Any other axis gets the back wall's
// size, and a hidden wall gives 0.
std::int32_t TCustomChart::CalcWallSize(const TChartAxis* axis) const {
  if (!View3D() || !View3DWalls()) return 0;
  const TCustomChartWall* wall = BackWall();
  if (axis == LeftAxis())
    wall = LeftWall();
  else if (axis == BottomAxis())
    wall = BottomWall();
  else if (axis == RightAxis())
    wall = RightWall();
  return wall->Visible() ? wall->Size() : 0;
}

bool TCustomChart::SideFacesViewer(int x) {
  TCanvas3D& c = Canvas();
  const TRect& r = ChartRect();
  const int b = r.bottom + CalcWallSize(BottomAxis());
  // The three projected corners of the side plane at x (top front, bottom front, bottom back)
  // decide whether that side shows its back. The bottom includes the bottom wall's thickness.
  return IsBackFace(c.ProjectPoint(x, r.top, 0), c.ProjectPoint(x, b, 0),
                    c.ProjectPoint(x, b, BackWall()->Size() + Width3D()));
}

// The right wall faces the other way from the left one, so the same test is negated.
bool TCustomChart::RightWallFacesViewer() { return View3D() && !SideFacesViewer(ChartRect().right); }
bool TCustomChart::LeftWallFacesViewer() { return View3D() && SideFacesViewer(ChartRect().left); }

void TCustomChart::PrepareWall(TCustomChartWall& wall) {
  TCanvas3D& c = Canvas();
  c.AssignVisiblePen(*wall.Pen());
  // A transparent wall keeps only its outline; otherwise the brush takes the wall's colour and
  // style.
  if (wall.Transparent())
    c.SetBrushStyle(bsClear);
  else
    SetBrushCanvas(wall.Color(), *wall.Brush(), wall.Brush()->Color());
}

// Unless the wall is transparent: captures the area under the projected corners for its
// transparency and fills them with its visible gradient (the brush is then cleared).
std::unique_ptr<TKivBlend> TCustomChart::BlendAndFill(TCustomChartWall& wall,
                                                      const std::array<TPoint, 4>& corners) {
  std::unique_ptr<TKivBlend> blend;
  // A transparent wall gets no blending and no gradient.
  if (wall.Transparent()) return blend;
  TCanvas3D& c = Canvas();
  // Blending starts only for Transparency above 0. The caller must pass the result to EndBlending
  // after drawing the wall's outline.
  if (wall.Transparency() > 0) blend = c.BeginBlending(RectFromPolygon(corners), wall.Transparency());
  if (const TKivGradient* g = wall.PeekGradient(); g && g->Visible()) {
    TCanvasGradientSink sink(c);
    const TPoint points[4] = {corners[0], corners[1], corners[2], corners[3]};
    g->DrawPolygon(sink, points);
    // Clearing the brush stops the Cube or Rectangle that follows from painting over the gradient.
    c.SetBrushStyle(bsClear);
  }
  return blend;
}

void TCustomChart::DrawRightWall() {
  if (!View3D() || !View3DWalls() || !RightWall()->Visible() || !ShowsAxes()) return;
  TChartRightWall& wall = *RightWall();
  TCanvas3D& c = Canvas();
  PrepareWall(wall);
  const TRect& r = ChartRect();
  const int b = r.bottom + CalcWallSize(BottomAxis());
  const int w3 = Width3D();
  auto blend = BlendAndFill(wall, {c.ProjectPoint(r.right, r.top, 0), c.ProjectPoint(r.right, r.top, w3),
                                   c.ProjectPoint(r.right, b, w3), c.ProjectPoint(r.right, b, 0)});
  // A size of 0 or less draws a flat plane at the right edge. Otherwise a cube of that thickness
  // grows outward, as deep as the back wall plus the 3D depth.
  if (wall.Size() <= 0)
    c.RectangleZ(r.right, r.top, b, 0, w3 + 1);
  else
    c.Cube(r.right, r.right + wall.Size(), r.top, b, 0, BackWall()->Size() + w3, wall.ApplyDark());
  if (blend) c.EndBlending(std::move(blend));
}

void TCustomChart::DrawLeftWall() {
  if (!View3D() || !View3DWalls()) return;
  TChartWall& wall = *LeftWall();
  TCanvas3D& c = Canvas();
  PrepareWall(wall);
  const TRect& r = ChartRect();
  const int b = r.bottom + CalcWallSize(BottomAxis());
  const int w3 = Width3D();
  auto blend = BlendAndFill(wall, {c.ProjectPoint(r.left, r.top, 0), c.ProjectPoint(r.left, r.top, w3),
                                   c.ProjectPoint(r.left, b, w3), c.ProjectPoint(r.left, b, 0)});
  if (wall.Size() <= 0)
    c.RectangleZ(r.left, r.top, b, 0, w3);
  else
    c.Cube(r.left - wall.Size(), r.left, r.top, b, 0, w3, wall.ApplyDark());
  if (blend) c.EndBlending(std::move(blend));
}

void TCustomChart::DrawBottomWall() {
  TChartWall& wall = *BottomWall();
  TCanvas3D& c = Canvas();
  PrepareWall(wall);
  const TRect& r = ChartRect();
  // The wall is drawn one pixel lower when the canvas supports full rotation.
  const int y = r.bottom + (c.SupportsFullRotation() ? 1 : 0);
  const int w3 = Width3D();
  auto blend =
      BlendAndFill(wall, {c.ProjectPoint(r.left, r.bottom, 0), c.ProjectPoint(r.left, r.bottom, w3),
                          c.ProjectPoint(r.right, r.bottom, w3), c.ProjectPoint(r.right, r.bottom, 0)});
  if (wall.Size() < 1)
    c.RectangleY(r.left, y, r.right, 0, w3);
  else
    c.Cube(r.left, r.right, y, y + wall.Size(), 0, w3, wall.ApplyDark());
  if (blend) c.EndBlending(std::move(blend));
}

void TCustomChart::DrawBackWall() {
  TChartBackWall& wall = *BackWall();
  TCanvas3D& c = Canvas();
  PrepareWall(wall);
  const TRect& cr = ChartRect();
  const int w3 = Width3D();
  const TKivGradient* gradient = wall.PeekGradient();
  const bool fillGradient = gradient && gradient->Visible() && !wall.Transparent();
  std::unique_ptr<TKivBlend> blend;
  if (!View3D()) {
    // In 2D the rectangle grows one pixel right and down to include the edge lines.
    const TRect r{cr.left, cr.top, cr.right + 1, cr.bottom + 1};
    if (wall.Transparency() > 0) blend = c.BeginBlending(r, wall.Transparency());
    if (fillGradient) {
      TCanvasGradientSink sink(c);
      gradient->Draw(sink, r);
      c.SetBrushStyle(bsClear);
    }
    c.Rectangle(r);
  } else if (View3DWalls()) {
    // The thickness follows the sign of the depth. Example: w3 −20 and size 6 give a cube from z
    // −20 to −26.
    const int d = w3 < 0 ? -wall.Size() : wall.Size();
    TRect r = cr;
    // A thick back wall extends left and down by the side walls' sizes so that it meets them.
    if (wall.Size() >= 1) {
      r.left -= CalcWallSize(LeftAxis());
      r.bottom += CalcWallSize(BottomAxis());
    }
    if (wall.Transparency() > 0) blend = c.BeginBlending(c.CalcRect3D(r, w3), wall.Transparency());
    if (fillGradient) {
      TCanvasGradientSink sink(c);
      // In orthogonal projection the gradient fills the projected rectangle; otherwise it fills
      // the four projected corners.
      if (c.IsOrthogonal()) {
        gradient->Draw(sink, c.CalcRect3D(r, w3));
      } else {
        const TFourPoints p = c.FourPointsFromRect(r, w3);
        const TPoint points[4] = {p[0], p[1], p[2], p[3]};
        gradient->DrawPolygon(sink, points);
      }
      c.SetBrushStyle(bsClear);
    }
    if (wall.Size() < 1)
      c.RectangleWithZ(r, w3);
    else
      c.Cube(r.left, r.right, r.top, r.bottom, w3, w3 + d, wall.ApplyDark());
  }
  if (BackImageInside() && PeekBackImage() && PeekBackImage()->HasGraphic()) {
    // With a visible pen, the image is inset by one pixel so that it does not cover the frame
    // line.
    const int shift = wall.Pen()->Visible() ? 1 : 0;
    DrawBackImage({cr.left + shift, cr.top + shift, cr.right, cr.bottom}, w3);
  }
  // Blending closes only after the back image is drawn.
  if (blend) c.EndBlending(std::move(blend));
}

void TCustomChart::DrawWalls() {
  // Only the walls that face away are drawn here, before the series. The back wall is also drawn
  // in 2D.
  if (!ShowsAxes()) return;
  if (RightWall()->Visible() && !RightWallFacesViewer()) DrawRightWall();
  if (BackWall()->Visible()) DrawBackWall();
  // The left and bottom walls exist only with 3D walls. DrawRightWall makes its own 3D-walls
  // check.
  if (!View3D() || !View3DWalls()) return;
  if (LeftWall()->Visible() && !LeftWallFacesViewer()) DrawLeftWall();
  if (BottomWall()->Visible()) DrawBottomWall();
}

}  // namespace kiv
