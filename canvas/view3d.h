// The 3D view settings of a panel: projection, rotation, perspective, zoom and offsets.
#pragma once

#include <functional>

#include "core/notify.h"

namespace kiv {

class TView3DOptions : public TNotifyPersistent {
 public:
  static const TClassInfo Info;
  const TClassInfo& ClassInfo() const override { return Info; }

  explicit TView3DOptions(TNotifyEvent onChange = {}) : TNotifyPersistent(std::move(onChange)) {}

  // Orthogonal (oblique) projection instead of rotation.
  bool Orthogonal() const { return orthogonal_; }
  void SetOrthogonal(bool v) { Store(orthogonal_, v); }
  // Direction of the depth axis in orthogonal projection, degrees.
  int OrthoAngle() const { return orthoAngle_; }
  void SetOrthoAngle(int v) { Store(orthoAngle_, v); }
  // Rotation about the vertical axis (rotated projection), degrees.
  int Rotation() const { return rotation_; }
  void SetRotation(int v) { Store(rotation_, v); }
  // Rotation about the horizontal axis, degrees.
  int Elevation() const { return elevation_; }
  void SetElevation(int v) { Store(elevation_, v); }
  // Rotation about the viewing axis, degrees.
  int Tilt() const { return tilt_; }
  void SetTilt(int v) { Store(tilt_, v); }
  // Strength of the perspective in percent; 0 switches it off.
  int Perspective() const { return perspective_; }
  void SetPerspective(int v) { Store(perspective_, v); }
  // Scale of the whole chart in percent. A change is first reported to OnZoomed.
  int Zoom() const { return zoom_; }
  void SetZoom(int v);
  // Text grows and shrinks with Zoom.
  bool ZoomText() const { return zoomText_; }
  void SetZoomText(bool v) { Store(zoomText_, v); }
  // Shift of the whole chart in pixels; a change is reported to OnScrolled (true for
  // horizontal, false for vertical).
  int HorizOffset() const { return horizOffset_; }
  void SetHorizOffset(int v);
  int VertOffset() const { return vertOffset_; }
  void SetVertOffset(int v);

  // Depth ratio: 1 when not orthogonal, else tan of OrthoAngle (180 - OrthoAngle above 90).
  double OrthoRatio() const;

  std::function<void(bool horizontal)> OnScrolled;
  std::function<void(int newZoom)> OnZoomed;

  // Copies all ten values, with one change report.
  void Assign(const TPersistent& source) override;

 private:
  bool orthogonal_ = true;
  int orthoAngle_ = 45;
  int rotation_ = 345;
  int elevation_ = 345;
  int tilt_ = 0;
  int perspective_ = 15;
  int zoom_ = 100;
  bool zoomText_ = true;
  int horizOffset_ = 0;
  int vertOffset_ = 0;
};

}  // namespace kiv
