/*
 * Fills message templates: each %s, %d or %f takes the next argument text in order, and markers
 * left over once the arguments run out stay as written.
 */
#include "core/exceptions.h"

namespace kiv {

std::string FormatMessage(const std::string& templ, std::initializer_list<std::string> args) {
  std::string out;
  out.reserve(templ.size() + 16);
  auto next = args.begin();
  for (std::size_t i = 0; i < templ.size(); ++i) {
    // A '%' at the very end, or before any other letter, is copied unchanged.
    if (templ[i] == '%' && i + 1 < templ.size() && next != args.end() &&
        (templ[i + 1] == 's' || templ[i + 1] == 'd' || templ[i + 1] == 'f')) {
      out += *next++;
      ++i;
    } else {
      out += templ[i];
    }
  }
  return out;
}

}  // namespace kiv
