/*
 * Implements the chart panel's settings, frame drawing, export, printing and event relay. Setters
 * mostly store a value and call Invalidate, which does nothing while autoRepaint_ is off or the
 * panel is being destroyed. Every frame goes through Draw: the canvas begins it over a device,
 * CalcChartRect derives the chart rectangle, InternalDraw sets the projection and paints, and
 * EndFrame finishes it. Bitmaps, metafiles, files, the clipboard and printing all reuse Draw with
 * buffering off. Printing also rescales the device mapping and raises printing_, which several
 * drawing decisions consult.
 */
#include "panel/panel.h"

#include <algorithm>
#include <cfenv>
#include <filesystem>
#include <iterator>
#include <utility>

#include "canvas/brush.h"
#include "canvas/canvas3d.h"
#include "canvas/geometry.h"
#include "core/exceptions.h"
#include "core/propbuild.h"
#include "panel/chartlink.h"
#include "panel/messages.h"
#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/metafile_files.h"
#include "platform/image/image.h"
#include "platform/image/image_io.h"
#include "platform/print/printer.h"
#include "platform/window/clipboard.h"
#include "platform/window/screen.h"
#include "platform/window/window.h"

namespace kiv {

bool KivEraseBackground = false;
bool KivPrintBackground = false;
bool KivClipWhenPrinting = true;
bool KivClipWhenMetafiling = true;
bool KivCheckPenWidth = true;

namespace {

using P = TCustomKivPanel;

const char* const BorderStyleNames[] = {"bsNone",   "bsSingle",     "bsSizeable",
                                        "bsDialog", "bsToolWindow", "bsSizeToolWin"};

// The legacy property is built from the setter alone and takes its value names from the table
// above, so a stored name resolves to its index.
TPropInfo LegacyBorderStyle() {
  TPropInfo p = prop::LegacyOrdinal<P, &P::SetBorderStyle>("BorderStyle", TPropKind::Enumeration);
  p.Names = BorderStyleNames;
  p.NameCount = prop::Count(BorderStyleNames);
  return p;
}

const TPropInfo kPanelProps[] = {
    prop::Int<P, &P::Chart3DPercent, &P::SetChart3DPercent>("Chart3DPercent", 15),
    prop::Object<P, &P::Border, &P::SetBorder>("Border", TChartHiddenPen::Info),
    prop::Int<P, &P::BorderRound, &P::SetBorderRound>("BorderRound", 0),
    prop::Int<P, &P::MarginLeft, &P::SetMarginLeft>("MarginLeft", 3),
    prop::Int<P, &P::MarginTop, &P::SetMarginTop>("MarginTop", 4),
    prop::Int<P, &P::MarginRight, &P::SetMarginRight>("MarginRight", 3),
    prop::Int<P, &P::MarginBottom, &P::SetMarginBottom>("MarginBottom", 4),
    prop::Enum<P, &P::MarginUnits, &P::SetMarginUnits>("MarginUnits", MarginUnitsNames, muPercent),
    prop::Bool<P, &P::PrintProportional, &P::SetPrintProportional>("PrintProportional", true),
    prop::Int<P, &P::PrintResolution, &P::SetPrintResolution>("PrintResolution", 0),
    prop::Object<P, &P::Shadow, &P::SetShadow>("Shadow", TKivShadow::Info),
    prop::Bool<P, &P::View3D, &P::SetView3D>("View3D", true),
    prop::Object<P, &P::View3DOptions, &P::SetView3DOptions>("View3DOptions", TView3DOptions::Info),
    prop::Bool<P, &P::BufferedDisplay, &P::SetBufferedDisplay>("BufferedDisplay", true),
    LegacyBorderStyle(),
};

// Restores a Boolean when the scope ends, also on errors.
class FlagScope {
 public:
  // std::exchange reads the old value and sets the new one in one step, so nested scopes over the
  // same flag unwind back to the outermost value.
  FlagScope(bool& flag, bool value) : flag_(flag), old_(std::exchange(flag, value)) {}
  ~FlagScope() { flag_ = old_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool old_;
};

// Switches the canvas buffer off for one drawing and back on afterwards.
class UnbufferedScope {
 public:
  explicit UnbufferedScope(TCanvas3D& canvas) : canvas_(canvas), old_(canvas.UseBuffer()) {
    canvas_.SetUseBuffer(false);
  }
  ~UnbufferedScope() { canvas_.SetUseBuffer(old_); }
  UnbufferedScope(const UnbufferedScope&) = delete;
  UnbufferedScope& operator=(const UnbufferedScope&) = delete;

