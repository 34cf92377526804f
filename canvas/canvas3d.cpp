/*
 * Implements the 3D chart canvas: a gradient sink that routes gradient drawing onto the canvas,
 * shared TCanvas3D helpers, and TKivCanvas3D, which turns chart coordinates with depth into 2D
 * points and forwards every primitive to the working device. A frame starts with BeginFrame, which
 * reads the view options, computes the orthogonal or rotation values and picks the working device
 * (an offscreen bitmap while buffering, else the destination). SetupProjection then centres the
 * projection on the chart rectangle, and the 3D primitives call Project3D or ProjectPoint before
 * drawing. EndFrame copies the buffer out and makes the panel canvas the working canvas again.
 * Clipping keeps one saved region in savedClip_, while the gradient sink keeps its own stack; text
 * goes through TextOut, which applies the current font's shadow, outline and gradient.
 */
#include "canvas/canvas3d.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "canvas/brush.h"
#include "canvas/colors.h"
#include "canvas/font.h"
#include "canvas/geometry.h"
#include "canvas/gradient.h"
#include "canvas/view3d.h"
#include "platform/gdi/bitmap.h"

namespace kiv {

namespace {

// Multiplies degree values from the view options and the ellipse loops into radians for std::sin,
// std::cos and std::tan.
constexpr double kDegToRad = std::numbers::pi / 180.0;

// A default-constructed brush with only its colour set; every other field keeps gdi::Brush's
// defaults.
gdi::Brush SolidBrush(TColor color) {
  gdi::Brush b;
  b.Color = color;
  return b;
}

}  // namespace

// ---- TCanvasGradientSink ------------------------------------------------------------------

TCanvasGradientSink::TCanvasGradientSink(TCanvas3D& canvas) : canvas_(canvas) {}

// Pops every clip still pushed, so a gradient that leaves clips behind does not leave the canvas
// clipped once the sink goes out of scope; GradientFill and OutlineText end the sink's scope
// before restoring anything else.
TCanvasGradientSink::~TCanvasGradientSink() {
  while (!saved_.empty()) UnClip();
}

// Keeps the rest of the current brush but drops its pattern, so an image brush does not tile its
// picture over the gradient colour.
void TCanvasGradientSink::Solid(TColor color) {
  gdi::Brush b = canvas_.Brush();
  b.Style = gdi::BrushStyle::Solid;
  b.Color = color;
  b.Pattern.reset();
  canvas_.SetBrush(b);
}

void TCanvasGradientSink::FillRect(const TRect& r, TColor color) {
  Solid(color);
  canvas_.FillRect(r);
}

// Draws a one-pixel frame with brush fills instead of the pen; the guards avoid overlapping or
// inverted strips. For a rect one pixel high only the top row is filled, for two pixels high the
// top and bottom rows but no sides, and a one-pixel-wide rect gets only the left column.
void TCanvasGradientSink::FrameRect(const TRect& r, TColor color) {
  Solid(color);
  canvas_.FillRect({r.left, r.top, r.right, r.top + 1});
  if (r.bottom - 1 > r.top) canvas_.FillRect({r.left, r.bottom - 1, r.right, r.bottom});
  if (r.bottom - 1 > r.top + 1) {
    canvas_.FillRect({r.left, r.top + 1, r.left + 1, r.bottom - 1});
    if (r.right - 1 > r.left) canvas_.FillRect({r.right - 1, r.top + 1, r.right, r.bottom - 1});
  }
}

// The pen is cleared so no outline in the old pen colour is drawn; it stays clear after the call,
// and the caller restores it.
void TCanvasGradientSink::FillEllipse(const TRect& r, TColor color) {
  if (!canvas_.PenClear()) {
    gdi::Pen p = canvas_.Pen();
    p.Style = gdi::PenStyle::Clear;
    canvas_.SetPen(p);
  }
  Solid(color);
  canvas_.Ellipse(r.left, r.top, r.right, r.bottom);
}

// Saves the current clip (no value when there is none); each Clip* method pushes exactly once, so
// every clip pairs with one UnClip.
void TCanvasGradientSink::Push() { saved_.push_back(canvas_.Handle().ClipRegion()); }

void TCanvasGradientSink::ClipRect(const TRect& r) {
  Push();
  canvas_.Handle().IntersectClipRect(r);
}

void TCanvasGradientSink::ClipRoundRect(const TRect& r, int cornerSize) {
  Push();
  canvas_.Handle().IntersectClipRoundRect(r, cornerSize, cornerSize);
}

void TCanvasGradientSink::ClipPolygon(const TPoint* points, int count) {
  Push();
  canvas_.Handle().IntersectClipPolygon(points, count, gdi::ALTERNATE);
}

// Restores the most recently pushed clip, where a saved empty optional means selecting no clip at
// all; with nothing pushed it does nothing.
void TCanvasGradientSink::UnClip() {
  if (saved_.empty()) return;
  const std::optional<gdi::Region>& r = saved_.back();
  canvas_.Handle().SelectClipRegion(r ? &*r : nullptr);
  saved_.pop_back();
}

bool TCanvasGradientSink::Monochrome() const { return canvas_.Monochrome(); }

TColor TCanvasGradientSink::ResolveColor(TColor color) const { return gdi::ColorToRGB(color); }

// hadClip tells "no clip" apart from a saved region, so UnClipRectangle can select no clip instead
// of an empty region.
struct TKivCanvas3D::SavedClip {
  bool hadClip = false;
  gdi::Region region;
};

// ---- TCanvas3D ---------------------------------------------------------------------------

void TCanvas3D::FillRects(std::span<const TRect> rects) {
  // Default for canvases without a batched fill: one FillRect per rectangle; TKivCanvas3D replaces
  // it with one device call.
  for (const TRect& r : rects) FillRect(r);
}

// Only the monochrome setting is copied.
void TCanvas3D::AssignSettings(const TCanvas3D& other) { SetMonochrome(other.Monochrome()); }

// Projects just the two corners, so under rotation the result is spanned by those two points;
// CalcRect3D projects all four corners and takes their bounding rectangle.
TRect TCanvas3D::Calc3DRect(const TRect& r, int z) {
  const TPoint a = ProjectPoint(r.left, r.top, z);
  const TPoint b = ProjectPoint(r.right, r.bottom, z);
  return {a.x, a.y, b.x, b.y};
}

TFourPoints TCanvas3D::FourPointsFromRect(const TRect& r, int z) {
  return {ProjectPoint(r.left, r.top, z), ProjectPoint(r.right, r.top, z), ProjectPoint(r.right, r.bottom, z),
          ProjectPoint(r.left, r.bottom, z)};
}

TRect TCanvas3D::CalcRect3D(const TRect& r, int z) { return RectFromPolygon(FourPointsFromRect(r, z)); }

// ---- TKivCanvas3D: state -----------------------------------------------------------------

TKivCanvas3D::TKivCanvas3D() = default;

TKivCanvas3D::~TKivCanvas3D() {
  // Leave no pointer to the buffer's device behind while the members go.
  SetWorkingCanvas(nullptr);
}

TColor TKivCanvas3D::GetPixel(int x, int y) { return WorkingCanvas().GetPixel(x, y); }

void TKivCanvas3D::SetPixel(int x, int y, TColor color) { WorkingCanvas().SetPixel(x, y, color); }

unsigned TKivCanvas3D::TextAlign() const { return WorkingCanvas().TextAlign(); }

// Skips the device call when the alignment is already set.
void TKivCanvas3D::SetTextAlign(unsigned flags) {
  if (WorkingCanvas().TextAlign() != flags) WorkingCanvas().SetTextAlign(flags);
}

// A colour-mode change invalidates the buffered image and calls Changed on the view options, if
// any are attached.
void TKivCanvas3D::SetMonochrome(bool value) {
  if (monochrome_ == value) return;
  monochrome_ = value;
  bufferInvalid_ = true;
  if (view3DOptions_) view3DOptions_->Changed();
}

// Turning buffering off frees the bitmap at once; turning it on reuses an existing buffer device,
// otherwise the buffer is made at the next BeginFrame.
void TKivCanvas3D::SetUseBuffer(bool value) {
  if (bufferedDisplay_ == value) return;
  bufferedDisplay_ = value;
  if (!value) {
    FreeBuffer();
    bufferInvalid_ = true;
  } else if (bufferDevice_) {
    SetWorkingCanvas(bufferDevice_.get());
  }
}

// The working canvas is moved off the buffer device before that device is destroyed, so it never
// points at a freed device; SetWorkingCanvas(nullptr) falls back to the private measuring device.
void TKivCanvas3D::FreeBuffer() {
  if (bufferDevice_ && &WorkingCanvas() == bufferDevice_.get()) SetWorkingCanvas(nullptr);
  bufferDevice_.reset();
  buffer_.reset();
  bufferInvalid_ = true;
}

void TKivCanvas3D::CopyBuffer(int x, int y, gdi::DeviceContext& destination) {
  // Nothing is copied without a buffer or when the destination is the buffer's own device.
  if (!buffer_ || &destination == bufferDevice_.get()) return;
  destination.BitBlt(x, y, buffer_->Width(), buffer_->Height(), *buffer_, 0, 0, gdi::SRCCOPY);
}

// ---- Frames and projection ---------------------------------------------------------------

TRect TKivCanvas3D::BeginFrame(gdi::DeviceContext& destination, TView3DOptions* options, TColor /*backColor*/,
                               bool is3D, const TRect& rect) {
  // Per-frame state is reset here, so projection settings from the previous frame never carry
  // over.
  bounds_ = rect;
  view3DOptions_ = options;
  is3D_ = is3D;
  isOrthogonal_ = false;
  zoomFactor_ = 1;
  // Fonts of the previous frame may be gone by now.
  ForgetFont();

  if (is3D && options) {
    isOrthogonal_ = options->Orthogonal();
    if (isOrthogonal_) {
      double a = options->OrthoAngle();
      // Angles past 90 mirror the depth shift to the left. For example 135 gives orthoDx_ -1 and a
      // = 45, so orthoDy_ = tan 45 = 1; 30 gives orthoDx_ 1 and orthoDy_ about 0.577. Near 90 the
      // cosine test replaces the huge tangent with 1.
      if (a > 90) {
        orthoDx_ = -1;
        a = 180 - a;
      } else {
        orthoDx_ = 1;
      }
      orthoDy_ = std::cos(a * kDegToRad) < 0.01 ? 1 : std::tan(a * kDegToRad);
    }
    // Zoom is a percent: 150 gives a factor of 1.5.
    zoomFactor_ = options->Zoom() * 0.01;
    zoomText_ = options->ZoomText();
  }
  // CalcTrigValues returns at once for orthogonal views, keeping the ortho shifts computed above.
  if (is3D) CalcTrigValues();

  if (bufferedDisplay_) {
    // An inverted rectangle yields a zero-sized buffer rather than a negative size; the bitmap is
    // made once and later only resized when the frame size changes.
    const int w = std::max(rect.right - rect.left, 0);
    const int h = std::max(rect.bottom - rect.top, 0);
    if (!buffer_) {
      buffer_ = std::make_unique<gdi::Bitmap>(w, h);
      bufferDevice_ = std::make_unique<gdi::BitmapDevice>(*buffer_);
    } else if (buffer_->Width() != w || buffer_->Height() != h) {
      buffer_->Resize(w, h);
    }
    // A clip left over from the last frame would hide this one.
    bufferDevice_->SelectClipRegion(nullptr);
    // Any clip saved in the last frame is dropped, so a stray UnClipRectangle selects no clip
    // instead of an old region.
    savedClip_.reset();
    SetWorkingCanvas(bufferDevice_.get());
    // While buffering the caller draws at the buffer's origin; EndFrame later copies it to rect's
    // top-left.
    return {0, 0, w, h};
  }
  SetWorkingCanvas(&destination);
  return rect;
}

// Builds the rotation matrix from rotation, elevation and tilt, and clears the perspective values,
// so SetupProjection must run after it for a frame. With no options all angles are 0: mxx_ and
// myy_ become 1, the other cross terms 0, dx_ 0 and dz_ 1, so points only scale about the centre.
void TKivCanvas3D::CalcTrigValues() {
  if (isOrthogonal_) return;
  double r = 0, e = 0, t = 0;
  if (view3DOptions_) {
    r = view3DOptions_->Rotation() * kDegToRad;
    e = view3DOptions_->Elevation() * kDegToRad;
    t = view3DOptions_->Tilt() * kDegToRad;
  }
  isPerspective_ = false;
  perspectiveFactor_ = 0;
  sinR_ = std::sin(static_cast<long double>(r));
  cosR_ = std::cos(static_cast<long double>(r));
  sinE_ = std::sin(static_cast<long double>(e));
  cosE_ = std::cos(static_cast<long double>(e));
  sinT_ = std::sin(static_cast<long double>(t));
  cosT_ = std::cos(static_cast<long double>(t));
  const double sr = sinR_, cr = cosR_, se = sinE_, ce = cosE_, st = sinT_, ct = cosT_;
  // The clamps keep Unproject's divisions defined.
  mxx_ = std::max(sr * se * st + cr * ct, 0.00001);
  mxy_ = ce * st;
  mxz_ = cr * se * st - ct * sr;
  myx_ = ct * sr * se - cr * st;
  myy_ = std::max(ce * ct, 0.00001);
  myz_ = cr * ct * se + sr * st;
  // dx_, sinE_ and dz_ weight a point's depth for the perspective term in Project3D.
  dx_ = ce * sr;
  dz_ = cr * ce;
}

// The projection centre is the chart rectangle's centre plus the rotation centre, with z centred
// on half the depth; the view offsets move only where the result lands. With Perspective 15, zoom
// 1 and a 300-pixel width the factor is 15 / 150 / 300, about 0.000333.
void TKivCanvas3D::SetupProjection(int maxDepth, const TRect& chartRect) {
  const TPoint c = RectCenter(chartRect);
  xCenter_ = c.x + Round(rotationCenter_.x);
  yCenter_ = c.y + Round(rotationCenter_.y);
  zCenter_ = Round(maxDepth * 0.5 + rotationCenter_.z);
  xCenterOffset_ = xCenter_;
  yCenterOffset_ = yCenter_;
  if (view3DOptions_) {
    xCenterOffset_ += view3DOptions_->HorizOffset();
    yCenterOffset_ += view3DOptions_->VertOffset();
    isPerspective_ = view3DOptions_->Perspective() > 0;
    const int width = chartRect.right - chartRect.left;
    // A chart rectangle without width has no perspective (and no division by zero).
    perspectiveFactor_ =
        isPerspective_ && width != 0 ? view3DOptions_->Perspective() * zoomFactor_ / 150.0 / width : 0;
  }
}

// Not 3D: coordinates are left as given. Orthogonal example with centre and offsets (100, 100),
// zoom 1 and both shifts 1: (120, 80, z 10) becomes x = (10 + 20) + 100 = 130 and y = (-20 - 10) +
// 100 = 70.
void TKivCanvas3D::Project3D(int& x, int& y, int z) const {
  if (!is3D_) return;
  if (isOrthogonal_) {
    x = Round((z * orthoDx_ + x - xCenter_) * zoomFactor_) + xCenterOffset_;
    y = Round((y - yCenter_ - z * orthoDy_) * zoomFactor_) + yCenterOffset_;
    return;
  }
  // Coordinates are taken relative to the centre; with perspective the scale f drops with depth,
  // e.g. with no rotation and the factor above a point at Z = 150 is drawn at 1 - 150 * 0.000333,
  // about 0.95 of full size.
  const double X = x - xCenter_, Y = y - yCenter_, Z = z - zCenter_;
  const double f =
      isPerspective_ ? zoomFactor_ - (X * dx_ - Y * static_cast<double>(sinE_) + Z * dz_) * perspectiveFactor_
                     : zoomFactor_;
  x = Round((X * mxx_ + Y * mxy_ + Z * mxz_) * f) + xCenterOffset_;
  y = Round((X * myx_ + Y * myy_ + Z * myz_) * f) + yCenterOffset_;
}

// Maps a screen point back to chart coordinates at the given depth. The orthogonal case reverses
// Project3D up to rounding; the rotated case solves each axis on its own, using the other axis's
// incoming screen value, and leaves perspective out. With zoom 0 or in 2D the point is left as
// given.
void TKivCanvas3D::Unproject(int& x, int& y, int z) {
  if (zoomFactor_ == 0 || !is3D_) return;
  const double inv = 1 / zoomFactor_;
  if (isOrthogonal_) {
    x = Round((x - xCenterOffset_) * inv - z * orthoDx_) + xCenter_;
    y = Round((y - yCenterOffset_) * inv + z * orthoDy_) + yCenter_;
  } else if (mxx_ != 0 && myy_ != 0) {
    const double Z = z - zCenter_;
    // x0 keeps the incoming x, since x is overwritten before y is computed.
    const int x0 = x;
    x = Round(((x - xCenterOffset_) * inv - Z * mxz_ - (y - yCenter_) * mxy_) / mxx_) + xCenter_;
    y = Round(((y - yCenterOffset_) * inv - Z * myz_ - (x0 - xCenter_) * myx_) / myy_) + yCenter_;
  }
}

// Copies the finished buffer to the destination and marks it valid for RepaintFromBuffer; the
// panel canvas then becomes the working canvas, so measuring and drawing outside a frame go there.
void TKivCanvas3D::EndFrame(gdi::DeviceContext& destination, gdi::DeviceContext& panelCanvas,
                            const TRect& rect) {
  if (bufferedDisplay_ && buffer_) {
    CopyBuffer(rect.left, rect.top, destination);
    bufferInvalid_ = false;
  }
  ForgetFont();
  SetWorkingCanvas(&panelCanvas);
}

// Repaints without redrawing the chart when the buffer is valid; it still returns true when the
// working canvas is the buffer itself, where CopyBuffer copies nothing.
bool TKivCanvas3D::RepaintFromBuffer() {
  if (!BufferValid()) return false;
  CopyBuffer(0, 0, WorkingCanvas());
  return true;
}

// Turns projection off until End2D; only one level is saved, so a second Begin2D before End2D
// stores false and End2D then leaves 3D off.
void TKivCanvas3D::Begin2D() {
  saved3D_ = is3D_;
  is3D_ = false;
}

void TKivCanvas3D::End2D() { is3D_ = saved3D_; }

// out must hold as many points as the input.
void TKivCanvas3D::ProjectPoints(std::span<const TPoint> points, int z, TPoint* out) const {
  for (std::size_t i = 0; i < points.size(); ++i) {
    out[i] = points[i];
    Project3D(out[i].x, out[i].y, z);
  }
}

// ---- 2D primitives -----------------------------------------------------------------------

void TKivCanvas3D::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  WorkingCanvas().Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TKivCanvas3D::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  WorkingCanvas().Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

// A null or empty image draws nothing.
void TKivCanvas3D::Draw(int x, int y, const gdi::Bitmap* image) {
  if (image && !image->Empty()) WorkingCanvas().DrawBitmap(x, y, *image);
}

void TKivCanvas3D::StretchDraw(const TRect& rect, const gdi::Bitmap* image) {
  if (image && !image->Empty()) WorkingCanvas().StretchDraw(rect, *image);
}

void TKivCanvas3D::Ellipse(int x1, int y1, int x2, int y2) { WorkingCanvas().Ellipse(x1, y1, x2, y2); }

void TKivCanvas3D::FillRect(const TRect& rect) { WorkingCanvas().FillRect(rect); }

void TKivCanvas3D::FillRects(std::span<const TRect> rects) {
  WorkingCanvas().FillRects(rects.data(), static_cast<int>(rects.size()));
}

// True only while not metafiling and when the device has a pixel surface to read.
bool TKivCanvas3D::PaintsPixels() const { return !Metafiling() && WorkingCanvas().Surface() != nullptr; }

// Fills with whatever brush is current.
void TKivCanvas3D::EraseBackground(const TRect& rect) { FillRect(rect); }

void TKivCanvas3D::Rectangle(int x0, int y0, int x1, int y1) { WorkingCanvas().Rectangle(x0, y0, x1, y1); }

void TKivCanvas3D::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  WorkingCanvas().RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
}

