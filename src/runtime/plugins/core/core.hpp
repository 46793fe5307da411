#pragma once
// The built-in plug-ins, one file each, all command tables (runtime/plugin_table.hpp).
#include <memory>

#include "runtime/plugin.hpp"

namespace zuvo::runtime::core {

std::unique_ptr<Plugin> make_event_plugin();
std::unique_ptr<Plugin> make_window_plugin();
std::unique_ptr<Plugin> make_webview_plugin();
std::unique_ptr<Plugin> make_app_plugin();
std::unique_ptr<Plugin> make_path_plugin();
std::unique_ptr<Plugin> make_image_plugin();
std::unique_ptr<Plugin> make_resources_plugin();
std::unique_ptr<Plugin> make_menu_plugin();
std::unique_ptr<Plugin> make_tray_plugin();

}  // namespace zuvo::runtime::core
