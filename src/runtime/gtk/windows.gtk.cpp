// The configured windows: created once at start-up from the configuration, looked up by label,
// closed only when the runtime lets a close request through.
#include <algorithm>
#include <cmath>

#include "runtime/contain.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/downloads.gtk.hpp"
#include "runtime/gtk/fullscreen.gtk.hpp"
#include "runtime/gtk/launch_focus.gtk.hpp"
#include "runtime/gtk/layer_panel.gtk.hpp"
#include "runtime/gtk/permissions.gtk.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/gtk/web_data.gtk.hpp"
#include "runtime/runtime.hpp"
#include "runtime/zoom.hpp"

namespace zuvo::runtime::gtk {
namespace {

// Found by label at each signal: the entry goes before GTK is done with the window.
struct WindowLink {
  GtkBackend* backend;
  std::string label;
};

// Long enough for a quick service to deliver the main page first, short enough that a panel
// opened soon after start is not found blank.
constexpr guint kDeferredLoadGraceMs = 1500;

std::string page_address(const std::string& origin, const std::string& url) {
  if (url.find("://") != std::string::npos) return url;
  if (url.empty() || url[0] != '/') return origin + "/" + url;
  return origin + url;
}

}  // namespace

void GtkBackend::create_windows() {
  web_context_ = make_web_context(runtime_->context().config.data_folder);
  // Pages come from the network: their web processes run confined.
  webkit_web_context_set_sandbox_enabled(web_context_.get(), TRUE);
  const auto& app_config = runtime_->context().config;
  grant_own_notifications(web_context_.get(), app_config.service_origin);
  notices_ = std::make_unique<DesktopNotices>(
      G_APPLICATION(app_.get()),
      DesktopNotices::Identity{.product_name = app_config.product_name, .icon_name = app_id_,
                               .service_origin = app_config.service_origin},
      // A click on a notification brings the main window (the first configured) to the front.
      [this] { if (!windows_.empty()) (void)focus_window(runtime_->context().config.windows.front().label); });
  save_downloads(web_context_.get(), *notices_);
  window_memory_ = std::make_unique<WindowMemory>(
      window_state_path(g_getenv("XDG_STATE_HOME"), g_get_home_dir(), runtime_->context().config.identifier));
  shortcuts_ = std::make_unique<WindowShortcuts>(
      zoom_state_path(g_getenv("XDG_STATE_HOME"), g_get_home_dir(), runtime_->context().config.identifier));
  for (const auto& config : runtime_->context().config.windows) create_window(config);
}

void GtkBackend::create_window(const WindowConfig& config) {
  auto entry = std::make_unique<WindowEntry>();
  entry->label = config.label;
  entry->config = config;
  GtkWindow* window = GTK_WINDOW(gtk_application_window_new(app_.get()));
  entry->window = window;

  const bool layer_panel = make_layer_panel(window, config);
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, int(config.width), int(config.height));
  // GTK sizes a window it may not resize to its content's natural size, and a webview's natural size
  // is its page's layout (the tray panel opened as large as its page). So such a window stays
  // resizable for GTK, held at the configured size by equal minimum and maximum sizes; what it
  // reports (window_states) and allows (maximising) follow the configuration.
  GdkGeometry geometry{};
  int hints = 0;
  if (config.min_width || config.min_height) {
    geometry.min_width = int(config.min_width.value_or(0));
    geometry.min_height = int(config.min_height.value_or(0));
    hints = GDK_HINT_MIN_SIZE;
  }
  // A layer surface is sized by its own request, and with a maximum size hint sway (measured on 1.7)
  // never shows it: there the panel is simply not resizable, which keeps it at its size.
  if (layer_panel) gtk_window_set_resizable(window, config.resizable);
  if (!config.resizable && !layer_panel) {
    geometry.min_width = geometry.max_width = int(config.width);
    geometry.min_height = geometry.max_height = int(config.height);
    hints = GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  }
  if (hints) gtk_window_set_geometry_hints(window, nullptr, &geometry, GdkWindowHints(hints));
  if (config.center) gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_deletable(window, config.closable);
  gtk_window_set_decorated(window, config.decorations);
  if (config.decorations && config.hidden_title) {
    // A title bar without its text: a header bar with buttons but no title.
    GtkWidget* bar = gtk_header_bar_new();
    gtk_header_bar_set_show_close_button(GTK_HEADER_BAR(bar), TRUE);
    gtk_window_set_titlebar(window, bar);
  }
  if (config.transparent) {
    if (GdkVisual* rgba = gdk_screen_get_rgba_visual(gtk_widget_get_screen(GTK_WIDGET(window))))
      gtk_widget_set_visual(GTK_WIDGET(window), rgba);
    gtk_widget_set_app_paintable(GTK_WIDGET(window), TRUE);
  }
  gtk_window_set_keep_above(window, config.always_on_top);
  gtk_window_set_skip_taskbar_hint(window, config.skip_taskbar);
  gtk_window_set_skip_pager_hint(window, config.skip_taskbar);
  gtk_window_set_focus_on_map(window, config.focus);
  // The theme's icon comes in every size a window manager or task switcher asks for; the built-in
  // picture is the fallback when it is not installed.
  if (gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), app_id_.c_str()))
    gtk_window_set_icon_name(window, app_id_.c_str());
  else if (const auto icon = pixbuf_from(runtime_->context().default_window_icon))
    gtk_window_set_icon(window, icon.get());

  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_container_add(GTK_CONTAINER(window), box);
  if (config.decorations) {
    // Framed windows carry the application menu bar, as a Linux application's main window does.
    entry->accel = Ref<GtkAccelGroup>(gtk_accel_group_new());
    gtk_window_add_accel_group(window, entry->accel.get());
    entry->menubar = gtk_menu_bar_new();
    gtk_box_pack_start(GTK_BOX(box), entry->menubar, FALSE, FALSE, 0);
    entry->menu_view = std::make_unique<MenuView>(GTK_MENU_SHELL(entry->menubar), entry->accel.get(),
                                                  runtime_->context().config.product_name,
                                                  [this, window](const MenuItem& item) { menu_item_activated(item, window); });
  }
  entry->webview = std::make_unique<Webview>(*this, config.label, web_context_.get(), process_sharer());
  gtk_box_pack_start(GTK_BOX(box), entry->webview->widget(), TRUE, TRUE, 0);
  answer_permission_requests(entry->webview->view(), runtime_->context().config.service_origin);
  notices_->follow(entry->webview->view());
  if (entry->menubar) hide_menu_bar_in_fullscreen(entry->webview->view(), entry->menubar);
  gtk_widget_show_all(box);
  // Framed windows find in their page; the tray panel is too small for a find bar.
  shortcuts_->attach(window, entry->webview->view(), config.decorations);
  if (config.transparent && config.background_color) {
    const auto& c = *config.background_color;
    GdkRGBA rgba{c[0] / 255.0, c[1] / 255.0, c[2] / 255.0, c[3] / 255.0};
    webkit_web_view_set_background_color(entry->webview->view(), &rgba);
  }

  connect_owning(window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
    const auto& link = *static_cast<WindowLink*>(data);
    contain("closing a window", [&] {
      if (auto* e = link.backend->find_window(link.label)) link.backend->close_window(*e);
    });
    return TRUE;  // the runtime decided; GTK must not destroy the window on its own
  }), WindowLink{this, config.label});
  connect_owning(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
    const auto& link = *static_cast<WindowLink*>(data);
    contain("a window's end", [&] { link.backend->on_window_destroyed(link.label); });
  }), WindowLink{this, config.label});
  // However a window comes and goes (a command, the tray, the close button), pages that asked hear.
  connect_owning(window, "show", G_CALLBACK(+[](GtkWidget*, gpointer data) {
    const auto& link = *static_cast<WindowLink*>(data);
    contain("showing a window", [&] { link.backend->runtime().window_visibility_changed(link.label, true); });
  }), WindowLink{this, config.label});
  connect_owning(window, "hide", G_CALLBACK(+[](GtkWidget*, gpointer data) {
    const auto& link = *static_cast<WindowLink*>(data);
    contain("hiding a window", [&] { link.backend->runtime().window_visibility_changed(link.label, false); });
  }), WindowLink{this, config.label});

  const std::string address = page_address(runtime_->context().config.service_origin, config.url);
  // Windows hidden at start load their page after the first visible page is in: on two cores the
  // page the user is waiting for gets the machine to itself. A slow service, or a main page that
  // never finishes, must not leave them blank: they load after a short while regardless.
  const bool any_visible = std::ranges::any_of(runtime_->context().config.windows, [](const WindowConfig& w) { return w.visible; });
  if (!config.visible && any_visible && !deferred_loads_started_) {
    entry->deferred_address = address;
    if (!deferred_timer_set_) {
      deferred_timer_set_ = true;
      timeout_owning(kDeferredLoadGraceMs, +[](gpointer data) -> gboolean {
        contain("loading hidden windows", [&] { static_cast<WindowLink*>(data)->backend->start_deferred_loads(); });
        return G_SOURCE_REMOVE;
      }, WindowLink{this, config.label});
    }
  } else {
    entry->webview->load(address);
  }
  if (const auto& menu = runtime_->menu_bars().shown_app_menu(); menu && entry->menu_view)
    entry->menu_view->render(*menu);
  WindowEntry& stored = *entry;
  windows_[config.label] = std::move(entry);
  window_memory_->follow(stored.window, config);
  if (config.visible) gtk_window_present(stored.window);
}

