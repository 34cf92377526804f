// RegisterAll: registers everything this library offers, once and in layer order: the classes
// the chart file may name (attributes, shapes, chart parts, the hosted chart), then the series
// kinds, the functions and the tools with their gallery entries (chart/registry.h), the export
// formats (exchange/register.h), and seeds the random generator of sample values from the clock.
//
// Every folder has one registration function with one line per class; this is the one place
// that calls them. Nothing registers itself from a static initialiser, because static libraries
// drop objects that nothing references. The control calls RegisterAll when it is created; a
// program that uses the engine without a control (kivplot, the tests, the Python module)
// calls it first. Calling it again does nothing.
#pragma once

namespace kiv {

void RegisterAll();

}  // namespace kiv
