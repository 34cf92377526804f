// The native chart file (".kiv"): a chart's complete definition as a component stream, in a
// binary form (the header 60 30 57 01, then "TPF0" and the chart component) or a text form
// meant for people (it starts with the word "object"). Loading accepts either form.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kiv {

// A stream is a chart stream when its first 16-bit word is 0x3060 (binary) or its first byte
// is "O" or "o" (text).
bool IsChartStream(std::span<const std::uint8_t> data);
bool IsBinaryChartStream(std::span<const std::uint8_t> data);

// Binary to text; a text stream is copied unchanged. Raises "Wrong *.kiv file format" for
// anything else and the reading errors of a damaged binary stream.
std::vector<std::uint8_t> ChartStreamToText(std::span<const std::uint8_t> data);
// Text to binary (the header, then the stream); a binary stream is copied unchanged. A syntax
// error raises "%s on line %d".
std::vector<std::uint8_t> ChartStreamToBinary(std::span<const std::uint8_t> data);

}  // namespace kiv
