/*
 * Replaces a file in one step by writing a hidden sibling temporary and renaming it over the
 * target. mkostemp creates the temporary, a loop writes every byte, and fchmod applies the mode.
 * rename runs only when all writes and close succeeded; on any failure the temporary is unlinked.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kiv {

bool ReplaceFile(const std::string& path, std::string_view bytes, mode_t mode) {
  const std::size_t slash = path.rfind('/');
  // For "dir/log" the template is "dir/.log-XXXXXX"; mkostemp replaces the six X's in place.
  std::string temporary = slash == std::string::npos
                              ? "." + path + "-XXXXXX"
                              : path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "-XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  for (std::size_t done = 0; ok && done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A signal interruption retries the write; a zero-byte write ends the loop as a failure, so it
    // cannot spin.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      done += static_cast<std::size_t>(n);
  }
  ::fchmod(fd, mode);
  if (::close(fd) != 0) ok = false;
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace kiv
