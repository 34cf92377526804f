// The native chart file (".kiv"): a chart's complete definition as a component stream, in a
// binary form (the header 60 30 57 01, then "TPF0" and the chart component) or a text form
// meant for people (it starts with the word "object"). Loading accepts either form.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiv {

class TCustomAxisPanel;

// The default extension of chart files.
inline constexpr const char* ChartFileExtension = "kiv";

// Told the text of an error met while applying a file to a chart (an unknown property or
// class, a value of the wrong kind, a duplicate name, a reference that names nothing); answers
// true to skip what failed and go on, false to fail the load. Without a handler every such
// error is skipped.
using TChartReadErrorHandler = std::function<bool(const std::string& message)>;

// The chart file of a chart: its settings, its series (each followed by its function) and
// its tools; the series' points too when includeData is true. The root is written without a
// name unless the chart is in design mode.
std::vector<std::uint8_t> SaveChart(TCustomAxisPanel& chart, bool includeData, bool asText = false);
// Adds ".kiv" to a name without an extension, then writes the file.
void SaveChartFile(TCustomAxisPanel& chart, const std::string& fileName, bool includeData,
                   bool asText = false);

// Replaces the chart's series, tools and the settings the file names with the file's.
// Loading is all or nothing: the whole file is parsed and checked before the chart changes,
// and when applying fails (a handler refusing an error) the chart gets back exactly what it
// had. Raises "Invalid Chart in *.kiv file" without a chart, "Empty *.kiv file", "Wrong *.kiv
// file format", "Invalid stream format", "Stream read error", "Objects or values nested too
// deeply" and the text form's "%s on line %d". When readTrailingData is true, bytes after the
// chart are read as one legacy data block per series.
void LoadChart(TCustomAxisPanel* chart, std::span<const std::uint8_t> data,
               const TChartReadErrorHandler& onError = {}, bool readTrailingData = true);
// Adds ".kiv" to a name without an extension, reads the file and loads it. Raises "Cannot
// open file %s" when it cannot be read.
void LoadChartFile(TCustomAxisPanel* chart, const std::string& fileName,
                   const TChartReadErrorHandler& onError = {});

// Converts a chart file between the forms (a file already in the asked form is copied).
void ConvertChartFile(const std::string& source, const std::string& target, bool toText);

// The binary chart file in MIME Base64, and back.
std::string SaveBase64Export(TCustomAxisPanel& chart, bool includeData);
void LoadBase64Import(TCustomAxisPanel* chart, std::string_view text,
                      const TChartReadErrorHandler& onError = {});

// The name with ".kiv" added when it has no "." after its last path separator.
std::string WithChartFileExtension(const std::string& fileName);

// The chart's component stream alone, from the "TPF0" signature on, as hosts embed it: no
// file header, and the series' points only where the series holds points of its own.
std::vector<std::uint8_t> SaveChartComponent(TCustomAxisPanel& chart);
// The number of bytes of the component stream at the start of data (from "TPF0"), which is
// parsed and checked whole; raises the reading errors of a damaged stream.
std::size_t ChartComponentSize(std::span<const std::uint8_t> data);
// Loads a component stream (from "TPF0", nothing after it) into the chart, all or nothing as
// LoadChart does.
void LoadChartComponent(TCustomAxisPanel* chart, std::span<const std::uint8_t> component,
                        const TChartReadErrorHandler& onError = {});

// A stream is a chart stream when its first 16-bit word is 0x3060 (binary) or its first byte
// is "O" or "o" (text).
bool IsChartStream(std::span<const std::uint8_t> data);
bool IsBinaryChartStream(std::span<const std::uint8_t> data);

// Binary to text; a text stream is copied unchanged. Raises "Wrong *.kiv file format" for
// anything else and the reading errors of a damaged binary stream.
std::vector<std::uint8_t> ChartStreamToText(std::span<const std::uint8_t> data);
// Text to binary (the header, then the stream); a binary stream is copied unchanged. A syntax
// error raises "%s on line %d".
std::vector<std::uint8_t> ChartStreamToBinary(std::span<const std::uint8_t> data);

}  // namespace kiv
