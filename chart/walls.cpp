/*
 * Defines the published settings, class infos and constructors of the chart walls. A single
 * property list, varied by two flags, gives each class defaults that match what its constructor
 * sets. Color takes its default from the wall's own DefaultColor at run time, so one table serves
 * the left and bottom walls, which share TChartWall but not a colour. TChartWalls holds one of
 * each wall by value, and Assign copies each one from the same wall of another set.
 */
#include "chart/walls.h"

#include "core/propbuild.h"

namespace kiv {

namespace {

using BP = TKivCustomShapeBrushPen;
using CS = TKivCustomShape;
using CW = TCustomChartWall;

// The published settings; Transparent and Visible differ per wall in their defaults.
#define KIV_WALL_PROPS(transparent, visible)                                                                \
  prop::Object<BP, &BP::Brush, &BP::SetBrush>("Brush", TChartBrush::Info),                                  \
      prop::Color<CS, &CS::Color, &CS::SetColor>("Color").WithOwnerDefault(                                 \
          prop::DefaultOf<CW, &CW::DefaultColor>),                                                          \
      prop::Bool<CW, &CW::Dark3D, &CW::SetDark3D>("Dark3D", true),                                          \
      prop::Object<CS, &CS::Gradient, &CS::SetGradient, &CS::PeekGradient>("Gradient", TKivGradient::Info), \
      prop::Object<BP, &BP::Pen, &BP::SetPen>("Pen", TChartPen::Info),                                      \
      prop::Int<CW, &CW::Size, &CW::SetSize>("Size", 0),                                                    \
      prop::Int<CS, &CS::Transparency, &CS::SetTransparency>("Transparency", 0),                            \
      prop::Bool<CS, &CS::Transparent, &CS::SetTransparent>("Transparent", transparent),                    \
      prop::Bool<BP, &BP::Visible, &BP::SetVisible>("Visible", visible)

// Plain walls are opaque and shown, the back wall is transparent, and the right wall is hidden,
// each matching its constructor.
constexpr TPropInfo kWallProps[] = {KIV_WALL_PROPS(false, true)};
constexpr TPropInfo kBackWallProps[] = {KIV_WALL_PROPS(true, true)};
constexpr TPropInfo kRightWallProps[] = {KIV_WALL_PROPS(false, false)};

#undef KIV_WALL_PROPS

std::unique_ptr<TPersistent> NewWall(TComponent* owner) {
  // A TChartWall created by name starts with white as its default colour.
  return std::make_unique<TChartWall>(dynamic_cast<TCustomKivPanel*>(owner), clWhite);
}
std::unique_ptr<TPersistent> NewBackWall(TComponent* owner) {
  return std::make_unique<TChartBackWall>(dynamic_cast<TCustomKivPanel*>(owner));
}
std::unique_ptr<TPersistent> NewRightWall(TComponent* owner) {
  return std::make_unique<TChartRightWall>(dynamic_cast<TCustomKivPanel*>(owner));
}

constexpr TColor kLightYellow = 0x80FFFF;  // 255, 255, 128

}  // namespace

// The base wall has no factory and no properties; TChartWall carries the full list.
constinit const TClassInfo TCustomChartWall::Info{
    .Name = "TCustomChartWall", .Parent = &TKivCustomShape::Info, .Props = {}};
constinit const TClassInfo TChartWall::Info{
    .Name = "TChartWall", .Parent = &TCustomChartWall::Info, .Create = NewWall, .Props = kWallProps};
constinit const TClassInfo TChartBackWall::Info{
    .Name = "TChartBackWall", .Parent = &TChartWall::Info, .Create = NewBackWall, .Props = kBackWallProps};
constinit const TClassInfo TChartRightWall::Info{
    .Name = "TChartRightWall", .Parent = &TChartWall::Info, .Create = NewRightWall, .Props = kRightWallProps};

TCustomChartWall::TCustomChartWall(TCustomKivPanel* parent, TColor defaultColor)
    : TKivCustomShape(parent), defaultColor_(defaultColor) {
  // The colour starts equal to the default, so it is stored only after a change.
  SetColor(defaultColor);
}

void TCustomChartWall::SetSize(int v) {
  // An unchanged value returns early, so it causes no repaint.
  if (size_ == v) return;
  size_ = v;
  Repaint();
}

void TCustomChartWall::SetDark3D(bool v) {
  if (dark3D_ == v) return;
  dark3D_ = v;
  Repaint();
}

bool TCustomChartWall::ApplyDark() const {
  // Dark3D alone is not enough: with a clear brush, or a brush image, the sides stay undarkened.
  return dark3D_ && Brush()->Style() != bsClear && !Brush()->HasImage();
}

TChartBackWall::TChartBackWall(TCustomKivPanel* parent) : TChartWall(parent, clSilver) {
  // This runs after the base constructor, so the back wall ends up transparent, matching the
  // default in kBackWallProps.
  SetTransparent(true);
}

TChartRightWall::TChartRightWall(TCustomKivPanel* parent) : TChartWall(parent, clSilver) {
  // The right wall is hidden here, matching the default of false in kRightWallProps.
  SetVisible(false);
}

TChartWalls::TChartWalls(TCustomKivPanel* parent)
    : back_(parent), left_(parent, kLightYellow), bottom_(parent, clWhite), right_(parent) {}

void TChartWalls::Assign(const TChartWalls& source) {
  // Each wall is copied from the same wall of the source, through the wall's own Assign.
  back_.Assign(source.back_);
  left_.Assign(source.left_);
  bottom_.Assign(source.bottom_);
  right_.Assign(source.right_);
}

}  // namespace kiv
