/*
 * Draws the framed box behind chart elements and describes its settings for the property system.
 * The scalar setters store a value and repaint the parent panel only when it changes; the owned
 * brush, pen, font, shadow and gradient report their own changes through the same repaint event.
 * DrawRectRotated paints in a fixed order inside one optional blend: shadow, then fill (gradient
 * or brush), then frame, then bevel. DrawOutline chooses between a polygon, a depth rectangle, a
 * rounded rectangle and a plain one. Gradients reach the canvas through ShapeGradientSink, which
 * maps each gradient primitive to canvas brush, pen and clip calls.
 */
#include "panel/shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>

#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "core/propbuild.h"
#include "platform/gdi/device.h"

namespace kiv {

namespace {

using BP = TKivCustomShapeBrushPen;
using CS = TKivCustomShape;

// Read from older chart files, never written.
constexpr TPropInfo kCustomShapeProps[] = {
    prop::LegacyOrdinal<CS, &CS::SetShadowColor>("ShadowColor", TPropKind::Color),
    prop::LegacyOrdinal<CS, &CS::SetShadowSize>("ShadowSize", TPropKind::Integer),
};

// Brush and Visible bind to the base class's accessors. Gradient also names PeekGradient, which
// reads the gradient without creating it.
constexpr TPropInfo kShapeProps[] = {
    prop::Object<BP, &BP::Brush, &BP::SetBrush>("Brush", TChartBrush::Info),
    prop::Object<CS, &CS::Frame, &CS::SetFrame>("Frame", TChartPen::Info),
    prop::Bool<BP, &BP::Visible, &BP::SetVisible>("Visible", true),
    prop::Enum<CS, &CS::Bevel, &CS::SetBevel>("Bevel", PanelBevelNames, bvNone),
    prop::Int<CS, &CS::BevelWidth, &CS::SetBevelWidth>("BevelWidth", 2),
    prop::Color<CS, &CS::Color, &CS::SetColor>("Color", clWhite),
    prop::Object<CS, &CS::Font, &CS::SetFont>("Font", TKivFont::Info),
    prop::Object<CS, &CS::Shadow, &CS::SetShadow>("Shadow", TKivShadow::Info),
    prop::Enum<CS, &CS::ShapeStyle, &CS::SetShapeStyle>("ShapeStyle", ChartObjectShapeStyleNames,
                                                        fosRectangle),
    prop::Int<CS, &CS::Transparency, &CS::SetTransparency>("Transparency", 0),
    prop::Bool<CS, &CS::Transparent, &CS::SetTransparent>("Transparent", false),
    prop::Object<CS, &CS::Gradient, &CS::SetGradient, &CS::PeekGradient>("Gradient", TKivGradient::Info),
};

// Factory that creates a TKivShape by name. An owner that is not a panel, or no owner, gives a
// shape with no parent, and that shape's repaints do nothing.
std::unique_ptr<TPersistent> NewShape(TComponent* owner) {
  return std::make_unique<TKivShape>(dynamic_cast<TCustomKivPanel*>(owner));
}

// Gradient fills on a canvas, through its own (logged) operations.
class ShapeGradientSink final : public TGradientSink {
 public:
  explicit ShapeGradientSink(TCanvas3D& canvas) : c_(canvas) {}

  void FillRect(const TRect& r, TColor color) override {
    Solid(color);
    c_.FillRect(r);
  }
  // Outline only: the brush is cleared so Rectangle draws just a one-pixel solid frame in the
  // given colour.
  void FrameRect(const TRect& r, TColor color) override {
    c_.SetBrushStyle(bsClear);
    c_.SetPenStyle(psSolid);
    c_.SetPenWidth(1);
    c_.SetPenColor(color);
    c_.Rectangle(r);
  }
  // The pen is cleared first so the ellipse gets no outline from whatever pen the canvas held.
  void FillEllipse(const TRect& r, TColor color) override {
    c_.SetPenStyle(psClear);
    Solid(color);
    c_.Ellipse(r);
  }
  void ClipRect(const TRect& r) override { c_.ClipRectangle(r); }
  void ClipRoundRect(const TRect& r, int cornerSize) override { c_.ClipRoundRect(r, cornerSize, cornerSize); }
  // A negative count is treated as zero, which gives an empty span instead of a huge size_t
  // length.
  void ClipPolygon(const TPoint* points, int count) override {
    c_.ClipPolygon(std::span<const TPoint>(points, static_cast<std::size_t>(std::max(count, 0))));
  }
  void UnClip() override { c_.UnClipRectangle(); }
  bool Monochrome() const override { return c_.Monochrome(); }
  // System colour values are turned into plain RGB through the GDI layer, so the gradient receives
  // real colour components.
  TColor ResolveColor(TColor color) const override { return gdi::ColorToRGB(color); }

