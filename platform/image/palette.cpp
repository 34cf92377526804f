/*
 * Reduces a 24-bit bitmap to an indexed image of at most 256 colours. The palette comes from a
 * fixed table (FixedPalette), from the image's own colours when they fit, or from a median cut
 * over those colours. ReduceColors chooses among these, and MapToPalette then gives each pixel an
 * index, either the nearest entry or by error diffusion with a kernel from KernelOf. Nearest
 * serves both paths: it caches exact colours in a ColorIndex hash map and, while dithering, keeps
 * a table of 6-bit cells. Grey reductions first turn the bitmap into its luminance, so only grey
 * values reach the palette search.
 */
#include "platform/image/palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

#include "platform/gdi/bitmap.h"

namespace kiv::image {

namespace {

// Packs channels into the 0x00RRGGBB pixel word used throughout; R, G and B below take it apart
// and ignore the top byte.
constexpr std::uint32_t Rgb(int r, int g, int b) {
  return (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) |
         static_cast<std::uint32_t>(b);
}
constexpr int R(std::uint32_t p) { return static_cast<int>((p >> 16) & 0xFF); }
constexpr int G(std::uint32_t p) { return static_cast<int>((p >> 8) & 0xFF); }
constexpr int B(std::uint32_t p) { return static_cast<int>(p & 0xFF); }

// The 20 static colours of the classic desktop palette: the 16 of the VGA and four more.
constexpr std::array<std::uint32_t, 20> kWindows20 = {
    Rgb(0, 0, 0),       Rgb(128, 0, 0),     Rgb(0, 128, 0),     Rgb(128, 128, 0),   Rgb(0, 0, 128),
    Rgb(128, 0, 128),   Rgb(0, 128, 128),   Rgb(192, 192, 192), Rgb(192, 220, 192), Rgb(166, 202, 240),
    Rgb(255, 251, 240), Rgb(160, 160, 164), Rgb(128, 128, 128), Rgb(255, 0, 0),     Rgb(0, 255, 0),
    Rgb(255, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 0, 255),   Rgb(0, 255, 255),   Rgb(255, 255, 255)};

// Appends the 216 colours of a 6×6×6 cube whose channel steps are 0, 51, 102, 153, 204 and 255.
void AddCube(std::vector<std::uint32_t>& p) {
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) p.push_back(Rgb(r * 51, g * 51, b * 51));
}

// Weighted luminance rounded to the nearest integer: pure red 0xFF0000 gives (255 * 299 + 500) /
// 1000 = 76.
int Luminance(std::uint32_t p) { return (R(p) * 299 + G(p) * 587 + B(p) * 114 + 500) / 1000; }

// The reductions whose palettes hold only greys; ReduceColors converts the bitmap to grey before
// mapping for these.
bool IsGrayReduction(ColorReduction r) {
  return r == ColorReduction::WindowsGray || r == ColorReduction::Monochrome ||
         r == ColorReduction::GrayScale;
}

// A small open-addressing map from pixel words to palette indices.
class ColorIndex {
 public:
  // Starts with 1024 slots; sizes stay powers of two, so masking with size - 1 wraps a probe.
  ColorIndex() : keys_(1024, kEmpty), values_(1024, 0) {}

  // The index stored for the colour, or -1.
  int Find(std::uint32_t c) const {
    // Linear probing; the loop ends because Insert keeps at least half the slots empty.
    for (std::size_t i = Hash(c);; i = (i + 1) & (keys_.size() - 1)) {
      if (keys_[i] == c) return values_[i];
      if (keys_[i] == kEmpty) return -1;
    }
  }
  void Insert(std::uint32_t c, std::uint8_t v) {
    // Grows before the table would be more than half full: with 1024 slots, the 513th key doubles
    // the table to 2048.
    if (2 * (count_ + 1) > keys_.size()) Grow();
    Put(c, v);
  }
  std::size_t Size() const { return count_; }

