/*
 * Keeps two listener tables under one mutex: page handler ids by webview and event, and native
 * callbacks by a running id. Lookups return copies, so delivery happens after the lock is released
 * and a handler may itself add or remove listeners without deadlock.
 */
#include "runtime/event_hub.hpp"

namespace zuvo::runtime {

void EventHub::listen_page(std::string_view webview, std::string_view window, std::string_view event,
                           std::uint64_t handler) {
  std::lock_guard lock(mutex_);
  auto& page = pages_[std::string(webview)];
  // Overwritten on each registration: the latest label holds for the webview's earlier handlers
  // too.
  page.window_label = window;
  // A set, so registering the same id twice is undone by one unlisten.
  page.handlers[std::string(event)].insert(handler);
}

void EventHub::unlisten_page(std::string_view webview, std::string_view event, std::uint64_t handler) {
  std::lock_guard lock(mutex_);
  auto page = pages_.find(webview);
  if (page == pages_.end()) return;
  auto handlers = page->second.handlers.find(event);
  if (handlers == page->second.handlers.end()) return;
  handlers->second.erase(handler);
  // page_targets only tests whether the event key exists, so an empty set left here would keep the
  // webview a target.
  if (handlers->second.empty()) page->second.handlers.erase(handlers);
}

void EventHub::drop_webview(std::string_view webview) {
  std::lock_guard lock(mutex_);
  if (auto it = pages_.find(webview); it != pages_.end()) pages_.erase(it);
}

std::vector<std::string> EventHub::page_targets(std::string_view event, const std::string* window) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [webview, page] : pages_) {
    if (window && page.window_label != *window) continue;
    if (page.handlers.contains(event)) out.push_back(webview);
  }
  return out;
}

std::uint64_t EventHub::listen_native(std::string_view event, std::function<void(const Json&)> handler) {
  std::lock_guard lock(mutex_);
  auto id = next_native_++;
  native_.emplace(id, NativeListener{std::string(event), std::move(handler)});
  return id;
}

void EventHub::unlisten_native(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  native_.erase(id);
}

std::vector<std::function<void(const Json&)>> EventHub::native_targets(std::string_view event) const {
  std::lock_guard lock(mutex_);
  std::vector<std::function<void(const Json&)>> out;
  // A listener removed after this copy is taken can still be called once from it.
  for (const auto& [id, l] : native_)
    if (l.event == event) out.push_back(l.handler);
  return out;
}

}  // namespace zuvo::runtime
