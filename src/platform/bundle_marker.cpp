#include "platform/bundle_marker.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

#include "base/json.hpp"
#include "base/owner.hpp"
#include "base/text.hpp"

namespace zuvo::platform::bundle_marker {
namespace {

constexpr std::string_view kMarkerFile = "zuvo-bundle.json";
constexpr std::string_view kKind = "zuvo-bundle";
// A real marker is a few lines; anything much larger is not one and is not read.
constexpr off_t kMaxMarkerBytes = 64 * 1024;

// The marker's bytes, when it is a regular file of bounded size (a FIFO or a device in its place
// must not block or flood the read).
std::optional<std::string> read_marker(const std::filesystem::path& folder) {
  const auto path = folder / kMarkerFile;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd) return std::nullopt;
  struct stat info{};
  if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxMarkerBytes) return std::nullopt;
  std::string text(static_cast<std::size_t>(info.st_size), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n = ::read(fd.get(), text.data() + got, text.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  return text;
}

}  // namespace

bool is_marked(const std::filesystem::path& folder) {
  const auto text = read_marker(folder);
  if (!text) return false;
  const Json marker = Json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!marker.is_object()) return false;
  // Typed: a kind of any other type is simply not ours, never a conversion that could throw.
  const auto kind = marker.find("kind");
  return kind != marker.end() && kind->is_string() && kind->get_ref<const std::string&>() == kKind;
}

Status check(const std::filesystem::path& folder, BundleRole role) {
  if (is_marked(folder)) return {};
  return fail(role == BundleRole::Installed ? fill(kNotABundleFormat, {folder.string()}) : std::string(kPackageNotABundle));
}

}  // namespace zuvo::platform::bundle_marker
