// The interface definitions of the object model, one list per family, and the classes whose
// objects each interface shows. typelib.cpp builds the library from them.
#pragma once

#include <array>
#include <cstddef>
#include <span>

#include "automation/member.h"

namespace kiv::automation {

// An engine class and the interface that shows its objects (and those of its descendants that
// have no interface of their own).
struct TClassInterface {
  const char* EngineClass;
  const char* Interface;
};

// The addresses of a table of definitions, as the family lists hand them out.
template <std::size_t N>
constexpr std::array<const TInterfaceDef*, N> Addresses(const TInterfaceDef (&defs)[N]) {
  std::array<const TInterfaceDef*, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = &defs[i];
  return out;
}

std::span<const TInterfaceDef* const> AttributeInterfaces();   // if_attributes.cpp
std::span<const TInterfaceDef* const> ChartInterfaces();       // if_chart.cpp
std::span<const TInterfaceDef* const> SeriesInterfaces();      // if_series.cpp
std::span<const TInterfaceDef* const> SeriesKindInterfaces();  // if_series_types.cpp
std::span<const TInterfaceDef* const> FunctionInterfaces();    // if_functions.cpp
std::span<const TInterfaceDef* const> ToolInterfaces();        // if_tools.cpp
std::span<const TInterfaceDef* const> ExchangeInterfaces();    // if_exchange.cpp
std::span<const TClassInterface> ClassInterfaces();            // typelib.cpp

}  // namespace kiv::automation