 private:
  TCanvas3D& canvas_;
  bool old_;
};

// A rounding multiply-divide.
int MulDiv(int a, int b, int c) { return c == 0 ? 0 : Round(static_cast<double>(a) * b / c); }

}  // namespace

constinit const TClassInfo TCustomKivPanel::Info{
    .Name = "TCustomKivPanel", .Parent = &TCustomPanelNoCaption::Info, .Props = kPanelProps};

// ---- Creation -----------------------------------------------------------------------------

TCustomKivPanel::TCustomKivPanel(TComponent* owner)
    : TCustomPanelNoCaption(owner),
      border_(std::make_unique<TChartHiddenPen>()),
      panning_(std::make_unique<TZoomPanning>()),
      shadow_(std::make_unique<TKivShadow>()),
      view3DOptions_(std::make_unique<TView3DOptions>()),
      canvas_(std::make_unique<TKivCanvas3D>()) {
  // One change handler serves the border, the shadow and the 3D options, so a change to any of
  // them becomes an Invalidate.
  auto changed = [this](TPersistent* sender) { CanvasChanged(sender); };
  border_->SetDefaultEndStyle(esFlat);
  border_->SetOnChange(changed);
  shadow_->SetOnChange(changed);
  view3DOptions_->SetOnChange(changed);
  // The canvas draws on the window's own canvas, and SetCanvas wires a replacement the same way.
  canvas_->SetWorkingCanvas(&Window().Canvas());
  savedCursor_ = Cursor();
  SetBounds(0, 0, 400, 250);
}

TCustomKivPanel::~TCustomKivPanel() {
  // Set first, so that Invalidate, Repaint and BroadcastEvent return at once if they are reached
  // during teardown.
  destroying_ = true;
  ReleaseChartLink(this);
  // The window must not call back into a panel being destroyed.
  win::Window& w = Window();
  w.OnEraseBackground = nullptr;
  w.OnPaint = nullptr;
  w.OnResize = nullptr;
  w.OnMouseDown = nullptr;
  w.OnMouseUp = nullptr;
  w.OnMouseMove = nullptr;
  w.OnMouseLeave = nullptr;
  w.OnMouseWheel = nullptr;
  w.OnKeyDown = nullptr;
  w.OnKeyUp = nullptr;
  w.OnEnter = nullptr;
  w.OnExit = nullptr;
  canvas_.reset();
  border_.reset();
  shadow_.reset();
  view3DOptions_.reset();
  panning_.reset();
  listeners_.Clear();
}

// ---- Settings -----------------------------------------------------------------------------

void TCustomKivPanel::SetChart3DPercent(int v) {
  // The range is checked before the equality test, so 0 or 101 always throws and leaves the old
  // value; the message's two %d receive 1 and 100.
  if (v < 1 || v > 100) throw ChartException(FormatMessage(KivMsg_Chart3DPercent, {"1", "100"}));
  if (chart3DPercent_ == v) return;
  chart3DPercent_ = v;
  Invalidate();
}

void TCustomKivPanel::SetApplyZOrder(bool v) {
  if (applyZOrder_ == v) return;
  applyZOrder_ = v;
  Invalidate();
}

// A null pen leaves the border unchanged; otherwise its settings are copied into the owned border,
// which stays the same object.
void TCustomKivPanel::SetBorder(TChartPen* pen) {
  if (pen) border_->Assign(*pen);
}

void TCustomKivPanel::SetBorderRound(int v) {
  if (borderRound_ == v) return;
  borderRound_ = v;
  // While loading, setting the window shape is left to Loaded.
  if (!IsLoading()) SetControlRounded();
  Invalidate();
}

// Shared by the four margin setters; margin refers to one side of margins_.
void TCustomKivPanel::SetMargin(std::int32_t& margin, int v) {
  if (margin == v) return;
  margin = v;
  Invalidate();
}

void TCustomKivPanel::SetMarginLeft(int v) { SetMargin(margins_.left, v); }
void TCustomKivPanel::SetMarginTop(int v) { SetMargin(margins_.top, v); }
void TCustomKivPanel::SetMarginRight(int v) { SetMargin(margins_.right, v); }
void TCustomKivPanel::SetMarginBottom(int v) { SetMargin(margins_.bottom, v); }

void TCustomKivPanel::SetMarginUnits(TMarginUnits v) {
  if (marginUnits_ == v) return;
  marginUnits_ = v;
  Invalidate();
}

void TCustomKivPanel::SetPrintMargins(const TRect& v) {
  if (printMargins_ == v) return;
  printMargins_ = v;
  Invalidate();
}

bool TCustomKivPanel::IsPrintMarginsStored() const { return printMargins_ != TRect{15, 15, 15, 15}; }

void TCustomKivPanel::SetPrintProportional(bool v) {
  if (printProportional_ == v) return;
  printProportional_ = v;
  Invalidate();
}

void TCustomKivPanel::SetPrintResolution(int v) {
  if (printResolution_ == v) return;
  printResolution_ = v;
  Invalidate();
}

void TCustomKivPanel::SetShadow(TKivShadow* shadow) {
  if (shadow) shadow_->Assign(*shadow);
}

void TCustomKivPanel::SetView3D(bool v) {
  if (view3D_ == v) return;
  // The panel invalidates first, so listeners told of the change see the new value and a paint
  // already requested.
  view3D_ = v;
  Invalidate();
  BroadcastEvent(TKivView3DEvent(this));
}

void TCustomKivPanel::SetView3DOptions(TView3DOptions* options) {
  if (options) view3DOptions_->Assign(*options);
}

bool TCustomKivPanel::BufferedDisplay() const { return canvas_->UseBuffer(); }

void TCustomKivPanel::SetBufferedDisplay(bool v) {
  if (canvas_->UseBuffer() == v) return;
  canvas_->SetUseBuffer(v);
  Invalidate();
}

bool TCustomKivPanel::Monochrome() const { return canvas_->Monochrome(); }

void TCustomKivPanel::SetMonochrome(bool v) {
  if (canvas_->Monochrome() == v) return;
  canvas_->SetMonochrome(v);
  Invalidate();
}

void TCustomKivPanel::SetBorderStyle(std::int64_t style) { border_->SetVisible(style == 1); }

void TCustomKivPanel::SetChartRect(const TRect& r) {
  chartRect_ = r;
  RecalcWidthHeight();
}

void TCustomKivPanel::RecalcWidthHeight() {
  chartWidth_ = chartRect_.Width();
  chartHeight_ = chartRect_.Height();
  // Integer centres round down for odd sums: left 10 and right 111 give 60.
  chartXCenter_ = (chartRect_.left + chartRect_.right) / 2;
  chartYCenter_ = (chartRect_.top + chartRect_.bottom) / 2;
}

void TCustomKivPanel::RestoreCursor() { SetCursor(savedCursor_); }

void TCustomKivPanel::SetCanvas(std::unique_ptr<TCanvas3D> canvas) {
  // A null canvas, or the one already installed, is ignored.
  if (!canvas || canvas.get() == canvas_.get()) return;
  canvas->SetWorkingCanvas(&Window().Canvas());
  {
    // autoRepaint_ is off while the settings are copied, so any Invalidate reached meanwhile does
    // nothing; the single Invalidate after the swap repaints once.
    FlagScope suspend(autoRepaint_, false);
    canvas->AssignSettings(*canvas_);
  }
  // The old canvas is destroyed here, after its settings were copied.
  canvas_ = std::move(canvas);
  Invalidate();
}

void TCustomKivPanel::Assign(const TPersistent& source) {
  if (!source.InheritsFrom(TCustomKivPanel::Info)) return TCustomPanelNoCaption::Assign(source);
  const auto& p = static_cast<const TCustomKivPanel&>(source);
  AssignProperties(*this, source);
  // Not published.
  SetPrintMargins(p.printMargins_);
  SetMonochrome(p.Monochrome());
}

void TCustomKivPanel::AssignTo(TPersistent& dest) const {
  if (auto* picture = dynamic_cast<TPicture*>(&dest)) {
    // CreateBitmap draws a frame and updates the frame state, which needs a non-const panel.
    auto* self = const_cast<TCustomKivPanel*>(this);
    picture->SetGraphic(std::shared_ptr<gdi::Bitmap>(self->CreateBitmap(Color(), GetRectangle())));
    return;
  }
  TCustomPanelNoCaption::AssignTo(dest);
}

// ---- Drawing ------------------------------------------------------------------------------

void TCustomKivPanel::Draw(gdi::DeviceContext& dc, const TRect& rect) {
  // BeginFrame returns the bounds to draw in; the chart rectangle must be set before InternalDraw,
  // whose projection uses it.
  chartBounds_ = canvas_->BeginFrame(dc, view3DOptions_.get(), Color(), view3D_, rect);
  CalcChartRect(chartBounds_);
  // On an exception the frame is still ended and the canvas invalidated, so the next paint draws
  // fully instead of reusing a partial buffer; AfterDraw only follows a finished frame.
  try {
    InternalDraw(chartBounds_);
  } catch (...) {
    // Finish the frame so that the canvas works on the window again; what was drawn is not
    // a frame to repaint from.
    canvas_->EndFrame(dc, Window().Canvas(), rect);
    canvas_->Invalidate();
    throw;
  }
  canvas_->EndFrame(dc, Window().Canvas(), rect);
  AfterDraw();
}

// Example: bounds of 400 x 250, a raised outer bevel of width 1, no border width, no visible
// border pen and margins of 3, 4, 3, 4 percent give b = 1, margins of 12, 10, 12, 10 and a chart
// rectangle of 13, 11, 387, 239.
void TCustomKivPanel::CalcChartRect(const TRect& bounds) {
  int b = BorderWidth();
  if (BevelInner() != bvNone) b += BevelWidth();
  if (BevelOuter() != bvNone) b += BevelWidth();
  if (border_->Visible()) b += border_->Width();

  const int w = bounds.Width();
  const int h = bounds.Height();
  TRect m = margins_;
  if (marginUnits_ == muPercent)
    m = {m.left * w / 100, m.top * h / 100, m.right * w / 100, m.bottom * h / 100};

  TRect r{bounds.left + m.left + b, bounds.top + m.top + b, bounds.right - b - m.right,
          bounds.bottom - b - m.bottom};
  // Left and top never go outside the bounds. A right or bottom edge below its opposite becomes
  // one pixel past it, and an equal one gets the whole panel width or height.
  r.left = std::max(r.left, bounds.left);
  r.top = std::max(r.top, bounds.top);
  if (r.right < r.left)
    r.right = r.left + 1;
  else if (r.right == r.left)
    r.right = r.left + Width();
  if (r.bottom < r.top)
    r.bottom = r.top + 1;
  else if (r.bottom == r.top)
    r.bottom = r.top + Height();
  SetChartRect(r);
}

void TCustomKivPanel::InternalDraw(const TRect& bounds) {
  // Any setter used while painting stores its value without queueing another paint; the flag comes
  // back when the paint ends.
  FlagScope suspend(autoRepaint_, false);
  canvas_->SetupProjection(width3D_, chartRect_);
  PanelPaint(bounds);
}

void TCustomKivPanel::FillPanelColor(const TRect& rect) {
  if (Color() == clNone || (printing_ && !KivPrintBackground)) return;
  canvas_->SetBrushStyle(bsSolid);
  canvas_->SetBrushColor(Color());
  canvas_->FillRect(rect);
}

void TCustomKivPanel::PanelPaint(const TRect& rect) {
  FillPanelColor(rect);
  // Canvases with full rotation get no border or bevels.
  if (!canvas_->SupportsFullRotation()) DrawPanelBevels(rect);
}

namespace {

// One bevel of the panel inside r, which shrinks by the bevel's width.
void DrawBevel(TCanvas3D& c, TPanelBevel bevel, TRect& r, int width, int round) {
  // bvLowered draws shadow above and highlight below, bvRaised the reverse, and bvSpace highlight
  // on both. A rounded bevel is one outline in one colour, and r is then shrunk here.
  if (bevel == bvNone) return;
  const TColor highlight = gdi::ColorToRGB(clBtnHighlight);
  const TColor shadow = gdi::ColorToRGB(clBtnShadow);
  if (round <= 0) {
    const TColor top = bevel == bvLowered ? shadow : highlight;
    const TColor bottom = bevel == bvRaised ? shadow : highlight;
    c.Frame3D(r, top, bottom, width);
    return;
  }
  c.SetPenColor(bevel == bvLowered ? shadow : highlight);
  c.RoundRect(r, round, round);
  r = {r.left + width, r.top + width, r.right - width, r.bottom - width};
}

}  // namespace

void TCustomKivPanel::DrawPanelBevels(TRect r) {
  TCanvas3D& c = *canvas_;
  c.SetBrushStyle(bsClear);
  // The border pen comes first. Its Width less 1 is split so the stroke stays inside r: a width of
  // 3 moves each side in by 1, and the rectangle is then inset by 2 for what follows. Small dots
  // skip the split and inset by 1 only.
  if (border_->Visible()) {
    c.AssignVisiblePen(*border_);
    const bool dots = border_->SmallDots();
    const int w = border_->Width() - 1;
    if (!dots) {
      r.right -= w / 2;
      r.bottom -= w / 2;
      r.left += w / 2 + w % 2;
      r.top += w / 2 + w % 2;
    }
    int inset;
    if (borderRound_ <= 0) {
      c.Rectangle(r);
      inset = dots ? 1 : w / 2 + 1;
    } else {
      // A rounded border is drawn one pixel smaller at the right and bottom, and it insets by w /
      // 2 only.
      --r.right;
      --r.bottom;
      c.RoundRect(r, borderRound_, borderRound_);
      inset = dots ? 1 : w / 2;
    }
    r = {r.left + inset, r.top + inset, r.right - inset, r.bottom - inset};
  }

  // Printing without KivPrintBackground draws only the border pen.
  if (printing_ && !KivPrintBackground) return;

  c.SetPenStyle(psSolid);
  c.SetPenWidth(1);
  // Copy mode makes bevel pixels replace what lies beneath, whatever raster mode earlier drawing
  // left on the device.
  c.Handle().SetROP2(gdi::R2_COPYPEN);
  DrawBevel(c, BevelOuter(), r, BevelWidth(), borderRound_);
  if (BorderWidth() != 0) {
    // With clNone the border width is left empty, and r only shrinks by it.
    const TColor color = Color() == clNone ? clNone : gdi::ColorToRGB(Color());
    if (color != clNone)
      c.Frame3D(r, color, color, BorderWidth());
    else
      r = {r.left + BorderWidth(), r.top + BorderWidth(), r.right - BorderWidth(), r.bottom - BorderWidth()};
  }
  DrawBevel(c, BevelInner(), r, BevelWidth(), borderRound_);
}

void TCustomKivPanel::Invalidate() {
  // Both the canvas buffer and the window are invalidated, so the next paint redraws instead of
  // copying the buffer.
  if (!autoRepaint_ || destroying_) return;
  canvas_->Invalidate();
  TCustomPanelNoCaption::Invalidate();
}

void TCustomKivPanel::Repaint() {
  if (destroying_) return;
  // Asked from inside a paint (an after-draw handler): paint again afterwards instead of
  // drawing into the frame being drawn.
  if (painting_) {
    Invalidate();
    return;
  }
  // Outside a paint, the buffer is marked stale before the window repaints, so the paint draws
  // anew.
  canvas_->Invalidate();
  Window().Repaint();
}

void TCustomKivPanel::Paint(gdi::DeviceContext& dc) {
  // Each paint sets the rounding mode to round-to-nearest, whatever earlier code on the thread
  // left.
  std::fesetround(FE_TONEAREST);
  // A window paint that arrives while printing is dropped rather than drawn with printing_ raised.
  if (printing_) return;
  FlagScope painting(painting_, true);
  // painting_ makes Repaint calls from inside the frame defer. The buffer is reused while it is
  // still valid; otherwise the whole client area is drawn.
  if (!canvas_->RepaintFromBuffer()) Draw(dc, Window().ClientRect());
}

TRect TCustomKivPanel::GetRectangle() const {
  if (HasParent()) return Window().ClientRect();
  return {0, 0, Width(), Height()};
}

void TCustomKivPanel::DrawToMetaCanvas(gdi::DeviceContext& dc, const TRect& rect) {
  struct Metafiling {
    TCanvas3D& c;
    explicit Metafiling(TCanvas3D& canvas) : c(canvas) { c.SetMetafiling(true); }
    ~Metafiling() { c.SetMetafiling(false); }
  } metafiling(*canvas_);
  UnbufferedScope unbuffered(*canvas_);
  Draw(dc, rect);
}

std::unique_ptr<gdi::Bitmap> TCustomKivPanel::CreateBitmap(TColor backColor, const TRect& rect) {
  const TRect r = OrientRect(rect);
  const TColor fill = backColor == clNone ? clWhite : backColor;
  auto bitmap = std::make_unique<gdi::Bitmap>(r.Width(), r.Height(), fill);
  gdi::BitmapDevice dc(*bitmap);
  UnbufferedScope unbuffered(*canvas_);
  Draw(dc, rect);
  return bitmap;
}

TKivMetafile TCustomKivPanel::CreateMetafile(bool enhanced, const TRect& rect) {
  TKivMetafile m;
  m.Enhanced = enhanced;
  m.Width = std::max(1, rect.Width());
  m.Height = std::max(1, rect.Height());
  m.Records = std::make_shared<gdi::MetafileDevice>(TRect{0, 0, m.Width, m.Height});
  DrawToMetaCanvas(*m.Records, rect);
  return m;
}

void TCustomKivPanel::SaveToBitmapFile(const std::string& fileName) {
  const auto bitmap = CreateBitmap(clWhite, GetRectangle());
  image::WriteBmp(*bitmap, fileName);
}

// The file is written only once the picture is made, so a failure leaves it as it was.
void TCustomKivPanel::SaveToMetafile(const std::string& fileName) {
  const TKivMetafile m = CreateMetafile(false, GetRectangle());
  image::detail::WriteFile(fileName, gdi::EncodeWmf(*m.Records));
}

void TCustomKivPanel::SaveToMetafileEnh(const std::string& fileName) {
  const TKivMetafile m = CreateMetafile(true, GetRectangle());
  image::detail::WriteFile(fileName, gdi::EncodeEmf(*m.Records, Name()));
}

void TCustomKivPanel::SaveToJPEGFile(const std::string& fileName, bool grayScale,
                                     TJPEGPerformance performance, int quality, int width, int height) {
  // Example: width 0 and height 300 on a 400 x 250 panel render 400 x 300 pixels. The name chart
  // is written as chart.jpg, while out.v2/chart keeps its name because it contains a dot.
  const TRect r = GetRectangle();
  const auto bitmap =
      CreateBitmap(Color(), {0, 0, width > 0 ? width : r.Width(), height > 0 ? height : r.Height()});
  // jpegBestSpeed turns on the encoder's speed flag; quality and grayscale pass through unchanged.
  const auto jpeg = image::EncodeJpeg(*bitmap, {quality, grayScale, performance == jpegBestSpeed});
  image::detail::WriteFile(fileName.find('.') == std::string::npos ? fileName + ".jpg" : fileName, jpeg);
}

void TCustomKivPanel::CopyToClipboardBitmap() {
  win::SetClipboardBitmap(*CreateBitmap(clWhite, GetRectangle()));
}

void TCustomKivPanel::CopyToClipboardMetafile(bool enhanced) {
  win::SetClipboardMetafile(CreateMetafile(enhanced, GetRectangle()).Records, enhanced);
}

// ---- Printing -----------------------------------------------------------------------------

void TCustomKivPanel::Print() {
  print::Printer& printer = print::GetPrinter();
  if (!Name().empty()) printer.SetTitle(Name());
  printer.BeginDoc();
  // After BeginDoc, any failure aborts the job, ends the document if the printer still reports
  // printing, and then rethrows.
  try {
    if (OnBeforePrint) OnBeforePrint(this);
    PrintPartialCanvas(printer.Canvas(), PrintRect());
    printer.EndDoc();
  } catch (...) {
    printer.Abort();
    if (printer.Printing()) printer.EndDoc();
    throw;
  }
}

namespace {
void PrintOriented(TCustomKivPanel& panel, print::TPrinterOrientation orientation) {
  print::Printer& printer = print::GetPrinter();
  const auto old = printer.Orientation();
  printer.SetOrientation(orientation);
  try {
    panel.Print();
  } catch (...) {
    printer.SetOrientation(old);
    throw;
  }
  printer.SetOrientation(old);
}
}  // namespace

void TCustomKivPanel::PrintLandscape() { PrintOriented(*this, print::poLandscape); }
void TCustomKivPanel::PrintPortrait() { PrintOriented(*this, print::poPortrait); }

void TCustomKivPanel::CalcProportionalMargins(int pageWidth, int pageHeight, double pixelRatio) {
  const TRect p = GetRectangle();
  const double w = p.Width(), h = p.Height();
  // Without a size on either side there is no proportion to keep.
  if (w <= 0 || h <= 0 || pageWidth <= 0 || pageHeight <= 0) return;
  const double pw = pageWidth, ph = pageHeight;
  // Example: a 400 x 200 panel on a 1000 x 1400 page with ratio 1 gives 0.6 x 1000 x 0.5 x 1 =
  // 300. Then (1400 - 300) x 100 / 1400 rounds to 79, which integer division halves to 39, so the
  // margins become 15, 39, 15, 39.
  if (h < w) {
    const int m = Round((ph - 0.6 * pw * (h / w) * pixelRatio) * 100 / ph) / 2;
    printMargins_ = {15, m, 15, m};
  } else {
    const int m = Round((pw - 0.6 * ph * (w / h) * pixelRatio) * 100 / pw) / 2;
    printMargins_ = {m, 15, m, 15};
  }
}

TRect TCustomKivPanel::CalcPrintRect(int pageWidth, int pageHeight, double pixelRatio) {
  // With PrintProportional on, the margins are recomputed first and overwrite any set by
  // SetPrintMargins.
  if (printProportional_) CalcProportionalMargins(pageWidth, pageHeight, pixelRatio);
  const TRect& m = printMargins_;
  // Continuing the example, margins of 15, 39, 15, 39 on a 1000 x 1400 page give 150, 546, 850,
  // 854.
  return {Round(m.left * static_cast<double>(pageWidth) / 100),
          Round(m.top * static_cast<double>(pageHeight) / 100),
          pageWidth - Round(m.right * static_cast<double>(pageWidth) / 100),
          pageHeight - Round(m.bottom * static_cast<double>(pageHeight) / 100)};
}

TRect TCustomKivPanel::PrintRect() {
  if (const print::Printer* printer = print::CurrentPrinter()) {
    const double ratio = printer->PixelsPerInchY() > 0
                             ? static_cast<double>(printer->PixelsPerInchX()) / printer->PixelsPerInchY()
                             : 1.0;
    return CalcPrintRect(printer->PageWidth(), printer->PageHeight(), ratio);
  }
  return CalcPrintRect(win::Screen().Width, win::Screen().Height, 1.0);
}

void TCustomKivPanel::PrintPartialCanvas(gdi::DeviceContext& dc, const TRect& rect) {
  TRect r = OrientRect(rect);
  const int rw = r.Width(), rh = r.Height();
  if (rw <= 0 || rh <= 0) return;  // nowhere to draw
  const TRect p = GetRectangle();
  const int pw = p.Width(), ph = p.Height();
  // A resolution of 100 or more would leave no logical size at all: keep one pixel.
  const int lw = std::max(1, pw - MulDiv(pw, printResolution_, 100));
  const int lh = std::max(1, ph - MulDiv(ph, printResolution_, 100));
  // The rectangle is converted into logical units, and the mapping below brings it back onto the
  // same device pixels. A 2000 x 1000 device rectangle and a 400 x 250 panel at resolution 0 give
  // a logical size of 400 x 250, so one unit spans 5 x 4 pixels. At resolution 50 the logical size
  // is 200 x 125, and the units are twice as large.
  r = {MulDiv(r.left, lw, rw), MulDiv(r.top, lh, rh), MulDiv(r.right, lw, rw), MulDiv(r.bottom, lh, rh)};

  // The device's mapping and clip are saved so that they come back after the draw, also on
  // failure.
  const TPoint oldWinOrg = dc.WindowOrg(), oldVpOrg = dc.ViewportOrg();
  const gdi::Size oldWinExt = dc.WindowExt(), oldVpExt = dc.ViewportExt();
  const std::optional<gdi::Region> oldClip = dc.ClipRegion();
  dc.SetWindowOrg(0, 0);
  dc.SetWindowExt(lw, lh);
  dc.SetViewportOrg(0, 0);
  dc.SetViewportExt(rw, rh);

  auto restore = [&] {
    dc.SelectClipRegion(oldClip ? &*oldClip : nullptr);
    dc.SetWindowOrg(oldWinOrg.x, oldWinOrg.y);
    dc.SetWindowExt(oldWinExt.cx, oldWinExt.cy);
    dc.SetViewportOrg(oldVpOrg.x, oldVpOrg.y);
    dc.SetViewportExt(oldVpExt.cx, oldVpExt.cy);
  };
  try {
    // printing_ is raised only for this draw, and the clip limits drawing to r when CanClip allows
    // it.
    FlagScope printing(printing_, true);
    if (CanClip()) dc.IntersectClipRect(r);
    DrawToMetaCanvas(dc, r);
  } catch (...) {
    restore();
    throw;
  }
  restore();
}

bool TCustomKivPanel::CanClip() const {
  // Full-rotation canvases never clip. Printing and metafiling follow their process-wide switches,
  // and screen drawing always clips.
  if (canvas_->SupportsFullRotation()) return false;
  if (printing_) return KivClipWhenPrinting;
  if (canvas_->Metafiling()) return KivClipWhenMetafiling;
  return true;
}

bool TCustomKivPanel::IsScreenHighColor() const {
  if (canvas_->SupportsFullRotation()) return true;
  return win::Screen().BitsPerPixel * win::Screen().Planes >= 15;
}

TPoint TCustomKivPanel::GetCursorPos() const { return Window().ScreenToClient(win::GetCursorPos()); }

void TCustomKivPanel::SetBrushCanvas(TColor color, TChartBrush& brush, TColor backColor) {
  // Example: a hatched black brush on a black back colour is drawn white. A solid or clear brush
  // keeps its colour even when it matches.
  const bool patterned = (brush.Style() != bsSolid && brush.Style() != bsClear) || brush.HasImage();
  if (patterned && color == backColor) color = backColor == clBlack ? clWhite : clBlack;
  canvas_->AssignBrush(brush, color, backColor);
}

void TCustomKivPanel::CheckPenWidth(gdi::DeviceContext& dc) const {
  if (!printing_ || !KivCheckPenWidth) return;
  gdi::Pen pen = dc.GetPen();
  // Only dashed or dotted styles count; a 1-pixel one is reselected with width 0, the device's
  // thinnest line.
  const bool dashed = pen.Style != gdi::PenStyle::Solid && pen.Style != gdi::PenStyle::Clear &&
                      pen.Style != gdi::PenStyle::InsideFrame;
  if (dashed && pen.Width == 1) {
    pen.Width = 0;
    dc.SelectPen(pen);
  }
}

// ---- Listeners and window messages --------------------------------------------------------

void TCustomKivPanel::BroadcastEvent(const TKivEvent& event) {
  if (destroying_) return;
  // Only mouse events honour MouseStopped; other events reach every listener.
  const bool mouse = dynamic_cast<const TKivMouseEvent*>(&event) != nullptr;
  // A listener may leave the list (or remove others) while it handles the event.
  std::vector<IKivEventListener*> targets;
  targets.reserve(listeners_.Count());
  for (int i = 0; i < listeners_.Count(); ++i) targets.push_back(listeners_[i]);
  for (IKivEventListener* listener : targets) {
    // A listener removed by an earlier one in this round is skipped. One added meanwhile waits for
    // the next event.
    if (listeners_.IndexOf(listener) < 0) continue;
    listener->KivEvent(event);
    if (destroying_ || (mouse && mouseStopped_)) break;
  }
}

void TCustomKivPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // The stop flag is cleared before each press and each move. The release does not clear it, so a
  // stop set during the press also ends the release's broadcast after its first listener.
  mouseStopped_ = false;
  TCustomPanelNoCaption::MouseDown(button, shift, x, y);
  BroadcastEvent(TKivMouseEvent(this, meDown, button, shift, x, y));
}

void TCustomKivPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TCustomPanelNoCaption::MouseUp(button, shift, x, y);
  BroadcastEvent(TKivMouseEvent(this, meUp, button, shift, x, y));
}

