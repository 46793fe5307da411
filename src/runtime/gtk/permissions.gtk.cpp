/*
 * Answers WebKit's permission questions with decide_web_permission, which is given the page's
 * origin and the service's. Notifications are settled in two places: beforehand for the context's
 * web processes through initialise, and per request in on_permission_request, which handles the
 * other kinds as well. Both handlers get their own copy of the service's origin, freed with the
 * handler, so the caller's string need not outlive the call.
 */
#include "runtime/gtk/permissions.gtk.hpp"

#include <cstdio>
#include <optional>

#include "base/text.hpp"
#include "runtime/bridge/page_origin.hpp"
#include "runtime/contain.hpp"
#include "runtime/gtk/owned.gtk.hpp"
#include "runtime/gtk/web_permissions.hpp"

namespace zuvo::runtime::gtk {
namespace {

constexpr std::string_view kAllowed = "Web permission allowed: {}, asked in {}";
constexpr std::string_view kRefused = "Web permission refused: {}, asked in {}";

struct Origin {
  std::string service;
};

void initialise(WebKitWebContext* context, const std::string& service_origin) {
  if (decide_web_permission(WebPermission::Notifications, service_origin, service_origin) != PermissionAnswer::Allow)
    return;
  Owned<WebKitSecurityOrigin> own(webkit_security_origin_new_for_uri(service_origin.c_str()));
  if (!own) return;
  // A list of one, made on the stack: `allowed` has no neighbours and only borrows the origin,
  // which `own` frees on return.
  GList allowed{};
  allowed.data = own.get();
  webkit_web_context_initialize_notification_permissions(context, &allowed, nullptr);
}

WebPermission kind_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return WebPermission::Notifications;
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return WebPermission::Geolocation;
  // A request for camera and microphone together is judged as Camera, and that one answer covers
  // both devices. Microphone is what remains when neither a screen nor a video device is asked
  // for.
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    if (webkit_user_media_permission_is_for_display_device(media)) return WebPermission::ScreenCapture;
    if (webkit_user_media_permission_is_for_video_device(media)) return WebPermission::Camera;
    return WebPermission::Microphone;
  }
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) return WebPermission::MediaDeviceList;
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return WebPermission::ClipboardRead;
  if (WEBKIT_IS_POINTER_LOCK_PERMISSION_REQUEST(request)) return WebPermission::PointerLock;
  if (WEBKIT_IS_WEBSITE_DATA_ACCESS_PERMISSION_REQUEST(request)) return WebPermission::StorageAccess;
  if (WEBKIT_IS_MEDIA_KEY_SYSTEM_PERMISSION_REQUEST(request)) return WebPermission::ProtectedMedia;
  return WebPermission::Other;
}

gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer data) {
  const auto& origin = *static_cast<Origin*>(data);
  // Stays false unless the block below reaches a decision, so a request is refused by default.
  bool allow = false;
  contain("a page's permission request", [&] {
    const WebPermission kind = kind_of(request);
    // The request does not say which document asked, so the window's page answers for its
    // frames: a frame of another origin that an own page embeds gets the own page's answer.
    const char* uri = webkit_web_view_get_uri(view);
    const std::optional<std::string> page = bridge::origin_of(uri ? uri : "");
    allow = decide_web_permission(kind, page, origin.service) == PermissionAnswer::Allow;
    // One line each on standard error, with the origin only: addresses can carry tokens.
    const std::string where = page ? "a page of " + *page : "a page without an origin";
    std::fprintf(stderr, "%s\n", fill(allow ? kAllowed : kRefused, {permission_name(kind), where}).c_str());
    std::fflush(stderr);
  });
  // Answered outside the block, so each request gets exactly one answer; TRUE then keeps WebKit's
  // default handling out.
  if (allow)
    webkit_permission_request_allow(request);
  else
    webkit_permission_request_deny(request);
  return TRUE;
}

}  // namespace

// The first call covers the context as it is now, the handler each later question from it.
void grant_own_notifications(WebKitWebContext* context, const std::string& service_origin) {
  initialise(context, service_origin);
  // Web processes started later (after a crash, for another window) ask again.
  connect_owning(context, "initialize-notification-permissions", G_CALLBACK(+[](WebKitWebContext* c, gpointer data) {
    contain("a web process's notification permissions", [&] { initialise(c, static_cast<Origin*>(data)->service); });
  }), Origin{service_origin});
}

// The handler and its copy of the origin go with the view, so nothing has to be disconnected by
// hand.
void answer_permission_requests(WebKitWebView* view, const std::string& service_origin) {
  connect_owning(view, "permission-request", G_CALLBACK(on_permission_request), Origin{service_origin});
}

}  // namespace zuvo::runtime::gtk
