#include "runtime/gtk/fullscreen.gtk.hpp"

namespace zuvo::runtime::gtk {

// The menu bar and the view are children of the same window and go with it, so neither handler
// can outlive the other; the engine goes on to make the window fullscreen itself (FALSE).
void hide_menu_bar_in_fullscreen(WebKitWebView* view, GtkWidget* menubar) {
  g_signal_connect_object(view, "enter-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer bar) -> gboolean {
    gtk_widget_hide(GTK_WIDGET(bar));
    return FALSE;
  }), menubar, GConnectFlags(0));
  g_signal_connect_object(view, "leave-fullscreen", G_CALLBACK(+[](WebKitWebView*, gpointer bar) -> gboolean {
    gtk_widget_show(GTK_WIDGET(bar));
    return FALSE;
  }), menubar, GConnectFlags(0));
}

}  // namespace zuvo::runtime::gtk
