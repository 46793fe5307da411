#pragma once
// One tray icon as a StatusNotifierItem: the item object on the session bus, registered with the
// desktop's StatusNotifierWatcher, and its menu exported as com.canonical.dbusmenu. The host (the
// panel) draws both; clicks and menu choices come back through the handlers. UI thread.
#include <libdbusmenu-glib/server.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/sni_menu.hpp"
#include "runtime/tray_look.hpp"

namespace zuvo::runtime::gtk {

inline constexpr const char* kSniWatcherName = "org.kde.StatusNotifierWatcher";

class SniItem {
 public:
  struct Handlers {
    std::function<void(int x, int y)> activate;            // a primary (left) click at a screen point
    std::function<void(int x, int y)> secondary_activate;  // a middle click
    std::function<void(int x, int y)> context_menu;        // the host wants us to show the menu
    std::function<void(const MenuItem&)> menu_chosen;
  };

  // `path` is this item's object path on `bus`; its menu goes at `path` + "/menu".
  SniItem(GDBusConnection* bus, std::string path, std::string item_id, Handlers handlers);
  ~SniItem();
  SniItem(const SniItem&) = delete;
  SniItem& operator=(const SniItem&) = delete;

  // `icon` is the picture as it is to be seen (template icons already tinted). Tells the host what
  // changed since the last call.
  void show(const TrayLook& look, const RgbaImage& icon, const std::string& fallback_title);
  // The exported menu follows the model: only changed properties are sent when the entries are the
  // same ones, otherwise the layout is sent anew.
  void show_menu(const std::optional<Menu>& menu, std::string_view product_name);

  // Whether the object is on the bus; registration with the watcher is asked for once it is.
  bool exported() const { return registration_ != 0; }

 private:
  static void on_method(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                        GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* on_property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                               GError** error, gpointer self);
  void emit(const char* signal, GVariant* parameters);
  void set_entry(DbusmenuMenuitem* target, const DbusmenuEntry& entry);
  void rebuild_menu(std::vector<DbusmenuEntry> entries);

  Ref<GDBusConnection> bus_;
  std::string path_, menu_path_, item_id_;
  std::shared_ptr<const Handlers> handlers_;  // shared with the menu items' signal data
  Owned<GDBusNodeInfo> introspection_;
  guint registration_ = 0;

  std::string title_, status_ = "Active", tooltip_title_, tooltip_text_;
  bool item_is_menu_ = false;
  Owned<GVariant> pixmaps_;  // a(iiay)

  Ref<DbusmenuServer> server_;
  Ref<DbusmenuMenuitem> root_;
  std::vector<DbusmenuEntry> entries_;
  std::vector<Ref<DbusmenuMenuitem>> items_;  // one for each of entries_
};

}  // namespace zuvo::runtime::gtk
