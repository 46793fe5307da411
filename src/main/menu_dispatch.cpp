// What choosing a custom menu entry does. Both dispatchers hear every activation, from the menu bar
// and from the tray menu alike, and each acts only on its own ids. Nobody is there to hear about a
// failure, so every error is dropped.
#include <algorithm>
#include <array>
#include <span>

#include "main/events.hpp"
#include "main/handlers.hpp"
#include "main/launch_at_login_switch.hpp"
#include "main/menu_update_check.hpp"
#include "main/window_actions.hpp"
#include "app_menus/ids.hpp"

namespace zuvo::app {
namespace {

namespace ids = app_menus::ids;

enum class Action {
  Navigate,         // emit `navigate` with the path, then show and focus the main window
  OpenMain,         // show and focus the main window
  CheckUpdates,     // show and focus the main window, then start an update check
  SignOut,          // emit `auth-signed-out`
  ToggleSidebar,    // emit `toggle-sidebar`
  ToggleCompanion,  // hide the tray panel if it is visible, otherwise show and focus it
  ShowCompanion,    // show and focus the tray panel
  LaunchAtLogin,    // flip the registration, announce the requested state
  Quit,             // the orderly exit, status 0
};

struct Route {
  std::string_view id;
  Action action;
  std::string_view path = {};
};

constexpr std::array kAppMenuRoutes{
    Route{ids::kCheckUpdates, Action::CheckUpdates},
    Route{ids::kSettings, Action::Navigate, "/settings"},
    Route{ids::kViewProfile, Action::Navigate, "/settings/profile"},
    Route{ids::kSwitchCompany, Action::Navigate, "/settings/companies"},
    Route{ids::kSignOut, Action::SignOut},
    Route{ids::kNewChat, Action::Navigate, "/companion"},
    Route{ids::kNewBrandProfile, Action::Navigate, "/settings/brands?new=1"},
    Route{ids::kNewBrandAsset, Action::Navigate, "/hub?new=1"},
    Route{ids::kNewCompany, Action::Navigate, "/settings/companies?new=1"},
    Route{ids::kBrandHub, Action::Navigate, "/hub"},
    Route{ids::kChat, Action::Navigate, "/companion"},
    Route{ids::kAnalyse, Action::Navigate, "/analyse"},
    Route{ids::kToggleSidebar, Action::ToggleSidebar},
    Route{ids::kShowCompanion, Action::ToggleCompanion},
    Route{ids::kHelp, Action::Navigate, "/settings"},
    Route{ids::kContactSupport, Action::Navigate, "/settings"},
    Route{ids::kSendFeedback, Action::Navigate, "/settings"},
};

constexpr std::array kTrayMenuRoutes{
    Route{ids::kTrayOpenZuvo, Action::OpenMain},
    Route{ids::kTrayShowCompanion, Action::ShowCompanion},
    Route{ids::kTrayLaunchAtLogin, Action::LaunchAtLogin},
    Route{ids::kTraySettings, Action::Navigate, "/settings"},
    Route{ids::kTrayCheckUpdates, Action::CheckUpdates},
    Route{ids::kTrayViewProfile, Action::Navigate, "/settings/profile"},
    Route{ids::kTraySignOut, Action::SignOut},
    Route{ids::kTrayQuit, Action::Quit},
};

// Both dispatchers hear every activation; these keep each one's ids out of the other's way.
constexpr bool is_tray_id(const Route& route) { return route.id.starts_with("tray_"); }
static_assert(std::ranges::all_of(kTrayMenuRoutes, is_tray_id));
static_assert(std::ranges::none_of(kAppMenuRoutes, is_tray_id));
static_assert(!ids::kBrandPrefix.starts_with("tray_") && ids::kTrayBrandPrefix.starts_with("tray_"));

void perform(App& app, const Route& route) {
  switch (route.action) {
    case Action::Navigate:
      // Emitted even without a main window: the tray panel's page may act on it.
      (void)app.emit(events::kNavigate, std::string(route.path));
      show_and_focus_main(app);
      return;
    case Action::OpenMain:
      show_and_focus_main(app);
      return;
    case Action::CheckUpdates:
      show_and_focus_main(app);
      start_menu_update_check(app);
      return;
    case Action::SignOut:
      (void)app.emit(events::kAuthSignedOut, Json());
      return;
    case Action::ToggleSidebar:
      (void)app.emit(events::kToggleSidebar, Json());
      return;
    case Action::ToggleCompanion:
      if (auto panel = app.window(kTrayPanel)) {
        if (visible_or_hidden(*panel))
          (void)panel->hide();
        else
          try_show_and_focus(*panel);
      }
      return;
    case Action::ShowCompanion:
      if (auto panel = app.window(kTrayPanel)) try_show_and_focus(*panel);
      return;
    case Action::LaunchAtLogin:
      flip_launch_at_login_from_tray(app);
      return;
    case Action::Quit:
      app.exit(0);
      return;
  }
}

// Fixed ids win over the brand prefix: a brand whose id makes its entry's id equal to a fixed one
// gets the fixed action.
void dispatch(App& app, std::string_view id, std::span<const Route> routes, std::string_view brand_prefix) {
  for (const Route& route : routes)
    if (route.id == id) return perform(app, route);
  if (id.starts_with(brand_prefix)) (void)app.emit(events::kBrandChanged, std::string(id.substr(brand_prefix.size())));
}

}  // namespace

void handle_app_menu_event(App& app, const runtime::MenuEvent& event) {
  dispatch(app, event.id, kAppMenuRoutes, ids::kBrandPrefix);
}

void handle_tray_menu_event(App& app, const runtime::MenuEvent& event) {
  dispatch(app, event.id, kTrayMenuRoutes, ids::kTrayBrandPrefix);
}

}  // namespace zuvo::app
