// Framed text boxes: the shape every framed element of a chart draws (legend, titles, axis
// labels, marks, walls, annotations...). The owner positions the box and writes its own
// text inside with the shape's font; the shape draws the box: shadow, fill, frame and
// bevel, optionally rotated or at a depth.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>

#include "canvas/brush.h"
#include "canvas/font.h"
#include "canvas/gradient.h"
#include "canvas/pen.h"
#include "canvas/shadow.h"
#include "core/persistent.h"
#include "core/types.h"
#include "panel/panel.h"

namespace kiv {

class TCanvas3D;

// The bevel inside a box's frame: the panel's bevel kinds.
using TBevelCut = TPanelBevel;

enum TChartObjectShapeStyle : std::uint8_t { fosRectangle, fosRoundRectangle };

inline constexpr const char* ChartObjectShapeStyleNames[] = {"fosRectangle", "fosRoundRectangle"};
static_assert(std::size(ChartObjectShapeStyleNames) == fosRoundRectangle + 1);

// Corner size of rounded boxes, in pixels.
constexpr int KivShapeRoundSize = 16;

// A brush, a pen, a visibility flag and the panel the shape belongs to. Every change of a
// setting repaints the parent panel.
class TKivCustomShapeBrushPen : public TPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivCustomShapeBrushPen(TCustomKivPanel* parent = nullptr);
  ~TKivCustomShapeBrushPen() override;

  TChartBrush* Brush() const { return brush_.get(); }
  // Copies the brush's settings.
  void SetBrush(TChartBrush* brush);
  TCustomKivPanel* Parent() const { return parent_; }
  virtual void SetParent(TCustomKivPanel* parent) { parent_ = parent; }
  TChartPen* Pen() const { return pen_.get(); }
  void SetPen(TChartPen* pen);
  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Asks the parent panel to repaint; nothing without a parent.
  virtual void Repaint();

  void Assign(const TPersistent& source) override;

 protected:
  // Subclasses that fill with another kind of brush pass their own.
  TKivCustomShapeBrushPen(TCustomKivPanel* parent, std::unique_ptr<TChartBrush> brush);
  // The change report of the owned attribute objects.
  TNotifyEvent RepaintOnChange() {
    return [this](TPersistent*) { Repaint(); };
  }

 private:
  std::unique_ptr<TChartBrush> brush_;
  TCustomKivPanel* parent_;
  std::unique_ptr<TChartPen> pen_;
  bool visible_ = true;
};

// The framed box: background colour, bevel, font, shadow, gradient, rounded or square
// corners, transparency and the rectangle to draw in.
class TKivCustomShape : public TKivCustomShapeBrushPen {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TKivCustomShape(TCustomKivPanel* parent = nullptr);
  ~TKivCustomShape() override;

  TBevelCut Bevel() const { return bevel_; }
  void SetBevel(TBevelCut v);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int v);
  // The colour the box is filled with.
  TColor Color() const { return color_; }
  void SetColor(TColor v);
  // The font of the owner's text.
  TKivFont* Font() const { return font_.get(); }
  void SetFont(TKivFont* font);
  // The pen of the frame (the same object as Pen).
  TChartPen* Frame() const { return Pen(); }
  void SetFrame(TChartPen* pen) { SetPen(pen); }
  // Black, 3 pixels: also the values that are not stored.
  TKivShadow* Shadow() const { return shadow_.get(); }
  void SetShadow(TKivShadow* shadow);
  TChartObjectShapeStyle ShapeStyle() const { return shapeStyle_; }
  void SetShapeStyle(TChartObjectShapeStyle v);
  // Percent of the background that shows through the whole box, 0 to 100 (other values
  // are brought into that range).
  int Transparency() const { return transparency_; }
  void SetTransparency(int v);
  // The box is not drawn at all (the owner's text still is).
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  // Created on first read, invisible. Setting none frees it; setting one copies it.
  TKivGradient* Gradient() const;
  void SetGradient(TKivGradient* gradient);
  TKivGradient* PeekGradient() const { return gradient_.get(); }
  // Where the owner wants the box.
  const TRect& ShapeBounds() const { return shapeBounds_; }
  void SetShapeBounds(const TRect& r) { shapeBounds_ = r; }

  // Legacy settings of older chart files: the shadow's colour, and both its sizes.
  void SetShadowColor(TColor color) { shadow_->SetColor(color); }
  void SetShadowSize(int size) { shadow_->SetSize(size); }

  // Draws the box into ShapeBounds on the parent panel's canvas, flat.
  void Draw();
  // Draws the box into rect on the parent panel's canvas, turned by angle degrees
  // (counter-clockwise) around the rect's centre, at depth z. Nothing without a parent.
  void DrawRectRotated(const TRect& rect, double angle = 0, int z = 0);
  // The same on any canvas.
  void DrawRectRotated(TCanvas3D& canvas, const TRect& rect, double angle = 0, int z = 0);

  // The rect's corners (left-top, right-top, right-bottom, left-bottom) turned by angle
  // degrees around its integer centre.
  static std::array<TPoint, 4> RotatedCorners(const TRect& rect, double angle);

 private:
  // The outline of the box: fills with the brush and frames with the pen.
  void DrawOutline(TCanvas3D& canvas, const TRect& rect, double angle, int z) const;
  void FillGradient(TCanvas3D& canvas, const TRect& rect, double angle) const;

  TBevelCut bevel_ = bvNone;
  int bevelWidth_ = 2;
  TColor color_ = clWhite;
  std::unique_ptr<TKivFont> font_;
  std::unique_ptr<TKivShadow> shadow_;
  TChartObjectShapeStyle shapeStyle_ = fosRectangle;
  int transparency_ = 0;
  bool transparent_ = false;
  mutable std::unique_ptr<TKivGradient> gradient_;
  TRect shapeBounds_;
};

// A framed box with every setting published.
class TKivShape : public TKivCustomShape {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }
  using TKivCustomShape::TKivCustomShape;
};

// Registers the shape classes by name. RegisterAll (control/register_all.h) calls it; calling it
// again does no harm.
void RegisterShapeClasses();

// The check box of legend items and list rows: an 11-pixel box with its top-left corner at
// (x, y), filled with backColor, ticked when checked.
void DrawCheckBox(TCanvas3D& canvas, int x, int y, bool checked, TColor backColor = clWindow);

}  // namespace kiv
