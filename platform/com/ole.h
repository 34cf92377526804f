// Constants of the embedding protocols: draw aspects of view drawing and the standard
// verb numbers.
#pragma once

#include <cstdint>
#include <string>

#include "platform/com/unknown.h"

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

// The device a host draws for when it asks for a view drawing on behalf of a printer.
struct DVTARGETDEVICE {
  std::string DriverName;
  std::string DeviceName;
};

// The host's sink for property changes of an embedded object.
class IPropertyNotifySink : public IUnknown {
 public:
  static constexpr com::IID InterfaceId = MakeGuid("{9BFBBC02-EFF1-101A-84ED-00AA00341D07}");
  virtual HRESULT OnChanged(std::int32_t dispid) = 0;
  virtual HRESULT OnRequestEdit(std::int32_t dispid) = 0;

 protected:
  ~IPropertyNotifySink() = default;
};

}  // namespace kiv::com
