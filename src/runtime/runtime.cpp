#include "runtime/runtime.hpp"

#include "platform/platform.hpp"

namespace zuvo::runtime {

Runtime::Runtime(Context context, Backend& backend, unsigned workers)
    : context_(std::move(context)),
      backend_(backend),
      app_(*this),
      ui_(backend),
      calls_(context_.acl, app_),
      events_(backend, ui_),
      menu_bars_(backend),
      trays_(backend),
      menu_activations_(app_, backend, menu_bars_, trays_),
      tasks_(workers) {
  (void)platform::executable_path();  // remembered before anything can replace the file
}

Runtime::~Runtime() {
  // Posted work can no longer run and waiting tasks are released; then the tasks finish while
  // everything they may use is still here.
  ui_.close();
  tasks_.shutdown();
  // Page-made tray icons and menus go now, while what their release touches is still here; with
  // the runtime going they no longer call the backend.
  resources_.drop_all();
}

Status Runtime::initialize_plugins() {
  return calls_.initialize_plugins([this](std::string_view name) { return context_.config.plugin_settings(name); });
}

Status Runtime::ready() {
  if (setup_done_) return {};
  setup_done_ = true;
  if (!setup_) return {};
  if (auto st = setup_(app_); !st) return fail(std::string(kSetupFailed) + st.error());
  return {};
}

void Runtime::window_visibility_changed(std::string_view label, bool visible) {
  events_.tell_registered(visible ? kWindowShownEvent : kWindowHiddenEvent, Json(std::string(label)));
}

void Runtime::theme_changed(Theme theme) {
  events_.tell_registered(kThemeChangedEvent, Json(theme == Theme::Dark ? "dark" : "light"));
}

void Runtime::page_reset(std::string_view webview_label) {
  events_.hub().drop_webview(webview_label);
  menu_bars_.page_gone(webview_label);
  resources_.drop_owner(webview_label);
}

void Runtime::open_urls(std::vector<std::string> urls) {
  if (integration_.on_open_urls) integration_.on_open_urls(std::move(urls));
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
  plugins_.clear();
  runtime->set_setup(std::move(setup_));
  for (auto& l : menu_listeners_) runtime->add_menu_listener(std::move(l));
  menu_listeners_.clear();
  runtime->set_invoke_handler(std::move(invoke_handler_));
  if (auto st = runtime->initialize_plugins(); !st) return fail(std::string(kRunFailed) + st.error());
  return runtime;
}

}  // namespace zuvo::runtime