 private:
  // Marks a free slot; every colour passed in is masked to 24 bits, so none equals it.
  static constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  // Multiplicative hash: the 32-bit product is shifted right by 8 before masking, so higher
  // product bits choose the slot.
  std::size_t Hash(std::uint32_t c) const { return ((c * 2654435761u) >> 8) & (keys_.size() - 1); }
  void Put(std::uint32_t c, std::uint8_t v) {
    std::size_t i = Hash(c);
    while (keys_[i] != kEmpty && keys_[i] != c) i = (i + 1) & (keys_.size() - 1);
    // Only a new key raises the count; an existing key has its value overwritten.
    if (keys_[i] == kEmpty) ++count_;
    keys_[i] = c;
    values_[i] = v;
  }
  // Re-inserts every old key into a table twice the size, and Put rebuilds count_.
  void Grow() {
    std::vector<std::uint32_t> keys(keys_.size() * 2, kEmpty);
    std::vector<std::uint8_t> values(values_.size() * 2, 0);
    keys.swap(keys_);
    values.swap(values_);
    count_ = 0;
    for (std::size_t i = 0; i < keys.size(); ++i)
      if (keys[i] != kEmpty) Put(keys[i], values[i]);
  }
  std::vector<std::uint32_t> keys_;
  std::vector<std::uint8_t> values_;
  std::size_t count_ = 0;
};

// The image's own colours when there are at most 256 of them.
bool ExactPalette(const gdi::Bitmap& bitmap, std::vector<std::uint32_t>& palette) {
  ColorIndex seen;
  palette.clear();
  // Starts at a value no masked colour can take, so the first pixel is always looked up; later
  // pixels of a run skip the lookup.
  std::uint32_t last = 0xFFFFFFFFu;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      if (c == last) continue;
      last = c;
      if (seen.Find(c) >= 0) continue;
      // A 257th distinct colour ends the scan with false, leaving the first 256 colours found in
      // palette.
      if (palette.size() == 256) return false;
      // Indices follow the order of first appearance, row by row.
      seen.Insert(c, static_cast<std::uint8_t>(palette.size()));
      palette.push_back(c);
    }
  }
  return true;
}

