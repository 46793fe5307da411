/*
 * Asks the X server on each call who owns the default screen's tray selection and caches nothing,
 * so an answer holds only for that moment.
 */
#include "runtime/gtk/tray_host.gtk.hpp"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <string>

namespace zuvo::runtime::gtk {

bool xembed_tray_host_present() {
  GdkDisplay* display = gdk_display_get_default();
  // The Xlib calls below need an X11 display to talk to.
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  Display* xdisplay = gdk_x11_display_get_xdisplay(display);
  // The manager of the default screen, as GtkStatusIcon embeds into.
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(XDefaultScreen(xdisplay));
  return XGetSelectionOwner(xdisplay, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) != None;
}

bool tray_host_present() { return xembed_tray_host_present(); }

}  // namespace zuvo::runtime::gtk
