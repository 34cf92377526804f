// The text form of a component stream, meant for people to read and edit: a printer from the
// parsed tree and a parser back to it. Neither knows the engine.
#pragma once

#include <string>
#include <string_view>

#include "exchange/chartfile_tree.h"

namespace kiv::chartfile {

// Two spaces of indentation per level, CR LF line ends. Extended floats are rounded to 16
// significant digits and written with 18 digits after the point; magnitudes from 1E16 up, and
// non-zero ones below 0.001 (whose 16 digits would not fit in 18 decimals), are written as
// "d.dddE+nn"; non-finite ones as INF, -INF and NAN.
std::string ComponentToText(const TStreamNode& node);

// Parses the text form. A syntax error raises "%s on line %d" with the parser's message; a
// value that starts with no known token raises "Invalid property value" on its line.
TStreamNode ParseTextComponent(std::string_view text);

// The text of one extended value as the text form writes it.
std::string FormatExtended(const TExtended& value);

}  // namespace kiv::chartfile
