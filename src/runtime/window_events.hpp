#pragma once
// Native handlers of window events, by window label; the backend reports, the handlers decide
// (a close may be prevented). UI thread.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/window_event.hpp"

namespace zuvo::runtime {

class WindowEvents {
 public:
  void listen(std::string_view label, WindowEventHandler handler) {
    handlers_[std::string(label)].push_back(std::move(handler));
  }
  // Every handler of that window hears the event; answers whether the window may close.
  bool report(std::string_view label, WindowEvent& event) {
    if (auto it = handlers_.find(label); it != handlers_.end()) {
      auto handlers = it->second;  // a handler may register another
      for (auto& h : handlers) h(event);
    }
    return !(event.kind() == WindowEventKind::CloseRequested && event.close_prevented());
  }

 private:
  std::map<std::string, std::vector<WindowEventHandler>, std::less<>> handlers_;
};

}  // namespace zuvo::runtime
