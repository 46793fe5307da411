/*
 * Puts page notifications and download results on the desktop through the GApplication, and brings
 * clicks and closes back. A page's notice enters through the view's signal, is checked against the
 * page's origin, cleaned, sent under a "page-" id and then remembered; that id returns as the
 * target of a click. page_notices_ and page_order_ hold the same ids and change together in
 * show_page_notice and forget. Download notices keep no state but a counter, since a saved file's
 * path travels in the click target.
 */
#include "runtime/gtk/notifications.gtk.hpp"

#include <algorithm>
#include <memory>

#include "base/text.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/notice_text.hpp"
#include "runtime/gtk/web_permissions.hpp"

namespace zuvo::runtime::gtk {
namespace {

// A page that keeps showing notifications without closing them holds at most this many; older
// ones leave the desktop as new ones come.
constexpr std::size_t kMaxPageNotices = 32;

// Application actions, as the desktop invokes them on a click ("app." + name).
constexpr const char* kPageNoticeAction = "zuvo-page-notice";  // target: the notice's id
constexpr const char* kShowFileAction = "zuvo-show-file";      // target: the file's path, bytes

constexpr std::string_view kSavedTitle = "Download saved";
constexpr std::string_view kFailedTitle = "Download failed";
// The placeholders take the name and then the reason: "report.pdf" and "disk full" give
// "report.pdf was not saved: disk full. Try downloading it again."
constexpr std::string_view kFailedBody = "{} was not saved: {}. Try downloading it again.";
constexpr const char* kShowInFolder = "Show in Folder";

// Data of one notice's "closed" handler, which owns this copy and frees it on disconnect.
// `notices` is a bare pointer, so the handler must be gone before the DesktopNotices is.
struct NoticeLink {
  DesktopNotices* notices;
  std::string id;
};

// A file manager that can point at the file; else the folder opened with whatever opens folders.
void show_file(const std::filesystem::path& file) {
  Owned<gchar> uri(g_filename_to_uri(file.c_str(), nullptr, nullptr));
  Owned<gchar> folder_uri(g_filename_to_uri(file.parent_path().c_str(), nullptr, nullptr));
  if (!uri || !folder_uri) return;
  GDBusConnection* bus = g_application_get_dbus_connection(g_application_get_default());
  const auto open_folder = [](const char* folder) {
    Owned<GError> error;
    if (!g_app_info_launch_default_for_uri(folder, nullptr, out(error)))
      g_warning("no application opens the download folder: %s", error ? error->message : "unknown");
  };
  if (!bus) return open_folder(folder_uri.get());
  // The variant copies the strings, so `uris` may go when this function returns; the folder is
  // needed when the answer comes and therefore travels on the heap.
  const char* uris[] = {uri.get(), nullptr};
  auto folder = std::make_unique<std::string>(folder_uri.get());
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::string> folder(static_cast<std::string*>(data));
        Owned<GError> error;
        Owned<GVariant> answer(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, out(error)));
        // No answer means that the call failed, for want of a file manager that offers it or
        // because the 5000 ms ran out; the folder is opened instead.
        if (!answer) contain("opening the download folder", [&] {
            Owned<GError> launch_error;
            if (!g_app_info_launch_default_for_uri(folder->c_str(), nullptr, out(launch_error)))
              g_warning("no application opens the download folder: %s",
                        launch_error ? launch_error->message : "unknown");
          });
      },
      folder.release());
}

}  // namespace

// The clicks arrive at application actions, not at single notifications, so one action serves
// every page notice and its target tells them apart.
DesktopNotices::DesktopNotices(GApplication* app, Identity identity, std::function<void()> show_main_window)
    : app_(Ref<GApplication>::share(app)), identity_(std::move(identity)), show_main_window_(std::move(show_main_window)) {
  Ref<GSimpleAction> clicked(g_simple_action_new(kPageNoticeAction, G_VARIANT_TYPE_STRING));
  g_signal_connect(clicked.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* target, gpointer self) {
    contain("a click on a notification", [&] {
      static_cast<DesktopNotices*>(self)->page_notice_clicked(g_variant_get_string(target, nullptr));
    });
  }), this);
  Ref<GSimpleAction> show(g_simple_action_new(kShowFileAction, G_VARIANT_TYPE_BYTESTRING));
  g_signal_connect(show.get(), "activate", G_CALLBACK(+[](GSimpleAction*, GVariant* target, gpointer) {
    contain("showing a download in its folder", [&] { show_file(g_variant_get_bytestring(target)); });
  }), nullptr);
  for (GSimpleAction* action : {clicked.get(), show.get()}) {
    g_action_map_add_action(G_ACTION_MAP(app_.get()), G_ACTION(action));
    actions_.emplace_back(g_action_get_name(G_ACTION(action)));
  }
}

// Undoes what could call into a destroyed object. The "closed" handlers have a NoticeLink as data,
// not `this`, so they are disconnected by their stored ids.
DesktopNotices::~DesktopNotices() {
  for (const auto& name : actions_) g_action_map_remove_action(G_ACTION_MAP(app_.get()), name.c_str());
  for (const auto& view : views_) g_signal_handlers_disconnect_by_data(view.get(), this);
  for (auto& [id, notice] : page_notices_) g_signal_handler_disconnect(notice.notification.get(), notice.closed_handler);
}

void DesktopNotices::follow(WebKitWebView* view) {
  views_.push_back(Ref<WebKitWebView>::share(view));
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), this);
}

