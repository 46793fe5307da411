#pragma once
// Putting a verified package in place of the running bundle: unpack into a fresh staging directory,
// move the running bundle aside into a fresh backup directory, move the new one in, touch it. Both
// directories are removed at the end; the previous bundle is put back if the new one cannot be.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zuvo::updater {

struct InstallOptions {
  // Runs one shell command with administrator rights (the system asks the user) and answers whether
  // it ran and succeeded. Empty: the platform's way (osascript on macOS, pkexec on Linux), run from
  // the calling thread. The application passes one that runs it on the UI thread where the platform
  // must.
  std::function<Status(const std::string& shell_command)> run_elevated;
  // For tests: runs once the running bundle has been moved aside, just before the new one moves in;
  // a failure it answers stands for the new bundle failing to move in.
  std::function<Status()> before_move_in;
};

inline constexpr std::string_view kMoveIntoPlaceFailed = "Failed to move the new app into place";

// Unpacks `package` (gzip + tar, first path component dropped) and installs it at `location`.
// Refuses, before touching anything, an install location that is not a Zuvo bundle directory where
// the platform marks its installations (Linux).
Status install_package(std::span<const std::uint8_t> package, const std::filesystem::path& location,
                       const InstallOptions& options = {});

// The shell command run with administrator rights: remove `location`, move `staged` to it; both
// paths quoted so that every character is literal.
std::string elevated_move_command(const std::filesystem::path& staged, const std::filesystem::path& location);

}  // namespace zuvo::updater
