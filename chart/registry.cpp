/*
 * Keeps two process-wide registries, each a function-local static that is built on first call, so
 * no static initialiser depends on another. The first registry holds series and function kinds,
 * and the second holds tool classes with their optional gallery looks. Every series and function
 * registration goes through RegisterGallerySeriesFunction, which registers the classes by name and
 * appends through TKivSeriesTypes::Add, skipping a series and function pair that is already
 * listed. Tool classes sit in a plain list, with a second list of (class, looks) pairs.
 * UnregisterChartTools trims both lists, and every lookup is a linear scan in registration order.
 */
#include "chart/registry.h"

#include <algorithm>
#include <utility>

#include "chart/messages.h"

namespace kiv {

namespace {

std::vector<const TClassInfo*>& ToolTypes() {
  static std::vector<const TClassInfo*> tools;
  return tools;
}

// Kept apart from ToolTypes so that a tool without looks takes no entry. RegisterChartTool checks
// ToolGalleryLooksOf first, so each class has at most one pair.
std::vector<std::pair<const TClassInfo*, TGalleryLooks>>& ToolLooks() {
  static std::vector<std::pair<const TClassInfo*, TGalleryLooks>> looks;
  return looks;
}

// A null info never matches, even when the list holds nullptr, so
// `UnregisterGallerySeries({nullptr})` leaves function-only entries, whose series class is null,
// in place.
bool Listed(std::initializer_list<const TClassInfo*> list, const TClassInfo* info) {
  return info != nullptr && std::find(list.begin(), list.end(), info) != list.end();
}

}  // namespace

// A match on both class pointers returns the existing index and drops the new caption, page, count
// and looks. Registering the same pair twice returns the first index and leaves Count unchanged.
std::int32_t TKivSeriesTypes::Add(const TKivSeriesType& entry) {
  for (std::size_t i = 0; i < items_.size(); ++i)
    if (items_[i]->ChartSeriesClass == entry.ChartSeriesClass &&
        items_[i]->CalcFunctionClass == entry.CalcFunctionClass)
      return static_cast<std::int32_t>(i);
  // Each entry lives in its own allocation, so a pointer from FindSeriesKind survives the vector
  // growing, until RemoveIf or Clear frees the entry.
  items_.push_back(std::make_unique<TKivSeriesType>(entry));
  return Count() - 1;
}

TKivSeriesTypes& KivSeriesTypes() {
  static TKivSeriesTypes types;
  return types;
}

const std::vector<const TClassInfo*>& KivToolTypes() { return ToolTypes(); }

std::int32_t RegisterGallerySeriesFunction(const TClassInfo* seriesClass, const TClassInfo* functionClass,
                                           const std::string* caption, std::int32_t sampleSeriesCount,
                                           const std::string* page, TGalleryLooks looks) {
  // This runs before Add checks for duplicates, so a repeated registration still reaches
  // RegisterClass.
  if (seriesClass != nullptr) RegisterClass(*seriesClass);
  if (functionClass != nullptr) RegisterClass(*functionClass);
  TKivSeriesType entry;
  entry.ChartSeriesClass = seriesClass;
  entry.CalcFunctionClass = functionClass;
  // Only the addresses are kept. Caption() and Page() dereference them, so they must be non-null
  // whenever they are read.
  entry.GalleryCaption = caption;
  entry.GalleryPage = page;
  entry.SampleSeriesCount = sampleSeriesCount;
  entry.GalleryLooks = looks;
  return KivSeriesTypes().Add(entry);
}

std::int32_t RegisterGallerySeries(const TClassInfo& seriesClass, const std::string* caption,
                                   const std::string* page, std::int32_t sampleSeriesCount,
                                   TGalleryLooks looks) {
  return RegisterGallerySeriesFunction(&seriesClass, nullptr, caption, sampleSeriesCount, page, looks);
}

std::int32_t RegisterGalleryFunction(const TClassInfo& functionClass, const std::string* caption,
                                     const std::string* page, std::int32_t sampleSeriesCount,
                                     TGalleryLooks looks) {
  return RegisterGallerySeriesFunction(nullptr, &functionClass, caption, sampleSeriesCount, page, looks);
}

std::int32_t RegisterStandardFunction(const TClassInfo& functionClass, const std::string* caption) {
  // Standard functions take no gallery looks, because the default null is left in place.
  return RegisterGalleryFunction(functionClass, caption, &KivMsg_GalleryPageStandard, 2);
}

void UnregisterGallerySeries(std::initializer_list<const TClassInfo*> seriesClasses) {
  // Removed entries are freed, so any pointer to them obtained earlier from FindSeriesKind must
  // not be used afterwards.
  KivSeriesTypes().RemoveIf(
      [&](const TKivSeriesType& e) { return Listed(seriesClasses, e.ChartSeriesClass); });
}

void UnregisterGalleryFunctions(std::initializer_list<const TClassInfo*> functionClasses) {
  KivSeriesTypes().RemoveIf(
      [&](const TKivSeriesType& e) { return Listed(functionClasses, e.CalcFunctionClass); });
}

const TKivSeriesType* FindSeriesKind(const TClassInfo& seriesClass) {
  // An entry that pairs this series class with a function is skipped. Add keeps at most one plain
  // entry per class, so the first match is the only one.
  for (const auto& e : KivSeriesTypes())
    if (e->ChartSeriesClass == &seriesClass && e->CalcFunctionClass == nullptr) return e.get();
  return nullptr;
}

std::string GalleryCaptionOf(const TPersistent& series) {
  // The lookup uses the object's own class info, so an unregistered subclass gets its own class
  // name and not its parent's caption.
  const TKivSeriesType* kind = FindSeriesKind(series.ClassInfo());
  return kind != nullptr ? kind->Caption() : std::string(series.ClassName());
}

void RegisterChartTools(std::initializer_list<const TClassInfo*> toolClasses) {
  auto& tools = ToolTypes();
  for (const TClassInfo* info : toolClasses) {
    // Null and already-listed classes are skipped, so each class keeps the place of its first
    // registration.
    if (info == nullptr || std::find(tools.begin(), tools.end(), info) != tools.end()) continue;
    RegisterClass(*info);
    tools.push_back(info);
  }
}

void UnregisterChartTools(std::initializer_list<const TClassInfo*> toolClasses) {
  std::erase_if(ToolTypes(), [&](const TClassInfo* info) { return Listed(toolClasses, info); });
  // The looks are dropped too, so a class registered again starts without looks unless they are
  // given again.
  std::erase_if(ToolLooks(), [&](const auto& entry) { return Listed(toolClasses, entry.first); });
}

void RegisterChartTool(const TClassInfo& toolClass, TGalleryLooks looks) {
  RegisterChartTools({&toolClass});
  // The first non-null looks stay: a later call with different looks changes nothing, and null
  // looks add no pair.
  if (looks == nullptr || ToolGalleryLooksOf(toolClass) != nullptr) return;
  ToolLooks().emplace_back(&toolClass, looks);
}

TGalleryLooks ToolGalleryLooksOf(const TClassInfo& toolClass) {
  for (const auto& [info, looks] : ToolLooks())
    if (info == &toolClass) return looks;
  return nullptr;
}

}  // namespace kiv
