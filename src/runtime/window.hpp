#pragma once
// Windows are found by label at each use; a Window is only a label and a way to reach the backend
// that draws it.
#include <functional>
#include <string>
#include <string_view>

#include "runtime/display.hpp"
#include "runtime/window_event.hpp"
#include "base/result.hpp"

namespace zuvo::runtime {

struct Core;

class Window {
 public:
  Window(Core& core, std::string label) : core_(&core), label_(std::move(label)) {}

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
  Core* core_;
  std::string label_;
};

}  // namespace zuvo::runtime
