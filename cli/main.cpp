// kivplot: the command-line program of the chart engine.
#include <csignal>
#include <cstdio>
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

namespace kiv::cli {

namespace {
std::vector<std::pair<const char*, DemoRenderer>>& Demos() {
  static std::vector<std::pair<const char*, DemoRenderer>> demos;
  return demos;
}

int RunDemo(int argc, char** argv) {
  std::string dir = argc > 2 ? argv[2] : "out/demo";
  std::filesystem::create_directories(dir);
  for (auto& [name, render] : Demos()) {
    std::printf("demo: %s\n", name);
    render(dir);
  }
  std::printf("demo: pictures written to %s\n", dir.c_str());
  return 0;
}

void Usage() {
  std::fputs(
      "usage: kivplot COMMAND [ARGS]\n"
      "  demo [DIR]      render the example pictures into DIR (default out/demo)\n"
      "  plot DATA -o OUT.png [-x COL] [-y COLS] [--kind line|point|area] [--size WxH] ...\n"
      "                  draw the numeric columns of a text file (plot --help tells more)\n"
      "  gallery [DIR]   one picture per series kind and look (default out/gallery)\n",
      stderr);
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
  if (argc < 2) {
    Usage();
    return 2;
  }
  try {
    if (std::strcmp(argv[1], "demo") == 0) return RunDemo(argc, argv);
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (std::strcmp(argv[1], "plot") == 0) return RunPlot(args, std::cout, std::cerr);
    if (std::strcmp(argv[1], "gallery") == 0) return RunGallery(args, std::cout, std::cerr);
    Usage();
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kivplot: %s\n", e.what());
    return 1;
  }
}
