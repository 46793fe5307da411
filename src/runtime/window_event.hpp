#pragma once
// What happens to a window, as its handlers hear it, and the text for a window that is not there.
#include <functional>
#include <string>
#include <string_view>

namespace zuvo::runtime {

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Unfocused, Moved, Resized };

class WindowEvent {
 public:
  explicit WindowEvent(WindowEventKind kind) : kind_(kind) {}
  WindowEventKind kind() const { return kind_; }
  // Only meaningful for CloseRequested: the window stays open.
  void prevent_close() { prevented_ = true; }
  bool close_prevented() const { return prevented_; }

 private:
  WindowEventKind kind_;
  bool prevented_ = false;
};

using WindowEventHandler = std::function<void(WindowEvent&)>;

// What a page hears when a command names a window that is not there, and what a backend answers
// when asked to act on one.
inline constexpr std::string_view kWindowNotFound = "window not found";
inline std::string window_not_found(std::string_view label) { return std::string(kWindowNotFound) + ": " + std::string(label); }

}  // namespace zuvo::runtime
