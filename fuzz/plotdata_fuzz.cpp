// libFuzzer entry of the column reader (make fuzz).
#include "fuzz/plotdata_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kiv::fuzz::ReadColumns(data, size);
  return 0;
}
