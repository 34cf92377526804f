// The control's outgoing events (events.def) in their three forms:
// - ITChartEvents, the typed sink: one virtual per event with an empty body, so that a C++ host
//   overrides the events it handles; by-reference arguments are C++ references. It also answers
//   late-bound calls of its events by calling those virtuals.
// - EventsInterface(), the type information of the events (names, numbers, argument names and
//   types), registered in the type library as the source interface of the control.
// - TDispatchEventSink, a typed sink that forwards every event to a late-bound sink (a script,
//   the Python module, an event log) as Invoke(dispid, ...) with by-reference variants, and
//   reads the answers back.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <type_traits>

#include "automation/member.h"
#include "platform/com/dispatch.h"
#include "platform/com/status.h"
#include "platform/com/unknown.h"
#include "platform/com/variant.h"

// Expands F(kind, name) for every (kind, name) pair of an event's argument list, separated by
// commas; up to 8 arguments.
#define KIV_EV_CAT(a, b) KIV_EV_CAT_(a, b)
#define KIV_EV_CAT_(a, b) a##b
#define KIV_EV_COUNT(...) KIV_EV_COUNT_(__VA_ARGS__ __VA_OPT__(, ) 8, 7, 6, 5, 4, 3, 2, 1, 0)
#define KIV_EV_COUNT_(_1, _2, _3, _4, _5, _6, _7, _8, N, ...) N
#define KIV_EV_MAP(F, ...) KIV_EV_CAT(KIV_EV_MAP_, KIV_EV_COUNT(__VA_ARGS__))(F __VA_OPT__(, ) __VA_ARGS__)
#define KIV_EV_MAP_0(F)
#define KIV_EV_MAP_1(F, a) F a
#define KIV_EV_MAP_2(F, a, ...) F a, KIV_EV_MAP_1(F, __VA_ARGS__)
#define KIV_EV_MAP_3(F, a, ...) F a, KIV_EV_MAP_2(F, __VA_ARGS__)
#define KIV_EV_MAP_4(F, a, ...) F a, KIV_EV_MAP_3(F, __VA_ARGS__)
#define KIV_EV_MAP_5(F, a, ...) F a, KIV_EV_MAP_4(F, __VA_ARGS__)
#define KIV_EV_MAP_6(F, a, ...) F a, KIV_EV_MAP_5(F, __VA_ARGS__)
#define KIV_EV_MAP_7(F, a, ...) F a, KIV_EV_MAP_6(F, __VA_ARGS__)
#define KIV_EV_MAP_8(F, a, ...) F a, KIV_EV_MAP_7(F, __VA_ARGS__)
// The pieces of one argument.
#define KIV_EV_DECL(K, N) ::kiv::ev::K::Type N
#define KIV_EV_UNUSED(K, N) [[maybe_unused]] ::kiv::ev::K::Type N
#define KIV_EV_KIND(K, N) ::kiv::ev::K
#define KIV_EV_NAME(K, N) N

namespace kiv {

// The kinds of event arguments: the C++ type of the typed sink, the automation type, and the
// conversions to and from variants.
namespace ev {

template <class V, com::VarType VT, bool Ref>
struct Kind {
  using Value = V;
  using Type = std::conditional_t<Ref, V&, V>;
  static constexpr com::VarType Vt = Ref ? (VT | com::VT_BYREF) : VT;
  static constexpr bool ByRef = Ref;

