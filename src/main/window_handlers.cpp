// The windows' close requests, a second start and the tray icon's clicks. Handlers have nobody to
// report to, so window errors are dropped here.
#include "main/handlers.hpp"
#include "main/window_actions.hpp"

namespace zuvo::app {

void handle_main_window_event(App& app, const runtime::Window& main, NoTrayNotice& notice, runtime::WindowEvent& event) {
  // Closing hides: the page keeps its state, and only a quit request ends the application. Without
  // a tray icon nothing could bring the window back, so there closing is the quit.
  if (event.kind() != runtime::WindowEventKind::CloseRequested) return;
  event.prevent_close();
  const bool tray_host = app.tray_host_present();
  if (main_close_action(tray_host) == MainCloseAction::Quit) {
    notice.say_if_missing(tray_host);
    app.exit(0);
    return;
  }
  (void)main.hide();
}

void handle_tray_panel_event(const runtime::Window& panel, runtime::WindowEvent& event) {
  // The panel's page keeps listening, so the next tray click finds it as it was.
  if (event.kind() != runtime::WindowEventKind::CloseRequested) return;
  event.prevent_close();
  (void)panel.hide();
}

void handle_reopen(App& app) { show_and_focus_main(app); }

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