// A median-cut palette of at most 256 colours over the exact colours of the image. Boxes
// are split at the weighted median of their widest channel, the box with the most pixels
// times its width first; each box is represented by its most frequent colour, so that the
// plain areas of a chart keep their colours exactly.
std::vector<std::uint32_t> MedianCut(const gdi::Bitmap& bitmap) {
  // One distinct colour and its pixel count. colors is reordered in place as boxes split, and each
  // box owns a contiguous range of it.
  struct Entry {
    std::uint32_t color;
    std::uint64_t count;
  };
  std::vector<Entry> colors;
  {
    // Maps each colour to its position in colors; as in ExactPalette, a run of one colour reuses
    // lastAt without a lookup.
    std::unordered_map<std::uint32_t, std::size_t> at;
    std::uint32_t last = 0xFFFFFFFFu;
    std::size_t lastAt = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
      const std::uint32_t* row = bitmap.Row(y);
      for (int x = 0; x < bitmap.Width(); ++x) {
        const std::uint32_t c = row[x] & 0xFFFFFFu;
        if (c != last) {
          auto [it, added] = at.emplace(c, colors.size());
          if (added) colors.push_back({c, 0});
          last = c;
          lastAt = it->second;
        }
        ++colors[lastAt].count;
      }
    }
  }
  // A half-open range [begin, end) of colors, with its total pixel count and the channel of
  // largest spread.
  struct Box {
    std::size_t begin, end;
    std::uint64_t count;
    int channel;  // the widest: 16 red, 8 green, 0 blue
    int width;
  };
  // Recomputes count, channel and width over a range. A tie in width keeps the earlier channel in
  // red, green, blue order because the comparison is strict. A single colour has width 0 and keeps
  // channel 0.
  auto measure = [&](std::size_t begin, std::size_t end) {
    Box box{begin, end, 0, 0, 0};
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    for (std::size_t i = begin; i < end; ++i) {
      box.count += colors[i].count;
      for (int k = 0; k < 3; ++k) {
        const int v = static_cast<int>((colors[i].color >> (16 - 8 * k)) & 0xFF);
        lo[k] = std::min(lo[k], v);
        hi[k] = std::max(hi[k], v);
      }
    }
    for (int k = 0; k < 3; ++k)
      if (hi[k] - lo[k] > box.width) box.width = hi[k] - lo[k], box.channel = 16 - 8 * k;
    return box;
  };
  std::vector<Box> boxes = {measure(0, colors.size())};
  while (boxes.size() < 256) {
    // pick starts one past the end as the marker for no splittable box.
    std::size_t pick = boxes.size();
    double best = 0;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const double score = static_cast<double>(boxes[i].count) * boxes[i].width;
      // Only boxes with two or more colours qualify; such a box has a width of at least 1, so its
      // score is positive.
      if (boxes[i].end - boxes[i].begin > 1 && score > best) best = score, pick = i;
    }
    // Stops early once every box holds one colour, so an image with fewer than 256 colours yields
    // one box per colour.
    if (pick == boxes.size()) break;
    const Box box = boxes[pick];
    const int shift = box.channel;
    // Only this box's range is sorted, by the chosen channel, so the other boxes' ranges stay
    // intact.
    std::sort(colors.begin() + static_cast<std::ptrdiff_t>(box.begin),
              colors.begin() + static_cast<std::ptrdiff_t>(box.end), [shift](const Entry& a, const Entry& b) {
                return ((a.color >> shift) & 0xFF) < ((b.color >> shift) & 0xFF);
              });
    std::uint64_t seen = 0;
    std::size_t split = box.begin + 1;
    // Walks until half the box's pixels are covered. The bounds keep split between begin + 1 and
    // end - 1, so both halves are non-empty. With counts 5, 1, 1 (total 7), 2 * 5 >= 7 stops at
    // once with split = begin + 1.
    for (std::size_t i = box.begin; i + 1 < box.end; ++i) {
      seen += colors[i].count;
      split = i + 1;
      if (2 * seen >= box.count) break;
    }
    // The first half replaces the box and the second is appended, so boxes grows by one each
    // round.
    boxes[pick] = measure(box.begin, split);
    boxes.push_back(measure(split, box.end));
  }
  std::vector<std::uint32_t> palette;
  for (const Box& box : boxes) {
    // A tie in frequency keeps the first such colour, since max_element returns the first largest.
    const auto most = std::max_element(colors.begin() + static_cast<std::ptrdiff_t>(box.begin),
                                       colors.begin() + static_cast<std::ptrdiff_t>(box.end),
                                       [](const Entry& a, const Entry& b) { return a.count < b.count; });
    palette.push_back(most->color);
  }
  return palette;
}

// Nearest palette entries, cached for exact colours and for 6-bit cells while dithering.
class Nearest {
 public:
  // Holds a reference, so the palette must outlive this object; MapToPalette passes out.Palette,
  // which does.
  explicit Nearest(const std::vector<std::uint32_t>& palette) : palette_(palette) {}

  // Searches the palette only when the hash map misses, and stores the answer for later pixels.
  std::uint8_t Exact(std::uint32_t c) {
    const int found = exact_.Find(c);
    if (found >= 0) return static_cast<std::uint8_t>(found);
    const std::uint8_t i = Search(R(c), G(c), B(c));
    exact_.Insert(c, i);
    return i;
  }

  // Keys the top 6 bits of each channel into 2^18 cells, allocated on first use with -1 for
  // unknown. Each cell is searched once, at its centre: r = 101 falls in cell 25 and is searched
  // as (100 | 2) = 102.
  std::uint8_t Cell(int r, int g, int b) {
    if (cells_.empty()) cells_.assign(std::size_t{1} << 18, -1);
    const std::size_t key = (static_cast<std::size_t>(r >> 2) << 12) |
                            (static_cast<std::size_t>(g >> 2) << 6) | static_cast<std::size_t>(b >> 2);
    if (cells_[key] < 0) cells_[key] = Search((r & ~3) | 2, (g & ~3) | 2, (b & ~3) | 2);
    return static_cast<std::uint8_t>(cells_[key]);
  }

