// The guarded call: the boundary between the engine, which reports failures as
// exceptions, and the component model's callers, which receive status codes. Any
// exception inside becomes a failure status with its message as the error description;
// the object keeps whatever state it had reached.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "core/exceptions.h"
#include "platform/com/status.h"

namespace kiv::com {

// A failure that carries its own status code (a failure of the component model itself).
class ComError : public KivException {
 public:
  ComError(HRESULT code, const std::string& message) : KivException(message), code_(code) {}
  HRESULT Code() const { return code_; }

 private:
  HRESULT code_;
};

// Turns the exception being handled into a status: the code of a ComError when it is a
// failure code, else E_UNEXPECTED; the message becomes the thread's error information.
// Call only from inside a catch block.
HRESULT StatusFromCurrentException(const char* source) noexcept;

// Runs body, which returns nothing or a status, and returns its status (S_OK for nothing).
template <class F>
HRESULT GuardedCall(const char* source, F&& body) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      std::forward<F>(body)();
      return S_OK;
    } else {
      return std::forward<F>(body)();
    }
  } catch (...) {
    return StatusFromCurrentException(source);
  }
}

}  // namespace kiv::com
