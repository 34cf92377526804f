/*
 * Extends the kiv panel with a gradient fill, a background picture and an XOR-drawn zoom
 * rectangle, and registers their properties. The gradient and picture are created on first use by
 * their getters, each with a change callback into CanvasChanged. Their setters copy from the given
 * object, or on null free the owned one and repaint. PanelPaint fills the parent colour behind any
 * shadow and shrinks the rect by the shadow size. It then fills the background, draws the picture
 * unless it is set to go inside, and adds bevels when the canvas lacks full rotation.
 */
#include <algorithm>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "core/propbuild.h"
#include "panel/panel.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/window/window.h"

namespace kiv {

namespace {

using E = TCustomKivPanelExtended;

// The last three entries give only a setter and no getter.
const TPropInfo kExtendedProps[] = {
    prop::Enum<E, &E::AllowPanning, &E::SetAllowPanning>("AllowPanning", PanningModeNames, pmBoth),
    prop::Bool<E, &E::BackImageInside, &E::SetBackImageInside>("BackImageInside", false),
    prop::Enum<E, &E::BackImageMode, &E::SetBackImageMode>("BackImageMode", BackImageModeNames, pbmStretch),
    prop::Object<E, &E::Gradient, &E::SetGradient, &E::PeekGradient>("Gradient", TKivGradient::Info),
    prop::Object<E, &E::Zoom, &E::SetZoom>("Zoom", TKivZoom::Info),
    prop::Object<E, &E::BackImage, &E::SetBackImage, &E::PeekBackImage>("BackImage", TPicture::Info),
    // Another name of BackImage.Transparent.
    prop::Bool<E, &E::BackImageTransp, &E::SetBackImageTransp>("BackImageTransp", false).WithoutAssign(),
    prop::LegacyOrdinal<E, &E::SetAllowZoom>("AllowZoom", TPropKind::Boolean),
    prop::LegacyOrdinal<E, &E::SetAnimatedZoom>("AnimatedZoom", TPropKind::Boolean),
    prop::LegacyOrdinal<E, &E::SetAnimatedZoomSteps>("AnimatedZoomSteps", TPropKind::Integer),
};

// The image drawn flat at rect's corner (stretched into rect when asked), with its
// transparent colour (the bottom-left pixel) left out when the picture says so.
void DrawImage(TCanvas3D& c, const TRect& r, const gdi::Bitmap& image, bool transparent, bool stretch) {
  if (transparent) {
    // Unstretched, the destination keeps the image's own size: a 32x16 image at (10,5) covers
    // (10,5)-(42,21).
    const TRect dest = stretch ? r : TRect{r.left, r.top, r.left + image.Width(), r.top + image.Height()};
    c.Handle().TransparentDraw(dest, image, image.GetPixel(0, image.Height() - 1));
  } else if (stretch) {
    c.StretchDraw(r, &image);
  } else {
    c.Draw(r.left, r.top, &image);
  }
}

}  // namespace

constinit const TClassInfo TCustomKivPanelExtended::Info{
    .Name = "TCustomKivPanelExtended", .Parent = &TCustomKivPanel::Info, .Props = kExtendedProps};

// Zoom is created here, unlike the gradient and picture, so SetZoom and DrawZoomRectangle never
// need a null check.
TCustomKivPanelExtended::TCustomKivPanelExtended(TComponent* owner)
    : TCustomKivPanel(owner), zoom_(std::make_unique<TKivZoom>()) {}

// The owned objects are freed explicitly, before the base panel part is destroyed.
TCustomKivPanelExtended::~TCustomKivPanelExtended() {
  zoom_.reset();
  gradient_.reset();
  backImage_.reset();
}

void TCustomKivPanelExtended::SetBackImageInside(bool v) {
  // Equal values return early so no repaint is queued.
  if (backImageInside_ == v) return;
  backImageInside_ = v;
  Invalidate();
}

void TCustomKivPanelExtended::SetBackImageMode(TKivBackImageMode v) {
  if (backImageMode_ == v) return;
  backImageMode_ = v;
  Invalidate();
}

TKivGradient* TCustomKivPanelExtended::Gradient() const {
  if (!gradient_) {
    // The const getter must create the object, hence the cast; the callback holds a raw panel
    // pointer, and the panel owns the gradient.
    auto* self = const_cast<TCustomKivPanelExtended*>(this);
    gradient_ = std::make_unique<TKivGradient>([self](TPersistent* sender) { self->CanvasChanged(sender); });
  }
  return gradient_.get();
}

void TCustomKivPanelExtended::SetGradient(TCustomKivGradient* gradient) {
  // A non-null source is copied into this panel's own gradient, created if needed, so the caller
  // keeps ownership of its object; null frees ours and repaints only if one existed.
  if (gradient) {
    Gradient()->Assign(*gradient);
  } else if (gradient_) {
    gradient_.reset();
    Invalidate();
  }
}

TPicture* TCustomKivPanelExtended::BackImage() const {
  if (!backImage_) {
    auto* self = const_cast<TCustomKivPanelExtended*>(this);
    backImage_ = std::make_unique<TPicture>([self](TPersistent* sender) { self->CanvasChanged(sender); });
  }
  return backImage_.get();
}

void TCustomKivPanelExtended::SetBackImage(TPicture* picture) {
  if (picture) {
    BackImage()->Assign(*picture);
  } else if (backImage_) {
    backImage_.reset();
    Invalidate();
  }
}

// Reads backImage_ directly so that asking does not create an empty picture.
bool TCustomKivPanelExtended::BackImageTransp() const { return backImage_ && backImage_->Transparent(); }

void TCustomKivPanelExtended::SetBackImageTransp(bool v) {
  // Transparency belongs to the image's graphic: without one there is nothing to set.
  if (backImage_ && backImage_->HasGraphic()) backImage_->SetTransparent(v);
}

void TCustomKivPanelExtended::SetZoom(TKivZoom* zoom) {
  // Null is ignored; the owned zoom is kept.
  if (zoom) zoom_->Assign(*zoom);
}

// ---- Drawing ------------------------------------------------------------------------------

void TCustomKivPanelExtended::AfterDraw() {
  if (OnAfterDraw) OnAfterDraw(this);
}

void TCustomKivPanelExtended::PanelPaint(const TRect& rect) {
  TCanvas3D& c = Canvas();
  TRect r = rect;
  const TKivShadow& shadow = *Shadow();
  if (shadow.HorizSize() != 0 || shadow.VertSize() != 0) {
    // The area behind the shadow takes the parent window's colour, or the panel's own without a
    // parent; clNone leaves it unpainted.
    const TColor back = ParentWindow() ? ParentWindow()->Color() : Color();
    if (back != clNone) {
      c.SetPenStyle(psClear);
      c.SetBrushStyle(bsSolid);
      c.SetBrushColor(back);
      c.FillRect(r);
    }
    // E.g. a 100x50 rect with a 4x3 shadow leaves a 96x47 panel body, and the shadow is drawn
    // against it.
    r.right -= shadow.HorizSize();
    r.bottom -= shadow.VertSize();
    shadow.DrawRect(c, r);
  }

  FillBackground(r);
  // With backImageInside_ set, the picture is left out of this pass.
  if (backImage_ && !backImageInside_) DrawBackImage(r, 0);
  if (!c.SupportsFullRotation()) DrawPanelBevels(r);
}

void TCustomKivPanelExtended::FillBackground(const TRect& rect) {
  // The gradient is used only when it exists and is visible; otherwise the plain panel colour
  // fills the rect.
  if (gradient_ && gradient_->Visible()) {
    TCanvasGradientSink sink(Canvas());
    gradient_->Draw(sink, rect);
  } else {
    FillPanelColor(rect);
  }
}

void TCustomKivPanelExtended::DrawBackImage(const TRect& rect, int z) {
  if (!backImage_ || !backImage_->HasGraphic()) return;
  const gdi::Bitmap& image = *backImage_->Graphic();
  const bool transparent = backImage_->Transparent();
  TCanvas3D& c = Canvas();

  // Stretch: with no depth it fills rect; an orthogonal view draws flat into the projected rect;
  // otherwise it uses depth-aware StretchDrawZ.
  if (backImageMode_ == pbmStretch) {
    if (z <= 0)
      DrawImage(c, rect, image, transparent, true);
    else if (c.IsOrthogonal())
      DrawImage(c, c.Calc3DRect(rect, z), image, transparent, true);
    else
      c.StretchDrawZ(rect, z, &image);
    return;
  }

  const bool clip = CanClip();
  if (clip) {
    // Any nonzero z clips to a cube from depth 0 to Width3D instead of a flat rectangle.
    if (z == 0)
      c.ClipRectangle(rect);
    else
      c.ClipCube(rect, 0, Width3D());
  }
  TRect r = rect;
  // Flat means plain 2D drawing is enough: no depth, or an orthogonal projection already applied
  // to r.
  const bool flat = z <= 0 || c.IsOrthogonal();
  if (z > 0 && c.IsOrthogonal()) {
    r = c.Calc3DRect(rect, z);
    if (!View3D()) {
      ++r.top;
      ++r.bottom;
    }
  }

  const int w = image.Width(), h = image.Height();
  if (backImageMode_ == pbmTile) {
    // E.g. a 100-wide rect with a 30-wide image tiles at x = 0, 30, 60, 90; the last cell reaches
    // 120, past the rect, and is cut only when clipping is on.
    for (int y = 0; y < r.Height(); y += h) {
      for (int x = 0; x < r.Width(); x += w) {
        const TRect cell{r.left + x, r.top + y, r.left + x + w, r.top + y + h};
        if (flat)
          DrawImage(c, cell, image, transparent, false);
        else
          c.StretchDrawZ(cell, z, &image);
      }
    }
  } else {
    FillBackground(r);
    // Centres the image: with w = 50 and a 30-wide rect, dx = 10 and drawing starts 10 px left;
    // with w = 20, dx = -5 and it starts 5 px in.
    const int dx = (w - r.Width()) / 2, dy = (h - r.Height()) / 2;
    r = {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
    if (z >= 1 && !c.IsOrthogonal())
      c.StretchDrawZ({r.left, r.top, r.left + w, r.top + h}, z, &image);
    else
      DrawImage(c, r, image, transparent, false);
  }
  if (clip) c.UnClipRectangle();
}

void TCustomKivPanelExtended::DrawZoomRectangle() {
  TCanvas3D& c = Canvas();
  const TColor back = gdi::ColorToRGB(GetBackColor()) & 0xFFFFFF;
  // Within 24 bits, 0xFFFFFF - back is the bitwise complement of back. Under the NotXor pen, a pen
  // colour p XORed with it shows as p over the background, and drawing the same rectangle twice
  // restores the pixels.
  const TColor inverse = 0xFFFFFF - back;
  TKivZoomBrush* brush = zoom_->PeekBrush();
  if (brush)
    SetBrushCanvas(brush->Color() ^ inverse, *brush, back);
  else
    c.SetBrushStyle(bsClear);
  TKivZoomPen& pen = *zoom_->Pen();
  pen.SetMode(pmNotXor);
  c.AssignVisiblePen(pen, pen.Color() ^ inverse);
  // With no brush or a clear brush, the gaps in styled lines are left unfilled.
  if (!brush || brush->Style() == bsClear) c.SetBackMode(cbmTransparent);
  c.Rectangle(zoom_->X0, zoom_->Y0, zoom_->X1, zoom_->Y1);
  // Drawn straight on the window: tell whoever shows it (outline included).
  Window().Present({std::min(zoom_->X0, zoom_->X1), std::min(zoom_->Y0, zoom_->Y1),
                    std::max(zoom_->X0, zoom_->X1) + 1, std::max(zoom_->Y0, zoom_->Y1) + 1});
}

void TCustomKivPanelExtended::UndoZoom() {
  // The event runs while zoomed_ is still true.
  if (OnUndoZoom) OnUndoZoom(this);
  Invalidate();
  zoomed_ = false;
}

}  // namespace kiv
