// kivplot typelib: prints the object model's type library as text, so that a host author can
// read which interfaces, members, argument types and enumerations exist.
#include "automation/typelib.h"

#include <ostream>

#include "cli/commands.h"
#include "platform/com/dispatch.h"

namespace kiv::cli {

int RunTypelib(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (!args.empty()) {
    err << "usage: kivplot typelib\n";
    return 2;
  }
  out << com::PrintTypeLibrary(automation::Library());
  return 0;
}

}  // namespace kiv::cli
