// Files replaced whole or not at all.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace kiv {

// Writes `bytes` to `path` whole or not at all: into a new hidden file in the same folder,
// given `mode`, which is then renamed over the path, so that a reader never sees half a file.
// False when a step fails; the old file (or none) is left in place then.
bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode);

}  // namespace kiv
