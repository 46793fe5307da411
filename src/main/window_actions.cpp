/*
 * Brings windows to the front, either stopping at the first failure or trying both steps
 * regardless, and works out where the tray panel goes from a click and the screen's scale.
 */
#include "main/window_actions.hpp"

#include <cmath>
#include <limits>

namespace zuvo::app {

Status show_and_focus(const runtime::Window& window) {
  if (auto st = window.show(); !st) return st;
  return window.set_focus();
}

void try_show_and_focus(const runtime::Window& window) {
  (void)window.show();
  (void)window.set_focus();
}

void show_and_focus_main(App& app) {
  if (auto main = app.window(kMainWindow)) try_show_and_focus(*main);
}

bool visible_or_hidden(const runtime::Window& window) { return window.is_visible().value_or(false); }

std::int32_t to_i32_saturating(double value) {
  using limits = std::numeric_limits<std::int32_t>;
  // NaN fails both comparisons below and would reach the cast, which is undefined for it.
  if (std::isnan(value)) return 0;
  if (value >= static_cast<double>(limits::max())) return limits::max();
  if (value <= static_cast<double>(limits::min())) return limits::min();
  return static_cast<std::int32_t>(value);  // truncates toward zero
}

PanelPosition tray_panel_position(double click_x, double scale_factor) {
  // At scale 2, a click at x = 1000 gives x = 1000 - 260 * 2 / 2 = 740 and y = 68.
  return {to_i32_saturating(click_x - kTrayPanelWidth * scale_factor / 2), to_i32_saturating(kTrayPanelTop * scale_factor)};
}

}  // namespace zuvo::app
