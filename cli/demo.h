// The example pictures of `kivplot demo`: each subsystem adds its own renderer in a
// demo_*.cpp file of this folder, registered by name.
#pragma once

#include <string>

namespace kiv::cli {

using DemoRenderer = void (*)(const std::string& outputDir);

// Registers a renderer; returns true so that it can initialise a static.
bool RegisterDemo(const char* name, DemoRenderer render);

}  // namespace kiv::cli
