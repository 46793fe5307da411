/*
 * Combines two facts about the desktop: whether a StatusNotifierWatcher owns its name on the
 * session bus, and whether the X11 tray selection has an owner. The watch stores only the bus
 * half, kept current by name callbacks that meet in one setter, and reads the display half afresh
 * on each query. The one-off query asks the bus again instead.
 */
#include "runtime/gtk/tray_hosts.gtk.hpp"

#include <gtk/gtk.h>

#include <string>

#include "runtime/contain.hpp"
#include "runtime/gtk/display_kind.gtk.hpp"
#include "runtime/gtk/tray_sni.gtk.hpp"
// Last: Xlib defines macros (Status among them) that the project's own names would meet.
#include <gdk/gdkx.h>

namespace zuvo::runtime::gtk {
namespace {

bool name_has_owner(GDBusConnection* bus, const char* name) {
  // Blocks the caller for up to 2000 ms. An error or timeout gives no reply, which reads as no
  // owner.
  Owned<GVariant> reply(g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name),
                                                    G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
  gboolean owned = FALSE;
  if (reply) g_variant_get(reply.get(), "(b)", &owned);
  return owned;
}

bool embed_manager_present(GdkDisplay* display) {
  Display* x = gdk_x11_display_get_xdisplay(display);
  const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(XDefaultScreen(x));
  return XGetSelectionOwner(x, gdk_x11_get_xatom_by_name_for_display(display, selection.c_str())) != None;
}

TrayHosts with_display(bool item_watcher) {
  // XEmbed is X11's: elsewhere GtkStatusIcon has nowhere to embed and only prints criticals.
  GdkDisplay* display = gdk_display_get_default();
  const bool x11 = display && on_x11_display();
  // The short circuit keeps the Xlib query off a null or non-X11 display, so `embed_manager`
  // implies `x11`.
  return TrayHosts{.item_watcher = item_watcher, .x11 = x11, .embed_manager = x11 && embed_manager_present(display)};
}

}  // namespace

TrayHostWatch::TrayHostWatch(GDBusConnection* bus, std::function<void()> changed) : changed_(std::move(changed)) {
  if (!bus) return;
  // Asked now, so the first icon goes the right way at once; the watch's first report agrees.
  item_watcher_ = name_has_owner(bus, kSniWatcherName);
  watch_ = g_bus_watch_name_on_connection(bus, kSniWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE, on_appeared,
                                          on_vanished, this, nullptr);
}

TrayHostWatch::~TrayHostWatch() {
  // The callbacks hold a raw `this`, so the watch must end with the object.
  if (watch_) g_bus_unwatch_name(watch_);
}

void TrayHostWatch::on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
  contain("a tray host change", [&] { static_cast<TrayHostWatch*>(self)->set(true); });
}

void TrayHostWatch::on_vanished(GDBusConnection*, const gchar*, gpointer self) {
  contain("a tray host change", [&] { static_cast<TrayHostWatch*>(self)->set(false); });
}

void TrayHostWatch::set(bool present) {
  // GLib reports the current state once after a watch starts; when that repeats the value already
  // read, it stops here and `changed_` stays quiet.
  if (present == item_watcher_) return;
  item_watcher_ = present;
  changed_();
}

TrayHosts TrayHostWatch::hosts() const { return with_display(item_watcher_); }

TrayHosts current_tray_hosts(GDBusConnection* bus) { return with_display(bus && name_has_owner(bus, kSniWatcherName)); }

}  // namespace zuvo::runtime::gtk
