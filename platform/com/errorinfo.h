// Error information: the description and source of the last failure on this thread, set
// by the object that failed and read once by its caller.
#pragma once

#include <optional>
#include <string>

namespace kiv::com {

struct ErrorInfo {
  std::string Description;
  std::string Source;  // the programmatic identifier of the failing object
  friend bool operator==(const ErrorInfo&, const ErrorInfo&) = default;
};

void SetErrorInfo(ErrorInfo info);
// Takes the thread's error information, leaving none; empty when none was set.
std::optional<ErrorInfo> GetErrorInfo();
void ClearErrorInfo();

}  // namespace kiv::com
