// The series kinds of this library, registered with their gallery caption, page, sample count
// and gallery looks: one line per kind in series/register.cpp, in the gallery's order. A new
// kind adds its line there and touches nothing else outside its own files (no edit in cli/:
// `kivplot gallery` draws what the registry lists).
#pragma once

namespace kiv {

// Registers every series kind (and the classes the chart file may name with them). RegisterAll
// (control/register_all.h) calls it; calling it again does no harm.
void RegisterSeriesKinds();

}  // namespace kiv