gboolean DesktopNotices::on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer self) {
  contain("a page's notification", [&] { static_cast<DesktopNotices*>(self)->show_page_notice(view, notification); });
  return TRUE;  // shown here, or not at all: never by the engine's own means
}

void DesktopNotices::show_page_notice(WebKitWebView* view, WebKitNotification* notification) {
  const char* uri = webkit_web_view_get_uri(view);
  const auto origin = bridge::origin_of(uri ? uri : "");
  if (decide_web_permission(WebPermission::Notifications, origin, identity_.service_origin) != PermissionAnswer::Allow) {
    webkit_notification_close(notification);
    return;
  }
  const char* title = webkit_notification_get_title(notification);
  const char* body = webkit_notification_get_body(notification);
  std::string shown_title = notice_text(title ? title : "", kMaxNoticeTitleBytes, false);
  if (shown_title.empty()) shown_title = identity_.product_name;
  const std::string id = "page-" + std::to_string(webkit_notification_get_id(notification));

  Ref<GNotification> desktop(g_notification_new(shown_title.c_str()));
  const std::string shown_body = notice_text(body ? body : "", kMaxNoticeBodyBytes, true);
  if (!shown_body.empty()) g_notification_set_body(desktop.get(), shown_body.c_str());
  // The target is the id and not a pointer, so a click that comes after the notice was forgotten
  // just finds nothing in the map.
  g_notification_set_default_action_and_target_value(desktop.get(), (std::string("app.") + kPageNoticeAction).c_str(),
                                                     g_variant_new_string(id.c_str()));
  forget(id);  // the same notification shown again replaces itself
  send(id, desktop.get());

  PageNotice notice{.notification = Ref<WebKitNotification>::share(notification)};
  notice.closed_handler = connect_owning(notification, "closed", G_CALLBACK(+[](WebKitNotification*, gpointer data) {
    const auto& link = *static_cast<NoticeLink*>(data);
    contain("a page's notification closing", [&] { link.notices->page_notice_closed(link.id); });
  }), NoticeLink{this, id});
  // `emplace` would leave an existing entry alone and the id would stand twice in page_order_, so
  // the `forget` above has to come first.
  page_notices_.emplace(id, std::move(notice));
  page_order_.push_back(id);
  // With 32 notices held, the 33rd pushes out the first. `oldest` is a copy because `forget`
  // erases the deque element that `front()` refers to.
  while (page_order_.size() > kMaxPageNotices) {
    const std::string oldest = page_order_.front();
    g_application_withdraw_notification(app_.get(), oldest.c_str());
    forget(oldest);
  }
}

// Runs on WebKit's "closed" signal. Withdrawing comes before `forget`, which may free the string
// `id` refers to.
void DesktopNotices::page_notice_closed(const std::string& id) {
  g_application_withdraw_notification(app_.get(), id.c_str());
  forget(id);
}

void DesktopNotices::page_notice_clicked(const std::string& id) {
  if (auto it = page_notices_.find(id); it != page_notices_.end()) {
    // A reference of its own, since `forget` drops the map's. Forgetting first also removes the
    // "closed" handler, so a close that follows the click does not come back here.
    const Ref<WebKitNotification> notification = it->second.notification;
    forget(id);
    webkit_notification_clicked(notification.get());
  }
  // Also reached for an unknown id, so a click on a forgotten notice still brings up the window.
  if (show_main_window_) show_main_window_();
}

void DesktopNotices::forget(const std::string& id) {
  std::erase(page_order_, id);
  auto it = page_notices_.find(id);
  if (it == page_notices_.end()) return;
  // The handler's data goes with it; the map entry is erased after, so `id` may be that data.
  PageNotice notice = std::move(it->second);
  page_notices_.erase(it);
  g_signal_handler_disconnect(notice.notification.get(), notice.closed_handler);
}

// The name shown is cleaned text, while the target keeps the path's raw bytes, as a file name need
// not be UTF-8. Each call consumes the floating variant it is given, so the button and the default
// action get one each.
void DesktopNotices::download_saved(const std::filesystem::path& file) {
  Ref<GNotification> desktop(g_notification_new(std::string(kSavedTitle).c_str()));
  const std::string name = notice_text(file.filename().string(), kMaxNoticeBodyBytes, false);
  g_notification_set_body(desktop.get(), name.c_str());
  const std::string action = std::string("app.") + kShowFileAction;
  g_notification_add_button_with_target_value(desktop.get(), kShowInFolder, action.c_str(),
                                              g_variant_new_bytestring(file.c_str()));
  g_notification_set_default_action_and_target_value(desktop.get(), action.c_str(),
                                                     g_variant_new_bytestring(file.c_str()));
  send("download-" + std::to_string(++downloads_), desktop.get());
}

// The limit is applied to the filled sentence, so name and reason share the 480 bytes, and line
// feeds in either become spaces.
void DesktopNotices::download_failed(std::string_view name, std::string_view reason) {
  Ref<GNotification> desktop(g_notification_new(std::string(kFailedTitle).c_str()));
  const std::string body = notice_text(fill(kFailedBody, {name, reason}), kMaxNoticeBodyBytes, false);
  g_notification_set_body(desktop.get(), body.c_str());
  send("download-" + std::to_string(++downloads_), desktop.get());
}

void DesktopNotices::send(const std::string& id, GNotification* notification) {
  Ref<GIcon> icon(g_themed_icon_new(identity_.icon_name.c_str()));
  g_notification_set_icon(notification, icon.get());
  g_application_send_notification(app_.get(), id.c_str(), notification);
}

}  // namespace zuvo::runtime::gtk