void TKivCanvas3D::MoveTo(int x, int y) { WorkingCanvas().MoveTo(x, y); }

void TKivCanvas3D::LineTo(int x, int y) { WorkingCanvas().LineTo(x, y); }

// Leaves the device's current position at the end point.
void TKivCanvas3D::Line(int x0, int y0, int x1, int y1) {
  gdi::DeviceContext& dc = WorkingCanvas();
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

void TKivCanvas3D::HorizLine(int x0, int x1, int y) { Line(x0, y, x1, y); }

void TKivCanvas3D::VertLine(int x, int y0, int y1) { Line(x, y0, x, y1); }

void TKivCanvas3D::Polyline(std::span<const TPoint> points) {
  WorkingCanvas().Polyline(points.data(), static_cast<int>(points.size()));
}

void TKivCanvas3D::Polygon(std::span<const TPoint> points) {
  WorkingCanvas().Polygon(points.data(), static_cast<int>(points.size()));
}

// Draws whatever the last plane or rectangle helper stored in fourPoints_.
void TKivCanvas3D::PolygonFour() { WorkingCanvas().Polygon(fourPoints_.data(), 4); }

// Draws width nested one-pixel bevels, top colour on the left and top edges, bottom colour on the
// right and bottom. On return rect is inset by width on every side: {0, 0, 10, 10} with width 2
// runs as {0,0,9,9}, {1,1,8,8}, {2,2,7,7}, and the final increments give {2, 2, 8, 8}. The pen
// stays width 1, solid, in the bottom colour.
void TKivCanvas3D::Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) {
  gdi::Pen pen = Pen();
  pen.Width = 1;
  pen.Style = gdi::PenStyle::Solid;
  SetPen(pen);
  gdi::DeviceContext& dc = WorkingCanvas();
  --rect.right;
  --rect.bottom;
  for (int i = 0; i < width; ++i) {
    const TPoint top[3] = {{rect.left, rect.bottom}, {rect.left, rect.top}, {rect.right, rect.top}};
    SetPenColor(topColor);
    dc.Polyline(top, 3);
    const TPoint bottom[3] = {
        {rect.right, rect.top}, {rect.right, rect.bottom}, {rect.left - 1, rect.bottom}};
    SetPenColor(bottomColor);
    dc.Polyline(bottom, 3);
    rect = {rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  }
  ++rect.right;
  ++rect.bottom;
}

// The sink changes pen, brush and clip; its inner scope ends first, restoring the clips, and only
// then are pen and brush put back.
void TKivCanvas3D::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                                TGradientDirection direction, int balance) {
  const gdi::Pen pen = Pen();
  const gdi::Brush brush = Brush();
  {
    TCanvasGradientSink sink(*this);
    kiv::GradientFill(sink, rect, startColor, endColor, direction, balance);
  }
  SetPen(pen);
  SetBrush(brush);
}

