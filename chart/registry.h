// The process-wide registries of what the system offers: the series kinds and calculated-series
// functions with their gallery caption, page and sample count, and the chart tool classes.
// Galleries and editors list them page by page, the chart file creates classes they name, and
// `kivplot gallery` draws every look of every registered series kind.
//
// Registration is explicit and ordered: each folder has one registration function with one line
// per class, and kiv::RegisterAll (control/register_all.h) calls them all once, in layer order.
//   series kinds     series/register.cpp     RegisterSeriesKinds
//   functions        functions/register.cpp  RegisterFunctionKinds
//   tools            tools/register.cpp      RegisterToolKinds
// Nothing registers itself from a static initialiser: static libraries drop such objects.
//
// Captions and pages are held as addresses of message variables (never copies), so that a
// translation that replaces a message shows in the registry without registering again.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/persistent.h"

namespace kiv {

struct TGalleryLook;

// The pictures a series kind shows of itself in galleries (chart/gallery.h).
using TGalleryLooks = std::vector<TGalleryLook> (*)();

// One registry entry: a series kind, a function kind, or a series kind with a function.
struct TKivSeriesType {
  const TClassInfo* ChartSeriesClass = nullptr;   // none for a function-only entry
  const TClassInfo* CalcFunctionClass = nullptr;  // none for a plain series kind
  const std::string* GalleryCaption = nullptr;    // a carriage return splits it into two lines
  const std::string* GalleryPage = nullptr;
  std::int32_t SampleSeriesCount = 1;    // series a gallery preview creates (at least 1)
  TGalleryLooks GalleryLooks = nullptr;  // none: galleries show the kind's own sample values

  const std::string& Caption() const { return *GalleryCaption; }
  const std::string& Page() const { return *GalleryPage; }
};

// The registry of series and function kinds, in registration order; owns its entries.
class TKivSeriesTypes {
 public:
  std::int32_t Count() const { return static_cast<std::int32_t>(items_.size()); }
  const TKivSeriesType& operator[](std::int32_t index) const { return *items_[index]; }
  // Appends an entry unless one with the same series and function class exists; the index of
  // the entry either way.
  std::int32_t Add(const TKivSeriesType& entry);
  // Removes the entries the predicate selects.
  template <class Pred>
  void RemoveIf(Pred pred) {
    std::erase_if(items_, [&](const std::unique_ptr<TKivSeriesType>& e) { return pred(*e); });
  }
  void Clear() { items_.clear(); }

  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

 private:
  std::vector<std::unique_ptr<TKivSeriesType>> items_;
};

// The process-wide registries.
TKivSeriesTypes& KivSeriesTypes();
// The tool classes, in registration order.
const std::vector<const TClassInfo*>& KivToolTypes();

// Registers the classes for creation by name (the chart file names them) and appends an entry
// unless the same series and function pair is registered already. Returns the entry's index.
// Captions and pages must be process-wide message variables.
std::int32_t RegisterGallerySeriesFunction(const TClassInfo* seriesClass, const TClassInfo* functionClass,
                                           const std::string* caption, std::int32_t sampleSeriesCount,
                                           const std::string* page, TGalleryLooks looks = nullptr);
std::int32_t RegisterGallerySeries(const TClassInfo& seriesClass, const std::string* caption,
                                   const std::string* page, std::int32_t sampleSeriesCount,
                                   TGalleryLooks looks = nullptr);
std::int32_t RegisterGalleryFunction(const TClassInfo& functionClass, const std::string* caption,
                                     const std::string* page, std::int32_t sampleSeriesCount,
                                     TGalleryLooks looks = nullptr);
// A basic arithmetic or statistic function: page "Standard", two sample series.
std::int32_t RegisterStandardFunction(const TClassInfo& functionClass, const std::string* caption);
// Remove and free every entry of the listed series (function) classes.
void UnregisterGallerySeries(std::initializer_list<const TClassInfo*> seriesClasses);
void UnregisterGalleryFunctions(std::initializer_list<const TClassInfo*> functionClasses);

// The plain series entry of a class (no function class), or none.
const TKivSeriesType* FindSeriesKind(const TClassInfo& seriesClass);
// The caption of the series' kind, or its class name when the class is not registered.
std::string GalleryCaptionOf(const TPersistent& series);

// Tool classes: each one not registered yet is registered by name and appended.
void RegisterChartTools(std::initializer_list<const TClassInfo*> toolClasses);
void UnregisterChartTools(std::initializer_list<const TClassInfo*> toolClasses);
// A tool class with the pictures it shows of itself in galleries (chart/gallery.h).
void RegisterChartTool(const TClassInfo& toolClass, TGalleryLooks looks);
// The gallery looks of a registered tool class; none when it has none.
TGalleryLooks ToolGalleryLooksOf(const TClassInfo& toolClass);

}  // namespace kiv
