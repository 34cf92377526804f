// kivplot: the command-line program of the chart engine.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "cli/commands.h"
#include "cli/demo.h"
#include "control/register_all.h"
#include "platform/gdi/font_cache.h"

namespace kiv::cli {

namespace {
std::vector<std::pair<const char*, DemoRenderer>>& Demos() {
  static std::vector<std::pair<const char*, DemoRenderer>> demos;
  return demos;
}

const char* const DemoUsage =
    "usage: kivplot demo [DIR]\n"
    "  renders the example pictures into DIR (default out/demo)\n";

int RunDemo(int argc, char** argv) {
  if (argc > 2 && (std::strcmp(argv[2], "-h") == 0 || std::strcmp(argv[2], "--help") == 0)) {
    std::fputs(DemoUsage, stdout);
    return 0;
  }
  if (argc > 3 || (argc > 2 && argv[2][0] == '-')) {
    std::fprintf(stderr, "kivplot demo: unexpected argument '%s'\n%s", argv[argc > 3 ? 3 : 2], DemoUsage);
    return 2;
  }
  std::string dir = argc > 2 ? argv[2] : "out/demo";
  std::filesystem::create_directories(dir);
  for (auto& [name, render] : Demos()) {
    std::printf("demo: %s\n", name);
    render(dir);
  }
  std::printf("demo: pictures written to %s\n", dir.c_str());
  return 0;
}

// The program's usage, to standard output when asked for and to standard error after a
// mistake.
void Usage(std::FILE* to) {
  std::fputs(
      "usage: kivplot COMMAND [ARGS]\n"
      "  plot DATA -o OUT [-x COL] [-y COLS] [--kind KIND] [--theme clean|classic] ...\n"
      "                  draw the columns of a text file as a picture (plot --help tells more)\n"
      "  gallery [DIR]   one picture per series kind and look (default out/gallery)\n"
      "  demo [DIR]      render the example pictures into DIR (default out/demo)\n"
      "  typelib         print the object model's interfaces, members and enumerations\n"
      "  render CHART -o OUT.png [--size WxH]\n"
      "                  draw a chart file\n"
      "  convert IN OUT [--text | --binary]\n"
      "                  write a chart file in its binary or its text form\n"
      "  export-data CHART -o OUT.csv|txt|xml|html|xls [--series S] [--header] ...\n"
      "                  write the series data of a chart file (export-data --help tells more)\n"
      "  view FILE [--headless] [--replay SCRIPT] [--log-events LOG] ...\n"
      "                  show a column file or a chart file in a window (view --help tells more)\n"
      "  -h, --help      show this text\n",
      to);
}
}  // namespace

bool RegisterDemo(const char* name, DemoRenderer render) {
  Demos().emplace_back(name, render);
  return true;
}

}  // namespace kiv::cli

int main(int argc, char** argv) {
  using namespace kiv::cli;
  kiv::RegisterAll();
  // A write beyond the file size limit fails with an error the commands report, instead of
  // ending the program halfway through a file.
  std::signal(SIGXFSZ, SIG_IGN);
  // Each run draws with the same few fonts: the user's cache keeps where they were found, and
  // a run then starts without loading the font configuration.
  kiv::gdi::SetFontMatchCacheFile(kiv::gdi::DefaultFontMatchCacheFile());
  if (argc < 2) {
    Usage(stderr);
    return 2;
  }
  if (std::strcmp(argv[1], "-h") == 0 || std::strcmp(argv[1], "--help") == 0 ||
      std::strcmp(argv[1], "help") == 0) {
    Usage(stdout);
    return 0;
  }
  try {
    if (std::strcmp(argv[1], "demo") == 0) return RunDemo(argc, argv);
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "plot") == 0) {
#ifndef __SANITIZE_ADDRESS__
      // The process ends right after the command: the system frees its memory at once.
      PlotLeavesChartToExit = true;
#endif
      const int status = RunPlot(args, std::cout, std::cerr);
      if (!PlotLeavesChartToExit) return status;
      std::cout.flush();
      std::fflush(nullptr);
      std::_Exit(status);
    }
    if (std::strcmp(argv[1], "gallery") == 0) return RunGallery(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "typelib") == 0) return RunTypelib(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "render") == 0) return RunRender(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "convert") == 0) return RunConvert(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "export-data") == 0) return RunExportData(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "view") == 0) return RunView(args, std::cout, std::cerr);
    std::fprintf(stderr, "kivplot: unknown command '%s'\n", argv[1]);
    Usage(stderr);
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivplot: %s\n", e.what());
    return 1;
  }
}
