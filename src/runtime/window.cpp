/*
 * Turns calls on a Window into requests to the backend, naming the window by its label. Actions
 * pass on the backend's status unchanged; questions go through ask(), which unpacks the typed
 * answer. Event handlers are kept in the core's window_events, not here.
 */
#include "runtime/window.hpp"

#include "runtime/core.hpp"

namespace zuvo::runtime {
namespace {

// Fact has to be the exact type the backend answers for this query, since std::get_if does not
// convert: an int held where ask<double> looks would be an error, not a number.
template <class Fact>
Result<Fact> ask(Backend& backend, std::string_view label, WindowQuery query) {
  auto fact = backend.query_window(label, query);
  if (!fact) return fail(fact.error());
  if (const auto* value = std::get_if<Fact>(&*fact)) return *value;
  return fail("the window answered a question it was not asked");
}

}  // namespace

Status Window::show() const { return core_->backend.act_on_window(label_, window_action::Show{}); }
Status Window::hide() const { return core_->backend.act_on_window(label_, window_action::Hide{}); }
Status Window::set_focus() const { return core_->backend.act_on_window(label_, window_action::Focus{}); }
Status Window::set_position(int x, int y) const {
  return core_->backend.act_on_window(label_, window_action::Move{x, y});
}
Status Window::toggle_maximize() const {
  return core_->backend.act_on_window(label_, window_action::ToggleMaximize{});
}
Status Window::toggle_devtools() const {
  return core_->backend.act_on_window(label_, window_action::ToggleDevtools{});
}
Result<bool> Window::is_visible() const { return ask<bool>(core_->backend, label_, WindowQuery::Visible); }
Result<double> Window::scale_factor() const {
  return ask<double>(core_->backend, label_, WindowQuery::ScaleFactor);
}
Result<WindowGeometry> Window::geometry() const {
  return ask<WindowGeometry>(core_->backend, label_, WindowQuery::Geometry);
}
Result<WindowStates> Window::states() const {
  return ask<WindowStates>(core_->backend, label_, WindowQuery::States);
}
Result<PixelRect> Window::webview_bounds() const {
  return ask<PixelRect>(core_->backend, label_, WindowQuery::WebviewBounds);
}
// Adds to the handlers already listening under this label. They stay registered when this Window
// object goes away.
void Window::on_window_event(WindowEventHandler handler) const {
  core_->window_events.listen(label_, std::move(handler));
}

}  // namespace zuvo::runtime
