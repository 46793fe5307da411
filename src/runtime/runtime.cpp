/*
 * Assembles the application and passes the backend's reports on to the parts of core_ that handle
 * them. Builder collects plug-ins and hooks, and build moves them into a new Runtime before
 * initialising the plug-ins. The setup hook waits for the backend to call ready.
 */
#include "runtime/runtime.hpp"

#include "platform/platform.hpp"
#include "runtime/core_plugins.hpp"

namespace zuvo::runtime {

Runtime::Runtime(Context context, Backend& backend, unsigned workers)
    : app_(&core_), core_(std::move(context), backend, app_, workers) {
  for (auto& plugin : make_core_plugins()) core_.calls.add_core_plugin(std::move(plugin));
  (void)platform::executable_path();  // remembered before anything can replace the file
}

Status Runtime::initialize_plugins() {
  return core_.calls.initialize_plugins([this](std::string_view name) { return core_.context.config.plugin_settings(name); });
}

Status Runtime::ready() {
  if (setup_done_) return {};
  // Set before the hook runs, so a repeated call, even from inside the hook or after it failed,
  // returns success without running it again.
  setup_done_ = true;
  if (!setup_) return {};
  if (auto st = setup_(app_); !st) return fail(std::string(kSetupFailed) + st.error());
  return {};
}

void Runtime::window_visibility_changed(std::string_view label, bool visible) {
  core_.events.tell_registered(visible ? kWindowShownEvent : kWindowHiddenEvent, Json(std::string(label)));
}

void Runtime::theme_changed(Theme theme) {
  core_.events.tell_registered(kThemeChangedEvent, Json(theme == Theme::Dark ? "dark" : "light"));
}

// The label may be used again by the next document, which then starts without the old listeners,
// menus and resources.
void Runtime::page_reset(std::string_view webview_label) {
  core_.events.hub().drop_webview(webview_label);
  core_.menu_bars.page_gone(webview_label);
  core_.resources.drop_owner(webview_label);
}

void Runtime::open_urls(std::vector<std::string> urls) {
  // Without a hook the addresses are dropped.
  if (core_.integration.on_open_urls) core_.integration.on_open_urls(std::move(urls));
}

void Runtime::reopened() {
  if (core_.integration.on_reopen) core_.integration.on_reopen();
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}
Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}
Builder& Builder::on_menu_event(MenuEventHandler handler) {
  menu_listeners_.push_back(std::move(handler));
  return *this;
}
Builder& Builder::invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

Result<std::unique_ptr<Runtime>> Builder::build(Context context, Backend& backend) {
  auto runtime = std::make_unique<Runtime>(std::move(context), backend);
  for (auto& p : plugins_) runtime->add_plugin(std::move(p));
  // The pointers left behind are null after the move; clearing them keeps a later build from
  // adding null plug-ins.
  plugins_.clear();
  runtime->set_setup(std::move(setup_));
  for (auto& l : menu_listeners_) runtime->add_menu_listener(std::move(l));
  menu_listeners_.clear();
  runtime->set_invoke_handler(std::move(invoke_handler_));
  // Comes last, so the plug-ins start with the listeners and the invoke handler already in place.
  // On an error the new Runtime is destroyed on return.
  if (auto st = runtime->initialize_plugins(); !st) return fail(std::string(kRunFailed) + st.error());
  return runtime;
}

}  // namespace zuvo::runtime
