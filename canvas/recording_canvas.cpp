/*
 * Records drawing calls instead of painting them. Each logged operation opens an Entry, which
 * appends a TCanvasCall holding the name, the nesting depth and a snapshot of the pen, brush,
 * font, text colours, back mode and alignment. The Entry then adds the arguments both as values
 * and as text, and the call is forwarded to TKivCanvas3D. Operations the base makes while inside
 * another logged one are stored one level deeper, which TopLevel and Log use. The RecordingDevice
 * underneath keeps attributes and clip regions and measures text by a fixed rule, so layout still
 * works while no pixel is drawn.
 */
#include "canvas/recording_canvas.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "platform/gdi/bitmap.h"

namespace kiv {

namespace {

// A device that keeps every attribute, the current position and the clip region, measures
// text by a fixed rule and paints nothing.
class RecordingDevice final : public gdi::DeviceContext {
 public:
  // The character height in pixels of the selected font.
  int Em() const {
    // Font heights may be negative, so the magnitude is used, and 0 falls back to 11: Height -12
    // gives 12 and Height 0 gives 11.
    const int h = font_.Height < 0 ? -font_.Height : font_.Height;
    return h > 0 ? h : 11;
  }
  // This is half the character height, never below 1: an Em of 11 gives 5 and an Em of 1 gives 1.
  int CharWidth() const { return std::max(1, Em() / 2); }

  // The painting overrides do nothing, so nothing here writes pixels.
  void Polyline(const TPoint*, int) override {}
  void Polygon(const TPoint*, int) override {}
  void PolyPolygon(const TPoint*, const int*, int) override {}
  void PolyBezier(const TPoint*, int) override {}
  void Rectangle(int, int, int, int) override {}
  void Ellipse(int, int, int, int) override {}
  void RoundRect(int, int, int, int, int, int) override {}
  void Arc(int, int, int, int, int, int, int, int) override {}
  void Pie(int, int, int, int, int, int, int, int) override {}
  void Chord(int, int, int, int, int, int, int, int) override {}
  void FillRect(const TRect&) override {}
  void PatBlt(const TRect&, std::uint32_t) override {}
  // No pixels are stored, so reads report gdi::clInvalid rather than a colour.
  TColor GetPixel(int, int) const override { return gdi::clInvalid; }
  void SetPixel(int, int, TColor) override {}
  void ExtTextOut(int, int, unsigned, const TRect*, std::string_view) override {}

  gdi::Size GetTextExtent(std::string_view text) const override {
    int chars = 0;
    // Bytes of the form 10xxxxxx continue a UTF-8 sequence and are skipped, so a two-byte "é"
    // counts once. With Em 12 and no extra spacing, "abc" measures 3 × 6 = 18 wide and 12 high.
    for (unsigned char c : text)
      if ((c & 0xC0) != 0x80) ++chars;  // count code points, not continuation bytes
    return {chars * (CharWidth() + charExtra_), Em()};
  }
  gdi::TextMetrics GetTextMetrics() const override {
    // Ascent is four fifths of the height by integer division and descent takes the rest. Em 11
    // gives ascent 8 and descent 3, so the two always add up to the height.
    gdi::TextMetrics m;
    m.Height = Em();
    m.Ascent = Em() * 4 / 5;
    m.Descent = m.Height - m.Ascent;
    m.AveCharWidth = m.MaxCharWidth = CharWidth();
    return m;
  }

