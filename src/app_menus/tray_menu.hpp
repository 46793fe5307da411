#pragma once
// The tray menu, as built at start-up and rebuilt by every state push.
#include <span>
#include <string>
#include <string_view>

#include "app_menus/app_menu_state.hpp"
#include "runtime/app.hpp"

namespace zuvo::app_menus {

// The status-bar icon the tray menu hangs from; the refresh finds it by this id.
inline constexpr std::string_view kTrayId = "main";

inline constexpr std::string_view kActiveBrandLabel = "Active Brand: {}";
inline constexpr std::string_view kActiveBrandLoading = "Loading\u2026";  // until the first push
inline constexpr std::string_view kActiveBrandNone = "None";              // an empty active brand name

// "Active Brand: <name>", the name verbatim, or "Active Brand: None" for an empty one.
std::string active_brand_label(std::string_view name);

enum class CreationOrder {
  Table,            // every entry in menu order (start-up)
  SeparatorsLast,   // the items in menu order, then the separators (refresh)
};

struct TrayMenuContent {
  std::string active_brand_label;
  std::span<const BrandInfo> brands = {};  // under the active-brand submenu, "tray_brand_<id>"
  std::string_view active_brand_id = {};
  bool launch_at_login = false;
  CreationOrder order = CreationOrder::Table;
};

// The thirteen entries in menu order, whatever order they were created in; the menu is made last.
// The first failure stops the build and releases what was made.
Result<runtime::Menu> make_tray_menu(runtime::App& app, const TrayMenuContent& content);

}  // namespace zuvo::app_menus
