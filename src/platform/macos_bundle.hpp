#pragma once
// The layout of a macOS application bundle: X.app/Contents/Info.plist names the executable that
// sits in X.app/Contents/MacOS.
#include <filesystem>
#include <optional>

#include "base/result.hpp"

namespace zuvo::platform {

inline constexpr std::string_view kUnreadablePlist = "Could not read the bundle's Info.plist";
inline constexpr std::string_view kNoBundleExecutable = "The bundle's Info.plist names no CFBundleExecutable";

// The bundle holding `executable` (X.app for X.app/Contents/MacOS/x), or the executable's directory
// outside a bundle; nothing when the path has no such folder.
std::optional<std::filesystem::path> bundle_of(const std::filesystem::path& executable);

// In a bundle, the executable the (new) bundle's Contents/Info.plist names as CFBundleExecutable;
// outside one, the same path again.
Result<std::filesystem::path> bundle_restart_target(const std::filesystem::path& running_executable);

}  // namespace zuvo::platform
