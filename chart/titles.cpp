/*
 * Implements a framed box the user may place, and the chart titles built on it. The property
 * tables give the published names and defaults, and the class infos tie those names to factories
 * for creating titles from a chart file. TKivCustomShapePosition moves its shape bounds and sets
 * its CustomPosition flag whenever Left or Top is set. TChartTitle keeps one string per line.
 * DrawTitle measures the lines on the panel canvas, sizes and draws the box, and then, unless
 * custom-placed, shrinks the panel's chart rectangle so that whatever is laid out next starts
 * beyond the title. Foot titles use the same code, with a flag that makes them grow upwards.
 */
#include "chart/titles.h"

#include <algorithm>

#include "canvas/canvas3d.h"
#include "core/propbuild.h"
#include "platform/gdi/device.h"

namespace kiv {

namespace {

using BP = TKivCustomShapeBrushPen;
using CS = TKivCustomShape;
using SP = TKivCustomShapePosition;
using CT = TChartTitle;

// Left and Top are written only while CustomPosition is on (IsPositionStored), so an automatically
// placed title stores no place.
constexpr TPropInfo kShapePositionProps[] = {
    prop::Bool<SP, &SP::CustomPosition, &SP::SetCustomPosition>("CustomPosition", false),
    // Setting Left or Top turns CustomPosition on: Assign copies the place by hand.
    prop::Int<SP, &SP::Left, &SP::SetLeft>("Left")
        .WithStored(prop::Stored<SP, &SP::IsPositionStored>)
        .WithoutAssign(),
    prop::Int<SP, &SP::Top, &SP::SetTop>("Top")
        .WithStored(prop::Stored<SP, &SP::IsPositionStored>)
        .WithoutAssign(),
};

// Text publishes the joined Caption form, so a stored title keeps its lines through SetCaption's
// split at line feeds.
constexpr TPropInfo kTitleProps[] = {
    prop::Enum<CT, &CT::Alignment, &CT::SetAlignment>("Alignment", AlignmentNames, taCenter),
    prop::Bool<CT, &CT::AdjustFrame, &CT::SetAdjustFrame>("AdjustFrame", true),
    prop::Enum<CS, &CS::Bevel, &CS::SetBevel>("Bevel", PanelBevelNames, bvNone),
    prop::Int<CS, &CS::BevelWidth, &CS::SetBevelWidth>("BevelWidth", 2),
    prop::Object<BP, &BP::Brush, &BP::SetBrush>("Brush", TChartBrush::Info),
    prop::Color<CS, &CS::Color, &CS::SetColor>("Color", clWhite),
    prop::Object<CS, &CS::Font, &CS::SetFont>("Font", TKivFont::Info),
    prop::Object<CS, &CS::Frame, &CS::SetFrame>("Frame", TChartPen::Info),
    prop::Object<CS, &CS::Gradient, &CS::SetGradient, &CS::PeekGradient>("Gradient", TKivGradient::Info),
    prop::Object<CS, &CS::Shadow, &CS::SetShadow>("Shadow", TKivShadow::Info),
    prop::Enum<CS, &CS::ShapeStyle, &CS::SetShapeStyle>("ShapeStyle", ChartObjectShapeStyleNames,
                                                        fosRectangle),
    prop::String<CT, &CT::Caption, &CT::SetCaption>("Text"),
    prop::Int<CS, &CS::Transparency, &CS::SetTransparency>("Transparency", 0),
    prop::Bool<CS, &CS::Transparent, &CS::SetTransparent>("Transparent", true),
    prop::Bool<BP, &BP::Visible, &BP::SetVisible>("Visible", true),
};

// When the owner is not a panel the cast yields null, and the parentless title this creates draws
// nothing.
std::unique_ptr<TPersistent> NewTitle(TComponent* owner) {
  return std::make_unique<TChartTitle>(dynamic_cast<TCustomKivPanel*>(owner));
}
std::unique_ptr<TPersistent> NewFootTitle(TComponent* owner) {
  return std::make_unique<TChartFootTitle>(dynamic_cast<TCustomKivPanel*>(owner));
}

// The frame width a title leaves around its text: the visible frame pen's width (a pen of
// the default-colour marker does not count), or the bevel width when there is a bevel.
int FrameWidth(const TKivCustomShape& shape) {
  int f = 0;
  if (shape.Frame()->Visible() && shape.Frame()->Color() != clKivColor) f = shape.Frame()->Width();
  // A bevel overrides the pen: a visible pen of width 3 with BevelWidth 2 gives 2.
  if (shape.Bevel() != bvNone) f = shape.BevelWidth();
  return f;
}

}  // namespace

// The position class has no factory, so it cannot be created by name. The foot title has no
// properties of its own and relies on its parent's.
constinit const TClassInfo TKivCustomShapePosition::Info{
    .Name = "TKivCustomShapePosition", .Parent = &TKivCustomShape::Info, .Props = kShapePositionProps};
constinit const TClassInfo TChartTitle::Info{.Name = "TChartTitle",
                                             .Parent = &TKivCustomShapePosition::Info,
                                             .Create = NewTitle,
                                             .Props = kTitleProps};
constinit const TClassInfo TChartFootTitle::Info{
    .Name = "TChartFootTitle", .Parent = &TChartTitle::Info, .Create = NewFootTitle, .Props = {}};

// ---- TKivCustomShapePosition ---------------------------------------------------------------

void TKivCustomShapePosition::SetCustomPosition(bool v) {
  // An unchanged value returns early, so it causes no repaint.
  if (customPosition_ == v) return;
  customPosition_ = v;
  Repaint();
}

// Moving keeps the width: bounds from 10 to 110 set to Left 50 become 50 to 150. The setter always
// repaints, even when the value is unchanged.
void TKivCustomShapePosition::SetLeft(int v) {
  TRect r = ShapeBounds();
  r.right += v - r.left;
  r.left = v;
  SetShapeBounds(r);
  customPosition_ = true;
  Repaint();
}

void TKivCustomShapePosition::SetTop(int v) {
  TRect r = ShapeBounds();
  r.bottom += v - r.top;
  r.top = v;
  SetShapeBounds(r);
  customPosition_ = true;
  Repaint();
}

void TKivCustomShapePosition::Assign(const TPersistent& source) {
  TKivCustomShape::Assign(source);
  // The place counts only with CustomPosition, which the published settings brought over.
  const auto* s = dynamic_cast<const TKivCustomShapePosition*>(&source);
  // When the source is not custom-placed, this shape keeps its own bounds.
  if (s == nullptr || !s->customPosition_) return;
  TRect r = ShapeBounds();
  // The right edge is computed from this shape's width before left is overwritten. Bounds 0 to 100
  // and a source Left of 30 give 30 to 130.
  r.right = s->Left() + r.Width();
  r.bottom = s->Top() + r.Height();
  r.left = s->Left();
  r.top = s->Top();
  SetShapeBounds(r);
}

// ---- TChartTitle ---------------------------------------------------------------------------

TChartTitle::TChartTitle(TCustomKivPanel* parent) : TChartTitle(parent, false) {}

// Only TChartFootTitle passes true, through the protected constructor, and the flag never changes
// afterwards.
TChartTitle::TChartTitle(TCustomKivPanel* parent, bool foot) : TKivCustomShapePosition(parent), foot_(foot) {
  SetTransparent(true);
  if (foot) {
    Font()->SetDefaultColor(clRed);
    Font()->SetDefaultStyle(FontStyle(fsItalic));
  } else {
    Font()->SetDefaultColor(clBlue);
  }
}

TChartFootTitle::TChartFootTitle(TCustomKivPanel* parent) : TChartTitle(parent, true) {}

void TChartTitle::SetText(std::vector<std::string> lines) {
  // The whole vector is compared, so setting equal lines does not repaint.
  if (text_ == lines) return;
  text_ = std::move(lines);
  Repaint();
}

std::string TChartTitle::Caption() const {
  std::string out;
  for (std::size_t i = 0; i < text_.size(); ++i) {
    if (i) out += '\n';
    out += text_[i];
  }
  return out;
}

void TChartTitle::SetCaption(const std::string& text) {
  std::vector<std::string> lines;
  // Empty text gives no lines, not one empty line. Otherwise "a\n\nb" gives {"a", "", "b"}, and a
  // trailing feed in "a\n" adds an empty last line.
  if (!text.empty()) {
    std::size_t start = 0;
    for (;;) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  SetText(std::move(lines));
}

// The line is appended even when it repeats an existing one, and the title always repaints.
void TChartTitle::Add(const std::string& line) {
  text_.push_back(line);
  Repaint();
}

void TChartTitle::SetAlignment(TAlignment v) {
  if (alignment_ == v) return;
  alignment_ = v;
  Repaint();
}

void TChartTitle::SetAdjustFrame(bool v) {
  if (adjustFrame_ == v) return;
  adjustFrame_ = v;
  Repaint();
}

void TChartTitle::DrawTitle() {
  TCustomKivPanel* panel = Parent();
  if (!panel || !Visible() || text_.empty()) return;
  TCanvas3D& canvas = panel->Canvas();
  const bool custom = CustomPosition();
  // A custom-placed foot title is laid out like a top title, growing down from its own top.
  const bool top = !foot_ || custom;

  const int f = FrameWidth(*this);
  TRect r = custom ? ShapeBounds() : panel->ChartRect();
  // A top title shifts down by the frame width so that, after the widening below, its frame starts
  // at the chart rectangle's top.
  if (!custom && !foot_) r.top += f;

  canvas.AssignFont(*Font());
  canvas.SetTextAlign(gdi::TA_LEFT);
  const int lineHeight = canvas.FontHeight();
  const int n = static_cast<int>(text_.size());
  // The text height is the line count times the font height: two lines of 14 pixels take 28.
  if (top)
    r.bottom = r.top + n * lineHeight;
  else
    r.top = r.bottom - n * lineHeight;
  // The box is widened by the frame on every side. With the chart top at 0, a frame of 2 and two
  // lines of 14, the box runs from 0 to 32.
  if (!custom) r = {r.left - f, r.top - f, r.right + f, r.bottom + f};

  // The width of "W" serves as padding, with half of it on each side of the text.
  const int w0 = canvas.TextWidth("W");
  if (adjustFrame_) {
    int widest = 0;
    for (const std::string& line : text_) widest = std::max(widest, canvas.TextWidth(line));
    const int w = w0 + f + widest;
    switch (alignment_) {
      case taLeftJustify:
        r.right = r.left + w;
        break;
      case taRightJustify:
        r.left = r.right - w;
        break;
      // A custom box is first sized from its left edge, so it centres on that edge plus half the
      // width. Because w/2 is taken twice, an odd width loses a pixel: a box from 0 to 400 with w
      // 101 becomes 150 to 250.
      case taCenter: {
        if (custom) r.right = r.left + w;
        const int centre = (r.left + r.right) / 2;
        r.left = centre - w / 2;
        r.right = centre + w / 2;
        break;
      }
    }
  }
  // The drawn box is stored, so Clicked, Left and Top see the place it was drawn last.
  SetShapeBounds(r);
  DrawRectRotated(canvas, r);

  canvas.AssignFont(*Font());
  canvas.SetTextAlign(gdi::TA_LEFT);
  canvas.SetBackMode(cbmTransparent);
  const bool full3D = canvas.SupportsFullRotation();
  for (int i = 0; i < n; ++i) {
    const std::string& line = text_[i];
    const int y = top ? r.top + f + i * lineHeight : r.bottom - lineHeight - (f + i * lineHeight);
    int x;
    switch (alignment_) {
      case taLeftJustify:
        x = r.left + w0 / 2;
        break;
      case taRightJustify:
        x = r.right - canvas.TextWidth(line) - w0 / 2;
        break;
      default:
        x = (r.left + r.right) / 2 - canvas.TextWidth(line) / 2;
        break;
    }
    if (full3D)
      canvas.TextOut3D(x, y, 0, line);
    else
      canvas.TextOut(x, y, line);
  }

  // A custom-placed title takes no room from the chart rectangle.
  if (custom) return;
  int gap = 5 + f;
  // An opaque title also keeps clear of its shadow's vertical size.
  if (!Transparent()) gap += Shadow()->VertSize();
  TRect chart = panel->ChartRect();
  // For a foot title, r.bottom lies one frame width below the chart bottom, so the new bottom is
  // the old one minus 5 and the text height. For a top title from 0 to 32 with a frame of 2, the
  // chart top becomes 39.
  if (foot_)
    chart.bottom = r.bottom - gap - n * lineHeight;
  else
    chart.top = r.bottom + gap;
  panel->SetChartRect(chart);
}

bool TChartTitle::Clicked(int x, int y) const {
  const TRect& r = ShapeBounds();
  // An invisible title is never hit, and the right and bottom edges are excluded.
  return Visible() && x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace kiv
