/*
 * Turns a snapshot of the tray hosts into a path for icons, and into one warning per notice object
 * when nothing can show them.
 */
#include "runtime/gtk/tray_path.hpp"

#include "base/text.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr std::string_view kNoTray =
    "No tray was found on this desktop, so the {} icon and its menu cannot be shown. To see them, turn on "
    "the desktop's tray area (on GNOME, the AppIndicator extension).";

}  // namespace

TrayPath tray_path(const TrayHosts& hosts) {
  if (hosts.item_watcher) return TrayPath::Item;
  return hosts.x11 ? TrayPath::Embed : TrayPath::None;
}

std::string NoTrayNotice::check(const TrayHosts& hosts, std::string_view product_name) {
  // X11 without a manager gets Embed from `tray_path`, yet counts as no tray here.
  if (said_ || hosts.item_watcher || (hosts.x11 && hosts.embed_manager)) return {};
  said_ = true;
  return fill(kNoTray, {product_name});
}

}  // namespace zuvo::runtime::gtk