 private:
  // Squared Euclidean distance in RGB. A tie keeps the lowest index because the comparison is
  // strict, and an exact match ends the scan.
  std::uint8_t Search(int r, int g, int b) const {
    int best = 0;
    long bestD = -1;
    for (std::size_t i = 0; i < palette_.size(); ++i) {
      const long dr = r - R(palette_[i]), dg = g - G(palette_[i]), db = b - B(palette_[i]);
      const long d = dr * dr + dg * dg + db * db;
      if (bestD < 0 || d < bestD) best = static_cast<int>(i), bestD = d;
      if (d == 0) break;
    }
    return static_cast<std::uint8_t>(best);
  }

  const std::vector<std::uint32_t>& palette_;
  ColorIndex exact_;
  // int16 so that -1 can mark an unresolved cell beside indices up to 255.
  std::vector<std::int16_t> cells_;
};

// A neighbour offset to the right (dx) and down (dy) from the current pixel, with its share of the
// error.
struct KernelTap {
  int dx, dy, weight;
};
struct Kernel {
  std::vector<KernelTap> taps;
  // Each kernel's weights add up to divisor, so a pixel's whole error is passed on; for
  // Floyd–Steinberg, 7 + 3 + 5 + 1 = 16.
  int divisor;
  int rows;  // how many rows below the current one receive error
};

// Returns nullptr for Nearest, which MapToPalette takes as no diffusion. No kernel reaches more
// than three columns sideways or three rows down, and MapDithered's padding and row count depend
// on this.
const Kernel* KernelOf(DitherMode mode) {
  static const Kernel floyd{{{1, 0, 7}, {-1, 1, 3}, {0, 1, 5}, {1, 1, 1}}, 16, 1};
  static const Kernel stucki{{{1, 0, 8},
                              {2, 0, 4},
                              {-2, 1, 2},
                              {-1, 1, 4},
                              {0, 1, 8},
                              {1, 1, 4},
                              {2, 1, 2},
                              {-2, 2, 1},
                              {-1, 2, 2},
                              {0, 2, 4},
                              {1, 2, 2},
                              {2, 2, 1}},
                             42,
                             2};
  static const Kernel sierra{{{1, 0, 5},
                              {2, 0, 3},
                              {-2, 1, 2},
                              {-1, 1, 4},
                              {0, 1, 5},
                              {1, 1, 4},
                              {2, 1, 2},
                              {-1, 2, 2},
                              {0, 2, 3},
                              {1, 2, 2}},
                             32,
                             2};
  static const Kernel jarvis{{{1, 0, 7},
                              {2, 0, 5},
                              {-2, 1, 3},
                              {-1, 1, 5},
                              {0, 1, 7},
                              {1, 1, 5},
                              {2, 1, 3},
                              {-2, 2, 1},
                              {-1, 2, 3},
                              {0, 2, 5},
                              {1, 2, 3},
                              {2, 2, 1}},
                             48,
                             2};
  // The only kernel with dx = ±3 and dy = 3; its taps skip every other column.
  static const Kernel stevenson{{{2, 0, 32},
                                 {-3, 1, 12},
                                 {-1, 1, 26},
                                 {1, 1, 30},
                                 {3, 1, 16},
                                 {-2, 2, 12},
                                 {0, 2, 26},
                                 {2, 2, 12},
                                 {-3, 3, 5},
                                 {-1, 3, 12},
                                 {1, 3, 12},
                                 {3, 3, 5}},
                                200,
                                3};
  static const Kernel burkes{
      {{1, 0, 8}, {2, 0, 4}, {-2, 1, 2}, {-1, 1, 4}, {0, 1, 8}, {1, 1, 4}, {2, 1, 2}}, 32, 1};
  switch (mode) {
    case DitherMode::Nearest:
      return nullptr;
    case DitherMode::FloydSteinberg:
      return &floyd;
    case DitherMode::Stucki:
      return &stucki;
    case DitherMode::Sierra:
      return &sierra;
    case DitherMode::JarvisJudiceNinke:
      return &jarvis;
    case DitherMode::StevensonArce:
      return &stevenson;
    case DitherMode::Burkes:
      return &burkes;
  }
  // Reached only for a value outside the listed modes.
  return nullptr;
}

