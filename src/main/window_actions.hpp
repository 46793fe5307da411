#pragma once
// What the commands, the handlers and the menus do to the two windows. Windows are looked up by
// label at each use; a missing one is never an error.
#include <cstdint>
#include <string_view>

#include "runtime/app.hpp"

namespace zuvo::app {

using runtime::App;

inline constexpr std::string_view kMainWindow = "main";
inline constexpr std::string_view kTrayPanel = "tray";

// The tray panel's geometry in logical points: its configured width, and its distance from the top
// of the screen.
inline constexpr double kTrayPanelWidth = 260;
inline constexpr double kTrayPanelTop = 34;

// Show, then focus; the first failure is the answer.
Status show_and_focus(const runtime::Window& window);
// For callers that ignore failures: both steps are tried, a failed show does not keep the focus.
void try_show_and_focus(const runtime::Window& window);
void show_and_focus_main(App& app);
// A panel whose visibility cannot be read counts as hidden, so the user's click still shows it.
bool visible_or_hidden(const runtime::Window& window);

// Drops the fraction (toward zero) and clamps to the 32-bit range; NaN becomes 0.
std::int32_t to_i32_saturating(double value);

struct PanelPosition {
  std::int32_t x;
  std::int32_t y;
  bool operator==(const PanelPosition&) const = default;
};
// Centred under the pointer, a fixed distance from the top of the screen; physical pixels.
PanelPosition tray_panel_position(double click_x, double scale_factor);

}  // namespace zuvo::app
