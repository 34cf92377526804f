// Status codes of the component model, with the platform's values. A status below zero
// is a failure; zero and above are successes (S_FALSE is a success that answers "no").
#pragma once

#include <cstdint>

namespace kiv::com {

using HRESULT = std::int32_t;

constexpr HRESULT Status(std::uint32_t value) { return static_cast<HRESULT>(value); }

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;

constexpr HRESULT E_UNEXPECTED = Status(0x8000FFFF);
constexpr HRESULT E_NOTIMPL = Status(0x80004001);
constexpr HRESULT E_NOINTERFACE = Status(0x80004002);
constexpr HRESULT E_POINTER = Status(0x80004003);
constexpr HRESULT E_ABORT = Status(0x80004004);
constexpr HRESULT E_FAIL = Status(0x80004005);
constexpr HRESULT E_ACCESSDENIED = Status(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = Status(0x8007000E);
constexpr HRESULT E_INVALIDARG = Status(0x80070057);

// Dispatch (late binding).
constexpr HRESULT DISP_E_UNKNOWNINTERFACE = Status(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = Status(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = Status(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = Status(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = Status(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = Status(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = Status(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = Status(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = Status(0x8002000A);
constexpr HRESULT DISP_E_BADINDEX = Status(0x8002000B);
constexpr HRESULT DISP_E_BADPARAMCOUNT = Status(0x8002000E);
constexpr HRESULT DISP_E_PARAMNOTOPTIONAL = Status(0x8002000F);

// The object behind an interface no longer exists.
constexpr HRESULT RPC_E_DISCONNECTED = Status(0x80010108);

// View drawing and embedding.
constexpr HRESULT DV_E_LINDEX = Status(0x80040068);
constexpr HRESULT DV_E_DVASPECT = Status(0x8004006B);
constexpr HRESULT OLE_E_NOTRUNNING = Status(0x80040005);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = Status(0x00040180);
constexpr HRESULT OLEOBJ_E_NOVERBS = Status(0x80040180);

// Class factories.
constexpr HRESULT CLASS_E_NOAGGREGATION = Status(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = Status(0x80040111);

constexpr bool Succeeded(HRESULT hr) { return hr >= 0; }
constexpr bool Failed(HRESULT hr) { return hr < 0; }

// Automation Booleans: true is -1.
using VARIANT_BOOL = std::int16_t;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;
constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }
constexpr bool FromVariantBool(VARIANT_BOOL value) { return value != VARIANT_FALSE; }

}  // namespace kiv::com
