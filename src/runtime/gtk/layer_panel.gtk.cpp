#include "runtime/gtk/layer_panel.gtk.hpp"

#include <gtk-layer-shell.h>

#include <algorithm>

#include "runtime/gtk/panel_place.hpp"

namespace zuvo::runtime::gtk {
namespace {

// Keyboard focus when the user clicks into the panel, and back when they click elsewhere. Before
// version 4 of the protocol the only way to take the keyboard at all is to hold it while shown.
void take_keyboard(GtkWindow* window) {
  if (gtk_layer_get_protocol_version() >= 4)
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND);
  else
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
}

void anchor(GtkWindow* window, bool left, bool top, bool right) {
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_LEFT, left);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, top);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_RIGHT, right);
  gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_BOTTOM, FALSE);
}

}  // namespace

bool make_layer_panel(GtkWindow* window, const WindowConfig& config) {
  if (!is_tray_panel(config) || !gtk_layer_is_supported()) return false;
  gtk_layer_init_for_window(window);
  gtk_layer_set_namespace(window, config.label.c_str());
  gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_TOP);
  take_keyboard(window);
  // Until a tray click says where: below the bars at the top-right corner, where the trays of
  // wlroots bars usually are.
  anchor(window, false, true, true);
  gtk_layer_set_exclusive_zone(window, 0);
  return true;
}

bool place_layer_panel(GtkWindow* window, int x, int y) {
  if (!gtk_layer_is_layer_window(window)) return false;
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  if (!monitor) return true;
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  int width = 0, height = 0;
  gtk_window_get_size(window, &width, &height);
  const auto margins = margins_on_monitor(
      {{area.x, area.y}, {std::uint32_t(std::max(0, area.width)), std::uint32_t(std::max(0, area.height))}},
      {std::uint32_t(std::max(0, width)), std::uint32_t(std::max(0, height))}, {x, y});
  gtk_layer_set_monitor(window, monitor);
  // Measured from the monitor's own edges, as a position on the desktop is, bars or not.
  gtk_layer_set_exclusive_zone(window, -1);
  anchor(window, true, true, false);
  gtk_layer_set_margin(window, GTK_LAYER_SHELL_EDGE_LEFT, margins.left);
  gtk_layer_set_margin(window, GTK_LAYER_SHELL_EDGE_TOP, margins.top);
  return true;
}

}  // namespace zuvo::runtime::gtk