// ---- Clipping ----------------------------------------------------------------------------

void TKivCanvas3D::SaveClip() {
  // Only one level is kept: a second Clip call before UnClipRectangle saves the already narrowed
  // clip, so the first clip's original region is lost.
  if (!savedClip_) savedClip_ = std::make_unique<SavedClip>();
  const std::optional<gdi::Region>& current = WorkingCanvas().ClipRegion();
  savedClip_->hadClip = current.has_value();
  savedClip_->region = current ? *current : gdi::Region();
}

void TKivCanvas3D::ClipRectangle(const TRect& rect) {
  SaveClip();
  WorkingCanvas().IntersectClipRect(rect);
}

void TKivCanvas3D::ClipEllipse(const TRect& rect) {
  SaveClip();
  WorkingCanvas().IntersectClipEllipse(rect);
}

void TKivCanvas3D::ClipRoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  SaveClip();
  WorkingCanvas().IntersectClipRoundRect(rect, cornerWidth, cornerHeight);
}

void TKivCanvas3D::ClipPolygon(std::span<const TPoint> points) {
  SaveClip();
  WorkingCanvas().IntersectClipPolygon(points.data(), static_cast<int>(points.size()), gdi::ALTERNATE);
}

// Selects the saved region, or no clip when nothing was saved or there was no clip, then drops the
// saved state.
void TKivCanvas3D::UnClipRectangle() {
  if (savedClip_ && savedClip_->hadClip)
    WorkingCanvas().SelectClipRegion(&savedClip_->region);
  else
    WorkingCanvas().SelectClipRegion(nullptr);
  savedClip_.reset();
}

