// Hints to the system about large blocks of memory.
#pragma once

#include <cstddef>

namespace kiv {

// Asks the system to back a large block that is about to be written with huge pages, which
// saves most of the page faults of its first writes. Small blocks, and systems without the
// feature, are left alone.
void AdviseHugePages(const void* block, std::size_t bytes);

// Gives the whole pages within a block back to the system: they read as zeros afterwards.
// For values copied elsewhere that will not be read again, so that they are not held twice.
void ReleasePages(const void* block, std::size_t bytes);

}  // namespace kiv
