#pragma once
// Private to the GTK backend: the backend class whose parts live in the *.gtk.cpp files beside it
// (application life cycle, windows, webviews and the bridge, menus, tray icons).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "runtime/backend.hpp"
#include "runtime/config.hpp"
#include "runtime/gtk/menu_view.gtk.hpp"
#include "runtime/gtk/notifications.gtk.hpp"
#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/shortcuts.gtk.hpp"
#include "runtime/gtk/theme_watch.gtk.hpp"
#include "runtime/gtk/tray_colors.gtk.hpp"
#include "runtime/gtk/tray_hosts.gtk.hpp"
#include "runtime/gtk/tray_sni.gtk.hpp"
#include "runtime/gtk/webview.gtk.hpp"
#include "runtime/gtk/window_memory.gtk.hpp"

namespace zuvo::runtime::gtk {

struct WindowEntry {
  std::string label;
  WindowConfig config;
  GtkWindow* window = nullptr;       // owned by GTK; destroyed on an allowed close
  std::unique_ptr<Webview> webview;  // its widget is a child of window
  GtkWidget* menubar = nullptr;      // only in framed windows
  Ref<GtkAccelGroup> accel;          // the window holds it too
  std::unique_ptr<MenuView> menu_view;
  // The first page of a window hidden at start, loaded once a visible window's first page is in.
  std::string deferred_address;
};

// The context menu a page opened, kept until the next one replaces it.
struct PopupEntry {
  std::string window;  // the label of the window it opened over
  Ref<GtkWidget> menu;
  std::unique_ptr<MenuView> view;
  ~PopupEntry();
};

// Only the toolkit's handles: what the icon should look like is the core's (TrayRegistry).
// One of `icon` (XEmbed) and `item` (StatusNotifierItem) at a time, or neither when no tray can
// show it; the menu is drawn either way, for hosts that ask us to show it.
struct TrayEntry {
  Ref<GtkStatusIcon> icon;
  std::unique_ptr<SniItem> item;
  GdkPoint popup_at{};  // where a host asked for the menu
  Ref<GtkWidget> menu;
  std::unique_ptr<MenuView> menu_view;
  MenuItem::Weak drawn_menu;  // to draw a menu anew only when it is another one
};

class GtkBackend final : public Backend {
 public:
  GtkBackend();
  ~GtkBackend() override;

  int run(Runtime& runtime) override;

  bool has_window(std::string_view label) override;
  Status act_on_window(std::string_view label, const WindowAction& action) override;
  Result<WindowFact> query_window(std::string_view label, WindowQuery query) override;
  DesktopFacts desktop() override;

  Status deliver_event(std::string_view webview_label, std::string_view event, const Json& payload) override;

  Status menu_operation(const MenuOp& op) override;
  Status draw_menu_bar(std::optional<std::string_view> window, const std::optional<Menu>& menu) override;
  Status draw_context_menu(std::string_view window, const std::optional<ContextMenu>& menu) override;
  Status draw_tray(const TrayLook& tray) override;
  Status remove_tray(std::string_view tray_id) override;
  Status set_activation_policy(ActivationPolicy policy) override;
  Status open_external(std::string_view url) override;
  Status set_clipboard(ClipboardOffer offer) override;

  void post_to_main(std::function<void()> task) override;
  bool on_main_thread() const override { return std::this_thread::get_id() == main_thread_; }
  void exit(int code) override;
  void restart(const std::filesystem::path& executable) override;

  // ---- used by the backend's parts ----
  Runtime& runtime() { return *runtime_; }
  WindowEntry* find_window(std::string_view label);
  WindowEntry* active_window();
  void close_window(WindowEntry& entry);  // the same path as the user's close button
  void menu_item_activated(const MenuItem& item, GtkWindow* window);
  void on_load_finished(std::string_view label);

 private:
  void on_startup();
  void on_command_line(GApplicationCommandLine* command_line);
  void create_windows();
  void create_window(const WindowConfig& config);
  WebKitWebView* process_sharer() const;
  void on_window_destroyed(const std::string& label);
  void render_app_menu(WindowEntry& entry);
  void refresh_menus();
  void render_tray_menu(TrayEntry& tray, const std::optional<Menu>& menu);
  Status create_tray(const TrayLook& look);
  void attach_tray(TrayEntry& tray, const TrayLook& look);
  void attach_status_icon(TrayEntry& tray, const TrayLook& look);
  void attach_item(TrayEntry& tray, const TrayLook& look);
  RgbaImage item_icon(const TrayLook& look) const;
  void on_tray_hosts_changed();
  void tell_if_no_tray();
  void report_item_click(const std::string& id, MouseButton button, int x, int y);
  void popup_tray_menu_at(const std::string& id, int x, int y);
  Status popup_menu(const Menu& menu, std::string_view label, std::optional<PixelPoint> at);
  void close_popup_menu(std::string_view label);
  Status show_window(std::string_view label);
  Status hide_window(std::string_view label);
  Status focus_window(std::string_view label);
  Status set_window_position(std::string_view label, int x, int y);
  Status toggle_maximize(std::string_view label);
  Status toggle_devtools(std::string_view label);
  Result<bool> is_window_visible(std::string_view label);
  Result<double> window_scale_factor(std::string_view label);
  Result<WindowGeometry> window_geometry(std::string_view label);
  Result<WindowStates> window_states(std::string_view label);
  Result<PixelRect> webview_bounds(std::string_view label);
  void show_about(GtkWindow* parent);
  Rgb template_tint() const;
  void retint_trays();
  void start_deferred_loads();
  void deliver_urls(std::vector<std::string> urls);
  // A later launch with nothing to open, or an activation: the runtime decides what to show.
  void reopen(std::string startup_id);

  Runtime* runtime_ = nullptr;
  Ref<GtkApplication> app_;
  std::string app_id_;
  std::thread::id main_thread_;
  int exit_code_ = 0;
  bool started_ = false;
  bool ready_ = false;
  std::vector<std::string> queued_urls_;
  // Set while the runtime answers a later launch: the startup id it came with (empty: none), by
  // which the window manager lets a window it focuses come to the front.
  std::optional<std::string> launch_focus_;
  Ref<WebKitWebContext> web_context_;
  std::unique_ptr<DesktopNotices> notices_;  // before windows_: their views call it until they go
  std::map<std::string, std::unique_ptr<WindowEntry>, std::less<>> windows_;
  std::unique_ptr<WindowMemory> window_memory_;  // follows windows in windows_
  std::unique_ptr<WindowShortcuts> shortcuts_;   // reload, zoom and find keys of windows in windows_
  std::map<std::string, std::unique_ptr<TrayEntry>, std::less<>> trays_;
  std::unique_ptr<PopupEntry> popup_;
  std::unique_ptr<ThemeWatch> theme_watch_;
  std::unique_ptr<TrayColourWatch> tray_colours_;  // after trays_: it calls back into them until it goes
  std::unique_ptr<TrayHostWatch> tray_hosts_;      // likewise
  TrayPath tray_path_ = TrayPath::None;
  NoTrayNotice no_tray_notice_;
  unsigned tray_items_made_ = 0;  // numbers the items' object paths
  bool menu_refresh_scheduled_ = false;
  MenuChanges menu_changes_;  // since the last refresh
  bool deferred_loads_started_ = false;
  bool deferred_timer_set_ = false;

  friend struct BackendSignals;
};

}  // namespace zuvo::runtime::gtk
