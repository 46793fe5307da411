#pragma once
// Which tray hosts the desktop has right now, and word whenever a StatusNotifierWatcher comes to
// the session bus or leaves it. UI thread.
#include <gio/gio.h>

#include <functional>

#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/tray_path.hpp"

namespace zuvo::runtime::gtk {

// Asked afresh, for when no watch is running yet (no tray icon was made so far).
TrayHosts current_tray_hosts(GDBusConnection* bus);

// Whether any tray path has a host now: an icon would be seen somewhere.
inline bool any_tray_host(const TrayHosts& hosts) { return hosts.item_watcher || hosts.embed_manager; }

class TrayHostWatch {
 public:
  // `bus` may be null (no session bus): then only XEmbed is possible. `changed` is called after the
  // watcher came or went, never from the constructor.
  TrayHostWatch(GDBusConnection* bus, std::function<void()> changed);
  ~TrayHostWatch();
  TrayHostWatch(const TrayHostWatch&) = delete;
  TrayHostWatch& operator=(const TrayHostWatch&) = delete;

  TrayHosts hosts() const;

 private:
  static void on_appeared(GDBusConnection*, const gchar*, const gchar*, gpointer self);
  static void on_vanished(GDBusConnection*, const gchar*, gpointer self);
  void set(bool present);

  std::function<void()> changed_;
  guint watch_ = 0;
  bool item_watcher_ = false;
};

}  // namespace zuvo::runtime::gtk
