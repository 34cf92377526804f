// Base64 in the MIME form (RFC 2045): the chart file travels as text in property bags and
// through the object model.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

// Lines of 76 characters (57 bytes each) separated by CR LF, no line break after the last
// line, "=" padding.
std::string Base64Encode(std::span<const std::uint8_t> data);

// Skips every character outside the alphabet (line breaks, spaces, padding and anything
// else), so text broken or indented anywhere decodes as if it were not. A final group of 2
// or 3 characters yields 1 or 2 bytes; a lone final character yields nothing.
std::vector<std::uint8_t> Base64Decode(std::string_view text);

}  // namespace kiv
