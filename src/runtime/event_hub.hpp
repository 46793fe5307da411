#pragma once
// Who listens for what: pages register listeners through `plugin:event|listen`, native code
// through App::listen. Only listeners receive events, so a page that never listened (a foreign
// page cannot) receives nothing.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/json.hpp"

namespace zuvo::runtime {

class EventHub {
 public:
  void listen_page(std::string_view webview_label, std::string_view window_label, std::string_view event,
                   std::uint64_t handler);
  void unlisten_page(std::string_view webview_label, std::string_view event, std::uint64_t handler);
  void drop_webview(std::string_view webview_label);
  // Webviews listening for the event, optionally only those in one window.
  std::vector<std::string> page_targets(std::string_view event, const std::string* window_label) const;

  std::uint64_t listen_native(std::string_view event, std::function<void(const Json&)> handler);
  void unlisten_native(std::uint64_t id);
  std::vector<std::function<void(const Json&)>> native_targets(std::string_view event) const;

 private:
  struct PageListener {
    std::string window_label;
    std::map<std::string, std::set<std::uint64_t>, std::less<>> handlers;
  };
  mutable std::mutex mutex_;
  std::map<std::string, PageListener, std::less<>> pages_;
  struct NativeListener {
    std::string event;
    std::function<void(const Json&)> handler;
  };
  std::map<std::uint64_t, NativeListener> native_;
  std::uint64_t next_native_ = 1;
};

}  // namespace zuvo::runtime
