#include "functions/register.h"

#include "chart/registry.h"

namespace kiv {

void RegisterFunctionKinds() {
  // One line per function class, in the gallery's order.
}

}  // namespace kiv