// Clips to the projected outline of a box from z0 to z1. In 2D the rectangle is inset by one pixel
// on the left, top and bottom; for elevation 270 with rotation 270 or 360 a rectangle spanning two
// projected top corners is used; orthogonal views past 90 degrees use a fixed hexagon.
void TKivCanvas3D::ClipCube(const TRect& rect, int z0, int z1) {
  const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
  if (!is3D_) {
    ClipRectangle({l + 1, t + 1, r, b - 1});
    return;
  }
  const TView3DOptions* o = view3DOptions_;
  const int elevation = o ? o->Elevation() : 0;
  const int rotation = o ? o->Rotation() : 0;
  const auto P = [this](int x, int y, int z) { return ProjectPoint(x, y, z); };

  if (elevation == 270 && (rotation == 270 || rotation == 360)) {
    const TPoint a = P(l, t, z0), c = P(r, t, z1);
    ClipRectangle(OrientRect({a.x, a.y, c.x, c.y}));
    return;
  }
  if (isOrthogonal_ && o && o->OrthoAngle() > 90) {
    const TPoint p[6] = {P(l, b, z0), P(l, b, z1), P(l, t, z1), P(r, t, z1), P(r, t, z0), P(r, b, z0)};
    ClipPolygon(p);
    return;
  }
  // Rotated views with rotation below 270 clip nothing and save no clip.
  if (!isOrthogonal_ && rotation < 270) return;

  // For the remaining views the hexagon takes the higher of the right-top-front and left-top-back
  // corners and the further right of right-top-front and right-bottom-back; when the
  // right-bottom-front corner lies left of the left-bottom-front one, the first vertex is pulled
  // over to it.
  const TPoint rightTopFront = P(r, t, z0);
  const TPoint leftTopBack = P(l, t, z1);
  const TPoint rightBottomBack = P(r, b, z1);
  TPoint p[6] = {P(l, b, z0),
                 P(l, t, z0),
                 rightTopFront.y <= leftTopBack.y ? rightTopFront : leftTopBack,
                 P(r, t, z1),
                 rightTopFront.x >= rightBottomBack.x ? rightTopFront : rightBottomBack,
                 P(r, b, z0)};
  if (p[5].x < p[0].x) {
    p[0].x = p[5].x;
    if (rightTopFront.y < p[0].y) p[0].y = rightTopFront.y;
  }
  ClipPolygon(p);
}

