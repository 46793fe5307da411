#pragma once
// Which web permissions a page gets. Pages of the service's own origin may show desktop
// notifications and nothing else that reaches the machine's devices or data; pages of any other
// origin get nothing. Nobody is asked: refusing is the stated answer, so a page never waits on a
// question. Display-free: the GTK side names the kind and the page's origin.
#include <optional>
#include <string_view>

namespace zuvo::runtime::gtk {

enum class WebPermission {
  Notifications,
  Geolocation,
  Camera,
  Microphone,
  ScreenCapture,
  ClipboardRead,
  MediaDeviceList,    // the names of cameras and microphones
  PointerLock,
  StorageAccess,      // a frame's access to its own cookies under another site
  ProtectedMedia,     // encrypted media (DRM) playback
  Other,              // a kind the engine added after this list was written
};

enum class PermissionAnswer { Allow, Refuse };

// What the kind is called in the application's log lines ("geolocation", "camera", …).
std::string_view permission_name(WebPermission kind);

// `page_origin` is the serialised origin of the page asking, nothing when it has none (opaque,
// not http(s)); `service_origin` is the configured one.
PermissionAnswer decide_web_permission(WebPermission kind, std::optional<std::string_view> page_origin,
                                       std::string_view service_origin);

}  // namespace zuvo::runtime::gtk
