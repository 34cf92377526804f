// Replays the kept inputs of the column reader's fuzz target (fuzz/): the corpus and every
// input that once failed.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/plotdata_target.h"

namespace {

namespace fs = std::filesystem;

TEST(PlotDataFuzz, KeptInputsReplay) {
  std::size_t replayed = 0;
  for (const char* folder : {"fuzz/corpus/plotdata", "fuzz/crashes/plotdata"}) {
    const fs::path dir = fs::path(KIV_SOURCE_DIR) / folder;
    if (!fs::exists(dir)) continue;
    for (const auto& entry : fs::directory_iterator(dir)) {
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
      kiv::fuzz::ReadColumns(bytes.data(), bytes.size());
      ++replayed;
    }
  }
  EXPECT_GE(replayed, 10u);
}

}  // namespace
