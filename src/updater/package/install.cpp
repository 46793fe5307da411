#include "updater/package/install.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <expected>
#include <optional>

#include "base/renames.hpp"
#include "base/text.hpp"
#include "process/child_process.hpp"
#include "updater/package/elevate.hpp"
#include "updater/package/extract.hpp"
#include "updater/package/swap_guard.hpp"
#include "updater/package/temp_dir.hpp"

namespace zuvo::updater {
namespace {

namespace fs = std::filesystem;

// In the temporary folder, for when the install location's folder may not be written.
constexpr std::string_view kStagingPrefix = "zuvo-update-staging-";
// Beside the install location: hidden, and on its file system.
constexpr std::string_view kSiblingPrefix = ".zuvo-update-";

bool denied(const std::error_code& ec) {
  return ec == std::errc::permission_denied || ec == std::errc::operation_not_permitted;
}
// The file system or the system cannot exchange two names in one step; renames still work.
bool no_exchange(const std::error_code& ec) {
  return ec == std::errc::invalid_argument || ec == std::errc::function_not_supported ||
         ec == std::errc::operation_not_supported;
}


std::error_code rename_to(const fs::path& from, const fs::path& to) {
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

// A failed step: its text, and whether the system refused it for want of rights (then nothing has
// changed yet and the administrator's way is still open).
struct StepError {
  std::string text;
  bool denied = false;
  std::error_code code = {};
};
using StepResult = std::expected<void, StepError>;

template <class Change>
StepResult step(const InstallOptions& options, SwapStep which, Change change) {
  if (options.before_step)
    if (auto allowed = options.before_step(which); !allowed) return std::unexpected(StepError{allowed.error()});
  if (const std::error_code ec = change(); ec) return std::unexpected(StepError{ec.message(), denied(ec), ec});
  return {};
}

// Swaps the bundle unpacked in `staging` (beside `location`) with the one at `location`.
StepResult swap_steps(std::optional<TempDir>& staging, const fs::path& location, const InstallOptions& options) {
  if (options.exchange) {
    auto swapped = step(options, SwapStep::Exchange, [&] { return exchange_paths(staging->path(), location); });
    if (swapped) {
      // The previous bundle now sits where the new one was unpacked.
      (void)step(options, SwapStep::RemoveOld, [&] {
        staging.reset();
        return std::error_code{};
      });
      return {};
    }
    if (swapped.error().denied || !no_exchange(swapped.error().code)) return swapped;
  }

  // An empty folder beside the location, which the previous bundle replaces in one rename.
  auto aside = TempDir::create_in(location.parent_path(), kSiblingPrefix);
  if (!aside) return std::unexpected(StepError{aside.error()});
  std::optional<TempDir> previous(std::move(*aside));
  if (auto moved = step(options, SwapStep::MoveAside, [&] { return rename_to(location, previous->path()); }); !moved)
    return moved;
  if (auto moved = step(options, SwapStep::MoveIn, [&] { return rename_to(staging->path(), location); }); !moved) {
    // Something has changed by now, so no other way is tried whatever the reason.
    if (step(options, SwapStep::PutBack, [&] { return rename_to(previous->path(), location); }))
      return std::unexpected(StepError{std::move(moved.error().text)});
    // Kept rather than removed with its folder: it is the only copy of the previous app.
    const fs::path kept = previous->release();
    return std::unexpected(StepError{fill(kPreviousKeptFormat, {moved.error().text, kept.string()})});
  }
  (void)step(options, SwapStep::RemoveOld, [&] {
    previous.reset();
    return std::error_code{};
  });
  return {};
}

// swap_steps, holding off a quit until the swap is done or undone and nothing is left beside the
// location: the previous bundle, or the new one that could not move in, is removed first. Only
// when the system refused the first step for want of rights is the unpacked bundle kept, for the
// administrator's way.
StepResult swap_beside(std::optional<TempDir>& staging, const fs::path& location, const InstallOptions& options) {
  auto hold = SwapHold::begin();
  if (!hold) return std::unexpected(StepError{std::string(kQuitting)});
  auto swapped = swap_steps(staging, location, options);
  if (swapped || !swapped.error().denied) staging.reset();
  return swapped;
}

// Only the bundle's modification time is at stake, so its outcome does not matter.
void touch(const fs::path& location) {
  const std::string argument = location.string();
  if (auto child = process::ChildProcess::start("touch", std::span(&argument, 1), process::ChildInput::empty,
                                                process::ChildOutput::inherit))
    (void)child->finish();
}

}  // namespace

Status install_package(std::span<const std::uint8_t> package, const fs::path& given, const InstallOptions& options) {
  const platform::Platform& system = options.system ? *options.system : platform::this_platform();
  if (auto ours = system.check_bundle(given, platform::BundleRole::Installed); !ours) return ours;
  // Absolute and without a trailing separator, so that its folder is the one it sits in.
  std::error_code ec;
  fs::path location = fs::absolute(given, ec).lexically_normal();
  if (ec) return fail(ec.message());
  if (!location.has_filename()) location = location.parent_path();
  struct stat info{};
  if (::stat(location.c_str(), &info) != 0) return fail(std::strerror(errno));
  const Ownership owner{info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};

  // Beside the location when its folder may be written: the swap is then renames on one file system.
  std::optional<TempDir> staging;
  if (!options.always_elevate)
    if (auto beside = TempDir::create_in(location.parent_path(), kSiblingPrefix)) staging.emplace(std::move(*beside));
  const bool beside = staging.has_value();
  if (!beside) {
    auto temporary = TempDir::create(kStagingPrefix);
    if (!temporary) return fail(std::move(temporary.error()));
    staging.emplace(std::move(*temporary));
  }
  if (auto unpacked = extract_package(package, staging->path()); !unpacked) return unpacked;
  if (auto ours = system.check_bundle(staging->path(), platform::BundleRole::Incoming); !ours) return ours;
  // mkdtemp made the folder private; the bundle keeps the previous one's permissions.
  fs::permissions(staging->path(), static_cast<fs::perms>(owner.mode), ec);

  if (beside) {
    auto swapped = swap_beside(staging, location, options);
    if (!swapped && !swapped.error().denied) return fail(std::move(swapped.error().text));
    if (swapped) {
      touch(location);
      return {};
    }
  }
  // The administrator's way: one script does the same swap, as the previous bundle's owner.
  auto run = options.run_elevated;
  if (!run) run = [&system](const std::string& command) { return system.run_elevated(command); };
  if (!run(elevated_swap_script(staging->path(), location, owner))) return fail(std::string(kMoveIntoPlaceFailed));
  touch(location);
  return {};
}

}  // namespace zuvo::updater
