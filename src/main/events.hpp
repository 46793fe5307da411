#pragma once
// The events the native side sends to the pages.
#include <string_view>

namespace zuvo::app::events {

inline constexpr std::string_view kNavigate = "navigate";
inline constexpr std::string_view kRequestAuthSession = "request-auth-session";
inline constexpr std::string_view kAuthCallback = "auth-callback";
inline constexpr std::string_view kDeepLink = "deep-link";
inline constexpr std::string_view kAuthSignedOut = "auth-signed-out";
inline constexpr std::string_view kBrandChanged = "brand-changed";
inline constexpr std::string_view kToggleSidebar = "toggle-sidebar";
inline constexpr std::string_view kLaunchAtLoginChanged = "launch-at-login-changed";
inline constexpr std::string_view kUpdaterStatus = "updater-status";
inline constexpr std::string_view kUpdaterAvailable = "updater-available";
inline constexpr std::string_view kUpdaterError = "updater-error";
// Beyond the three update events: download progress for the page's progress bar.
inline constexpr std::string_view kUpdaterProgress = "updater-progress";

// What updater-status carries.
enum class UpdaterStatus {
  Checking,
  UpToDate,
  Downloading,
  Installed,
  // The run stopped before asking anything: the package manager updates this installation.
  PackageManager,
};

constexpr std::string_view status_name(UpdaterStatus status) {
  switch (status) {
    case UpdaterStatus::Checking: return "checking";
    case UpdaterStatus::UpToDate: return "up-to-date";
    case UpdaterStatus::Downloading: return "downloading";
    case UpdaterStatus::Installed: return "installed";
    case UpdaterStatus::PackageManager: return "package-manager";
  }
  return "checking";
}

}  // namespace zuvo::app::events