// ---- Text --------------------------------------------------------------------------------

TRect TKivCanvas3D::TextRect(int x, int y, std::string_view text) {
  // Width and height include the current font's shadow. Centre and baseline are tested as whole
  // masks before the single right and bottom flags; for example centred text at x 100 with width
  // 40 starts at 80, and baseline text starts one ascent above y.
  const int w = TextWidth(text), h = TextHeight(text);
  const unsigned align = TextAlign();
  int left = x;
  if ((align & gdi::TA_CENTER) == gdi::TA_CENTER)
    left = x - w / 2;
  else if (align & gdi::TA_RIGHT)
    left = x - w;
  int top = y;
  if ((align & gdi::TA_BASELINE) == gdi::TA_BASELINE)
    top = y - WorkingCanvas().GetTextMetrics().Ascent;
  else if (align & gdi::TA_BOTTOM)
    top = y - h;
  return {left, top, left + w, top + h};
}

void TKivCanvas3D::TextOut(int x, int y, std::string_view text) {
  gdi::DeviceContext& dc = WorkingCanvas();
  TKivFont* font = CurrentFont();
  // Without a current font there is no shadow, outline or gradient, only plain text in FontColor.
  if (const TKivShadow* shadow = font ? font->PeekShadow() : nullptr;
      shadow && (shadow->HorizSize() != 0 || shadow->VertSize() != 0)) {
    // A positive size moves the shadow, a negative one the text.
    int sx = x, sy = y;
    // For example a horizontal size of -3 leaves the shadow at x and moves the text to x + 3.
    if (shadow->HorizSize() > 0)
      sx += shadow->HorizSize();
    else
      x -= shadow->HorizSize();
    if (shadow->VertSize() > 0)
      sy += shadow->VertSize();
    else
      y -= shadow->VertSize();
    // The shadow is drawn first so the text covers it; a transparent shadow is blended back over
    // its own text rectangle.
    if (shadow->Color() != clNone) {
      std::unique_ptr<TKivBlend> blend;
      if (shadow->Transparency() > 0) blend = BeginBlending(TextRect(sx, sy, text), shadow->Transparency());
      if (dc.TextColor() != shadow->Color()) dc.SetTextColor(shadow->Color());
      dc.TextOut(sx, sy, text);
      if (blend) EndBlending(std::move(blend));
    }
  }
  if (dc.TextColor() != FontColor()) dc.SetTextColor(FontColor());
  if (font) {
    const TChartHiddenPen* outline = font->PeekOutLine();
    const TKivFontGradient* gradient = font->PeekGradient();
    // A visible outline or gradient sends the text through the path-based OutlineText instead of a
    // plain TextOut.
    if ((outline && outline->Visible()) || (gradient && gradient->Visible())) {
      OutlineText(x, y, text);
      return;
    }
  }
  dc.TextOut(x, y, text);
}