  static com::Variant Make(const V& v) {
    if constexpr (VT == com::VT_I4) {
      return com::Variant(static_cast<std::int32_t>(v));
    } else if constexpr (VT == com::VT_R8) {
      return com::Variant(static_cast<double>(v));
    } else if constexpr (VT == com::VT_DATE) {
      return com::Variant::OfReal(com::VT_DATE, v);
    } else if constexpr (VT == com::VT_BOOL) {
      return com::Variant::Of(com::VT_BOOL, v != 0 ? -1 : 0);
    } else {
      return com::Variant(v);
    }
  }
  // Raises ComError when the value cannot be converted.
  static V Read(const com::Variant& v) {
    if constexpr (VT == com::VT_I4) {
      return v.ToI4();
    } else if constexpr (VT == com::VT_R8 || VT == com::VT_DATE) {
      return v.ToR8();
    } else if constexpr (VT == com::VT_BOOL) {
      // Any value other than 0 reads as true.
      return v.ToBool() ? com::VARIANT_TRUE : com::VARIANT_FALSE;
    } else {
      return v.ToString();
    }
  }
};

using I4 = Kind<std::int32_t, com::VT_I4, false>;
using R8 = Kind<double, com::VT_R8, false>;
using I4Ref = Kind<std::int32_t, com::VT_I4, true>;
using R8Ref = Kind<double, com::VT_R8, true>;
using DateRef = Kind<double, com::VT_DATE, true>;
using BoolRef = Kind<com::VARIANT_BOOL, com::VT_BOOL, true>;  // -1 true, 0 false
using TextRef = Kind<std::string, com::VT_BSTR, true>;        // UTF-8 here, UTF-16 in variants

}  // namespace ev

// The host's event sink. Every event has an empty body; a host overrides those it handles.
class ITChartEvents : public com::IDispatch {
 public:
  static constexpr com::IID InterfaceId = com::MakeGuid("{7D431F26-B4B5-4097-88E0-192B0E3F1760}");

#define KIV_EVENT(Name, Dispid, ...) \
  virtual void Name(KIV_EV_MAP(KIV_EV_UNUSED, __VA_ARGS__)) {}
#include "automation/events.def"
#undef KIV_EVENT

  // Late-bound calls of the events reach the virtuals above; by-reference arguments passed as
  // references to variants receive the answers.
  const com::TypeInfo* GetTypeInfo() override;
  com::HRESULT GetIDsOfNames(std::string_view name, com::DISPID* id) override;
  com::HRESULT Invoke(com::DISPID id, std::uint16_t kind, std::span<com::Variant> args, com::Variant* result,
                      com::ExcepInfo* excep, std::uint32_t* argErr) override;

 protected:
  ~ITChartEvents() = default;
};

namespace automation {

// The type information of ITChartEvents (the library's entry, registered by the control).
const com::TypeInfo& EventsInterface();
// The definition to register in the type library.
const TInterfaceDef& EventsInterfaceDef();

}  // namespace automation

// Forwards every event to a late-bound sink. A failing call of the sink is dropped (the
// engine's by-reference values stay as they were) and its message is left as the thread's
// error information: a bad handler never aborts a half-drawn frame or a mouse action.
class TDispatchEventSink final : public com::ComObject<ITChartEvents> {
 public:
  explicit TDispatchEventSink(com::IDispatch* target) : target_(target) {}
  com::IDispatch* Target() const { return target_.Get(); }

#define KIV_EVENT(Name, Dispid, ...)                                                                        \
  void Name(KIV_EV_MAP(KIV_EV_DECL, __VA_ARGS__)) override {                                                \
    Fire<KIV_EV_MAP(KIV_EV_KIND, __VA_ARGS__)>(Dispid __VA_OPT__(, ) KIV_EV_MAP(KIV_EV_NAME, __VA_ARGS__)); \
  }
#include "automation/events.def"
#undef KIV_EVENT

 private:
  template <class... K>
  void Fire(com::DISPID id, typename K::Type... values) {
    FireIndexed<K...>(std::index_sequence_for<K...>{}, id, values...);
  }
  template <class... K, std::size_t... I>
  void FireIndexed(std::index_sequence<I...>, com::DISPID id, typename K::Type... values) {
    com::Variant held[sizeof...(K) + 1] = {K::Make(values)...};
    com::Variant args[sizeof...(K) + 1] = {(K::ByRef ? com::Variant::Ref(&held[I]) : held[I])...};
    if (!Call(id, std::span<com::Variant>(args, sizeof...(K)))) return;
    (ReadBack<K>(values, held[I]), ...);
  }
  template <class K>
  static void ReadBack(typename K::Type value, const com::Variant& answer) {
    if constexpr (K::ByRef) {
      try {
        value = K::Read(answer);
      } catch (...) {
        // An answer of the wrong type leaves the engine's value.
      }
    }
  }
  // False when the sink failed (its message is left as error information).
  bool Call(com::DISPID id, std::span<com::Variant> args);

  com::ComPtr<com::IDispatch> target_;
};

}  // namespace kiv
