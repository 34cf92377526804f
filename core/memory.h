// Large blocks of memory.
#pragma once

#include <cstddef>

namespace kiv {

// Memory for `bytes`, freed with std::free; throws std::bad_alloc. A block of 4 MiB or more
// starts on a huge-page boundary and asks the system for huge pages: its first writes then
// fault in 2 MiB at a time, not 4 KiB, which is many times faster on virtual machines.
void* AllocateBlock(std::size_t bytes);

// Gives the whole pages within a block back to the system: they read as zeros afterwards.
// For values copied elsewhere that will not be read again, so that they are not held twice.
void ReleasePages(const void* block, std::size_t bytes);

// Asks for huge pages behind the whole 2 MiB pages of a block of several of them that is about
// to be filled (memory not from AllocateBlock). Best effort: a system without them ignores it.
void AdviseHugePages(void* block, std::size_t bytes);

}  // namespace kiv
