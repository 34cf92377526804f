/*
 * Wraps a gdi::DeviceContext, the working canvas, and uses a 1 x 1 bitmap device whenever none is
 * set, so working_ is never null. The setters turn the chart's pen, brush and font styles into
 * device values and select a change only when it differs from the current one. AssignBrush,
 * AssignVisiblePen and AssignFont apply chart attribute objects and honour monochrome output.
 * TKivBlend copies the pixels under a rectangle before drawing; DoBlend then mixes the newly drawn
 * pixels back toward that copy by a transparency percentage, or ends a device layer when the copy
 * could not be taken.
 */
#include "canvas/canvas.h"

#include <algorithm>
#include <cstdlib>

#include "canvas/brush.h"
#include "canvas/colors.h"
#include "canvas/font.h"
#include "canvas/geometry.h"
#include "canvas/pen.h"
#include "platform/gdi/bitmap.h"

namespace kiv {

namespace {

// Device pen style of each TPenStyle, and end cap of each TPenEndStyle, in their order.
constexpr gdi::PenStyle kPenStyles[] = {
    gdi::PenStyle::Solid,      gdi::PenStyle::Dash,  gdi::PenStyle::Dot,        gdi::PenStyle::DashDot,
    gdi::PenStyle::DashDotDot, gdi::PenStyle::Clear, gdi::PenStyle::InsideFrame};
// The end caps follow the order of TPenEndStyle, with esFlat last.
constexpr gdi::PenEndCap kEndCaps[] = {gdi::PenEndCap::Round, gdi::PenEndCap::Square, gdi::PenEndCap::Flat};

// A value past the end of a table maps to Solid or Round instead of reading out of bounds.
gdi::PenStyle ToDevice(TPenStyle s) { return s <= psInsideFrame ? kPenStyles[s] : gdi::PenStyle::Solid; }
gdi::PenEndCap ToDevice(TPenEndStyle s) { return s <= esFlat ? kEndCaps[s] : gdi::PenEndCap::Round; }

// Raster operation of each pen mode, in the order of TPenMode.
constexpr int kPenModeRop[16] = {
    gdi::R2_BLACK,       gdi::R2_WHITE,      gdi::R2_NOP,         gdi::R2_NOT,
    gdi::R2_COPYPEN,     gdi::R2_NOTCOPYPEN, gdi::R2_MERGEPENNOT, gdi::R2_MASKPENNOT,
    gdi::R2_MERGENOTPEN, gdi::R2_MASKNOTPEN, gdi::R2_MERGEPEN,    gdi::R2_NOTMERGEPEN,
    gdi::R2_MASKPEN,     gdi::R2_NOTMASKPEN, gdi::R2_XORPEN,      gdi::R2_NOTXORPEN};

// Hatch of each hatched TBrushStyle, from bsHorizontal on.
constexpr gdi::HatchStyle kHatches[] = {gdi::HatchStyle::Horizontal, gdi::HatchStyle::Vertical,
                                        gdi::HatchStyle::FDiagonal,  gdi::HatchStyle::BDiagonal,
                                        gdi::HatchStyle::Cross,      gdi::HatchStyle::DiagCross};

// A hatched style indexes the table by its distance from bsHorizontal (bsCross gives index 4,
// Cross). Pattern is reset on every path, so setting a style always drops a picture fill.
void SetBrushStyleOf(gdi::Brush& b, TBrushStyle s) {
  if (s == bsClear) {
    b.Style = gdi::BrushStyle::Clear;
  } else if (s >= bsHorizontal && s <= bsDiagCross) {
    b.Style = gdi::BrushStyle::Hatch;
    b.Hatch = kHatches[s - bsHorizontal];
  } else {
    b.Style = gdi::BrushStyle::Solid;
  }
  b.Pattern.reset();
}

}  // namespace

TKivCanvas::TKivCanvas()
    : fallbackBitmap_(std::make_unique<gdi::Bitmap>(1, 1)),
      fallback_(std::make_unique<gdi::BitmapDevice>(*fallbackBitmap_)) {
  working_ = fallback_.get();
}

TKivCanvas::~TKivCanvas() = default;

// Null selects the fallback device, and WorkingCanvasChanged runs only when the pointer actually
// changes.
void TKivCanvas::SetWorkingCanvas(gdi::DeviceContext* canvas) {
  gdi::DeviceContext* next = canvas ? canvas : fallback_.get();
  if (next == working_) return;
  working_ = next;
  WorkingCanvasChanged();
}

// ---- Pen, brush, font ------------------------------------------------------------------

void TKivCanvas::SetPen(const gdi::Pen& pen) {
  // Comparing first avoids selecting a pen the device already has.
  if (!(working_->GetPen() == pen)) working_->SelectPen(pen);
}

// Copies the current pen and changes only the colour, so width and style are kept.
void TKivCanvas::SetPenColor(TColor color) {
  if (Pen().Color == color) return;
  gdi::Pen p = Pen();
  p.Color = color;
  working_->SelectPen(p);
}

void TKivCanvas::SetPenWidth(int width) {
  if (Pen().Width == width) return;
  gdi::Pen p = Pen();
  p.Width = width;
  working_->SelectPen(p);
}

void TKivCanvas::SetPenStyle(TPenStyle style) {
  const gdi::PenStyle s = ToDevice(style);
  if (Pen().Style == s) return;
  gdi::Pen p = Pen();
  p.Style = s;
  working_->SelectPen(p);
}

TPenStyle TKivCanvas::PenStyle() const {
  // The device's styles up to InsideFrame have the values of TPenStyle.
  const gdi::PenStyle s = Pen().Style;
  // Alternate, the small-dots style, has no TPenStyle of its own and reads back as psDot.
  return s == gdi::PenStyle::Alternate ? psDot : static_cast<TPenStyle>(s);
}

void TKivCanvas::SetBrush(const gdi::Brush& brush) {
  if (!(working_->GetBrush() == brush)) working_->SelectBrush(brush);
}

void TKivCanvas::SetBrushColor(TColor color) {
  if (Brush().Color == color) return;
  gdi::Brush b = Brush();
  b.Color = color;
  working_->SelectBrush(b);
}

// SetBrushStyleOf also clears Pattern, and SetBrush compares the whole brush, so nothing is
// selected when neither changes.
void TKivCanvas::SetBrushStyle(TBrushStyle style) {
  gdi::Brush b = Brush();
  SetBrushStyleOf(b, style);
  SetBrush(b);
}

TBrushStyle TKivCanvas::BrushStyle() const {
  const gdi::Brush& b = Brush();
  switch (b.Style) {
    case gdi::BrushStyle::Clear:
      return bsClear;
    case gdi::BrushStyle::Hatch:
      // The device's hatches run in the order of the hatched brush styles.
      return static_cast<TBrushStyle>(bsHorizontal + static_cast<int>(b.Hatch));
    default:
      return bsSolid;
  }
}

void TKivCanvas::SetFont(const gdi::Font& font) {
  if (!(working_->GetFont() == font)) working_->SelectFont(font);
}

// The point size is derived from the font's height at the device's pixels per inch.
double TKivCanvas::FontSize() const { return Font().Points(working_->PixelsPerInch()); }

void TKivCanvas::SetFontSize(double points) {
  gdi::Font f = Font();
  f.Height = gdi::Font::HeightFromPoints(points, working_->PixelsPerInch());
  SetFont(f);
}

// ---- Shared operations -----------------------------------------------------------------

TColor TKivCanvas::BackColor() const { return working_->BkColor(); }

void TKivCanvas::SetBackColor(TColor color) {
  // The colour is compared and stored as the RGB value ColorToRGB returns.
  const TColor c = gdi::ColorToRGB(color);
  if (working_->BkColor() != c) working_->SetBkColor(c);
}

TCanvasBackMode TKivCanvas::BackMode() const {
  return working_->BkMode() == gdi::TRANSPARENT ? cbmTransparent : cbmOpaque;
}

void TKivCanvas::SetBackMode(TCanvasBackMode mode) {
  // cbmNone leaves the device's back mode as it is.
  if (mode == cbmNone) return;
  const int m = mode == cbmTransparent ? gdi::TRANSPARENT : gdi::OPAQUE;
  if (working_->BkMode() != m) working_->SetBkMode(m);
}

std::unique_ptr<TKivBlend> TKivCanvas::BeginBlending(const TRect& rect, int transparency) {
  // Only the low seven bits are kept (130 becomes 2), and DoBlend later clamps the value to
  // 0..100. A second BeginBlending before EndBlending overwrites the saved value.
  pendingTransparency_ = transparency & 0x7F;
  return std::make_unique<TKivBlend>(*this, rect);
}

// A null blend is ignored. The blend is destroyed on return, and its destructor closes a layer
// only if DoBlend did not.
void TKivCanvas::EndBlending(std::unique_ptr<TKivBlend> blend) {
  if (blend) blend->DoBlend(pendingTransparency_);
}

gdi::Size TKivCanvas::DeviceTextExtent(std::string_view text) const { return working_->GetTextExtent(text); }

// Adds the absolute horizontal shadow offset of the last assigned font, so a shadow of -3 widens
// the text by 3 pixels; currentFont_ is set by AssignFont and cleared by ResetState.
int TKivCanvas::TextWidth(std::string_view text) {
  int w = DeviceTextExtent(text).cx;
  if (currentFont_)
    if (const TKivShadow* s = currentFont_->PeekShadow()) w += std::abs(s->HorizSize());
  return w;
}

int TKivCanvas::TextHeight(std::string_view text) {
  int h = DeviceTextExtent(text).cy;
  if (currentFont_)
    if (const TKivShadow* s = currentFont_->PeekShadow()) h += std::abs(s->VertSize());
  return h;
}

// ---- Attribute helpers -------------------------------------------------------------------

void TKivCanvas::ResetState() {
  // Restores the defaults: a default pen, a white brush, black text, 10-point size, white opaque
  // colour with transparent mode, and left-top alignment. It also forgets the font, so its shadow
  // no longer counts in text sizes.
  SetPen(gdi::Pen{});
  gdi::Brush white;
  white.Color = clWhite;
  SetBrush(white);
  fontColor_ = clBlack;
  SetFontSize(10);
  SetBackColor(clWhite);
  SetBackMode(cbmTransparent);
  if (working_->TextAlign() != (gdi::TA_LEFT | gdi::TA_TOP))
    working_->SetTextAlign(gdi::TA_LEFT | gdi::TA_TOP);
  currentFont_ = nullptr;
}

void TKivCanvas::AssignBrush(const TChartBrush& brush, TColor color, TColor backColor) {
  // In monochrome output, fills are white and pens black.
  if (Monochrome()) color = clWhite;
  // An image brush returns early, so the brush's Style is ignored; the device text colour and the
  // back colour give the pattern's two colours.
  if (brush.HasImage()) {
    // The picture fills as a pattern; its monochrome pixels take the text and back colours.
    gdi::Brush b;
    b.Style = gdi::BrushStyle::Pattern;
    b.Color = color;
    b.Pattern = brush.PeekImage()->Graphic();
    SetBrush(b);
    if (working_->TextColor() != color) working_->SetTextColor(color);
    SetBackMode(cbmOpaque);
    SetBackColor(backColor);
    return;
  }
  gdi::Brush b = Brush();
  b.Color = color;
  SetBrushStyleOf(b, brush.Style());
  SetBrush(b);
  // clNone makes the back mode transparent, so whatever lies under the gaps of a hatch shows
  // through.
  if (backColor == clNone) {
    SetBackMode(cbmTransparent);
  } else {
    SetBackMode(cbmOpaque);
    SetBackColor(backColor);
  }
}

void TKivCanvas::AssignBrush(const TChartBrush& brush, TColor backColor) {
  AssignBrush(brush, brush.Color(), backColor);
}

void TKivCanvas::AssignVisiblePen(const TChartPen& pen, TColor color) {
  if (Monochrome()) color = clBlack;
  // An invisible pen only switches the style to Clear, keeping colour and width, and the raster
  // operation is not touched.
  if (!pen.Visible()) {
    if (Pen().Style != gdi::PenStyle::Clear) {
      gdi::Pen p = Pen();
      p.Style = gdi::PenStyle::Clear;
      working_->SelectPen(p);
    }
    return;
  }
  // The pen starts from defaults, so EndCap stays the default unless the width is 2 or more.
  gdi::Pen p;
  p.Color = color;
  // SmallDots always draws one pixel wide, whatever Width says.
  if (pen.SmallDots()) {
    p.Style = gdi::PenStyle::Alternate;
    p.Width = 1;
  } else {
    p.Style = ToDevice(pen.Style());
    p.Width = pen.Width();
    if (pen.Width() >= 2) p.EndCap = ToDevice(pen.EndStyle());
  }
  SetPen(p);
  // The mode is capped at 15 to stay inside the table.
  const int rop = kPenModeRop[std::min<int>(pen.Mode(), 15)];
  if (working_->ROP2() != rop) working_->SetROP2(rop);
}

void TKivCanvas::AssignVisiblePen(const TChartPen& pen) { AssignVisiblePen(pen, pen.Color()); }

void TKivCanvas::AssignFont(TKivFont& font) {
  const int ppi = working_->PixelsPerInch();
  font.SetPixelsPerInch(ppi);
  gdi::Font f;
  f.Name = font.Name();
  // fontZoom_ is a percentage: size 10 at zoom 150 gives Round(15) = 15 points. At 100 there is no
  // rounding, so a fractional size is kept.
  const double size = fontZoom_ != 100 ? Round(font.Size() * fontZoom_ / 100) : font.Size();
  f.Height = gdi::Font::HeightFromPoints(size, ppi);
  f.Bold = font.HasStyle(fsBold);
  f.Italic = font.HasStyle(fsItalic);
  f.Underline = font.HasStyle(fsUnderline);
  f.StrikeOut = font.HasStyle(fsStrikeOut);
  f.Charset = static_cast<std::uint8_t>(font.Charset());
  SetFont(f);
  // fontColor_ is only stored here; it is not selected into the device.
  fontColor_ = Monochrome() ? clBlack : font.Color();
  if (working_->TextCharacterExtra() != font.InterCharSize())
    working_->SetTextCharacterExtra(font.InterCharSize());
  // The canvas keeps a pointer to the font, which TextWidth and TextHeight read for its shadow
  // until ResetState or another AssignFont replaces it, so the font must outlive that use.
  currentFont_ = &font;
}

// The darkened colour goes to the brush when it is solid, and otherwise to the back colour behind
// the hatch or pattern.
void TKivCanvas::ApplyDark(TColor color, int amount) {
  const TColor dark = kiv::ApplyDark(color, amount);
  if (Brush().Style == gdi::BrushStyle::Solid)
    SetBrushColor(dark);
  else
    SetBackColor(dark);
}

// ---- Blending ----------------------------------------------------------------------------

TKivBlend::TKivBlend(TKivCanvas& canvas, const TRect& rect) : canvas_(canvas) { SetRectangle(rect); }

// A layer never mixed is closed as it was drawn.
TKivBlend::~TKivBlend() {
  // EndLayer(0) closes the layer with no transparency, leaving the drawing as it is.
  if (layer_ != nullptr) layer_->EndLayer(0);
}

void TKivBlend::SetRectangle(const TRect& rect) {
  // The rectangle is oriented and each edge clamped to at least 0 (left -20, right 100 gives
  // 0..100); right and bottom are not limited here.
  rect_ = OrientRect(rect);
  rect_.left = std::max(rect_.left, 0);
  rect_.top = std::max(rect_.top, 0);
  rect_.right = std::max(rect_.right, 0);
  rect_.bottom = std::max(rect_.bottom, 0);
  valid_ = false;
  before_.reset();
  if (rect_.Width() <= 0 || rect_.Height() <= 0) return;
  gdi::DeviceContext& dc = canvas_.WorkingCanvas();
  auto before = std::make_unique<gdi::Bitmap>(rect_.Width(), rect_.Height());
  gdi::BitmapDevice copy(*before);
  // If the pixels cannot be copied, a device layer is used instead. It is begun only once, because
  // SetRectangle can be called again while one is open.
  if (!copy.BitBlt(0, 0, rect_.Width(), rect_.Height(), dc, rect_.left, rect_.top)) {
    if (layer_ == nullptr) {
      layer_ = &dc;
      layer_->BeginLayer();
    }
    return;
  }
  before_ = std::move(before);
  valid_ = true;
}

void TKivBlend::DoBlend(int transparency) {
  const int t = std::clamp(transparency, 0, 100);
  // With a layer, the clamped percentage goes straight to EndLayer, and no pixels are mixed here.
  if (layer_ != nullptr) {
    layer_->EndLayer(t);
    layer_ = nullptr;
    return;
  }
  if (!valid_) return;
  gdi::DeviceContext& dc = canvas_.WorkingCanvas();
  const int w = rect_.Width(), h = rect_.Height();
  // An area narrower or shorter than 2 pixels is left unmixed.
  if (w < 2 || h < 2) return;

  // The pixels drawn since the capture: in place on a surface we can reach, else a copy
  // that is drawn back when mixed.
  gdi::Bitmap* surface = const_cast<gdi::Bitmap*>(dc.Surface());
  gdi::Bitmap copy;
  gdi::Bitmap* after = nullptr;
  int ax = 0, ay = 0;
  // Rectangle coordinates address the surface's pixels directly only when logical (0,0) and (1,1)
  // map to the same device points; otherwise the drawn pixels are copied out first.
  const bool identity = dc.LPtoDP({0, 0}) == TPoint{0, 0} && dc.LPtoDP({1, 1}) == TPoint{1, 1};
  if (surface && identity) {
    after = surface;
    ax = rect_.left;
    ay = rect_.top;
  } else {
    copy.Resize(w, h);
    gdi::BitmapDevice copyDevice(copy);
    if (!copyDevice.BitBlt(0, 0, w, h, dc, rect_.left, rect_.top)) return;
    after = &copy;
  }

  // Rows and columns are limited to the surface's size, so a rectangle reaching past the bitmap is
  // cut.
  const int rows = std::min(h, after->Height() - ay);
  const int cols = std::min(w, after->Width() - ax);
  for (int y = 0; y < rows; ++y) {
    std::uint32_t* a = after->Row(ay + y) + ax;
    const std::uint32_t* b = before_->Row(y);
    for (int x = 0; x < cols; ++x) {
      std::uint32_t pa = a[x] & 0xFFFFFF;
      // A pure white result is kept off the transparent colour of later copies.
      if (pa == 0xFFFFFF) pa = 0xFEFFFF;
      const std::uint32_t pb = b[x];
      std::uint32_t out = 0;
      // Each of the three 8-bit channels moves toward the captured pixel: ca 200, cb 100 and t 30
      // give 200 + 30 * (-100) / 100 = 170. At t 0 the drawn pixel is kept, at t 100 the captured
      // one returns, and the top byte of the result is always 0.
      for (int shift = 0; shift <= 16; shift += 8) {
        const int ca = static_cast<int>((pa >> shift) & 0xFF);
        const int cb = static_cast<int>((pb >> shift) & 0xFF);
        out |= static_cast<std::uint32_t>(ca + t * (cb - ca) / 100) << shift;
      }
      a[x] = out;
    }
  }
  // On the copy path, the mixed pixels are drawn back onto the device.
  if (after == &copy) dc.DrawBitmap(rect_.left, rect_.top, copy);
}

}  // namespace kiv
