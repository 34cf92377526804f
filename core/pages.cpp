/*
 * Advises huge pages for the 2 MiB-aligned middle of a block of at least 4 MiB, e.g. 6 MiB
 * starting 1 MiB past a boundary advises the 4 MiB in between.
 */
#include "core/pages.h"

#include <sys/mman.h>

#include <cstdint>

namespace kiv {

void AdviseHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  if (block == nullptr || bytes < 2 * kHuge) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = (start + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (start + bytes) & ~(kHuge - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace kiv
