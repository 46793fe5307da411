/*
 * Sends events to pages through the backend and to native handlers by direct call, working from
 * the hub's snapshots of who listens.
 */
#include "runtime/event_router.hpp"

#include "runtime/backend.hpp"
#include "runtime/ui_thread.hpp"

namespace zuvo::runtime {

Status EventRouter::emit(std::string_view event, Json payload, std::optional<std::string> only_window) {
  if (!ui_.is_current()) {
    // The event is copied because the caller's text may be gone when the task runs; the router
    // itself must outlive the task.
    ui_.post([this, event = std::string(event), payload = std::move(payload), only_window]() mutable {
      (void)emit(event, std::move(payload), std::move(only_window));
    });
    return {};
  }
  const std::string* window = only_window ? &*only_window : nullptr;
  if (auto st = backend_.on_emit(event, payload, window); !st) return st;
  Status result;
  for (const auto& webview : hub_.page_targets(event, window)) {
    auto st = backend_.deliver_event(webview, event, payload);
    // One failing page does not stop the rest; the first failure is returned.
    if (!st && result) result = st;
  }
  // An event limited to one window skips native listeners.
  if (!only_window)
    for (const auto& handler : hub_.native_targets(event)) handler(payload);
  return result;
}

void EventRouter::tell_registered(std::string_view event, const Json& payload) {
  for (const auto& webview : hub_.page_targets(event, nullptr)) (void)backend_.deliver_event(webview, event, payload);
}

Status EventRouter::deliver(std::string_view webview_label, std::string_view event, const Json& payload) {
  return backend_.deliver_event(webview_label, event, payload);
}

}  // namespace zuvo::runtime
