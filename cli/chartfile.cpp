// `kivplot render` draws a chart file as a picture in the format of the output's extension; `kivplot convert`
// turns a chart file into its binary or its text form.
#include "exchange/chartfile.h"

#include <charconv>
#include <cstdint>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "chart/chart.h"
#include "cli/commands.h"
#include "cli/picture.h"
#include "core/exceptions.h"
#include "exchange/export_png.h"

namespace kiv::cli {

// Printed on help to the output stream, and after every argument error to the error stream.
const char* const RenderUsage =
    "usage: kivplot render CHART -o OUT.png [--size WxH]\n"
    "  CHART         a chart file (.kiv), binary or text\n"
    "  -o, --output  the picture to write, its format by its extension: png, jpg, gif, bmp, pcx,\n"
    "                emf, wmf or svg (PNG to a device or pipe without one); - writes PNG to\n"
    "                standard output. An earlier file is replaced only by a complete one\n"
    "  --size        the picture's width and height in pixels (default 800x600)\n";

const char* const ConvertUsage =
    "usage: kivplot convert IN OUT [--text | --binary]\n"
    "  writes the chart file IN as OUT in the binary or the text form: the form a flag names,\n"
    "  else text when OUT ends in .txt, binary when it ends in .kiv, and otherwise the form\n"
    "  IN is not in\n";

namespace {

// Splits at the first x or X. Each side must be a whole decimal from 16 to 8192, so "800x600"
// passes while "800x" and "10x600" fail. Width may already be written when the height fails.
bool ParseSize(std::string_view text, int& width, int& height) {
  const std::size_t x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto side = [](std::string_view s, int& v) {
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    return ec == std::errc() && ptr == s.data() + s.size() && v >= 16 && v <= 8192;
  };
  return side(text.substr(0, x), width) && side(text.substr(x + 1), height);
}

// Only the file name is lowered, so the suffix must be given in lower case. "CHART.TXT" matches
// ".txt".
bool EndsWith(const std::string& s, std::string_view suffix) {
  if (s.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    char c = s[s.size() - suffix.size() + i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != suffix[i]) return false;
  }
  return true;
}

// Whether a file starts as a binary chart file.
bool IsBinaryFile(const std::string& name) {
  // A missing or one-byte file leaves gcount below 2 and counts as not binary.
  std::ifstream in(name, std::ios::binary);
  char head[2] = {};
  in.read(head, 2);
  const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(head[0]), static_cast<std::uint8_t>(head[1])};
  return in.gcount() == 2 && IsBinaryChartStream(bytes);
}

}  // namespace

int RunRender(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string input, output;
  int width = 800, height = 600;
  // An option given as the last argument has no value and falls through to the unexpected-argument
  // error, because it starts with "-". A repeated -o or --size keeps the last value, and a second
  // positional argument is rejected.
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "-h" || a == "--help") {
      out << RenderUsage;
      return 0;
    }
    if ((a == "-o" || a == "--output" || a == "--size") && i + 1 < args.size()) {
      if (a == "--size") {
        if (!ParseSize(args[++i], width, height)) {
          err << "kivplot render: bad size '" << args[i] << "'\n" << RenderUsage;
          return 1;
        }
      } else {
        output = args[++i];
      }
    } else if (input.empty() && !a.starts_with("-")) {
      input = a;
    } else {
      err << "kivplot render: unexpected argument '" << a << "'\n" << RenderUsage;
      return 1;
    }
  }
  if (input.empty() || output.empty()) {
    err << "kivplot render: a chart file and -o OUT.png are needed\n" << RenderUsage;
    return 1;
  }
  try {
    // The format first: a wrong extension is reported before the chart is read.
    const std::unique_ptr<TKivExportFormat> format =
        output == "-" ? std::make_unique<TPNGExportFormat>() : PictureFormatFor(output);
    TChart chart;
    // The chart is loaded only after the output format has been accepted.
    LoadChartFile(&chart, input);
    const std::vector<std::uint8_t> bytes = EncodePicture(chart, *format, width, height);
    // The write to standard output is flushed and checked, so a failed pipe becomes exit status 1
    // rather than a silent partial picture.
    if (output == "-") {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      out.flush();
      if (!out) throw KivException("cannot write the picture to standard output");
    } else {
      WriteFileWhole(output, bytes);
    }
  } catch (const std::exception& e) {
    // Any failure after parsing, whether format, load, encode or write, is reported with its
    // message and gives status 1.
    err << "kivplot render: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

int RunConvert(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> names;
  int form = -1;  // 1 text, 0 binary, -1 by the names
  // The flags are read in order, so "--text --binary" picks binary, and help returns 0 only if no
  // error came before it.
  for (const std::string& a : args) {
    if (a == "-h" || a == "--help") {
      out << ConvertUsage;
      return 0;
    }
    if (a == "--text") {
      form = 1;
    } else if (a == "--binary") {
      form = 0;
    } else if (!a.starts_with("-")) {
      names.push_back(a);
    } else {
      err << "kivplot convert: unknown option " << a << "\n" << ConvertUsage;
      return 1;
    }
  }
  // Exactly two names are required: the first is read and the second is written.
  if (names.size() != 2) {
    err << "kivplot convert: an input and an output file are needed\n" << ConvertUsage;
    return 1;
  }
  try {
    bool toText = form == 1;
    if (form < 0) {
      if (EndsWith(names[1], ".txt")) {
        toText = true;
      } else if (EndsWith(names[1], ".kiv")) {
        toText = false;
      } else {
        // The output takes the form the input is not in: a binary IN written to "chart.dat"
        // becomes text.
        toText = IsBinaryFile(names[0]);
      }
    }
    ConvertChartFile(names[0], names[1], toText);
  } catch (const std::exception& e) {
    err << "kivplot convert: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace kiv::cli
