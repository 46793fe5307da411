// Tray icons as GtkStatusIcon: the XEmbed tray is the one Linux path that reports a left click
// together with the pointer position, which the tray panel is placed by. GtkStatusIcon is
// deprecated in GTK 3 for that very reason (newer trays cannot say where), hence the silenced
// warnings in this one file.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "runtime/contain.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/gtk/tray_colors.gtk.hpp"
#include "runtime/runtime.hpp"
#include "runtime/gtk/display_kind.gtk.hpp"

namespace zuvo::runtime::gtk {
namespace {

struct TrayLink {
  GtkBackend* backend;
  std::string id;
};

Ref<GdkPixbuf> tray_pixbuf(const RgbaImage& image, bool as_template, Rgb colour) {
  // Only the shape counts in a template image: it takes the colour the panel wants.
  return pixbuf_from(as_template ? tinted(image, colour) : image);
}

MouseButton button_of(guint button) {
  switch (button) {
    case 1: return MouseButton::Left;
    case 3: return MouseButton::Right;
    default: return MouseButton::Middle;
  }
}

void report(TrayLink* link, GdkEventButton* event, ButtonState state) {
  TrayIconEvent e;
  e.kind = event->type == GDK_2BUTTON_PRESS ? TrayIconEventKind::DoubleClick : TrayIconEventKind::Click;
  e.id = link->id;
  e.button = button_of(event->button);
  e.button_state = state;
  // GDK reports logical pixels; the runtime speaks physical ones.
  const int scale = event->window ? std::max(1, gdk_window_get_scale_factor(event->window)) : 1;
  e.position = {event->x_root * scale, event->y_root * scale};
  link->backend->runtime().tray_icon_event(e);
}

gboolean on_press(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  contain("a tray click", [&] { report(static_cast<TrayLink*>(data), event, ButtonState::Down); });
  return FALSE;  // TRUE would stop "activate" and "popup-menu"
}

gboolean on_release(GtkStatusIcon*, GdkEventButton* event, gpointer data) {
  contain("a tray click", [&] { report(static_cast<TrayLink*>(data), event, ButtonState::Up); });
  return FALSE;
}

void popup(TrayEntry& tray, guint button, guint32 time) {
  if (!tray.menu) return;
  gtk_menu_popup(GTK_MENU(tray.menu.get()), nullptr, nullptr, gtk_status_icon_position_menu, tray.icon.get(), button,
                 time);
}

}  // namespace

struct BackendSignals {
  static TrayEntry* find(TrayLink* link) {
    auto& trays = link->backend->trays_;
    auto it = trays.find(link->id);
    return it == trays.end() ? nullptr : it->second.get();
  }
  static void on_popup_menu(GtkStatusIcon*, guint button, guint time, gpointer data) {
    if (auto* tray = find(static_cast<TrayLink*>(data))) popup(*tray, button, time);
  }
  static void on_activate(GtkStatusIcon*, gpointer data) {
    auto* link = static_cast<TrayLink*>(data);
    const TrayLook* look = link->backend->runtime().trays().look(link->id);
    auto* tray = find(link);
    if (tray && look && look->show_menu_on_left_click) popup(*tray, 1, gtk_get_current_event_time());
  }
};

namespace {

void draw_look(GtkStatusIcon* icon, const TrayLook& look) {
  gtk_status_icon_set_tooltip_text(icon, look.tooltip ? look.tooltip->c_str() : nullptr);
  // The XEmbed tray shows no text beside an icon; the title is what assistive tools read.
  gtk_status_icon_set_title(icon, look.title ? look.title->c_str() : "");
  gtk_status_icon_set_visible(icon, look.visible);
}

// Held weakly: a raw address could be reused by a new menu once the old one is released.
bool is_drawn(const MenuItem::Weak& drawn, const std::optional<Menu>& menu) {
  const auto held = drawn.lock();
  return held ? menu && *held == *menu : !menu;
}

}  // namespace

Status GtkBackend::create_tray(const TrayLook& look) {
  // XEmbed is X11's: elsewhere GtkStatusIcon has nowhere to embed and only prints criticals.
  if (!on_x11_display()) return {};
  if (look.icon_as_template && !tray_colours_)
    tray_colours_ = std::make_unique<TrayColourWatch>([this] { retint_trays(); });
  const auto pixbuf = tray_pixbuf(look.icon, look.icon_as_template, template_tint());
  if (!pixbuf) return fail("the tray icon has no image");
  auto tray = std::make_unique<TrayEntry>();
  tray->icon = Ref<GtkStatusIcon>(gtk_status_icon_new_from_pixbuf(pixbuf.get()));
  GtkStatusIcon* icon = tray->icon.get();
  // The name becomes the icon window's class: how tools (and our tests) find it in the tray.
  gtk_status_icon_set_name(icon, (runtime_->context().config.identifier + ".tray." + look.id).c_str());
  auto connect = [&](const char* signal, GCallback callback) {
    connect_owning(icon, signal, callback, TrayLink{this, look.id});
  };
  connect("button-press-event", G_CALLBACK(on_press));
  connect("button-release-event", G_CALLBACK(on_release));
  connect("popup-menu", G_CALLBACK(BackendSignals::on_popup_menu));
  connect("activate", G_CALLBACK(BackendSignals::on_activate));
  TrayEntry& stored = *tray;
  trays_[look.id] = std::move(tray);
  render_tray_menu(stored, look.menu);
  draw_look(icon, look);
  return {};
}

Status GtkBackend::draw_tray(const TrayLook& look) {
  auto it = trays_.find(look.id);
  if (it == trays_.end()) return create_tray(look);
  TrayEntry& tray = *it->second;
  if (look.icon_as_template && !tray_colours_)
    tray_colours_ = std::make_unique<TrayColourWatch>([this] { retint_trays(); });
  const auto pixbuf = tray_pixbuf(look.icon, look.icon_as_template, template_tint());
  if (!pixbuf) return fail("the tray icon has no image");
  gtk_status_icon_set_from_pixbuf(tray.icon.get(), pixbuf.get());
  // Drawing a menu anew closes it if it is open: only a different menu is.
  if (!is_drawn(tray.drawn_menu, look.menu)) render_tray_menu(tray, look.menu);
  draw_look(tray.icon.get(), look);
  return {};
}

Status GtkBackend::remove_tray(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end() && !on_x11_display()) return {};  // never drawn, see create_tray
  if (it == trays_.end()) return fail("no tray with id " + std::string(id));
  TrayEntry& tray = *it->second;
  tray.menu_view.reset();
  if (tray.menu) gtk_widget_destroy(tray.menu.get());
  // Hidden first: the tray host lets go of the icon even if GTK keeps the object a while longer.
  gtk_status_icon_set_visible(tray.icon.get(), FALSE);
  trays_.erase(it);
  return {};
}

