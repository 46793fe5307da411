#include "runtime/gtk/tray_colors.gtk.hpp"

#include <gdk/gdkx.h>

#include <algorithm>
#include <string>

#include "runtime/contain.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr const char* kColorsProperty = "_NET_SYSTEM_TRAY_COLORS";

// The foreground of a menu bar in a window, as the current theme draws it: the nearest thing to a
// panel a theme describes. None when the theme leaves it see-through, which says nothing.
std::optional<Rgb> theme_foreground() {
  // A widget path alone gets none of the theme's rules: only widgets in a window resolve them.
  const Ref<GtkWidget> window = Ref<GtkWidget>::share(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  GtkWidget* bar = gtk_menu_bar_new();
  gtk_container_add(GTK_CONTAINER(window.get()), bar);
  GdkRGBA c{};
  gtk_style_context_get_color(gtk_widget_get_style_context(bar), GTK_STATE_FLAG_NORMAL, &c);
  gtk_widget_destroy(window.get());  // never shown; GTK keeps toplevels until they are destroyed
  if (c.alpha < 0.5) return std::nullopt;
  auto byte = [](double v) { return std::uint8_t(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5); };
  return Rgb{byte(c.red), byte(c.green), byte(c.blue)};
}

Rgb theme_guess(GtkSettings* settings) {
  Owned<gchar> name;
  gboolean dark = FALSE;
  if (settings)
    g_object_get(settings, "gtk-theme-name", static_cast<gchar**>(out(name)), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return foreground_for_theme(name ? name.get() : "", dark);
}

}  // namespace

TrayColourWatch::TrayColourWatch(std::function<void()> changed) : changed_(std::move(changed)) {
  GdkDisplay* display = gdk_display_get_default();
  settings_ = Ref<GtkSettings>::share(gtk_settings_get_default());
  if (settings_) {
    auto on_theme = G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
      contain("a tray colour change", [&] { static_cast<Link*>(data)->self->recompute(); });
    });
    theme_handler_ = connect_owning(settings_.get(), "notify::gtk-theme-name", on_theme, Link{this});
    dark_handler_ = connect_owning(settings_.get(), "notify::gtk-application-prefer-dark-theme", on_theme, Link{this});
  }
  x11_ = display && GDK_IS_X11_DISPLAY(display);
  if (x11_) {
    GdkScreen* screen = gdk_display_get_default_screen(display);
    const int number = XDefaultScreen(gdk_x11_display_get_xdisplay(display));
    selection_ = gdk_atom_intern(("_NET_SYSTEM_TRAY_S" + std::to_string(number)).c_str(), FALSE);
    // A new tray host announces itself with a MANAGER message to the root window's structure
    // listeners.
    GdkWindow* root = gdk_screen_get_root_window(screen);
    gdk_window_set_events(root, GdkEventMask(gdk_window_get_events(root) | GDK_STRUCTURE_MASK));
    gdk_window_add_filter(nullptr, on_x_event, this);
    follow_manager();
  }
  theme_colour_ = theme();
  colour_ = template_colour(host_colours(), theme_colour_);
}

TrayColourWatch::~TrayColourWatch() {
  if (x11_) gdk_window_remove_filter(nullptr, on_x_event, this);
  if (theme_handler_) g_signal_handler_disconnect(settings_.get(), theme_handler_);
  if (dark_handler_) g_signal_handler_disconnect(settings_.get(), dark_handler_);
}

void TrayColourWatch::follow_manager() {
  GdkDisplay* display = gdk_display_get_default();
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  manager_window_.reset();
  manager_ = 0;
  gdk_x11_display_grab(display);  // the owner must not go between asking for it and listening to it
  const Window owner = XGetSelectionOwner(xdisplay, gdk_x11_atom_to_xatom_for_display(display, selection_));
  if (owner != None) {
    gdk_x11_display_error_trap_push(display);
    manager_window_ = Ref<GdkWindow>(gdk_x11_window_foreign_new_for_display(display, owner));
    if (manager_window_) {
      gdk_window_set_events(manager_window_.get(), GdkEventMask(GDK_PROPERTY_CHANGE_MASK | GDK_STRUCTURE_MASK));
      manager_ = owner;
    }
    gdk_x11_display_error_trap_pop_ignored(display);
  }
  gdk_x11_display_ungrab(display);
}

std::optional<TrayHostColors> TrayColourWatch::host_colours() const {
  if (!manager_window_) return std::nullopt;
  GdkDisplay* display = gdk_display_get_default();
  GdkAtom type = GDK_NONE;
  gint format = 0, length = 0;
  Owned<guchar> data;
  gdk_x11_display_error_trap_push(display);
  // One item more than twelve is asked for, so that a longer list shows as malformed. GDK takes the
  // length in bytes, whatever its documentation says.
  const bool read = gdk_property_get(manager_window_.get(), gdk_atom_intern_static_string(kColorsProperty),
                                     gdk_atom_intern_static_string("CARDINAL"), 0, 13 * 4, FALSE, &type, &format, &length,
                                     out(data));
  gdk_x11_display_error_trap_pop_ignored(display);
  if (!read || !data || format != 32) return std::nullopt;
  // Format-32 items arrive as C longs, whatever their size on this machine.
  const auto* items = reinterpret_cast<const long*>(data.get());
  return parse_tray_host_colors(std::span(items, std::size_t(length) / sizeof(long)));
}

Rgb TrayColourWatch::theme() const {
  const std::optional<Rgb> theme = theme_foreground();
  return theme ? *theme : theme_guess(settings_.get());
}

void TrayColourWatch::recompute() {
  const Rgb theme_now = theme();
  const Rgb now = template_colour(host_colours(), theme_now);
  if (now == colour_ && theme_now == theme_colour_) return;
  colour_ = now;
  theme_colour_ = theme_now;
  changed_();
}

GdkFilterReturn TrayColourWatch::on_x_event(GdkXEvent* xevent, GdkEvent*, gpointer data) {
  auto* self = static_cast<TrayColourWatch*>(data);
  const auto* e = static_cast<const XEvent*>(xevent);
  GdkDisplay* display = gdk_display_get_default();
  contain("a tray colour change", [&] {
    if (e->type == ClientMessage && e->xclient.message_type == gdk_x11_get_xatom_by_name_for_display(display, "MANAGER") &&
        Atom(e->xclient.data.l[1]) == gdk_x11_atom_to_xatom_for_display(display, self->selection_)) {
      self->follow_manager();
      self->recompute();
    } else if (self->manager_ && e->type == DestroyNotify && e->xdestroywindow.window == self->manager_) {
      self->follow_manager();
      self->recompute();
    } else if (self->manager_ && e->type == PropertyNotify && e->xproperty.window == self->manager_ &&
               e->xproperty.atom == gdk_x11_get_xatom_by_name_for_display(display, kColorsProperty)) {
      self->recompute();
    }
  });
  return GDK_FILTER_CONTINUE;
}

}  // namespace zuvo::runtime::gtk
