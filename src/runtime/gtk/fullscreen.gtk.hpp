#pragma once
// A page in fullscreen (a video, a presentation) covers the whole window: the menu bar goes while
// it lasts and comes back when the page leaves fullscreen.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace zuvo::runtime::gtk {

void hide_menu_bar_in_fullscreen(WebKitWebView* view, GtkWidget* menubar);

}  // namespace zuvo::runtime::gtk