void TCustomKivPanel::MouseMove(TShiftState shift, int x, int y) {
  mouseStopped_ = false;
  TCustomPanelNoCaption::MouseMove(shift, x, y);
  // Moves are not broadcast at design time or when there are no listeners; they carry mbLeft as
  // their button.
  if (listeners_.Count() > 0 && !IsDesigning())
    BroadcastEvent(TKivMouseEvent(this, meMove, mbLeft, shift, x, y));
}

void TCustomKivPanel::MouseLeave() {
  RestoreCursor();
  panning_->Active = false;
}

void TCustomKivPanel::Resize() {
  if (borderRound_ > 0) SetControlRounded();
  TCustomPanelNoCaption::Resize();
  Invalidate();
}

void TCustomKivPanel::Loaded() {
  TCustomPanelNoCaption::Loaded();
  savedCursor_ = Cursor();
  if (borderRound_ > 0) SetControlRounded();
}

void TCustomKivPanel::SetControlRounded() {
  // Nothing happens without a parent window, and a call made while the shape is being set returns
  // at once.
  if (!HasParent() || regionGuard_) return;
  FlagScope guard(regionGuard_, true);
  if (borderRound_ > 0) {
    const gdi::Region shape =
        gdi::Region::FromRoundRect({0, 0, Width(), Height()}, borderRound_, borderRound_);
    Window().SetShape(&shape);
  } else {
    Window().SetShape(nullptr);
  }
}

}  // namespace kiv
