/*
 * Implements pixel storage and the lazily allocated bitmap built on it. PixelStore takes large
 * buffers from anonymous mappings aligned to 2 MiB and small ones from malloc; its destructor
 * tells them apart by mapped_. Bitmap defers allocation: Resize and Fill on an unallocated image
 * only record the size and fill_, and Pixels() calls Allocate on first access, which fills with
 * fill_. A Resize that must keep pixels builds a new store, copies the overlap, swaps it in and
 * bumps generation_.
 */
#include "platform/gdi/bitmap.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/gdi/device.h"

namespace kiv::gdi {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
// From this size on, storage is its own page mapping; smaller images share the heap.
constexpr std::size_t kMappedFrom = std::size_t{1} << 20;

}  // namespace

PixelStore::PixelStore(std::size_t count) {
  if (count == 0) return;
  // Rejects counts whose byte size plus a huge page of alignment slack would overflow size_t.
  if (count > SIZE_MAX / sizeof(std::uint32_t) - kHugePage) throw std::bad_alloc();
  const std::size_t bytes = count * sizeof(std::uint32_t);
  if (bytes >= kMappedFrom) {
    // Whole huge pages, aligned: one extra huge page of address space to align within, the
    // unused ends given back.
    const std::size_t length = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    // Example: 800 x 600 pixels are 1,920,000 bytes, rounded up to one 2 MiB page; mapping 4 MiB
    // guarantees an aligned 2 MiB run somewhere inside it.
    void* raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (aligned > start) munmap(raw, aligned - start);
    // This equals kHugePage minus the head trimmed above, so it is between one byte and a whole
    // huge page.
    const std::size_t tail = start + length + kHugePage - (aligned + length);
    if (tail > 0) munmap(reinterpret_cast<void*>(aligned + length), tail);
#if defined(MADV_HUGEPAGE)
    madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
#endif
    mapping_ = reinterpret_cast<void*>(aligned);
    mapped_ = length;
    data_ = static_cast<std::uint32_t*>(mapping_);
  } else {
    data_ = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (data_ == nullptr) throw std::bad_alloc();
  }
  count_ = count;
}

PixelStore::PixelStore(const PixelStore& other) : PixelStore(other.count_) {
  if (count_ > 0) std::memcpy(data_, other.data_, count_ * sizeof(std::uint32_t));
}

PixelStore::~PixelStore() {
  if (mapped_ > 0)
    munmap(mapping_, mapped_);
  else
    std::free(data_);
}

void PixelStore::Swap(PixelStore& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(count_, other.count_);
  std::swap(mapped_, other.mapped_);
  std::swap(mapping_, other.mapping_);
}

Bitmap::Bitmap(int width, int height, TColor fill) { Resize(width, height, fill); }

TColor Bitmap::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return clNone;
  // The unused top byte is dropped so it cannot reach the returned colour.
  return PixelToColor(Row(y)[x] & 0xFFFFFFu);
}

void Bitmap::SetPixel(int x, int y, TColor color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  Row(y)[x] = ColorToPixel(ColorToRGB(color));
}

void Bitmap::Allocate() const {
  PixelStore store(static_cast<std::size_t>(width_) * height_);
  std::fill_n(store.Data(), store.Size(), fill_);
  pixels_.Swap(store);
}

void Bitmap::Resize(int width, int height, TColor fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == width_ && height == height_) return;
  const std::uint32_t pixel = ColorToPixel(ColorToRGB(fill));
  const int keepW = std::min(width, width_), keepH = std::min(height, height_);
  // An unallocated image can stay unallocated when the new fill equals the old one, or when no old
  // pixel overlaps the new size; Pixels() later fills everything with fill_.
  if (pixels_.Size() == 0 && (pixel == fill_ || keepW == 0 || keepH == 0)) {
    // Nothing drawn yet, and nothing kept that differs from the new fill: stays unallocated.
    width_ = width;
    height_ = height;
    fill_ = pixel;
    ++generation_;
    return;
  }
  // Pixels() may allocate here, filling the old size with the old fill so that the kept region
  // copies the right colour.
  const std::uint32_t* old = Pixels();
  PixelStore pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    std::uint32_t* row = pixels.Data() + static_cast<std::size_t>(y) * width;
    int from = 0;
    if (y < keepH) {
      std::memcpy(row, old + static_cast<std::size_t>(y) * width_, keepW * sizeof(std::uint32_t));
      from = keepW;
    }
    std::fill(row + from, row + width, pixel);
  }
  pixels_.Swap(pixels);
  width_ = width;
  height_ = height;
  fill_ = pixel;
  ++generation_;
}

void Bitmap::Fill(TColor color) {
  const std::uint32_t pixel = ColorToPixel(ColorToRGB(color));
  if (pixels_.Size() == 0) {
    // Without storage, recording the fill is enough: Allocate uses fill_ when the pixels are first
    // touched.
    fill_ = pixel;
    return;
  }
  std::fill_n(pixels_.Data(), pixels_.Size(), pixel);
}

bool operator==(const Bitmap& a, const Bitmap& b) {
  if (a.width_ != b.width_ || a.height_ != b.height_) return false;
  const std::size_t n = static_cast<std::size_t>(a.width_) * a.height_;
  const std::uint32_t* pa = a.Data();
  const std::uint32_t* pb = b.Data();
  for (std::size_t i = 0; i < n; ++i)
    if (((pa[i] ^ pb[i]) & 0xFFFFFFu) != 0) return false;
  return true;
}

}  // namespace kiv::gdi
