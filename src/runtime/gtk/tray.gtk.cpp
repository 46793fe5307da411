// Tray icons, drawn one of two ways (tray_path.hpp): a StatusNotifierItem when the desktop has a
// StatusNotifierWatcher (tray_sni.gtk.cpp), else a GtkStatusIcon in the XEmbed tray, the one
// other Linux path that reports a left click together with the pointer position, which the tray
// panel is placed by. GtkStatusIcon is deprecated in GTK 3 for that very reason, hence the
// silenced warnings in this one file. Both report clicks the same way, so the application cannot
// tell them apart.
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <cstdio>

#include "runtime/contain.hpp"
#include "runtime/gtk/backend.gtk.hpp"
#include "runtime/gtk/pixbuf.gtk.hpp"
#include "runtime/gtk/tray_colors.gtk.hpp"
#include "runtime/runtime.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr guint kNoTrayGraceMs = 3000;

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
  if (look.icon_as_template && !tray_colours_)
    tray_colours_ = std::make_unique<TrayColourWatch>([this] { retint_trays(); });
  if (!pixbuf_from(look.icon)) return fail("the tray icon has no image");
  if (!tray_hosts_) {
    GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_.get()));
    tray_hosts_ = std::make_unique<TrayHostWatch>(bus, [this] { on_tray_hosts_changed(); });
    tray_path_ = tray_path(tray_hosts_->hosts());
    // A panel started with the session may come a moment after the app: it is given that moment
    // before the app says there is none.
    timeout_owning(kNoTrayGraceMs, +[](gpointer data) -> gboolean {
      contain("looking for a tray", [&] { (*static_cast<GtkBackend**>(data))->tell_if_no_tray(); });
      return G_SOURCE_REMOVE;
    }, this);
  }
  auto tray = std::make_unique<TrayEntry>();
  TrayEntry& stored = *tray;
  trays_[look.id] = std::move(tray);
  render_tray_menu(stored, look.menu);
  attach_tray(stored, look);
  return {};
}

void GtkBackend::attach_tray(TrayEntry& tray, const TrayLook& look) {
  switch (tray_path_) {
    case TrayPath::Item: attach_item(tray, look); break;
    case TrayPath::Embed: attach_status_icon(tray, look); break;
    case TrayPath::None: break;
  }
}

void GtkBackend::attach_status_icon(TrayEntry& tray, const TrayLook& look) {
  const auto pixbuf = tray_pixbuf(look.icon, look.icon_as_template, template_tint());
  if (!pixbuf) return;
  tray.icon = Ref<GtkStatusIcon>(gtk_status_icon_new_from_pixbuf(pixbuf.get()));
  GtkStatusIcon* icon = tray.icon.get();
  // The name becomes the icon window's class: how tools (and our tests) find it in the tray.
  gtk_status_icon_set_name(icon, (runtime_->context().config.identifier + ".tray." + look.id).c_str());
  auto connect = [&](const char* signal, GCallback callback) {
    connect_owning(icon, signal, callback, TrayLink{this, look.id});
  };
  connect("button-press-event", G_CALLBACK(on_press));
  connect("button-release-event", G_CALLBACK(on_release));
  connect("popup-menu", G_CALLBACK(BackendSignals::on_popup_menu));
  connect("activate", G_CALLBACK(BackendSignals::on_activate));
  draw_look(icon, look);
}

// StatusNotifierItem hosts publish no colours: the panel follows the desktop's theme, so a template
// icon takes the theme's foreground.
RgbaImage GtkBackend::item_icon(const TrayLook& look) const {
  if (!look.icon_as_template) return look.icon;
  return tinted(look.icon, tray_colours_ ? tray_colours_->theme_colour() : Rgb{});
}

void GtkBackend::attach_item(TrayEntry& tray, const TrayLook& look) {
  const auto& config = runtime_->context().config;
  GDBusConnection* bus = g_application_get_dbus_connection(G_APPLICATION(app_.get()));
  if (!bus) return;
  const std::string id = look.id;
  SniItem::Handlers handlers{
      .activate = [this, id](int x, int y) { report_item_click(id, MouseButton::Left, x, y); },
      .secondary_activate = [this, id](int x, int y) { report_item_click(id, MouseButton::Middle, x, y); },
      .context_menu = [this, id](int x, int y) { popup_tray_menu_at(id, x, y); },
      .menu_chosen = [this](const MenuItem& item) { menu_item_activated(item, nullptr); },
  };
  tray.item = std::make_unique<SniItem>(bus, "/StatusNotifierItem/tray" + std::to_string(++tray_items_made_),
                                        config.identifier + ".tray." + look.id, std::move(handlers));
  tray.item->show(look, item_icon(look), config.product_name);
  tray.item->show_menu(look.menu, config.product_name);
}

