/*
 * Defines the default font name and size, the property table that stores and loads a TKivFont, and
 * the font's members. Height is derived from size and pixels per inch. The outline, shadow and
 * gradient sub-objects are created on first read. Setting a sub-object to null frees it and raises
 * Changed; any other value is copied into it. Assign first tries the property-driven copy through
 * Info, then the base class.
 */
#include "canvas/font.h"

#include <cstdlib>
#include <string_view>

#include "core/propbuild.h"

namespace kiv {

namespace {

// The system's primary language is Japanese when the locale variables (in their order of
// precedence) name "ja".
bool SystemLanguageIsJapanese() {
  // The first variable that is set and non-empty decides the answer; a value shorter than two
  // characters is compared whole and so fails.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(var);
    if (value && *value) return std::string_view(value).substr(0, 2) == "ja";
  }
  return false;
}

}  // namespace

// Computed once when the program starts, from the environment at that time.
std::string DefaultFontName = SystemLanguageIsJapanese() ? "MS Sans Serif" : "Arial";
int DefaultFontSize = 8;

namespace {

using F = TKivFont;

constexpr TPropInfo kFontProps[] = {
    prop::Color<F, &F::Color, &F::SetColor>("Color").WithOwnerDefault(prop::DefaultOf<F, &F::DefaultColor>),
    // The default name is the system's (DefaultFontName), known only at run time.
    prop::String<F, &F::Name, &F::SetName>("Name").WithoutDefault().WithStored(
        prop::Stored<F, &F::IsNameStored>),
    // The size in pixels: another name of Size.
    prop::Int<F, &F::Height, &F::SetHeight>("Height").WithStored(StoredNever).WithoutAssign(),
    prop::Int<F, &F::Size, &F::SetSize>("Size").WithOwnerDefault(prop::DefaultOf<F, &F::DefaultSize>),
    prop::Int<F, &F::Charset, &F::SetCharset>("Charset", DefaultCharset).WithIdents(TIntegerIdents::Charset),
    prop::SetOf<F, &F::Style, &F::SetStyle>("Style", FontStyleNames, 0)
        .WithOwnerDefault(prop::DefaultOf<F, &F::DefaultStyle>),
    prop::Int<F, &F::InterCharSize, &F::SetInterCharSize>("InterCharSize", 0),
    prop::Object<F, &F::OutLine, &F::SetOutLine, &F::PeekOutLine>("OutLine", TChartHiddenPen::Info),
    prop::Object<F, &F::Shadow, &F::SetShadow, &F::PeekShadow>("Shadow", TKivShadow::Info),
    prop::Object<F, &F::Gradient, &F::SetGradient, &F::PeekGradient>("Gradient", TKivFontGradient::Info),
};

// Frees an on-demand sub-object (and tells the owner) or copies into it.
template <class T>
void SetSubObject(std::unique_ptr<T>& slot, T* (TKivFont::*get)() const, TKivFont& font, T* value) {
  // A non-null value is copied through the getter, which creates the slot first if needed; null on
  // an empty slot does nothing and raises no change.
  if (value) {
    (font.*get)()->Assign(*value);
  } else if (slot) {
    slot.reset();
    font.Changed();
  }
}

}  // namespace

constinit const TClassInfo TKivFont::Info{.Name = "TKivFont",
                                          .Parent = &TNotifyPersistent::Info,
                                          .Create = prop::New<TKivFont>,
                                          .Props = kFontProps};

TKivFont::TKivFont(TNotifyEvent onChange)
    : TNotifyPersistent(std::move(onChange)),
      name_(DefaultFontName),
      size_(DefaultFontSize),
      defaultSize_(DefaultFontSize) {}

TKivFont::~TKivFont() = default;

// Returned negative; size 8 at 96 pixels per inch gives -Round(10.67) = -11.
int TKivFont::Height() const { return -Round(size_ * static_cast<double>(pixelsPerInch_) / 72.0); }

void TKivFont::SetHeight(int v) {
  if (v == 0) return;  // the device's default height: keep the size
  // The sign is dropped, so -11 and 11 both give Round(11*72/96) = Round(8.25) = 8 at 96 pixels
  // per inch.
  SetSize(Round(std::abs(v) * 72.0 / pixelsPerInch_));
}

TChartHiddenPen* TKivFont::OutLine() const {
  // Created lazily even from a const getter, so the member must be mutable; the new object reports
  // its changes through the font's ForwardTo.
  if (!outLine_) outLine_ = std::make_unique<TChartHiddenPen>(const_cast<TKivFont*>(this)->ForwardTo());
  return outLine_.get();
}

TKivShadow* TKivFont::Shadow() const {
  if (!shadow_) shadow_ = std::make_unique<TKivShadow>(const_cast<TKivFont*>(this)->ForwardTo());
  return shadow_.get();
}

TKivFontGradient* TKivFont::Gradient() const {
  if (!gradient_) gradient_ = std::make_unique<TKivFontGradient>(const_cast<TKivFont*>(this)->ForwardTo());
  return gradient_.get();
}

void TKivFont::SetOutLine(TChartHiddenPen* v) { SetSubObject(outLine_, &TKivFont::OutLine, *this, v); }
void TKivFont::SetShadow(TKivShadow* v) { SetSubObject(shadow_, &TKivFont::Shadow, *this, v); }
void TKivFont::SetGradient(TKivFontGradient* v) { SetSubObject(gradient_, &TKivFont::Gradient, *this, v); }

void TKivFont::Assign(const TPersistent& source) {
  // AssignFrom is tried first with this class's property table; only when it reports false does
  // the base class's Assign run.
  if (!AssignFrom(source, Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
