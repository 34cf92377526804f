// Calculated-series functions: the common function interface and one interface per function
// kind, each the published properties of its class. A series hands its function out through
// ISeries.FunctionType and creates one with ISeries.SetFunction.
#include <array>
#include <iterator>

#include "automation/interfaces.h"
#include "engine/function.h"

namespace kiv::automation {

namespace {

// Asks the function object to compute its series again from its sources.
void Recalculate(TCall& c) { c.As<TKivFunction>().Recalculate(); }

// The only own row: each function-kind interface reaches it through its IKivFunction base.
constexpr TMember kIKivFunctionRows[] = {Method("Recalculate", Recalculate)};

// One function kind: the interface shows the objects of its class.
constexpr TInterfaceDef Kind(const char* name, const char* engineClass) {
  // A kind adds no rows of its own; it takes IKivFunction's rows and is shown under the kind's
  // class name.
  return {.Name = name,
          .Base = "IKivFunction",
          .EngineClass = engineClass,
          .Derive = true,
          .Doc = "a function kind",
          .ShowsClass = true};
}

// Each entry pairs an interface name with the engine class whose objects it shows; the class names
// are used as they stand.
constexpr TInterfaceDef kDefs[] = {
    {.Name = "IKivFunction",
     .EngineClass = "TKivFunction",
     .Derive = true,
     .Members = kIKivFunctionRows,
     .Doc = "the function that computes a series from other series",
     .ShowsClass = true},
    Kind("IAddFunction", "TAddKivFunction"),
    Kind("ISubtractFunction", "TSubtractKivFunction"),
    Kind("IMultiplyFunction", "TMultiplyKivFunction"),
    Kind("IDivideFunction", "TDivideKivFunction"),
    Kind("IAverageFunction", "TAverageKivFunction"),
    Kind("IHighFunction", "THighKivFunction"),
    Kind("ILowFunction", "TLowKivFunction"),
    Kind("IMovingAverageFunction", "TMovingAverageFunction"),
    Kind("IExpAverageFunction", "TExpAverageFunction"),
    Kind("IMomentumFunction", "TMomentumFunction"),
    Kind("ICurveFittingFunction", "TCurveFittingFunction"),
    Kind("IRSIFunction", "TRSIFunction"),
    Kind("ITrendFunction", "TTrendFunction"),
    Kind("IStdDeviationFunction", "TStdDeviationFunction"),
    Kind("ICumulativeFunction", "TCumulative"),
    Kind("ICountFunction", "TCountKivFunction"),
    Kind("IExpTrendFunction", "TExpTrendFunction"),
    Kind("IExpMovAveFunction", "TExpMovAveFunction"),
    Kind("IMomentumDivFunction", "TMomentumDivFunction"),
    Kind("IRMSFunction", "TRMSFunction"),
    Kind("IMACDFunction", "TMACDFunction"),
    Kind("IStochasticFunction", "TStochasticFunction"),
    Kind("IBollingerFunction", "TBollingerFunction"),
    Kind("IADXFunction", "TADXFunction"),
    Kind("ISmoothingFunction", "TSmoothingFunction"),
    Kind("ICustomFunction", "TCustomKivFunction"),
    Kind("ICompressFunction", "TCompressFunction"),
    Kind("ICrossPointsFunction", "TCrossPointsFunction"),
    Kind("ICLVFunction", "TCLVFunction"),
    Kind("IOBVFunction", "TOBVFunction"),
    Kind("ICCIFunction", "TCCIFunction"),
    Kind("IPVOFunction", "TPVOFunction"),
    Kind("IPerformanceFunction", "TPerformanceFunction"),
};
// The table holds the base plus 33 kinds; adding or removing a kind stops the build until this
// count is changed too.
static_assert(std::size(kDefs) == 34);

// The pointer table that FunctionInterfaces hands out.
constexpr auto kAll = Addresses(kDefs);

}  // namespace

// The span points at kAll, which lives for the whole program.
std::span<const TInterfaceDef* const> FunctionInterfaces() { return kAll; }

}  // namespace kiv::automation
