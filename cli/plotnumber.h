// Reading decimal numbers from column files quickly and exactly.
#pragma once

#include <charconv>

namespace kiv::cli {

// std::from_chars(first, last, value) for decimal text, with the same result to the last bit and
// the same end and error: the common forms (up to 19 significant digits, a small power of ten)
// are read directly, anything else by from_chars itself.
std::from_chars_result ReadDouble(const char* first, const char* last, double& value);

// The same, where the bytes from `last` up to `readable` may be loaded too, though they are not
// part of the number: the common forms are then read eight digits at a time.
std::from_chars_result ReadDouble(const char* first, const char* last, const char* readable, double& value);

}  // namespace kiv::cli
