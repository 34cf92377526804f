#include "tools/register.h"

#include "chart/registry.h"

namespace kiv {

void RegisterToolKinds() {
  // One line per tool class, in the order editors list them.
}

}  // namespace kiv
