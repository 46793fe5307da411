// Installed by name so the setup step's order is already final; their behaviour lands later.
#include "main/handlers.hpp"

namespace zuvo::app {

void handle_app_menu_event(App&, const runtime::MenuEvent&) {}
void handle_tray_menu_event(App&, const runtime::MenuEvent&) {}
void handle_tray_icon_event(App&, const runtime::TrayIconEvent&) {}
void handle_main_window_event(const runtime::Window&, runtime::WindowEvent&) {}
void handle_deep_link(App&, const Json&) {}

}  // namespace zuvo::app
