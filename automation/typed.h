// Rows that bind an interface's members to the typed methods of an object that implements the
// interface itself (the control's ITChart), so that late binding calls the same code as a typed
// caller and nothing is written twice:
//
//   VtProperty<&ITChart::get_AutoRepaint, &ITChart::put_AutoRepaint>("AutoRepaint", com::VT_BOOL)
//   VtMethod<&ITChart::AddSeries>("AddSeries", kSeriesClass, com::VT_I4)
//
// A typed method returns a status; its last parameter, when it is a pointer to a value, is the
// result. The row names the automation types (several automation types share one C++ type:
// VARIANT_BOOL is a 16-bit integer), and arguments arrive already converted to them. A failure
// status is raised with the method's error information.
#pragma once

#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "automation/member.h"
#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"

namespace kiv::automation {

namespace typed {

template <class M>
struct MethodTraits;
template <class C, class... A>
struct MethodTraits<com::HRESULT (C::*)(A...)> {
  using Class = C;
  using Args = std::tuple<A...>;
  static constexpr std::size_t Count = sizeof...(A);
};

template <class T>
constexpr bool IsOutPointer() {
  if constexpr (!std::is_pointer_v<T>) {
    return false;
  } else {
    using P = std::remove_pointer_t<T>;
    return !std::is_const_v<P> &&
           (std::is_arithmetic_v<P> || std::is_enum_v<P> || std::is_same_v<P, std::string> ||
            (std::is_pointer_v<P> && std::is_base_of_v<com::IUnknown, std::remove_pointer_t<P>>));
  }
}

template <class M>
constexpr bool HasResult() {
  using Tr = MethodTraits<M>;
  if constexpr (Tr::Count == 0) {
    return false;
  } else {
    return IsOutPointer<std::tuple_element_t<Tr::Count - 1, typename Tr::Args>>();
  }
}

template <class T>
T In(const com::Variant& v) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, std::string>) {
    return v.ToString();
  } else if constexpr (std::is_same_v<U, double>) {
    return v.ToR8();
  } else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>) {
    return static_cast<U>(v.ToI8());
  } else if constexpr (std::is_same_v<U, com::IDispatch*>) {
    return v.ToDispatch();
  } else {
    static_assert(sizeof(U) == 0, "no automation form for this parameter type");
  }
}

template <class T>
com::Variant Out(T& value, com::VarType vt) {
  if constexpr (std::is_same_v<T, std::string>) {
    return com::Variant(value);
  } else if constexpr (std::is_floating_point_v<T>) {
    return com::Variant::OfReal(vt == com::VT_EMPTY ? com::VT_R8 : vt, value);
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return com::Variant::Of(vt == com::VT_EMPTY ? com::VT_I4 : vt, static_cast<std::int64_t>(value));
  } else {
    // An interface pointer with the reference the method added, handed to the variant.
    com::Variant v(static_cast<com::IDispatch*>(value));
    if (value) value->Release();
    return v;
  }
}

void RaiseStatus(com::HRESULT hr);

template <auto M>
void Call(TCall& c) {
  using Tr = MethodTraits<decltype(M)>;
  auto* self = static_cast<typename Tr::Class*>(c.Self);
  if constexpr (HasResult<decltype(M)>()) {
    using Out = std::remove_pointer_t<std::tuple_element_t<Tr::Count - 1, typename Tr::Args>>;
    Out out{};
    const com::HRESULT hr = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (self->*M)(In<std::tuple_element_t<I, typename Tr::Args>>(c.Args[I])..., &out);
    }
    (std::make_index_sequence<Tr::Count - 1>{});
    if (com::Failed(hr)) {
      if constexpr (std::is_pointer_v<Out>) {
        if (out) out->Release();
      }
      RaiseStatus(hr);
    }
    *c.Result = typed::Out(out, c.Desc->Result);
  } else {
    const com::HRESULT hr = [&]<std::size_t... I>(std::index_sequence<I...>) {
      return (self->*M)(In<std::tuple_element_t<I, typename Tr::Args>>(c.Args[I])...);
    }
    (std::make_index_sequence<Tr::Count>{});
    if (com::Failed(hr)) RaiseStatus(hr);
  }
}

}  // namespace typed

template <auto Get, auto Put = nullptr>
constexpr TMember VtProperty(const char* name, com::VarType type, const char* typeName = nullptr,
                             std::span<const TParam> params = {}) {
  THandler put = nullptr;
  if constexpr (!std::is_same_v<decltype(Put), std::nullptr_t>) put = typed::Call<Put>;
  return Computed(name, typed::Call<Get>, put, type, typeName, params);
}

template <auto M>
constexpr TMember VtMethod(const char* name, std::span<const TParam> params = {},
                           com::VarType result = com::VT_EMPTY, const char* typeName = nullptr) {
  return Method(name, typed::Call<M>, params, result, typeName);
}

}  // namespace kiv::automation
