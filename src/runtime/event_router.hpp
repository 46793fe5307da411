#pragma once
// Where events go: to every page that listens for them (optionally in one window only) and to
// native listeners. Emitting from another thread posts the delivery to the UI thread.
#include <optional>
#include <string>
#include <string_view>

#include "base/json.hpp"
#include "base/result.hpp"
#include "runtime/event_hub.hpp"

namespace zuvo::runtime {

class Backend;
class UiThread;

// The application-level events a page registers for with plugin:app|register_listener.
inline constexpr std::string_view kWindowShownEvent = "app:window-shown";
inline constexpr std::string_view kWindowHiddenEvent = "app:window-hidden";
inline constexpr std::string_view kThemeChangedEvent = "app:theme-changed";

class EventRouter {
 public:
  EventRouter(Backend& backend, UiThread& ui) : backend_(backend), ui_(ui) {}

  // Who listens for what (any thread).
  EventHub& hub() { return hub_; }

  // Any thread. From another thread the delivery is posted and cannot fail here.
  Status emit(std::string_view event, Json payload, std::optional<std::string> only_window = std::nullopt);
  // Only to the pages that registered for the event: these are the runtime's own events, not the
  // application's, so native listeners do not hear them. UI thread.
  void tell_registered(std::string_view event, const Json& payload);
  // To one page, whether or not it listens through the hub (menu and tray channels). UI thread.
  Status deliver(std::string_view webview_label, std::string_view event, const Json& payload);

 private:
  Backend& backend_;
  UiThread& ui_;
  EventHub hub_;
};

}  // namespace zuvo::runtime
