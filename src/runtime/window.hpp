#pragma once
// Windows are found by label at each use; a Window is only a label and a way to reach the backend
// that draws it.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/display.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

class Runtime;

struct PhysicalPosition {
  double x = 0;
  double y = 0;
};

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

class Window {
 public:
  Window(Runtime& runtime, std::string label) : runtime_(&runtime), label_(std::move(label)) {}

  const std::string& label() const { return label_; }
  Status show() const;
  Status hide() const;
  Status set_focus() const;
  Result<bool> is_visible() const;
  Result<double> scale_factor() const;
  // The outer top-left corner, in physical pixels.
  Status set_position(int x, int y) const;
  Result<WindowGeometry> geometry() const;
  Result<WindowStates> states() const;
  Status toggle_maximize() const;
  // Where its webview sits inside it, and its size.
  Result<PixelRect> webview_bounds() const;
  // Opens the web inspector of its webview, or closes an open one.
  Status toggle_devtools() const;
  void on_window_event(WindowEventHandler handler) const;

 private:
  Runtime* runtime_;
  std::string label_;
};

}  // namespace zuvo::runtime
