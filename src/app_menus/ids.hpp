#pragma once
// Menu entry ids: the only link between an entry and what choosing it does. The menu tables and the
// two dispatchers both name entries through these, so they cannot drift apart.
#include <string_view>

namespace zuvo::app_menus::ids {

// Menu bar.
inline constexpr std::string_view kCheckUpdates = "check_updates";
inline constexpr std::string_view kSettings = "settings";
inline constexpr std::string_view kViewProfile = "view_profile";
inline constexpr std::string_view kSwitchCompany = "switch_company";
inline constexpr std::string_view kSignOut = "sign_out";
inline constexpr std::string_view kNewChat = "new_chat";
inline constexpr std::string_view kNewBrandProfile = "new_brand_profile";
inline constexpr std::string_view kNewBrandAsset = "new_brand_asset";
inline constexpr std::string_view kNewCompany = "new_company";
inline constexpr std::string_view kBrandHub = "brand_hub";
inline constexpr std::string_view kChat = "chat";
inline constexpr std::string_view kAnalyse = "analyse";
inline constexpr std::string_view kSwitchBrand = "switch_brand";
inline constexpr std::string_view kToggleSidebar = "toggle_sidebar";
inline constexpr std::string_view kShowCompanion = "show_companion";
inline constexpr std::string_view kHelp = "help";
inline constexpr std::string_view kContactSupport = "contact_support";
inline constexpr std::string_view kSendFeedback = "send_feedback";
// Switch Brand entries: this prefix, then the brand id.
inline constexpr std::string_view kBrandPrefix = "brand_";

// Tray menu. Every tray id starts with "tray_" and no menu bar id does: both dispatchers hear every
// activation and tell their own ids apart by that.
inline constexpr std::string_view kTrayOpenZuvo = "tray_open_zuvo";
inline constexpr std::string_view kTrayShowCompanion = "tray_show_companion";
inline constexpr std::string_view kTrayActiveBrand = "tray_active_brand";
inline constexpr std::string_view kTrayLaunchAtLogin = "tray_launch_at_login";
inline constexpr std::string_view kTraySettings = "tray_settings";
inline constexpr std::string_view kTrayCheckUpdates = "tray_check_updates";
inline constexpr std::string_view kTrayViewProfile = "tray_view_profile";
inline constexpr std::string_view kTraySignOut = "tray_sign_out";
inline constexpr std::string_view kTrayQuit = "tray_quit";
inline constexpr std::string_view kTrayBrandPrefix = "tray_brand_";

}  // namespace zuvo::app_menus::ids
