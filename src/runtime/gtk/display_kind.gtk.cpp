/*
 * Tests the type of GDK's default display; no display counts as not X11.
 */
#include "runtime/gtk/display_kind.gtk.hpp"

#include <gdk/gdkx.h>

namespace zuvo::runtime::gtk {

bool on_x11_display() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
}

}  // namespace zuvo::runtime::gtk
