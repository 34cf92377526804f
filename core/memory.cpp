/*
 * Allocates large blocks and gives page advice through madvise: huge-page backing for big blocks,
 * and dropping whole 4 KiB pages that are no longer needed.
 */
#include "core/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>

namespace kiv {

void* AllocateBlock(std::size_t bytes) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  if (bytes < 2 * kHuge) {
    if (void* p = std::malloc(bytes == 0 ? 1 : bytes)) return p;
    throw std::bad_alloc();
  }
  if (bytes > SIZE_MAX - kHuge) throw std::bad_alloc();
  // Rounds up to a multiple of 2 MiB, e.g. 5 MiB becomes 6 MiB; the check above keeps this
  // addition from wrapping.
  const std::size_t whole = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* p = nullptr;
  if (::posix_memalign(&p, kHuge, whole) != 0) throw std::bad_alloc();
  ::madvise(p, whole, MADV_HUGEPAGE);
  return p;
}

namespace {

// Gives the advice for the whole pages of `page` bytes inside the block.
void AdviseWholePages(const void* block, std::size_t bytes, std::uintptr_t page, int advice) {
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  // Only pages lying wholly inside the block are advised: the start is rounded up and the end
  // rounded down, so a block smaller than one page gets no advice.
  const std::uintptr_t first = (start + page - 1) & ~(page - 1);
  const std::uintptr_t last = (start + bytes) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}

}  // namespace

void ReleasePages(const void* block, std::size_t bytes) {
  AdviseWholePages(block, bytes, 4096, MADV_DONTNEED);
}

void AdviseHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (bytes >= 2 * kHuge) AdviseWholePages(block, bytes, kHuge, MADV_HUGEPAGE);
}

}  // namespace kiv
