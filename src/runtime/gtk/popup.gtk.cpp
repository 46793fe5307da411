// Context menus pages open over their window: drawn from the page's menu model like any other menu,
// and activated through the same path.
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {
namespace {

struct FreeEvent {
  void operator()(GdkEvent* e) const { gdk_event_free(e); }
};
using EventPtr = std::unique_ptr<GdkEvent, FreeEvent>;

// A page's call is no input event, yet GTK grabs pointer and keyboard for a menu with the device and
// time of the event that asked for it: a right-button press on the window, now, stands in for it.
EventPtr trigger_event(GdkWindow* window) {
  if (GdkEvent* current = gtk_get_current_event()) return EventPtr(current);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_window_get_display(window));
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  EventPtr event(gdk_event_new(GDK_BUTTON_PRESS));
  event->button.window = GDK_WINDOW(g_object_ref(window));
  event->button.send_event = TRUE;
  event->button.time = GDK_CURRENT_TIME;
  event->button.button = 3;
  if (pointer) gdk_event_set_device(event.get(), pointer);
  return event;
}

}  // namespace

PopupEntry::~PopupEntry() {
  view.reset();
  if (menu) gtk_widget_destroy(menu.get());
}

Status GtkBackend::popup_menu(const Menu& menu, std::string_view label, std::optional<PixelPoint> at) {
  auto* entry = find_window(label);
  if (!entry) return fail(window_not_found(label));
  GtkWidget* webview = GTK_WIDGET(entry->webview->view());
  if (!gtk_widget_get_realized(webview)) return fail("window " + std::string(label) + " is not on screen");
  popup_.reset();  // one context menu at a time
  auto popup = std::make_unique<PopupEntry>();
  popup->window = std::string(label);
  popup->menu = Ref<GtkWidget>::sink(gtk_menu_new());
  GtkWindow* window = entry->window;
  popup->view = std::make_unique<MenuView>(GTK_MENU_SHELL(popup->menu.get()), nullptr,
                                           runtime_->context().config.product_name,
                                           [this, window](const MenuItem& item) { menu_item_activated(item, window); });
  popup->view->render(menu);
  GtkMenu* shown = GTK_MENU(popup->menu.get());
  gtk_menu_set_screen(shown, gtk_widget_get_screen(webview));
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  const EventPtr trigger = trigger_event(surface);
  if (at) {
    // The page speaks physical pixels from its webview's corner; GTK places in logical pixels of a
    // GDK window, which the webview shares with the window's other widgets.
    const int scale = std::max(1, gtk_widget_get_scale_factor(webview));
    int x = 0, y = 0;
    gtk_widget_translate_coordinates(webview, GTK_WIDGET(window), at->x / scale, at->y / scale, &x, &y);
    const GdkRectangle rect{x, y, 1, 1};
    gtk_menu_popup_at_rect(shown, surface, &rect, GDK_GRAVITY_NORTH_WEST, GDK_GRAVITY_NORTH_WEST, trigger.get());
  } else {
    gtk_menu_popup_at_pointer(shown, trigger.get());
  }
  // GTK says nothing when it cannot take the pointer and keyboard for the menu; it just stays hidden.
  if (!gtk_widget_get_visible(popup->menu.get())) return fail("the context menu could not be opened");
  popup_ = std::move(popup);
  return {};
}

void GtkBackend::close_popup_menu(std::string_view label) {
  if (popup_ && popup_->window == label) popup_.reset();
}

}  // namespace zuvo::runtime::gtk