// The host calls with a click already made: both halves go to the runtime at once, as a click on
// the XEmbed icon reports them.
void GtkBackend::report_item_click(const std::string& id, MouseButton button, int x, int y) {
  TrayIconEvent e;
  e.id = id;
  e.button = button;
  e.position = {double(x), double(y)};
  e.button_state = ButtonState::Down;
  runtime_->tray_icon_event(e);
  e.button_state = ButtonState::Up;
  runtime_->tray_icon_event(e);
  const TrayLook* look = runtime_->trays().look(id);
  if (button == MouseButton::Left && look && look->show_menu_on_left_click) popup_tray_menu_at(id, x, y);
}

void GtkBackend::popup_tray_menu_at(const std::string& id, int x, int y) {
  auto it = trays_.find(id);
  if (it == trays_.end() || !it->second->menu) return;
  TrayEntry& tray = *it->second;
  // The host speaks physical pixels; GTK places menus in logical ones.
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  tray.popup_at = {x / scale, y / scale};
  auto place = +[](GtkMenu*, gint* px, gint* py, gboolean* push_in, gpointer data) {
    const auto* at = static_cast<const GdkPoint*>(data);
    *px = at->x;
    *py = at->y;
    *push_in = TRUE;
  };
  gtk_menu_popup(GTK_MENU(tray.menu.get()), nullptr, nullptr, place, &tray.popup_at, 0, gtk_get_current_event_time());
}

void GtkBackend::tell_if_no_tray() {
  const auto notice = no_tray_notice_.check(tray_hosts_->hosts(), runtime_->context().config.product_name);
  if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
}

void GtkBackend::on_tray_hosts_changed() {
  tell_if_no_tray();
  const TrayPath path = tray_path(tray_hosts_->hosts());
  if (path == tray_path_) return;
  tray_path_ = path;
  for (auto& [id, tray] : trays_) {
    tray->item.reset();
    if (tray->icon) gtk_status_icon_set_visible(tray->icon.get(), FALSE);
    tray->icon.reset();
    if (const TrayLook* look = runtime_->trays().look(id)) attach_tray(*tray, *look);
  }
}

Status GtkBackend::draw_tray(const TrayLook& look) {
  auto it = trays_.find(look.id);
  if (it == trays_.end()) return create_tray(look);
  TrayEntry& tray = *it->second;
  if (look.icon_as_template && !tray_colours_)
    tray_colours_ = std::make_unique<TrayColourWatch>([this] { retint_trays(); });
  const auto pixbuf = tray_pixbuf(look.icon, look.icon_as_template, template_tint());
  if (!pixbuf) return fail("the tray icon has no image");
  // Drawing a menu anew closes it if it is open: only a different menu is.
  if (!is_drawn(tray.drawn_menu, look.menu)) render_tray_menu(tray, look.menu);
  if (tray.icon) {
    gtk_status_icon_set_from_pixbuf(tray.icon.get(), pixbuf.get());
    draw_look(tray.icon.get(), look);
  }
  if (tray.item) tray.item->show(look, item_icon(look), runtime_->context().config.product_name);
  return {};
}

Status GtkBackend::remove_tray(std::string_view id) {
  auto it = trays_.find(id);
  if (it == trays_.end()) return fail("no tray with id " + std::string(id));
  TrayEntry& tray = *it->second;
  tray.menu_view.reset();
  if (tray.menu) gtk_widget_destroy(tray.menu.get());
  tray.item.reset();
  // Hidden first: the tray host lets go of the icon even if GTK keeps the object a while longer.
  if (tray.icon) gtk_status_icon_set_visible(tray.icon.get(), FALSE);
  trays_.erase(it);
  return {};
}

Rgb GtkBackend::template_tint() const { return tray_colours_ ? tray_colours_->colour() : Rgb{}; }

void GtkBackend::retint_trays() {
  for (auto& [id, tray] : trays_) {
    const TrayLook* look = runtime_->trays().look(id);
    if (!look || !look->icon_as_template) continue;
    if (tray->item) tray->item->show(*look, item_icon(*look), runtime_->context().config.product_name);
    if (!tray->icon) continue;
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
  if (tray.item) tray.item->show_menu(menu, runtime_->context().config.product_name);
  if (!menu) return;
  tray.menu = Ref<GtkWidget>::sink(gtk_menu_new());
  tray.menu_view = std::make_unique<MenuView>(GTK_MENU_SHELL(tray.menu.get()), nullptr,
                                              runtime_->context().config.product_name,
                                              [this](const MenuItem& item) { menu_item_activated(item, nullptr); });
  tray.menu_view->render(*menu);
}

}  // namespace zuvo::runtime::gtk
