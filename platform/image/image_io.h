// Whole-file reading and writing for the image codecs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kiv::image::detail {

// Throws KivException (KivMsg_CannotOpen) when the file cannot be read.
std::vector<std::uint8_t> ReadFile(const std::string& fileName);
// Throws KivException (KivMsg_CannotWrite) when the file cannot be written completely.
void WriteFile(const std::string& fileName, const std::vector<std::uint8_t>& data);

// The largest image the readers accept, in pixels (a guard against lying headers).
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

}  // namespace kiv::image::detail
