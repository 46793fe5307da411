#include "runtime/window.hpp"

#include "runtime/runtime.hpp"

namespace zuvo::runtime {

Status Window::show() const { return runtime_->backend().show_window(label_); }
Status Window::hide() const { return runtime_->backend().hide_window(label_); }
Status Window::set_focus() const { return runtime_->backend().focus_window(label_); }
Result<bool> Window::is_visible() const { return runtime_->backend().is_window_visible(label_); }
Result<double> Window::scale_factor() const { return runtime_->backend().window_scale_factor(label_); }
Status Window::set_position(int x, int y) const { return runtime_->backend().set_window_position(label_, x, y); }
Result<WindowGeometry> Window::geometry() const { return runtime_->backend().window_geometry(label_); }
Result<WindowStates> Window::states() const { return runtime_->backend().window_states(label_); }
Status Window::toggle_maximize() const { return runtime_->backend().toggle_maximize(label_); }
void Window::on_window_event(WindowEventHandler handler) const { runtime_->on_window_event(label_, std::move(handler)); }

}  // namespace zuvo::runtime
