#pragma once
// The core behind App: it assembles the application and holds its rooms — the UI thread's work,
// page-call routing, events, the windows' handlers, the menu bars, the tray icons, what pages made,
// and what plug-ins tell the backend — and it is where the backend reports. It is made, used and
// destroyed on the UI thread; what other threads may use is said where it is.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/app.hpp"
#include "runtime/backend.hpp"
#include "runtime/call_router.hpp"
#include "runtime/context.hpp"
#include "runtime/event_router.hpp"
#include "runtime/integration.hpp"
#include "runtime/invoke.hpp"
#include "runtime/menu_activations.hpp"
#include "runtime/menu_bars.hpp"
#include "runtime/plugin.hpp"
#include "runtime/resources.hpp"
#include "runtime/task_pool.hpp"
#include "runtime/tray_registry.hpp"
#include "runtime/ui_thread.hpp"
#include "runtime/window_events.hpp"

namespace zuvo::runtime {

using SetupHook = std::function<Status(App&)>;

inline constexpr std::string_view kSetupFailed = "Failed to setup app: error encountered during setup hook: ";
inline constexpr std::string_view kRunFailed = "error while running the application: ";

class Runtime {
 public:
  Runtime(Context context, Backend& backend, unsigned workers = 4);
  // Tasks still running are finished first (nothing they use is gone while they run); work they
  // wait for on the UI thread is answered kClosing, and work posted to the UI thread is dropped.
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  App& app() { return app_; }
  const Context& context() const { return context_; }
  Backend& backend() { return backend_; }

  // ---- the rooms ----
  UiThread& ui() { return ui_; }
  CallRouter& calls() { return calls_; }
  EventRouter& events() { return events_; }
  WindowEvents& window_events() { return window_events_; }
  MenuBars& menu_bars() { return menu_bars_; }
  const MenuBars& menu_bars() const { return menu_bars_; }
  TrayRegistry& trays() { return trays_; }
  const TrayRegistry& trays() const { return trays_; }
  MenuActivations& menu_activations() { return menu_activations_; }
  ResourceTable& resources() { return resources_; }
  Integration& integration() { return integration_; }
  TaskPool& tasks() { return tasks_; }

  // ---- assembly, in the order the builder applies it ----
  void add_plugin(std::unique_ptr<Plugin> plugin) { calls_.add_plugin(std::move(plugin)); }
  void set_setup(SetupHook hook) { setup_ = std::move(hook); }
  void add_menu_listener(MenuEventHandler handler) { menu_activations_.listen(std::move(handler)); }
  void set_invoke_handler(InvokeHandler handler) { calls_.set_handler(std::move(handler)); }
  // Initialises the plug-ins with their settings; an error means the application cannot be built.
  Status initialize_plugins();

  // ---- reported by the backend (UI thread) ----
  // The configured windows exist: runs the setup step once. The error is the full fatal message.
  Status ready();
  // A page call; every call is answered exactly once.
  void invoke(Invoke call) { calls_.invoke(std::move(call)); }
  // The user chose this entry, or the first entry with this id.
  void menu_activated(const MenuItem& item) { menu_activations_.activated(item); }
  void menu_activated(std::string_view id) { menu_activations_.activated(id); }
  void tray_icon_event(const TrayIconEvent& event) { trays_.icon_event(app_, event); }
  // Answers whether the window may close.
  bool window_event(std::string_view label, WindowEvent& event) { return window_events_.report(label, event); }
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

 private:
  Context context_;
  Backend& backend_;
  App app_;
  UiThread ui_;
  CallRouter calls_;
  EventRouter events_;
  WindowEvents window_events_;
  MenuBars menu_bars_;
  TrayRegistry trays_;
  MenuActivations menu_activations_;
  ResourceTable resources_;
  Integration integration_;
  SetupHook setup_;
  bool setup_done_ = false;
  // Last, so that it is destroyed (its workers joined) before anything a task may use.
  TaskPool tasks_;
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
