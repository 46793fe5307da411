#pragma once
// The layout of a macOS application bundle: X.app/Contents/Info.plist names the executable that
// sits in X.app/Contents/MacOS.
#include <filesystem>
#include <optional>

#include "base/result.hpp"
#include "platform/platform.hpp"

namespace zuvo::platform {

inline constexpr std::string_view kUnreadablePlist = "Could not read the bundle's Info.plist";
inline constexpr std::string_view kNoBundleExecutable = "The bundle's Info.plist names no CFBundleExecutable";
inline constexpr std::string_view kNotAnAppFormat =
    "{} is not an application bundle (its name does not end in .app), so it is left alone";
inline constexpr std::string_view kInstalledAppBrokenFormat = "{} is left alone: {}";
inline constexpr std::string_view kPackageAppBrokenFormat = "invalid updater package: the folder in it is not an application bundle: {}";
inline constexpr std::string_view kExecutableMissingFormat = "The executable the bundle's Info.plist names ({}) is not in Contents/MacOS";

// The bundle holding `executable` (X.app for X.app/Contents/MacOS/x), or the executable's directory
// outside a bundle; nothing when the path has no such folder.
std::optional<std::filesystem::path> bundle_of(const std::filesystem::path& executable);

// In a bundle, the executable the (new) bundle's Contents/Info.plist names as CFBundleExecutable;
// outside one, the same path again.
Result<std::filesystem::path> bundle_restart_target(const std::filesystem::path& running_executable);

// The executable `bundle`/Contents/Info.plist names (CFBundleExecutable, a plain file name), in
// the bundle's Contents/MacOS; whether it exists is not asked.
Result<std::filesystem::path> bundle_executable(const std::filesystem::path& bundle);

// An update replaces only an X.app (Installed) whose Info.plist names an executable that is there,
// and only with a bundle (Incoming) of which the same holds; anything else, a folder of loose
// programs such as ~/bin above all, is refused with the reason.
Status check_app_bundle(const std::filesystem::path& folder, BundleRole role);

}  // namespace zuvo::platform
