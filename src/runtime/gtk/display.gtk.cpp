// What pages may ask about the desktop and a window. GDK speaks logical pixels; pages get physical
// ones, so every value is multiplied by the scale factor of the monitor or window it belongs to.
#include <algorithm>

#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/window_event.hpp"
#include "runtime/gtk/theme_watch.gtk.hpp"
#include "runtime/gtk/tray_hosts.gtk.hpp"
#include "runtime/gtk/tray_tint.hpp"
#include "runtime/gtk/display_kind.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

PixelRect physical(const GdkRectangle& r, int scale) {
  return {{r.x * scale, r.y * scale}, {std::uint32_t(std::max(0, r.width * scale)), std::uint32_t(std::max(0, r.height * scale))}};
}

MonitorInfo describe(GdkMonitor* monitor) {
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  GdkRectangle area{}, work{};
  gdk_monitor_get_geometry(monitor, &area);
  gdk_monitor_get_workarea(monitor, &work);
  const char* model = gdk_monitor_get_model(monitor);
  return {model ? std::optional<std::string>(model) : std::nullopt, physical(area, scale), physical(work, scale),
          double(scale)};
}

Monitors monitors() {
  Monitors out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  const int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (!monitor) continue;
    if (monitor == primary) out.primary = out.all.size();
    out.all.push_back(describe(monitor));
  }
  // Without a primary of its own (Xvfb, some Wayland setups) the first monitor stands in.
  if (!out.primary && !out.all.empty()) out.primary = 0;
  return out;
}

// Only X11 says where the pointer is on the screen. A Wayland client learns the pointer's place
// within its own surfaces while the pointer is over one (GDK then answers those surface
// coordinates, and 0,0 before it ever entered), which is no screen position.
std::optional<PixelPoint> cursor_position() {
  if (!on_x11_display()) return std::nullopt;
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  return PixelPoint{x * scale, y * scale};
}

}  // namespace

DesktopFacts GtkBackend::desktop() {
  // Asked when it matters (the main window's close), so a host that came or went since is seen.
  GDBusConnection* bus = app_ ? g_application_get_dbus_connection(G_APPLICATION(app_.get())) : nullptr;
  const TrayHosts hosts = tray_hosts_ ? tray_hosts_->hosts() : current_tray_hosts(bus);
  return {monitors(), cursor_position(), current_theme(), any_tray_host(hosts)};
}

Result<WindowGeometry> GtkBackend::window_geometry(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  GtkWidget* widget = GTK_WIDGET(e->window);
  const int scale = std::max(1, gtk_widget_get_scale_factor(widget));
  WindowGeometry g;
  int width = 0, height = 0;
  gtk_window_get_size(e->window, &width, &height);
  GdkWindow* surface = gtk_widget_get_window(widget);
  if (surface && gtk_widget_get_realized(widget)) {
    int x = 0, y = 0;
    gdk_window_get_origin(surface, &x, &y);
    g.inner = physical({x, y, width, height}, scale);
    GdkRectangle frame{};
    gdk_window_get_frame_extents(surface, &frame);
    g.outer = physical(frame, scale);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gdk_window_get_display(surface), surface)) {
      GdkDisplay* display = gdk_window_get_display(surface);
      for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
        if (gdk_display_get_monitor(display, i) == monitor) g.monitor = std::size_t(i);
    }
  } else {
    // Never shown yet: the size it will have, where the window manager has not placed it.
    int x = 0, y = 0;
    gtk_window_get_position(e->window, &x, &y);
    g.inner = g.outer = physical({x, y, width, height}, scale);
  }
  return g;
}

Result<WindowStates> GtkBackend::window_states(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  GtkWidget* widget = GTK_WIDGET(e->window);
  GdkWindow* surface = gtk_widget_get_window(widget);
  const GdkWindowState state = surface ? gdk_window_get_state(surface) : GdkWindowState(0);
  WindowStates s;
  s.maximized = state & GDK_WINDOW_STATE_MAXIMIZED;
  s.minimized = state & GDK_WINDOW_STATE_ICONIFIED;
  s.fullscreen = state & GDK_WINDOW_STATE_FULLSCREEN;
  s.focused = gtk_window_is_active(e->window);
  s.decorated = gtk_window_get_decorated(e->window);
  s.resizable = e->config.resizable;  // GTK's flag stays on for every window (windows.gtk.cpp)
  s.maximizable = e->config.maximizable && s.resizable;
  s.minimizable = e->config.minimizable;
  s.closable = gtk_window_get_deletable(e->window);
  s.enabled = gtk_widget_get_sensitive(widget);
  s.always_on_top = e->config.always_on_top;  // set once from the configuration; GTK 3 cannot read it back
  return s;
}

Status GtkBackend::toggle_maximize(std::string_view label) {
  auto* e = find_window(label);
  if (!e) return fail(window_not_found(label));
  if (!e->config.maximizable || !e->config.resizable) return {};
  if (gtk_window_is_maximized(e->window))
    gtk_window_unmaximize(e->window);
  else
    gtk_window_maximize(e->window);
  return {};
}

}  // namespace zuvo::runtime::gtk

namespace zuvo::runtime::gtk {

Result<PixelRect> GtkBackend::webview_bounds(std::string_view label) {
  auto* e = find_window(label);
  if (!e || !e->webview) return fail(window_not_found(label));
  GtkWidget* view = e->webview->widget();
  const int scale = std::max(1, gtk_widget_get_scale_factor(view));
  int x = 0, y = 0;
  // Below the menu bar in framed windows; (0, 0) before the window has been laid out.
  if (!gtk_widget_translate_coordinates(view, GTK_WIDGET(e->window), 0, 0, &x, &y)) x = y = 0;
  return PixelRect{{x * scale, y * scale},
                   {std::uint32_t(std::max(0, gtk_widget_get_allocated_width(view) * scale)),
                    std::uint32_t(std::max(0, gtk_widget_get_allocated_height(view) * scale))}};
}

Status GtkBackend::toggle_devtools(std::string_view label) {
  auto* e = find_window(label);
  if (!e || !e->webview) return fail(window_not_found(label));
  WebKitWebView* view = e->webview->view();
  // Turned on only when a page asks, which the runtime allows only in builds that let it.
  webkit_settings_set_enable_developer_extras(webkit_web_view_get_settings(view), TRUE);
  WebKitWebInspector* inspector = webkit_web_view_get_inspector(view);
  if (webkit_web_inspector_get_web_view(inspector))
    webkit_web_inspector_close(inspector);
  else
    webkit_web_inspector_show(inspector);
  return {};
}

}  // namespace zuvo::runtime::gtk
