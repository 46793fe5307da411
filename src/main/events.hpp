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

}  // namespace zuvo::app::events
