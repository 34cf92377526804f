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
  const std::size_t whole = (bytes + kHuge - 1) & ~(kHuge - 1);
  void* p = nullptr;
  if (::posix_memalign(&p, kHuge, whole) != 0) throw std::bad_alloc();
  ::madvise(p, whole, MADV_HUGEPAGE);
  return p;
}

void ReleasePages(const void* block, std::size_t bytes) {
  constexpr std::uintptr_t kPage = 4096;
  if (block == nullptr) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kPage - 1) & ~(kPage - 1);
  const std::uintptr_t last = (start + bytes) & ~(kPage - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
}

}  // namespace kiv
