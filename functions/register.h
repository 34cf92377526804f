// The calculated-series functions of this library: one line per function class in
// functions/register.cpp, in the gallery's order (chart/registry.h), for example
//   RegisterStandardFunction(TAddKivFunction::Info, &KivMsg_FunctionAdd);
//   RegisterGalleryFunction(TMovingAverageFunction::Info, &KivMsg_FunctionMovingAverage,
//                           &KivMsg_GalleryPageFinancial, 1, TMovingAverageFunction::GalleryLooks);
// Each line registers the class by name as well, so that chart files can create it.
#pragma once

namespace kiv {

// Registers every function class. RegisterAll (control/register_all.h) calls it; calling it
// again does no harm.
void RegisterFunctionKinds();

}  // namespace kiv
