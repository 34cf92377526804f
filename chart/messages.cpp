#include "chart/messages.h"

namespace kiv {

std::string KivMsg_LegendFirstValue = "First Legend Value must be > 0";

}  // namespace kiv
