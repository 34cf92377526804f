/*
 * Builds the type information of the chart's events from events.def and answers late-bound event
 * calls by converting variants into the typed arguments of ITChartEvents' virtuals. TEventRows
 * expands the list twice, first into each event's parameter list and then into members built from
 * those lists. EventsInterface registers that definition under ITChartEvents at most once.
 * ITChartEvents::Invoke receives calls and writes by-reference answers back into the caller's
 * variants. TDispatchEventSink::Call sends them, and a failing sink becomes the thread's error
 * information.
 */
#include "automation/events.h"

#include <array>
#include <vector>

#include "automation/typelib.h"
#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"

namespace kiv {

namespace automation {

namespace {

// One row per event, with its arguments, built from the list once.
struct TEventRows {
  // Filled completely by the first expansion, so no later push_back moves an entry after Method
  // has been handed it.
  std::vector<std::vector<TParam>> params;
  std::vector<TMember> members;
  TInterfaceDef def;

  TEventRows() {
#define KIV_EV_PARAM(K, N) TParam{#N, ::kiv::ev::K::Vt}
#define KIV_EVENT(Name, Dispid, ...) \
  params.push_back(std::vector<TParam>{KIV_EV_MAP(KIV_EV_PARAM, __VA_ARGS__)});
#include "automation/events.def"
#undef KIV_EVENT
    // Walks params in the order events.def expands, so each member gets the parameters of its own
    // event; both expansions must see the same list in the same order.
    std::size_t i = 0;
#define KIV_EVENT(Name, Dispid, ...)                      \
  members.push_back(Method(#Name, nullptr, params[i++])); \
  members.back().Id = Dispid;
#include "automation/events.def"
#undef KIV_EVENT
#undef KIV_EV_PARAM
    // IsEvents marks the definition as an outgoing interface rather than one the control
    // implements.
    def = TInterfaceDef{.Name = "ITChartEvents",
                        .Members = members,
                        .Doc = "the events of the chart control",
                        .Iid = "{7D431F26-B4B5-4097-88E0-192B0E3F1760}",
                        .IsEvents = true};
  }
};

// Built on first use by a function-local static, so the rows are made once even if several threads
// ask first.
const TEventRows& Rows() {
  static const TEventRows rows;
  return rows;
}

}  // namespace

const TInterfaceDef& EventsInterfaceDef() { return Rows().def; }

// The lambda runs once. It registers the definition only when no interface of that name exists
// yet, so a library that already registered it is reused, and the reference stays valid for later
// calls.
const com::TypeInfo& EventsInterface() {
  static const com::TypeInfo& info = []() -> const com::TypeInfo& {
    static const TInterfaceDef* const defs[] = {&EventsInterfaceDef()};
    if (!FindInterface("ITChartEvents")) RegisterInterfaces(defs);
    return GetInterface("ITChartEvents").Type;
  }();
  return info;
}

}  // namespace automation

namespace {

// Only by-reference kinds write back, and only into a variant that really is a reference with a
// target; K::Make turns the answer back into automation form, so a BoolRef true becomes VT_BOOL
// -1.
template <class K>
void WriteBack([[maybe_unused]] const typename K::Value& value, [[maybe_unused]] com::Variant& arg) {
  if constexpr (K::ByRef) {
    if ((arg.Type() & com::VT_BYREF) && arg.RawRef()) *arg.RawRef() = K::Make(value);
  }
}

// Calls a typed event with arguments converted from variants, and writes the answers of
// by-reference arguments back through the variants they came in.
template <class... K, class F, std::size_t... I>
com::HRESULT CallTyped(std::index_sequence<I...>, std::span<com::Variant> args, std::uint32_t* argErr,
                       F&& f) {
  // The count must match exactly before any conversion is tried.
  if (args.size() != sizeof...(K)) return com::DISP_E_BADPARAMCOUNT;
  [[maybe_unused]] std::tuple<typename K::Value...> values;
  // The comma fold reads arguments strictly left to right and sets at before each read, so a
  // failure on the third argument reports argErr 2.
  [[maybe_unused]] std::size_t at = 0;
  try {
    ((at = I, std::get<I>(values) = K::Read(args[I])), ...);
  } catch (const com::ComError& e) {
    if (argErr) *argErr = static_cast<std::uint32_t>(at);
    return e.Code();
  }
  // The handler gets lvalues of the tuple elements, so its reference parameters change the values
  // WriteBack copies out afterwards.
  f(std::get<I>(values)...);
  (WriteBack<K>(std::get<I>(values), args[I]), ...);
  return com::S_OK;
}

template <class... K, class F>
com::HRESULT CallTyped(std::span<com::Variant> args, std::uint32_t* argErr, F&& f) {
  // Supplies the index sequence for the argument kinds so callers name only the kinds.
  return CallTyped<K...>(std::index_sequence_for<K...>{}, args, argErr, std::forward<F>(f));
}

}  // namespace

const com::TypeInfo* ITChartEvents::GetTypeInfo() { return &automation::EventsInterface(); }

com::HRESULT ITChartEvents::GetIDsOfNames(std::string_view name, com::DISPID* id) {
  if (!id) return com::E_POINTER;
  const com::FuncDesc* f = automation::EventsInterface().Find(name);
  if (!f) return com::DISP_E_UNKNOWNNAME;
  *id = f->Id;
  return com::S_OK;
}

// Only method calls reach an event; property gets and puts fail as unknown members. Each case from
// events.def converts the arguments and calls the virtual of the same name. A conversion ComError
// returns its own code, and a std::exception from a handler becomes DISP_E_EXCEPTION, with its
// message in excep when one is given.
com::HRESULT ITChartEvents::Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args,
                                   com::Variant* result, com::ExcepInfo* excep, std::uint32_t* argErr) {
  if (result) *result = com::Variant();
  if ((kind & com::DISPATCH_METHOD) == 0) return com::DISP_E_MEMBERNOTFOUND;
  return com::GuardedCall("ITChartEvents", [&]() -> com::HRESULT {
    try {
      switch (id) {
#define KIV_EVENT(Name, Dispid, ...)                                     \
  case Dispid:                                                           \
    return CallTyped<KIV_EV_MAP(KIV_EV_KIND, __VA_ARGS__)>(args, argErr, \
                                                           [this](auto&... a) { this->Name(a...); });
#include "automation/events.def"
#undef KIV_EVENT
        default:
          return com::DISP_E_MEMBERNOTFOUND;
      }
    } catch (const std::exception& e) {
      if (excep) *excep = {com::E_UNEXPECTED, "ITChartEvents", e.what()};
      return com::DISP_E_EXCEPTION;
    }
  });
}

// Returns false without a target, so FireIndexed skips reading answers and the engine's values
// stay as they were. hr starts as E_UNEXPECTED so that an exception from Invoke counts as a
// failure. The error text is prefixed with the event's name, for example "OnClickSeries: ...", and
// when the sink gave no description it falls back to the HRESULT in decimal.
bool TDispatchEventSink::Call(com::DISPID id, std::span<com::Variant> args) {
  if (!target_) return false;
  com::ExcepInfo excep;
  std::uint32_t argErr = 0;
  com::HRESULT hr = com::E_UNEXPECTED;
  try {
    hr = target_->Invoke(id, com::DISPATCH_METHOD, args, nullptr, &excep, &argErr);
  } catch (const std::exception& e) {
    excep.Description = e.what();
  }
  if (com::Succeeded(hr)) return true;
  const com::FuncDesc* f = automation::EventsInterface().FindId(id);
  std::string text = excep.Description;
  if (text.empty()) text = "The event sink failed (" + std::to_string(hr) + ")";
  com::SetErrorInfo({(f ? f->Name + ": " : std::string()) + text, excep.Source});
  return false;
}

}  // namespace kiv
