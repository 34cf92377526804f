// The checks the chart file fuzz targets run on each input, shared with the test that replays
// the inputs kept in tests/exchange/corpus/ so that the normal test run covers them.
//
// An input may be refused with a KivException; anything else (a crash, a leak, a hang, or a
// chart that does not save the same bytes after a load of its own file) is a fault, and the
// check aborts.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "chart/chart.h"
#include "control/register_all.h"
#include "core/exceptions.h"
#include "exchange/chartfile.h"

namespace kiv::fuzz {

enum class TChartFileTarget { Load, Text, Convert };

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// Text to binary to text is the identity on our own text.
inline void CheckTextForm(const std::vector<std::uint8_t>& binary) {
  const std::vector<std::uint8_t> text = ChartStreamToText(binary);
  Require(ChartStreamToText(ChartStreamToBinary(text)) == text);
}

// Loaded, the chart saves bytes that load and save again to the same bytes.
inline void CheckLoad(std::span<const std::uint8_t> data) {
  TChart chart;
  try {
    LoadChart(&chart, data);
  } catch (const KivException&) {
    return;
  }
  const std::vector<std::uint8_t> first = SaveChart(chart, true);
  TChart again;
  LoadChart(&again, first);
  Require(SaveChart(again, true) == first);
  CheckTextForm(first);
}

inline void CheckChartFile(std::span<const std::uint8_t> data, TChartFileTarget target) {
  RegisterAll();
  switch (target) {
    case TChartFileTarget::Load:
      CheckLoad(data);
      break;
    case TChartFileTarget::Text: {
      // Text input only: the parser and what it builds.
      if (data.empty() || (data[0] != 'o' && data[0] != 'O')) return;
      std::vector<std::uint8_t> binary;
      try {
        binary = ChartStreamToBinary(data);
      } catch (const KivException&) {
        return;
      }
      CheckLoad(binary);
      break;
    }
    case TChartFileTarget::Convert: {
      // Binary input only: a text stream is copied as it is, whatever it holds.
      if (!IsBinaryChartStream(data)) return;
      std::vector<std::uint8_t> text;
      try {
        text = ChartStreamToText(data);
      } catch (const KivException&) {
        return;
      }
      Require(ChartStreamToText(ChartStreamToBinary(text)) == text);
      break;
    }
  }
}

}  // namespace kiv::fuzz
