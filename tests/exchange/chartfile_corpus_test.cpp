// Replays the inputs the fuzz targets once failed on (tests/exchange/corpus/TARGET/) through the
// same checks, so that the normal test run keeps them fixed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/chartfile_checks.h"

namespace {

using kiv::fuzz::TChartFileTarget;

// Replays every kept input of the load, text and convert targets through CheckChartFile, the same
// checks the fuzz targets run.
TEST(ChartFileCorpus, KeptInputsPassTheirChecks) {
  // The macro names the corpus root. Each target reads inputs from its own subfolder of it.
  const std::filesystem::path corpus = KIV_CHARTFILE_CORPUS;
  const std::pair<const char*, TChartFileTarget> targets[] = {{"load", TChartFileTarget::Load},
                                                              {"text", TChartFileTarget::Text},
                                                              {"convert", TChartFileTarget::Convert}};
  int replayed = 0;
  for (const auto& [folder, target] : targets) {
    // A target without a folder is skipped.
    if (!std::filesystem::is_directory(corpus / folder)) continue;
    for (const auto& entry : std::filesystem::directory_iterator(corpus / folder)) {
      // Only regular files are read, and names starting with a dot are ignored.
      if (!entry.is_regular_file() || entry.path().filename().string().starts_with(".")) continue;
      std::ifstream in(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
      // A failing check reports the path of the input that caused it.
      SCOPED_TRACE(entry.path().string());
      kiv::fuzz::CheckChartFile(data, target);
      ++replayed;
    }
  }
  // At least one input must have been replayed, so an empty or misplaced corpus fails the test.
  EXPECT_GT(replayed, 0);
}

}  // namespace
