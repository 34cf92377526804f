// Advice to the system about large blocks of memory.
#pragma once

#include <cstddef>

namespace kiv {

// Asks for huge pages (2 MiB) behind the part of a block that spans whole ones, for blocks of
// several of them that are about to be filled: they are then backed in a few page faults
// rather than one per 4 KiB page, which otherwise dominates filling them. Best effort: a
// system without the feature ignores it.
void AdviseHugePages(void* block, std::size_t bytes);

}  // namespace kiv
