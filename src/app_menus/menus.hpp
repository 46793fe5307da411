#pragma once
// The application menu bar and the tray menu.
#include "runtime/app.hpp"
#include "runtime/menu/model.hpp"

namespace zuvo::app_menus {

using runtime::App;
using runtime::Menu;

Result<Menu> build_app_menu(App& app);
Result<Menu> build_tray_menu(App& app);

}  // namespace zuvo::app_menus
