// Adapters: the objects a host receives for the engine's objects. There is one adapter class;
// what it answers is the data of its interface (typelib.h). An adapter holds no state of its
// own besides its place: an anchor component with that component's liveness token, and the
// path of owned sub-objects from the anchor to its object (the series, then "Marks", then
// "Font"). Every call checks the token and walks the path again, so an adapter whose object was
// destroyed (a removed series, a cleared chart) fails with RPC_E_DISCONNECTED and the message
// "The object behind %s no longer exists" instead of touching freed memory, and an adapter of
// a series keeps following its series when the series moves in the list.
//
// Adapters keep the control alive (through IAutomationHost) and never own the engine object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "automation/member.h"
#include "automation/typelib.h"
#include "platform/com/dispatch.h"

namespace kiv {
class TComponent;
class TCustomChart;
class TKivCustomTool;
class TKivExportFormat;
class TKivFunction;
class TSeriesData;
}  // namespace kiv

namespace kiv::automation {

// The control as its adapters see it.
class IAutomationHost : public com::IUnknown {
 public:
  static constexpr com::IID InterfaceId = com::MakeGuid("{6C0E8B9A-2F51-4B7D-9E36-0A4D5C2B7F18}");
  // The chart the control hosts.
  virtual TCustomChart& HostChart() = 0;
  // A function was created for a series through the object model: the control connects the
  // function's events to its own (the custom formula and date events).
  virtual void FunctionCreated(TKivFunction& /*function*/) {}
  // A tool was added through the object model: the control connects its events.
  virtual void ToolCreated(TKivCustomTool& /*tool*/) {}
  // The control's exporters: one object per class, made on the first request for its class
  // name and kept for the control's life, so that settings made through one adapter hold for
  // the next; each request points it at the hosted chart again. Raise "Class %s not found" for
  // a class the library does not have.
  virtual TKivExportFormat& ImageExporter(std::string_view className) = 0;
  virtual TSeriesData& DataExporter(std::string_view className) = 0;
  // Loads into the hosted chart through load, which raises on failure: the control keeps its
  // place and size and connects its events to the series and tools the chart then has, whether
  // load succeeded or not, and tells its container that its properties changed after a load
  // that succeeded, or after any with notifyOnFailure.
  virtual void LoadHostChart(const std::function<void(TCustomChart&)>& load, bool notifyOnFailure) = 0;

 protected:
  ~IAutomationHost() = default;
};

// One step from an object to one of its sub-objects: a published object property, an item
// found by code (an index into a list the object owns), or an object held directly while its
// own liveness token lasts (an item that must be followed when the list around it changes,
// such as a custom axis).
struct TPathStep {
  const TPropInfo* Prop = nullptr;
  TPersistent* (*Item)(TPersistent& parent, std::int32_t index) = nullptr;
  std::int32_t Index = 0;  // negative: the step takes no index
  const char* Name = "";
  TPersistent* Object = nullptr;
  std::weak_ptr<const void> Alive = {};
};

struct TAdapterPlace {
  TComponent* Anchor = nullptr;
  std::weak_ptr<const void> Alive;
  std::string AnchorName;  // the component's name (or class) when the adapter was made
  std::vector<TPathStep> Path;

  static TAdapterPlace Of(TComponent& anchor);
  TAdapterPlace Child(TPathStep step) const;
  // "Series0.Marks.Font"
  std::string Describe() const;
  // The object now; raises ComError(RPC_E_DISCONNECTED) when the anchor was destroyed or a step
  // finds nothing.
  TPersistent* Resolve() const;
};

// A new adapter (one reference, held by the result).
com::ComPtr<com::IDispatch> NewAdapter(const TInterfaceInfo& iface, TAdapterPlace place,
                                       IAutomationHost* host);
// An adapter over a component, with the interface for its class when none is named; raises
// when the class has no interface.
com::ComPtr<com::IDispatch> NewAdapter(TComponent& component, IAutomationHost* host,
                                       const TInterfaceInfo* iface = nullptr);

// A new IKivPoint2D object holding two values (an answer, not tied to any engine object).
com::ComPtr<com::IDispatch> NewPoint2D(double x, double y);

// The 32-bit handle that names a component within the process (above 0, given out on the first
// request; never its address, which does not fit), and the live component a handle names (null
// for unknown handles and destroyed components).
std::int32_t ComponentLinkOf(TComponent& component);
TComponent* ComponentFromLink(std::int32_t link);

// The object a variant holds (directly or by reference); null for any other value.
com::IDispatch* ObjectOf(const com::Variant& value);

// The engine object behind an adapter of this library, or null for any other object; raises
// when the adapter's object no longer exists.
TPersistent* EngineObjectOf(com::IDispatch* object);

// Late binding for an interface implemented by a typed object (the control): answers from the
// library's description, calling the rows' handlers with Self = the interface object.
com::HRESULT IdOfName(const TInterfaceInfo& iface, std::string_view name, com::DISPID* id);
com::HRESULT InvokeTyped(const TInterfaceInfo& iface, void* self, IAutomationHost* host, com::DISPID id,
                         std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                         com::ExcepInfo* excep, std::uint32_t* argErr);

}  // namespace kiv::automation
