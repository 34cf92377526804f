// Calling an object model member by name through Invoke, keeping what came back: the status,
// the exception information, the result and the index of a refused argument.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/com/dispatch.h"
#include "platform/com/variant.h"

namespace kiv::test {

struct TInvokeOutcome {
  com::HRESULT status = com::S_OK;
  com::ExcepInfo excep;
  com::Variant result;
  std::uint32_t argErr = 0;
};

inline TInvokeOutcome Call(const com::Disp& object, const char* name, std::uint16_t kind,
                           std::vector<com::Variant> args = {}) {
  TInvokeOutcome o;
  o.status = object.Object()->Invoke(object.IdOf(name), kind, args, &o.result, &o.excep, &o.argErr);
  return o;
}

}  // namespace kiv::test
