#pragma once
// Which way tray icons reach the desktop, decided again whenever a tray host comes or goes:
// a StatusNotifierItem when a StatusNotifierWatcher is on the session bus (KDE, GNOME with the
// AppIndicator extension, waybar and most Wayland bars, XFCE and others that bridge it), an XEmbed
// icon on an X11 display otherwise (tint2, stalonetray, older panels). Display-free.
#include <string>
#include <string_view>

namespace zuvo::runtime::gtk {

enum class TrayPath { Item, Embed, None };

struct TrayHosts {
  bool item_watcher = false;  // org.kde.StatusNotifierWatcher has an owner on the session bus
  bool x11 = false;           // the display is an X11 one: XEmbed icons can be made
  bool embed_manager = false;  // something owns the screen's _NET_SYSTEM_TRAY_S selection
};

// An XEmbed icon is made on X11 even while no tray owns the selection: it docks itself once one does.
TrayPath tray_path(const TrayHosts& hosts);

// Says once in the process's life that no tray can show the icon, the first time that is so.
class NoTrayNotice {
 public:
  // The sentence to print, or empty when nothing is to be said.
  std::string check(const TrayHosts& hosts, std::string_view product_name);

 private:
  bool said_ = false;
};

}  // namespace zuvo::runtime::gtk
