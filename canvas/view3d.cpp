/*
 * Holds a panel's 3D view settings and publishes them through a property table that names each
 * getter, setter and default. Each setter stores the value and reports the change. Zoom and offset
 * changes also call OnZoomed or OnScrolled. Assign copies every value through the class's property
 * table with those two callbacks detached, so a copy reports only the change.
 */
#include "canvas/view3d.h"

#include <cmath>
#include <numbers>

#include "core/propbuild.h"

namespace kiv {

namespace {

using V = TView3DOptions;

// These defaults match the field initializers in view3d.h; change both together.
constexpr TPropInfo kView3DProps[] = {
    prop::Bool<V, &V::Orthogonal, &V::SetOrthogonal>("Orthogonal", true),
    prop::Int<V, &V::OrthoAngle, &V::SetOrthoAngle>("OrthoAngle", 45),
    prop::Int<V, &V::Rotation, &V::SetRotation>("Rotation", 345),
    prop::Int<V, &V::Elevation, &V::SetElevation>("Elevation", 345),
    prop::Int<V, &V::Tilt, &V::SetTilt>("Tilt", 0),
    prop::Int<V, &V::Perspective, &V::SetPerspective>("Perspective", 15),
    prop::Int<V, &V::Zoom, &V::SetZoom>("Zoom", 100),
    prop::Bool<V, &V::ZoomText, &V::SetZoomText>("ZoomText", true),
    prop::Int<V, &V::HorizOffset, &V::SetHorizOffset>("HorizOffset", 0),
    prop::Int<V, &V::VertOffset, &V::SetVertOffset>("VertOffset", 0),
};

}  // namespace

constinit const TClassInfo TView3DOptions::Info{.Name = "TView3DOptions",
                                                .Parent = &TNotifyPersistent::Info,
                                                .Create = prop::New<TView3DOptions>,
                                                .Props = kView3DProps};

void TView3DOptions::SetZoom(int v) {
  if (v == zoom_) return;
  // The callback runs before zoom_ is stored, so a handler reading Zoom() still sees the old value
  // and gets the new one as its argument.
  if (OnZoomed) OnZoomed(v);
  zoom_ = v;
  Changed();
}

void TView3DOptions::SetHorizOffset(int v) {
  if (v == horizOffset_) return;
  horizOffset_ = v;
  Changed();
  // Unlike SetZoom, the scroll report comes after the value is stored and the change reported.
  if (OnScrolled) OnScrolled(true);
}

void TView3DOptions::SetVertOffset(int v) {
  if (v == vertOffset_) return;
  vertOffset_ = v;
  Changed();
  if (OnScrolled) OnScrolled(false);
}

double TView3DOptions::OrthoRatio() const {
  if (!orthogonal_) return 1.0;
  // Angles above 90 are mirrored. For example, 135 becomes 45, and tan 45° gives a ratio of 1. An
  // angle of 60 gives about 1.732.
  const int angle = orthoAngle_ > 90 ? 180 - orthoAngle_ : orthoAngle_;
  return std::tan(angle * std::numbers::pi / 180.0);
}

void TView3DOptions::Assign(const TPersistent& source) {
  if (&source == this) return;
  // A copy is not a zoom or a scroll by the user: the events stay quiet.
  auto zoomed = std::move(OnZoomed);
  auto scrolled = std::move(OnScrolled);
  // A moved-from std::function is valid but unspecified, so both callbacks are cleared explicitly.
  OnZoomed = nullptr;
  OnScrolled = nullptr;
  bool assigned = false;
  try {
    assigned = AssignFrom(source, Info);
  } catch (...) {
    // The callbacks are restored before rethrowing, so a failed copy does not leave the object
    // silent.
    OnZoomed = std::move(zoomed);
    OnScrolled = std::move(scrolled);
    throw;
  }
  OnZoomed = std::move(zoomed);
  OnScrolled = std::move(scrolled);
  // When AssignFrom reports that it copied nothing, the base class's Assign handles the source.
  if (!assigned) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
