// libFuzzer target: the chart file checks on load input (fuzz/chartfile_checks.h).
#include <cstddef>
#include <cstdint>

#include "fuzz/chartfile_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kiv::fuzz::CheckChartFile({data, size}, kiv::fuzz::TChartFileTarget::Load);
  return 0;
}