// Maps every pixel to its nearest entry and looks up only when the colour differs from the
// previous pixel's.
void MapNearest(const gdi::Bitmap& bitmap, Nearest& nearest, IndexedImage& out) {
  std::uint8_t* dst = out.Pixels.data();
  std::uint32_t last = 0xFFFFFFFFu;
  std::uint8_t lastIndex = 0;
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const std::uint32_t c = row[x] & 0xFFFFFFu;
      if (c != last) {
        last = c;
        lastIndex = nearest.Exact(c);
      }
      *dst++ = lastIndex;
    }
  }
}

// Error diffusion, left to right on every row; errors are kept in units of 1/divisor.
void MapDithered(const gdi::Bitmap& bitmap, Nearest& nearest, const std::vector<std::uint32_t>& palette,
                 const Kernel& k, IndexedImage& out) {
  // pad columns on each side keep taps at x + dx, for dx from -3 to 3, inside the buffer at the
  // row ends; error placed there is never read back.
  const int w = bitmap.Width(), pad = 3, stride = w + 2 * pad;
  // One error row per kernel row (the current one and those below), three channels each.
  std::vector<std::vector<int>> err(static_cast<std::size_t>(k.rows) + 1,
                                    std::vector<int>(static_cast<std::size_t>(stride) * 3, 0));
  std::uint8_t* dst = out.Pixels.data();
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* row = bitmap.Row(y);
    for (int x = 0; x < w; ++x) {
      // err[0] holds the error gathered for the current row, scaled by divisor; integer division
      // truncates toward zero before the clamp.
      int* e = &err[0][static_cast<std::size_t>(x + pad) * 3];
      const int r = std::clamp(R(row[x]) + e[0] / k.divisor, 0, 255);
      const int g = std::clamp(G(row[x]) + e[1] / k.divisor, 0, 255);
      const int b = std::clamp(B(row[x]) + e[2] / k.divisor, 0, 255);
      // Uses the cell cache, so the entry chosen is the one nearest the cell's centre, not always
      // the one nearest the exact colour.
      const std::uint8_t i = nearest.Cell(r, g, b);
      *dst++ = i;
      // The error is taken from the clamped colour, so overshoot beyond 0..255 is not passed on.
      // With Floyd–Steinberg, r = 100 plus 32 / 16 gives 102; if the entry's red is 96, er = 6 and
      // the right neighbour gains 42 units, which become 2 after the next division.
      const int er = r - R(palette[i]), eg = g - G(palette[i]), eb = b - B(palette[i]);
      for (const KernelTap& t : k.taps) {
        // dy indexes the row buffers directly: 0 is the current row, 1 the next, up to k.rows.
        int* d = &err[static_cast<std::size_t>(t.dy)][static_cast<std::size_t>(x + pad + t.dx) * 3];
        d[0] += er * t.weight;
        d[1] += eg * t.weight;
        d[2] += eb * t.weight;
      }
    }
    // Moves the buffers up so the next row's errors become err[0], then clears the buffer moved to
    // the back for the deepest row.
    std::rotate(err.begin(), err.begin() + 1, err.end());
    std::fill(err.back().begin(), err.back().end(), 0);
  }
}

