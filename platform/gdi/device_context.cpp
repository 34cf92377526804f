/*
 * Keeps a drawing context's selected pen, brush and font, its text and background settings, its
 * window-to-viewport mapping, a current position and an optional clip region, plus a stack of
 * saved copies of all of these. SaveDC snapshots every field into a heap State through
 * CaptureState, and RestoreDC applies one back with ApplyState and drops it and every later entry.
 * A process-wide table gives out integer handles only when DeviceContextHandle is first called for
 * a context, and the destructor removes the entry. BitBlt maps the source origin through the
 * source's own mapping and hands the work to an overload taking a Bitmap.
 */
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/gdi/bitmap.h"
#include "platform/gdi/device.h"

namespace kiv::gdi {

std::int32_t Font::HeightFromPoints(double points, int pixelsPerInch) {
  // The result is negated; e.g. 12 points at 96 ppi gives 12*96/72 = 16, returned as -16.
  return -Round(points * pixelsPerInch / 72.0);
}

double Font::Points(int pixelsPerInch) const {
  if (pixelsPerInch <= 0) return 0;
  // The absolute value lets the negative heights from HeightFromPoints read back, so -16 at 96 ppi
  // gives 12.
  return std::abs(Height) * 72.0 / pixelsPerInch;
}

struct DeviceContext::State {
  Pen pen;
  Brush brush;
  Font font;
  TColor textColor, bkColor;
  int bkMode;
  unsigned textAlign;
  int charExtra, rop2, fillMode, ppi;
  TPoint winOrg;
  Size winExt;
  TPoint vpOrg;
  Size vpExt;
  TPoint pos;
  std::optional<Region> clip;
};

namespace {
// The two maps are kept in step, one per lookup direction; next starts at 1 and only grows, so a
// released handle is not given out again.
struct Handles {
  std::unordered_map<std::int32_t, DeviceContext*> byHandle;
  std::unordered_map<DeviceContext*, std::int32_t> byContext;
  std::int32_t next = 1;
};
Handles& HandleTable() {
  // A function-local static is built on first use and is shared by every context in the process.
  static Handles handles;
  return handles;
}
}  // namespace

std::int32_t DeviceContextHandle(DeviceContext* dc) {
  // A null context gets -1, which is never a key in byHandle because issued handles start at 1.
  if (!dc) return -1;
  Handles& t = HandleTable();
  if (const auto it = t.byContext.find(dc); it != t.byContext.end()) return it->second;
  const std::int32_t handle = t.next++;
  t.byContext.emplace(dc, handle);
  t.byHandle.emplace(handle, dc);
  // Marks the context so its destructor only searches the table when a handle was actually issued.
  dc->hasHandle_ = true;
  return handle;
}

DeviceContext* DeviceContextFromHandle(std::int32_t handle) {
  const Handles& t = HandleTable();
  const auto it = t.byHandle.find(handle);
  // Unknown handles, and handles of destroyed contexts, give nullptr.
  return it == t.byHandle.end() ? nullptr : it->second;
}

DeviceContext::DeviceContext() = default;
DeviceContext::~DeviceContext() {
  if (!hasHandle_) return;
  Handles& t = HandleTable();
  if (const auto it = t.byContext.find(this); it != t.byContext.end()) {
    // Both directions are erased so a stale handle maps to nullptr instead of a dead pointer.
    t.byHandle.erase(it->second);
    t.byContext.erase(it);
  }
}

void DeviceContext::SetPixelsPerInch(int ppi) {
  // Zero or negative values are ignored and the previous resolution stays.
  if (ppi > 0) ppi_ = ppi;
}
void DeviceContext::SelectPen(const Pen& pen) { pen_ = pen; }
void DeviceContext::SelectBrush(const Brush& brush) { brush_ = brush; }
void DeviceContext::SelectFont(const Font& font) { font_ = font; }
void DeviceContext::SetTextColor(TColor color) { textColor_ = color; }
void DeviceContext::SetBkColor(TColor color) { bkColor_ = color; }
void DeviceContext::SetBkMode(int mode) {
  // Any other mode is ignored silently, as in SetROP2 and SetPolyFillMode below.
  if (mode == TRANSPARENT || mode == OPAQUE) bkMode_ = mode;
}
void DeviceContext::SetTextAlign(unsigned flags) { textAlign_ = flags; }
void DeviceContext::SetTextCharacterExtra(int extra) { charExtra_ = extra; }
void DeviceContext::SetROP2(int mode) {
  if (mode >= R2_BLACK && mode <= R2_WHITE) rop2_ = mode;
}
void DeviceContext::SetPolyFillMode(int mode) {
  if (mode == ALTERNATE || mode == WINDING) fillMode_ = mode;
}

void DeviceContext::SetWindowOrg(int x, int y) { winOrg_ = {x, y}; }
void DeviceContext::SetWindowExt(int cx, int cy) {
  // Zero extents are rejected because LPtoDP and DPtoLP divide by them.
  if (cx != 0 && cy != 0) winExt_ = {cx, cy};
}
void DeviceContext::SetViewportOrg(int x, int y) { vpOrg_ = {x, y}; }
void DeviceContext::SetViewportExt(int cx, int cy) {
  if (cx != 0 && cy != 0) vpExt_ = {cx, cy};
}

TPoint DeviceContext::LPtoDP(TPoint p) const {
  // Equal extents are a pure shift with no rounding; e.g. window origin (10,0), viewport origin
  // (0,0) maps (15,5) to (5,5).
  if (winExt_ == vpExt_) return {p.x - winOrg_.x + vpOrg_.x, p.y - winOrg_.y + vpOrg_.y};
  // Scaled case: window extent 100 and viewport extent 200 with zero origins maps x=3 to 6; a
  // negative extent flips that axis.
  return {Round(static_cast<double>(p.x - winOrg_.x) * vpExt_.cx / winExt_.cx) + vpOrg_.x,
          Round(static_cast<double>(p.y - winOrg_.y) * vpExt_.cy / winExt_.cy) + vpOrg_.y};
}

TPoint DeviceContext::DPtoLP(TPoint p) const {
  if (winExt_ == vpExt_) return {p.x - vpOrg_.x + winOrg_.x, p.y - vpOrg_.y + winOrg_.y};
  // Inverse of LPtoDP; with scaling, a round trip can be off by the rounding.
  return {Round(static_cast<double>(p.x - vpOrg_.x) * winExt_.cx / vpExt_.cx) + winOrg_.x,
          Round(static_cast<double>(p.y - vpOrg_.y) * winExt_.cy / vpExt_.cy) + winOrg_.y};
}

void DeviceContext::CaptureState(State& s) const {
  // Aggregate initialisation, so the order here must follow the field order of State.
  s = State{pen_,      brush_, font_,   textColor_, bkColor_, bkMode_, textAlign_, charExtra_, rop2_,
            fillMode_, ppi_,   winOrg_, winExt_,    vpOrg_,   vpExt_,  pos_,       clip_};
}

void DeviceContext::ApplyState(const State& s) {
  pen_ = s.pen;
  brush_ = s.brush;
  font_ = s.font;
  textColor_ = s.textColor;
  bkColor_ = s.bkColor;
  bkMode_ = s.bkMode;
  textAlign_ = s.textAlign;
  charExtra_ = s.charExtra;
  rop2_ = s.rop2;
  fillMode_ = s.fillMode;
  ppi_ = s.ppi;
  winOrg_ = s.winOrg;
  winExt_ = s.winExt;
  vpOrg_ = s.vpOrg;
  vpExt_ = s.vpExt;
  pos_ = s.pos;
  clip_ = s.clip;
}

int DeviceContext::SaveDC() {
  auto s = std::make_unique<State>();
  CaptureState(*s);
  saved_.push_back(std::move(s));
  return static_cast<int>(saved_.size());
}

bool DeviceContext::RestoreDC(int saved) {
  const int depth = static_cast<int>(saved_.size());
  // Negative values count back from the top: at depth 3, -1 gives 3 (the newest save) and -3 gives
  // 1.
  const int target = saved < 0 ? depth + saved + 1 : saved;  // the depth whose state returns
  if (saved == 0 || target < 1 || target > depth) return false;
  ApplyState(*saved_[target - 1]);
  // Drops the restored entry and everything above it, so restoring 2 from depth 3 leaves one saved
  // state.
  saved_.resize(target - 1);
  // Called because ApplyState may have replaced the clip region.
  ClipChanged();
  return true;
}

void DeviceContext::MoveTo(int x, int y) { pos_ = {x, y}; }
// Only the current position is updated here.
void DeviceContext::LineTo(int x, int y) { pos_ = {x, y}; }

void DeviceContext::FillRects(const TRect* rects, int count) {
  // A null array is ignored; a count of zero or less draws nothing.
  if (rects == nullptr) return;
  for (int i = 0; i < count; ++i) FillRect(rects[i]);
}

void DeviceContext::TextOut(int x, int y, std::string_view text) { ExtTextOut(x, y, 0, nullptr, text); }

bool DeviceContext::BitBlt(int x, int y, int w, int h, const DeviceContext& source, int sx, int sy,
                           std::uint32_t rop) {
  const Bitmap* pixels = source.Surface();
  // A source with no bitmap surface draws nothing and reports failure.
  if (pixels == nullptr) return false;
  const TPoint s = source.LPtoDP({sx, sy});
  // Source and destination are the same bitmap, so the source area may overlap the target.
  if (pixels == Surface()) {
    // Copying within one image: take the source pixels first so overlapping areas work.
    Bitmap part(std::max(w, 0), std::max(h, 0));
    for (int j = 0; j < part.Height(); ++j)
      for (int i = 0; i < part.Width(); ++i) {
        const TColor c = pixels->GetPixel(s.x + i, s.y + j);
        // A clNone read is stored as clBlack in the copy.
        part.SetPixel(i, j, c == clNone ? clBlack : c);
      }
    // The copy is drawn through the Bitmap overload from its origin, since the pixels were already
    // taken at s.
    BitBlt(x, y, w, h, part, 0, 0, rop);
    return true;
  }
  BitBlt(x, y, w, h, *pixels, s.x, s.y, rop);
  return true;
}

}  // namespace kiv::gdi