 private:
  void Solid(TColor color) {
    c_.SetBrushStyle(bsSolid);
    c_.SetBrushColor(color);
  }
  TCanvas3D& c_;
};

// Shifts the whole rect; it places the shadow's copy of the outline.
TRect Offset(const TRect& r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

// Only TKivShape has a Create factory and is registered by name. TKivCustomShape carries the
// legacy shadow properties, which TKivShape's Parent chain reaches.
constinit const TClassInfo TKivCustomShapeBrushPen::Info{
    .Name = "TKivCustomShapeBrushPen", .Parent = &TPersistent::Info, .Props = {}};
constinit const TClassInfo TKivCustomShape::Info{
    .Name = "TKivCustomShape", .Parent = &TKivCustomShapeBrushPen::Info, .Props = kCustomShapeProps};
constinit const TClassInfo TKivShape::Info{
    .Name = "TKivShape", .Parent = &TKivCustomShape::Info, .Create = NewShape, .Props = kShapeProps};

// ---- TKivCustomShapeBrushPen -------------------------------------------------------------

TKivCustomShapeBrushPen::TKivCustomShapeBrushPen(TCustomKivPanel* parent)
    : TKivCustomShapeBrushPen(parent, std::make_unique<TChartBrush>()) {}

// A null brush is replaced by a default TChartBrush, so brush_ and pen_ are both non-null once
// construction ends.
TKivCustomShapeBrushPen::TKivCustomShapeBrushPen(TCustomKivPanel* parent, std::unique_ptr<TChartBrush> brush)
    : brush_(brush ? std::move(brush) : std::make_unique<TChartBrush>()),
      parent_(parent),
      pen_(std::make_unique<TChartPen>()) {
  // Any change to the brush or pen settings repaints the parent through Repaint.
  brush_->SetOnChange(RepaintOnChange());
  pen_->SetOnChange(RepaintOnChange());
}

TKivCustomShapeBrushPen::~TKivCustomShapeBrushPen() = default;

// A null argument is ignored. Otherwise the settings are copied, and this object keeps its own
// brush.
void TKivCustomShapeBrushPen::SetBrush(TChartBrush* brush) {
  if (brush) brush_->Assign(*brush);
}

void TKivCustomShapeBrushPen::SetPen(TChartPen* pen) {
  if (pen) pen_->Assign(*pen);
}

// Setting the current value does not repaint.
void TKivCustomShapeBrushPen::SetVisible(bool v) {
  if (visible_ == v) return;
  visible_ = v;
  Repaint();
}

void TKivCustomShapeBrushPen::Repaint() {
  if (parent_) parent_->Invalidate();
}

// Sources of another class go to TPersistent::Assign. Shape sources are copied property by
// property through AssignProperties.
void TKivCustomShapeBrushPen::Assign(const TPersistent& source) {
  if (dynamic_cast<const TKivCustomShapeBrushPen*>(&source) == nullptr) {
    TPersistent::Assign(source);
    return;
  }
  AssignProperties(*this, source);
}

// ---- TKivCustomShape ---------------------------------------------------------------------

TKivCustomShape::TKivCustomShape(TCustomKivPanel* parent)
    : TKivCustomShapeBrushPen(parent),
      font_(std::make_unique<TKivFont>(RepaintOnChange())),
      shadow_(std::make_unique<TKivShadow>(RepaintOnChange(), clBlack, 3)) {}

TKivCustomShape::~TKivCustomShape() = default;

void TKivCustomShape::SetBevel(TBevelCut v) {
  if (bevel_ == v) return;
  bevel_ = v;
  Repaint();
}

void TKivCustomShape::SetBevelWidth(int v) {
  if (bevelWidth_ == v) return;
  bevelWidth_ = v;
  Repaint();
}

void TKivCustomShape::SetColor(TColor v) {
  if (color_ == v) return;
  color_ = v;
  Repaint();
}

void TKivCustomShape::SetFont(TKivFont* font) {
  if (font) font_->Assign(*font);
}

void TKivCustomShape::SetShadow(TKivShadow* shadow) {
  if (shadow) shadow_->Assign(*shadow);
}

void TKivCustomShape::SetShapeStyle(TChartObjectShapeStyle v) {
  if (shapeStyle_ == v) return;
  shapeStyle_ = v;
  Repaint();
}

// The value is clamped before the comparison: 150 stores 100, -5 stores 0, and setting 120 while
// at 100 does not repaint.
void TKivCustomShape::SetTransparency(int v) {
  v = std::clamp(v, 0, 100);
  if (transparency_ == v) return;
  transparency_ = v;
  Repaint();
}

void TKivCustomShape::SetTransparent(bool v) {
  if (transparent_ == v) return;
  transparent_ = v;
  Repaint();
}

// Creates the gradient lazily on first read. gradient_ is mutable, and the const_cast only serves
// to obtain the non-const RepaintOnChange event.
TKivGradient* TKivCustomShape::Gradient() const {
  if (!gradient_) {
    auto* self = const_cast<TKivCustomShape*>(this);
    gradient_ = std::make_unique<TKivGradient>(self->RepaintOnChange());
  }
  return gradient_.get();
}

// Null frees an existing gradient and repaints; null with no gradient does nothing. A non-null
// argument creates the gradient if needed and copies into it.
void TKivCustomShape::SetGradient(TKivGradient* gradient) {
  if (gradient) {
    Gradient()->Assign(*gradient);
  } else if (gradient_) {
    gradient_.reset();
    Repaint();
  }
}

// ---- Drawing -----------------------------------------------------------------------------

std::array<TPoint, 4> TKivCustomShape::RotatedCorners(const TRect& rect, double angle) {
  // Each corner turns around the integer centre with x' = dx·cos + dy·sin and y' = −dx·sin +
  // dy·cos. Screen y grows downward, so this turns counter-clockwise on screen: at 90 degrees, a
  // point 10 pixels right of the centre lands 10 pixels above it. Each result is rounded to whole
  // pixels.
  const TPoint c = RectCenter(rect);
  const double a = angle * std::numbers::pi / 180, ca = std::cos(a), sa = std::sin(a);
  const auto turn = [&](int x, int y) {
    const double dx = x - c.x, dy = y - c.y;
    return TPoint{Round(dx * ca + dy * sa) + c.x, Round(-dx * sa + dy * ca) + c.y};
  };
  return {turn(rect.left, rect.top), turn(rect.right, rect.top), turn(rect.right, rect.bottom),
          turn(rect.left, rect.bottom)};
}

// Draws flat at depth 0 into ShapeBounds.
void TKivCustomShape::Draw() { DrawRectRotated(shapeBounds_, 0, 0); }

void TKivCustomShape::DrawRectRotated(const TRect& rect, double angle, int z) {
  if (TCustomKivPanel* panel = Parent()) DrawRectRotated(panel->Canvas(), rect, angle, z);
}

// Any non-zero angle draws the turned corners as a polygon and ignores z and the rounded style. A
// canvas with full rotation draws a square rectangle at depth z. Otherwise ShapeStyle picks
// rounded or plain corners.
void TKivCustomShape::DrawOutline(TCanvas3D& canvas, const TRect& rect, double angle, int z) const {
  if (angle != 0) {
    canvas.Polygon(RotatedCorners(rect, angle));
  } else if (canvas.SupportsFullRotation()) {
    canvas.RectangleWithZ(rect, z);
  } else if (shapeStyle_ == fosRoundRectangle) {
    canvas.RoundRect(rect, KivShapeRoundSize, KivShapeRoundSize);
  } else {
    canvas.Rectangle(rect);
  }
}

// Called only when gradient_ exists. An unturned rounded box passes the same corner size that
// DrawOutline uses.
void TKivCustomShape::FillGradient(TCanvas3D& canvas, const TRect& rect, double angle) const {
  ShapeGradientSink sink(canvas);
  if (angle == 0) {
    gradient_->Draw(sink, rect, shapeStyle_ == fosRoundRectangle ? KivShapeRoundSize : 0);
  } else {
    const std::array<TPoint, 4> c = RotatedCorners(rect, angle);
    // The turned corners are copied into a plain four-point array for DrawPolygon.
    const TPoint corners[4] = {c[0], c[1], c[2], c[3]};
    gradient_->DrawPolygon(sink, corners);
  }
}

// Nothing at all is drawn when Transparent is set, not even the shadow or the bevel. The steps
// follow paint order: the shadow under the box, then fill and frame, then the bevel, all inside
// one blend when Transparency is above zero.
void TKivCustomShape::DrawRectRotated(TCanvas3D& canvas, const TRect& rect, double angle, int z) {
  if (transparent_) return;
  // The screen area of a box: the rect, or the bounds of its turned corners.
  const auto area = [angle](const TRect& r) {
    return angle == 0 ? r : RectFromPolygon(RotatedCorners(r, angle));
  };

  std::unique_ptr<TKivBlend> blend;
  // The blend covers the box's screen area, including the bounds of a turned box, and stays open
  // to the end so that fill, frame and bevel blend together.
  if (transparency_ > 0) blend = canvas.BeginBlending(area(rect), transparency_);

  // Shadow: the box outline moved by the shadow's sizes (and the pen's width beyond it).
  if (shadow_->ShouldDraw() && Brush()->Style() != bsClear && !canvas.SupportsFullRotation()) {
    // The shadow is skipped for a clear brush and on canvases with full rotation. Example: a
    // horizontal size of 3 with a visible 2-pixel pen moves the shadow 5 pixels right. A size of 0
    // or less gets no pen width added.
    const bool pen = Pen()->Visible();
    const int dx = shadow_->HorizSize() + (pen && shadow_->HorizSize() > 0 ? Pen()->Width() : 0);
    const int dy = shadow_->VertSize() + (pen && shadow_->VertSize() > 0 ? Pen()->Width() : 0);
    // The shadow is a borderless solid fill in the shadow colour.
    canvas.SetPenStyle(psClear);
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(shadow_->Color());
    const TRect moved = Offset(rect, dx, dy);
    if (shadow_->Transparency() > 0) {
      std::unique_ptr<TKivBlend> shadowBlend = canvas.BeginBlending(area(moved), shadow_->Transparency());
      DrawOutline(canvas, moved, angle, z);
      canvas.EndBlending(std::move(shadowBlend));
      // The canvas blends with the transparency given last: give the box's back to it
      // (an empty area captures nothing).
      if (blend) canvas.BeginBlending(TRect{}, transparency_);
    } else {
      DrawOutline(canvas, moved, angle, z);
    }
  }

  // Fill and frame.
  const TKivGradient* gradient = gradient_.get();
  // A visible gradient replaces the brush fill. The brush is then cleared, so DrawOutline only
  // frames over the gradient.
  if (gradient && gradient->Visible()) {
    FillGradient(canvas, rect, angle);
    canvas.SetBrushStyle(bsClear);
  } else {
    // Otherwise the shape's brush is applied with color_ as its colour.
    canvas.AssignBrush(*Brush(), color_, clNone);
  }
  canvas.AssignVisiblePen(*Pen());
  DrawOutline(canvas, rect, angle, z);

  // The bevel, inside the frame, only when the box is not turned.
  if (angle == 0 && bevel_ != bvNone && bevelWidth_ > 0) {
    // The bevel sits inside the pen. A visible pen of width 0 still insets by 1 pixel; a hidden
    // pen gives no inset.
    const int inset = Pen()->Visible() ? std::max(Pen()->Width(), 1) : 0;
    TRect r{rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset};
    // Lowered puts the shadow colour first and the highlight second, and raised does the reverse.
    // Any other cut uses the highlight for both.
    const TColor highlight = gdi::ColorToRGB(clBtnHighlight), shadow = gdi::ColorToRGB(clBtnShadow);
    canvas.Frame3D(r, bevel_ == bvLowered ? shadow : highlight, bevel_ == bvRaised ? shadow : highlight,
                   bevelWidth_);
  }

  // Closes the box's blend that was opened at the start.
  if (blend) canvas.EndBlending(std::move(blend));
}

// ---- Registration ------------------------------------------------------------------------

void RegisterShapeClasses() { RegisterClasses({&TKivShape::Info}); }

}  // namespace kiv
