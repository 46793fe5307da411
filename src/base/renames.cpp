/*
 * Wraps the platform's special rename calls, with the branch chosen at compile time. Success is an
 * empty error_code and failure carries errno.
 */
#include "base/renames.hpp"

#include <fcntl.h>
#include <stdio.h>

#include <cerrno>

namespace zuvo {
namespace {

// Must be called straight after the failed call, before anything else can change errno. The
// fallback build never calls it, hence maybe_unused.
[[maybe_unused]] std::error_code last_error() { return {errno, std::generic_category()}; }

}  // namespace

std::error_code exchange_paths(const std::filesystem::path& a, const std::filesystem::path& b) {
#if defined(ZUVO_HAVE_RENAMEAT2)
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0) return {};
  return last_error();
#elif defined(ZUVO_HAVE_RENAMEX_NP)
  if (::renamex_np(a.c_str(), b.c_str(), RENAME_SWAP) == 0) return {};
  return last_error();
#else
  (void)a;
  (void)b;
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

std::error_code rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
#if defined(ZUVO_HAVE_RENAMEAT2)
  // The kernel checks the target and renames in one step, so no other process can create it in
  // between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return {};
  return last_error();
#elif defined(ZUVO_HAVE_RENAMEX_NP)
  if (::renamex_np(from.c_str(), to.c_str(), RENAME_EXCL) == 0) return {};
  return last_error();
#else
  (void)from;
  (void)to;
  return std::make_error_code(std::errc::function_not_supported);
#endif
}

}  // namespace zuvo
