#pragma once
// Brings both menus in line with a state the page pushed.
#include "app_menus/app_menu_state.hpp"
#include "runtime/app.hpp"

namespace zuvo::app_menus {

// Menu bar first (New Brand Profile's enabled flag, Switch Brand refilled in place), then the tray
// menu rebuilt and swapped in. The first failure stops the work and is returned; nothing done
// before it is rolled back. Without a tray the menu bar alone is updated.
Status update_menu_state(runtime::App& app, AppMenuState state);

}  // namespace zuvo::app_menus
