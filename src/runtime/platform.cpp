#include "runtime/platform.hpp"

#if defined(__APPLE__)
#include <mach-o/dyld.h>

#include <cstdint>
#include <string>
#endif

namespace zuvo::runtime {

HostOs host_os() {
#if defined(__APPLE__)
  return HostOs::MacOS;
#else
  return HostOs::Linux;
#endif
}

namespace {

Result<std::filesystem::path> read_executable_path() {
#if defined(__APPLE__)
  std::uint32_t size = 0;
  (void)_NSGetExecutablePath(nullptr, &size);
  std::string path(size, '\0');
  if (_NSGetExecutablePath(path.data(), &size) != 0) return fail("cannot read the executable's path");
  path.resize(path.find('\0') == std::string::npos ? path.size() : path.find('\0'));
  std::error_code ec;
  auto resolved = std::filesystem::canonical(path, ec);
  if (ec) return fail(ec.message());
  return resolved;
#else
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return fail(ec.message());
  return path;
#endif
}

}  // namespace

Result<std::filesystem::path> executable_path() {
  // Read once: after an update has put a new file at the same path, the system names the running
  // image as deleted, while everything that asks wants the installed path.
  static const Result<std::filesystem::path> path = read_executable_path();
  return path;
}

}  // namespace zuvo::runtime