  // Clip shapes arrive in logical units and are converted with LPtoDP before becoming regions, so
  // every stored region is in device units.
  void IntersectClipRect(const TRect& r) override { Clip(gdi::Region::FromRect(ToDevice(r))); }
  void IntersectClipEllipse(const TRect& r) override { Clip(gdi::Region::FromEllipse(ToDevice(r))); }
  void IntersectClipRoundRect(const TRect& r, int cw, int ch) override {
    Clip(gdi::Region::FromRoundRect(ToDevice(r), cw, ch));
  }
  void IntersectClipPolygon(const TPoint* points, int count, int fillMode) override {
    // A null or empty polygon is ignored and the clip stays as it was.
    if (!points || count <= 0) return;
    // The points are copied because the input is const and must be converted to device units.
    std::vector<TPoint> p(points, points + count);
    for (TPoint& q : p) q = LPtoDP(q);
    Clip(gdi::Region::FromPolygon(p.data(), count, fillMode));
  }
  void SelectClipRegion(const gdi::Region* region) override {
    // A null region removes clipping. Otherwise the given region replaces the current one instead
    // of intersecting with it.
    if (region)
      clip_ = *region;
    else
      clip_.reset();
  }
  TRect GetClipBox() const override {
    if (clip_) return clip_->Bounds();
    // Without a clip the box is effectively unbounded. Half the int maximum keeps the width (2 ×
    // big) within int range.
    const int big = std::numeric_limits<int>::max() / 2;
    return {-big, -big, big, big};
  }

  // Paths only record whether one is open. Stroking, filling and SelectClipPath leave the clip
  // region unchanged.
  void BeginPath() override { pathOpen_ = true; }
  void EndPath() override { pathOpen_ = false; }
  void AbortPath() override { pathOpen_ = false; }
  void CloseFigure() override {}
  void StrokePath() override {}
  void FillPath() override {}
  void StrokeAndFillPath() override {}
  void WidenPath() override {}
  void SelectClipPath() override {}

  void DrawBitmap(int, int, const gdi::Bitmap&) override {}
  void StretchDraw(const TRect&, const gdi::Bitmap&, const TRect*) override {}
  void TransparentDraw(const TRect&, const gdi::Bitmap&, TColor, const TRect*) override {}
  void BitBlt(int, int, int, int, const gdi::Bitmap&, int, int, std::uint32_t) override {}
  using DeviceContext::BitBlt;

