// The main window's close request and the tray icon's clicks. Handlers have nobody to report to, so
// window errors are dropped here.
#include "main/handlers.hpp"
#include "main/window_actions.hpp"

namespace zuvo::app {

void handle_main_window_event(const runtime::Window& main, runtime::WindowEvent& event) {
  // Closing hides: the page keeps its state, and only a quit request ends the application.
  if (event.kind() != runtime::WindowEventKind::CloseRequested) return;
  event.prevent_close();
  (void)main.hide();
}

void handle_tray_icon_event(App& app, const runtime::TrayIconEvent& event) {
  if (event.kind != runtime::TrayIconEventKind::Click || event.button != runtime::MouseButton::Left ||
      event.button_state != runtime::ButtonState::Up)
    return;
  auto panel = app.window(kTrayPanel);
  if (!panel) return;
  if (visible_or_hidden(*panel)) {
    (void)panel->hide();
    return;
  }
  const auto at = tray_panel_position(event.position.x, panel->scale_factor().value_or(1.0));
  // Each step is tried even when the one before failed: a panel that cannot move is still shown.
  (void)panel->set_position(at.x, at.y);
  (void)panel->show();
  (void)panel->set_focus();
}

}  // namespace zuvo::app
