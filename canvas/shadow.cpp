#include "canvas/shadow.h"

#include <algorithm>

#include "core/propbuild.h"

namespace kiv {

namespace {

using S = TKivShadow;

constexpr TPropInfo kShadowProps[] = {
    prop::Color<S, &S::Color, &S::SetColor>("Color").WithStored(prop::Stored<S, &S::IsColorStored>),
    prop::Int<S, &S::HorizSize, &S::SetHorizSize>("HorizSize").WithStored(prop::Stored<S, &S::IsHorizSizeStored>),
    prop::Int<S, &S::VertSize, &S::SetVertSize>("VertSize").WithStored(prop::Stored<S, &S::IsVertSizeStored>),
    prop::Int<S, &S::Transparency, &S::SetTransparency>("Transparency", 0),
};

}  // namespace

constinit const TClassInfo TKivShadow::Info{
    .Name = "TKivShadow", .Parent = &TNotifyPersistent::Info, .Create = prop::New<TKivShadow>, .Props = kShadowProps};

TKivShadow::TKivShadow(TNotifyEvent onChange, TColor defaultColor, int defaultSize)
    : TNotifyPersistent(std::move(onChange)),
      color_(defaultColor),
      horizSize_(defaultSize),
      vertSize_(defaultSize),
      defaultColor_(defaultColor),
      defaultSize_(defaultSize) {}

void TKivShadow::SetTransparency(int v) { Store(transparency_, std::clamp(v, 0, 100)); }

void TKivShadow::SetSize(int v) {
  BeginUpdate();
  SetHorizSize(v);
  SetVertSize(v);
  EndUpdate();
}

void TKivShadow::RectStrips(const TRect& r, TRect& below, TRect& right) const {
  below = {r.left + horizSize_, r.bottom, r.right + horizSize_, r.bottom + vertSize_};
  right = {r.right, r.top + vertSize_, r.right + horizSize_, r.bottom + vertSize_};
}

void TKivShadow::Assign(const TPersistent& source) {
  if (!AssignFrom(source, Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
