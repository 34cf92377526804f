/*
 * Draws gradients by emitting solid fills, frames and ellipses to a TGradientSink, and registers
 * the gradient classes' property tables. GradientFill orients the rectangle, resolves the colours
 * and runs a band, ring or diagonal fill that takes each step's colour from GradientBandColor.
 * Draw adds greys, rounded clipping and the mid-colour split on top of GradientFill, and
 * DrawPolygon clips to four points before calling Draw.
 */
#include "canvas/gradient.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "canvas/colors.h"
#include "core/propbuild.h"

namespace kiv {

namespace {

using G = TCustomKivGradient;
using FG = TKivFontGradient;

// Direction, StartColor and EndColor compare against the object's Default* getters, so an owner
// that changed those defaults does not store its own starting values; the rest have fixed
// defaults.
constexpr TPropInfo kGradientProps[] = {
    prop::Bool<G, &G::Visible, &G::SetVisible>("Visible", false),
    prop::Enum<G, &G::Direction, &G::SetDirection>("Direction", GradientDirectionNames)
        .WithOwnerDefault(prop::DefaultOf<G, &G::DefaultDirection>),
    prop::Color<G, &G::StartColor, &G::SetStartColor>("StartColor")
        .WithOwnerDefault(prop::DefaultOf<G, &G::DefaultStartColor>),
    prop::Color<G, &G::EndColor, &G::SetEndColor>("EndColor")
        .WithOwnerDefault(prop::DefaultOf<G, &G::DefaultEndColor>),
    prop::Color<G, &G::MidColor, &G::SetMidColor>("MidColor", clNone),
    prop::Int<G, &G::Balance, &G::SetBalance>("Balance", 50),
    prop::Int<G, &G::RadialX, &G::SetRadialX>("RadialX", 0),
    prop::Int<G, &G::RadialY, &G::SetRadialY>("RadialY", 0),
};

constexpr TPropInfo kFontGradientProps[] = {
    prop::Bool<FG, &FG::Outline, &FG::SetOutline>("Outline", false),
};

TRect Oriented(TRect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

int Channel(double v) { return std::clamp(static_cast<int>(v), 0, 255); }

// Channel-wise start + round(d * t). A balance outside 0..100 can push t past 1 (or
// towards infinity); the colour then stays at the end colour.
TColor Mix(TColor start, TColor end, double t) {
  t = std::isfinite(t) ? std::clamp(t, 0.0, 1.0) : 1.0;
  auto ch = [t](int s, int e) { return Channel(s + Round((e - s) * t)); };
  return RGB(ch(GetRValue(start), GetRValue(end)), ch(GetGValue(start), GetGValue(end)),
             ch(GetBValue(start), GetBValue(end)));
}

// Exponent of the colour curve: 1.25 at balance 50, 0.5 at 0 and 2.0 at 100; a smaller exponent
// moves the colour towards the end colour sooner.
double BalancePower(int balance) { return balance * 0.015 + 0.5; }

// The mask keeps the low three bytes, the ones GetRValue, GetGValue and GetBValue read.
TColor Plain(const TGradientSink& sink, TColor c) { return sink.ResolveColor(c) & 0xFFFFFF; }

// Bands along one axis: band 0 at the far edge (bottom, or right), n = min(extent, 256).
void FillBands(TGradientSink& sink, const TRect& r, TColor start, TColor end, int balance, bool vertical) {
  const int extent = vertical ? r.Height() : r.Width();
  const int n = std::min(extent, 256);
  if (n <= 1) return;
  for (int c = 0; c < n; ++c) {
    // The bands tile the extent exactly, the far edge of band c being the near edge of band c + 1:
    // an extent of 512 gives 256 bands of 2 pixels, 100 gives 100 bands of 1.
    const int nearOffset = static_cast<int>(std::int64_t{extent} * c / n);
    const int farOffset = static_cast<int>(std::int64_t{extent} * (c + 1) / n);
    // Vertical bands count up from r.bottom, horizontal ones in from r.right, so band 0, the
    // colour nearest start, sits at the bottom or right edge.
    const TRect band = vertical ? TRect{r.left, r.bottom - farOffset, r.right, r.bottom - nearOffset}
                                : TRect{r.right - farOffset, r.top, r.right - nearOffset, r.bottom};
    sink.FillRect(band, GradientBandColor(start, end, c, n, balance));
  }
}

// Nested one-pixel outlines from the edge (colour 0) to the centre.
void FillFromCenter(TGradientSink& sink, const TRect& r, TColor start, TColor end, int balance) {
  const int a = r.Width() / 2;
  const int b = r.Height() / 2;
  const int n = a + b + 1;
  int i = 0;  // vertical inset
  int j = 0;  // horizontal inset
  // Both insets grow together until each reaches its half-extent, so the colour index i + j rises
  // by two per ring while both move and by one after; the inset (b, a) itself is never drawn.
  while (i != b || j != a) {
    const TRect ring{r.left + j, r.top + i, r.right - j, r.bottom - i};
    // Empty rings are skipped, as FrameRect requires at least one pixel each way.
    if (ring.right > ring.left && ring.bottom > ring.top)
      sink.FrameRect(ring, GradientBandColor(start, end, i + j, n, balance));
    if (i < b) ++i;
    if (j < a) ++j;
  }
}

// L-shaped bands around the bottom-left (fromBottom) or top-left corner, colour 0 at the corner.
void FillDiagonal(TGradientSink& sink, const TRect& r, TColor start, TColor end, int balance,
                  bool fromBottom) {
  const int w = r.Width();
  const int h = r.Height();
  const int n = w + h + 1;
  int i = 0;
  int j = 0;
  int y = fromBottom ? r.bottom : r.top;
  // For a 2 by 2 rectangle from the bottom, step one has an empty column and fills only the corner
  // pixel (0,1) with index 0; step two fills the remaining L of three pixels with index 2.
  while (i != w || j != h) {
    const TColor color = GradientBandColor(start, end, i + j, n, balance);
    const int x = r.left + i;
    if (x < r.right) {
      // The column from the moving row to the fixed edge.
      const TRect column = fromBottom ? TRect{x, y, x + 1, r.bottom} : TRect{x, r.top, x + 1, y};
      if (column.bottom > column.top) sink.FillRect(column, color);
    }
    if (j < h) {
      // The row from the left edge up to and including the column.
      const int row = fromBottom ? y - 1 : y;
      sink.FillRect({r.left, row, std::min(x + 1, r.right), row + 1}, color);
    }
    if (fromBottom) {
      if (y > r.top) --y;
    } else {
      if (y < r.bottom) ++y;
    }
    if (i < w) ++i;
    if (j < h) ++j;
  }
}

constexpr bool IsLinear(TGradientDirection d) { return d <= gdRightLeft; }

}  // namespace

// Only the two published classes get a Create entry; TKivGradient declares no properties of its
// own.
constinit const TClassInfo TCustomKivGradient::Info{
    .Name = "TCustomKivGradient", .Parent = &TNotifyPersistent::Info, .Props = kGradientProps};
constinit const TClassInfo TKivGradient::Info{.Name = "TKivGradient",
                                              .Parent = &TCustomKivGradient::Info,
                                              .Create = prop::New<TKivGradient>,
                                              .Props = {}};
constinit const TClassInfo TKivFontGradient::Info{.Name = "TKivFontGradient",
                                                  .Parent = &TKivGradient::Info,
                                                  .Create = prop::New<TKivFontGradient>,
                                                  .Props = kFontGradientProps};

TColor GradientBandColor(TColor start, TColor end, int c, int n, int balance) {
  if (n < 2) return start;
  if (balance == 50) {
    // Integer steps that truncate: band n - 1 gives exactly the end colour, and start 0, end 255,
    // n = 256, c = 128 gives 128.
    auto ch = [c, n](int s, int e) { return Channel(s + c * (e - s) / (n - 1)); };
    return RGB(ch(GetRValue(start), GetRValue(end)), ch(GetGValue(start), GetGValue(end)),
               ch(GetBValue(start), GetBValue(end)));
  }
  // With c + 1 the last band reaches t = 1 while band 0 is not exactly start: at balance 0 with n
  // = 4, band 0 gets t = 0.25^0.5 = 0.5, halfway.
  return Mix(start, end, std::pow(static_cast<double>(c + 1) / n, BalancePower(balance)));
}

void GradientFill(TGradientSink& sink, TRect r, TColor start, TColor end, TGradientDirection direction,
                  int balance) {
  r = Oriented(r);
  start = Plain(sink, start);
  end = Plain(sink, end);
  if (direction == gdRadial) {
    // A fresh gradient carries balance 50 and zero radial offsets, so the balance argument has no
    // effect on a radial fill; friendship opens direction_ and DrawRadial.
    TCustomKivGradient radial;
    radial.direction_ = gdRadial;
    radial.DrawRadial(sink, r, start, end);
    return;
  }
  // Each fill puts its first colour at the bottom, right, outer edge or corner; swapping for all
  // but gdTopBottom and gdLeftRight decides which end gets the start colour.
  if (direction != gdTopBottom && direction != gdLeftRight) std::swap(start, end);
  switch (direction) {
    case gdTopBottom:
    case gdBottomTop:
      FillBands(sink, r, start, end, balance, true);
      break;
    case gdLeftRight:
    case gdRightLeft:
      FillBands(sink, r, start, end, balance, false);
      break;
    case gdFromCenter:
      FillFromCenter(sink, r, start, end, balance);
      break;
    case gdFromTopLeft:
      FillDiagonal(sink, r, start, end, balance, false);
      break;
    case gdFromBottomLeft:
      FillDiagonal(sink, r, start, end, balance, true);
      break;
    default:
      break;  // not a direction
  }
}

void TCustomKivGradient::DrawRadial(TGradientSink& sink, TRect r, TColor start, TColor end) const {
  r = Oriented(r);
  const int w = r.Width();
  const int h = r.Height();
  if (w <= 0 || h <= 0) return;
  // The centre shifted by RadialX, RadialY and one pixel lets ellipses reach past r.
  sink.ClipRect(r);
  const int m = std::min(255, std::max(w, h));
  const int n = (w % 2 != 0 || h % 2 != 0) ? m - 1 : m;
  // The end colour stays in the corners outside the largest ellipse.
  sink.FillRect(r, end);
  const double cx = radialX_ + 1 + (r.left + r.right) / 2.0;
  const double cy = radialY_ + 1 + (r.top + r.bottom) / 2.0;
  const double power = BalancePower(balance_);
  // Largest first, each smaller ellipse painted over: k = m gives half sizes w / 2 and h / 2, the
  // inscribed ellipse, and k = 0 a point at the centre, the start colour at balance 50.
  for (int k = n; k >= 0; --k) {
    const double hw = k * (w / 2.0) / m;
    const double hh = k * (h / 2.0) / m;
    const TColor color = balance_ == 50 ? Mix(start, end, static_cast<double>(k) / m)
                                        : Mix(start, end, std::pow((k + 1.0) / (n + 1), power));
    sink.FillEllipse({Round(cx - hw), Round(cy - hh), Round(cx + hw), Round(cy + hh)}, color);
  }
  sink.UnClip();
}

void TCustomKivGradient::Draw(TGradientSink& sink, const TRect& rect, int cornerSize) const {
  TColor start = Plain(sink, startColor_);
  TColor end = Plain(sink, endColor_);
  TColor mid = midColor_ == clNone ? clNone : Plain(sink, midColor_);
  if (sink.Monochrome()) {
    start = GrayColor(start);
    end = GrayColor(end);
    if (mid != clNone) mid = GrayColor(mid);
  }
  if (cornerSize > 0) sink.ClipRoundRect(rect, cornerSize);
  if (direction_ == gdRadial) {
    DrawRadial(sink, rect, start, end);
  } else if (mid != clNone && IsLinear(direction_)) {
    const TRect r = Oriented(rect);
    // The pairs are ordered so that, after GradientFill's swap for the direction, both halves meet
    // in the mid colour at the split: for gdTopBottom the bottom half runs start up to mid, the
    // top half mid up to end.
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    const TRect top{r.left, r.top, r.right, cy};
    const TRect bottom{r.left, cy, r.right, r.bottom};
    const TRect left{r.left, r.top, cx, r.bottom};
    const TRect right{cx, r.top, r.right, r.bottom};
    switch (direction_) {
      case gdTopBottom:
        GradientFill(sink, top, mid, end, direction_, 50);
        GradientFill(sink, bottom, start, mid, direction_, 50);
        break;
      case gdBottomTop:
        GradientFill(sink, top, start, mid, direction_, 50);
        GradientFill(sink, bottom, mid, end, direction_, 50);
        break;
      case gdLeftRight:
        GradientFill(sink, left, mid, end, direction_, 50);
        GradientFill(sink, right, start, mid, direction_, 50);
        break;
      default:
        GradientFill(sink, left, start, mid, direction_, 50);
        GradientFill(sink, right, mid, end, direction_, 50);
        break;
    }
  } else {
    // A mid colour with a centre or diagonal direction is not drawn, but still forces balance 50.
    GradientFill(sink, rect, start, end, direction_, mid != clNone ? 50 : balance_);
  }
  if (cornerSize > 0) sink.UnClip();
}

void TCustomKivGradient::DrawPolygon(TGradientSink& sink, const TPoint (&points)[4]) const {
  TRect bounds{points[0].x, points[0].y, points[0].x, points[0].y};
  for (const TPoint& p : points) {
    bounds.left = std::min(bounds.left, p.x);
    bounds.top = std::min(bounds.top, p.y);
    bounds.right = std::max(bounds.right, p.x);
    bounds.bottom = std::max(bounds.bottom, p.y);
  }
  ++bounds.right;  // one past the extreme points
  ++bounds.bottom;
  // The bounding rectangle is filled whole; the polygon clip limits the paint to the four points'
  // shape.
  sink.ClipPolygon(points, 4);
  Draw(sink, bounds);
  sink.UnClip();
}

void TCustomKivGradient::Assign(const TPersistent& source) {
  // When AssignFrom returns false, the base class's Assign handles the source.
  if (!AssignFrom(source, TCustomKivGradient::Info)) TNotifyPersistent::Assign(source);
}

}  // namespace kiv
