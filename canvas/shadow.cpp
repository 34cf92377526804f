/*
 * Implements TKivShadow: its property table and class info, the constructor that seeds the values
 * from the owner's defaults, the clamped and grouped setters, the strip geometry and the drawing.
 * DrawRect and DrawEllipse return early unless ShouldDraw holds. Otherwise they build a local
 * ShadowPainting that sets the brush and pen and may start blending, then fill. The blend ends
 * when that object is destroyed at the end of the draw call.
 */
#include "canvas/shadow.h"

#include <algorithm>
#include <memory>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/pen.h"
#include "core/propbuild.h"

namespace kiv {

namespace {

using S = TKivShadow;

// Colour and both offsets take their defaults from the owning shadow's DefaultColor and
// DefaultSize; Transparency has the fixed default 0.
constexpr TPropInfo kShadowProps[] = {
    prop::Color<S, &S::Color, &S::SetColor>("Color").WithOwnerDefault(prop::DefaultOf<S, &S::DefaultColor>),
    prop::Int<S, &S::HorizSize, &S::SetHorizSize>("HorizSize")
        .WithOwnerDefault(prop::DefaultOf<S, &S::DefaultSize>),
    prop::Int<S, &S::VertSize, &S::SetVertSize>("VertSize")
        .WithOwnerDefault(prop::DefaultOf<S, &S::DefaultSize>),
    prop::Int<S, &S::Transparency, &S::SetTransparency>("Transparency", 0),
};

}  // namespace

constinit const TClassInfo TKivShadow::Info{.Name = "TKivShadow",
                                            .Parent = &TNotifyPersistent::Info,
                                            .Create = prop::New<TKivShadow>,
                                            .Props = kShadowProps};

// The values start equal to the defaults, so a new shadow differs from its defaults in nothing.
TKivShadow::TKivShadow(TNotifyEvent onChange, TColor defaultColor, int defaultSize)
    : TNotifyPersistent(std::move(onChange)),
      color_(defaultColor),
      horizSize_(defaultSize),
      vertSize_(defaultSize),
      defaultColor_(defaultColor),
      defaultSize_(defaultSize) {}

// For example, 150 is stored as 100 and -5 as 0.
void TKivShadow::SetTransparency(int v) { Store(transparency_, std::clamp(v, 0, 100)); }

void TKivShadow::SetSize(int v) {
  BeginUpdate();
  SetHorizSize(v);
  SetVertSize(v);
  EndUpdate();
}

// Example: r = (10,20,30,40), H = 3, V = 2 gives below (13,40,33,42) and right (30,22,33,42); both
// cover the corner square x 30..33, y 40..42.
void TKivShadow::RectStrips(const TRect& r, TRect& below, TRect& right) const {
  below = {r.left + horizSize_, r.bottom, r.right + horizSize_, r.bottom + vertSize_};
  right = {r.right, r.top + vertSize_, r.right + horizSize_, r.bottom + vertSize_};
}

namespace {

// Solid brush of the shadow colour, clear pen, and blending when transparent.
class ShadowPainting {
 public:
  ShadowPainting(TCanvas3D& canvas, TColor color, int transparency, const TRect& area) : canvas_(canvas) {
    canvas.SetBrushStyle(bsSolid);
    canvas.SetBrushColor(color);
    canvas.SetPenStyle(psClear);
    // With transparency 0, blend_ stays empty and the destructor does nothing.
    if (transparency > 0) blend_ = canvas.BeginBlending(area, transparency);
  }
  ~ShadowPainting() {
    if (blend_) canvas_.EndBlending(std::move(blend_));
  }

 private:
  TCanvas3D& canvas_;
  std::unique_ptr<TKivBlend> blend_;
};

}  // namespace

void TKivShadow::DrawRect(TCanvas3D& canvas, const TRect& r) const {
  if (!ShouldDraw()) return;
  // The blend area is the moved rectangle projected at depth 0, which contains both strips.
  const ShadowPainting painting(canvas, color_, transparency_, canvas.CalcRect3D(Moved(r), 0));
  TRect below, right;
  RectStrips(r, below, right);
  canvas.FillRect(below);
  canvas.FillRect(right);
}

void TKivShadow::DrawEllipse(TCanvas3D& canvas, const TRect& r, int z) const {
  if (!ShouldDraw()) return;
  const TRect moved = Moved(r);
  const ShadowPainting painting(canvas, color_, transparency_, canvas.CalcRect3D(moved, z));
  canvas.EllipseWithZ(moved.left, moved.top, moved.right, moved.bottom, z);
}

void TKivShadow::Assign(const TPersistent& source) {
  if (!AssignFrom(source, Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
