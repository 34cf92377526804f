// Drawing attributes: pens, brushes, gradients, fonts and shadows, each the published
// properties of its engine class.
#include "automation/interfaces.h"

namespace kiv::automation {

namespace {

constexpr TInterfaceDef kIPen{.Name = "IPen", .EngineClass = "TChartPen", .Derive = true, .Doc = "a pen"};
constexpr TInterfaceDef kIBrush{
    .Name = "IBrush", .EngineClass = "TChartBrush", .Derive = true, .Doc = "a brush"};
constexpr TInterfaceDef kIGradient{
    .Name = "IGradient", .EngineClass = "TCustomKivGradient", .Derive = true, .Doc = "a gradient fill"};
constexpr TInterfaceDef kIKivFont{
    .Name = "IKivFont", .EngineClass = "TKivFont", .Derive = true, .Doc = "a font"};
constexpr TInterfaceDef kIKivShadow{
    .Name = "IKivShadow", .EngineClass = "TKivShadow", .Derive = true, .Doc = "a shadow"};

constexpr const TInterfaceDef* kAll[] = {&kIPen, &kIBrush, &kIGradient, &kIKivFont, &kIKivShadow};

}  // namespace

std::span<const TInterfaceDef* const> AttributeInterfaces() { return kAll; }

}  // namespace kiv::automation