 private:
  TRect ToDevice(const TRect& r) const {
    const TPoint a = LPtoDP({r.left, r.top}), b = LPtoDP({r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
  }
  void Clip(const gdi::Region& r) {
    // Successive clip calls intersect with one another. The first one after no clip, or after
    // SelectClipRegion(nullptr), sets the region directly.
    if (clip_)
      clip_->Intersect(r);
    else
      clip_ = r;
  }
};

std::string Number(double v) {
  char buf[32];
  // Whole numbers within ±1e15 print without a fraction, so 42.0 gives "42". All others use %g:
  // 0.125 gives "0.125" and 1e20 gives "1e+20".
  if (v == static_cast<long long>(v) && v > -1e15 && v < 1e15)
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(v));
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string ColorText(TColor c) {
  // clNone is printed by name. Other colours print with at least six hex digits, so 255 gives
  // 0x0000FF.
  if (c == clNone) return "clNone";
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%06X", static_cast<unsigned>(c));
  return buf;
}

std::string PointText(const TPoint& p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

}  // namespace

// One logged call: made when an operation starts, filled with its arguments, and closed
// (the depth restored) when the operation returns.
class TRecordingCanvas::Entry {
 public:
  // index_ is taken before the push, so it addresses the new call. An index is kept rather than a
  // reference because nested entries append to calls_ and may reallocate it.
  Entry(TRecordingCanvas& canvas, const char* name) : canvas_(canvas), index_(canvas.calls_.size()) {
    TCanvasCall call;
    call.Name = name;
    // The call gets the current depth and the counter rises, so any logged operation started
    // before this Entry is destroyed is stored one level deeper.
    call.Depth = canvas.depth_++;
    // The state is captured on entry, before the base operation runs, so it shows what the call
    // was made with.
    call.Pen = canvas.Pen();
    call.Brush = canvas.Brush();
    call.Font = canvas.Font();
    call.FontColor = canvas.FontColor();
    call.BackColor = canvas.BackColor();
    call.BackMode = canvas.BackMode();
    call.TextAlign = canvas.TextAlign();
    canvas.calls_.push_back(std::move(call));
  }
  // The Entry is destroyed when the logging method returns, after the forwarded base call, which
  // restores the depth for the next sibling call.
  ~Entry() { --canvas_.depth_; }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // Each argument helper appends the value to Args (or to Points or Text) and its printed form to
  // ArgText, and returns itself for chaining.
  Entry& I(double v) {
    Call().Args.push_back(v);
    return Add(Number(v));
  }
  Entry& B(bool v) {
    // Booleans become 1 or 0 in Args but true or false in the text.
    Call().Args.push_back(v ? 1 : 0);
    return Add(v ? "true" : "false");
  }
  Entry& C(TColor v) {
    // Colours go into Args as numbers and into the text as hex or clNone.
    Call().Args.push_back(v);
    return Add(ColorText(v));
  }
  // A rectangle is logged as four separate numbers: left, top, right, bottom.
  Entry& R(const TRect& r) { return I(r.left).I(r.top).I(r.right).I(r.bottom); }
  Entry& P(const TPoint& p) {
    Call().Points.push_back(p);
    return Add(PointText(p));
  }
  Entry& Pts(std::span<const TPoint> pts) {
    // Points are separated by spaces inside brackets, as in [(1,2) (3,4)], and an empty span gives
    // [].
    std::string s = "[";
    for (std::size_t i = 0; i < pts.size(); ++i) {
      Call().Points.push_back(pts[i]);
      if (i) s += ' ';
      s += PointText(pts[i]);
    }
    return Add(s + "]");
  }
  Entry& T(std::string_view text) {
    // The text is kept raw in Text and wrapped in double quotes in ArgText.
    Call().Text = std::string(text);
    return Add("\"" + std::string(text) + "\"");
  }
  Entry& Image(const gdi::Bitmap* image) {
    // Only the bitmap size is logged, as text such as 16x16, or none for null. No value goes to
    // Args.
    return Add(image ? std::to_string(image->Width()) + "x" + std::to_string(image->Height()) : "none");
  }

 private:
  TCanvasCall& Call() { return canvas_.calls_[index_]; }
  // Arguments are joined with a comma and a space, so I(1).I(2) gives "1, 2".
  Entry& Add(const std::string& text) {
    std::string& a = Call().ArgText;
    if (!a.empty()) a += ", ";
    a += text;
    return *this;
  }

  TRecordingCanvas& canvas_;
  std::size_t index_;
};

// Buffering is switched off and the recording device becomes the working canvas, so the base
// canvas works against a device that paints nothing.
TRecordingCanvas::TRecordingCanvas() : device_(std::make_unique<RecordingDevice>()) {
  SetUseBuffer(false);
  SetWorkingCanvas(device_.get());
}

// The working canvas is detached in the destructor body, which runs before the device_ member is
// destroyed.
TRecordingCanvas::~TRecordingCanvas() { SetWorkingCanvas(nullptr); }

gdi::DeviceContext& TRecordingCanvas::Device() { return *device_; }

int TRecordingCanvas::CharWidth() const {
  // A fresh device with the current font applies the same rule as GetTextExtent without touching
  // device_.
  RecordingDevice probe;
  probe.SelectFont(Font());
  return probe.CharWidth();
}

int TRecordingCanvas::CharHeight() const {
  RecordingDevice probe;
  probe.SelectFont(Font());
  return probe.Em();
}

// Copies only the calls made directly, those at depth 0.
std::vector<TCanvasCall> TRecordingCanvas::TopLevel() const {
  std::vector<TCanvasCall> out;
  for (const TCanvasCall& c : calls_)
    if (c.Depth == 0) out.push_back(c);
  return out;
}

std::vector<const TCanvasCall*> TRecordingCanvas::Find(std::string_view name) const {
  // The pointers refer into calls_ and become invalid once further logging reallocates it.
  std::vector<const TCanvasCall*> out;
  for (const TCanvasCall& c : calls_)
    if (c.Name == name) out.push_back(&c);
  return out;
}

const TCanvasCall* TRecordingCanvas::First(std::string_view name) const {
  for (const TCanvasCall& c : calls_)
    if (c.Name == name) return &c;
  return nullptr;
}

int TRecordingCanvas::Count(std::string_view name) const {
  return static_cast<int>(
      std::count_if(calls_.begin(), calls_.end(), [&](const TCanvasCall& c) { return c.Name == name; }));
}

// With all false, nested calls are skipped. Otherwise each line is indented two spaces per depth,
// so a depth-2 call starts with four spaces.
std::string TRecordingCanvas::Log(bool all) const {
  std::string out;
  for (const TCanvasCall& c : calls_) {
    if (!all && c.Depth > 0) continue;
    out.append(static_cast<std::size_t>(2 * c.Depth), ' ');
    out += c.ToString();
    out += '\n';
  }
  return out;
}

// ---- Logged operations -------------------------------------------------------------------

void TRecordingCanvas::SetPixel(int x, int y, TColor color) {
  // Each operation opens its Entry before forwarding, so it is logged ahead of any nested calls
  // the base makes. The Entry closes when the method returns.
  Entry e(*this, "SetPixel");
  e.I(x).I(y).C(color);
  TKivCanvas3D::SetPixel(x, y, color);
}

std::unique_ptr<TKivBlend> TRecordingCanvas::BeginBlending(const TRect& rect, int transparency) {
  // The blend object comes back from the base unchanged; only the rectangle and transparency are
  // logged.
  Entry e(*this, "BeginBlending");
  e.R(rect).I(transparency);
  return TKivCanvas3D::BeginBlending(rect, transparency);
}

void TRecordingCanvas::EndBlending(std::unique_ptr<TKivBlend> blend) {
  // No arguments are logged here; the blend object is only passed on.
  Entry e(*this, "EndBlending");
  TKivCanvas3D::EndBlending(std::move(blend));
}

void TRecordingCanvas::Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Entry e(*this, "Arc");
  e.I(x1).I(y1).I(x2).I(y2).I(x3).I(y3).I(x4).I(y4);
  TKivCanvas3D::Arc(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TRecordingCanvas::Donut(int xCenter, int yCenter, int xRadius, int yRadius, double startAngle,
                             double endAngle, double holePercent) {
  Entry e(*this, "Donut");
  // The angles and the hole percent go through I, which keeps them as doubles and prints fractions
  // with %g.
  e.I(xCenter).I(yCenter).I(xRadius).I(yRadius).I(startAngle).I(endAngle).I(holePercent);
  TKivCanvas3D::Donut(xCenter, yCenter, xRadius, yRadius, startAngle, endAngle, holePercent);
}

void TRecordingCanvas::Draw(int x, int y, const gdi::Bitmap* image) {
  Entry e(*this, "Draw");
  e.I(x).I(y).Image(image);
  TKivCanvas3D::Draw(x, y, image);
}

void TRecordingCanvas::Ellipse(int x1, int y1, int x2, int y2) {
  Entry e(*this, "Ellipse");
  e.I(x1).I(y1).I(x2).I(y2);
  TKivCanvas3D::Ellipse(x1, y1, x2, y2);
}

void TRecordingCanvas::FillRect(const TRect& rect) {
  Entry e(*this, "FillRect");
  e.R(rect);
  TKivCanvas3D::FillRect(rect);
}

void TRecordingCanvas::Frame3D(TRect& rect, TColor topColor, TColor bottomColor, int width) {
  // rect is taken by non-const reference. The logged values are the ones on entry, since they are
  // read before the base call.
  Entry e(*this, "Frame3D");
  e.R(rect).C(topColor).C(bottomColor).I(width);
  TKivCanvas3D::Frame3D(rect, topColor, bottomColor, width);
}

void TRecordingCanvas::LineTo(int x, int y) {
  Entry e(*this, "LineTo");
  e.I(x).I(y);
  TKivCanvas3D::LineTo(x, y);
}

void TRecordingCanvas::MoveTo(int x, int y) {
  Entry e(*this, "MoveTo");
  e.I(x).I(y);
  TKivCanvas3D::MoveTo(x, y);
}

void TRecordingCanvas::Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4) {
  Entry e(*this, "Pie");
  e.I(x1).I(y1).I(x2).I(y2).I(x3).I(y3).I(x4).I(y4);
  TKivCanvas3D::Pie(x1, y1, x2, y2, x3, y3, x4, y4);
}

void TRecordingCanvas::Rectangle(int x0, int y0, int x1, int y1) {
  Entry e(*this, "Rectangle");
  e.I(x0).I(y0).I(x1).I(y1);
  TKivCanvas3D::Rectangle(x0, y0, x1, y1);
}

void TRecordingCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
  Entry e(*this, "RoundRect");
  e.I(x1).I(y1).I(x2).I(y2).I(cornerWidth).I(cornerHeight);
  TKivCanvas3D::RoundRect(x1, y1, x2, y2, cornerWidth, cornerHeight);
}

void TRecordingCanvas::StretchDraw(const TRect& rect, const gdi::Bitmap* image) {
  Entry e(*this, "StretchDraw");
  e.R(rect).Image(image);
  TKivCanvas3D::StretchDraw(rect, image);
}

void TRecordingCanvas::TextOut(int x, int y, std::string_view text) {
  Entry e(*this, "TextOut");
  e.I(x).I(y).T(text);
  TKivCanvas3D::TextOut(x, y, text);
}

void TRecordingCanvas::ClipRectangle(const TRect& rect) {
  Entry e(*this, "ClipRectangle");
  e.R(rect);
  TKivCanvas3D::ClipRectangle(rect);
}

void TRecordingCanvas::ClipEllipse(const TRect& rect) {
  Entry e(*this, "ClipEllipse");
  e.R(rect);
  TKivCanvas3D::ClipEllipse(rect);
}

void TRecordingCanvas::ClipRoundRect(const TRect& rect, int cornerWidth, int cornerHeight) {
  Entry e(*this, "ClipRoundRect");
  e.R(rect).I(cornerWidth).I(cornerHeight);
  TKivCanvas3D::ClipRoundRect(rect, cornerWidth, cornerHeight);
}

void TRecordingCanvas::ClipPolygon(std::span<const TPoint> points) {
  Entry e(*this, "ClipPolygon");
  e.Pts(points);
  TKivCanvas3D::ClipPolygon(points);
}

void TRecordingCanvas::HorizLine(int x0, int x1, int y) {
  Entry e(*this, "HorizLine");
  e.I(x0).I(x1).I(y);
  TKivCanvas3D::HorizLine(x0, x1, y);
}

void TRecordingCanvas::VertLine(int x, int y0, int y1) {
  Entry e(*this, "VertLine");
  e.I(x).I(y0).I(y1);
  TKivCanvas3D::VertLine(x, y0, y1);
}

void TRecordingCanvas::EraseBackground(const TRect& rect) {
  Entry e(*this, "EraseBackground");
  e.R(rect);
  TKivCanvas3D::EraseBackground(rect);
}

void TRecordingCanvas::GradientFill(const TRect& rect, TColor startColor, TColor endColor,
                                    TGradientDirection direction, int balance) {
  Entry e(*this, "GradientFill");
  // The direction is logged as its numeric enum value.
  e.R(rect).C(startColor).C(endColor).I(direction).I(balance);
  TKivCanvas3D::GradientFill(rect, startColor, endColor, direction, balance);
}

void TRecordingCanvas::Line(int x0, int y0, int x1, int y1) {
  Entry e(*this, "Line");
  e.I(x0).I(y0).I(x1).I(y1);
  TKivCanvas3D::Line(x0, y0, x1, y1);
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points) {
  Entry e(*this, "Polyline");
  e.Pts(points);
  TKivCanvas3D::Polyline(points);
}

void TRecordingCanvas::Polygon(std::span<const TPoint> points) {
  Entry e(*this, "Polygon");
  e.Pts(points);
  TKivCanvas3D::Polygon(points);
}

void TRecordingCanvas::RotateLabel(int x, int y, std::string_view text, double angle) {
  Entry e(*this, "RotateLabel");
  e.I(x).I(y).T(text).I(angle);
  TKivCanvas3D::RotateLabel(x, y, text, angle);
}

void TRecordingCanvas::UnClipRectangle() {
  // No arguments are logged, only the name, the depth and the state snapshot.
  Entry e(*this, "UnClipRectangle");
  TKivCanvas3D::UnClipRectangle();
}

void TRecordingCanvas::SetPixels3D(int x, int y, int z, TColor color) {
  Entry e(*this, "SetPixels3D");
  e.I(x).I(y).I(z).C(color);
  TKivCanvas3D::SetPixels3D(x, y, z, color);
}

TRect TRecordingCanvas::BeginFrame(gdi::DeviceContext& destination, TView3DOptions* options, TColor backColor,
                                   bool is3D, const TRect& rect) {
  Entry e(*this, "BeginFrame");
  // The destination device and the 3D options are not logged, only the back colour, the 3D flag
  // and the rectangle.
  e.C(backColor).B(is3D).R(rect);
  return TKivCanvas3D::BeginFrame(destination, options, backColor, is3D, rect);
}

void TRecordingCanvas::SetupProjection(int maxDepth, const TRect& chartRect) {
  Entry e(*this, "SetupProjection");
  e.I(maxDepth).R(chartRect);
  TKivCanvas3D::SetupProjection(maxDepth, chartRect);
}

void TRecordingCanvas::EndFrame(gdi::DeviceContext& destination, gdi::DeviceContext& panelCanvas,
                                const TRect& rect) {
  Entry e(*this, "EndFrame");
  // Neither device is logged, only the rectangle.
  e.R(rect);
  TKivCanvas3D::EndFrame(destination, panelCanvas, rect);
}

void TRecordingCanvas::Arrow(bool filled, const TPoint& from, const TPoint& to, int headWidth, int headHeight,
                             int z) {
  Entry e(*this, "Arrow");
  // The two end points go into Points as well as into the text.
  e.B(filled).P(from).P(to).I(headWidth).I(headHeight).I(z);
  TKivCanvas3D::Arrow(filled, from, to, headWidth, headHeight, z);
}

void TRecordingCanvas::ClipCube(const TRect& rect, int z0, int z1) {
  Entry e(*this, "ClipCube");
  e.R(rect).I(z0).I(z1);
  TKivCanvas3D::ClipCube(rect, z0, z1);
}

void TRecordingCanvas::Cone(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                            bool darkSides, int conePercent) {
  Entry e(*this, "Cone");
  // The two flags are logged through B as 1 or 0; the bounds, depths and percent are logged
  // through I.
  e.B(vertical).I(left).I(top).I(right).I(bottom).I(z0).I(z1).B(darkSides).I(conePercent);
  TKivCanvas3D::Cone(vertical, left, top, right, bottom, z0, z1, darkSides, conePercent);
}

void TRecordingCanvas::Cube(int left, int right, int top, int bottom, int z0, int z1, bool darkSides) {
  Entry e(*this, "Cube");
  e.I(left).I(right).I(top).I(bottom).I(z0).I(z1).B(darkSides);
  TKivCanvas3D::Cube(left, right, top, bottom, z0, z1, darkSides);
}

void TRecordingCanvas::Cylinder(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                                bool darkCover) {
  Entry e(*this, "Cylinder");
  e.B(vertical).I(left).I(top).I(right).I(bottom).I(z0).I(z1).B(darkCover);
  TKivCanvas3D::Cylinder(vertical, left, top, right, bottom, z0, z1, darkCover);
}

void TRecordingCanvas::HorizLine3D(int left, int right, int y, int z) {
  Entry e(*this, "HorizLine3D");
  e.I(left).I(right).I(y).I(z);
  TKivCanvas3D::HorizLine3D(left, right, y, z);
}

void TRecordingCanvas::VertLine3D(int x, int top, int bottom, int z) {
  Entry e(*this, "VertLine3D");
  e.I(x).I(top).I(bottom).I(z);
  TKivCanvas3D::VertLine3D(x, top, bottom, z);
}

void TRecordingCanvas::ZLine3D(int x, int y, int z0, int z1) {
  Entry e(*this, "ZLine3D");
  e.I(x).I(y).I(z0).I(z1);
  TKivCanvas3D::ZLine3D(x, y, z0, z1);
}

void TRecordingCanvas::EllipseWithZ(int x1, int y1, int x2, int y2, int z) {
  Entry e(*this, "EllipseWithZ");
  e.I(x1).I(y1).I(x2).I(y2).I(z);
  TKivCanvas3D::EllipseWithZ(x1, y1, x2, y2, z);
}

void TRecordingCanvas::Begin2D() {
  Entry e(*this, "Begin2D");
  TKivCanvas3D::Begin2D();
}

void TRecordingCanvas::End2D() {
  Entry e(*this, "End2D");
  TKivCanvas3D::End2D();
}

void TRecordingCanvas::LineWithZ(int x0, int y0, int x1, int y1, int z) {
  Entry e(*this, "LineWithZ");
  e.I(x0).I(y0).I(x1).I(y1).I(z);
  TKivCanvas3D::LineWithZ(x0, y0, x1, y1, z);
}

void TRecordingCanvas::MoveTo3D(int x, int y, int z) {
  Entry e(*this, "MoveTo3D");
  e.I(x).I(y).I(z);
  TKivCanvas3D::MoveTo3D(x, y, z);
}

void TRecordingCanvas::LineTo3D(int x, int y, int z) {
  Entry e(*this, "LineTo3D");
  e.I(x).I(y).I(z);
  TKivCanvas3D::LineTo3D(x, y, z);
}

void TRecordingCanvas::Pie3D(int xCenter, int yCenter, int xRadius, int yRadius, int z0, int z1,
                             double startAngle, double endAngle, bool darkSides, bool drawSides,
                             int donutPercent) {
  Entry e(*this, "Pie3D");
  // darkSides and drawSides are logged through B. The other nine values go through I, with the
  // angles kept unrounded.
  e.I(xCenter)
      .I(yCenter)
      .I(xRadius)
      .I(yRadius)
      .I(z0)
      .I(z1)
      .I(startAngle)
      .I(endAngle)
      .B(darkSides)
      .B(drawSides)
      .I(donutPercent);
  TKivCanvas3D::Pie3D(xCenter, yCenter, xRadius, yRadius, z0, z1, startAngle, endAngle, darkSides, drawSides,
                      donutPercent);
}

void TRecordingCanvas::Plane3D(const TPoint& a, const TPoint& b, int z0, int z1) {
  Entry e(*this, "Plane3D");
  e.P(a).P(b).I(z0).I(z1);
  TKivCanvas3D::Plane3D(a, b, z0, z1);
}

void TRecordingCanvas::PlaneWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, const TPoint& p4,
                                  int z) {
  Entry e(*this, "PlaneWithZ");
  e.P(p1).P(p2).P(p3).P(p4).I(z);
  TKivCanvas3D::PlaneWithZ(p1, p2, p3, p4, z);
}

void TRecordingCanvas::PlaneFour3D(const TFourPoints& points, int z0, int z1) {
  Entry e(*this, "PlaneFour3D");
  // The corners go through Pts, so all four are added to Points before the two depths.
  e.Pts(points).I(z0).I(z1);
  TKivCanvas3D::PlaneFour3D(points, z0, z1);
}

void TRecordingCanvas::PolygonWithZ(std::span<const TPoint> points, int z) {
  Entry e(*this, "PolygonWithZ");
  e.Pts(points).I(z);
  TKivCanvas3D::PolygonWithZ(points, z);
}

void TRecordingCanvas::Polyline(std::span<const TPoint> points, int z) {
  Entry e(*this, "Polyline");
  // This 3D overload logs under the same name as the 2D Polyline, so Find and Count match both.
  // Only the trailing z argument tells them apart.
  e.Pts(points).I(z);
  TKivCanvas3D::Polyline(points, z);
}

void TRecordingCanvas::Pyramid(bool vertical, int left, int top, int right, int bottom, int z0, int z1,
                               bool darkSides) {
  Entry e(*this, "Pyramid");
  e.B(vertical).I(left).I(top).I(right).I(bottom).I(z0).I(z1).B(darkSides);
  TKivCanvas3D::Pyramid(vertical, left, top, right, bottom, z0, z1, darkSides);
}

void TRecordingCanvas::PyramidTrunc(const TRect& rect, int z0, int z1, int truncX, int truncZ) {
  Entry e(*this, "PyramidTrunc");
  e.R(rect).I(z0).I(z1).I(truncX).I(truncZ);
  TKivCanvas3D::PyramidTrunc(rect, z0, z1, truncX, truncZ);
}

void TRecordingCanvas::RectangleWithZ(const TRect& rect, int z) {
  Entry e(*this, "RectangleWithZ");
  e.R(rect).I(z);
  TKivCanvas3D::RectangleWithZ(rect, z);
}

void TRecordingCanvas::RectangleY(int left, int top, int right, int z0, int z1) {
  Entry e(*this, "RectangleY");
  e.I(left).I(top).I(right).I(z0).I(z1);
  TKivCanvas3D::RectangleY(left, top, right, z0, z1);
}

void TRecordingCanvas::RectangleZ(int left, int top, int bottom, int z0, int z1) {
  Entry e(*this, "RectangleZ");
  e.I(left).I(top).I(bottom).I(z0).I(z1);
  TKivCanvas3D::RectangleZ(left, top, bottom, z0, z1);
}

void TRecordingCanvas::RotateLabel3D(int x, int y, int z, std::string_view text, double angle) {
  Entry e(*this, "RotateLabel3D");
  e.I(x).I(y).I(z).T(text).I(angle);
  TKivCanvas3D::RotateLabel3D(x, y, z, text, angle);
}

void TRecordingCanvas::Sphere(int x, int y, int z, double radius) {
  Entry e(*this, "Sphere");
  // The radius is a double, so a fractional radius keeps its fraction in the log.
  e.I(x).I(y).I(z).I(radius);
  TKivCanvas3D::Sphere(x, y, z, radius);
}

void TRecordingCanvas::Surface3D(TCanvasSurfaceStyle style, bool sameBrush, int numXValues, int numZValues,
                                 const TCanvasCalcPoints& calcPoints) {
  Entry e(*this, "Surface3D");
  // Only the style, the flag and the grid size are logged; the point callback is passed on without
  // being recorded.
  e.I(style).B(sameBrush).I(numXValues).I(numZValues);
  TKivCanvas3D::Surface3D(style, sameBrush, numXValues, numZValues, calcPoints);
}

void TRecordingCanvas::TextOut3D(int x, int y, int z, std::string_view text) {
  Entry e(*this, "TextOut3D");
  e.I(x).I(y).I(z).T(text);
  TKivCanvas3D::TextOut3D(x, y, z, text);
}

void TRecordingCanvas::Triangle3D(const std::array<TPoint3D, 3>& points,
                                  const std::array<TColor, 3>& colors) {
  Entry e(*this, "Triangle3D");
  // The 3D vertices are logged as x, y, z number triples, so Points stays empty for this call.
  for (const TPoint3D& p : points) e.I(p.x).I(p.y).I(p.z);
  for (TColor c : colors) e.C(c);
  TKivCanvas3D::Triangle3D(points, colors);
}

void TRecordingCanvas::TriangleWithZ(const TPoint& p1, const TPoint& p2, const TPoint& p3, int z) {
  Entry e(*this, "TriangleWithZ");
  e.P(p1).P(p2).P(p3).I(z);
  TKivCanvas3D::TriangleWithZ(p1, p2, p3, z);
}

void TRecordingCanvas::PolygonFour() {
  Entry e(*this, "PolygonFour");
  // PolygonFour takes no arguments, so the four points the canvas currently holds are logged in
  // their place.
  e.Pts(FourPoints());
  TKivCanvas3D::PolygonFour();
}

void TRecordingCanvas::RotatedEllipse(const TRect& rect, int z, double angle) {
  Entry e(*this, "RotatedEllipse");
  e.R(rect).I(z).I(angle);
  TKivCanvas3D::RotatedEllipse(rect, z, angle);
}

void TRecordingCanvas::StretchDrawZ(const TRect& rect, int z, const gdi::Bitmap* image) {
  Entry e(*this, "StretchDrawZ");
  // The depth and the bitmap size are logged, not the bitmap's pixels.
  e.R(rect).I(z).Image(image);
  TKivCanvas3D::StretchDrawZ(rect, z, image);
}

}  // namespace kiv
