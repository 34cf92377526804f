// An event sink that writes one line per event it hears: the event's name and its arguments
// by name, in call order ("OnClickSeries SeriesIndex=0 ValueIndex=3 Button=1 Shift=0 X=120
// Y=88"). Texts are quoted with C escapes, Booleans read true or false, numbers are the shortest
// text that reads back the same. It is a late-bound sink (connect it with TTChart::Advise or
// wrap it in TDispatchEventSink), so it also shows what a script would receive.
#pragma once

#include <functional>
#include <span>
#include <string>

#include "platform/com/dispatch.h"
#include "platform/com/unknown.h"

namespace kiv::automation {

class TEventLog final : public com::ComObject<com::IDispatch> {
 public:
  using TLine = std::function<void(const std::string& line)>;
  // Answers an event after it was logged (the log shows what came in): it may change the
  // by-reference arguments.
  using TAnswer = std::function<void(const com::FuncDesc& event, std::span<com::Variant> args)>;

  explicit TEventLog(TLine line) : line_(std::move(line)) {}

  // The events that are drawn or asked for on every paint (the before/after drawing events,
  // label, legend, mark and pointer-style requests) are left out unless this is set: a log of
  // what a person did reads the same however often the window was painted.
  void SetAllEvents(bool all) { all_ = all; }
  void SetAnswer(TAnswer answer) { answer_ = std::move(answer); }

  // True for the events fired while a chart is drawn.
  static bool IsPaintEvent(std::string_view name);
  // One line for an event and its arguments.
  static std::string Format(const com::FuncDesc& event, std::span<const com::Variant> args);

  const com::TypeInfo* GetTypeInfo() override;
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                      com::ExcepInfo* excep, std::uint32_t* argErr) override;

 private:
  TLine line_;
  TAnswer answer_;
  bool all_ = false;
};

}  // namespace kiv::automation