// The windows' pages all come from the service, the user's own: one web process holds them all
// (a second one measured 30-40 MiB more, and its memory checks wake as often again). A crash takes
// every page with it; each webview reloads its own. Any view made so far will do: they share one.
WebKitWebView* GtkBackend::process_sharer() const {
  for (const auto& [label, entry] : windows_)
    if (entry->webview) return entry->webview->view();
  return nullptr;
}

void GtkBackend::on_load_finished(std::string_view label) {
  const WindowEntry* entry = find_window(label);
  if (entry && entry->config.visible) start_deferred_loads();
}

void GtkBackend::start_deferred_loads() {
  if (deferred_loads_started_) return;
  deferred_loads_started_ = true;
  for (auto& [label, other] : windows_) {
    if (other->deferred_address.empty()) continue;
    other->webview->load(std::exchange(other->deferred_address, {}));
  }
}

void GtkBackend::close_window(WindowEntry& entry) {
  const std::string label = entry.label;
  WindowEvent event(WindowEventKind::CloseRequested);
  // Taken while the window is still on screen, whatever the runtime makes of the request.
  if (window_memory_) window_memory_->remember_now(label);
  if (!runtime_->window_event(label, event)) return;
  if (auto* still = find_window(label)) gtk_widget_destroy(GTK_WIDGET(still->window));
}

