/*
 * Picks a folder and a fresh name for each call's files, then creates, fills and removes them. A
 * TempFile owns its path from creation on, so the file goes away with the object unless remove()
 * came first.
 */
#include "clipboard/pasteboard/temp_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

#include "process/os_error.hpp"
#include "base/owner.hpp"
#include "base/text.hpp"

namespace zuvo::clipboard {

std::filesystem::path clipboard_temp_dir() {
  if (const char* dir = ::getenv("TMPDIR"); dir != nullptr && *dir != '\0') return dir;
#if defined(_CS_DARWIN_USER_TEMP_DIR)
  char buffer[PATH_MAX];
  const std::size_t size = ::confstr(_CS_DARWIN_USER_TEMP_DIR, buffer, sizeof buffer);
  // confstr counts the terminating zero: 0 means no value, and more than the buffer holds means a
  // truncated path, so both fall through to P_tmpdir.
  if (size > 0 && size <= sizeof buffer) return buffer;
#endif
  return P_tmpdir;
}

std::string new_call_stem() {
  static std::atomic<std::uint64_t> calls{0};
  // Only distinct numbers are needed, not ordering with other memory, so relaxed is enough.
  const std::uint64_t call = calls.fetch_add(1, std::memory_order_relaxed);
  std::uint32_t random = 0;
  if (::getentropy(&random, sizeof random) != 0) random = 0;  // the counter alone still keeps calls apart
  // Eight digits and the terminator: 255 becomes "000000ff".
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", random);
  return fill("zuvo_clip_{}_{}_{}", {std::to_string(::getpid()), std::to_string(call), hex});
}

Result<TempFile> TempFile::write_new(std::filesystem::path path, std::string_view data) {
  UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (!fd) return fail(process::os_error_text(errno));
  // Ownership starts only after open succeeded: a failed write below unlinks the file through the
  // destructor, while a file that already existed is left alone.
  TempFile file(std::move(path));
  while (!data.empty()) {
    const ssize_t written = ::write(fd.get(), data.data(), data.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return fail(process::os_error_text(errno));
    if (written == 0) return fail("failed to write whole buffer");
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return file;
}

void TempFile::remove() noexcept {
  if (path_.empty()) return;
  ::unlink(path_.c_str());
  // An empty path marks the file as gone, so the destructor does nothing after an explicit
  // remove().
  path_.clear();
}

}  // namespace zuvo::clipboard
