#pragma once
// Desktop notifications, sent through the application so the desktop shows them under the
// application's name and icon: those the service's pages show, and the ends of downloads.
// Clicking a page's notification tells the page and brings the main window to the front; a
// download's offers to show the file in its folder.
#include <gio/gio.h>
#include <webkit2/webkit2.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/gtk/owned.gtk.hpp"

namespace zuvo::runtime::gtk {

class DesktopNotices {
 public:
  struct Identity {
    std::string product_name;  // the title of a page's notification that has none
    std::string icon_name;     // the application's icon in the icon theme
    std::string service_origin;
  };
  DesktopNotices(GApplication* app, Identity identity, std::function<void()> show_main_window);
  ~DesktopNotices();
  DesktopNotices(const DesktopNotices&) = delete;
  DesktopNotices& operator=(const DesktopNotices&) = delete;

  // The notifications the pages of `view` show reach the desktop when they are the service's own.
  void follow(WebKitWebView* view);

  void download_saved(const std::filesystem::path& file);
  void download_failed(std::string_view name, std::string_view reason);

 private:
  struct PageNotice {
    Ref<WebKitNotification> notification;
    gulong closed_handler = 0;
  };
  static gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self);
  void show_page_notice(WebKitWebView* view, WebKitNotification* notification);
  void page_notice_closed(const std::string& id);
  void page_notice_clicked(const std::string& id);
  void forget(const std::string& id);
  void send(const std::string& id, GNotification* notification);

  Ref<GApplication> app_;
  Identity identity_;
  std::function<void()> show_main_window_;
  std::vector<Ref<WebKitWebView>> views_;
  std::map<std::string, PageNotice, std::less<>> page_notices_;  // by desktop id, at most kMaxPageNotices
  std::deque<std::string> page_order_;                            // oldest first
  std::uint64_t downloads_ = 0;
  std::vector<std::string> actions_;  // added to the application, removed with this object
};

}  // namespace zuvo::runtime::gtk