void GtkBackend::on_window_destroyed(const std::string& label) {
  auto it = windows_.find(label);
  if (it == windows_.end()) return;
  auto entry = std::move(it->second);
  windows_.erase(it);
  WindowEvent destroyed(WindowEventKind::Destroyed);
  runtime_->window_event(label, destroyed);
  runtime_->page_reset(label);
}

WindowEntry* GtkBackend::find_window(std::string_view label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

WindowEntry* GtkBackend::active_window() {
  GtkWindow* active = app_ ? gtk_application_get_active_window(app_.get()) : nullptr;
  for (auto& [label, entry] : windows_)
    if (entry->window == active) return entry.get();
  return nullptr;
}

bool GtkBackend::has_window(std::string_view label) { return find_window(label) != nullptr; }

Status GtkBackend::deliver_event(std::string_view webview_label, std::string_view event, const Json& payload) {
  auto* entry = find_window(webview_label);
  if (!entry) return fail("webview not found: " + std::string(webview_label));
  entry->webview->bridge().deliver_event(event, payload);
  return {};
}

Status GtkBackend::show_window(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  gtk_widget_show(GTK_WIDGET(e->window));
  return {};
}

Status GtkBackend::hide_window(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  if (window_memory_) window_memory_->remember_now(label);
  gtk_widget_hide(GTK_WIDGET(e->window));
  return {};
}

Status GtkBackend::focus_window(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  if (launch_focus_)
    present_for_launch(e->window, *launch_focus_);
  else
    gtk_window_present(e->window);
  return {};
}

Result<bool> GtkBackend::is_window_visible(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(e->window)));
}

Result<double> GtkBackend::window_scale_factor(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  return static_cast<double>(gtk_widget_get_scale_factor(GTK_WIDGET(e->window)));
}

Status GtkBackend::set_window_position(std::string_view label, int x, int y) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  // GTK places windows in logical pixels; the runtime speaks physical ones.
  const int scale = std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(e->window)));
  const int logical_x = int(std::floor(double(x) / scale)), logical_y = int(std::floor(double(y) / scale));
  if (!place_layer_panel(e->window, logical_x, logical_y)) gtk_window_move(e->window, logical_x, logical_y);
  return {};
}

Status GtkBackend::act_on_window(std::string_view label, const WindowAction& action) {
  namespace act = window_action;
  if (std::holds_alternative<act::Show>(action)) return show_window(label);
  if (std::holds_alternative<act::Hide>(action)) return hide_window(label);
  if (std::holds_alternative<act::Focus>(action)) return focus_window(label);
  if (const auto* move = std::get_if<act::Move>(&action)) return set_window_position(label, move->x, move->y);
  if (std::holds_alternative<act::ToggleMaximize>(action)) return toggle_maximize(label);
  return toggle_devtools(label);
}

Result<WindowFact> GtkBackend::query_window(std::string_view label, WindowQuery query) {
  auto lift = [](auto fact) -> Result<WindowFact> {
    if (!fact) return fail(fact.error());
    return WindowFact(*fact);
  };
  switch (query) {
    case WindowQuery::Visible: return lift(is_window_visible(label));
    case WindowQuery::ScaleFactor: return lift(window_scale_factor(label));
    case WindowQuery::Geometry: return lift(window_geometry(label));
    case WindowQuery::States: return lift(window_states(label));
    case WindowQuery::WebviewBounds: return lift(webview_bounds(label));
  }
  return fail(window_not_found(label));
}

}  // namespace zuvo::runtime::gtk
