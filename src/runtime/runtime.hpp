#pragma once
// The engine behind App: holds the context, the plug-ins and the hooks, checks and routes page
// calls, keeps the menu and tray model, and talks to one backend. Backends report into it. It is
// made, used and destroyed on the UI thread; what other threads may use is said where it is.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "runtime/app.hpp"
#include "runtime/backend.hpp"
#include "runtime/context.hpp"
#include "runtime/event_hub.hpp"
#include "runtime/invoke.hpp"
#include "runtime/plugin.hpp"
#include "runtime/resources.hpp"
#include "runtime/task_pool.hpp"

namespace zuvo::runtime {

using SetupHook = std::function<Status(App&)>;
// Answers whether it knew the command; a call it did not know is rejected "Command {} not found".
using InvokeHandler = std::function<bool(App&, Invoke&)>;

inline constexpr std::string_view kSetupFailed = "Failed to setup app: error encountered during setup hook: ";
inline constexpr std::string_view kRunFailed = "error while running the application: ";
// The application-level events a page registers for with plugin:app|register_listener.
inline constexpr std::string_view kWindowShownEvent = "app:window-shown";
inline constexpr std::string_view kWindowHiddenEvent = "app:window-hidden";
inline constexpr std::string_view kThemeChangedEvent = "app:theme-changed";
// What the page that made a menu item or a tray icon hears of it, with the channel it gave.
inline constexpr std::string_view kMenuEvent = "app:menu-event";
inline constexpr std::string_view kTrayIconEvent = "app:tray-icon-event";
// What work waiting for the UI thread hears once the application is closing.
inline constexpr std::string_view kClosing = "the application is closing";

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
  TaskPool& tasks() { return tasks_; }
  const std::vector<std::unique_ptr<Plugin>>& plugins() const { return plugins_; }

  // Assembly, in the order the builder applies it.
  void add_plugin(std::unique_ptr<Plugin> plugin) { plugins_.push_back(std::move(plugin)); }
  void set_setup(SetupHook hook) { setup_ = std::move(hook); }
  void add_menu_listener(MenuEventHandler handler) { menu_listeners_.push_back(std::move(handler)); }
  void set_invoke_handler(InvokeHandler handler) { invoke_handler_ = std::move(handler); }
  // Initialises the plug-ins with their settings; an error means the application cannot be built.
  Status initialize_plugins();

  // ---- reported by the backend (UI thread) ----
  // The configured windows exist: runs the setup step once. The error is the full fatal message.
  Status ready();
  // A page call. Checks permissions, then routes it; every call is answered exactly once.
  void invoke(Invoke call);
  // The user chose this entry: its check mark flips, then every menu listener hears of it; an
  // entry a page made goes to that page's channel instead, and to no listener.
  void menu_activated(const MenuItem& item);
  // The same for the first entry with this id, in the menu bar, then the tray menus; an id no menu
  // holds still reaches the listeners.
  void menu_activated(std::string_view id);
  void tray_icon_event(const TrayIconEvent& event);
  // Answers whether the window may close.
  bool window_event(std::string_view label, WindowEvent& event);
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
  void set_open_urls_handler(std::function<void(std::vector<std::string>)> handler) {
    open_urls_handler_ = std::move(handler);
  }

  // ---- any thread ----
  // Runs `task` on the UI thread later; dropped if the runtime is gone by then.
  void post(std::function<void()> task);
  // Runs `work` on the UI thread and waits until it has run (at once on the UI thread itself);
  // kClosing when the runtime is being destroyed before it could run.
  Status call_on_ui(std::function<void()> work);

  // ---- used through App / Window / Tray ----
  Status emit(std::string_view event, Json payload, std::optional<std::string> only_window = std::nullopt);
  EventHub& events() { return events_; }
  ResourceTable& resources() { return resources_; }
  void on_window_event(std::string_view label, WindowEventHandler handler);
  // The application's own menu bar, also while a page's menu stands in for it.
  std::optional<Menu> app_menu() const { return app_menu_; }
  // Installs and shows the application's menu bar; a page's menu standing in for it goes.
  Status set_app_menu(const Menu& menu);
  // A page's menu (one it made) shown in the application menu bar's place until restore_app_menu,
  // the application installing its menu again, or the page's document going away.
  Status show_page_app_menu(const Menu& menu);
  // Shows the application's own menu bar again if a page's stands in for it.
  Status restore_app_menu();
  std::optional<Menu> shown_app_menu() const { return page_app_menu_ ? page_app_menu_ : app_menu_; }
  // A page's menu as one window's menu bar; none gives the window the application's back.
  Status set_window_menu(std::string_view label, std::optional<Menu> menu);
  Status popup_menu(const Menu& menu, std::string_view label, std::optional<PixelPoint> at);
  bool has_tray(std::string_view id) const { return trays_.contains(std::string(id)); }
  Result<Tray> create_tray(TrayOptions options);
  std::optional<Menu> tray_menu(std::string_view id) const;
  Status set_tray_menu(std::string_view id, std::optional<Menu> menu);
  // Changes a tray icon's state and has the backend draw it.
  Status update_tray(std::string_view id, const std::function<void(TrayState&)>& change);
  Status remove_tray(std::string_view id);
  // Gone once the runtime is being destroyed: what outlives a call checks it before calling back.
  std::weak_ptr<const bool> alive_token() const { return alive_; }

 private:
  void route(Invoke& call);
  void deliver_menu_event(std::string_view id);
  Plugin* find_plugin(std::string_view name) const;
  struct UiWait;
  void settle(const std::shared_ptr<UiWait>& wait, bool ran);

  Context context_;
  Backend& backend_;
  App app_;
  // Posted work holds this weakly: once it is gone, nothing posted touches the runtime.
  std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
  std::mutex waits_mutex_;
  std::set<std::shared_ptr<UiWait>> waits_;
  bool closing_ = false;
  std::vector<std::unique_ptr<Plugin>> core_plugins_;  // the built-in ones (core_plugins.hpp): always present
  std::vector<std::unique_ptr<Plugin>> plugins_;
  std::function<void(std::vector<std::string>)> open_urls_handler_;
  SetupHook setup_;
  InvokeHandler invoke_handler_;
  std::vector<MenuEventHandler> menu_listeners_;
  std::map<std::string, std::vector<WindowEventHandler>, std::less<>> window_handlers_;
  std::optional<Menu> app_menu_;
  std::optional<Menu> page_app_menu_;
  std::map<std::string, Menu, std::less<>> window_menus_;
  std::map<std::string, TrayState, std::less<>> trays_;
  EventHub events_;
  ResourceTable resources_;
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
