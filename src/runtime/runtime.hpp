#pragma once
// The application as the backend sees it: it assembles the application around the core's rooms
// (core.hpp) and is where the backend reports. It is made, used and
// destroyed on the UI thread; what other threads may use is said where it is.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/app.hpp"
#include "runtime/async_app.hpp"
#include "runtime/core.hpp"
#include "runtime/plugin.hpp"

namespace zuvo::runtime {

using SetupHook = std::function<Status(App&)>;

inline constexpr std::string_view kSetupFailed = "Failed to setup app: error encountered during setup hook: ";
inline constexpr std::string_view kRunFailed = "error while running the application: ";

class Runtime {
 public:
  Runtime(Context context, Backend& backend, unsigned workers = 4);
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  App& app() { return app_; }
  // What a pool thread may use; see async_app.hpp.
  AsyncApp async() { return AsyncApp(core_); }
  const Context& context() const { return core_.context; }
  Backend& backend() { return core_.backend; }

  // ---- the rooms ----
  UiThread& ui() { return core_.ui; }
  CallRouter& calls() { return core_.calls; }
  EventRouter& events() { return core_.events; }
  WindowEvents& window_events() { return core_.window_events; }
  MenuBars& menu_bars() { return core_.menu_bars; }
  const MenuBars& menu_bars() const { return core_.menu_bars; }
  TrayRegistry& trays() { return core_.trays; }
  const TrayRegistry& trays() const { return core_.trays; }
  MenuActivations& menu_activations() { return core_.menu_activations; }
  ResourceTable& resources() { return core_.resources; }
  Integration& integration() { return core_.integration; }
  TaskPool& tasks() { return core_.tasks; }

  // ---- assembly, in the order the builder applies it ----
  void add_plugin(std::unique_ptr<Plugin> plugin) { core_.calls.add_plugin(std::move(plugin)); }
  void set_setup(SetupHook hook) { setup_ = std::move(hook); }
  void add_menu_listener(MenuEventHandler handler) { core_.menu_activations.listen(std::move(handler)); }
  void set_invoke_handler(InvokeHandler handler) { core_.calls.set_handler(std::move(handler)); }
  // Initialises the plug-ins with their settings; an error means the application cannot be built.
  Status initialize_plugins();

  // ---- reported by the backend (UI thread) ----
  // The configured windows exist: runs the setup step once. The error is the full fatal message.
  Status ready();
  // A page call; every call is answered exactly once.
  void invoke(Invoke call) { core_.calls.invoke(std::move(call)); }
  // The user chose this entry, or the first entry with this id.
  void menu_activated(const MenuItem& item) { core_.menu_activations.activated(item); }
  void menu_activated(std::string_view id) { core_.menu_activations.activated(id); }
  void tray_icon_event(const TrayIconEvent& event) { core_.trays.icon_event(app_, event); }
  // Answers whether the window may close.
  bool window_event(std::string_view label, WindowEvent& event) { return core_.window_events.report(label, event); }
  // A window was shown or hidden: the pages that registered for it hear "app:window-shown" or
  // "app:window-hidden" with its label.
  void window_visibility_changed(std::string_view label, bool visible);
  // The desktop's theme changed: registered pages hear "app:theme-changed" with "light" or "dark".
  void theme_changed(Theme theme);
  // A page (re)loaded or went away: its event listeners and the resources it held are gone, and the
  // menus it made are taken down from wherever they were shown.
  void page_reset(std::string_view webview_label);
  // The system opened the application with these addresses.
  void open_urls(std::vector<std::string> urls);
  // The user started the application again with nothing to open.
  void reopened();

 private:
  App app_;  // only a pointer to core_: made first, so the rooms can hand it to what they call
  Core core_;
  SetupHook setup_;
  bool setup_done_ = false;
};

// Assembles the application: plug-ins in order, then the hooks, then the context and a backend.
class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& on_menu_event(MenuEventHandler handler);
  Builder& invoke_handler(InvokeHandler handler);

  // Builds the application (plug-ins initialised); an error is the framework's description.
  Result<std::unique_ptr<Runtime>> build(Context context, Backend& backend);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  std::vector<MenuEventHandler> menu_listeners_;
  InvokeHandler invoke_handler_;
};

}  // namespace zuvo::runtime