// Needs a current font, which TextOut guarantees. The text is recorded as a path; pen, brush and
// back mode are left as set here.
void TKivCanvas3D::OutlineText(int x, int y, std::string_view text) {
  gdi::DeviceContext& dc = WorkingCanvas();
  TKivFont& font = *CurrentFont();
  const TChartHiddenPen* outline = font.PeekOutLine();
  const bool hasPen = outline && outline->Visible();
  const TKivFontGradient* gradient = font.PeekGradient();

  if (hasPen) {
    AssignVisiblePen(*outline);
  } else {
    gdi::Pen p = Pen();
    p.Style = gdi::PenStyle::Clear;
    SetPen(p);
  }
  SetBrush(SolidBrush(FontColor()));
  SetBackMode(cbmTransparent);

  const auto textPath = [&] {
    dc.BeginPath();
    dc.TextOut(x, y, text);
    dc.EndPath();
  };
  textPath();
  if (gradient && gradient->Visible()) {
    // For an outline gradient the path is widened so the gradient paints the stroked band rather
    // than the glyph interiors.
    if (gradient->Outline()) dc.WidenPath();
    const std::optional<gdi::Region> previous = dc.ClipRegion();
    const TRect area = TextRect(x, y, text);
    // The path becomes the clip, the gradient fills the text rectangle through it, and then the
    // previous clip is restored.
    dc.SelectClipPath();
    {
      TCanvasGradientSink sink(*this);
      gradient->Draw(sink, area);
    }
    dc.SelectClipRegion(previous ? &*previous : nullptr);
    if (gradient->Outline() || !hasPen) return;
    // The path is recorded again so the visible outline can be stroked over the gradient, with a
    // clear brush so the gradient shows through.
    textPath();
    SetBrushStyle(bsClear);
  }
  if (!hasPen) return;
  // Font colour clNone only strokes the outline; any other colour also fills the glyphs with the
  // solid brush set above.
  if (FontColor() == clNone)
    dc.StrokePath();
  else
    dc.StrokeAndFillPath();
}

// Escapement is in tenths of a degree, so 45 becomes 450; one turn is taken off angles above 360.
// The brush is left clear afterwards, and the font is restored.
void TKivCanvas3D::RotateLabel(int x, int y, std::string_view text, double angle) {
  SetBrushStyle(bsClear);
  if (angle > 360) angle -= 360;
  const gdi::Font saved = Font();
  gdi::Font f = saved;
  f.Escapement = f.Orientation = Round(angle * 10);
  f.Quality = gdi::FontQuality::Antialiased;
  // Zoomed text scales the point size, at least 1 point: 10 points at zoom 1.5 becomes 15.
  if (zoomText_ && zoomFactor_ != 1) {
    const int ppi = WorkingCanvas().PixelsPerInch();
    const int size = Round(saved.Points(ppi));
    f.Height = gdi::Font::HeightFromPoints(std::max(1, Round(size * zoomFactor_)), ppi);
  }
  SetFont(f);
  TextOut(x, y, text);
  SetFont(saved);
}

