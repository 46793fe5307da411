#pragma once
// The handlers the setup step installs: menu dispatch, tray icon clicks, the windows' close
// requests, a second start and opened deep links.
#include "main/close_policy.hpp"
#include "runtime/app.hpp"
#include "runtime/tray.hpp"
#include "runtime/window.hpp"

namespace zuvo::app {

using runtime::App;

void handle_app_menu_event(App& app, const runtime::MenuEvent& event);
void handle_tray_menu_event(App& app, const runtime::MenuEvent& event);
void handle_tray_icon_event(App& app, const runtime::TrayIconEvent& event);
void handle_main_window_event(App& app, const runtime::Window& main, NoTrayNotice& notice, runtime::WindowEvent& event);
void handle_tray_panel_event(const runtime::Window& panel, runtime::WindowEvent& event);
void handle_reopen(App& app);
void handle_deep_link(App& app, const Json& urls);

}  // namespace zuvo::app
