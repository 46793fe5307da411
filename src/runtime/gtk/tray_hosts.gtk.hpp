#pragma once
// Which tray hosts the desktop has right now, and word whenever a StatusNotifierWatcher comes to
// the session bus or leaves it. UI thread.
#include <gio/gio.h>

#include <functional>

#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/tray_path.hpp"

namespace zuvo::runtime::gtk {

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
