/*
 * Registers the pen classes with their property tables; the small constexpr helpers build the
 * Color, Width and Style entries so derived pens can restate them with their own defaults. Assign
 * copies through the TChartPen property set and otherwise falls back to the base class.
 */
#include "canvas/pen.h"

#include "core/propbuild.h"

namespace kiv {

namespace {

using P = TChartPen;

// Each helper yields the same property under the same name with only the default changed.
constexpr TPropInfo ColorProp(TColor def) { return prop::Color<P, &P::Color, &P::SetColor>("Color", def); }
constexpr TPropInfo WidthProp(int def) { return prop::Int<P, &P::Width, &P::SetWidth>("Width", def); }
constexpr TPropInfo StyleProp(TPenStyle def) {
  return prop::Enum<P, &P::Style, &P::SetStyle>("Style", PenStyleNames, def);
}

// Visible and EndStyle compare against the pen's DefaultVisible and DefaultEndStyle, so an owner
// can change which value goes unstored; the other entries have fixed defaults.
constexpr TPropInfo kPenProps[] = {
    ColorProp(clBlack),
    WidthProp(1),
    StyleProp(psSolid),
    prop::Enum<P, &P::Mode, &P::SetMode>("Mode", PenModeNames, pmCopy),
    prop::Bool<P, &P::Visible, &P::SetVisible>("Visible").WithOwnerDefault(
        prop::DefaultOf<P, &P::DefaultVisible>),
    prop::Bool<P, &P::SmallDots, &P::SetSmallDots>("SmallDots", false),
    prop::Enum<P, &P::EndStyle, &P::SetEndStyle>("EndStyle", PenEndStyleNames)
        .WithOwnerDefault(prop::DefaultOf<P, &P::DefaultEndStyle>),
};
// Each table restates only the properties whose default differs from kPenProps, such as Width 2
// instead of 1 for the axis pen.
constexpr TPropInfo kDottedGrayProps[] = {ColorProp(clGray), StyleProp(psDot)};
constexpr TPropInfo kDarkGrayProps[] = {ColorProp(clGray)};
constexpr TPropInfo kWhiteProps[] = {ColorProp(clWhite)};
constexpr TPropInfo kAxisProps[] = {WidthProp(2)};

}  // namespace

constinit const TClassInfo TChartPen::Info{.Name = "TChartPen",
                                           .Parent = &TNotifyPersistent::Info,
                                           .Create = prop::New<TChartPen>,
                                           .Props = kPenProps};
// TChartHiddenPen declares no properties of its own.
constinit const TClassInfo TChartHiddenPen::Info{
    .Name = "TChartHiddenPen", .Parent = &TChartPen::Info, .Create = prop::New<TChartHiddenPen>, .Props = {}};
constinit const TClassInfo TDottedGrayPen::Info{.Name = "TDottedGrayPen",
                                                .Parent = &TChartPen::Info,
                                                .Create = prop::New<TDottedGrayPen>,
                                                .Props = kDottedGrayProps};
constinit const TClassInfo TDarkGrayPen::Info{.Name = "TDarkGrayPen",
                                              .Parent = &TChartPen::Info,
                                              .Create = prop::New<TDarkGrayPen>,
                                              .Props = kDarkGrayProps};
constinit const TClassInfo TWhitePen::Info{
    .Name = "TWhitePen", .Parent = &TChartPen::Info, .Create = prop::New<TWhitePen>, .Props = kWhiteProps};
constinit const TClassInfo TChartAxisPen::Info{.Name = "TChartAxisPen",
                                               .Parent = &TChartPen::Info,
                                               .Create = prop::New<TChartAxisPen>,
                                               .Props = kAxisProps};

// Copies through the TChartPen property set; when AssignFrom returns false the base class's Assign
// handles the source.
void TChartPen::Assign(const TPersistent& source) {
  if (!AssignFrom(source, TChartPen::Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
