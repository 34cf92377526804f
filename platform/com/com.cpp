/*
 * Formats GUIDs and keeps a per-thread last-error description, which failing calls record and
 * callers take once.
 */
#include <cstdio>
#include <exception>

#include "platform/com/errorinfo.h"
#include "platform/com/guarded.h"
#include "platform/com/unknown.h"

namespace kiv::com {

std::string GUID::ToString() const {
  // Braces, 32 hex digits and 4 dashes make 38 characters, so 40 leaves room for the terminator.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", Data1, Data2, Data3,
                Data4[0], Data4[1], Data4[2], Data4[3], Data4[4], Data4[5], Data4[6], Data4[7]);
  return buf;
}

namespace {
thread_local std::optional<ErrorInfo> threadError;
}

void SetErrorInfo(ErrorInfo info) { threadError = std::move(info); }

// Takes the stored error and clears it, so a second call returns nullopt.
std::optional<ErrorInfo> GetErrorInfo() { return std::exchange(threadError, std::nullopt); }

void ClearErrorInfo() { threadError.reset(); }

// Must run inside a catch handler, because the bare throw rethrows the exception being handled. A
// ComError keeps its code only when that code is a failure; every other case reports E_UNEXPECTED.
HRESULT StatusFromCurrentException(const char* source) noexcept {
  HRESULT code = E_UNEXPECTED;
  std::string message;
  try {
    try {
      throw;
    } catch (const ComError& e) {
      if (Failed(e.Code())) code = e.Code();
      message = e.what();
    } catch (const std::exception& e) {
      message = e.what();
    } catch (...) {
      message = "Unexpected failure";
    }
    SetErrorInfo({std::move(message), source ? source : ""});
  } catch (...) {
    // Out of memory while recording the description: the status alone must do.
  }
  return code;
}

}  // namespace kiv::com
