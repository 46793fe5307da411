// Until the menu tables land, the menu bar and the tray menu are empty menus.
#include "menu/menus.hpp"

namespace zuvo::menu {

Result<Menu> build_app_menu(App& app) { return app.menus().menu({}); }
Result<Menu> build_tray_menu(App& app) { return app.menus().menu({}); }

}  // namespace zuvo::menu
