// The standard functions offered by the function gallery, in gallery order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/persistent.h"

namespace kiv {

// A function class with its gallery name and page (references to the message texts, so that
// a translation shows without registering again) and the number of sample series its gallery
// preview uses.
struct TFunctionGalleryEntry {
  const TClassInfo* FunctionClass = nullptr;
  const std::string* GalleryCaption = nullptr;
  const std::string* GalleryPage = nullptr;
  std::int32_t SampleSeriesCount = 1;
};

// Registers every standard function class for the chart file and lists it in the gallery
// (once; calling it again changes nothing).
void RegisterStandardFunctions();

// The functions listed so far, in registration order.
const std::vector<TFunctionGalleryEntry>& FunctionGallery();

}  // namespace kiv
