#include "base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/owner.hpp"

namespace zuvo {
namespace {

std::unexpected<std::string> system_error(int code) { return fail(std::system_category().message(code)); }

Status write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return system_error(errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

}  // namespace

Status write_file_atomically(const std::filesystem::path& path, std::string_view contents) {
  // Hidden and in the same folder, so the rename never crosses file systems.
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
  UniqueFd fd(::mkstemp(temp.data()));
  if (!fd) return system_error(errno);

  Status st = write_all(fd.get(), contents);
  // mkstemp makes the file private; what we write is meant to be read by the system's services.
  if (st && ::fchmod(fd.get(), 0644) != 0) st = system_error(errno);
  if (st && ::fsync(fd.get()) != 0) st = system_error(errno);
  if (fd.close() != 0 && st) st = system_error(errno);
  if (st && ::rename(temp.c_str(), path.c_str()) != 0) st = system_error(errno);
  if (!st) {
    ::unlink(temp.c_str());
    return st;
  }
  // Make the rename itself durable; the file is complete either way, so a failure here is not one.
  if (const UniqueFd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)); dir)
    (void)::fsync(dir.get());
  return {};
}

}  // namespace zuvo
