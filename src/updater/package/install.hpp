#pragma once
// Putting a verified package in place of the running bundle. The package is unpacked into a hidden
// folder beside the install location (same file system), so the swap is renames only: one atomic
// exchange where the system has it, else the previous bundle moved aside and the new one moved in,
// with the previous one moved back if that fails. The process holds off quitting while the swap
// runs (swap_guard.hpp). Where the location's folder may not be written, the package is unpacked
// in the temporary folder and one script run with administrator rights does the same swap.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace zuvo::updater {

// The changes an install makes at the install location, in order.
enum class SwapStep {
  Exchange,   // new and previous bundle change places in one step
  MoveAside,  // without an exchange: the previous bundle leaves the location
  MoveIn,     // ... and the new one takes its place
  PutBack,    // the new one could not move in: the previous one goes back
  RemoveOld,  // the previous bundle, now beside the location, is removed
};

struct InstallOptions {
  // Runs one shell command with administrator rights (the system asks the user) and answers whether
  // it ran and succeeded. Empty: the platform's way (osascript on macOS, pkexec on Linux), run from
  // the calling thread. The application passes one that runs it on the UI thread where the platform
  // must.
  std::function<Status(const std::string& shell_command)> run_elevated;
  // The system whose bundle rules and administrator prompt apply; null: this build's.
  const platform::Platform* system = nullptr;
  // For tests: runs just before each step of the swap; a failure it answers stands for that step
  // failing.
  std::function<Status(SwapStep)> before_step;
  // For tests: false takes the two renames of systems without an atomic exchange.
  bool exchange = true;
  // For tests: ask for administrator rights even where the location's folder may be written.
  bool always_elevate = false;
};

inline constexpr std::string_view kMoveIntoPlaceFailed = "Failed to move the new app into place";
inline constexpr std::string_view kPreviousKeptFormat =
    "{}, and the previous app could not be moved back; it is kept at {}";

// Unpacks `package` (gzip + tar, first path component dropped) and installs it at `location`.
// Refuses, before touching anything, an install location or a new bundle that the system's
// check_bundle does not accept.
Status install_package(std::span<const std::uint8_t> package, const std::filesystem::path& location,
                       const InstallOptions& options = {});

}  // namespace zuvo::updater
