#include "runtime/gtk/launch_focus.gtk.hpp"

#include <gdk/gdkx.h>

namespace zuvo::runtime::gtk {

// Without a user event of our own, window managers that prevent focus stealing keep the window
// behind: the launch's startup id carries the time the user started it; without one, the X
// server's time now stands for it.
void present_for_launch(GtkWindow* window, const std::string& startup_id) {
  if (!startup_id.empty()) {
    gtk_window_set_startup_id(window, startup_id.c_str());
    gtk_window_present(window);
    return;
  }
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const bool x11 = surface && GDK_IS_X11_WINDOW(surface);
  gtk_window_present_with_time(window, x11 ? gdk_x11_get_server_time(surface) : GDK_CURRENT_TIME);
}

}  // namespace zuvo::runtime::gtk