void TKivCanvas3D::RotateLabel3D(int x, int y, int z, std::string_view text, double angle) {
  Project3D(x, y, z);
  RotateLabel(x, y, text, angle);
}

// The font is swapped only when the rounded zoomed size differs: 10 points at zoom 1.04 stays 10
// and is drawn with the current font.
void TKivCanvas3D::TextOut3D(int x, int y, int z, std::string_view text) {
  Project3D(x, y, z);
  if (zoomText_ && zoomFactor_ != 1) {
    const int size = Round(FontSize());
    const int zoomed = std::max(1, Round(size * zoomFactor_));
    if (zoomed != size) {
      const gdi::Font saved = Font();
      SetFontSize(zoomed);
      TextOut(x, y, text);
      SetFont(saved);
      return;
    }
  }
  TextOut(x, y, text);
}

// ---- 3D primitives -----------------------------------------------------------------------

TColor TKivCanvas3D::GetPixel3D(int x, int y, int z) {
  Project3D(x, y, z);
  return GetPixel(x, y);
}

// A one-pixel pen sets the pixel in the given colour; wider pens draw a zero-length line in the
// current pen, where color is not used.
void TKivCanvas3D::SetPixels3D(int x, int y, int z, TColor color) {
  Project3D(x, y, z);
  gdi::DeviceContext& dc = WorkingCanvas();
  if (Pen().Width == 1) {
    dc.SetPixel(x, y, color);
  } else {
    dc.MoveTo(x, y);
    dc.LineTo(x, y);
  }
}

void TKivCanvas3D::MoveTo3D(int x, int y, int z) {
  Project3D(x, y, z);
  WorkingCanvas().MoveTo(x, y);
}

void TKivCanvas3D::LineTo3D(int x, int y, int z) {
  Project3D(x, y, z);
  WorkingCanvas().LineTo(x, y);
}

void TKivCanvas3D::LineWithZ(int x0, int y0, int x1, int y1, int z) {
  Project3D(x0, y0, z);
  Project3D(x1, y1, z);
  Line(x0, y0, x1, y1);
}

void TKivCanvas3D::HorizLine3D(int left, int right, int y, int z) { LineWithZ(left, y, right, y, z); }

void TKivCanvas3D::VertLine3D(int x, int top, int bottom, int z) { LineWithZ(x, top, x, bottom, z); }

// x1 and y1 copy the point before the first projection overwrites x and y.
void TKivCanvas3D::ZLine3D(int x, int y, int z0, int z1) {
  int x1 = x, y1 = y;
  Project3D(x, y, z0);
  Project3D(x1, y1, z1);
  Line(x, y, x1, y1);
}

// The face swept by segment a-b from depth z0 to z1, with vertices ordered around its outline.
void TKivCanvas3D::Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) {
  fourPoints_ = {ProjectPoint(a.x, a.y, z0), ProjectPoint(b.x, b.y, z0), ProjectPoint(b.x, b.y, z1),
                 ProjectPoint(a.x, a.y, z1)};
  PolygonFour();
}

void TKivCanvas3D::PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4, int z) {
  fourPoints_ = {ProjectPoint(p1.x, p1.y, z), ProjectPoint(p2.x, p2.y, z), ProjectPoint(p3.x, p3.y, z),
                 ProjectPoint(p4.x, p4.y, z)};
  PolygonFour();
}

// The first two points are placed at z0, the last two at z1.
void TKivCanvas3D::PlaneFour3D(const TFourPoints& points, int z0, int z1) {
  fourPoints_ = {ProjectPoint(points[0].x, points[0].y, z0), ProjectPoint(points[1].x, points[1].y, z0),
                 ProjectPoint(points[2].x, points[2].y, z1), ProjectPoint(points[3].x, points[3].y, z1)};
  PolygonFour();
}

void TKivCanvas3D::RectangleWithZ(const TRect& rect, int z) {
  fourPoints_ = FourPointsFromRect(rect, z);
  PolygonFour();
}

// Horizontal face at height top, from left to right and across depth; RectangleZ below is the
// vertical face at x = left.
void TKivCanvas3D::RectangleY(int left, int top, int right, int z0, int z1) {
  fourPoints_ = {ProjectPoint(left, top, z0), ProjectPoint(right, top, z0), ProjectPoint(right, top, z1),
                 ProjectPoint(left, top, z1)};
  PolygonFour();
}

void TKivCanvas3D::RectangleZ(int left, int top, int bottom, int z0, int z1) {
  fourPoints_ = {ProjectPoint(left, top, z0), ProjectPoint(left, top, z1), ProjectPoint(left, bottom, z1),
                 ProjectPoint(left, bottom, z0)};
  PolygonFour();
}

// Points are projected into a temporary so the caller's span is untouched.
void TKivCanvas3D::PolygonWithZ(std::span<const TPoint> points, int z) {
  std::vector<TPoint> p(points.size());
  ProjectPoints(points, z, p.data());
  WorkingCanvas().Polygon(p.data(), static_cast<int>(p.size()));
}

void TKivCanvas3D::Polyline(std::span<const TPoint> points, int z) {
  std::vector<TPoint> p(points.size());
  ProjectPoints(points, z, p.data());
  WorkingCanvas().Polyline(p.data(), static_cast<int>(p.size()));
}

void TKivCanvas3D::TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) {
  const TPoint p[3] = {ProjectPoint(p1.x, p1.y, z), ProjectPoint(p2.x, p2.y, z), ProjectPoint(p3.x, p3.y, z)};
  WorkingCanvas().Polygon(p, 3);
}

