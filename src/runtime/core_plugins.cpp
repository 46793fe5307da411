/*
 * Makes one of each built-in plug-in and hands the list to the caller, who then owns them. They
 * are pushed singly because a unique_ptr cannot be copied out of an initializer list.
 */
#include "runtime/core_plugins.hpp"

#include "runtime/plugins/core/core.hpp"

namespace zuvo::runtime {

std::vector<std::unique_ptr<Plugin>> make_core_plugins() {
  std::vector<std::unique_ptr<Plugin>> out;
  out.push_back(core::make_event_plugin());
  out.push_back(core::make_window_plugin());
  out.push_back(core::make_webview_plugin());
  out.push_back(core::make_app_plugin());
  out.push_back(core::make_path_plugin());
  out.push_back(core::make_image_plugin());
  out.push_back(core::make_resources_plugin());
  out.push_back(core::make_menu_plugin());
  out.push_back(core::make_tray_plugin());
  return out;
}

}  // namespace zuvo::runtime
