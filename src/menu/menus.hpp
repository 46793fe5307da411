#pragma once
// The application menu bar and the tray menu.
#include "runtime/app.hpp"
#include "runtime/menu.hpp"

namespace zuvo::menu {

using runtime::App;
using runtime::Menu;

Result<Menu> build_app_menu(App& app);
Result<Menu> build_tray_menu(App& app);

}  // namespace zuvo::menu