Rgb GtkBackend::template_tint() const { return tray_colours_ ? tray_colours_->colour() : Rgb{}; }

void GtkBackend::retint_trays() {
  for (auto& [id, tray] : trays_) {
    const TrayLook* look = runtime_->trays().look(id);
    if (!look || !look->icon_as_template) continue;
    if (const auto pixbuf = tray_pixbuf(look->icon, true, template_tint()))
      gtk_status_icon_set_from_pixbuf(tray->icon.get(), pixbuf.get());
  }
}

void GtkBackend::render_tray_menu(TrayEntry& tray, const std::optional<Menu>& menu) {
  tray.menu_view.reset();
  if (tray.menu) {
    gtk_widget_destroy(tray.menu.get());
    tray.menu.reset();
  }
  tray.drawn_menu = menu ? menu->weak() : MenuItem::Weak();
  if (!menu) return;
  tray.menu = Ref<GtkWidget>::sink(gtk_menu_new());
  tray.menu_view = std::make_unique<MenuView>(GTK_MENU_SHELL(tray.menu.get()), nullptr,
                                              runtime_->context().config.product_name,
                                              [this](const MenuItem& item) { menu_item_activated(item, nullptr); });
  tray.menu_view->render(*menu);
}

}  // namespace zuvo::runtime::gtk
