#include "runtime/gtk/web_permissions.hpp"

namespace zuvo::runtime::gtk {

PermissionAnswer decide_web_permission(WebPermission kind, std::optional<std::string_view> page_origin,
                                       std::string_view service_origin) {
  const bool own = page_origin && !service_origin.empty() && *page_origin == service_origin;
  if (!own) return PermissionAnswer::Refuse;
  switch (kind) {
    // The service tells its users about finished exports and assistant answers this way.
    case WebPermission::Notifications: return PermissionAnswer::Allow;
    // Nothing the service does needs the user's place, devices, screen or clipboard contents;
    // pasting still works through the user's own paste, which needs no permission.
    case WebPermission::Geolocation:
    case WebPermission::Camera:
    case WebPermission::Microphone:
    case WebPermission::ScreenCapture:
    case WebPermission::ClipboardRead:
    case WebPermission::MediaDeviceList:
    case WebPermission::PointerLock:
    case WebPermission::StorageAccess:
    case WebPermission::ProtectedMedia:
    case WebPermission::Other: return PermissionAnswer::Refuse;
  }
  return PermissionAnswer::Refuse;
}

std::string_view permission_name(WebPermission kind) {
  switch (kind) {
    case WebPermission::Notifications: return "notifications";
    case WebPermission::Geolocation: return "location";
    case WebPermission::Camera: return "camera";
    case WebPermission::Microphone: return "microphone";
    case WebPermission::ScreenCapture: return "screen capture";
    case WebPermission::ClipboardRead: return "clipboard reading";
    case WebPermission::MediaDeviceList: return "device list";
    case WebPermission::PointerLock: return "pointer lock";
    case WebPermission::StorageAccess: return "storage access";
    case WebPermission::ProtectedMedia: return "protected media";
    case WebPermission::Other: return "another permission";
  }
  return "another permission";
}

}  // namespace zuvo::runtime::gtk
