// Constants of the embedding protocols: draw aspects of view drawing and the standard
// verb numbers.
#pragma once

#include <cstdint>

namespace kiv::com {

// Draw aspects.
constexpr std::uint32_t DVASPECT_CONTENT = 1;
constexpr std::uint32_t DVASPECT_THUMBNAIL = 2;
constexpr std::uint32_t DVASPECT_ICON = 4;
constexpr std::uint32_t DVASPECT_DOCPRINT = 8;

// Standard verbs (positive numbers are the object's own).
constexpr std::int32_t OLEIVERB_PRIMARY = 0;
constexpr std::int32_t OLEIVERB_SHOW = -1;
constexpr std::int32_t OLEIVERB_OPEN = -2;
constexpr std::int32_t OLEIVERB_HIDE = -3;
constexpr std::int32_t OLEIVERB_UIACTIVATE = -4;
constexpr std::int32_t OLEIVERB_INPLACEACTIVATE = -5;
constexpr std::int32_t OLEIVERB_DISCARDUNDOSTATE = -6;
constexpr std::int32_t OLEIVERB_PROPERTIES = -7;

// The dispatch identifier that tells a property-change sink that every property may
// have changed.
constexpr std::int32_t DISPID_UNKNOWN = -1;

}  // namespace kiv::com