// Only the first colour is used, as the fill when the brush is not clear; the pen draws the
// outline.
void TKivCanvas3D::Triangle3D(const std::array<TPoint3D, 3>& points, const std::array<TColor, 3>& colors) {
  TPoint p[3];
  for (int i = 0; i < 3; ++i) p[i] = ProjectPoint(points[i].x, points[i].y, points[i].z);
  if (!BrushClear()) SetBrushColor(colors[0]);
  WorkingCanvas().Polygon(p, 3);
}

// The fill is a fan of triangles from the centre, one fewer than the points, drawn with the pen
// cleared so no edges appear between triangles; the outline is then one polyline in the restored
// pen.
void TKivCanvas3D::DrawProjectedEllipse(const TPoint& center, std::span<const TPoint> points) {
  gdi::DeviceContext& dc = WorkingCanvas();
  if (!BrushClear()) {
    const gdi::Pen pen = Pen();
    gdi::Pen clear = pen;
    clear.Style = gdi::PenStyle::Clear;
    SetPen(clear);
    for (std::size_t i = 0; i + 1 < points.size(); ++i) {
      const TPoint triangle[3] = {center, points[i], points[i + 1]};
      dc.Polygon(triangle, 3);
    }
    SetPen(pen);
  }
  if (!PenClear()) dc.Polyline(points.data(), static_cast<int>(points.size()));
}

void TKivCanvas3D::EllipseWithZ(int x1, int y1, int x2, int y2, int z) {
  // In 2D the right and bottom bounds are widened by one so the given rectangle is covered
  // inclusively.
  if (!is3D_) {
    WorkingCanvas().Ellipse(x1, y1, x2 + 1, y2 + 1);
    return;
  }
  // An orthogonal view only shifts and scales, so projecting the two corners keeps the ellipse a
  // device ellipse.
  if (isOrthogonal_) {
    Project3D(x1, y1, z);
    Project3D(x2, y2, z);
    WorkingCanvas().Ellipse(x1, y1, x2, y2);
    return;
  }
  // Rotated: 64 points 9 degrees apart (the outline closes after 40 and runs on).
  const int cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  const int rx = (x2 - x1) / 2, ry = (y2 - y1) / 2;
  TPoint p[64];
  for (int i = 0; i < 64; ++i) {
    const double a = i * 9 * kDegToRad;
    // Offsets are truncated toward zero by the cast before projection.
    p[i] = ProjectPoint(cx + static_cast<int>(std::sin(a) * rx), cy + static_cast<int>(std::cos(a) * ry), z);
  }
  DrawProjectedEllipse(ProjectPoint(cx, cy, z), p);
}

// Point 63 is at 2 pi, the same as point 0, so the outline closes. Each point is rotated by angle
// degrees about the rectangle's centre, then projected; the fan's centre comes from the integer
// RectCenter.
void TKivCanvas3D::RotatedEllipse(const TRect& rect, int z, double angle) {
  const double cx = (rect.left + rect.right) / 2.0, cy = (rect.top + rect.bottom) / 2.0;
  const double rx = (rect.right - rect.left) / 2.0, ry = (rect.bottom - rect.top) / 2.0;
  const double sa = std::sin(angle * kDegToRad), ca = std::cos(angle * kDegToRad);
  TPoint p[64];
  for (int i = 0; i < 64; ++i) {
    const double theta = i * 2 * std::numbers::pi / 63;
    const double px = std::sin(theta) * rx, py = std::cos(theta) * ry;
    p[i] = ProjectPoint(Round(ca * px + sa * py + cx), Round(-sa * px + ca * py + cy), z);
  }
  const TPoint c = RectCenter(rect);
  DrawProjectedEllipse(ProjectPoint(c.x, c.y, z), p);
}

// Drawn as a flat disc at depth z through EllipseWithZ, with the radius rounded to whole pixels.
void TKivCanvas3D::Sphere(int x, int y, int z, double radius) {
  const int r = Round(radius);
  EllipseWithZ(x - r, y - r, x + r, y + r, z);
}

// Each image pixel becomes a projected quadrilateral filled in its colour, with the pen cleared.
// Cell edges come from cumulative rounding, so cells tile without gaps: 3 pixels over width 10
// give right edges 3, 7 and 10. Pen and brush are restored at the end.
void TKivCanvas3D::StretchDrawZ(const TRect& rect, int z, const gdi::Bitmap* image) {
  if (!image || image->Empty()) return;
  const gdi::Pen pen = Pen();
  const gdi::Brush brush = Brush();
  gdi::Pen clear = pen;
  clear.Style = gdi::PenStyle::Clear;
  SetPen(clear);
  SetBrush(SolidBrush(brush.Color));
  const double w = rect.right - rect.left, h = rect.bottom - rect.top;
  const int iw = image->Width(), ih = image->Height();
  int top = rect.top;
  for (int j = 0; j < ih; ++j) {
    const int bottom = rect.top + Round((j + 1) * h / ih);
    int left = rect.left;
    for (int i = 0; i < iw; ++i) {
      const int right = rect.left + Round((i + 1) * w / iw);
      SetBrushColor(image->GetPixel(i, j));
      RectangleWithZ({left, top, right, bottom}, z);
      left = right;
    }
    top = bottom;
  }
  SetPen(pen);
  SetBrush(brush);
}

void TKivCanvas3D::Surface3D(TCanvasSurfaceStyle, bool, int, int, const TCanvasCalcPoints&) {
  // Surface series draw their cells themselves on this canvas.
}

}  // namespace kiv
