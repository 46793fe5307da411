#include "runtime/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zuvo::runtime {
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
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return system_error(errno);

  Status st = write_all(fd, contents);
  // mkstemp makes the file private; what we write is meant to be read by the system's services.
  if (st && ::fchmod(fd, 0644) != 0) st = system_error(errno);
  if (st && ::fsync(fd) != 0) st = system_error(errno);
  if (::close(fd) != 0 && st) st = system_error(errno);
  if (st && ::rename(temp.c_str(), path.c_str()) != 0) st = system_error(errno);
  if (!st) {
    ::unlink(temp.c_str());
    return st;
  }
  // Make the rename itself durable; the file is complete either way, so a failure here is not one.
  if (int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

}  // namespace zuvo::runtime
