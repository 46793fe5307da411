#include "updater/package/install.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <optional>

#include <nlohmann/json.hpp>

#include "base/text.hpp"
#include "platform/platform.hpp"
#include "process/child_process.hpp"
#include "updater/package/extract.hpp"
#include "updater/package/temp_dir.hpp"

namespace zuvo::updater {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kMarkerFile = "zuvo-bundle.json";
constexpr std::string_view kNotABundleFormat =
    "{} is not a Zuvo bundle directory (it holds no zuvo-bundle.json marking it as one), so it is left alone";
constexpr std::string_view kPackageNotABundle =
    "invalid updater package: the folder in it is not a Zuvo bundle (no zuvo-bundle.json marking it as one)";
constexpr std::string_view kBackupPrefix = "zuvo-update-backup-";
constexpr std::string_view kStagingPrefix = "zuvo-update-staging-";
// Beside the install location, for when the temporary folder lies on another file system.
constexpr std::string_view kSiblingPrefix = ".zuvo-update-";

// A Linux install is a plain folder; only one that says it is a Zuvo bundle may be replaced, so a
// mistaken location (a prefix's lib folder, a home folder) is never swept away.
bool is_zuvo_bundle(const fs::path& dir) {
  std::ifstream in(dir / kMarkerFile, std::ios::binary);
  if (!in) return false;
  const auto marker = nlohmann::json::parse(in, nullptr, false);
  if (!marker.is_object()) return false;
  // Compared as JSON: a kind that is no text is simply not ours (value() would throw on it).
  const auto kind = marker.find("kind");
  return kind != marker.end() && *kind == "zuvo-bundle";
}

bool denied(const std::error_code& ec) { return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted; }
bool cross_device(const std::error_code& ec) { return ec == std::errc::cross_device_link; }

// Moves `from` to `to`; when they lie on different file systems, copies `from` into a fresh folder
// beside `to` first (kept in `holder`, removed with it) and renames that.
std::error_code move_dir(const fs::path& from, const fs::path& to, std::optional<TempDir>& holder) {
  std::error_code ec;
  fs::rename(from, to, ec);
  if (!cross_device(ec)) return ec;
  auto sibling = TempDir::create_in(to.parent_path(), kSiblingPrefix);
  if (!sibling) return std::make_error_code(std::errc::permission_denied);
  holder.emplace(std::move(*sibling));
  const auto copy = holder->path() / "bundle";
  fs::copy(from, copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
  if (ec) return ec;
  fs::rename(copy, to, ec);
  return ec;
}

// Only the bundle's modification time is at stake, so its outcome does not matter.
void touch(const fs::path& location) {
  const std::string argument = location.string();
  if (auto child = process::ChildProcess::start("touch", std::span(&argument, 1), process::ChildInput::empty,
                                                process::ChildOutput::inherit))
    (void)child->finish();
}

}  // namespace

Status install_package(std::span<const std::uint8_t> package, const fs::path& location, const InstallOptions& options) {
  const bool check_markers = platform::this_platform().install_needs_marker;
  if (check_markers && !is_zuvo_bundle(location)) {
    return fail(fill(kNotABundleFormat, {location.string()}));
  }
  struct stat info{};
  if (::stat(location.c_str(), &info) != 0) return fail(std::generic_category().message(errno));

  auto backup = TempDir::create(kBackupPrefix);
  if (!backup) return fail(std::move(backup.error()));
  auto staging = TempDir::create(kStagingPrefix);
  if (!staging) return fail(std::move(staging.error()));
  if (auto unpacked = extract_package(package, staging->path()); !unpacked) return unpacked;
  if (check_markers && !is_zuvo_bundle(staging->path())) return fail(std::string(kPackageNotABundle));
  // mkdtemp made the folder private; the bundle keeps the previous one's permissions.
  std::error_code ec;
  fs::permissions(staging->path(), static_cast<fs::perms>(info.st_mode & 07777), ec);

  // Move the running bundle aside.
  const auto aside = backup->path() / "current_app";
  std::optional<TempDir> sibling_backup, sibling_staging;
  fs::rename(location, aside, ec);
  fs::path moved_to = aside;
  if (cross_device(ec)) {
    if (auto sibling = TempDir::create_in(location.parent_path(), kSiblingPrefix)) {
      sibling_backup.emplace(std::move(*sibling));
      moved_to = sibling_backup->path() / "current_app";
      fs::rename(location, moved_to, ec);
    } else {
      ec = std::make_error_code(std::errc::permission_denied);
    }
  }
  if (denied(ec)) {
    auto run = options.run_elevated;
    if (!run) run = [](const std::string& command) { return platform::this_platform().run_elevated(command); };
    if (!run(elevated_move_command(staging->path(), location))) return fail(std::string(kMoveIntoPlaceFailed));
    touch(location);
    return {};
  }
  if (ec) return fail(ec.message());

  // Move the new one in; the previous one goes back if that fails, so nothing is lost.
  Status moved_in = options.before_move_in ? options.before_move_in() : Status{};
  if (moved_in) {
    if (fs::exists(fs::symlink_status(location))) fs::remove_all(location, ec);
    if (!ec) ec = move_dir(staging->path(), location, sibling_staging);
    if (ec) moved_in = fail(ec.message());
  }
  if (!moved_in) {
    std::error_code ignored;
    if (fs::exists(fs::symlink_status(location))) fs::remove_all(location, ignored);
    fs::rename(moved_to, location, ignored);
    return moved_in;
  }
  touch(location);
  return {};
}

}  // namespace zuvo::updater