// The bitmap in grey: each pixel's luminance in all three channels.
gdi::Bitmap Grayed(const gdi::Bitmap& bitmap) {
  gdi::Bitmap g(bitmap.Width(), bitmap.Height());
  for (int y = 0; y < bitmap.Height(); ++y) {
    const std::uint32_t* src = bitmap.Row(y);
    std::uint32_t* dst = g.Row(y);
    for (int x = 0; x < bitmap.Width(); ++x) {
      const int l = Luminance(src[x]);
      dst[x] = Rgb(l, l, l);
    }
  }
  return g;
}

}  // namespace

// Returns an empty vector for None, Quantize and Quantize256, which tells ReduceColors to build
// the palette from the image.
std::vector<std::uint32_t> FixedPalette(ColorReduction reduction) {
  std::vector<std::uint32_t> p;
  switch (reduction) {
    case ColorReduction::Windows20:
      p.assign(kWindows20.begin(), kWindows20.end());
      break;
    case ColorReduction::Windows256:
      p.assign(kWindows20.begin(), kWindows20.end());
      AddCube(p);
      // Twenty greys from 8 to 246 in steps of 12.5; lround takes 245.5 up to 246. This brings
      // Windows256 to 20 + 216 + 20 = 256 entries.
      for (int i = 0; i < 20; ++i) {
        const int l = static_cast<int>(std::lround(8 + 12.5 * i));
        p.push_back(Rgb(l, l, l));
      }
      break;
    case ColorReduction::WindowsGray:
      p = {Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(192, 192, 192), Rgb(255, 255, 255)};
      break;
    case ColorReduction::Monochrome:
      p = {Rgb(0, 0, 0), Rgb(255, 255, 255)};
      break;
    case ColorReduction::GrayScale:
      for (int l = 0; l < 256; ++l) p.push_back(Rgb(l, l, l));
      break;
    case ColorReduction::Netscape:
      AddCube(p);
      break;
    case ColorReduction::None:
    case ColorReduction::Quantize:
    case ColorReduction::Quantize256:
      break;
  }
  return p;
}

IndexedImage MapToPalette(const gdi::Bitmap& bitmap, std::vector<std::uint32_t> palette, DitherMode dither) {
  IndexedImage out;
  // An empty palette becomes one black entry and a longer one is cut to 256, so every index fits a
  // byte; each entry's top byte is then cleared.
  if (palette.empty()) palette.push_back(0);
  if (palette.size() > 256) palette.resize(256);
  for (auto& c : palette) c &= 0xFFFFFFu;
  out.Width = std::max(bitmap.Width(), 0);
  out.Height = std::max(bitmap.Height(), 0);
  // Every index starts at 0, and an empty bitmap returns with no mapping done.
  out.Pixels.assign(static_cast<std::size_t>(out.Width) * out.Height, 0);
  out.Palette = std::move(palette);
  if (bitmap.Empty()) return out;
  Nearest nearest(out.Palette);
  if (const Kernel* k = KernelOf(dither))
    MapDithered(bitmap, nearest, out.Palette, *k, out);
  else
    MapNearest(bitmap, nearest, out);
  return out;
}

// Grey reductions map a luminance copy onto their fixed greys, and other fixed palettes are used
// as they are. With no fixed palette, the image's own colours are used when they fit, except for
// Quantize256. Otherwise a median cut is taken, padded with black to exactly 256 entries for
// Quantize256.
IndexedImage ReduceColors(const gdi::Bitmap& bitmap, ColorReduction reduction, DitherMode dither) {
  if (IsGrayReduction(reduction)) return MapToPalette(Grayed(bitmap), FixedPalette(reduction), dither);
  std::vector<std::uint32_t> palette = FixedPalette(reduction);
  if (palette.empty()) {
    const bool exact = reduction != ColorReduction::Quantize256 && ExactPalette(bitmap, palette);
    if (exact) return MapToPalette(bitmap, std::move(palette), DitherMode::Nearest);  // nothing to diffuse
    palette = MedianCut(bitmap);
    if (reduction == ColorReduction::Quantize256) palette.resize(256, 0);
  }
  return MapToPalette(bitmap, std::move(palette), dither);
}

}  // namespace kiv::image
