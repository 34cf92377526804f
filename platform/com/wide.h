// Wide strings of the component model: UTF-16 text, converted to and from the engine's UTF-8.
// Malformed input never fails: an invalid UTF-8 sequence or an unpaired surrogate becomes
// U+FFFD, the replacement character.
#pragma once

#include <string>
#include <string_view>

namespace kiv::com {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace kiv::com
